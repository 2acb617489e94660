#pragma once

#include <QList>
#include <QListWidget>
#include <QPixmap>
#include <functional>
#include <vector>

// A list box of multi-line entries: each entry's text holds lines joined by CR LF, each line
// columns separated by tabs that start at the tab stops; an image stands in front of the entry.
class TAltinnErrorListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TAltinnErrorListBox(QWidget* parent = nullptr);

    void SetTabStops(std::vector<int> stops);
    const std::vector<int>& TabStops() const { return m_tabStops; }
    void SetImages(const QList<QPixmap>& images);
    const QList<QPixmap>& Images() const { return m_images; }
    void SetIndent(int indent);
    int Indent() const { return m_indent; }
    void SetItemHeight(int height);
    int ItemHeight() const { return m_itemHeight; }
    // (item index, var image index)
    std::function<void(int, int&)> OnGetImageIndex;

    // The image of the entry, -1 without a handler.
    virtual int GetImageIndex(int index) const;
    // Lines times the item height; with images at least the image height + 2.
    int ItemHeightOf(const QString& text) const;
    // The widest line of all entries (its last column from the tab stop before it), plus the
    // image's width + 8 with images, plus 8.
    int ScrollWidth() const;
    void AddItem(const QString& text);
    QSize ImageSize() const;

private:
    std::vector<int> m_tabStops;
    QList<QPixmap> m_images;
    int m_indent = 0;
    int m_itemHeight = 16;
};
