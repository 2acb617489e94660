/*
 * Builds a report as one RTF byte string in memory and writes it to a file the user picks.
 * RtfDocument sets the order: font table, colour table, page setup, headers and footers, then the
 * body rows of every page. Texts refer to fonts and colours by their position in those tables, so
 * the tables come first and their order must not change. Header, footer and body rows all pass
 * through Rows and Row.
 */
#include "reports/ExportRtf.h"

#include "reports/ExportSupport.h"
#include "reports/ReportCommon.h"
#include "reports/ZolReport.h"
#include "platform/RtfText.h"

namespace {


// Black, the 16 standard colours, then the row shades 0 % to 100 % in steps of 10 % that row
// frames select with \cbpat.
constexpr int kColours[27] = {0,   0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xFFFFFF,
                              0x00007F, 0x007F7F, 0x007F00, 0x7F007F, 0x7F0000, 0x7F7F00, 0x7F7F7F,
                              0xC0C0C0, 0xFFFFFF, 0xE6E6E6, 0xCCCCCC, 0xB3B3B3, 0x999999, 0x808080,
                              0x666666, 0x4C4C4C, 0x333333, 0x191919, 0};

QByteArray Number(int value)
{
    return QByteArray::number(value);
}

QByteArray EscapedText(const QString& text)
{
    return vn::RtfEscapedText(text);
}

// Opens the outermost brace, which RtfDocument closes at its very end. A font's number is its
// place in the list, the same index FontOf looks up for each text.
QByteArray FontTable(const TFontList& fonts)
{
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.Count(); ++i) {
        const QString& face = fonts.GetItem(i)->FontName;
        QByteArray family = "fswiss\\fprq2";
        if (face == QLatin1String("Times New Roman"))
            family = "froman\\fprq2";
        else if (face == QLatin1String("Courier New"))
            family = "fmodern\\fprq1";
        out += "{\\f" + Number(i) + '\\' + family + ' ' + EscapedText(face) + ";}";
    }
    return out + "}\r\n";
}

// A colour's number is its place in kColours, so entries can't be moved or inserted without
// shifting the ones after them. The shades start at entry 16: 30 % is entry 19, 0xB3B3B3, and goes
// out as \red179\green179\blue179.
QByteArray ColourTable()
{
    QByteArray out = "{\\colortbl";
    for (const int rgb : kColours)
        out += "\\red" + Number(rgb >> 16) + "\\green" + Number((rgb >> 8) & 0xFF) + "\\blue" + Number(rgb & 0xFF) + ';';
    return out + "}\r\n";
}

// An undefined margin counts as none.
int MarginTwips(double mm)
{
    return mm == kUndefinedMargin ? 0 : TZolReport::MmToTwips(mm);
}

QByteArray PageSetup(TZolReport& report)
{
    // The current page's paper, orientation and margins are used for the whole document, as it is
    // written as a single section.
    const int page = report.CurrentPage();
    const TPrinterOrientation orientation = report.GetPageOrientation(report.GetName(), page);
    const TPaperSize paper = report.GetPaperSize(report.GetName(), page);
    const TMargins margins = report.GetPageMargins(report.GetName(), page);
    QByteArray out = "\\paperw" + Number(TZolReport::MmToTwips(TZolReport::GetPaperDimension(paper, orientation, 0)))
                     + "\\paperh" + Number(TZolReport::MmToTwips(TZolReport::GetPaperDimension(paper, orientation, 1)));
    out += "\\margl" + Number(MarginTwips(margins.Left)) + "\\margr" + Number(MarginTwips(margins.Right)) + "\\margt"
           + Number(MarginTwips(margins.Top)) + "\\margb" + Number(MarginTwips(margins.Bottom));
    // Header and footer distances count from the paper's edge, so both start right at the margins.
    // A word processor moves the body text away from a header that needs more room.
    out += "\\headery" + Number(MarginTwips(margins.Top)) + "\\footery" + Number(MarginTwips(margins.Bottom));
    if (orientation == poLandscape)
        out += "\\lndscpsxn";
    return out + "\r\n";
}

QByteArray FontOf(const TFontList& fonts, const QString& alias)
{
    int index = -1;
    // An unknown alias yields no codes, which leaves the text in the font already in force.
    const TFontItem* font = fonts.FindFontIndex(alias, index);
    if (!font)
        return {};
    // Bold, italic and underline are written as 0 or 1, so an attribute is also switched off
    // explicitly. \fs counts half points: size 10 becomes \fs20.
    return "\\f" + Number(index) + "\\b" + Number(font->Style & kFontBoldBit ? 1 : 0) + "\\i"
           + Number(font->Style & kFontItalicBit ? 1 : 0) + "\\ul" + Number(font->Style & kFontUnderlineBit ? 1 : 0) + "\\fs"
           + Number(font->Size * 2);
}

// The template with "%P" as the PAGE field and "%T" as NUMPAGES showing the page count; the
// texts between are escaped like any other, so braces in them cannot break the document.
QByteArray PageNumberFields(const QString& templ, int pageCount)
{
    QByteArray out;
    qsizetype from = 0;
    while (from < templ.size()) {
        qsizetype at = templ.indexOf(u'%', from);
        // A percent sign before any other character is plain text. In "100% %P" the first one is
        // passed over, "100% " goes out as text and the PAGE field follows.
        while (at >= 0 && at + 1 < templ.size() && templ[at + 1] != u'P' && templ[at + 1] != u'T')
            at = templ.indexOf(u'%', at + 1);
        // No placeholder is left, or a lone percent sign ends the template: the rest is plain
        // text.
        if (at < 0 || at + 1 >= templ.size()) {
            out += EscapedText(templ.mid(from));
            break;
        }
        out += EscapedText(templ.mid(from, at - from));
        if (templ[at + 1] == u'P')
            out += "{\\field{\\*\\fldinst{PAGE}}{\\*\\fldrslt{1}}}";
        else
            out += "{\\field{\\*\\fldinst{NUMPAGES}}{\\*\\fldrslt{" + Number(pageCount) + "}}}";
        from = at + 2;
    }
    return out;
}

QByteArray TabStops(const TRowObj& row)
{
    QByteArray out;
    for (int i = 0; i < row.Items().Count(); ++i) {
        const auto* text = dynamic_cast<const TPrnTextObj*>(row.Items().Item(i));
        // A text at the left edge gets no stop here and no \tab in Row.
        if (!text || text->X <= 0)
            continue;
        // The alignment word applies to the \tx after it, so it has to come first; a left-aligned
        // stop needs none.
        if (text->Alignment == tabCenter)
            out += "\\tqc";
        else if (text->Alignment == tabRight)
            out += "\\tqr";
        out += "\\tx" + Number(TZolReport::MmToTwips(text->X));
    }
    return out;
}

QByteArray Row(TZolReport& report, const TRowObj& row)
{
    // \pard clears the paragraph settings, so the borders and tab stops of the row before do not
    // carry over.
    QByteArray out = "\\pard\\ql";
    if (row.RowFrame())
        out += row.RowFrame()->GetRtfBorders().toLatin1();
    out += TabStops(row);
    for (int i = 0; i < row.Items().Count(); ++i) {
        const auto* text = dynamic_cast<const TPrnTextObj*>(row.Items().Item(i));
        if (!text)
            continue;
        // A page number is a text object too, but its text comes from its format. Without a format
        // it adds nothing to the row.
        const auto* pageNo = dynamic_cast<const TPrnPageNoObj*>(text);
        if (pageNo && pageNo->Format.isEmpty())
            continue;
        // The braces keep each text's font codes from reaching the next text.
        out += '{' + FontOf(report.Fonts(), text->FontAlias) + (text->X > 0 ? "\\tab " : " ");
        out += pageNo ? PageNumberFields(pageNo->Format, int(report.Pages().size())) : EscapedText(ExportedText(*text));
        out += '}';
    }
    return out + "\\par";
}

QByteArray Rows(TZolReport& report, const TRowList& rows)
{
    QByteArray out;
    for (const auto& row : rows) {
        // The document flows as one: a heading the printout repeats on a page would stand in
        // the middle of its table.
        if (!row->Repeated)
            out += Row(report, *row);
    }
    return out;
}

QByteArray HeadersAndFooters(TZolReport& report)
{
    const TPageList& pages = report.Pages();
    // Needs at least one page, which ReportToExport makes sure of before WriteRtfFile builds the
    // document.
    const TPage& first = *pages.front();
    if (pages.size() == 1)
        return "{\\header " + Rows(report, first.HeaderRows) + "}{\\footer " + Rows(report, first.FooterRows) + '}';
    // \titlepg gives the first page its own header and footer, \headerf and \footerf. The second
    // page's rows serve all later pages: in a report of five pages, pages 2 to 5 show them.
    const TPage& second = *pages[1];
    return "\\titlepg{\\header " + Rows(report, second.HeaderRows) + "}{\\footer " + Rows(report, second.FooterRows)
           + "}{\\headerf " + Rows(report, first.HeaderRows) + "}{\\footerf " + Rows(report, first.FooterRows) + '}';
}

} // namespace

QByteArray RtfDocument(TZolReport& report)
{
    QByteArray out = FontTable(report.Fonts()) + ColourTable() + PageSetup(report) + HeadersAndFooters(report);
    // No page break is written between the pages, so the word processor breaks them anew.
    for (const auto& page : report.Pages())
        out += Rows(report, page->BodyRows);
    return out + '}';
}

bool WriteRtfFile(IRendableReportContainer* container, const QString& fileName)
{
    const std::shared_ptr<TZolReport> report = ReportToExport(container);
    if (!report)
        return false;
    return WriteExportFile(fileName, RtfDocument(*report));
}

TExportRtf::TExportRtf() : TExportMethod(GetRtfExportMethodName()) {}

QString TExportRtf::GetCaption()
{
    return QStringLiteral("Export to RTF-file");
}

QString TExportRtf::GetCategory()
{
    return QStringLiteral("Word processor");
}

void TExportRtf::Export(const std::shared_ptr<IRendableReportContainer>& container,
                        const std::shared_ptr<IExportOptions>& options)
{
    // Opens the run unless the caller already has, and closes it on every way out, also when the
    // user cancels or an exception is thrown.
    TExportRun run(*this, options);
    QString fileName;
    if (AskExportFileName(GetCaption(), QStringLiteral(".rtf"), QStringLiteral("RTF-files (*.rtf)|*.RTF"), fileName))
        WriteRtfFile(container.get(), fileName);
}

QString GetRtfExportMethodName()
{
    return QStringLiteral("RTF");
}
