#pragma once

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IFieldNote;
class TFieldNote;
class TFieldNoteList;
class TObject;

// Notes are shared: a list, a cell, a group-note field, a print node or a window may hold one.
using IFieldNotePtr = std::shared_ptr<IFieldNote>;

// Whether the sum of a note's calculation lines is carried into the value it annotates.
enum class TTransferType : std::uint8_t { ttTransfer = 0, ttAlwaysAsk = 1, ttNeverTransfer = 2 };

// The page-header handler of the field-note printouts: the report page and the page number.
using TPrintFieldNoteHeader = std::function<void(TObject* prnPage, int page)>;
// Prints (or previews) one note; Reserved is passed on untouched.
using TFieldNotePrintEvent = std::function<void(const IFieldNotePtr& note, bool preview, int reserved, int copies,
                                                const TPrintFieldNoteHeader& onPrintHeader)>;

// One calculation line of a field note: a text and an amount.
struct TFieldNoteItem
{
    QString Text;
    double Value = 0;
};

// A user's note on one value of a group document (a form field, a worksheet cell, a field of a
// group note): a title, a free comment, the caption that says where it sits, calculation lines
// and the "attached" mark.
class IFieldNote
{
public:
    virtual ~IFieldNote() = default;

    virtual QString Comment() const = 0;
    virtual bool Attached() const = 0;
    virtual void SetAttached(bool value) = 0;
    virtual QString Caption() const = 0;
    // The index-th calculation line (from 0), not a copy.
    virtual TFieldNoteItem& Item(int index) = 0;
    virtual const TFieldNoteItem& Item(int index) const = 0;
    virtual QString Title() const = 0;
    virtual int ItemCount() const = 0;
    virtual bool Modified() const = 0;
    virtual void SetComment(const QString& value) = 0;
    virtual void SetCaption(const QString& value) = 0;
    virtual void SetTitle(const QString& value) = 0;
    virtual void SetModified(bool value) = 0;
    // The value the note annotates.
    virtual void SetFieldValue(double value) = 0;
    virtual double GetFieldValue() = 0;
    virtual void ClearField() = 0;
    // The implementing object, so that owners reach the fields of their own note class.
    virtual TFieldNote* GetObject() = 0;
    virtual void SetOwner(TFieldNoteList* owner) = 0;
    virtual void SaveToStream(QIODevice& stream) const = 0;
    virtual void LoadFromStream(QIODevice& stream) = 0;
    virtual void Assign(const IFieldNote& source) = 0;
    // A new note of the same class with the same content.
    virtual IFieldNotePtr Clone() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual void Clear() = 0;
    virtual void ClearItemValues() = 0;
    virtual void AddItem(TFieldNoteItem item) = 0;
    virtual void ClearItems() = 0;
    // Opens the note for editing through the list that holds it.
    virtual void ShowEditor(const TFieldNotePrintEvent& onPrint, const TPrintFieldNoteHeader& onPrintHeader) = 0;
};

// The note every kind of note derives from. A plain one serves the fields of group notes, which
// are edited through the dialog only and never reach the annotated-value operations; those
// raise here.
class TFieldNote : public IFieldNote, public std::enable_shared_from_this<TFieldNote>
{
public:
    // The version byte the writer puts first.
    static constexpr quint8 kStreamVersion = 2;

    TFieldNote() = default;
    ~TFieldNote() override = default;
    TFieldNote(const TFieldNote&) = delete;
    TFieldNote& operator=(const TFieldNote&) = delete;

    QString Title() const override { return m_title; }
    void SetTitle(const QString& value) override { m_title = value; }
    QString Comment() const override { return m_comment; }
    void SetComment(const QString& value) override { m_comment = value; }
    QString Caption() const override { return m_caption; }
    void SetCaption(const QString& value) override { m_caption = value; }
    bool Attached() const override { return m_attached; }
    void SetAttached(bool value) override { m_attached = value; }
    bool Modified() const override { return m_modified; }
    // A change to true also marks the owning list.
    void SetModified(bool value) override;
    TFieldNoteList* Owner() const { return m_owner; }
    void SetOwner(TFieldNoteList* owner) override { m_owner = owner; }
    TFieldNote* GetObject() override { return this; }

    int ItemCount() const override { return int(m_items.size()); }
    TFieldNoteItem& Item(int index) override { return m_items.at(size_t(index)); }
    const TFieldNoteItem& Item(int index) const override { return m_items.at(size_t(index)); }
    void AddItem(TFieldNoteItem item) override { m_items.push_back(std::move(item)); }
    void ClearItems() override { m_items.clear(); }

    // Nothing worth keeping: no title, no calculation line and no comment. The caption and the
    // attached mark do not count.
    bool IsEmpty() const override { return m_title.isEmpty() && m_items.empty() && m_comment.isEmpty(); }

    void SetFieldValue(double value) override;
    double GetFieldValue() override;
    void ClearField() override;
    IFieldNotePtr Clone() const override;

    // Writes the note stream: version 2, title, comment, caption (a 32-bit length and the 8-bit
    // text each), the line count and per line its text and amount. The attached and modified
    // marks are not stored.
    void SaveToStream(QIODevice& stream) const override;
    // Reads a note stream of version 0, 1 or 2 (and later versions in the layout of 2). The texts
    // replace the note's; the lines read are appended after those it has. A stream that ends early
    // or claims more lines than it holds raises EInOutError; what was read so far stays.
    void LoadFromStream(QIODevice& stream) override;
    // Copies title, comment, attached mark, caption and lines of another note; owner and
    // modified mark stay.
    void Assign(const IFieldNote& source) override;
    // Empties title, comment, caption and lines; the attached mark stays.
    void Clear() override;
    void ClearItemValues() override;
    void ShowEditor(const TFieldNotePrintEvent& onPrint, const TPrintFieldNoteHeader& onPrintHeader) override;

    // The sum of the calculation lines.
    double ItemSum() const;

private:
    TFieldNoteList* m_owner = nullptr;
    bool m_modified = false;
    QString m_title;
    QString m_comment;
    bool m_attached = false;
    std::vector<TFieldNoteItem> m_items;
    QString m_caption;
};
