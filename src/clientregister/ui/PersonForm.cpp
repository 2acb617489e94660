/*
 * Lets the user choose among clients that share a number and returns the choice as a row index.
 * The constructor settles the wording from the kind of person, builds the dialog and calls
 * FillList, which adds rows in the same order as the caller's list. That shared order is what lets
 * Execute hand back the current row as an index into the list. PersonRowDelegate paints the rows
 * from the data roles that FillList sets, so the two have to agree on those roles.
 */
#include "clientregister/ui/PersonForm.h"

#include "System/Base/ui/ScreenCursor.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/SsnRules.h"
#include "clientregister/VorakConnection.h"
#include "clientregister/ui/ClientRegisterUiLibrary.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kPersonRowHeight = 16;
constexpr int kPersonNameOffset = 90;
constexpr int kPersonNumberRole = Qt::UserRole;
constexpr int kPersonNameRole = Qt::UserRole + 1;

// A found client shows its number and, 90 pixels to the right, its name; the add-new row its text.
class PersonRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the background and the selection, then the texts are painted by hand on top,
    // in two columns for a client.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // With the text left in, the style would draw it beneath the columns painted below.
        background.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        const QRect rect = option.rect.adjusted(2, 0, -2, 0);
        const QString number = index.data(kPersonNumberRole).toString();
        // The name role is set on client rows only. The test is whether the role holds a value,
        // not whether the name has text, so a client with an empty name is still drawn as a
        // client.
        if (index.data(kPersonNameRole).isValid()) {
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, number);
            painter->drawText(rect.adjusted(kPersonNameOffset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              index.data(kPersonNameRole).toString());
        } else {
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        }
        painter->restore();
    }
    // The width follows the item's text, but the height is fixed whatever the font.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kPersonRowHeight};
    }
};

// Disabled rather than read-only, so the field takes no focus.
QLineEdit* ReadOnlyPersonEdit(const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setEnabled(false);
    return edit;
}

} // namespace

// An empty number is not passed to GetSsnPersonType and gets the personal wording. With a number,
// type 2 gives the personal wording and every other type the organisation wording.
TTiPersonForm::TTiPersonForm(const QString& number, const QString& name, const TtiPersonLightList& list,
                             QWidget* parent)
    : QDialog(parent), m_legalPerson(!number.isEmpty() && GetSsnPersonType(number) != 2)
{
    TVorakConnection* connection = VorakConnection();
    const QString registerName = connection ? connection->GetRegisterName() : ConnectedRegisterName();
    setWindowTitle(QString::fromUtf8("Överföring till %1").arg(registerName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    QVBoxLayout* headerTexts = nullptr;
    // The helper hands back the header's text layout through headerTexts, which then takes the
    // explanatory label; it must be set when the call returns.
    QWidget* header = CreateClientRegisterHeader(this, QStringLiteral("Dubblettkontroll"), &headerTexts);
    m_headerText = new QLabel(
        (m_legalPerson ? QString::fromUtf8("Organisationsnumret finns redan upplagt i %1 med ett annat namn.")
                       : QString::fromUtf8("Personnumret finns redan upplagt i %1 med ett annat namn."))
            .arg(registerName),
        header);
    m_headerText->setWordWrap(true);
    headerTexts->addWidget(m_headerText);
    auto* picture = new QLabel(header);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    // The cast is unchecked, so the header's own layout has to remain a QHBoxLayout.
    static_cast<QHBoxLayout*>(header->layout())->addWidget(picture, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(header);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 0);
    auto* form = new QFormLayout;
    QLineEdit* numberEdit = ReadOnlyPersonEdit(number, this);
    m_numberLabel = new QLabel(
        m_legalPerson ? QStringLiteral("&Organisationsnummer:") : QStringLiteral("&Personnummer:"), this);
    m_numberLabel->setBuddy(numberEdit);
    form->addRow(m_numberLabel, numberEdit);
    QLineEdit* nameEdit = ReadOnlyPersonEdit(name, this);
    auto* nameLabel = new QLabel(QStringLiteral("&Namn:"), this);
    nameLabel->setBuddy(nameEdit);
    form->addRow(nameLabel, nameEdit);
    body->addLayout(form);

    // A single arg call fills all three %1 markers of the personal text, because QString::arg
    // replaces every occurrence of the lowest-numbered marker.
    m_description = new QLabel(
        m_legalPerson
            ? QString::fromUtf8("Du kan välja att skriva över befintlig klient eller lägga in datan som en ny.")
            : QString::fromUtf8(
                  "Är det en enskild firma du ska överföra till %1 som redan finns upplagd som en fysisk person, kan "
                  "du välja att koppla firman till den fysiska personen eller lägga upp firman som en enskild firma "
                  "i %1. Vill du lägga upp firman som en enskild firma i %1, välj Lägg till som ny klient annars "
                  "välj att skriva över.")
                  .arg(registerName),
        this);
    m_description->setWordWrap(true);
    body->addWidget(m_description);

    m_list = new QListWidget(this);
    // A view does not take ownership of its delegate; the list is given as parent so that the
    // delegate is deleted with it.
    m_list->setItemDelegate(new PersonRowDelegate(m_list));
    auto* listLabel = new QLabel(QString::fromUtf8("&Välj en åtgärd ur listan:"), this);
    listLabel->setBuddy(m_list);
    body->addWidget(listLabel);
    body->addWidget(m_list, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setContentsMargins(12, 0, 12, 0);
    m_transferButton = buttons->addButton(QString::fromUtf8("Öv&erför"), QDialogButtonBox::AcceptRole);
    m_transferButton->setDefault(true);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click also makes the row current, so Execute returns the row that was clicked.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    // Needs m_list to exist already.
    FillList(list);
    resize(460, 380);
}

void TTiPersonForm::FillList(const TtiPersonLightList& list)
{
    TVorakConnection* connection = VorakConnection();
    const bool fileImport = connection && connection->FileImportMode();
    // The bureau adds new clients itself; the add-new entry is offered only without it.
    const bool offerAddNew = !IsBureauConnected() || fileImport;
    // The last entry of the list stands for add-new and is dropped when that is not offered. With
    // two clients plus that entry, size 3 gives 3 rows when offered and 2 when not. The empty test
    // keeps an empty list at 0 rows instead of -1.
    const int rows = int(list.size()) - (offerAddNew || list.empty() ? 0 : 1);
    for (int i = 0; i < rows; ++i) {
        auto* item = new QListWidgetItem(m_list);
        // The add-new entry is known by its position alone and its contents are not read. It gets
        // no name role, which makes the delegate paint its plain text.
        if (i == int(list.size()) - 1) {
            item->setText(QString::fromUtf8("Lägg till som ny klient"));
            continue;
        }
        // The delegate does not paint this text for a client, but the base class still uses it for
        // the row's width and the list for its keyboard search.
        item->setText(list[size_t(i)]->SSN + QStringLiteral("  ") + list[size_t(i)]->DisplayName);
        item->setData(kPersonNumberRole, list[size_t(i)]->SSN);
        item->setData(kPersonNameRole, list[size_t(i)]->DisplayName);
    }
    // Preselects the first row, so accepting at once gives row 0. With no rows the current row
    // stays -1.
    m_list->setCurrentRow(0);
}

int TTiPersonForm::Execute(const QString& number, const QString& name, const TtiPersonLightList& list)
{
    TTiPersonForm form(number, name, list);
    // Shows an arrow while the dialog is up, whatever cursor the caller had set. The push must be
    // paired with the pop after exec.
    PushScreenCursor(Qt::ArrowCursor);
    const int result = form.exec();
    PopScreenCursor();
    // An accepted dialog with an empty list also gives -1, the same as a cancelled one.
    return result == QDialog::Accepted ? form.List()->currentRow() : -1;
}

#include "moc_PersonForm.cpp"
