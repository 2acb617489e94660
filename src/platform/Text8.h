#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vn {

// 8-bit code pages of the formats the program reads and writes. Windows-1252 is the text of the
// program's own files; the DOS code pages turn up in SIE files and some older files.
enum class CodePage : int {
    Windows1252 = 1252,
    Dos437 = 437,
    Dos850 = 850,
    Dos865 = 865,
};

// The code page with that number, when it is one of the four above.
bool CodePageFromNumber(int number, CodePage& codePage);

// Conversions between 8-bit text and Unicode. Every byte has a character, so decoding never
// fails; a character the code page cannot hold is written as '?' (one '?' per character, also for
// characters outside the Basic Multilingual Plane).
QString FromText8(const QByteArray& bytes, CodePage codePage = CodePage::Windows1252);
QString FromText8(const char* data, qsizetype size, CodePage codePage = CodePage::Windows1252);
QByteArray ToText8(const QString& text, CodePage codePage = CodePage::Windows1252);
QChar FromText8Char(uchar byte, CodePage codePage = CodePage::Windows1252);
// The byte of a character, '?' when the code page has none.
uchar ToText8Char(char32_t character, CodePage codePage = CodePage::Windows1252);
// Whether every character of the text has a byte in the code page.
bool IsText8Representable(const QString& text, CodePage codePage = CodePage::Windows1252);

// UTF-8 bytes as text. A U+FEFF at the start is a character of the text (a value may begin with
// one), not a byte-order mark to drop, as QString::fromUtf8 would.
QString FromUtf8Text(QByteArrayView bytes);

// Short strings: one length byte and at most 255 bytes of text. Texts that are longer, or longer
// than the field a format gives them (maxBytes), are cut after that many bytes.
constexpr int kShortStringMax = 255;

// The 8-bit text cut to at most maxBytes bytes (0..255).
QByteArray ToShortStringBytes(const QString& text, int maxBytes = kShortStringMax,
                              CodePage codePage = CodePage::Windows1252);
// The text as the format keeps it: cut to maxBytes bytes and decoded again.
QString ShortStringText(const QString& text, int maxBytes = kShortStringMax,
                        CodePage codePage = CodePage::Windows1252);
// Length byte followed by the bytes (1 + length bytes).
QByteArray EncodeShortString(const QString& text, int maxBytes = kShortStringMax,
                             CodePage codePage = CodePage::Windows1252);
// Reads a short string at pos and moves pos past it. Raises EInOutError when the data end before
// the length byte says.
QString DecodeShortString(const QByteArray& data, qsizetype& pos,
                          CodePage codePage = CodePage::Windows1252);
// A fixed-length field of exactly size bytes: the text cut to size bytes, the rest filled with pad.
QByteArray ToFixedText8(const QString& text, int size, CodePage codePage = CodePage::Windows1252,
                        char pad = '\0');
// The text of a fixed-length field: up to the first NUL byte.
QString FromFixedText8(const QByteArray& field, CodePage codePage = CodePage::Windows1252);

} // namespace vn
