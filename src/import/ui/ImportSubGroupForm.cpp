/*
 * Shows, in a modal dialog, the sub-group rows that an import could not place, and prints the same
 * rows on request. The errors arrive through the callback that RegisterImportSubGroupForm
 * installs; the constructor turns each into a list item with its caption and finished amount text,
 * which the delegate paints as two columns. PrintButtonClick hands the same errors to
 * TPrintErrorList, whose header and body share their column constants so that titles and figures
 * line up. Dialog and report both keep a reference to the caller's list, so it must outlive them.
 */
#include "import/ui/ImportSubGroupForm.h"

#include "System/Base/HelpSystem.h"
#include "framework/TvBasic.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/RendableReport.h"
#include "System/Data/DataProvider.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QString kSubGroupHelpTopic = QStringLiteral("Importera_undervantrol");
constexpr int kSubGroupCaptionWidth = 230;
// Lies past the caption column, which ends at 2 + 230 = 232, so the two texts cannot overlap.
constexpr int kSubGroupAmountLeft = 240;
constexpr int kSubGroupAmountRightGap = 30;
constexpr double kSubGroupCaptionX = 5;
constexpr double kSubGroupCaptionMm = 100;
constexpr double kSubGroupAmountX = 130;
// The amount's tab position is its left edge plus this width, 130 + 30 = 160, for the title and
// the figures alike. The caption ends at 5 + 100 = 105, before the amount column begins at 130.
constexpr double kSubGroupAmountMm = 30;
constexpr int kSubGroupRowPoints = 12;

QString SubGroupAmountText(double amount)
{
    return FormatAmount(0, amount);
}

// One line per error: the caption clipped to its width with "...", the amount right-aligned.
class TSubGroupErrorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        plain.text.clear();
        QStyledItemDelegate::paint(painter, plain, index);
        const QRect rect = option.rect;
        const QString caption =
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, kSubGroupCaptionWidth);
        painter->drawText(QRect(rect.left() + 2, rect.top(), kSubGroupCaptionWidth, rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, caption);
        // The amount's box runs from 240 to the row width less 30: a row 400 wide gives a box of
        // 400 - 240 - 30 = 130 with its right edge at 370. A wider dialog moves the amounts right
        // while the captions stay.
        painter->drawText(QRect(rect.left() + kSubGroupAmountLeft, rect.top(),
                                rect.width() - kSubGroupAmountLeft - kSubGroupAmountRightGap, rect.height()),
                          Qt::AlignRight | Qt::AlignVCenter, index.data(Qt::UserRole).toString());
    }
};

} // namespace

TImportSubGroupForm::TImportSubGroupForm(const TImportSubGroupErrors& errors, QWidget* parent)
    : QDialog(parent), m_errors(errors)
{
    setWindowTitle(QStringLiteral("Import"));
    auto* heading = new QLabel(QStringLiteral("Import av undervantrol"), this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    auto* explanation = new QLabel(
        QStringLiteral("Följande rader som lagts till i undervantrols avsnittsindelning kan inte \r\nimporteras. Endast "
                       "rader med saldon visas. Du måste lägga till raderna \r\näven i denna avsnittsindelning samt "
                       "beloppen på saldosidan."),
        this);
    auto* titles = new QHBoxLayout;
    titles->addWidget(new QLabel(QStringLiteral("Radrubrik"), this));
    titles->addStretch();
    titles->addWidget(new QLabel(QStringLiteral("Belopp i kr"), this));
    ErrorList = new QListWidget(this);
    ErrorList->setObjectName(QStringLiteral("ErrorList"));
    // The view does not take ownership of a delegate; the list, as its parent, deletes it.
    ErrorList->setItemDelegate(new TSubGroupErrorDelegate(ErrorList));
    for (const TImportSubGroupError& error : m_errors) {
        auto* item = new QListWidgetItem(error.Caption, ErrorList);
        // The delegate reads this role as ready text, so the amount is formatted once here and not
        // at each repaint.
        item->setData(Qt::UserRole, SubGroupAmountText(error.Amount));
    }
    CloseButton = new QPushButton(QStringLiteral("&Stäng"), this);
    PrintButton = new QPushButton(QStringLiteral("Skriv &ut"), this);
    HelpButton = new QPushButton(QStringLiteral("&Hjälp"), this);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(PrintButton, &QPushButton::clicked, this, &TImportSubGroupForm::PrintButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, [] { THelpSystem::ShowTopic(kSubGroupHelpTopic); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {CloseButton, PrintButton, HelpButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addLayout(titles);
    layout->addWidget(ErrorList, 1);
    layout->addLayout(buttons);
    resize(420, 360);
}

void TImportSubGroupForm::PrintButtonClick()
{
    auto provider = std::make_shared<TDataProvider>();
    GetReportGeneratorManager().Print(MakeReport<TPrintErrorList>(provider, m_errors, GetVnRoot(false)));
}

void TImportSubGroupForm::keyPressEvent(QKeyEvent* event)
{
    // Only a bare F1 is taken; with a modifier it goes on to QDialog, as do Escape and Enter.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpSystem::ShowTopic(kSubGroupHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

TPrintErrorList::TPrintErrorList(TDataProviderRef dataProvider, const TImportSubGroupErrors& errors, IGroupRoot* root)
    : TVnPrnPage(std::move(dataProvider), TvGetMsgText(359)), m_errors(errors), m_root(root)
{
}

// The base class prints first, then the group heading, then the column titles on a row of their
// own. The closing NewRow leaves the position on a fresh row, where PrintBody puts its first error
// at once.
void TPrintErrorList::PrintPageHeader(int page)
{
    TVnPrnPage::PrintPageHeader(page);
    PrintGroupReportHeader(*this, TvGetMsgText(359), m_root);
    NewRow(rsUserDefinedPoints, kSubGroupRowPoints);
    PrintText(TvGetMsgText(360), QStringLiteral("BM"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft,
              kSubGroupCaptionX);
    PrintText(TvGetMsgText(361), QStringLiteral("BM"), false, nullptr, TPrnTextObj::kTextWidth, tabRight,
              kSubGroupAmountX + kSubGroupAmountMm);
    NewRow(rsUserDefinedPoints, kSubGroupRowPoints);
}

void TPrintErrorList::PrintBody()
{
    for (const TImportSubGroupError& error : m_errors) {
        PrintText(error.Caption, QStringLiteral("NM"), false, nullptr, kSubGroupCaptionMm, tabLeft, kSubGroupCaptionX);
        PrintText(SubGroupAmountText(error.Amount), QStringLiteral("NM"), false, nullptr, kSubGroupAmountMm, tabRight,
                  kSubGroupAmountX + kSubGroupAmountMm);
        NewRow(rsUserDefinedPoints, kSubGroupRowPoints);
    }
}

void RegisterImportSubGroupForm()
{
    // exec blocks until the user closes the dialog, so the reference the form keeps to errors
    // stays valid for as long as it is used.
    SetSubGroupErrorDisplay([](const TImportSubGroupErrors& errors) {
        TImportSubGroupForm form(errors);
        form.exec();
    });
}

#include "moc_ImportSubGroupForm.cpp"
