// The notes written into an annual-report document: captions and texts as text nodes, tables as
// table nodes built without a window.

#include "notes/NoteGroups.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "docgen/DgdStream.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RichTextStyles.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/XmlStyle.h"
#include "docgen/XmlTableContent.h"
#include "notes/NoteListGroup.h"
#include "notes/NotePrint.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

// The named style of the document, or its default when it has none of that name.
QString NoteExportParagraphStyle(TTkXMLStyleManager& styles, const QString& name)
{
    // A name that belongs to another kind of style counts as missing too, because the cast then
    // gives null just as it does for a name that is not found.
    return dynamic_cast<const TXMLParagraphStyle*>(styles.FindStyle(name)) ? name : styles.DefaultStyleName();
}

// One paragraph per line of the text, in the style; code "B" bold, "U" underlined.
void NoteExportParagraphs(QTextDocument& document, TTkXMLStyleManager& styles, const QString& styleName,
                          const QString& text, const QString& code)
{
    // The name is resolved once, so the name stored in the block and the style whose formatting is
    // applied are the same, also after a fall back to the default.
    const QString name = NoteExportParagraphStyle(styles, styleName);
    QTextBlockFormat block;
    block.setProperty(vn::richtext::kStyleName, name);
    if (const auto* style = dynamic_cast<const TXMLParagraphStyle*>(styles.FindStyle(name)))
        ApplyRichTextParagraphStyle(*style, block);
    QTextCharFormat run;
    // The code must be exactly one letter; an empty code or "N" leaves the run plain.
    if (code == u'B')
        run.setFontWeight(QFont::Bold);
    else if (code == u'U')
        run.setFontUnderline(true);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    QString lines = text;
    // The pair must go before the lone carriage return: the other way round "\r\n" would turn into
    // two line feeds and give an extra empty paragraph.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    // Empty parts are kept, so a text that ends in a line break gets an empty closing paragraph:
    // "A\r\nB\n" gives "A", "B" and "". The callers add a final line feed for this.
    const QStringList paragraphs = lines.split(u'\n');
    for (int i = 0; i < paragraphs.size(); ++i) {
        // A new document already holds one empty block, which the first line takes over. The test
        // on i is needed beside isEmpty, since the document still counts as empty after an empty
        // first line, and that line would otherwise be lost.
        if (i > 0 || !document.isEmpty())
            cursor.insertBlock(block);
        else
            cursor.setBlockFormat(block);
        cursor.insertText(paragraphs[i], run);
    }
}

// A text node "Text" holding the document.
void NoteExportTextNode(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styles, const QTextDocument& document)
{
    // Kind 0 has to give a TTreeNodeWpToolData, as the result of the cast is used directly.
    auto* node = dynamic_cast<TTreeNodeWpToolData*>(infoData.AddNewNode(0, QStringLiteral("Text")));
    TTkXMLAddressManager addresses;
    // The lambda refers to the caller's document and does not copy it, so it may run only while
    // that document lives.
    node->StoreContent(infoData.GetStream(), &styles, addresses, infoData.FieldFormatManager(),
                       [&document](const TTextWriter::TSaveParam& params) { SaveRichTextToDgd(document, params); });
}

// A cell value as the printout shows it, amounts always as text.
QString NoteExportCellText(const TColumn& column, const TMd* value, const TReportCallbacks& callbacks)
{
    // Brackets go on last, around the percent sign as well: 12 in a percent column with
    // parentheses becomes "(12 %)".
    const auto bracket = [&column](const QString& text) { return column.Has(coParenthesis) ? u'(' + text + u')' : text; };
    if (auto* text = dynamic_cast<const TStrMd*>(value)) {
        QString shown = text->GetValue();
        if (!shown.isEmpty() && column.Has(coPercent))
            shown += QStringLiteral(" %");
        return bracket(shown);
    }
    if (auto* amount = dynamic_cast<const TFloatMd*>(value)) {
        double number = amount->GetValue();
        const int decimals = column.Has(coTwoDecimals) ? 2 : 0;
        // Percent returns before the currency step, so a percentage is not divided by the value
        // scale.
        if (column.Has(coPercent))
            return bracket(NoteNumberText(number, decimals) + QStringLiteral(" %"));
        // Scale 0 leaves the amount as it is, 1 divides by a thousand and a higher one by a
        // million: 1234000 becomes 1234 with scale 1. The division changes only the local number,
        // not the value node.
        if (column.Has(coCurrency) && callbacks.ValueScale > 0)
            number = RoundHalfEven(2, number / (callbacks.ValueScale == 1 ? 1000.0 : 1000000.0));
        return bracket(NoteNumberText(number, decimals));
    }
    if (auto* check = dynamic_cast<const TBoolMd*>(value))
        return check->GetValue() ? QStringLiteral("X") : QString();
    // A null value ends here, since every cast above gives null for it; callers can therefore pass
    // a missing node and get an empty cell.
    return {};
}

// An explicit left flag wins over a right flag; with neither, amounts go to the right and other
// fields to the left.
bool NoteExportLeftAligned(const TColumn& column)
{
    if (column.Has(coLeft))
        return true;
    if (column.Has(coRight))
        return false;
    return column.FieldType != nftAmount;
}

// "Rubrik 4" aligned for the column, with the column's font and the line's code.
std::unique_ptr<TXMLParagraphStyle> NoteExportHeadingStyle(TTkXMLStyleManager& styles, const TColumn& column,
                                                           const QString& code)
{
    const QString name = NoteExportParagraphStyle(styles, QStringLiteral("Rubrik 4"));
    auto style = std::make_unique<TXMLParagraphStyle>(QString(), name);
    // The style is copied into an object of its own, so the changes below touch this heading cell
    // and not the document's named style. The name is cleared after the copy, because Assign could
    // bring one along.
    if (const TXMLStyle* named = styles.FindStyle(name))
        style->Assign(*named);
    style->SetName(QString());
    style->SetAlignment(NoteExportLeftAligned(column) ? 0 : 1);
    // The font codes read: 1 bold, 2 size 9, 3 bold in size 9, 4 underlined, 5 underlined in size
    // 9; others leave the size alone.
    const quint8 font = ColumnStyle(column, 0);
    style->SetBold(font == 1 || font == 3);
    if (font == 2 || font == 3 || font == 5)
        style->SetFontSize(9);
    style->SetUnderline(font == 4 || font == 5);
    // The line's code is applied after the column's font so that it can override it: font 3 with
    // code "U" ends up in size 9, underlined and not bold. "N" takes away bold but leaves an
    // underline from the font.
    if (code == u'N' || code == u'U')
        style->SetBold(false);
    if (code == u'U')
        style->SetUnderline(true);
    return style;
}

// The heading rows of the columns into the table from the row; answers the next row.
int NoteExportHeadingRows(TXMLTableContent& table, const TColumns& columns, TTkXMLStyleManager& styles, int row,
                          const TReportCallbacks& callbacks, bool emptyLineAfter)
{
    // Starting at 1 gives at least one heading row, even when no column has a heading. Columns
    // without width count towards the height too, although no cell is written for them.
    int lines = 1;
    for (const TColumn& column : columns)
        lines = std::max(lines, HeadingLineCount(column.ReportHeader, callbacks));
    for (int n = 0; n < lines; ++n) {
        // Row 0 is filled without AddRow; each later row must be added before its cells are set.
        if (row > 0)
            table.AddRow();
        int c = 0;
        for (const TColumn& column : columns) {
            // A skipped column does not advance c, so the cells that follow close up to the left.
            if (column.ReportWidth <= 0)
                continue;
            QString code;
            QString text = StripStylePrefix(HeadingLine(column.ReportHeader, n, callbacks), code);
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // Closing line breaks are removed, also several in a row, since they would make the
            // heading cell taller.
            while (text.endsWith(u'\n'))
                text.chop(1);
            table.SetCellText(row, c++, *NoteExportHeadingStyle(styles, column, code), text);
        }
        ++row;
    }
    // The blank row is counted in the answer: two heading lines from row 0 and an empty line give
    // 3, the row where the caller goes on.
    if (emptyLineAfter) {
        table.AddRow();
        ++row;
    }
    return row;
}

// A table node of the columns, as wide as their report widths.
std::unique_ptr<TXMLTableContent> NoteExportTableNode(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styles,
                                                      const QString& name, const TColumns& columns)
{
    // The node is in the document as soon as this returns, so the caller has to either save the
    // table or delete the node.
    auto* node = dynamic_cast<TTreeNodeXMLTableData*>(infoData.AddNewNode(1, name));
    auto table = std::make_unique<TXMLTableContent>();
    table->Attach(node, infoData.GetDocumentKinds(), 0, TXMLTableContent::amProgrammatic, infoData.GetStream(),
                  infoData.FieldFormatManager(), &styles);
    int width = 0;
    // A negative width counts as zero here and for the columns below, so the total agrees with the
    // sum of its columns: 40, -1 and 60 give 100.
    for (const TColumn& column : columns)
        width += std::max(column.ReportWidth, 0);
    table->SetTableWidth(width);
    for (const TColumn& column : columns)
        table->AppendColumn(std::max(column.ReportWidth, 0));
    return table;
}

} // namespace

void TBaseGroup::ExportToDocument(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styleManager,
                                  TReportCallbacks&) const
{
    if (!HasCaption())
        return;
    QTextDocument document;
    // The added line feed puts an empty paragraph in the same style under the caption.
    NoteExportParagraphs(document, styleManager, QStringLiteral("Rubrik 4"), GetCaption() + u'\n', QString());
    NoteExportTextNode(infoData, styleManager, document);
}

void TStaticTextGroup::ExportToDocument(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styleManager,
                                        TReportCallbacks&) const
{
    QString code;
    QString text = StripStylePrefix(GetCaption(), code);
    // A break the text already ends with is not doubled, so one empty paragraph follows the text
    // either way.
    if (!text.endsWith(u'\r') && !text.endsWith(u'\n'))
        text += u'\n';
    QTextDocument document;
    NoteExportParagraphs(document, styleManager, QStringLiteral("Normal"), text, code);
    NoteExportTextNode(infoData, styleManager, document);
}

void TTextGroup::ExportToDocument(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styleManager,
                                  TReportCallbacks&) const
{
    // A text of nothing but white space leaves no node behind, and a start line set for the group
    // is then not written either.
    if (GetText().trimmed().isEmpty())
        return;
    QString code;
    QString text = StripStylePrefix(GetText(), code);
    // The empty line goes in after the style prefix has been taken off, as the prefix is looked
    // for at the front of the text.
    if (StartWithEmptyLine())
        text.prepend(u'\n');
    if (!text.endsWith(u'\r') && !text.endsWith(u'\n'))
        text += u'\n';
    QTextDocument document;
    NoteExportParagraphs(document, styleManager, QStringLiteral("Normal"), text, code);
    NoteExportTextNode(infoData, styleManager, document);
}

// Only the caption is written here; the columns are written by the list group that finds this
// header. Clearing m_printed starts a new round, in which a list group sets it again once its
// table is saved.
void TListHeaderGroup::ExportToDocument(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styleManager,
                                        TReportCallbacks& callbacks) const
{
    TBaseGroup::ExportToDocument(infoData, styleManager, callbacks);
    m_printed = false;
}

void TListGroup::ExportToDocument(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styleManager,
                                  TReportCallbacks& callbacks) const
{
    TBaseGroup::ExportToDocument(infoData, styleManager, callbacks);
    TListHeaderGroup* header = FindHeaderGroup();
    std::unique_ptr<TXMLTableContent> headerTable;
    if (header) {
        // The heading table is created and saved before it is known whether the list has anything
        // to show, which puts its node ahead of the list's own. It is deleted at the end if no
        // value was written.
        headerTable = NoteExportTableNode(infoData, styleManager, QStringLiteral("Rubrik"), header->Columns());
        NoteExportHeadingRows(*headerTable, header->Columns(), styleManager, 0, callbacks,
                              HasListOption(header->Options(), loEmptyLineAfterHeader));
        headerTable->SaveNode();
    }
    std::unique_ptr<TXMLTableContent> table = NoteExportTableNode(infoData, styleManager, QStringLiteral("Tabell"), m_columns);
    bool anyRow = false;
    for (int r = 0; r < RowCount() && !anyRow; ++r)
        anyRow = !IsEmptyRow(r);
    int row = 0;
    // The list's own headings need the option, a row with content and at least one heading text; a
    // list with only a total row therefore gets none.
    if (HasOption(loUseHeader) && anyRow
        && std::any_of(m_columns.begin(), m_columns.end(), [](const TColumn& c) { return !c.ReportHeader.isEmpty(); }))
        row = NoteExportHeadingRows(*table, m_columns, styleManager, row, callbacks, HasOption(loEmptyLineAfterHeader));
    bool anyValue = false;
    // Writes one table row and moves on to the next. valueOf gets the index in m_columns, while c
    // counts only the columns shown, so the two differ after a skipped column.
    const auto writeRow = [&](const std::function<const TMd*(int column)>& valueOf, const QString& amountCell,
                              const QString& textCell, const QString& amountStyle, const QString& textStyle) {
        if (row > 0)
            table->AddRow();
        int c = 0;
        for (int i = 0; i < ColumnCount(); ++i) {
            const TColumn& column = m_columns[size_t(i)];
            if (column.ReportWidth <= 0 || (!callbacks.ShowPreviousYear && column.Has(coIB)))
                continue;
            const bool amount = column.FieldType == nftAmount;
            table->SetCellStyleName(row, c, amount ? amountCell : textCell);
            const QString text = NoteExportCellText(column, valueOf(i), callbacks);
            table->SetCellTextWithStyleName(row, c, amount ? amountStyle : textStyle, text);
            // Only cell texts count as values, not headings. An unchecked box or a missing node
            // gives an empty text and does not keep the table alive.
            anyValue = anyValue || !text.isEmpty();
            ++c;
        }
        ++row;
    };
    bool sumRow = false;
    if (anyRow) {
        for (int r = 0; r < RowCount(); ++r) {
            // Skipped rows leave no gap, because the table row advances only inside writeRow.
            if (IsEmptyRow(r))
                continue;
            writeRow([&](int i) -> const TMd* { const TColMd* col = ColumnNode(i); return col ? col->Cell(r) : nullptr; },
                     QStringLiteral("NormalCell"), QStringLiteral("NormalCell"), QStringLiteral("Belopp"),
                     QStringLiteral("Normal"));
        }
        if (std::any_of(m_columns.begin(), m_columns.end(), [](const TColumn& c) { return c.Has(coHasSum); })) {
            writeRow([&](int i) -> const TMd* {
                return m_columns[size_t(i)].Has(coHasSum) ? ChildNamed(this, SumNodeName(nskSum, i)) : nullptr;
            }, QStringLiteral("SummaCell"), QStringLiteral("SummatextCell"), QStringLiteral("Summabelopp"),
                     QStringLiteral("Summatext"));
            sumRow = true;
        }
    }
    // This stands outside the anyRow test, so a total is written even for a list with no filled
    // rows of its own.
    if (std::any_of(m_columns.begin(), m_columns.end(),
                    [](const TColumn& c) { return c.Has(coHasTotalSum) || c.Has(coHasSubTotalSum); })) {
        // A blank row parts the sum from the total: three rows without headings take 0 to 2, the
        // sum 3, the blank row 4 and the total 5.
        if (sumRow) {
            table->AddRow();
            ++row;
        }
        writeRow([&](int i) -> const TMd* {
            const TColumn& column = m_columns[size_t(i)];
            // When a column has both flags, the total wins and the sub-total is not shown.
            if (column.Has(coHasTotalSum))
                return ChildNamed(this, SumNodeName(nskTotSum, i));
            return column.Has(coHasSubTotalSum) ? ChildNamed(this, SumNodeName(nskSubTotSum, i)) : nullptr;
        }, QStringLiteral("TotalsummaCell"), QStringLiteral("TotalsummatextCell"), QStringLiteral("Summabelopp"),
                 QStringLiteral("Summatext"));
    }
    if (anyValue) {
        table->SaveNode();
        if (header)
            header->SetPrinted(true);
        return;
    }
    // The node is fetched while the table still exists, and the table is let go before the node it
    // is attached to is deleted. The heading table below follows the same order.
    TTreeNodeData* tableNode = table->Node();
    table.reset();
    tableNode->Delete();
    if (headerTable) {
        TTreeNodeData* headerNode = headerTable->Node();
        headerTable.reset();
        headerNode->Delete();
    }
}
