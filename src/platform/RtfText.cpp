/*
 * Converts between Unicode text and the 8-bit text of RTF: one function escapes a string for
 * writing, the other decodes a single byte by code page number.
 */
#include "platform/RtfText.h"

namespace vn {

QByteArray RtfEscapedText(const QString& text, bool asciiOnly)
{
    static const char kHex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u < 0x80) {
            out += char(u);
        } else if (IsText8Representable(QString(c))) {
            const uchar byte = ToText8Char(u);
            if (asciiOnly) {
                out += "\\'";
                // High digit first: byte 0xE9 becomes \'e9.
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += char(byte);
            }
        } else {
            // \u takes a signed 16-bit number.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QChar RtfCodePageChar(uchar byte, int codePageNumber)
{
    CodePage codePage = CodePage::Windows1252;
    // Set again on failure, so the fallback holds whatever the call left in the variable.
    if (!CodePageFromNumber(codePageNumber, codePage))
        codePage = CodePage::Windows1252;
    return FromText8Char(byte, codePage);
}

} // namespace vn
