// The index of a document container ("index.xml"), read as the read manager reads it: the entry
// tree with types, descriptions, file names and entry data, and a reader per entry of a registered
// type. The saved index must load back to the same elements.
#include "FuzzSupport.h"

#include "System/Base/storage/StorageEntry.h"
#include "System/Base/storage/StorageIndex.h"

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "storage_index";

// What a reader of an entry sees; missing parts are left missing.
QString Describe(const TXMLFileType& index)
{
    QString text;
    std::vector<std::pair<TXMLEntryType, int>> pending;
    const std::vector<TXMLEntryType> top = index.Entries();
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        pending.emplace_back(*it, 0);
    while (!pending.empty()) {
        const auto [entry, depth] = pending.back();
        pending.pop_back();
        // The depth as a number: indenting by it would cost time in its square on deep indexes.
        text += QStringLiteral("%1 %2 [%3] %4").arg(QString::number(depth), entry.GetType(), entry.GetDescr(), entry.GetName());
        if (entry.HasNames())
            text += QStringLiteral(" names(%1)").arg(entry.GetNames().Names().join(u','));
        const vn::XmlNode info = entry.Node().ChildElement(QStringLiteral("info"));
        if (!info.IsNull())
            text += QStringLiteral(" info ") + info.ToString();
        text += u'\n';
        if (entry.HasChildren()) {
            const std::vector<TXMLEntryType> children = entry.GetChildren().Entries();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.emplace_back(*it, depth + 1);
        }
    }
    return text;
}

// Builds the readers of the entries of the registered type, as loading a document does.
void BuildReaders(const TXMLFileType& index)
{
    static const bool registered = [] {
        RegisterStorageEntry(QStringLiteral("Fuzz"), ReadEntryClassOf<TStorageReadEntry>(), true);
        return true;
    }();
    (void)registered;
    TStorageMetaData metaData;
    std::vector<std::unique_ptr<TStorageReadEntry>> readers;
    for (const TXMLEntryType& element : index.Entries()) {
        if (auto reader = CreateReadEntry(element, &metaData))
            readers.push_back(std::move(reader));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    TXMLFileType first;
    try {
        first = LoadIndexDocument(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const vn::EXmlDomError&) {
        return 0;
    }
    BuildReaders(first);
    QByteArray saved;
    try {
        saved = first.SaveToBytes();
    } catch (const vn::EXmlDomError&) {
        return 0;
    }
    TXMLFileType second;
    try {
        second = LoadIndexDocument(saved);
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the saved index does not load: ") + e.Message(), QString::fromUtf8(saved));
    }
    // Building the readers adds empty "info" elements where they were missing, as loading a
    // document does; the saved index must read as the index did after that.
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the saved index reads otherwise"), Describe(first), Describe(second));
    return 0;
}
