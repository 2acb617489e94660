/*
 * Keeps the notes of one form page as a list, stores them as a single bracketed text and holds the
 * lists open on the same page in step. Load splits that text and gives each note the address of
 * its field; Save writes the text and then makes the other lists on that address load it again.
 * Lists find each other through a process-wide registry that they join on construction and leave
 * on destruction. MoveStoredFieldNotes works on the stored text alone and touches no open list.
 */
#include "Engines/DuzoModelManager/DuzoFieldNoteList.h"

#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "platform/Currency.h"
#include "platform/Exception.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

// Every list of the process, so that a store on one page reaches the other views of that page.
std::vector<TDuzoFieldNoteList*>& OpenNoteLists()
{
    // Holds plain pointers and owns none of the lists.
    static std::vector<TDuzoFieldNoteList*> lists;
    return lists;
}


} // namespace

// The note texts of a stored list. The escaping of a note text leaves double quotes only around
// its parts, so a comma outside quotes and parentheses ends a note. The engine's list splitter is
// not used: it reads a backslash as an escape, which a title ending in "\" would turn into a lost
// closing quote and every following note into garbage.
QStringList SplitStoredNotes(QString text)
{
    text = text.trimmed();
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2);
    QStringList notes;
    QString current;
    bool quoted = false;
    // In (5,"a,b","","","0"),(7,"c","","","0") only the comma between the two notes is met at
    // depth 0 and outside quotes. A stray ")" cannot take the depth below 0.
    int depth = 0;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')' && depth > 0)
            --depth;
        if (!quoted && depth == 0 && c == u',') {
            notes << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        notes << current.trimmed();
    // Doubled commas leave empty pieces, which are not notes.
    notes.removeAll(QString());
    return notes;
}

namespace {

// The address of a page's stored notes; null where the form has no such page.
IDuzoAddressPtr FieldNotesAddress(const QString& package, int root, const QString& formId, int instance, int pageNo)
{
    try {
        return NewFieldAddress(package, root, formId, false, QStringLiteral("FieldNotes"), 0, pageNo, instance);
    } catch (const std::exception&) {
        // Callers test for null only, so a lookup that throws is turned into the same answer.
        return nullptr;
    }
}

} // namespace

int MoveStoredFieldNotes(const QString& package, int root, const QString& formId, int instance, int pageNo,
                         const QHash<int, int>& moves)
{
    const IDuzoAddressPtr address = FieldNotesAddress(package, root, formId, instance, pageNo);
    if (!address)
        return 0;
    const QString stored = GetDuzoEncodedText(*address);
    QStringList texts = SplitStoredNotes(stored);
    // A note is read only from its full text form with a field number: anything else may be
    // damaged, and what cannot be read is not rewritten.
    const auto fieldOf = [](const QString& text) {
        bool ok = false;
        // For (12,"a",...) the text between the parenthesis and the first comma is 12. The result
        // 0 stands for a text that cannot be read, and the loop below passes over it.
        const int fieldNo = text.startsWith(u'(') && text.endsWith(u')')
                                ? text.mid(1).section(u',', 0, 0).trimmed().toInt(&ok)
                                : 0;
        return ok ? fieldNo : 0;
    };
    // The fields that have a note at this moment; a move onto one of them is refused.
    QSet<int> noted;
    for (const QString& text : texts)
        noted.insert(fieldOf(text));
    int moved = 0;
    for (QString& text : texts) {
        const int from = fieldOf(text);
        const auto to = moves.constFind(from);
        if (from == 0 || to == moves.cend() || noted.contains(*to))
            continue;
        TDuzoFieldNote note(text);
        // The full parse must agree with the quick look at the number. An empty note is left alone
        // because AsText would return nothing for it and the stored text would be lost.
        if (note.FieldNo() != from || note.IsEmpty())
            continue;
        note.SetFieldNo(*to);
        text = note.AsText();
        // Keeping the set current lets a later note take the field just freed and stops two notes
        // from ending on the same field.
        noted.remove(from);
        noted.insert(*to);
        ++moved;
    }
    // Notes that did not move go back with their text as it was read. With nothing moved, the
    // engine is not written to at all.
    if (moved > 0)
        SetDuzoValueText(*address, u'[' + texts.join(u',') + u']');
    return moved;
}

TDuzoFieldNoteList::TDuzoFieldNoteList()
{
    OpenNoteLists().push_back(this);
}

TDuzoFieldNoteList::~TDuzoFieldNoteList()
{
    auto& lists = OpenNoteLists();
    // Save walks the registry, so a list that stayed in it after its end would be a dangling
    // pointer.
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

bool TDuzoFieldNoteList::Load(const QString& package, int root, int pageNo, int instance, const QString& formId)
{
    const IDuzoAddressPtr address = FieldNotesAddress(package, root, formId, instance, pageNo);
    if (!address)
        return false;
    // Save calls Load with the list's own members as arguments, and package and formId are
    // references to them. These members must therefore not be cleared before the loop below has
    // used them.
    m_package = package;
    m_root = root;
    m_instance = instance;
    m_formId = formId;
    m_pageNo = pageNo;
    m_address = address;
    Clear();
    for (const QString& text : SplitStoredNotes(GetDuzoEncodedText(*address))) {
        auto note = std::make_shared<TDuzoFieldNote>(text);
        // A dropped note leaves only this list; its text stays stored until the next Save writes
        // the list back.
        try {
            note->SetAddress(NewFieldValueAddress(package, root, formId, true, note->FieldNo(), pageNo, instance));
        } catch (const std::exception&) {
            continue; // the field went away with a newer form
        }
        if (note->Address())
            Add(note);
    }
    SetModified(false);
    return true;
}

std::shared_ptr<TDuzoFieldNote> TDuzoFieldNoteList::FindByField(int fieldNo) const
{
    for (int i = 0; i < Count(); ++i) {
        auto note = std::dynamic_pointer_cast<TDuzoFieldNote>(GetNote(i));
        if (note && note->FieldNo() == fieldNo)
            return note;
    }
    return nullptr;
}

void TDuzoFieldNoteList::Remove(const IFieldNotePtr& note)
{
    // The number is kept before the base class takes the note out, as Repaint otherwise reaches
    // only fields whose notes are still in the list.
    if (auto* duzo = note ? dynamic_cast<TDuzoFieldNote*>(note->GetObject()) : nullptr)
        m_removed.push_back(duzo->FieldNo());
    TFieldNoteList::Remove(note);
}

QString TDuzoFieldNoteList::StoredText() const
{
    // A list without notes is stored as "[]", which SplitStoredNotes reads back as no notes.
    QStringList texts;
    for (int i = 0; i < Count(); ++i) {
        if (auto note = std::dynamic_pointer_cast<TDuzoFieldNote>(GetNote(i)); note && !note->IsEmpty())
            texts << note->AsText();
    }
    return u'[' + texts.join(u',') + u']';
}

void TDuzoFieldNoteList::Save()
{
    if (!m_address)
        return;
    // The store has to come first, since the other lists read the stored text again.
    SetDuzoValueText(*m_address, StoredText());
    // The loop runs over a copy of the registry, so a list that registers during a reload or
    // repaint does not disturb the iteration.
    for (TDuzoFieldNoteList* other : std::vector<TDuzoFieldNoteList*>(OpenNoteLists())) {
        if (other == this || !other->m_address || !other->m_address->IsEqual(*m_address))
            continue;
        other->Load(other->m_package, other->m_root, other->m_pageNo, other->m_instance, other->m_formId);
        other->Repaint();
    }
    Repaint();
}

std::unique_ptr<TFieldNoteShowOptions> TDuzoFieldNoteList::CreateShowOptions(const IFieldNotePtr& note,
                                                                             const TFieldNotePrintEvent& onPrint,
                                                                             const TPrintFieldNoteHeader& onPrintHeader)
{
    auto* duzo = note ? dynamic_cast<TDuzoFieldNote*>(note->GetObject()) : nullptr;
    const bool amount = duzo && duzo->IsAmountField();
    // A field value of 12.34 travels as 123400; a field that is not numeric passes 0.
    const qint64 value = amount ? qint64(vn::RoundHalfToEven((long double)duzo->GetFieldValue() * 10000)) : 0;
    return std::make_unique<TFieldNoteShowOptions>(amount, onPrint, onPrintHeader, value, m_transferType);
}

void TDuzoFieldNoteList::EditNote(int fieldNo, const IDuzoAddressPtr& address, const TFieldNotePrintEvent& onPrint,
                                  const TPrintFieldNoteHeader& onPrintHeader, TTransferType kind)
{
    IFieldNotePtr note = FindByField(fieldNo);
    const bool isNew = !note;
    // An existing note keeps the address it has; the one passed in serves only a new note.
    if (isNew) {
        if (!address)
            return;
        note = std::make_shared<TDuzoFieldNote>(fieldNo, address);
        Add(note);
    }
    const std::unique_ptr<TFieldNoteShowOptions> options = CreateShowOptions(note, onPrint, onPrintHeader);
    options->TransferType = kind;
    TFieldNoteList::EditNote(note, *options, isNew);
}

void TDuzoFieldNoteList::Repaint()
{
    // The way to the views leads from the address's root to the manager and from there to the
    // model of the form instance. If either is not found, nothing is repainted.
    const auto manager = m_address ? FindDuzoModelManagerByRoot(m_address->GetRoot()) : nullptr;
    const auto model = manager ? manager->FindModel(m_formId, m_instance) : nullptr;
    if (model) {
        for (int i = 0; i < Count(); ++i)
            if (auto note = std::dynamic_pointer_cast<TDuzoFieldNote>(GetNote(i)))
                model->RepaintField(m_pageNo, note->FieldNo());
        for (int fieldNo : m_removed)
            model->RepaintField(m_pageNo, fieldNo);
    }
    // Cleared even when no model was found, so old field numbers do not pile up.
    m_removed.clear();
}
