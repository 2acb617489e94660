/*
 * Puts together such a header from strings with a length byte in front, and writes bytes to a file
 * in the temporary folder.
 */
#pragma once

// Headers of single-file documents (the format before the zip documents), written as the older
// program wrote them.

#include "platform/FolderRoles.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace legacytest {

// The width counts the length byte: "ab" with width 6 becomes the byte 2, the two letters and
// three zeros.
inline QByteArray ShortString(const QByteArray& text, int width = -1)
{
    QByteArray bytes = char(text.size()) + text;
    if (width > 0)
        bytes = bytes.leftJustified(width, '\0', true);
    return bytes;
}

// The header; secondLine of 32 characters carries the data format seVer.
inline QByteArray Header(const QByteArray& version, const QByteArray& secondLine, int seVer,
                         const QByteArray& owner = QByteArray())
{
    QByteArray bytes = ShortString("Version " + version) + ShortString(secondLine);
    if (secondLine.size() == 32) {
        char word[2];
        // The low byte comes first on every machine: 390 is written as 86 01 in hexadecimal.
        qToLittleEndian<quint16>(quint16(seVer), word);
        bytes += QByteArray(word, 2);
        if (seVer >= 390)
            bytes += QByteArray(6, '\0');
    }
    bytes += ShortString(owner, 6);
    bytes += ShortString("3  Id: Konsern 2021", 81);
    // These strings depend on seVer even when the second line is not 32 characters long and the
    // number itself is not written.
    if (owner.isEmpty() && seVer >= 512)
        bytes += ShortString("a") + ShortString("b") + ShortString("c") + ShortString("d") + QByteArray(17, '\0');
    return bytes + "VN\x01";
}

// A file of the same name is replaced; the full path is returned.
inline QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = vn::EnsureTempRootDir() + u'/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

inline const QByteArray kSecondLine = QByteArray(32, 'x');

} // namespace legacytest
