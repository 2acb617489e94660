#pragma once

#include <QIODevice>
#include <QString>
#include <vector>

// One calculation line of a field note: a text and an amount.
struct TFieldNoteItem
{
    QString Text;
    double Value = 0;
};

// A user's note on one value of a group document (a form field, a worksheet cell, a field of a
// group note): a title, a free comment, the caption that says where it sits, calculation lines
// and the "attached" mark. The note's own binary stream is how it is kept inside the files that
// hold it.
class TFieldNote
{
public:
    // The version byte the writer puts first.
    static constexpr quint8 kStreamVersion = 2;

    TFieldNote() = default;
    virtual ~TFieldNote() = default;
    TFieldNote(const TFieldNote&) = delete;
    TFieldNote& operator=(const TFieldNote&) = delete;

    const QString& Title() const { return m_title; }
    void SetTitle(const QString& value) { m_title = value; }
    const QString& Comment() const { return m_comment; }
    void SetComment(const QString& value) { m_comment = value; }
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value) { m_caption = value; }
    bool Attached() const { return m_attached; }
    void SetAttached(bool value) { m_attached = value; }
    bool Modified() const { return m_modified; }
    void SetModified(bool value) { m_modified = value; }

    int ItemCount() const { return int(m_items.size()); }
    const TFieldNoteItem& Item(int index) const { return m_items.at(size_t(index)); }
    void AddItem(TFieldNoteItem item) { m_items.push_back(std::move(item)); }
    void ClearItems() { m_items.clear(); }

    // Nothing worth keeping: no title, no calculation line and no comment. The caption and the
    // attached mark do not count.
    bool IsEmpty() const { return m_title.isEmpty() && m_items.empty() && m_comment.isEmpty(); }

    // Writes the note stream: version 2, title, comment, caption (a 32-bit length and the 8-bit
    // text each), the line count and per line its text and amount. The attached and modified
    // marks are not stored.
    virtual void SaveToStream(QIODevice& stream) const;
    // Reads a note stream of version 0, 1 or 2 (and later versions in the layout of 2). The texts
    // replace the note's; the lines read are appended after those it has. A stream that ends early
    // or claims more lines than it holds raises EInOutError; what was read so far stays.
    virtual void LoadFromStream(QIODevice& stream);
    // Copies title, comment, attached mark, caption and lines of another note.
    virtual void Assign(const TFieldNote& source);
    // Empties title, comment, caption and lines; the attached mark stays.
    virtual void Clear();

private:
    QString m_title;
    QString m_comment;
    QString m_caption;
    bool m_attached = false;
    bool m_modified = false;
    std::vector<TFieldNoteItem> m_items;
};
