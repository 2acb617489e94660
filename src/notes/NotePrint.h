#pragma once

#include "notes/NoteColumns.h"

#include <functional>

// The sink a note prints into: the year headings, the amount unit and four callbacks that the
// caller maps to its output. Positions are millimetres; X is the left edge of a left-aligned
// column and the right edge of any other. Style codes: 0 normal, 1 bold, 2 small, 3 small bold,
// 4 underlined, 5 small underlined.
struct TReportCallbacks
{
    QString YearText1;
    QString YearText2;
    QString PrevYearText1;
    QString PrevYearText2;
    bool ShowPreviousYear = false;
    // 0 units, 1 thousands, 2 millions.
    quint8 ValueScale = 0;
    // 0 after a line of content, 7 between groups, 5 after heading rows.
    std::function<void(int size)> NewRow;
    std::function<void(const QString& text, int x, quint8 style, bool leftAligned)> PrintText;
    std::function<void(const QString& text, int startX, int endX, quint8 style)> PrintLongText;
    std::function<void(double value, int x, quint8 style, bool leftAligned)> PrintAmount;
};

// The value with a space (U+00A0) between groups of three digits, a decimal comma and that many
// decimals, rounded half to even.
QString NoteNumberText(double value, int decimals);

// A text that may begin with a style prefix "@code@": the text without it and the code (empty
// when there is none; a text with one "@" only is used unchanged).
QString StripStylePrefix(const QString& text, QString& code);
// The style a static or free text prints in: "B" bold, "U" underlined, anything else normal.
quint8 TextStyleOfCode(const QString& code);

// Line n (0-based) of a column's report heading and the number of lines the heading needs.
QString HeadingLine(const QString& heading, int line, const TReportCallbacks& callbacks);
int HeadingLineCount(const QString& heading, const TReportCallbacks& callbacks);
// 2 small, else 3 small bold, else 1 bold, else the default.
quint8 ColumnStyle(const TColumn& column, quint8 defaultStyle);

// Prints the value node of a column at X (advanced by the column's report width) as a note table
// cell; a null node prints nothing and only moves X.
void PrintNoteCell(const TColumn& column, int& x, const TMd* value, quint8 style, TReportCallbacks& callbacks);
// The heading rows of a column list, then with EmptyLineAfterHeader an empty line.
void PrintHeaderRows(const TColumns& columns, TListOptions options, TReportCallbacks& callbacks);
