#pragma once

#include "platform/Text8.h"

#include <QByteArray>
#include <QString>

// The text encoding of Rich Text Format, shared by every RTF writer and reader of the program.
namespace vn {

// A text as RTF: the group characters and the backslash escaped, Windows-1252 characters as
// their bytes (\'hh above 127 when asciiOnly), any other character as \uN followed by "?" for
// readers that do not know it. Tabs, line ends and control characters are left to the caller.
QByteArray RtfEscapedText(const QString& text, bool asciiOnly = false);
// The character of an 8-bit byte of the document's code page (\ansicpg); an unknown code page
// reads as Windows-1252.
QChar RtfCodePageChar(uchar byte, int codePageNumber);

} // namespace vn
