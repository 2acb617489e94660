#pragma once

#include <QByteArray>
#include <QString>

// Reversible scramblings of short texts. They only keep values out of plain sight in files and
// settings; the key is a constant of the program, so they give no protection against anyone who
// wants to read the values.
//
// Texts are 8-bit (code page 1252); callers convert at the boundary.
class TCrypt
{
public:
    // The hex form: format number 1 and the length n (both 32-bit little-endian), then the n bytes;
    // from offset 4 on every byte is combined by exclusive or with the 4-byte key. Written as
    // upper-case hexadecimal, 2 * (n + 8) characters.
    static QString EncodeHexText(const QByteArray& text);
    // The text of a hex form. The format number and the stored length are not examined. Raises
    // EArgumentError on a pair that is not hexadecimal.
    static QByteArray DecodeHexText(const QString& hexText);
    // The same with another 4-byte key, for texts written with a key an installation chose.
    static QByteArray DecodeHexText(const QString& hexText, const QByteArray& key);

    // Character i of the text is paired with a key character taken from the key's end backwards,
    // starting again at the end; a character equal to its partner stays, any other becomes the
    // exclusive or of both. Applying it twice gives back any text without the character 0.
    static QByteArray XorWithKey(const QByteArray& text, const QByteArray& key);
};

