/*
 * Runs the page setup, table and picture dialogs and writes the user's choices into RTF sections
 * or into the document of a QTextEdit. Page setup is a round trip: Load turns twips into list
 * choices and centimetres, and after OK Store turns them back. The table and picture functions
 * insert at the editor's text cursor and keep no state between calls. The picture dialog only
 * picks a file name; WpInsertPictureFile decides whether the file is accepted. Twips count 1440 to
 * the inch and 20 to the point.
 */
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
// The order is also that of the paper list, so A4 has index 0, the entry Load falls back to.
const QPageSize::PageSizeId kWpViewPapers[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                               QPageSize::Legal};

int WpViewCmToTwips(double cm)
{
    return MmToTwips(cm * 10);
}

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
    // The captions, Edits and the twips arrays in Load and Store share one order, so index 2 is
    // the top margin in all of them. A change to one needs the same change in the others.
    for (int i = 0; i < 6; ++i) {
        Edits[i] = RichTextCmEdit(this, 20);
        form->addRow(QLatin1String(captions[i]), Edits[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(RichTextOkCancel(this));
}

void TWpPageSetupDialog::Load(const TRtfPageSetup& page)
{
    // The shorter side goes in as the width because QPageSize describes these papers upright. A
    // landscape page of 16838 by 11906 twips becomes 595.3 by 841.9 points, which the fuzzy match
    // takes as A4.
    const QSizeF size(qMin(page.PaperWidth, page.PaperHeight) / 20.0, qMax(page.PaperWidth, page.PaperHeight) / 20.0);
    const QPageSize::PageSizeId id = QPageSize::id(size, QPageSize::Point, QPageSize::FuzzyMatch);
    const int index = PaperBox->findData(int(id));
    // findData gives -1 for a size outside the list; A4 is then selected, and OK writes the A4
    // size to the page.
    PaperBox->setCurrentIndex(index < 0 ? 0 : index);
    OrientationBox->setCurrentIndex(page.Landscape || page.PaperWidth > page.PaperHeight ? 1 : 0);
    const int twips[] = {page.MarginLeft, page.MarginRight, page.MarginTop, page.MarginBottom, page.HeaderY, page.FooterY};
    // The boxes round to their own number of decimals, so OK can store a distance slightly
    // different from the loaded one even when nothing was edited.
    for (int i = 0; i < 6; ++i)
        Edits[i]->setValue(twips[i] / kWpViewTwipsPerCm);
}

void TWpPageSetupDialog::Store(TRtfPageSetup& page) const
{
    const QSizeF points = QPageSize(QPageSize::PageSizeId(PaperBox->currentData().toInt())).size(QPageSize::Point);
    // A4 is 595 by 842 points in QPageSize, so its sides become 11900 and 16840 twips; the
    // orientation then decides which of them is the width.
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
    // Load and Store work on front(), which needs an element. A section made here stays in the
    // vector after Cancel too.
    if (sections.empty())
        sections.emplace_back();
    TWpPageSetupDialog dialog(parent);
    dialog.Load(sections.front().Page);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Store(sections.front().Page);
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
    form->addRow(RichTextOkCancel(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QTextTableFormat format;
    format.setCellPadding(2);
    format.setBorder(0.5);
    // A percentage makes the table follow the width of the text area instead of fixing it now.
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
    // The extension is tested first, so a file of another kind is never decoded. A known extension
    // is not enough: the content must load as an image too.
    if (!known || !picture.load(fileName)) {
        QString detail;
        QString text;
        // GetMessageText fills the detail before the text, while ShowMsg takes the text before the
        // detail.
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
        // A PNG keeps resolution 0 and so gets the fixed scale below; only JPEG and BMP files are
        // asked for theirs.
        if (extension != QLatin1String("png")) {
            kind = QStringLiteral("jpeg");
            resolution = TJPGUtils::GetResolution(fileName);
        }
    }
    // Without a resolution a pixel counts as 15 twips, which is 1440 / 96. A picture 200 pixels
    // wide then gets 3000 twips, and the image format below gets 3000 / 15 = 200.
    const int width = resolution > 0 ? RichTextImageTwips(picture.width(), resolution) : picture.width() * 15;
    const int height = resolution > 0 ? RichTextImageTwips(picture.height(), resolution) : picture.height() * 15;
    // The name comes from the content, so inserting the same picture twice uses one resource entry
    // in the document.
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
    // textCursor() returned a copy, so it is handed back to place the editor's caret after the
    // picture.
    editor->setTextCursor(cursor);
    return true;
}

bool ExecuteWpInsertPictureDialog(QTextEdit* editor)
{
    const QString fileName = QFileDialog::getOpenFileName(
        editor, QStringLiteral("Insert picture"), QString(),
        QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp);;All files (*)"));
    // Cancel gives an empty name and returns false without a message. The "All files" filter lets
    // other kinds be picked, and those are refused with one.
    return !fileName.isEmpty() && WpInsertPictureFile(editor, fileName);
}

#include "moc_WpViewDialogs.cpp"
