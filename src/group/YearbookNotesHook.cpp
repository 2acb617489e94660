#include "group/YearbookNotesHook.h"

#include "System/Base/storage/StorageEntry.h"
#include "group/VnRoot.h"
#include "platform/StreamBytes.h"

#include <QBuffer>
#include <utility>

namespace {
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

TProtoEngine* GetYearbookNotesDoc(TVnRoot& root)
{
    if (TProtoEngine* doc = FindYearbookNotesDoc(root))
        return doc;
    if (!YearbookNotesFactory())
        return nullptr;
    TProtoEngine* doc = YearbookNotesFactory()(root);
    if (!doc)
        return nullptr;
    root.AddChild(doc);
    // Bytes kept before the engine existed are its stored notes.
    const QByteArray kept = root.KeptPayload(QStringLiteral("VnNotesArchiveEntry"));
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
    // Notes that cannot be read are a damaged file, which the open names to the user.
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
    } catch (const ECorruptFileException&) {
        throw;
    } catch (const Exception& error) {
        throw ECorruptFileException(QStringLiteral("%1: %2").arg(entryType, error.Message()));
    }
}

void WriteYearbookNotesEntry(TVnRoot& root, QIODevice& stream, const QString& entryType)
{
    if (IVnYearbookNotes* store = YearbookNotesStore(FindYearbookNotesDoc(root)))
        store->SaveToStream(stream);
    else
        stream.write(root.KeptPayload(entryType));
}
