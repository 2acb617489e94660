/*
 * Holds a page's background picture and paints it in one of seven placements, and finds such
 * pictures by name in one folder shared by the whole program. The folder has to be set before a
 * picture can be loaded.
 */
#include "Engines/DuzoModelManager/ui/BackgroundPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

QString& LibraryFolder()
{
    static QString folder;
    return folder;
}

} // namespace

TBackgroundPicture::TBackgroundPicture(QWidget* parent) : QWidget(parent)
{
    hide();
}

void TBackgroundPicture::DrawBackground(QPainter& painter, int left, int style, int height, int width, int top) const
{
    const int w = m_picture.width(), h = m_picture.height();
    // Also keeps the tile loop below from dividing by zero.
    if (w == 0 || h == 0)
        return;
    switch (style) {
    case bsTile:
        // The inclusive bound covers the remainder: for width 100 and w 40, 100 / 40 = 2 gives
        // tiles at 0, 40 and 80.
        for (int i = 0; i <= width / w; ++i) {
            for (int j = 0; j <= height / h; ++j)
                painter.drawImage(QPoint(left + i * w, top + j * h), m_picture);
        }
        break;
    case bsStretch: painter.drawImage(QRect(left, top, width, height), m_picture); break;
    case bsCenter: painter.drawImage(QPoint(left + width / 2 - w / 2, top + height / 2 - h / 2), m_picture); break;
    case bsLeftTop: painter.drawImage(QPoint(left, top), m_picture); break;
    case bsRightTop: painter.drawImage(QPoint(left + width - w, top), m_picture); break;
    case bsLeftBottom: painter.drawImage(QPoint(left, top + height - h), m_picture); break;
    case bsRightBottom: painter.drawImage(QPoint(left + width - w, top + height - h), m_picture); break;
    default: break;
    }
}

void SetBitmapLibrary(const QString& folder)
{
    // The folder is checked here only, and a missing one also clears the folder set before.
    LibraryFolder() = QFileInfo(folder).isDir() ? folder : QString();
}

QString BitmapLibrary()
{
    return LibraryFolder();
}

void LoadLibraryBitmap(const QString& name, QImage& bitmap)
{
    // Emptied first, so an early return never leaves the previous picture in place.
    bitmap = QImage();
    // Only a plain file name inside the folder: a name from a page layout never leaves it.
    if (LibraryFolder().isEmpty() || name.isEmpty() || name.contains(u'/') || name.contains(u'\\') ||
        name.startsWith(u'.'))
        return;
    const QString path = QDir(LibraryFolder()).filePath(name + QStringLiteral(".png"));
    if (QFileInfo(path).isFile())
        bitmap.load(path);
}

#include "moc_BackgroundPicture.cpp"
