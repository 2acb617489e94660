/*
 * Collects work during a form-data conversion and carries it out afterwards: queued recalculations
 * on one side, field notes on the other. A recalculation is packed into a fixed-size record in a
 * memory buffer, and ProcessAll reads the records back in order and hands each to the virtual
 * ProcessEntry. Pushing, searching and processing share the buffer's one position, so each depends
 * on where the last one left it. Notes wait in a pending list until their value moves or the form
 * is done, and are attached only in Finish.
 */
#include "import/ConvertStacks.h"

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoFieldNote.h"
#include "Engines/DuzoModelManager/DuzoFieldNoteList.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "System/Base/MessageDialogs.h"
#include "dc/FeConvert.h"
#include "import/Convert.h"

#include <QDataStream>
#include <algorithm>

using namespace vn::duzo;

TVirtualStack::TVirtualStack()
{
    open(QIODevice::ReadWrite);
}

namespace {

QByteArray ConvStackRecord(const TFldStackEntry& entry)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The widths must add up to kRecordSize: 4 for the zero root, 1 + 1 + 2 + 4 + 1 for the
    // fields, 3 for padding and 5 times 4 for the path make 36. ConvStackEntry reads in the same
    // order, so a change here has to be made in both.
    out << qint32(0) << entry.ModuleLetter << entry.Page << entry.Instance << entry.Field << entry.Code
        << quint8(0) << quint8(0) << quint8(0);
    for (std::int32_t p : entry.Path)
        out << p;
    return bytes;
}

TFldStackEntry ConvStackEntry(const QByteArray& bytes)
{
    TFldStackEntry entry;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 root = 0;
    quint8 pad = 0;
    in >> root >> entry.ModuleLetter >> entry.Page >> entry.Instance >> entry.Field >> entry.Code >> pad >> pad >> pad;
    for (std::int32_t& p : entry.Path)
        in >> p;
    return entry;
}

bool ConvStackEntriesEqual(const TFldStackEntry& a, const TFldStackEntry& b)
{
    // The wanted entry b decides what is compared. With a module letter the path is ignored;
    // without one only path and code count, and an entry whose path starts with -1 never matches.
    if (b.ModuleLetter != 0)
        return a.Code == b.Code && a.Field == b.Field && a.Instance == b.Instance && a.Page == b.Page
            && a.ModuleLetter == b.ModuleLetter;
    return a.Path[0] != -1 && a.Path == b.Path && a.Code == b.Code;
}

} // namespace

void TFldStack::Push(const TFldStackEntry& entry)
{
    // Writes at the current position, which must be the end or a queued record is overwritten;
    // IsNotOnStack and ProcessAll leave it there.
    write(ConvStackRecord(entry));
    ++m_count;
}

bool TFldStack::ReadNext(TFldStackEntry& entry)
{
    const QByteArray bytes = read(kRecordSize);
    if (bytes.size() < kRecordSize)
        return false;
    entry = ConvStackEntry(bytes);
    return true;
}

void TFldStack::PushEntry(const QString&, std::uint8_t moduleLetter, const std::array<std::int32_t, 5>& path,
                          std::uint8_t code, std::uint32_t field, int instance, std::uint8_t page)
{
    TFldStackEntry entry;
    entry.ModuleLetter = moduleLetter;
    entry.Page = page;
    entry.Instance = std::uint16_t(instance);
    entry.Field = field;
    entry.Code = code;
    entry.Path = path;
    Push(entry);
}

bool TFldStack::IsNotOnStack(const QString& rootId, std::uint8_t moduleLetter, const std::array<std::int32_t, 5>& path,
                             std::uint8_t code, std::uint32_t field, int instance, std::uint8_t page)
{
    if (IsEmpty())
        return true;
    TFldStackEntry wanted;
    wanted.ModuleLetter = moduleLetter;
    wanted.Page = page;
    // Narrowed as in PushEntry, so that both sides compare alike: instance 65537 is stored and
    // searched as 1.
    wanted.Instance = std::uint16_t(instance);
    wanted.Field = field;
    wanted.Code = code;
    wanted.Path = path;
    bool found = false;
    // Every entry belongs to this stack's document.
    if (rootId == m_rootId) {
        // The search starts at the first record, so entries that ProcessAll has already evaluated
        // are found as well; they are not removed.
        seek(0);
        TFldStackEntry entry;
        while (!found && ReadNext(entry))
            found = ConvStackEntriesEqual(entry, wanted);
    }
    seek(size());
    return !found;
}

bool TFldStack::ProcessEntry(const TFldStackEntry& entry)
{
    if (entry.Code != 'h')
        return false;
    // A module field is addressed in the module that ProcessAll selected just before; the entry's
    // letter is not looked at here. With no converter modules the entry still counts as handled.
    if (entry.Path[0] == -1) {
        TProtoFeConvert* modules = TConvert::Modules();
        if (!modules)
            return true;
        if (modules->IsEndless(entry.Page, entry.Instance, entry.Field))
            modules->NotifyRowDelete(entry.Page, entry.Instance, entry.Field);
        modules->MarkModuleModified(m_rootId.toInt());
        return true;
    }
    TBinPathObj path;
    path.SetPathRec({entry.Path[0], entry.Path[1], entry.Path[2], entry.Path[3], entry.Path[4]});
    IDuzoAddressPtr address = NewDuzoAddressFromBinPath(path, true);
    // The value is read and written back with the accessor pair of its field type. A type not
    // listed is left as it is, and the entry still counts as handled.
    const int type = GetDuzoInterface().GetFieldType(address->GetBinPath());
    switch (type) {
    case ftBool: SetDuzoBoolean(*address, IsDuzoTrue(*address)); break;
    case ftDouble: case ftShare: case ftPercent: case ftCurrency: SetDuzoFloat(*address, GetDuzoFloat(*address)); break;
    case ftString: SetDuzoString(*address, GetDuzoString(*address)); break;
    case ftDate: case ftSsn: case ftEncoded: {
        const QString text = GetDuzoEncodedText(*address);
        if (text.isEmpty())
            SetDuzoNothing(*address);
        else
            SetDuzoValueText(*address, text);
        break;
    }
    case ftInt: case ftEnclNo: case ftInstanceNo: case ftAmount: SetDuzoInteger(*address, GetDuzoInteger(*address)); break;
    default: break;
    }
    return true;
}

void TFldStack::ProcessAll()
{
    if (IsEmpty())
        return;
    seek(0);
    TFldStackEntry entry;
    while (ReadNext(entry)) {
        // ProcessEntry may push or search and so move the position; the place of the next record,
        // 36 after the first one, is kept and restored below. Records added at the end meanwhile
        // are therefore processed in this same loop.
        const qint64 next = pos();
        QString text;
        if (entry.Path[0] == -1) {
            if (TProtoFeConvert* modules = TConvert::Modules())
                modules->SelectModule(m_rootId.toInt(), QChar(entry.ModuleLetter));
            text = QString::number(entry.Field).rightJustified(5, u' ');
        } else {
            text = QString::number(entry.Path[2]);
        }
        if (IMessageDialogs* dialogs = GetMessageDialogs())
            dialogs->ShowInfoWindow(QStringLiteral("Updating calculations. It can take a while... %1").arg(text));
        ProcessEntry(entry);
        seek(next);
    }
    seek(size());
}

TLocalFldStack::TLocalFldStack(TConvert& converter) : TFldStack(converter.RootId()), m_converter(converter)
{
}

// Anything the base class declines, that is a code other than 'h', goes to the converter, so each
// entry counts as handled.
bool TLocalFldStack::ProcessEntry(const TFldStackEntry& entry)
{
    if (!TFldStack::ProcessEntry(entry))
        m_converter.HandleStackEntry(entry);
    return true;
}

// ---- TFieldNoteCnv ----

TFieldNoteCnv::TFieldNoteCnv(QString rootId, bool breakFlag) : m_rootId(std::move(rootId)), m_break(breakFlag)
{
}

TFieldNoteCnv::~TFieldNoteCnv() = default;

bool TFieldNoteCnv::ClearLinesOfMovedNote(const QString&, int, int, int)
{
    return m_break;
}

// A note always follows its value: left on the old field number it would sit on whatever field
// now has that number.
bool TFieldNoteCnv::NoteFollowsValue(const QString&, int, int, int)
{
    return true;
}

void TFieldNoteCnv::CollectInstanceNotes(const QString& formId, int instance, const QString& encodedNotes, int page)
{
    // Notes still pending from an earlier instance are dropped here; FormCreated must have run
    // first to keep them.
    m_pending.clear();
    for (const QString& text : SplitStoredNotes(encodedNotes))
        if (!text.isEmpty())
            m_pending.push_back(std::make_shared<TDuzoFieldNote>(text));
    m_pendingFormId = formId;
    m_pendingInstance = instance;
    m_pendingPage = page;
}

void TFieldNoteCnv::MoveNotesOfValue(const QString& newFormId, int instance, int newField, int oldField, int newPage)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                 [oldField](const auto& note) { return note->FieldNo() == oldField; });
    if (it == m_pending.end())
        return;
    // The pointer is copied before the erase, which makes the iterator invalid. One call moves one
    // note, the first with the old number.
    std::shared_ptr<TDuzoFieldNote> note = *it;
    m_pending.erase(it);
    if (NoteFollowsValue(newFormId, instance, oldField, newPage))
        note->SetFieldNo(newField);
    m_items.push_back({newFormId, instance, newPage, note});
}

// The notes whose values never came through the converter stay where they are.
void TFieldNoteCnv::PendingToItems()
{
    // Going backwards settles duplicates: of two notes A and B on one field, B is put in first,
    // the stable sort keeps that order and AttachNote replaces B with A, so the first collected
    // stays.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
        m_items.push_back({m_pendingFormId, m_pendingInstance, m_pendingPage, *it});
    m_pending.clear();
}

void TFieldNoteCnv::FormCreated()
{
    PendingToItems();
}

void TFieldNoteCnv::SortItems()
{
    std::stable_sort(m_items.begin(), m_items.end(), [](const TFieldNoteCnvObj& a, const TFieldNoteCnvObj& b) {
        if (const int c = QString::localeAwareCompare(a.FormId, b.FormId))
            return c < 0;
        if (a.Instance != b.Instance)
            return a.Instance < b.Instance;
        if (a.Page != b.Page)
            return a.Page < b.Page;
        return a.Note->FieldNo() < b.Note->FieldNo();
    });
}

void TFieldNoteCnv::Finish()
{
    PendingToItems();
    for (int i = ItemCount() - 1; i >= 0; --i)
        if (!CanAddress(m_items[size_t(i)]))
            m_items.erase(m_items.begin() + i);
    SortItems();
    for (const TFieldNoteCnvObj& item : m_items)
        AttachNote(item, ClearLinesOfMovedNote(item.FormId, item.Instance, item.Note->FieldNo(), item.Page));
}

bool TFieldNoteCnv::CanAddress(const TFieldNoteCnvObj& item)
{
    // An exception from the address lookup means the same as no address: Finish drops that note.
    try {
        return NewFieldValueAddress(QString(), m_rootId.toInt(), item.FormId, false, item.Note->FieldNo(), item.Page,
                                    item.Instance)
            != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

void TFieldNoteCnv::AttachNote(const TFieldNoteCnvObj& item, bool clearLines)
{
    TDuzoFieldNoteList list;
    if (!list.Load(QString(), m_rootId.toInt(), item.Page, item.Instance, item.FormId))
        return;
    if (clearLines)
        item.Note->ClearItemValues();
    if (auto old = list.FindByField(item.Note->FieldNo()))
        list.Remove(old);
    list.Add(item.Note);
    list.Save();
}
