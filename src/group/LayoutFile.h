#pragma once

#include <QString>

class TVnRoot;

// The layout file: the income-statement, balance-sheet and cash-flow layouts of a group in one
// file (the layout templates "VNMALL.001" to "VNMALL.004" and templates the user saves).
//
//   7 bytes  program version, short string of at most 6 characters
//   Int32    layout flag: 1 by type of cost, 2 function-divided
//   Int32 N1, N1 bytes: the income-statement layout (layout block and its worksheet)
//   Int32 N2, N2 bytes: the balance-sheet layout, same form
//   Int32 N3, N3 bytes: the cash-flow layout, same form; 0 when nothing is stored

// The template of a group's standard and statement form.
QString LayoutTemplateName(bool k3, bool functionDivided);

// Writes the group's layouts. The statement form is the income statement's, which is where the
// form belongs. Raises EInOutError when the file cannot be written; an old file stays then.
void WriteLayoutFile(TVnRoot& root, const QString& fileName);

// Reads the sections asked for into the group: existing layouts are loaded again and their
// companies placed again, missing ones are made. A file that cannot be read, or a section that
// is larger than the bytes left or does not read as a layout, raises EGroupReadError (or
// EInOutError) before any layout is touched. A section of size 0 stores nothing.
void ReadLayoutFile(const QString& fileName, TVnRoot& root, bool readBalance, bool readCashFlow, bool readIncome);
