#include "group/YearbookNotesHook.h"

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
            return;
        }
        if (IVnYearbookNotes* store = YearbookNotesStore(doc)) {
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            store->LoadFromStream(buffer);
        }
    } catch (const EWorkCancelled&) {
        throw;
    } catch (const Exception& error) {
        // Notes that cannot be read keep the group open without them: the rest of the group is
        // sound, and the stored notes stay in the file as they are, for a later build to read.
        vn::LogLine(QStringLiteral("ReadYearbookNotesEntry: %1: %2").arg(entryType, error.Message()));
        if (TProtoEngine* doc = FindYearbookNotesDoc(root))
            root.RemoveAndFree(doc);
        root.RefusePayload(entryType);
        ShowGroupMessage(QStringLiteral("F3615"), kMsgNotesNotRead, error.Message());
    }
}

void WriteYearbookNotesEntry(TVnRoot& root, QIODevice& stream, const QString& entryType)
{
    IVnYearbookNotes* store = YearbookNotesStore(FindYearbookNotesDoc(root));
    if (store && !root.PayloadRefused(entryType))
        store->SaveToStream(stream);
    else
        stream.write(root.KeptPayload(entryType));
}
