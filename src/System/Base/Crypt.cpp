/*
 * Converts byte texts to and from scrambled hexadecimal, and offers a separate XOR with a key of
 * any length. The encoded form is a format number, the text length and the text, scrambled from
 * the fifth byte on.
 */
#include "System/Base/Crypt.h"

#include "platform/Exception.h"

#include <QtEndian>

namespace {

const unsigned char kCryptHexKey[4] = {0x5d, 0x3a, 0xc7, 0x19};
const int kFormatNumber = 1;

// XOR undoes itself, so the same call scrambles and restores. The first four bytes, the format
// number, stay readable.
void ScrambleFrom4(QByteArray& bytes, const unsigned char* key = kCryptHexKey)
{
    for (qsizetype i = 4; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % 4]);
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

// A text of 2 bytes becomes 10 bytes with the header, thus 20 digits.
QString TCrypt::EncodeHexText(const QByteArray& text)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint32>(kFormatNumber, bytes.data());
    qToLittleEndian<qint32>(static_cast<qint32>(text.size()), bytes.data() + 4);
    bytes += text;
    ScrambleFrom4(bytes);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray TCrypt::DecodeHexText(const QString& hexText)
{
    return DecodeHexText(hexText, QByteArray(reinterpret_cast<const char*>(kCryptHexKey), 4));
}

QByteArray TCrypt::DecodeHexText(const QString& hexText, const QByteArray& key)
{
    if (key.size() != 4)
        throw EArgumentError(QStringLiteral("TCrypt.DecodeHexText: the key must have 4 bytes"));
    // An odd last digit is ignored.
    const qsizetype m = hexText.size() / 2;
    QByteArray bytes(m, '\0');
    for (qsizetype i = 0; i < m; ++i) {
        const int high = HexDigit(hexText[2 * i]);
        const int low = HexDigit(hexText[2 * i + 1]);
        if (high < 0 || low < 0)
            throw EArgumentError(QStringLiteral("'%1' is not a valid hexadecimal value").arg(hexText.mid(2 * i, 2)));
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    ScrambleFrom4(bytes, reinterpret_cast<const unsigned char*>(key.constData()));
    // Drops the 8 header bytes without checking them; input with nothing after them gives an empty
    // result.
    return m <= 8 ? QByteArray() : bytes.mid(8);
}

QByteArray TCrypt::XorWithKey(const QByteArray& text, const QByteArray& key)
{
    if (text.isEmpty() || key.isEmpty())
        return text;
    QByteArray result = text;
    // The key is used from its last byte backwards: "abc" supplies c, b, a, c.
    qsizetype k = key.size() - 1;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char partner = key[k];
        // A byte equal to its key byte stays, since XOR would make it zero.
        if (result[i] != partner)
            result[i] = static_cast<char>(result[i] ^ partner);
        k = k == 0 ? key.size() - 1 : k - 1;
    }
    return result;
}
