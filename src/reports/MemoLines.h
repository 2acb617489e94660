#pragma once

#include <QString>
#include <memory>
#include <vector>

class IMeasuringCanvas;

// Long texts and memo fields cut into printable lines for a given width: line breaks and tabs are
// honoured and words that do not fit wrap. Each line is a row of measured items, from which the
// report places one text object per item. Widths are device units of the measuring canvas.

class TLineItem
{
public:
    explicit TLineItem(int width) : m_width(width) {}
    virtual ~TLineItem() = default;

    int Width() const { return m_width; }
    virtual QString GetText() const { return {}; }

private:
    int m_width;
};

class TMemoText : public TLineItem
{
public:
    TMemoText(const QString& text, int width) : TLineItem(width), m_text(text) {}
    const QString& Text() const { return m_text; }
    QString GetText() const override { return m_text; }

private:
    QString m_text;
};

// The room a tab takes.
class TMemoTab : public TLineItem
{
public:
    using TLineItem::TLineItem;
    QString GetText() const override { return QStringLiteral(" "); }
};

class TMemoLine
{
public:
    int Count() const { return int(m_items.size()); }
    const TLineItem& Item(int index) const { return *m_items.at(std::size_t(index)); }
    void Add(std::unique_ptr<TLineItem> item);
    // The sum of the item widths.
    int TotalWidth() const { return m_totalWidth; }

private:
    std::vector<std::unique_ptr<TLineItem>> m_items;
    int m_totalWidth = 0;
};

class TMemoLines
{
public:
    // Starts with one empty line.
    TMemoLines();

    int Count() const { return int(m_lines.size()); }
    const TMemoLine& GetLine(int index) const { return *m_lines.at(std::size_t(index)); }
    TMemoLine& LastLine() { return *m_lines.back(); }
    // The width used on the last line.
    int CurrentX() const { return m_currentX; }
    void NewLine();

    // Appends the text's lines for a width of limit on a canvas whose font is set. A wrapped
    // line keeps its trailing blank; a word longer than a line is cut where it stops fitting; a
    // limit narrower than one character places one character per line.
    void Split(const IMeasuringCanvas& canvas, const QString& text, int limit);

private:
    void PlaceSegment(const IMeasuringCanvas& canvas, QString segment, int limit);
    void PlaceTab(const IMeasuringCanvas& canvas, int limit);

    std::vector<std::unique_ptr<TMemoLine>> m_lines;
    int m_currentX = 0;
};
