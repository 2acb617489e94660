/*
 * Measures and paints list entries that span several lines and tabbed columns. The delegate does
 * the drawing but keeps no data of its own: it asks the box for tab stops, images, indent and line
 * height. Size and painting split the text by the same helpers, so a change to the text format has
 * to suit both. Setters that affect the size of a row force a new layout.
 */
#include "altinn/ui/AltinnErrorListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

QStringList ErrorListLines(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

// An index past the last stop gives 0, so surplus columns start back at the left edge.
int ErrorListTabStop(const std::vector<int>& stops, int index)
{
    return index >= 0 && size_t(index) < stops.size() ? stops[size_t(index)] : 0;
}

class TAltinnErrorListDelegate : public QStyledItemDelegate
{
public:
    explicit TAltinnErrorListDelegate(TAltinnErrorListBox& box) : QStyledItemDelegate(&box), m_box(box) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Each row reports the width of the widest one, so horizontal scrolling reaches the end of
        // the longest line.
        return {m_box.ScrollWidth(), m_box.ItemHeightOf(index.data().toString())};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        int left = option.rect.left();
        const int image = m_box.GetImageIndex(index.row());
        if (!m_box.Images().isEmpty() && image >= 0 && image < m_box.Images().size()) {
            painter->drawPixmap(left + m_box.Indent() + 4, option.rect.top() + 1, m_box.Images().at(image));
            // With an image 16 wide the text moves 24 to the right, and the first column starts 4
            // further on.
            left += m_box.ImageSize().width() + 8;
        }
        const QStringList lines = ErrorListLines(index.data().toString());
        int top = option.rect.top();
        for (const QString& line : lines) {
            // A single line is centred over the full row height, which may be stretched by the
            // image; several lines each take one item height.
            const int height = lines.size() > 1 ? m_box.ItemHeight() : option.rect.height();
            int column = left + 4;
            const QStringList columns = line.split(u'\t');
            for (int i = 0; i < columns.size(); ++i) {
                if (!columns[i].isEmpty())
                    painter->drawText(QRect(column, top, option.rect.right() - column, height),
                                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, columns[i]);
                // Column i + 1 starts at stop i, less 2. With stops 20 and 70, "\tSide:\t3" draws
                // the caption at left + 18 and the value at left + 68.
                column = left + ErrorListTabStop(m_box.TabStops(), i) - 2;
            }
            top += height;
        }
    }

private:
    TAltinnErrorListBox& m_box;
};

} // namespace

TAltinnErrorListBox::TAltinnErrorListBox(QWidget* parent) : QListWidget(parent)
{
    // The view does not take ownership of a delegate; the box frees it as its parent.
    setItemDelegate(new TAltinnErrorListDelegate(*this));
    setUniformItemSizes(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void TAltinnErrorListBox::SetTabStops(std::vector<int> stops)
{
    m_tabStops = std::move(stops);
    doItemsLayout();
}

void TAltinnErrorListBox::SetImages(const QList<QPixmap>& images)
{
    m_images = images;
    doItemsLayout();
}

void TAltinnErrorListBox::SetIndent(int indent)
{
    if (indent == m_indent)
        return;
    m_indent = indent;
    // The indent shifts only the image, so a repaint is enough without a new layout.
    viewport()->update();
}

void TAltinnErrorListBox::SetItemHeight(int height)
{
    m_itemHeight = height;
    doItemsLayout();
}

int TAltinnErrorListBox::GetImageIndex(int index) const
{
    // A handler that does not set the value leaves -1, which means no image.
    int image = -1;
    if (OnGetImageIndex)
        OnGetImageIndex(index, image);
    return image;
}

QSize TAltinnErrorListBox::ImageSize() const
{
    return m_images.isEmpty() ? QSize() : m_images.front().size();
}

int TAltinnErrorListBox::ItemHeightOf(const QString& text) const
{
    int height = m_itemHeight;
    // "a\r\nb\r\n" holds two CR, but the closing one is cut off: 1 + 1 gives two lines, or 36 at
    // an item height of 18.
    if (text.contains(u'\r')) {
        // The last two characters never count, so a closing line break adds no line.
        const int lines = 1 + int(text.left(std::max<qsizetype>(text.size() - 2, 0)).count(u'\r'));
        height = lines * m_itemHeight;
    }
    if (!m_images.isEmpty())
        height = std::max(height, ImageSize().height() + 2);
    return height;
}

int TAltinnErrorListBox::ScrollWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int row = 0; row < count(); ++row) {
        for (const QString& line : ErrorListLines(item(row)->text())) {
            const QStringList columns = line.split(u'\t');
            const int last = int(columns.size()) - 1;
            // In "\tRad:\t5" the last column has index 2 and starts at stop 1; a line without tabs
            // is measured from 0.
            const int stop = last > 0 ? ErrorListTabStop(m_tabStops, last - 1) : 0;
            widest = std::max(widest, metrics.horizontalAdvance(columns.back()) + stop);
        }
    }
    return widest + (m_images.isEmpty() ? 0 : ImageSize().width() + 8) + 8;
}

void TAltinnErrorListBox::AddItem(const QString& text)
{
    addItem(text);
}

#include "moc_AltinnErrorListBox.cpp"
