#pragma once

#include "Engines/DuzoModelManager/DuzoFieldNote.h"
#include "System/Base/FieldNoteList.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

// The notes of one page of one form instance. The engine keeps them as the encoded text of the
// page's "FieldNotes" attribute; every change is written back at once, and the other lists open
// on the same page (another view of it) read it again.
class TDuzoFieldNoteList : public TFieldNoteList
{
public:
    TDuzoFieldNoteList();
    ~TDuzoFieldNoteList() override;

    // Reads the notes of page "sid"<pageNo> of the instance. False, and nothing changed, when the
    // page has no "FieldNotes" attribute. Notes whose field no longer exists are dropped.
    bool Load(const QString& package, int root, int pageNo, int instance, const QString& formId);

    const QString& FormId() const { return m_formId; }
    int PageNo() const { return m_pageNo; }
    const IDuzoAddressPtr& Address() const { return m_address; }
    // Field numbers of the notes removed since the last store; their marks go at the next repaint.
    const std::vector<int>& Removed() const { return m_removed; }

    std::shared_ptr<TDuzoFieldNote> FindByField(int fieldNo) const;

    void Remove(const IFieldNotePtr& note) override;
    // Writes the notes back and makes every view of the page show their marks.
    void Save() override;
    // Numeric fields show their lines; the value travels as the amount x 10000. The transfer type
    // is the list's own, which EditNote replaces by its caller's.
    std::unique_ptr<TFieldNoteShowOptions> CreateShowOptions(const IFieldNotePtr& note,
                                                             const TFieldNotePrintEvent& onPrint,
                                                             const TPrintFieldNoteHeader& onPrintHeader) override;

    // How the sum reaches the field when a note is opened from a list rather than from its field.
    TTransferType TransferType() const { return m_transferType; }
    void SetTransferType(TTransferType type) { m_transferType = type; }

    using TFieldNoteList::EditNote;
    // Opens the note of the field; a field without one gets a new note on address (nothing
    // without an address), which leaves the list again when the user cancels.
    void EditNote(int fieldNo, const IDuzoAddressPtr& address, const TFieldNotePrintEvent& onPrint,
                  const TPrintFieldNoteHeader& onPrintHeader, TTransferType kind);
    // The views of the form instance repaint the noted and the removed fields.
    void Repaint();

    // The stored text: "[" the notes' text forms "]", empty notes left out.
    QString StoredText() const;

private:
    QString m_package;
    int m_root = -1;
    int m_instance = 0;
    QString m_formId;
    int m_pageNo = 0;
    IDuzoAddressPtr m_address;
    std::vector<int> m_removed;
    TTransferType m_transferType = TTransferType::ttTransfer;
};

// The note texts of a stored "FieldNotes" value, one per note.
QStringList SplitStoredNotes(QString text);

// Moves the stored notes of page "sid"<pageNo> of the instance from the fields of moves' keys to
// the fields of its values, where a form now shows their values: the count moved. A note whose
// text cannot be read, or whose new field has a note already, stays as stored; a page without
// notes, or without a "FieldNotes" attribute, is left alone.
int MoveStoredFieldNotes(const QString& package, int root, const QString& formId, int instance, int pageNo,
                         const QHash<int, int>& moves);
