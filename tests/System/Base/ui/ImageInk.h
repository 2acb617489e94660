#pragma once

#include <QImage>
#include <QRect>

// Dark pixels (text, lines) inside a rectangle of a picture.
inline int Ink(const QImage& image, const QRect& rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    return count;
}
