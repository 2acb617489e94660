#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

enum TBackGroundImageStyle : int { bsTile, bsStretch, bsCenter, bsLeftTop, bsRightTop, bsLeftBottom, bsRightBottom };

// The background picture of a page; it never shows itself, the page draws it.
class TBackgroundPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TBackgroundPicture(QWidget* parent = nullptr);

    const QImage& Picture() const { return m_picture; }
    void SetPicture(QImage picture) { m_picture = std::move(picture); }

    // Draws the picture over the area (left, top, width, height) by the style, unscaled except
    // for bsStretch. An empty picture draws nothing.
    void DrawBackground(QPainter& painter, int left, int style, int height, int width, int top) const;

private:
    QImage m_picture;
};

// The folder of page background pictures ("bmp" in the program folder). A folder that does not
// exist is not kept.
void SetBitmapLibrary(const QString& folder);
QString BitmapLibrary();
// The picture "<name>.png" of that folder; empty when the folder or the file is missing.
void LoadLibraryBitmap(const QString& name, QImage& bitmap);
