#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

// A Windows version block (VS_VERSIONINFO) built for tests of the version readers.
namespace vntest {

inline QByteArray Pad4(QByteArray b)
{
    while (b.size() % 4)
        b.append('\0');
    return b;
}

// One node of a Windows version block: header, UTF-16 key, value, children.
inline QByteArray VersionNode(const QString& key, const QByteArray& value, int valueLength, bool text,
                       const QList<QByteArray>& children = {})
{
    QByteArray b(6, '\0');
    for (const QChar c : key + QChar(0)) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    b = Pad4(b) + value;
    for (const QByteArray& child : children)
        b = Pad4(b) + child;
    qToLittleEndian<quint16>(quint16(b.size()), b.data());
    qToLittleEndian<quint16>(quint16(valueLength), b.data() + 2);
    qToLittleEndian<quint16>(text ? 1 : 0, b.data() + 4);
    return b;
}

inline QByteArray StringNode(const QString& key, const QString& value)
{
    QByteArray v;
    for (const QChar c : value + QChar(0)) {
        v.append(char(c.unicode() & 0xFF));
        v.append(char(c.unicode() >> 8));
    }
    return VersionNode(key, v, int(value.size() + 1), true);
}

// A block with fixed version data and, under the Norwegian Windows-1252 translation, the strings
// CompanyName "Tarvesk AS" and FileDescription "Årsoppgjør".
inline QByteArray SampleBlock()
{
    QByteArray fixed(52, '\0');
    const quint32 dwords[13] = {0xFEEF04BD, 0x10000, 0x00050003, 0x0000000C, 0x00050003, 0x0002000C,
                                0x3F, 0x2, 0x40004, 1, 0, 0, 0};
    for (int i = 0; i < 13; ++i)
        qToLittleEndian<quint32>(dwords[i], fixed.data() + 4 * i);
    const QByteArray strings = VersionNode(
        "StringFileInfo", {}, 0, true,
        {VersionNode("041404e4", {}, 0, true,
                     {StringNode("CompanyName", "Tarvesk AS"), StringNode("FileDescription", "Årsoppgjør")})});
    QByteArray translation(4, '\0');
    qToLittleEndian<quint16>(0x0414, translation.data());
    qToLittleEndian<quint16>(1252, translation.data() + 2);
    const QByteArray vars = VersionNode("VarFileInfo", {}, 0, true, {VersionNode("Translation", translation, 4, false)});
    return VersionNode("VS_VERSION_INFO", fixed, 52, false, {strings, vars});
}

} // namespace vntest
