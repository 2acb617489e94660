// Headers and footers made from a document's print settings: the text logo, the page number, the
// title and the picture logos, each on its line and at its tab.

#include "wordproc/ui/WPToolViewCommands.h"

#include "docgen/RichTextFormat.h"
#include "docgen/RichTextImages.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/ui/WpPagePainter.h"
#include "wordproc/ui/WpRichText.h"
#include "wordproc/ui/WpToolView.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

using namespace vn::richtext;

namespace {

// A picture logo loaded as the text takes it; empty when the file is missing or unreadable.
struct WpPrintPicture
{
    // Holds the file's own data for a JPEG and re-encoded PNG data for other formats; Kind names
    // which of the two it is.
    QByteArray Bytes;
    QString Kind;
    int WidthTwips = 0;
    int HeightTwips = 0;
    bool IsValid() const { return !Bytes.isEmpty(); }
};

// An inactive logo, a file that does not open and data Qt cannot decode all end in an empty
// picture, so callers test IsValid() and need no other error path.
WpPrintPicture WpPrintLoadPicture(const TZolGraphicLogo& logo)
{
    WpPrintPicture picture;
    QFile file(logo.FilePath);
    QImage image;
    if (!logo.IsActive() || !file.open(QIODevice::ReadOnly))
        return picture;
    const QByteArray bytes = file.readAll();
    if (!image.loadFromData(bytes))
        return picture;
    const QString extension = QFileInfo(logo.FilePath).suffix().toLower();
    // Only JPEG and BMP files are asked for a resolution, and the file's suffix decides, not its
    // content. For any other suffix the value stays 0 and the size falls back to a fixed factor.
    int resolution = 0;
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        resolution = TJPGUtils::GetResolution(logo.FilePath);
    else if (extension == QLatin1String("bmp"))
        resolution = TBMPUtils::GetResolution(image);
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) {
        picture.Bytes = bytes;
        picture.Kind = QStringLiteral("jpeg");
    } else {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        picture.Bytes = png;
        picture.Kind = QStringLiteral("png");
    }
    // Without a resolution a pixel counts as 15 twips, which is 96 pixels to the inch at 1440
    // twips to the inch: an image 200 pixels wide becomes 3000 twips.
    picture.WidthTwips = resolution > 0 ? RichTextImageTwips(image.width(), resolution) : image.width() * 15;
    picture.HeightTwips = resolution > 0 ? RichTextImageTwips(image.height(), resolution) : image.height() * 15;
    return picture;
}

void WpPrintInsertPicture(QTextCursor& cursor, const WpPrintPicture& picture, const QString& name)
{
    // The image format refers to the bytes by name only, so they are added to the same document
    // under that name before the image is inserted.
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture.Bytes);
    QTextImageFormat image;
    image.setName(name);
    // The size is kept twice: in pixels for Qt's layout and in twips as properties, so the
    // unconverted measure stays with the image.
    image.setWidth(TWpPagePainter::TwipsToPixels(picture.WidthTwips));
    image.setHeight(TWpPagePainter::TwipsToPixels(picture.HeightTwips));
    image.setProperty(kImageKind, picture.Kind);
    image.setProperty(kImageWidthTwips, picture.WidthTwips);
    image.setProperty(kImageHeightTwips, picture.HeightTwips);
    cursor.insertImage(image);
}

// A field is a single object replacement character whose format carries the instruction and a
// result. The stored result starts as "1" whatever the instruction is.
void WpPrintInsertField(QTextCursor& cursor, const QString& instruction)
{
    QTextCharFormat format;
    format.setObjectType(kFieldResultObjectType);
    format.setProperty(kFieldInstruction, instruction);
    format.setProperty(kFieldResult, QStringLiteral("1"));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// A page-number format: every "#" the page number, every "%" the page count.
void WpPrintInsertPageNumber(QTextCursor& cursor, const QString& format)
{
    // Plain characters are collected and flushed before each field, which keeps the order: "Page #
    // of %" becomes the text "Page ", a PAGE field, the text " of " and a NUMPAGES field. An empty
    // format inserts nothing.
    QString text;
    for (const QChar c : format) {
        if (c != u'#' && c != u'%') {
            text += c;
            continue;
        }
        if (!text.isEmpty())
            cursor.insertText(text, QTextCharFormat());
        text.clear();
        WpPrintInsertField(cursor, c == u'#' ? QStringLiteral("PAGE") : QStringLiteral("NUMPAGES"));
    }
    if (!text.isEmpty())
        cursor.insertText(text, QTextCharFormat());
}

THeaderFooterItem WpPrintItem(const QString& text, const TZolLogoPlacement& placement)
{
    THeaderFooterItem item;
    item.Text = text;
    item.Position = THeaderFooterItem::PositionFromMillimetres(placement.TabPos);
    item.TabKind = THeaderFooterItem::TabKindOfAlignment(placement.Alignment);
    return item;
}

THeaderFooterItem WpPrintPlaceholder()
{
    THeaderFooterItem item;
    item.Text = QStringLiteral(" ");
    return item;
}

// A logo (text, title, picture) on a line of an area: taken on the first page when it is there,
// held open by a placeholder when it only follows; on all pages when it follows.
void WpPrintAddLogo(std::vector<THeaderFooterItem>& items, const TZolLogoPlacement& placement, bool firstPage,
                    THeaderFooterItem item)
{
    // With neither flag set no item is added, and a logo meant only for the first page leaves no
    // placeholder in the area of the following pages.
    if (firstPage) {
        if (placement.OnFirstPage)
            items.push_back(std::move(item));
        else if (placement.OnFollowingPages)
            items.push_back(WpPrintPlaceholder());
    } else if (placement.OnFollowingPages) {
        items.push_back(std::move(item));
    }
}

} // namespace

// kPlaceholder is a marker and not a length, so it passes through unconverted; BuildPrintFieldArea
// compares positions with it later.
qint32 THeaderFooterItem::PositionFromMillimetres(qint32 millimetres)
{
    if (millimetres == kPlaceholder)
        return kPlaceholder;
    return MmToTwips(millimetres);
}

// The result is used, less one, as an index into the tab types of BuildPrintFieldArea, so it must
// stay within 1 to 4. Alignment 2 gives kind 4, shown as a delimiter tab, and alignment 3 gives
// kind 3, shown as a centred one. Values out of range become 1, a left tab.
quint8 THeaderFooterItem::TabKindOfAlignment(int alignment)
{
    static const quint8 kinds[] = {1, 2, 4, 3};
    return alignment >= 0 && alignment < 4 ? kinds[alignment] : 1;
}

// Rebuilds one area from nothing as four paragraphs. For each line it gathers the items, sorts
// them by position, sets the tab stops and then writes the items in that same order, so tab
// characters and tab stops match.
void TWPToolViewCommands::BuildPrintFieldArea(QTextDocument& area, bool header, bool firstPage)
{
    const TWordProcessorModel& model = *m_view.Model();
    // Page number, title and picture sit on the outer edge of the page: the top line of a header,
    // the bottom line of a footer.
    const int fieldLine = header ? 1 : 4;
    // TopPosition 0 means the header and any other value the footer. Comparing that result with
    // the header argument puts an active item in one of the two and never in both.
    const bool logoHere = model.TextLogo.IsActive() && (model.TextLogo.TopPosition == 0) == header;
    const bool pageNumberHere = model.PageNumber.UsePageNumber && (model.PageNumber.TopPosition == 0) == header;
    const bool titleHere = model.TitleLogo.IsActive() && (model.TitleLogo.TopPosition == 0) == header;
    const TZolGraphicLogo& pictureLogo = header ? static_cast<const TZolGraphicLogo&>(model.HeaderLogo) : model.FooterLogo;
    const bool pictureHere = pictureLogo.IsActive() && (pictureLogo.TopPosition == 0) == header;
    const WpPrintPicture picture = pictureHere ? WpPrintLoadPicture(pictureLogo) : WpPrintPicture();
    area.clear();
    QTextCursor cursor(&area);
    for (int line = 1; line <= 4; ++line) {
        std::vector<THeaderFooterItem> items;
        // The text logo takes part in all four lines, with GetTextLine counting from 0, while the
        // other items appear on fieldLine only.
        if (logoHere)
            WpPrintAddLogo(items, model.TextLogo, firstPage, WpPrintItem(model.TextLogo.GetTextLine(line - 1), model.TextLogo));
        if (line == fieldLine && pageNumberHere) {
            THeaderFooterItem number = WpPrintItem(model.PageNumber.Format, TZolLogoPlacement());
            number.Position = THeaderFooterItem::PositionFromMillimetres(model.PageNumber.TabPos);
            number.TabKind = THeaderFooterItem::TabKindOfAlignment(model.PageNumber.Alignment);
            number.IsPageNumber = true;
            // Outside the first page the number is placed whatever its OnFirstPage flag says; on
            // the first page a missing flag leaves a placeholder instead.
            items.push_back(!firstPage || model.PageNumber.OnFirstPage ? number : WpPrintPlaceholder());
        }
        if (line == fieldLine && titleHere)
            WpPrintAddLogo(items, model.TitleLogo, firstPage, WpPrintItem(model.TitleLogo.TitleText, model.TitleLogo));
        if (line == fieldLine && pictureHere) {
            THeaderFooterItem item = WpPrintItem(pictureLogo.FilePath, pictureLogo);
            (header ? item.IsHeaderPicture : item.IsFooterPicture) = true;
            WpPrintAddLogo(items, pictureLogo, firstPage, item);
        }
        // Tabs are reached from left to right, so the items must be in order of position. The
        // stable sort keeps items at the same position in the order they were added.
        std::stable_sort(items.begin(), items.end(), [](const THeaderFooterItem& a, const THeaderFooterItem& b) {
            return a.Position < b.Position;
        });
        if (line > 1)
            cursor.insertBlock();
        QTextBlockFormat block;
        QVector<TRichTextTab> tabs;
        QList<QTextOption::Tab> shown;
        for (const THeaderFooterItem& item : items) {
            // An item at position 0 or at the placeholder position gets no tab stop here and no
            // tab character below. Both loops must use the same test, or the text would land on
            // the wrong stops.
            if (item.Position != 0 && item.Position != THeaderFooterItem::kPlaceholder) {
                tabs.append({item.Position, item.TabKind});
                static const QTextOption::TabType kinds[] = {QTextOption::LeftTab, QTextOption::RightTab,
                                                             QTextOption::CenterTab, QTextOption::DelimiterTab};
                shown.append(QTextOption::Tab(TWpPagePainter::TwipsToPixels(item.Position), kinds[item.TabKind - 1]));
            }
        }
        SetBlockTabs(block, tabs);
        block.setTabPositions(shown);
        cursor.setBlockFormat(block);
        for (const THeaderFooterItem& item : items) {
            if (item.Position != 0 && item.Position != THeaderFooterItem::kPlaceholder)
                cursor.insertText(QStringLiteral("\t"), QTextCharFormat());
            // A picture that could not be loaded falls through to the last branch, so its file
            // path appears as text.
            if (item.IsPageNumber)
                WpPrintInsertPageNumber(cursor, item.Text);
            else if ((item.IsHeaderPicture || item.IsFooterPicture) && picture.IsValid())
                WpPrintInsertPicture(cursor, picture, header ? QStringLiteral("header-logo") : QStringLiteral("footer-logo"));
            else
                cursor.insertText(item.Text, QTextCharFormat());
        }
    }
}

bool TWPToolViewCommands::InsertPrintFields()
{
    if (!EditGuard() || !m_view.Model())
        return false;
    TRtfDocument& document = m_view.Document();
    if (document.Sections.empty())
        document.Sections.emplace_back();
    for (TRtfSection& section : document.Sections) {
        // All parts are dropped, not only the four built below, so no earlier header or footer
        // stays behind in the section.
        for (auto& part : section.Parts)
            part.reset();
        BuildPrintFieldArea(section.Part(TRtfSection::spFirstHeader), true, true);
        BuildPrintFieldArea(section.Part(TRtfSection::spHeader), true, false);
        BuildPrintFieldArea(section.Part(TRtfSection::spFirstFooter), false, true);
        BuildPrintFieldArea(section.Part(TRtfSection::spFooter), false, false);
        section.Page.TitlePage = true;
    }
    // The parts are documents apart from the main text, so changing them does not mark it as
    // modified; that is done by hand after the new layout.
    m_main->ApplyPageLayout();
    m_main->document()->setModified(true);
    return true;
}
