/*
 * Appends pictures, stretching those of another size without keeping their proportions, and paints
 * them by their unchanging index.
 */
#include "System/Base/ui/ImageList.h"

#include <QPainter>

int TImageList::Add(const QPixmap& pixmap)
{
    m_images.push_back(pixmap.size() == m_size ? pixmap : pixmap.scaled(m_size));
    return Count() - 1;
}

void TImageList::Draw(QPainter& painter, int x, int y, int index) const
{
    if (IsValid(index))
        painter.drawPixmap(x, y, m_images[size_t(index)]);
}
