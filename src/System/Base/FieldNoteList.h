#pragma once

#include "System/Base/FieldNote.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

// The parameters and results of editing one note.
class TFieldNoteShowOptions
{
public:
    // valueScaled is the annotated value times 10000.
    TFieldNoteShowOptions(bool showValue, TFieldNotePrintEvent onPrint, TPrintFieldNoteHeader onPrintHeader,
                          qint64 valueScaled, TTransferType transferType);

    // Result: the sum is to be carried into the annotated value.
    bool Transfer = false;
    // Empty disables printing from the dialog.
    TFieldNotePrintEvent OnPrint;
    // The annotated value is an amount; only then are the calculation lines shown.
    bool ShowValue = false;
    // In: the annotated value. Out (with ShowValue): the sum of the lines as saved.
    double Value = 0;
    TTransferType TransferType = TTransferType::ttTransfer;
    TPrintFieldNoteHeader OnPrintHeader;
};

// Whether the dialog carries the new sum into the annotated value. Sums and value are fixed-point
// (amount x 10000): newSum as saved, initialSum when the dialog opened, value the annotated value.
// ask puts the question and answers whether the user said Yes.
bool DecideFieldNoteTransfer(TTransferType type, qint64 newSum, qint64 initialSum, qint64 value, bool noteEmpty,
                             bool hasLines, const std::function<bool()>& ask);

// The notes of one holder (a form instance, a worksheet, a print run), with the editing flow
// every kind of list shares.
class TFieldNoteList
{
public:
    TFieldNoteList() = default;
    virtual ~TFieldNoteList() = default;
    TFieldNoteList(const TFieldNoteList&) = delete;
    TFieldNoteList& operator=(const TFieldNoteList&) = delete;

    // Takes the note out of the list (its first occurrence).
    virtual void Remove(const IFieldNotePtr& note);
    // Persists the list in the holder's own way.
    virtual void Save() = 0;
    // Empties the note, takes it out and saves the list.
    virtual void Delete(const IFieldNotePtr& note);
    virtual std::unique_ptr<TFieldNoteShowOptions> CreateShowOptions(const IFieldNotePtr& note,
                                                                     const TFieldNotePrintEvent& onPrint,
                                                                     const TPrintFieldNoteHeader& onPrintHeader) = 0;
    // Every line's amount becomes 0 (the notes move to a new financial year).
    virtual void ClearAllItemValues();

    // Appends the note and makes this list its owner.
    void Add(const IFieldNotePtr& note);
    void Clear() { m_notes.clear(); }
    void RemoveAt(int index) { Remove(GetNote(index)); }
    int Count() const { return int(m_notes.size()); }
    IFieldNotePtr GetNote(int index) const { return m_notes.at(size_t(index)); }
    bool Modified() const { return m_modified; }
    // False also clears the mark of every note.
    void SetModified(bool value);

    // Opens the dialog on the note with the options and settles the outcome: an emptied note is
    // deleted; the value is written (or, without lines, cleared) only when the dialog decided to
    // transfer; the list is saved. Cancelling on a note made for this edit takes it out again.
    void EditNote(const IFieldNotePtr& note, TFieldNoteShowOptions& options, bool isNew);
    void ShowNote(const IFieldNotePtr& note, bool isNew, const TFieldNotePrintEvent& onPrint,
                  const TPrintFieldNoteHeader& onPrintHeader);

private:
    std::vector<IFieldNotePtr> m_notes;
    bool m_modified = false;
};

// All field-note lists of one document, for the all-notes view and the print tree.
class TFieldNoteListList
{
public:
    struct TFieldNoteListListItem
    {
        TFieldNoteList* List = nullptr;
        bool OwnsList = false;
    };

    TFieldNoteListList() = default;
    ~TFieldNoteListList();
    TFieldNoteListList(const TFieldNoteListList&) = delete;
    TFieldNoteListList& operator=(const TFieldNoteListList&) = delete;

    void AddList(TFieldNoteList* list, bool ownsList);
    void AddList(std::unique_ptr<TFieldNoteList> list) { AddList(list.release(), true); }
    int Count() const { return int(m_items.size()); }
    TFieldNoteList* GetList(int index) const { return m_items.at(size_t(index)).List; }

private:
    std::vector<TFieldNoteListListItem> m_items;
};

// A model manager of a document that holds field notes: it appends one list per note holder,
// owned by Lists, with every note's caption set.
class IFieldNotesProvider
{
public:
    virtual void AddFieldNoteLists(TFieldNoteListList& lists) = 0;

protected:
    ~IFieldNotesProvider() = default;
};

// The field-note dialog (title, calculation lines, comment); the windows library installs it.
// Answers whether the user saved, and then has stored the dialog into the note and settled the
// options' Transfer and Value. Without an installed dialog every edit counts as cancelled.
// Prints or previews one note; the print engine installs it at start-up. Empty until then, which
// disables printing from the dialog.
void SetFieldNotePrinter(TFieldNotePrintEvent printer);
const TFieldNotePrintEvent& FieldNotePrinter();

using TFieldNoteDialog = std::function<bool(const IFieldNotePtr& note, TFieldNoteShowOptions& options,
                                            bool showAttachedBox)>;
void SetFieldNoteDialog(TFieldNoteDialog dialog);
bool ShowFieldNoteDialog(const IFieldNotePtr& note, TFieldNoteShowOptions& options, bool showAttachedBox);
