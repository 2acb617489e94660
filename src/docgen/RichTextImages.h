#pragma once

#include <QString>

class QImage;

// The resolution of a picture file, in dots per inch; 0 when the file does not tell.
class TJPGUtils
{
public:
    // From the JFIF header within the first 50 bytes: units 1 dots per inch, 2 dots per
    // centimetre.
    static int GetResolution(const QString& fileName);
};

class TBMPUtils
{
public:
    // From the horizontal pixels per metre of the picture written as a bitmap file.
    static int GetResolution(const QImage& picture);
};

// An image's size in twips at the resolution: pixels × 1440 / resolution.
int RichTextImageTwips(int pixels, int resolution);
