#include "group/YearbookNotesHook.h"

#include "System/Base/NumberedMessage.h"
#include "System/Base/WorkProgress.h"
#include "System/Base/storage/StorageEntry.h"
#include "group/GroupMessages.h"
#include "group/VnRoot.h"
#include "platform/Log.h"
#include "platform/StreamBytes.h"

#include <QBuffer>
#include <utility>

namespace {
const QString kNotesEntryType = QStringLiteral("VnNotesArchiveEntry");
// "The notes could not be read ... kept unchanged in the file"
constexpr int kMsgNotesNotRead = 10763;
// "The notes would be larger than the open reads": the save is refused.
constexpr int kMsgNotesTooLargeToSave = 6171;
// "The notes are damaged in the file": the group opens without them, and they stay in the file.
constexpr int kMsgNotesDamaged = 6172;
// "The notes that could not be read would be lost": the save is refused.
constexpr int kMsgNotesWouldBeLost = 6173;
// "The notes are larger than the program reads": the group opens without them, and they stay.
constexpr int kMsgNotesTooLarge = 6174;
// "The notes could not be read, not even as stored": the group opens without them, and a save
// would lose them.
constexpr int kMsgNotesLostOnSave = 6175;
// "Save the group without the notes that could not be read?"
constexpr int kMsgSaveWithoutNotes = 6176;

// Refused at the open with nothing held to write back.
bool NotesLostOnSave(const TVnRoot& root)
{
    return root.PayloadRefused(kNotesEntryType) && !root.StoredPayload(kNotesEntryType)
           && root.KeptPayload(kNotesEntryType).isEmpty();
}

qint64& NotesBound()
{
    // With the notes model's own bound (768 MB) and one document's (384 MB), what keeps the open of
    // the files measured within about 1.4 GB: the XML is held whole while its model is read and
    // connected, and the links of the sums of many small notes, which the model's bound does not
    // count, take some three quarters of their model (README). It takes the
    // groups earlier versions saved as companies bring their notes, 100 companies with 20 notes of
    // 1 000 rows (some 271 MB of XML) among them.
    static qint64 bound = qint64(320) << 20;
    return bound;
}

// Passes the notes on to the entry's stream up to the bound; a write past it fails, and the save
// is refused before anything replaces the file.
class TBoundedWriter : public QIODevice
{
public:
    TBoundedWriter(QIODevice& target, qint64 bound) : m_target(target), m_bound(bound) { open(QIODevice::WriteOnly); }
    bool Over() const { return m_over; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (size > m_bound - m_written) {
            m_over = true;
            setErrorString(QStringLiteral("the notes are larger than %1 bytes").arg(m_bound));
            return -1;
        }
        const qint64 written = m_target.write(data, size);
        if (written > 0)
            m_written += written;
        if (written != size)
            setErrorString(m_target.errorString());
        return written;
    }

private:
    QIODevice& m_target;
    qint64 m_bound;
    qint64 m_written = 0;
    bool m_over = false;
};

TYearbookNotesFactory& YearbookNotesFactory()
{
    static TYearbookNotesFactory factory;
    return factory;
}

IVnYearbookNotes* YearbookNotesStore(TProtoEngine* engine)
{
    return dynamic_cast<IVnYearbookNotes*>(engine);
}
} // namespace

TYearbookNotesFactory SetYearbookNotesFactory(TYearbookNotesFactory factory)
{
    return std::exchange(YearbookNotesFactory(), std::move(factory));
}

TProtoEngine* FindYearbookNotesDoc(const TVnRoot& root)
{
    return root.FindDocOfType(kDocTypeYearbookNotes);
}

bool YearbookNotesRefused(const TVnRoot& root)
{
    return root.PayloadRefused(kNotesEntryType);
}

TProtoEngine* GetYearbookNotesDoc(TVnRoot& root)
{
    if (TProtoEngine* doc = FindYearbookNotesDoc(root))
        return doc;
    // Notes made now would be empty, and a save would write them over the stored ones.
    if (!YearbookNotesFactory() || YearbookNotesRefused(root))
        return nullptr;
    TProtoEngine* doc = YearbookNotesFactory()(root);
    if (!doc)
        return nullptr;
    root.AddChild(doc);
    // Bytes kept before the engine existed are its stored notes.
    const QByteArray kept = root.KeptPayload(kNotesEntryType);
    if (!kept.isEmpty()) {
        if (IVnYearbookNotes* store = YearbookNotesStore(doc)) {
            QByteArray bytes = kept;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            store->LoadFromStream(buffer);
        }
    }
    return doc;
}

void ReadYearbookNotesEntry(TVnRoot& root, QIODevice& stream, const QString& entryType)
{
    const QByteArray bytes = vn::RemainingBytes(stream);
    root.KeepPayload(entryType, bytes);
    if (bytes.isEmpty() || !YearbookNotesFactory())
        return;
    try {
        TProtoEngine* doc = FindYearbookNotesDoc(root);
        if (!doc) {
            // Made now, it reads the kept bytes itself.
            GetYearbookNotesDoc(root);
        } else if (IVnYearbookNotes* store = YearbookNotesStore(doc)) {
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            store->LoadFromStream(buffer);
        }
        // Read, the notes are their model: the bytes would only hold their size again while the
        // group is open.
        root.KeepPayload(entryType, QByteArray());
    } catch (const EWorkCancelled&) {
        throw;
    } catch (const Exception& error) {
        // Notes that cannot be read keep the group open without them: the rest of the group is
        // sound, and the stored notes stay in the file as they are, for a later build to read.
        // The cause, in the words of the layers below, goes to the log; the user is told what it
        // means for the notes.
        vn::LogLine(QStringLiteral("ReadYearbookNotesEntry: %1: %2").arg(entryType, error.Message()));
        if (TProtoEngine* doc = FindYearbookNotesDoc(root))
            root.RemoveAndFree(doc);
        root.RefusePayload(entryType);
        ShowGroupMessage(QStringLiteral("F3615"), kMsgNotesNotRead);
    }
}

void RefuseUnpackedYearbookNotes(TVnRoot& root, const QString& entryType, const TUnpackFailure& failure)
{
    vn::LogLine(QStringLiteral("ReadYearbookNotesEntry: %1: %2").arg(entryType, failure.Message));
    if (TProtoEngine* doc = FindYearbookNotesDoc(root))
        root.RemoveAndFree(doc);
    // Refused with no bytes kept: an entry that was read is never refused empty (see above). The
    // entry as stored is written back as it stands.
    root.KeepPayload(entryType, QByteArray());
    root.KeepStoredPayload(entryType, failure.Stored);
    root.RefusePayload(entryType);
    // Only notes held as stored can be written back; of the others nothing is promised.
    if (!failure.Stored)
        ShowGroupMessage(QStringLiteral("F3615"), kMsgNotesLostOnSave);
    else if (failure.TooLarge)
        ShowGroupMessage(QStringLiteral("F3615"), kMsgNotesTooLarge, QString::number(NotesBound() >> 20));
    else
        ShowGroupMessage(QStringLiteral("F3615"), kMsgNotesDamaged);
}

bool ConfirmDroppingUnreadNotes(TVnRoot& root)
{
    if (!NotesLostOnSave(root))
        return true;
    if (AskGroupQuestion(kMsgSaveWithoutNotes) != kGroupAnswerYes)
        return false;
    root.DropRefusedPayload(kNotesEntryType);
    return true;
}

std::shared_ptr<const TZipStoredEntry> StoredYearbookNotes(const TVnRoot& root, const QString& entryType)
{
    return root.PayloadRefused(entryType) ? root.StoredPayload(entryType) : nullptr;
}

std::function<void(QIODevice& stream)> YearbookNotesEntryWriter(TVnRoot& root, const QString& entryType)
{
    IVnYearbookNotes* store = YearbookNotesStore(FindYearbookNotesDoc(root));
    if (store && !root.PayloadRefused(entryType)) {
        store->PrepareSave();
        return [store, bound = NotesBound()](QIODevice& stream) {
            TBoundedWriter bounded(stream, bound);
            try {
                store->SaveToStream(bounded);
            } catch (const Exception&) {
                if (bounded.Over())
                    throw ENumberedMessage(kMsgNotesTooLargeToSave, QString::number(bound >> 20));
                throw;
            }
        };
    }
    if (StoredYearbookNotes(root, entryType))
        throw EArgumentError(QStringLiteral("YearbookNotesEntryWriter: the notes are kept as stored, for the group file alone"));
    // Notes refused at the open with nothing held could not even be read as stored: saving would
    // lose them.
    if (root.PayloadRefused(entryType) && root.KeptPayload(entryType).isEmpty())
        throw ENumberedMessage(kMsgNotesWouldBeLost, QString());
    return [kept = root.KeptPayload(entryType)](QIODevice& stream) { stream.write(kept); };
}

void WriteYearbookNotesEntry(TVnRoot& root, QIODevice& stream, const QString& entryType)
{
    YearbookNotesEntryWriter(root, entryType)(stream);
}

qint64 NotesEntryBound()
{
    return NotesBound();
}

qint64 SetNotesEntryBound(qint64 bound)
{
    return std::exchange(NotesBound(), bound);
}
