#pragma once

#include <QPixmap>
#include <vector>

class QPainter;

// Pictures of one size, drawn by their index (the images and state images of tree rows).
class TImageList
{
public:
    explicit TImageList(const QSize& size) : m_size(size) {}

    int Width() const { return m_size.width(); }
    int Height() const { return m_size.height(); }
    int Count() const { return int(m_images.size()); }
    bool IsValid(int index) const { return index >= 0 && index < Count(); }
    // Appends the picture, scaled to the list's size when it has another; answers its index.
    int Add(const QPixmap& pixmap);
    // Nothing for an index outside the list.
    void Draw(QPainter& painter, int x, int y, int index) const;

private:
    QSize m_size;
    std::vector<QPixmap> m_images;
};
