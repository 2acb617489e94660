#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

namespace docgentest {

// A JPEG of that size written to path, its JFIF header then stating the density units (0 none,
// 1 per inch, 2 per centimetre) and the density in both directions. Answers the path.
inline QString WriteJfifTestImage(const QString& path, int width, int height, int units, int density)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(path, "JPG");
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    QByteArray bytes = file.readAll();
    const int at = bytes.indexOf(QByteArray("JFIF\0", 5));
    bytes[at + 7] = char(units);
    bytes[at + 8] = char(density >> 8);
    bytes[at + 9] = char(density & 0xFF);
    file.seek(0);
    file.write(bytes);
    return path;
}

} // namespace docgentest
