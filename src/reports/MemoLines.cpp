#include "reports/MemoLines.h"

#include "reports/MeasuringCanvas.h"

namespace {

// How many leading characters of segment go on the line when room units are left: up to and
// including the last blank before the first character that does not fit, or every character
// before it when there is no blank. 0 when not even the first character fits.
int MemoFittingLength(const IMeasuringCanvas& canvas, const QString& segment, int room)
{
    int lastBlankEnd = -1;
    for (int length = 1; length <= segment.size(); ++length) {
        if (canvas.TextWidth(segment.left(length)) >= room)
            return lastBlankEnd >= 0 ? lastBlankEnd : length - 1;
        if (segment.at(length - 1) == u' ')
            lastBlankEnd = length;
    }
    return int(segment.size());
}

} // namespace

void TMemoLine::Add(std::unique_ptr<TLineItem> item)
{
    m_totalWidth += item->Width();
    m_items.push_back(std::move(item));
}

TMemoLines::TMemoLines()
{
    m_lines.push_back(std::make_unique<TMemoLine>());
}

void TMemoLines::NewLine()
{
    m_currentX = 0;
    m_lines.push_back(std::make_unique<TMemoLine>());
}

void TMemoLines::Split(const IMeasuringCanvas& canvas, const QString& text, int limit)
{
    m_currentX = 0;
    QString rest = text;
    rest.remove(u'\r');
    qsizetype start = 0;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (c != u'\t' && c != u'\n')
            continue;
        PlaceSegment(canvas, rest.mid(start, i - start), limit);
        start = i + 1;
        if (c == u'\t')
            PlaceTab(canvas, limit);
        else
            NewLine();
    }
    PlaceSegment(canvas, rest.mid(start), limit);
}

void TMemoLines::PlaceTab(const IMeasuringCanvas& canvas, int limit)
{
    // Tab stops every eight average characters.
    const int stop = 8 * canvas.AverageCharWidth();
    // A font without width has no stops to move to.
    if (stop <= 0)
        return;
    const int advance = stop + 1 - ((stop + m_currentX + 1) % stop);
    m_currentX += advance;
    if (m_currentX > limit)
        NewLine();
    else
        LastLine().Add(std::make_unique<TMemoTab>(advance));
}

void TMemoLines::PlaceSegment(const IMeasuringCanvas& canvas, QString segment, int limit)
{
    while (!segment.isEmpty()) {
        int length = MemoFittingLength(canvas, segment, limit - m_currentX);
        // Not one character fits a whole empty line: one per line, or the text would never end.
        if (length == 0 && m_currentX == 0)
            length = 1;
        const QString chunk = segment.left(length);
        const int width = canvas.TextWidth(chunk);
        LastLine().Add(std::make_unique<TMemoText>(chunk, width));
        segment.remove(0, length);
        m_currentX += width;
        if (!segment.isEmpty())
            NewLine();
    }
}
