/*
 * Runs the editing of a note from the dialog to the saved list, and keeps the dialog and print
 * handlers that other code installs. ShowNote gets options from the concrete list and EditNote
 * passes them to the dialog. The dialog's answer, the note's content and the options' Transfer and
 * Value then decide whether the note leaves the list and whether the annotated value is written.
 */
#include "System/Base/FieldNoteList.h"

#include <algorithm>

namespace {

TFieldNoteDialog& InstalledFieldNoteDialog()
{
    // Created on first use, so a handler can be installed from another static initialiser whatever
    // the order.
    static TFieldNoteDialog dialog;
    return dialog;
}

TFieldNotePrintEvent& InstalledFieldNotePrinter()
{
    static TFieldNotePrintEvent printer;
    return printer;
}

} // namespace

// The scaled value is turned back into an amount: 123400 becomes 12.34.
TFieldNoteShowOptions::TFieldNoteShowOptions(bool showValue, TFieldNotePrintEvent onPrint,
                                             TPrintFieldNoteHeader onPrintHeader, qint64 valueScaled,
                                             TTransferType transferType)
    : OnPrint(std::move(onPrint)),
      ShowValue(showValue),
      Value(double(valueScaled) / 10000.0),
      TransferType(transferType),
      OnPrintHeader(std::move(onPrintHeader))
{
}

// With ttAlwaysAsk, an opening sum of 100000, a new sum of 150000 and a value of 100000, a note
// with lines gets the question. With ttTransfer the same numbers give true unasked; there the
// question is left for an unchanged sum that differs from the value.
bool DecideFieldNoteTransfer(TTransferType type, qint64 newSum, qint64 initialSum, qint64 value, bool noteEmpty,
                             bool hasLines, const std::function<bool()>& ask)
{
    const bool changed = newSum != initialSum && type != TTransferType::ttNeverTransfer;
    if (type == TTransferType::ttNeverTransfer || value == newSum)
        return changed;
    if (type == TTransferType::ttTransfer && changed)
        return true;
    if (type == TTransferType::ttAlwaysAsk && noteEmpty)
        return changed;
    // The question: only lines that differ from the field are worth asking about.
    if (!hasLines)
        return changed;
    // An empty ask counts as No.
    return ask && ask();
}

void TFieldNoteList::Remove(const IFieldNotePtr& note)
{
    const auto it = std::find(m_notes.begin(), m_notes.end(), note);
    if (it != m_notes.end())
        m_notes.erase(it);
}

void TFieldNoteList::Delete(const IFieldNotePtr& note)
{
    note->Clear();
    Remove(note);
    Save();
}

void TFieldNoteList::ClearAllItemValues()
{
    for (const IFieldNotePtr& note : m_notes)
        note->ClearItemValues();
}

void TFieldNoteList::Add(const IFieldNotePtr& note)
{
    // Duplicates are not checked: a note added twice stands here twice, and Remove takes out one
    // occurrence per call.
    m_notes.push_back(note);
    note->SetOwner(this);
}

void TFieldNoteList::SetModified(bool value)
{
    m_modified = value;
    if (!value) {
        for (const IFieldNotePtr& note : m_notes)
            note->SetModified(false);
    }
}

void TFieldNoteList::EditNote(const IFieldNotePtr& note, TFieldNoteShowOptions& options, bool isNew)
{
    if (!note)
        return;
    if (!ShowFieldNoteDialog(note, options, false)) {
        if (isNew)
            Remove(note);
        return;
    }
    // This test comes before the transfer, so an emptied note leaves the annotated value alone
    // even when Transfer is set.
    if (note->IsEmpty()) {
        Delete(note);
        return;
    }
    // Only a decided transfer touches the field: a note holding just a comment, or lines that
    // sum to what the field already holds, leaves the value alone.
    if (options.Transfer) {
        // An amount without lines has no sum to write, so the field is cleared rather than set to
        // 0.
        if (options.ShowValue && note->ItemCount() == 0)
            note->ClearField();
        else
            note->SetFieldValue(options.Value);
    }
    Save();
}

void TFieldNoteList::ShowNote(const IFieldNotePtr& note, bool isNew, const TFieldNotePrintEvent& onPrint,
                              const TPrintFieldNoteHeader& onPrintHeader)
{
    if (!note)
        return;
    const std::unique_ptr<TFieldNoteShowOptions> options = CreateShowOptions(note, onPrint, onPrintHeader);
    EditNote(note, *options, isNew);
}

TFieldNoteListList::~TFieldNoteListList()
{
    for (const TFieldNoteListListItem& item : m_items) {
        // Lists added without ownership stay with their holder. An owned list may be added only
        // once, as a second owning entry would delete it again.
        if (item.OwnsList)
            delete item.List;
    }
}

void TFieldNoteListList::AddList(TFieldNoteList* list, bool ownsList)
{
    m_items.push_back({list, ownsList});
}

void SetFieldNoteDialog(TFieldNoteDialog dialog)
{
    InstalledFieldNoteDialog() = std::move(dialog);
}

bool ShowFieldNoteDialog(const IFieldNotePtr& note, TFieldNoteShowOptions& options, bool showAttachedBox)
{
    const TFieldNoteDialog& dialog = InstalledFieldNoteDialog();
    return dialog && dialog(note, options, showAttachedBox);
}

void SetFieldNotePrinter(TFieldNotePrintEvent printer)
{
    InstalledFieldNotePrinter() = std::move(printer);
}

const TFieldNotePrintEvent& FieldNotePrinter()
{
    return InstalledFieldNotePrinter();
}
