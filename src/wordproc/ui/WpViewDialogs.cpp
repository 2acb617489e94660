#include "wordproc/ui/WpViewDialogs.h"

#include "System/Base/MessageService.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RichTextImages.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>
#include <QVBoxLayout>

using namespace vn::richtext;

namespace {

constexpr int kWpViewPictureRefusedMessage = 1266;
constexpr double kWpViewTwipsPerCm = 566.929;
const QPageSize::PageSizeId kWpViewPapers[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                               QPageSize::Legal};

QDialogButtonBox* WpViewOkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QDoubleSpinBox* WpViewCmEdit(QWidget* parent, double maximum)
{
    auto* edit = new QDoubleSpinBox(parent);
    edit->setRange(0, maximum);
    edit->setDecimals(2);
    edit->setSingleStep(0.1);
    edit->setSuffix(QStringLiteral(" cm"));
    return edit;
}

int WpViewCmToTwips(double cm)
{
    return MmToTwips(cm * 10);
}

struct WpViewLastSearch
{
    QString text;
    bool matchCase = false;
};

WpViewLastSearch& WpViewSearch()
{
    static WpViewLastSearch search;
    return search;
}

// In the order of the stored tab kinds 1 to 4.
const char* const kWpViewTabKinds[] = {"Left", "Right", "Centre", "Decimal"};

} // namespace

TWpPageSetupDialog::TWpPageSetupDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WpPageSetupDialog"));
    setWindowTitle(QStringLiteral("Page setup"));
    PaperBox = new QComboBox(this);
    for (const QPageSize::PageSizeId id : kWpViewPapers)
        PaperBox->addItem(QPageSize::name(id), int(id));
    OrientationBox = new QComboBox(this);
    OrientationBox->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Paper"), PaperBox);
    form->addRow(QStringLiteral("Orientation"), OrientationBox);
    static const char* const captions[] = {"Left margin", "Right margin", "Top margin",
                                           "Bottom margin", "Header from edge", "Footer from edge"};
    for (int i = 0; i < 6; ++i) {
        Edits[i] = WpViewCmEdit(this, 20);
        form->addRow(QLatin1String(captions[i]), Edits[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(WpViewOkCancel(this));
}

void TWpPageSetupDialog::Load(const TRtfPageSetup& page)
{
    const QSizeF size(qMin(page.PaperWidth, page.PaperHeight) / 20.0, qMax(page.PaperWidth, page.PaperHeight) / 20.0);
    const QPageSize::PageSizeId id = QPageSize::id(size, QPageSize::Point, QPageSize::FuzzyMatch);
    const int index = PaperBox->findData(int(id));
    PaperBox->setCurrentIndex(index < 0 ? 0 : index);
    OrientationBox->setCurrentIndex(page.Landscape || page.PaperWidth > page.PaperHeight ? 1 : 0);
    const int twips[] = {page.MarginLeft, page.MarginRight, page.MarginTop, page.MarginBottom, page.HeaderY, page.FooterY};
    for (int i = 0; i < 6; ++i)
        Edits[i]->setValue(twips[i] / kWpViewTwipsPerCm);
}

void TWpPageSetupDialog::Store(TRtfPageSetup& page) const
{
    const QSizeF points = QPageSize(QPageSize::PageSizeId(PaperBox->currentData().toInt())).size(QPageSize::Point);
    const int shortSide = int(std::nearbyint(qMin(points.width(), points.height()) * 20));
    const int longSide = int(std::nearbyint(qMax(points.width(), points.height()) * 20));
    page.Landscape = OrientationBox->currentIndex() == 1;
    page.PaperWidth = page.Landscape ? longSide : shortSide;
    page.PaperHeight = page.Landscape ? shortSide : longSide;
    int* twips[] = {&page.MarginLeft, &page.MarginRight, &page.MarginTop, &page.MarginBottom, &page.HeaderY, &page.FooterY};
    for (int i = 0; i < 6; ++i)
        *twips[i] = WpViewCmToTwips(Edits[i]->value());
}

bool ExecuteWpPageSetupDialog(QWidget* parent, std::vector<TRtfSection>& sections)
{
    if (sections.empty())
        sections.emplace_back();
    TWpPageSetupDialog dialog(parent);
    dialog.Load(sections.front().Page);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Store(sections.front().Page);
    return true;
}

TWpFindDialog::TWpFindDialog(QTextEdit* editor, bool replace, QWidget* parent) : QDialog(parent), m_editor(editor)
{
    setObjectName(replace ? QStringLiteral("WpReplaceDialog") : QStringLiteral("WpFindDialog"));
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    FindEdit = new QLineEdit(WpViewSearch().text, this);
    ReplaceEdit = new QLineEdit(this);
    CaseBox = new QCheckBox(QStringLiteral("Match case"), this);
    CaseBox->setChecked(WpViewSearch().matchCase);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Find what"), FindEdit);
    if (replace)
        form->addRow(QStringLiteral("Replace with"), ReplaceEdit);
    else
        ReplaceEdit->hide();
    form->addRow(QString(), CaseBox);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(QStringLiteral("Find next"), QDialogButtonBox::ActionRole);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] {
        Remember();
        FindNext(m_editor);
    });
    if (replace) {
        QPushButton* one = buttons->addButton(QStringLiteral("Replace"), QDialogButtonBox::ActionRole);
        connect(one, &QPushButton::clicked, this, [this] {
            Remember();
            if (m_editor->textCursor().hasSelection())
                m_editor->textCursor().insertText(ReplaceEdit->text());
            FindNext(m_editor);
        });
        QPushButton* all = buttons->addButton(QStringLiteral("Replace all"), QDialogButtonBox::ActionRole);
        connect(all, &QPushButton::clicked, this, [this] {
            Remember();
            ReplaceAll(m_editor, ReplaceEdit->text());
        });
    }
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TWpFindDialog::Remember()
{
    SetLastSearch(FindEdit->text(), CaseBox->isChecked());
}

void TWpFindDialog::SetLastSearch(const QString& text, bool matchCase)
{
    WpViewSearch() = {text, matchCase};
}

bool TWpFindDialog::FindNext(QTextEdit* editor)
{
    const WpViewLastSearch& search = WpViewSearch();
    if (search.text.isEmpty())
        return false;
    return editor->find(search.text, search.matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags());
}

bool TWpFindDialog::ReplaceAll(QTextEdit* editor, const QString& replacement)
{
    const WpViewLastSearch& search = WpViewSearch();
    if (search.text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = search.matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    QTextCursor cursor(editor->document());
    cursor.beginEditBlock();
    bool any = false;
    for (QTextCursor found = editor->document()->find(search.text, 0, flags); !found.isNull();
         found = editor->document()->find(search.text, found, flags)) {
        found.insertText(replacement);
        any = true;
    }
    cursor.endEditBlock();
    return any;
}

TWpTabDialog::TWpTabDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WpTabDialog"));
    setWindowTitle(QStringLiteral("Tabs"));
    TabList = new QListWidget(this);
    PositionEdit = WpViewCmEdit(this, 50);
    KindBox = new QComboBox(this);
    for (const char* kind : kWpViewTabKinds)
        KindBox->addItem(QLatin1String(kind));
    auto* add = new QPushButton(QStringLiteral("Set"), this);
    auto* remove = new QPushButton(QStringLiteral("Clear"), this);
    connect(add, &QPushButton::clicked, this, [this] {
        auto* item = new QListWidgetItem(QStringLiteral("%1 cm %2").arg(PositionEdit->value(), 0, 'f', 2).arg(KindBox->currentText()));
        item->setData(Qt::UserRole, QPoint(WpViewCmToTwips(PositionEdit->value()), KindBox->currentIndex() + 1));
        TabList->addItem(item);
    });
    connect(remove, &QPushButton::clicked, this, [this] { delete TabList->currentItem(); });
    auto* row = new QHBoxLayout;
    row->addWidget(PositionEdit);
    row->addWidget(KindBox);
    row->addWidget(add);
    row->addWidget(remove);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabList);
    layout->addLayout(row);
    layout->addWidget(WpViewOkCancel(this));
}

bool ExecuteWpTabDialog(QTextEdit* editor)
{
    TWpTabDialog dialog(editor);
    QTextCursor cursor = editor->textCursor();
    for (const TRichTextTab& tab : BlockTabs(cursor.blockFormat())) {
        auto* item = new QListWidgetItem(QStringLiteral("%1 cm %2")
                                             .arg(tab.Twips / kWpViewTwipsPerCm, 0, 'f', 2)
                                             .arg(QLatin1String(kWpViewTabKinds[qBound(1, tab.Kind, 4) - 1])));
        item->setData(Qt::UserRole, QPoint(tab.Twips, tab.Kind));
        dialog.TabList->addItem(item);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QVector<TRichTextTab> tabs;
    QList<QTextOption::Tab> shown;
    for (int i = 0; i < dialog.TabList->count(); ++i) {
        const QPoint point = dialog.TabList->item(i)->data(Qt::UserRole).toPoint();
        tabs.append({point.x(), point.y()});
        static const QTextOption::TabType kinds[] = {QTextOption::LeftTab, QTextOption::RightTab,
                                                     QTextOption::CenterTab, QTextOption::DelimiterTab};
        shown.append(QTextOption::Tab(point.x() / 15.0, kinds[qBound(1, point.y(), 4) - 1]));
    }
    QTextBlockFormat format = cursor.blockFormat();
    SetBlockTabs(format, tabs);
    format.setTabPositions(shown);
    cursor.setBlockFormat(format);
    return true;
}

bool ExecuteWpTableDialog(QTextEdit* editor)
{
    QDialog dialog(editor);
    dialog.setObjectName(QStringLiteral("WpTableDialog"));
    dialog.setWindowTitle(QStringLiteral("Table"));
    auto* rows = new QSpinBox(&dialog);
    rows->setRange(1, 500);
    rows->setValue(2);
    auto* columns = new QSpinBox(&dialog);
    columns->setRange(1, 63);
    columns->setValue(2);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Rows"), rows);
    form->addRow(QStringLiteral("Columns"), columns);
    form->addRow(WpViewOkCancel(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QTextTableFormat format;
    format.setCellPadding(2);
    format.setBorder(0.5);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    editor->textCursor().insertTable(rows->value(), columns->value(), format);
    return true;
}

bool WpInsertPictureFile(QTextEdit* editor, const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    QImage picture;
    const bool known = extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")
                       || extension == QLatin1String("png") || extension == QLatin1String("bmp");
    if (!known || !picture.load(fileName)) {
        QString detail;
        QString text;
        GetMessageText(kWpViewPictureRefusedMessage, {fileName}, 1, detail, text);
        ShowMsg(TZOLMessageKind::Error, kWpViewPictureRefusedMessage, text, detail);
        return false;
    }
    int resolution = 0;
    QByteArray bytes;
    QString kind = QStringLiteral("png");
    if (extension == QLatin1String("bmp")) {
        // The document keeps JPEG and PNG pictures only.
        resolution = TBMPUtils::GetResolution(picture);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    } else {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        if (extension != QLatin1String("png")) {
            kind = QStringLiteral("jpeg");
            resolution = TJPGUtils::GetResolution(fileName);
        }
    }
    const int width = resolution > 0 ? RichTextImageTwips(picture.width(), resolution) : picture.width() * 15;
    const int height = resolution > 0 ? RichTextImageTwips(picture.height(), resolution) : picture.height() * 15;
    const QUrl name(QStringLiteral("picture-%1").arg(qHash(bytes)));
    editor->document()->addResource(QTextDocument::ImageResource, name, bytes);
    QTextImageFormat image;
    image.setName(name.toString());
    image.setWidth(width / 15.0);
    image.setHeight(height / 15.0);
    image.setProperty(kImageKind, kind);
    image.setProperty(kImageWidthTwips, width);
    image.setProperty(kImageHeightTwips, height);
    QTextCursor cursor = editor->textCursor();
    cursor.insertImage(image);
    editor->setTextCursor(cursor);
    return true;
}

bool ExecuteWpInsertPictureDialog(QTextEdit* editor)
{
    const QString fileName = QFileDialog::getOpenFileName(
        editor, QStringLiteral("Insert picture"), QString(),
        QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp);;All files (*)"));
    return !fileName.isEmpty() && WpInsertPictureFile(editor, fileName);
}

#include "moc_WpViewDialogs.cpp"
