/*
 * Turns the entry elements of a document's index into a tree of readers and runs loading over that
 * tree. CreateReadEntry looks the element's type up in a process-wide registry, and initialising a
 * reader creates its children the same way, so one call builds everything below an element. Types
 * must therefore be registered before an index is read. Load and EndLoad then pass the target down
 * from each reader to its children unless a derived reader overrides them.
 */
#include "System/Base/storage/StorageEntry.h"

#include "System/Base/TextConvert.h"
#include "platform/Log.h"

#include <QBuffer>

namespace {

std::unique_ptr<TStorageEntryFactory>& FactoryInstance()
{
    // Left empty until GetStorageEntryFactory fills it, so that UnregisterStorageEntry can tell
    // that nothing was ever registered.
    static std::unique_ptr<TStorageEntryFactory> factory;
    return factory;
}

} // namespace

TStorageReadEntry::TStorageReadEntry(const TXMLEntryType& element, TStorageMetaData* metaData)
    : m_element(element), m_metaData(metaData)
{
}

TStorageReadEntry::~TStorageReadEntry() = default;

void TStorageReadEntry::Initialize()
{
    ReadInfo(m_element.GetInfo());
    CreateChildren();
}

void TStorageReadEntry::ReadInfo(vn::XmlNode)
{
}

void TStorageReadEntry::Load(void* target)
{
    LoadChildren(target);
}

void TStorageReadEntry::EndLoad(void* target)
{
    EndLoadChildren(target, -1);
}

void TStorageReadEntry::ReadStream(std::unique_ptr<QIODevice>&, int, void*)
{
}

std::unique_ptr<QIODevice> TStorageReadEntry::CreateStream(int, void*)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    return buffer;
}

bool TStorageReadEntry::ReadChildren(IStorageReadManager&, void*)
{
    return false;
}

TStorageReadEntry& TStorageReadEntry::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        throw EArgumentError(QStringLiteral("TStorageReadEntry.GetChild: index %1 out of range.").arg(index));
    return *m_children[static_cast<size_t>(index)];
}

void TStorageReadEntry::CreateChildren()
{
    m_children.clear();
    if (!m_element.HasChildren())
        return;
    for (const TXMLEntryType& element : m_element.GetChildren().Entries()) {
        // Skipped elements leave no gap: if the second of three has an unregistered type,
        // GetChild(1) is the reader of the third.
        if (auto child = CreateReadEntry(element, m_metaData))
            m_children.push_back(std::move(child));
    }
}

void TStorageReadEntry::LoadChildren(void* target)
{
    for (int i = 0; i < GetChildCount(); ++i) {
        try {
            m_children[static_cast<size_t>(i)]->Load(target);
        } catch (...) {
            // For i = 0 there is nothing to end, and passing i - 1 = -1 would mean all children,
            // including those never loaded.
            if (i > 0) {
                try {
                    EndLoadChildren(target, i - 1);
                } catch (...) {
                    // The first failure is the one the caller learns of.
                    vn::LogCaughtError(QStringLiteral("TStorageReadEntry.LoadChildren: ending a rolled-back load"));
                }
            }
            // Raises the original exception, with its type kept; the one from the rollback has
            // been dealt with by now.
            throw;
        }
    }
}

void TStorageReadEntry::EndLoadChildren(void* target, int n)
{
    // With three children, n = 1 ends children 0 and 1, while -1 ends all three. Without children
    // last is -1 and the loop does not run.
    const int last = n < 0 ? GetChildCount() - 1 : std::min(n, GetChildCount() - 1);
    QStringList failures;
    for (int i = 0; i <= last; ++i) {
        try {
            m_children[static_cast<size_t>(i)]->EndLoad(target);
        } catch (const std::exception& error) {
            // Collected so that the remaining children still get their EndLoad. Something thrown
            // that is not a std::exception is not held back and leaves at once.
            failures << QString::fromUtf8(error.what());
        }
    }
    if (!failures.isEmpty())
        throw EStorageException(CommaText(failures));
}

std::unique_ptr<TStorageReadEntry> ConstructReadEntry(const TStorageReadEntryClass& entryClass,
                                                      const TXMLEntryType& element, TStorageMetaData* metaData)
{
    // A class may answer null; that is passed on without initialising.
    auto entry = entryClass(element, metaData);
    if (entry)
        entry->Initialize();
    return entry;
}

TStorageEntryFactory& GetStorageEntryFactory()
{
    auto& factory = FactoryInstance();
    if (!factory)
        factory = std::make_unique<TStorageEntryFactory>();
    return *factory;
}

void RegisterStorageEntry(const QString& typeName, TStorageReadEntryClass entryClass, bool replace)
{
    if (FindFactoryInfo(typeName)) {
        if (!replace)
            throw Exception(QStringLiteral("Entry registred twice in TStorageEntryFactory.RegisterEntry"));
        // The old entry goes first, which keeps one entry per name. The new one is appended, and
        // pointers that FindFactoryInfo gave for the old one become invalid.
        UnregisterStorageEntry(typeName);
    }
    auto info = std::make_unique<TFactoryInfo>();
    info->TypeName = typeName;
    info->EntryClass = std::move(entryClass);
    GetStorageEntryFactory().Items().push_back(std::move(info));
}

void UnregisterStorageEntry(const QString& typeName)
{
    // Taken directly, as GetStorageEntryFactory would create a registry just to find nothing in
    // it.
    auto& factory = FactoryInstance();
    if (!factory)
        return;
    auto& items = factory->Items();
    for (auto it = items.begin(); it != items.end(); ++it) {
        if ((*it)->TypeName == typeName) {
            items.erase(it);
            // Erasing invalidates the iterator, so the loop must not go on.
            return;
        }
    }
}

// The answer points at an object the registry owns through its own pointer, so it survives further
// registrations but not the removal or replacement of that name.
const TFactoryInfo* FindFactoryInfo(const QString& typeName)
{
    for (const auto& info : GetStorageEntryFactory().Items()) {
        if (info->TypeName == typeName)
            return info.get();
    }
    return nullptr;
}

std::unique_ptr<TStorageReadEntry> CreateReadEntry(const TXMLEntryType& element, TStorageMetaData* metaData)
{
    const TFactoryInfo* info = FindFactoryInfo(element.GetType());
    // An unknown type is no error here; CreateChildren relies on the null to skip such an element.
    if (!info)
        return nullptr;
    return ConstructReadEntry(info->EntryClass, element, metaData);
}
