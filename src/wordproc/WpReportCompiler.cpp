/*
 * Turns a packed document template with its field addresses and formats into one RTF file, filling
 * the fields with the client data behind a handle and with data API values. Run reads the package,
 * the default formats and the styles first, because headers and footers are already rendered while
 * the master pages are read, and then walks the body. The Render methods write through one shared
 * cursor into a text document, and hand things plain text can't hold, such as fields, bookmarks
 * and section starts, to the RTF writer as format properties. Running sums, numbering series and
 * the current table live in members, so the order of rendering decides their values.
 */
#include "wordproc/WpReportCompiler.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/storage/ZipFile.h"
#include "docgen/FieldFormat.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RtfDocument.h"
#include "docgen/RtfWriter.h"
#include "docgen/StyleLengths.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/XmlTableStyles.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/XmlAddress.h"
#include "framework/DataApi.h"
#include "platform/FormatSettings.h"
#include "platform/SystemErrorText.h"
#include "platform/XmlDom.h"
#include "System/Data/DataProvider.h"
#include "System/Data/ZolReportExprEval.h"
#include "wordproc/WpJni.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>
#include <map>

using namespace vn::richtext;

namespace {

// The limit passed with each extraction from the package: 1 << 26 is 67108864 bytes.
constexpr qint64 kWpcEntryLimit = 1 << 26;

// Takes off one pair of square brackets and only when both are there: " [Name] " becomes "Name",
// while "[Name" keeps its bracket. Blanks inside the brackets stay, since the trimming comes
// first.
QString WpcStripBrackets(const QString& reference)
{
    QString name = reference.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Digits of a number with the format's decimals and separators; the rounding is the base
// library's (halves to even).
QString WpcFormatNumber(double value, const TFieldFormat& format)
{
    if (format.ChangeSign())
        value = -value;
    // Zero is tested before rounding and yields an empty text, not a blank or a dash, so the
    // caller inserts nothing at all.
    if (value == 0 && !format.ShowZero())
        return QString();
    const vn::FormatSettings& locale = vn::FormatSettings::Current();
    const int decimals = std::clamp(format.MaxDecimals(), 0, 15);
    const double rounded = RoundHalfEven(decimals, value);
    // The digits are made from the absolute value, so that the grouping below counts digits only;
    // the minus sign is put in front at the end.
    QString text = QString::number(std::fabs(rounded), 'f', decimals);
    // Trailing zeros beyond the minimum are dropped.
    int minimum = std::clamp(format.MinDecimals(), 0, decimals);
    // With at most 4 and at least 2 decimals, 12.5 is first "12.5000"; two zeros may go and
    // "12.50" remains. With a minimum of 0, 12 goes from "12.0000" to "12." and the loose point is
    // then cut as well.
    if (decimals > minimum) {
        int cut = 0;
        while (cut < decimals - minimum && text.at(text.size() - 1 - cut) == u'0')
            ++cut;
        text.chop(cut);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // The text still has the plain point that QString::number writes, so it is split there before
    // the format's own separators come in.
    QString whole = text.section(u'.', 0, 0);
    const QString fraction = text.contains(u'.') ? text.section(u'.', 1) : QString();
    // The formats keep a grouping blank as a plain space; in the text it must not break a number.
    QString thousands = format.ThousandSeparator();
    if (thousands == QLatin1String(" "))
        thousands = QString(QChar(0x00A0));
    if (!thousands.isEmpty()) {
        // Works from the right, so that an insertion doesn't shift the places still to come:
        // "1234567" gets its first separator at 4, the next at 1, and reads "1.234.567" with a
        // point as separator.
        for (int at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, thousands);
    }
    // A format without a decimal separator of its own takes the one of the current locale
    // settings. The grouping has no such fallback: an empty thousands separator means no grouping.
    const QString decimalSeparator =
        format.DecimalSeparator().isEmpty() ? QString(locale.DecimalSeparator) : format.DecimalSeparator();
    QString result = fraction.isEmpty() ? whole : whole + decimalSeparator + fraction;
    // The rounded value decides on the sign, so -0.004 at two decimals gets no minus before its
    // zero.
    if (rounded < 0)
        result.prepend(u'-');
    return result;
}

// One compile: the package's documents, its addresses and formats, and the text being built.
class WpcCompiler
{
public:
    explicit WpcCompiler(const TWpCompileArguments& arguments) : m_args(arguments) {}
    void Run();

private:
    void ReadPackage();
    void ReadDefaultFormats();
    void ReadStyles();
    TRtfPageSetup PageSetupOf(const QString& pageMasterName) const;
    using TRenderPart = void (WpcCompiler::*)(const vn::XmlNode&);
    void RenderBlocks(const vn::XmlNode& parent);
    void RenderSection(const vn::XmlNode& sec, TRenderPart render = &WpcCompiler::RenderBlocks);
    void RenderSumColumn(const vn::XmlNode& sumAdd);
    void RenderTable(const vn::XmlNode& table);
    void CollectTableColumns(const vn::XmlNode& parent, QVariantList& widths);
    void RenderTableRows(const vn::XmlNode& parent);
    void RenderTableRow(const vn::XmlNode& row);
    void RenderTableCells(const vn::XmlNode& parent, int row, int& column);
    double ColumnWidthMm(const QString& styleName) const;
    void RenderParagraph(const vn::XmlNode& paragraph);
    void RenderInline(const vn::XmlNode& parent);
    void RenderField(const vn::XmlNode& field);
    void RenderSum(const vn::XmlNode& field);
    void RenderNumbering(const vn::XmlNode& field);
    void RenderImage(const vn::XmlNode& image);
    void InsertFieldResult(const QString& instruction, const QString& result);
    // A page-number format with "%P" and "%T" becomes its text with the page and page-count
    // fields in their places; any other format is the page number alone.
    void RenderPageNumber(const QString& format);
    void InsertText(const QString& text);
    void StartBlock(const QString& styleName);
    bool ConditionHolds(const QString& condition);
    bool AnythingIn(const vn::XmlNode& sec);
    QString AddressXml(const QString& reference) const;
    QString FieldText(const QString& reference, const QString& formatName);
    QString DataApiText(const TXMLAddress& address) const;
    int SectionOfStyle(const QString& styleName) const;
    const TFieldFormat* FormatFor(const QString& formatName, int kind) const;

    // Held by reference: the arguments must outlive the compiler, which they do in
    // WpCompilePackage.
    const TWpCompileArguments& m_args;
    // Stays open for the whole compile, because RenderImage fetches pictures from it while the
    // body is being rendered.
    std::unique_ptr<IZipFile> m_zip;
    vn::XmlDocument m_content;
    vn::XmlDocument m_styles;
    vn::XmlDocument m_tkab;
    TTkXMLAddressManager m_addresses;
    TTkXMLFieldFormatManager m_formats;
    // Formats by kind, used when a field names no format or one the package doesn't have.
    std::map<int, std::unique_ptr<TFieldFormat>> m_defaultFormats;
    TRtfDocument m_document;
    // Master page names in the order read; the position of a name is also the index of its section
    // in the RTF document.
    QStringList m_masterPages;
    // Where the next block or text goes. It moves into header and footer documents and into table
    // cells for a while, and whoever moves it there puts it back.
    QTextCursor m_cursor;
    // True while the cursor stands in an empty block that is there already, as at the start of a
    // document or cell or after a table. StartBlock then formats that block instead of adding one,
    // which would leave an empty paragraph in front.
    bool m_firstBlock = true;
    // The table being filled, its column widths in twips; made when its first row comes.
    QTextTable* m_table = nullptr;
    QVariantList m_tableWidths;
    // The column whose sums the numbers count towards, inside a cell's "sum-add".
    QString m_sumRef;
    // The numbers added since the last sum, by column; and every sum of the table.
    std::map<QString, double> m_sums;
    std::map<QString, double> m_totals;
    QString m_lastNumberColumn;
    // Ten counters for each numbering series, one per level; they run on through the whole
    // compile, and no reset element touches them.
    std::map<QString, std::vector<int>> m_series;
};

// The steps depend on each other: ReadStyles renders headers and footers and so needs the
// addresses and formats loaded, and the body needs the master page names to find its sections. The
// cursor is set to the body only after that.
void WpcCompiler::Run()
{
    ReadPackage();
    ReadDefaultFormats();
    ReadStyles();
    m_cursor = QTextCursor(&m_document.Body());
    const vn::XmlNode body = m_content.DocumentElement().ChildElement(QStringLiteral("office:body"));
    if (body)
        RenderBlocks(body);
    // The target is opened only once the body is rendered, so an exception from a field or a
    // condition leaves an existing file as it was.
    QFile target(m_args.TargetFile);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(vn::FileFailureText(vn::FileAction::Write, m_args.TargetFile));
    const QByteArray rtf = WriteRtf(m_document);
    if (target.write(rtf) != rtf.size())
        throw EInOutError(vn::FileFailureText(vn::FileAction::Write, m_args.TargetFile));
}

// Loads the three XML entries and then the address and format lists. Only content.xml is required;
// without styles.xml there are no named styles or master pages, and without tkab.xml no field
// reference can be resolved.
void WpcCompiler::ReadPackage()
{
    m_zip = CreateZipFile();
    m_zip->Open(m_args.SourceFile, true);
    // An entry that isn't in the package leaves its document empty, which the callers notice by
    // the missing document element.
    const auto load = [this](vn::XmlDocument& document, const QString& entry) {
        if (!m_zip->EntryExists(entry))
            return;
        document.LoadString(QString::fromUtf8(m_zip->ExtractToBytes(entry, kWpcEntryLimit)));
        // Blocks, spans and tables are rendered recursively.
        vn::RequireNodeDepth(document.DocumentElement(),
                             QStringLiteral("The entry %1 of the package \"%2\"").arg(entry, m_args.SourceFile));
    };
    load(m_content, QStringLiteral("content.xml"));
    load(m_styles, QStringLiteral("styles.xml"));
    load(m_tkab, QStringLiteral("tkab.xml"));
    if (!m_content.DocumentElement())
        throw EInOutError(QStringLiteral("The package \"%1\" holds no content.").arg(m_args.SourceFile));
    const vn::XmlNode tkab = m_tkab.DocumentElement();
    if (!tkab)
        return;
    if (const vn::XmlNode addresses = tkab.ChildElement(QStringLiteral("special-field-addresses")))
        m_addresses.ReadXML(addresses, false);
    if (const vn::XmlNode formats = tkab.ChildElement(QStringLiteral("special-field-formats")))
        m_formats.ReadXML(formats, false);
}

// Fills the defaults by kind from the XML in the arguments. Elements that have no format kind are
// passed over, and of two elements of the same kind the later one replaces the earlier.
void WpcCompiler::ReadDefaultFormats()
{
    vn::XmlDocument document;
    document.LoadString(m_args.FieldFormats);
    const vn::XmlNode root = document.DocumentElement();
    if (!root)
        return;
    for (const vn::XmlNode& element : root.ChildElements()) {
        const int kind = TFieldFormat::KindOfElement(element.Name());
        if (kind > 0)
            m_defaultFormats[kind] = TFieldFormat::CreateFromXML(element, std::uint8_t(kind));
    }
}

// Tries the named format first, whatever its kind, then the default of the kind. The result can be
// null, and the callers then write the value without a format. The pointer stays owned by the
// compiler's format lists.
const TFieldFormat* WpcCompiler::FormatFor(const QString& formatName, int kind) const
{
    if (!formatName.isEmpty()) {
        if (const TFieldFormat* format = m_formats.FindFormat(formatName))
            return format;
    }
    const auto found = m_defaultFormats.find(kind);
    return found == m_defaultFormats.end() ? nullptr : found->second.get();
}

// The paragraph styles become the style sheet; each master page a section with its page and its
// header and footer.
void WpcCompiler::ReadStyles()
{
    const vn::XmlNode root = m_styles.DocumentElement();
    if (!root)
        return;
    if (const vn::XmlNode styles = root.ChildElement(QStringLiteral("office:styles"))) {
        // Only names of paragraph styles are collected; other style families are not entered in
        // the style sheet.
        for (const vn::XmlNode& style : styles.ChildElements(QStringLiteral("style:style"))) {
            if (style.AttributeValue(QStringLiteral("style:family")) == QLatin1String("paragraph"))
                m_document.StyleNames << style.AttributeValue(QStringLiteral("style:name"));
        }
    }
    const vn::XmlNode masters = root.ChildElement(QStringLiteral("office:master-styles"));
    if (!masters)
        return;
    for (const vn::XmlNode& master : masters.ChildElements(QStringLiteral("style:master-page"))) {
        m_masterPages << master.AttributeValue(QStringLiteral("style:name"));
        // The document starts with one section, which the first master page describes.
        if (size_t(m_masterPages.size()) > m_document.Sections.size())
            m_document.Sections.emplace_back();
        // Taken after the section has been added, because growing the vector could move its
        // elements and leave the reference dangling.
        TRtfSection& section = m_document.Sections[size_t(m_masterPages.size() - 1)];
        section.Page = PageSetupOf(master.AttributeValue(QStringLiteral("style:page-master-name")));
        // Renders a header or footer with the same methods as the body by lending them the cursor
        // of that part's document. The cursor and the first-block flag are put back afterwards, so
        // that each part starts in its own empty block.
        const auto part = [&](const QString& element, TRtfSection::TPart which) {
            const vn::XmlNode content = master.ChildElement(element);
            if (!content)
                return;
            QTextCursor saved = m_cursor;
            const bool first = m_firstBlock;
            m_cursor = QTextCursor(&section.Part(which));
            m_firstBlock = true;
            RenderBlocks(content);
            m_cursor = saved;
            m_firstBlock = first;
        };
        part(QStringLiteral("style:header"), TRtfSection::spHeader);
        part(QStringLiteral("style:footer"), TRtfSection::spFooter);
    }
}

// Looks up the page master of the given name and converts its millimetres to twips. When there is
// no such page master, the defaults of TRtfPageSetup are returned unchanged.
TRtfPageSetup WpcCompiler::PageSetupOf(const QString& pageMasterName) const
{
    TRtfPageSetup page;
    const vn::XmlNode root = m_styles.DocumentElement();
    const vn::XmlNode automatic = root ? root.ChildElement(QStringLiteral("office:automatic-styles")) : vn::XmlNode();
    if (!automatic)
        return page;
    for (const vn::XmlNode& element : automatic.ChildElements(QStringLiteral("style:page-master"))) {
        if (element.AttributeValue(QStringLiteral("style:name")) != pageMasterName)
            continue;
        TXMLPageMasterStyle master(pageMasterName, QString());
        for (const vn::XmlNode& child : element.ChildElements())
            master.ReadXMLElement(child, child.Name());
        // A length of zero or less counts as not given and keeps the default.
        const auto twips = [](double mm, int fallback) { return mm > 0 ? MmToTwips(mm) : fallback; };
        page.PaperWidth = twips(master.PageWidth, page.PaperWidth);
        page.PaperHeight = twips(master.PageHeight, page.PaperHeight);
        page.MarginLeft = twips(master.MarginLeft, page.MarginLeft);
        page.MarginRight = twips(master.MarginRight, page.MarginRight);
        page.MarginTop = twips(master.MarginTop, page.MarginTop);
        page.MarginBottom = twips(master.MarginBottom, page.MarginBottom);
        // Orientation follows from the final sizes, after defaults have been filled in: 297 by 210
        // mm is landscape, a square page is not.
        page.Landscape = page.PaperWidth > page.PaperHeight;
        break;
    }
    return page;
}

// The section a paragraph's automatic style opens, or 0.
int WpcCompiler::SectionOfStyle(const QString& styleName) const
{
    const vn::XmlNode automatic = m_content.DocumentElement().ChildElement(QStringLiteral("office:automatic-styles"));
    if (!automatic || styleName.isEmpty())
        return 0;
    for (const vn::XmlNode& style : automatic.ChildElements(QStringLiteral("style:style"))) {
        // An unknown or absent master page gives -1, which is raised to 0, and the first master
        // page gives 0 too. Neither opens a section; a style with the third master page gives 2.
        if (style.AttributeValue(QStringLiteral("style:name")) == styleName)
            return std::max(0, int(m_masterPages.indexOf(style.AttributeValue(QStringLiteral("style:master-page-name")))));
    }
    return 0;
}

// Sends each element to its renderer in document order, which matters for the sums: "sum-reset"
// clears subtotals and totals, "subtotal-reset" the subtotals only. A table of contents becomes a
// field with an empty result, as no entries are gathered here.
void WpcCompiler::RenderBlocks(const vn::XmlNode& parent)
{
    for (const vn::XmlNode& child : parent.ChildElements()) {
        const QString name = child.Name();
        if (name == QLatin1String("text:p") || name == QLatin1String("text:h")) {
            RenderParagraph(child);
        } else if (name == QLatin1String("sec")) {
            RenderSection(child);
        } else if (name == QLatin1String("sum-reset")) {
            m_sums.clear();
            m_totals.clear();
        } else if (name == QLatin1String("subtotal-reset")) {
            m_sums.clear();
        } else if (name == QLatin1String("text:table-of-content")) {
            StartBlock(QString());
            InsertFieldResult(QStringLiteral("TOC \\o \"1-9\""), QString());
        } else if (name == QLatin1String("table:table")) {
            RenderTable(child);
        } else if (name == QLatin1String("sum-add")) {
            RenderSumColumn(child);
        } else {
            // Lists and other containers give their paragraphs in order.
            RenderBlocks(child);
        }
    }
}

// Renders a section once, or once per record when it names a loop address. The render argument
// says how the content is read, as blocks or as table rows, so that both share the condition and
// loop handling. The condition is evaluated once, before the loop starts.
void WpcCompiler::RenderSection(const vn::XmlNode& sec, TRenderPart render)
{
    if (!ConditionHolds(sec.AttributeValue(QStringLiteral("condition"))))
        return;
    const bool anything = sec.AttributeValue(QStringLiteral("anything-in-fields")) == QLatin1String("on");
    const QString loop = sec.AttributeValue(QStringLiteral("loop-addr-ref"));
    const QString loopXml = loop.isEmpty() ? QString() : AddressXml(loop);
    // A section without a loop, or with a loop address that is unknown or not of kind akCA, is
    // rendered a single time.
    if (loopXml.isEmpty()) {
        if (!anything || AnythingIn(sec))
            (this->*render)(sec);
        return;
    }
    wpcallbacks::BeginSectionCA(m_args.Handle, loopXml);
    try {
        // The end is tested before the first pass, so a loop without records renders nothing. The
        // "anything-in-fields" test is repeated in each pass, and a pass that fails it still moves
        // on to the next record.
        while (!wpcallbacks::EolCA(m_args.Handle)) {
            if (!anything || AnythingIn(sec))
                (this->*render)(sec);
            wpcallbacks::NextCA(m_args.Handle);
        }
    } catch (...) {
        // A begun section must be ended on the way out of an exception too, or the callbacks would
        // stay inside the loop for this handle.
        wpcallbacks::EndSectionCA(m_args.Handle);
        throw;
    }
    wpcallbacks::EndSectionCA(m_args.Handle);
}

// While the content is rendered, RenderField adds its numbers under this column's key. The outer
// key is put back afterwards, so nested "sum-add" elements count towards the inner one only.
void WpcCompiler::RenderSumColumn(const vn::XmlNode& sumAdd)
{
    const QString outer = m_sumRef;
    m_sumRef = sumAdd.AttributeValue(QStringLiteral("sum-ref"));
    RenderBlocks(sumAdd);
    m_sumRef = outer;
}

// A table with its columns, header rows and rows; a column, row or cell whose condition fails
// is left out, a row section with a loop gives a row per pass.
void WpcCompiler::RenderTable(const vn::XmlNode& table)
{
    QVariantList widths;
    // The columns must be known before any row, because the table is created with a fixed number
    // of them; a table without columns is left out.
    CollectTableColumns(table, widths);
    if (widths.isEmpty())
        return;
    // A cell can hold a table of its own, so the outer table and its widths are kept aside and put
    // back at the end; RenderTableCells goes on using the outer one for its next cell.
    QTextTable* const outerTable = m_table;
    QVariantList outerWidths = m_tableWidths;
    m_table = nullptr;
    m_tableWidths = widths;
    RenderTableRows(table);
    // Still null when no row was rendered, for example when a loop had no records; no table has
    // been inserted then and the cursor hasn't moved.
    if (m_table) {
        // The paragraph after the table takes the block that follows it.
        m_cursor = m_table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_firstBlock = true;
    }
    m_table = outerTable;
    m_tableWidths = std::move(outerWidths);
}

// Adds one width in twips for each column that applies, going into sections whose condition holds.
// With three columns, one of them in a section whose condition fails, the table gets two.
// Conditions are evaluated here apart from those around the cells, so both have to agree for the
// cells to stay under their columns.
void WpcCompiler::CollectTableColumns(const vn::XmlNode& parent, QVariantList& widths)
{
    for (const vn::XmlNode& child : parent.ChildElements()) {
        if (child.Name() == QLatin1String("table:table-column"))
            widths << MmToTwips(ColumnWidthMm(child.AttributeValue(QStringLiteral("table:style-name"))));
        else if (child.Name() == QLatin1String("sec") && child.ChildElement(QStringLiteral("table:table-column")) &&
                 ConditionHolds(child.AttributeValue(QStringLiteral("condition"))))
            CollectTableColumns(child, widths);
    }
}

// The width of a column style of the content's automatic styles, else of the office styles.
double WpcCompiler::ColumnWidthMm(const QString& styleName) const
{
    // Content comes before styles, and in each the automatic styles before the office styles. A
    // style with the right name that isn't a column style doesn't end the search; if none fits,
    // the width is 0.
    for (const vn::XmlNode& root : {m_content.DocumentElement(), m_styles.DocumentElement()}) {
        for (const QString& group : {QStringLiteral("office:automatic-styles"), QStringLiteral("office:styles")}) {
            const vn::XmlNode styles = root ? root.ChildElement(group) : vn::XmlNode();
            for (const vn::XmlNode& style : styles ? styles.ChildElements(QStringLiteral("style:style"))
                                                   : std::vector<vn::XmlNode>()) {
                if (style.AttributeValue(QStringLiteral("style:name")) != styleName)
                    continue;
                QString name;
                const std::unique_ptr<TXMLStyle> read = TTkXMLStyleManager::CreateStyleFromXML(style, name);
                if (const auto* column = dynamic_cast<const TXMLColumnStyle*>(read.get()))
                    return column->Width();
            }
        }
    }
    return 0;
}

void WpcCompiler::RenderTableRows(const vn::XmlNode& parent)
{
    for (const vn::XmlNode& child : parent.ChildElements()) {
        const QString name = child.Name();
        if (name == QLatin1String("table:table-row"))
            RenderTableRow(child);
        else if (name == QLatin1String("table:table-header-rows"))
            RenderTableRows(child);
        else if (name == QLatin1String("sec") && !child.ChildElement(QStringLiteral("table:table-column")))
            RenderSection(child, &WpcCompiler::RenderTableRows);
    }
}

// The first row creates the table with one row and later rows are appended, so a table whose rows
// all drop out never comes into being. The row to fill is the last one in either case.
void WpcCompiler::RenderTableRow(const vn::XmlNode& row)
{
    if (m_table) {
        m_table->appendRows(1);
    } else {
        QTextTableFormat format;
        QList<QTextLength> constraints;
        // Qt gets the widths in pixels at 96 per inch: an inch is 1440 twips, and 1440 / 96 = 15,
        // so 2880 twips make 192 pixels. The exact twips go along as a table property.
        for (const QVariant& width : m_tableWidths)
            constraints << QTextLength(QTextLength::FixedLength, width.toInt() / 15.0);
        format.setProperty(kTableColumnTwips, m_tableWidths);
        format.setColumnWidthConstraints(constraints);
        m_table = m_cursor.insertTable(1, int(m_tableWidths.size()), format);
        m_firstBlock = false;
    }
    int column = 0;
    RenderTableCells(row, m_table->rows() - 1, column);
}

// Each cell takes its column and the columns it spans; the covered cells after it hold nothing.
void WpcCompiler::RenderTableCells(const vn::XmlNode& parent, int row, int& column)
{
    for (const vn::XmlNode& child : parent.ChildElements()) {
        const QString name = child.Name();
        if (name == QLatin1String("sec")) {
            // The column is passed by reference, so cells inside a section move the position on
            // for the cells after it. Only the condition counts here; a loop address on a section
            // among cells is not read.
            if (ConditionHolds(child.AttributeValue(QStringLiteral("condition"))))
                RenderTableCells(child, row, column);
            continue;
        }
        // Cells beyond the last column are dropped. This check also keeps the upper bound of the
        // clamp below at 1 or more.
        if (name != QLatin1String("table:table-cell") || column >= m_table->columns())
            continue;
        const int spanned = child.AttributeValue(QStringLiteral("table:number-columns-spanned"), QStringLiteral("1")).toInt();
        // Keeps the span inside the table: in a table of four columns, a cell at column 2 that
        // asks for five gets two. A value that isn't a number converts to 0 and counts as 1.
        const int span = std::clamp(spanned, 1, m_table->columns() - column);
        if (span > 1)
            m_table->mergeCells(row, column, 1, span);
        // Cell content is written at the cell's own cursor, starting in the empty block every new
        // cell has; afterwards the cursor outside the table is restored.
        const QTextCursor outerCursor = m_cursor;
        const bool outerFirst = m_firstBlock;
        m_cursor = m_table->cellAt(row, column).firstCursorPosition();
        m_firstBlock = true;
        RenderBlocks(child);
        m_cursor = outerCursor;
        m_firstBlock = outerFirst;
        column += span;
    }
}

// An empty condition holds, and so does one for which no expression can be made or no data is
// found under the handle. The content is then shown rather than left out. The data provider is set
// before Evaluate, which works on it.
bool WpcCompiler::ConditionHolds(const QString& condition)
{
    if (condition.trimmed().isEmpty())
        return true;
    std::unique_ptr<TZolReportExprEval> expression = m_addresses.CreateExprEval(condition);
    TWpData* data = GetWpDataList().Find(qint32(m_args.Handle));
    if (!expression || !data)
        return true;
    expression->SetDataProvider(data->Provider);
    expression->Evaluate();
    return expression->AsBoolean();
}

// Whether any field of the section holds something.
bool WpcCompiler::AnythingIn(const vn::XmlNode& sec)
{
    // Walks the tree with a stack of its own instead of recursion. Nodes come from last to first,
    // which doesn't matter, as one filled field is enough. Conditions and loops of inner sections
    // are not looked at.
    std::vector<vn::XmlNode> pending = sec.ChildElements();
    while (!pending.empty()) {
        const vn::XmlNode node = pending.back();
        pending.pop_back();
        if (node.Name() == QLatin1String("addr-fld")) {
            const QString reference = node.AttributeValue(QStringLiteral("addr-ref"));
            const QString xml = AddressXml(reference);
            if (!xml.isEmpty() ? wpcallbacks::AnythingInCA(m_args.Handle, xml, false)
                               : !FieldText(reference, QString()).isEmpty())
                return true;
        }
        for (const vn::XmlNode& child : node.ChildElements())
            pending.push_back(child);
    }
    return false;
}

// Gives the XML form of a callback address, or an empty string for an unknown reference or another
// kind of address. Callers use the empty result to tell that the callbacks can't be asked. The
// kept XML serves when the address has no parsed form.
QString WpcCompiler::AddressXml(const QString& reference) const
{
    const TXMLAddress* address = m_addresses.FindByName(WpcStripBrackets(reference));
    if (!address || address->Kind != akCA)
        return QString();
    return address->Address ? address->Address->AsXml() : address->KeptXml;
}

// Begins a paragraph, either in the empty block that is waiting or in a new one. The style name,
// and the section it opens if any, are kept as block properties. The empty character format keeps
// formatting of the preceding text out of the new block.
void WpcCompiler::StartBlock(const QString& styleName)
{
    QTextBlockFormat format;
    if (!styleName.isEmpty())
        format.setProperty(kStyleName, styleName);
    if (const int section = SectionOfStyle(styleName); section > 0)
        format.setProperty(kSectionStart, section);
    if (m_firstBlock) {
        m_cursor.setBlockFormat(format);
        m_firstBlock = false;
    } else {
        m_cursor.insertBlock(format, QTextCharFormat());
    }
}

void WpcCompiler::RenderParagraph(const vn::XmlNode& paragraph)
{
    StartBlock(paragraph.AttributeValue(QStringLiteral("text:style-name")));
    RenderInline(paragraph);
}

// The explicit plain format is needed: without it, text after a field or bookmark would take over
// the object type and properties of that placeholder.
void WpcCompiler::InsertText(const QString& text)
{
    if (!text.isEmpty())
        m_cursor.insertText(text, QTextCharFormat());
}

// Goes through all child nodes, not just elements, as the text lies between them. Elements it
// doesn't know, such as spans, give their content without formatting of their own. A line break is
// inserted as a line separator, since a newline would make Qt start a new block.
void WpcCompiler::RenderInline(const vn::XmlNode& parent)
{
    for (const vn::XmlNode& child : parent.Children()) {
        if (child.Type() == vn::XmlNodeType::Text || child.Type() == vn::XmlNodeType::CData) {
            InsertText(child.Value());
            continue;
        }
        if (!child.IsElement())
            continue;
        const QString name = child.Name();
        if (name == QLatin1String("text:s"))
            InsertText(QString(std::max(1, child.AttributeValue(QStringLiteral("text:c"), QStringLiteral("1")).toInt()), u' '));
        else if (name == QLatin1String("text:tab-stop"))
            InsertText(QStringLiteral("\t"));
        else if (name == QLatin1String("text:line-break"))
            InsertText(QString(QChar::LineSeparator));
        else if (name == QLatin1String("addr-fld"))
            RenderField(child);
        else if (name == QLatin1String("sum-fld") || name == QLatin1String("tot-sum-fld"))
            RenderSum(child);
        else if (name == QLatin1String("inc-fld"))
            RenderNumbering(child);
        else if (name == QLatin1String("pageno-fld"))
            RenderPageNumber(child.AttributeValue(QStringLiteral("format")));
        else if (name == QLatin1String("text:page-count"))
            InsertFieldResult(QStringLiteral("NUMPAGES"), QStringLiteral("1"));
        else if (name == QLatin1String("text:toc-mark"))
            InsertFieldResult(QStringLiteral("TC \"%1\" \\l %2")
                                  .arg(child.AttributeValue(QStringLiteral("text:string-value")),
                                       child.AttributeValue(QStringLiteral("text:outline-level"), QStringLiteral("1"))),
                              QString());
        else if (name == QLatin1String("text:bookmark") || name == QLatin1String("text:bookmark-start") ||
                 name == QLatin1String("text:bookmark-end")) {
            // A bookmark edge is a placeholder character with the name and a start or end flag. A
            // "text:bookmark" marks a point, so it writes both edges one after the other.
            QTextCharFormat format;
            format.setObjectType(kBookmarkObjectType);
            format.setProperty(kBookmarkName, child.AttributeValue(QStringLiteral("text:name")));
            format.setProperty(kBookmarkEnd, name == QLatin1String("text:bookmark-end"));
            m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
            if (name == QLatin1String("text:bookmark")) {
                format.setProperty(kBookmarkEnd, true);
                m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
            }
        } else if (name == QLatin1String("draw:image"))
            RenderImage(child);
        else
            RenderInline(child);
    }
}

void WpcCompiler::RenderPageNumber(const QString& format)
{
    // Without a placeholder the format text itself is not printed. The result "1" is a fixed
    // value, as no pages are laid out here.
    if (!format.contains(QLatin1String("%P"), Qt::CaseInsensitive)
        && !format.contains(QLatin1String("%T"), Qt::CaseInsensitive)) {
        InsertFieldResult(QStringLiteral("PAGE"), QStringLiteral("1"));
        return;
    }
    QString text;
    // Collects plain text and writes it out before each field. "Page %P of %T" gives "Page ", a
    // PAGE field, " of " and a NUMPAGES field.
    for (int i = 0; i < format.size(); ++i) {
        // At the last character there is no next one and a null character stands in, so a closing
        // "%" is kept as text, like a "%" before another letter.
        const QChar next = i + 1 < format.size() ? format.at(i + 1).toUpper() : QChar();
        if (format.at(i) != u'%' || (next != u'P' && next != u'T')) {
            text += format.at(i);
            continue;
        }
        if (!text.isEmpty())
            InsertText(text);
        text.clear();
        InsertFieldResult(next == u'P' ? QStringLiteral("PAGE") : QStringLiteral("NUMPAGES"), QStringLiteral("1"));
        // Steps over the letter after the percent sign, which would otherwise be printed after the
        // field.
        ++i;
    }
    if (!text.isEmpty())
        InsertText(text);
}

// Writes a field as a single placeholder character whose format carries the instruction and the
// result; the document text itself contains neither.
void WpcCompiler::InsertFieldResult(const QString& instruction, const QString& result)
{
    QTextCharFormat format;
    format.setObjectType(kFieldResultObjectType);
    format.setProperty(kFieldInstruction, instruction);
    format.setProperty(kFieldResult, result);
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// Gives the printable value of a reference, empty when the reference is unknown. Addresses of kind
// akCA are asked through the callbacks, first for their type and then for the value; the others go
// to the data API. Only booleans and numbers use a format, while dates and strings are taken as
// the callback returns them.
QString WpcCompiler::FieldText(const QString& reference, const QString& formatName)
{
    const TXMLAddress* address = m_addresses.FindByName(WpcStripBrackets(reference));
    if (!address)
        return QString();
    if (address->Kind != akCA)
        return DataApiText(*address);
    const QString xml = AddressXml(reference);
    const qint64 handle = m_args.Handle;
    switch (wpcallbacks::ValueTypeCA(handle, xml)) {
    case dvtBoolean: {
        const TFieldFormat* format = FormatFor(formatName, TFieldFormat::fkBoolean);
        const bool value = wpcallbacks::ValueAsBooleanCA(handle, xml);
        if (!format)
            return value ? QStringLiteral("true") : QStringLiteral("false");
        return value ? format->TrueText() : format->FalseText();
    }
    case dvtInteger:
    case dvtFloat: {
        const TFieldFormat* format = FormatFor(formatName, TFieldFormat::fkNumber);
        const double value = wpcallbacks::ValueAsFloatCA(handle, xml);
        m_lastNumberColumn = reference;
        return format ? WpcFormatNumber(value, *format) : QString::number(value);
    }
    case dvtDateTime:
        return wpcallbacks::ValueAsDateTimeCA(handle, xml);
    default:
        return wpcallbacks::ValueAsStringCA(handle, xml);
    }
}

// Form-engine values come through the data API of the document's root; other kinds hold nothing
// here.
QString WpcCompiler::DataApiText(const TXMLAddress& address) const
{
    TProtoDcApi* api = TProtoDcApi::Instance();
    // Without the API, or for an address of kind akQ, the text is empty.
    if (!api || address.Kind == akQ)
        return QString();
    const int root = int(m_args.RootId);
    // These two kinds are read by field number, so field 12 is asked for as "F12"; the remaining
    // kinds are looked up by their long name below.
    if (address.Kind == akFE || address.Kind == akDC)
        return api->GetDisplayTextAtShort(root, address.Form, address.Instance, QString::number(address.Page),
                                          address.Row, QStringLiteral("F%1").arg(address.Field));
    return api->GetTextAt(root, address.Form, address.Instance, QString(), QString(), QString(), address.Row,
                          address.LongName, QStringLiteral("value"));
}

void WpcCompiler::RenderField(const vn::XmlNode& field)
{
    const QString reference = field.AttributeValue(QStringLiteral("addr-ref"));
    const QString formatName = field.AttributeValue(QStringLiteral("format-ref"));
    const QString xml = AddressXml(reference);
    // Only akCA addresses can be numbers here; with an empty XML the type is not asked for, and
    // values from the data API never enter the sums.
    const bool number = !xml.isEmpty() && (wpcallbacks::ValueTypeCA(m_args.Handle, xml) == dvtFloat ||
                                           wpcallbacks::ValueTypeCA(m_args.Handle, xml) == dvtInteger);
    InsertText(FieldText(reference, formatName));
    // Numbers in a column's cells count towards its next sum and the table's total.
    if (number && !m_sumRef.isEmpty()) {
        // The raw value is added, without the rounding and sign change of the printed text. Two
        // fields of 0.125 print as 0.12 each at two decimals, yet their sum is 0.25.
        const double value = wpcallbacks::ValueAsFloatCA(m_args.Handle, xml);
        m_sums[m_sumRef] += value;
        m_totals[m_sumRef] += value;
    }
}

void WpcCompiler::RenderSum(const vn::XmlNode& field)
{
    const bool total = field.Name() == QLatin1String("tot-sum-fld");
    const QString column = field.AttributeValue(QStringLiteral("sum-ref"));
    const QString reference = field.AttributeValue(QStringLiteral("addr-ref"));
    // When sums come from their own address, the collected values are neither used nor reset.
    if (m_args.UseSumAddress && !reference.isEmpty()) {
        InsertText(FieldText(reference, field.AttributeValue(QStringLiteral("format-ref"))));
        return;
    }
    double value = 0;
    // A total only reads, while a sum sets what it has read back to zero. With 10 and 20 in a
    // column a sum prints 30; after a further 5 the next sum prints 5 and the total 35. An empty
    // column name takes all columns together.
    if (total) {
        for (const auto& [name, sum] : m_totals)
            value += column.isEmpty() || name == column ? sum : 0;
    } else {
        for (auto& [name, sum] : m_sums) {
            if (column.isEmpty() || name == column) {
                value += sum;
                sum = 0;
            }
        }
    }
    const TFieldFormat* format = FormatFor(field.AttributeValue(QStringLiteral("format-ref")), TFieldFormat::fkNumber);
    InsertText(format ? WpcFormatNumber(value, *format) : QString::number(value));
}

// Numbering by series: a level counts on, the levels below it start again.
void WpcCompiler::RenderNumbering(const vn::XmlNode& field)
{
    const QString series = field.AttributeValue(QStringLiteral("serie"));
    // The upper limit of 9 fits the ten counters below; a level that isn't a number becomes 0.
    const int level = std::clamp(field.AttributeValue(QStringLiteral("level"), QStringLiteral("0")).toInt(), 0, 9);
    std::vector<int>& counters = m_series[series];
    counters.resize(10, 0);
    // Fields at levels 0, 1, 1, 0, 1 give 1, 1.1, 1.2, 2 and 2.1.
    ++counters[size_t(level)];
    for (size_t below = size_t(level) + 1; below < counters.size(); ++below)
        counters[below] = 0;
    QStringList parts;
    // A level that hasn't been counted yet is shown as 1, so a series that begins at level 1
    // prints "1.1" instead of "0.1".
    for (int i = 0; i <= level; ++i)
        parts << QString::number(std::max(1, counters[size_t(i)]));
    InsertText(parts.join(u'.'));
}

void WpcCompiler::RenderImage(const vn::XmlNode& image)
{
    QString href = image.AttributeValue(QStringLiteral("xlink:href"));
    if (href.startsWith(u'#'))
        href = href.mid(1);
    // Only pictures from the package's own Pictures folder are taken. Any other reference, or one
    // to an entry that doesn't exist, is left out without an error.
    if (!href.startsWith(QLatin1String("Pictures/")) || href.contains(QLatin1String("..")) || !m_zip->EntryExists(href))
        return;
    const QByteArray bytes = m_zip->ExtractToBytes(href, kWpcEntryLimit);
    const bool png = href.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    const int width = MmToTwips(vn::docgen::ReadCm(image.AttributeValue(QStringLiteral("svg:width"))));
    const int height = MmToTwips(vn::docgen::ReadCm(image.AttributeValue(QStringLiteral("svg:height"))));
    // The bytes are registered under the same name that the image format carries, which links the
    // two.
    m_document.Body().addResource(QTextDocument::ImageResource, QUrl(href), bytes);
    QTextImageFormat format;
    format.setName(href);
    // The kind follows from the file ending alone; whatever isn't ".png" is marked as jpeg.
    format.setProperty(kImageKind, png ? QStringLiteral("png") : QStringLiteral("jpeg"));
    format.setProperty(kImageWidthTwips, width);
    format.setProperty(kImageHeightTwips, height);
    // Twips to pixels at 96 per inch, as for the table columns; the exact twips are in the
    // properties above.
    format.setWidth(width / 15.0);
    format.setHeight(height / 15.0);
    m_cursor.insertImage(format);
}

} // namespace

// Each call builds a new compiler, so sums, numbering and styles of one document don't reach the
// next. Failures leave as exceptions.
void WpCompilePackage(const TWpCompileArguments& arguments)
{
    WpcCompiler compiler(arguments);
    compiler.Run();
}
