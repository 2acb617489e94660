/*
 * Turns a note into calls on the caller's print callbacks, working out cell positions, styles and
 * number texts on the way. Printing a note runs its groups in order. Text groups end in a
 * long-text block, while list groups go through heading rows, value rows and sum rows. Headings
 * and cells walk the columns the same way, adding each report width to a running X, which is what
 * keeps them lined up. Nothing is stored here except the printed mark that header groups and list
 * groups share.
 */
#include "notes/NotePrint.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "notes/NoteDefinitions.h"
#include "notes/NoteListGroup.h"

#include <algorithm>

#include <cmath>

namespace {
constexpr quint8 kStyleNormal = 0, kStyleBold = 1, kStyleSmall = 2, kStyleSmallBold = 3, kStyleUnderlined = 4,
                 kStyleSmallUnderlined = 5;
constexpr int kGroupGap = 7;
constexpr int kHeaderGap = 5;
constexpr int kLongTextEnd = 160;

// An explicit left option wins over an explicit right one. With neither, amounts go right and
// every other field type goes left.
bool YearbookLeftAligned(const TColumn& column)
{
    if (column.Has(coLeft))
        return true;
    if (column.Has(coRight))
        return false;
    return column.FieldType != nftAmount;
}

QString YearbookParenthesised(const QString& text, const TColumn& column)
{
    return column.Has(coParenthesis) ? u'(' + text + u')' : text;
}

// A heading line's code changes the column style: "N" takes bold away, "U" underlines.
quint8 YearbookHeadingStyle(quint8 style, const QString& code)
{
    if (code == u'N')
        return style == kStyleBold ? kStyleNormal : style == kStyleSmallBold ? kStyleSmall : style;
    // Underlining has no bold variant, so small bold (3) becomes small underlined (5) and bold (1)
    // becomes underlined (4).
    if (code == u'U')
        return style == kStyleSmall || style == kStyleSmallBold ? kStyleSmallUnderlined : kStyleUnderlined;
    return style;
}

void YearbookCaptionLine(const TBaseGroup& group, TReportCallbacks& callbacks)
{
    if (!group.HasCaption())
        return;
    callbacks.PrintText(group.GetCaption(), 0, kStyleBold, true);
    callbacks.NewRow(0);
}

void YearbookPrintTextBlock(const QString& raw, TReportCallbacks& callbacks)
{
    QString code;
    const QString text = StripStylePrefix(raw, code);
    callbacks.PrintLongText(text, 0, kLongTextEnd, TextStyleOfCode(code));
    callbacks.NewRow(0);
}
} // namespace

QString NoteNumberText(double value, int decimals)
{
    // Rounding comes before the sign test, so -0.4 without decimals prints as "0" and not "-0".
    const double rounded = RoundHalfEven(decimals, value);
    QString digits = QString::number(std::fabs(rounded), 'f', decimals);
    QString fraction;
    if (decimals > 0) {
        fraction = u',' + digits.mid(digits.size() - decimals);
        // Cuts off the decimals and the point before them, leaving only whole digits to be
        // grouped: "1234567.50" becomes "1234567".
        digits.chop(decimals + 1);
    }
    // Works from the right, so an inserted space doesn't shift the places still to come: "1234567"
    // gets one at 4, then at 1. Stopping above 0 keeps three digits free of a leading space.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QChar(0x00A0));
    return (rounded < 0 ? QStringLiteral("-") : QString()) + digits + fraction;
}

// "@B@Total" gives the code "B" and the text "Total"; "@@Total" gives an empty code and "Total".
QString StripStylePrefix(const QString& text, QString& code)
{
    code.clear();
    if (!text.startsWith(u'@'))
        return text;
    const qsizetype second = text.indexOf(u'@', 1);
    if (second < 0)
        return text;
    code = text.mid(1, second - 1);
    return text.mid(second + 1);
}

quint8 TextStyleOfCode(const QString& code)
{
    if (code == u'B')
        return kStyleBold;
    if (code == u'U')
        return kStyleUnderlined;
    return kStyleNormal;
}

QString HeadingLine(const QString& heading, int line, const TReportCallbacks& callbacks)
{
    if (heading == QStringLiteral("%Y1"))
        return line == 0 ? callbacks.YearText1 : line == 1 ? callbacks.YearText2 : QString();
    if (heading == QStringLiteral("%Y2"))
        return line == 0 ? callbacks.PrevYearText1 : line == 1 ? callbacks.PrevYearText2 : QString();
    const QStringList lines = heading.split(u'|');
    // A heading with fewer lines than its neighbours yields empty texts for the rest, so its
    // column stays blank there.
    return line < lines.size() ? lines.at(line) : QString();
}

int HeadingLineCount(const QString& heading, const TReportCallbacks& callbacks)
{
    const bool current = heading == QStringLiteral("%Y1");
    if (current || heading == QStringLiteral("%Y2")) {
        const QString& first = current ? callbacks.YearText1 : callbacks.PrevYearText1;
        const QString& second = current ? callbacks.YearText2 : callbacks.PrevYearText2;
        return int(!first.isEmpty()) + int(!second.isEmpty());
    }
    // "A|B" has one bar and needs two lines; an empty heading still counts as one.
    return int(heading.count(u'|')) + 1;
}

quint8 ColumnStyle(const TColumn& column, quint8 defaultStyle)
{
    if (column.Has(coStyleSmall))
        return kStyleSmall;
    if (column.Has(coStyleSmallBold))
        return kStyleSmallBold;
    if (column.Has(coStyleBold))
        return kStyleBold;
    return defaultStyle;
}

void PrintNoteCell(const TColumn& column, int& x, const TMd* value, quint8 style, TReportCallbacks& callbacks)
{
    // A hidden previous-year column still takes up its width, so the columns after it keep their
    // places.
    if (!callbacks.ShowPreviousYear && column.Has(coIB)) {
        x += column.ReportWidth;
        return;
    }
    // X moves before printing for a right-aligned column and after it for a left-aligned one. With
    // a left column of 60 followed by a right one of 30, the texts are placed at 0 and 90, and X
    // ends at 90.
    const bool left = YearbookLeftAligned(column);
    if (!left)
        x += column.ReportWidth;
    if (auto* text = dynamic_cast<const TStrMd*>(value)) {
        QString shown = text->GetValue();
        // An empty text gets no percent sign, so a blank cell stays blank.
        if (!shown.isEmpty() && column.Has(coPercent))
            shown += QStringLiteral(" %");
        callbacks.PrintText(YearbookParenthesised(shown, column), x, style, left);
    } else if (auto* amount = dynamic_cast<const TFloatMd*>(value)) {
        double number = amount->GetValue();
        const int decimals = column.Has(coTwoDecimals) ? 2 : 0;
        if (column.Has(coPercent)) {
            callbacks.PrintText(YearbookParenthesised(NoteNumberText(number, decimals) + QStringLiteral(" %"), column), x,
                                style, left);
        } else {
            // Only currency columns are scaled, and percentages never get here. At scale 1,
            // 1234567 becomes 1234.57.
            if (column.Has(coCurrency) && callbacks.ValueScale > 0)
                number = RoundHalfEven(2, number / (callbacks.ValueScale == 1 ? 1000.0 : 1000000.0));
            // Parentheses need a finished text, so the number is formatted here; otherwise the raw
            // value goes to the caller's amount callback.
            if (column.Has(coParenthesis))
                callbacks.PrintText(YearbookParenthesised(NoteNumberText(number, decimals), column), x, style, left);
            else
                callbacks.PrintAmount(number, x, style, left);
        }
    } else if (auto* check = dynamic_cast<const TBoolMd*>(value)) {
        callbacks.PrintText(check->GetValue() ? QStringLiteral("X") : QString(), x, style, left);
    }
    if (left)
        x += column.ReportWidth;
}

void PrintHeaderRows(const TColumns& columns, TListOptions options, TReportCallbacks& callbacks)
{
    // The tallest heading sets the number of rows, and at least one is printed even if all
    // headings are empty.
    int rows = 1;
    for (const TColumn& column : columns)
        rows = std::max(rows, HeadingLineCount(column.ReportHeader, callbacks));
    for (int n = 0; n < rows; ++n) {
        int x = 0;
        for (const TColumn& column : columns) {
            QString code;
            // The style prefix is read for each line separately: in "@N@A|B" only "A" loses its
            // bold.
            const QString line = StripStylePrefix(HeadingLine(column.ReportHeader, n, callbacks), code);
            const quint8 style = YearbookHeadingStyle(ColumnStyle(column, kStyleBold), code);
            const bool left = YearbookLeftAligned(column);
            if (!left)
                x += column.ReportWidth;
            callbacks.PrintText(line, x, style, left);
            if (left)
                x += column.ReportWidth;
        }
        callbacks.NewRow(0);
    }
    if (HasListOption(options, loEmptyLineAfterHeader))
        callbacks.NewRow(kHeaderGap);
}

// ---- the groups' printouts ----

void TNote::Print(TReportCallbacks& callbacks) const
{
    for (int i = 0; i < GroupCount(); ++i) {
        if (i > 0)
            callbacks.NewRow(kGroupGap);
        Group(i)->Print(callbacks);
    }
}

void TBaseGroup::Print(TReportCallbacks& callbacks) const
{
    YearbookCaptionLine(*this, callbacks);
}

void TStaticTextGroup::Print(TReportCallbacks& callbacks) const
{
    // The caption is itself the text of a static group, so it may carry a style prefix.
    YearbookPrintTextBlock(GetCaption(), callbacks);
}

void TTextGroup::Print(TReportCallbacks& callbacks) const
{
    YearbookCaptionLine(*this, callbacks);
    YearbookPrintTextBlock(GetText(), callbacks);
}

void TListHeaderGroup::Print(TReportCallbacks& callbacks) const
{
    YearbookCaptionLine(*this, callbacks);
    // Heading rows are not printed here. The list group that finds this header prints them and
    // sets the mark again.
    m_printed = false;
}

void TListGroup::Print(TReportCallbacks& callbacks) const
{
    YearbookCaptionLine(*this, callbacks);
    if (TListHeaderGroup* header = FindHeaderGroup()) {
        PrintHeaderRows(header->Columns(), header->Options(), callbacks);
        header->SetPrinted(true);
    }
    // Without this check, a table whose headings are all empty would still print one blank heading
    // row.
    if (HasOption(loUseHeader)
        && std::any_of(m_columns.begin(), m_columns.end(), [](const TColumn& c) { return !c.ReportHeader.isEmpty(); }))
        PrintHeaderRows(m_columns, m_options, callbacks);
    bool anyRow = false;
    for (int row = 0; row < RowCount(); ++row) {
        if (IsEmptyRow(row))
            continue;
        anyRow = true;
        int x = 0;
        for (int i = 0; i < ColumnCount(); ++i) {
            const TColMd* column = ColumnNode(i);
            PrintNoteCell(m_columns[size_t(i)], x, column ? column->Cell(row) : nullptr,
                          ColumnStyle(m_columns[size_t(i)], kStyleNormal), callbacks);
        }
        callbacks.NewRow(0);
    }
    auto sumRow = [&](std::initializer_list<TNoteSumKind> kinds) {
        int x = 0;
        for (int i = 0; i < ColumnCount(); ++i) {
            const TMd* node = nullptr;
            for (TNoteSumKind kind : kinds) {
                // The cast relies on each sum kind having the same value as its column option. The
                // first kind that the column has and that has a node wins, so the order of the
                // list matters.
                if (!node && m_columns[size_t(i)].Has(TColumnOption(kind)))
                    node = ChildNamed(this, SumNodeName(kind, i));
            }
            PrintNoteCell(m_columns[size_t(i)], x, node, ColumnStyle(m_columns[size_t(i)], kStyleBold), callbacks);
        }
        callbacks.NewRow(0);
    };
    // The table's own sum appears only below at least one printed row.
    if (anyRow)
        sumRow({nskSum});
    // Not tied to the rows above, since totals and sub-totals can include other tables. A column
    // with both shows its total.
    sumRow({nskTotSum, nskSubTotSum});
}
