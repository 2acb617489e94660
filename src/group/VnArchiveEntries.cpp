#include "group/VnArchiveEntries.h"

#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/ZipStorage.h"
#include "group/AcquisitionModule.h"
#include "group/BalansAvsInd.h"
#include "group/GroupMessages.h"
#include "group/CompanyList.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupStream.h"
#include "group/JuridicalPerson.h"
#include "group/NoteTableHooks.h"
#include "group/ResultatAvsInd.h"
#include "group/VnConsolidatedDataXml.h"
#include "group/VnRoot.h"
#include "group/YearbookNotesHook.h"
#include "platform/Log.h"
#include "platform/WorkerThreads.h"

#include <QBuffer>
#include <QSet>

const char* const kGroupEntryTypes[11] = {
    "AppInfoArchiveEntry",
    "ListArchiveEntry",
    "ResultatAvsIndArchiveEntry",
    "VnBalansAvsIndArchiveEntry",
    "VnCurrencyTranslationArchiveEntry",
    "VnCashflowRowManagerArchiveEntry",
    "VnAcquisitionModuleArchiveEntry",
    "VnNotesArchiveEntry",
    "ConsolidatedData",
    "ConsolidatedNotes",
    "VnForeignCarryArchiveEntry",
};

namespace {

constexpr int kEntryBlockHeaderSize = 45;
constexpr int kEntryBlockSizeOffset = 41;
constexpr int kAppInfo = 0, kList = 1, kIncome = 2, kBalance = 3, kCurrency = 4, kCashFlow = 5, kAcquisition = 6,
              kConsolidatedData = 8, kYearbookNotes = 7, kConsolidatedNotes = 9,
              kForeignCarry = 10, kGroupEntryCount = 11;

// A layout block's size field must leave room for its own header and lie within the data file;
// a damaged entry is a load error, not a read past the layout into the worksheet.
void CheckBlockSize(QIODevice& stream, const QString& entry)
{
    const QByteArray header = stream.peek(kEntryBlockHeaderSize);
    TGroupReader probe(stream, entry);
    if (header.size() < kEntryBlockHeaderSize)
        probe.Fail(QStringLiteral("the block header is cut short"));
    const qint32 size = qint32(quint8(header[kEntryBlockSizeOffset])) | qint32(quint8(header[kEntryBlockSizeOffset + 1])) << 8
                        | qint32(quint8(header[kEntryBlockSizeOffset + 2])) << 16
                        | qint32(quint8(header[kEntryBlockSizeOffset + 3])) << 24;
    if (size < kEntryBlockHeaderSize || size > stream.size() - stream.pos())
        probe.Fail(QStringLiteral("the block size %1 does not fit the %2 bytes left").arg(size).arg(stream.size() - stream.pos()));
}

constexpr int kMsgFileNotRead = 10234;

// An entry of the group file that could not be read, said as 10234: the file by its name and the
// cause in the user's words; what the reader found goes to the log.
void ShowEntryNotRead(const TVnRoot& root, const QString& cause, const QString& found)
{
    if (!found.isEmpty())
        vn::LogLine(QStringLiteral("TVnArchiveReadEntry: %1").arg(found));
    TGroupMessage message{QStringLiteral("F3614"), kMsgFileNotRead, root.DocumentFileName(), 0, {}, {cause}};
    ShowGroupMessage(message);
}

const QString kCarryLeftOut = QStringLiteral(
    "Konsernet er åpnet uten det, som om fjoråret ikke var avsluttet med «Nytt år»: fjorårets balansekurs for "
    "en valuta kan skrives inn i valutatabellen.");

template <class Layout>
void ReadLayoutEntry(TVnRoot& root, QIODevice& stream, const QString& entry, Layout* existing,
                     void (TVnRoot::*install)(std::unique_ptr<Layout>))
{
    // A group without that layout wrote an empty entry: nothing is stored.
    if (stream.size() == 0)
        return;
    CheckBlockSize(stream, entry);
    if (existing) {
        existing->LoadFromStream(stream);
        return;
    }
    auto layout = std::make_unique<Layout>(&root);
    layout->LoadFromStream(stream);
    (root.*install)(std::move(layout));
}

void WriteLayout(TVnRowManager* layout, QIODevice& stream)
{
    if (layout)
        layout->SaveToStream(stream);
}

TVnCustomWriteEntry::TPayloadWriter KeptWriter(const QString& type)
{
    return [type](TVnRoot& root, QIODevice& stream) { stream.write(root.KeptPayload(type)); };
}

TVnArchiveReadEntry::TPayloadReader KeptReader(const QString& type)
{
    return [type](TVnRoot& root, QIODevice& stream, const QString&) { root.KeepPayload(type, stream.readAll()); };
}

TVnCustomWriteEntry::TPayloadWriter PayloadWriter(int index)
{
    switch (index) {
    case kAppInfo: return [](TVnRoot& root, QIODevice& s) { root.WriteAppInfo(s); };
    case kList:
        return [](TVnRoot& root, QIODevice& s) {
            if (TCompanyList* list = root.FindCompanyList())
                list->SaveToStream(s);
        };
    case kIncome: return [](TVnRoot& root, QIODevice& s) { WriteLayout(root.ResultLayout(), s); };
    case kBalance: return [](TVnRoot& root, QIODevice& s) { WriteLayout(root.GetBalanceLayout(), s); };
    case kCurrency:
        return [](TVnRoot& root, QIODevice& s) {
            if (TCurrencyTranslationForm* table = root.CurrencyTable())
                table->SaveToStream(s);
        };
    // Without a cash-flow layout (a program without the tables library) the bytes read are kept.
    case kCashFlow:
        return [](TVnRoot& root, QIODevice& s) {
            if (IVnCashFlowLayout* layout = root.CashFlow())
                layout->SavePayload(s);
            else
                s.write(root.KeptPayload(QLatin1String(kGroupEntryTypes[kCashFlow])));
        };
    case kAcquisition:
        return [](TVnRoot& root, QIODevice& s) {
            if (TAcquisitionModule* module = root.FindAcquisitionModule())
                module->SaveToStream(s);
        };
    case kYearbookNotes:
        return [](TVnRoot& root, QIODevice& s) { WriteYearbookNotesEntry(root, s, QLatin1String(kGroupEntryTypes[kYearbookNotes])); };
    // Regenerated from the group on every save; empty for a group without parent company.
    case kConsolidatedData: return [](TVnRoot& root, QIODevice& s) { WriteGroupConsolidatedData(&root, s); };
    // Without note tables (never opened, or a program without the notes library) the bytes read
    // are kept.
    case kConsolidatedNotes:
        return [](TVnRoot& root, QIODevice& s) {
            if (IVnNoteTable* notes = FindNoteTable(root))
                notes->SaveToStream(s);
            else
                s.write(root.KeptPayload(QLatin1String(kGroupEntryTypes[kConsolidatedNotes])));
        };
    case kForeignCarry:
        return [](TVnRoot& root, QIODevice& s) {
            if (TForeignCarry* carry = root.ForeignCarry())
                carry->SaveToStream(s);
        };
    default: return KeptWriter(QLatin1String(kGroupEntryTypes[index]));
    }
}

TVnArchiveReadEntry::TPayloadReader PayloadReader(int index)
{
    switch (index) {
    case kAppInfo: return [](TVnRoot& root, QIODevice& s, const QString&) { root.ReadAppInfo(s, true); };
    case kList:
        return [](TVnRoot& root, QIODevice& s, const QString& version) {
            // A group without parent company wrote nothing.
            if (s.size() > 0)
                root.GetCompanyList()->LoadFromStream(s, version);
        };
    case kIncome:
        return [](TVnRoot& root, QIODevice& s, const QString&) {
            ReadLayoutEntry<TResultatAvsInd>(root, s, QStringLiteral("ResultatAvsIndArchiveEntry"),
                                             root.ResultLayout(), &TVnRoot::SetResultLayout);
        };
    case kBalance:
        return [](TVnRoot& root, QIODevice& s, const QString&) {
            ReadLayoutEntry<TBalansAvsInd>(root, s, QStringLiteral("VnBalansAvsIndArchiveEntry"),
                                           root.GetBalanceLayout(), &TVnRoot::SetBalanceLayout);
        };
    case kCashFlow:
        return [](TVnRoot& root, QIODevice& s, const QString& version) {
            if (s.size() == 0)
                return;
            IVnCashFlowLayout* layout = root.CashFlow();
            if (!layout) {
                std::unique_ptr<IVnCashFlowLayout> made = CreateCashFlowLayout(&root);
                if (!made) {
                    root.KeepPayload(QLatin1String(kGroupEntryTypes[kCashFlow]), s.readAll());
                    return;
                }
                CheckBlockSize(s, QStringLiteral("VnCashflowRowManagerArchiveEntry"));
                made->LoadPayload(s, version);
                root.SetCashFlowLayout(std::move(made));
                return;
            }
            CheckBlockSize(s, QStringLiteral("VnCashflowRowManagerArchiveEntry"));
            layout->LoadPayload(s, version);
        };
    case kYearbookNotes:
        return [](TVnRoot& root, QIODevice& s, const QString&) {
            ReadYearbookNotesEntry(root, s, QLatin1String(kGroupEntryTypes[kYearbookNotes]));
        };
    // The table reports its own failure (message 10014) and the load goes on.
    case kCurrency:
        return [](TVnRoot& root, QIODevice& s, const QString&) {
            if (TCurrencyTranslationForm* table = root.CurrencyTable())
                table->LoadFromStream(s);
        };
    // A damaged block leaves the module as it is: the rest of the group still loads.
    case kAcquisition:
        return [](TVnRoot& root, QIODevice& s, const QString& version) {
            if (s.size() == 0)
                return;
            try {
                root.GetAcquisitionModule()->LoadFromStream(s, version);
            } catch (const EGroupReadError& e) {
                ShowEntryNotRead(root,
                                 QStringLiteral("Innstillingene for oppkjøpsanalysen er skadet i filen. De står som "
                                                "før filen ble åpnet."),
                                 QString::fromUtf8(e.what()));
            }
        };
    // Read after the company list, whose companies and notes the links point to.
    case kConsolidatedNotes:
        return [](TVnRoot& root, QIODevice& s, const QString&) {
            IVnNoteTable* notes = s.size() > 0 ? GetNoteTable(root) : FindNoteTable(root);
            if (notes)
                notes->LoadFromStream(s);
            else
                root.KeepPayload(QLatin1String(kGroupEntryTypes[kConsolidatedNotes]), s.readAll());
        };
    // A file of an earlier version has no carry: nothing is known of last year. The program
    // writes the entry whole even when nothing is carried, so an empty one is damaged like one
    // that does not read: both are said and leave nothing carried; the rest of the group opens.
    // Read after the company list: what is carried of a company the group does not hold (neither
    // the parent nor one it owns) is left out: a file the program wrote has none, and a save would
    // write it back.
    case kForeignCarry:
        return [](TVnRoot& root, QIODevice& s, const QString&) {
            TForeignCarry* carry = root.ForeignCarry();
            if (!carry)
                return;
            if (s.size() == 0) {
                carry->Clear();
                ShowEntryNotRead(root,
                                 QStringLiteral("Det «Nytt år» førte med fra fjoråret for selskapene i utenlandsk "
                                                "valuta, er tomt i filen. ")
                                     + kCarryLeftOut,
                                 QStringLiteral("the entry of the carry is empty"));
                return;
            }
            try {
                carry->LoadFromStream(s);
            } catch (const EGroupReadError& e) {
                carry->Clear();
                ShowEntryNotRead(root,
                                 QStringLiteral("Det «Nytt år» førte med fra fjoråret for selskapene i utenlandsk "
                                                "valuta, er skadet i filen. ")
                                     + kCarryLeftOut,
                                 QString::fromUtf8(e.what()));
                return;
            }
            // The parent and the companies it owns: the rows are carried for the parent too.
            QSet<QString> held;
            std::vector<TJuridicalPerson*> companies = root.OwnedCompanies();
            companies.push_back(root.ParentCompany());
            for (const TJuridicalPerson* company : companies)
                if (company)
                    held.insert(company->CompanyId());
            if (const int removed = carry->KeepOnlyCompanies(held))
                vn::LogLine(QStringLiteral("TVnArchiveReadEntry: the carry of %1 companies the group does not hold is "
                                           "left out")
                                .arg(removed));
        };
    default: return KeptReader(QLatin1String(kGroupEntryTypes[index]));
    }
}

TVnRoot& RootOfTarget(void* target)
{
    auto* unit = static_cast<TZOLStorageUnit*>(static_cast<TObject*>(target));
    TVnRoot* root = unit ? TVnRoot::FindById(unit->Id()) : nullptr;
    if (!root)
        throw EInvalidCast(QStringLiteral("Invalid class typecast: the document read is not a group document"));
    return *root;
}

} // namespace

TVnCustomWriteEntry::TVnCustomWriteEntry(TVnRoot& root, QString entryType, TPayloadWriter payload)
    : m_root(root), m_entryType(std::move(entryType)), m_payload(std::move(payload))
{
}

TVnCustomWriteEntry::TVnCustomWriteEntry(TVnRoot& root, QString entryType,
                                         std::function<std::unique_ptr<QIODevice>()> written)
    : m_root(root), m_entryType(std::move(entryType)), m_written(std::move(written))
{
}

std::unique_ptr<QIODevice> TVnCustomWriteEntry::FirstStream(TWriteSettings&)
{
    if (m_written)
        return m_written();
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    m_payload(m_root, *buffer);
    buffer->seek(0);
    return buffer;
}

TVnArchiveReadEntry::TVnArchiveReadEntry(const TXMLEntryType& element, TStorageMetaData* metaData,
                                         TPayloadReader reader)
    : TStorageReadEntry(element, metaData), m_reader(std::move(reader))
{
}

void TVnArchiveReadEntry::ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target)
{
    TStorageReadEntry::ReadStream(stream, fileNumber, target);
    TVnRoot& root = RootOfTarget(target);
    const QString version = MetaData() ? MetaData()->GetMetaData(QStringLiteral("FileVersion")) : QString();
    if (root.StoredVersion().isEmpty())
        root.SetStoredVersion(version);
    if (!stream)
        return;
    stream->seek(0);
    m_reader(root, *stream, version);
}

void TConsolidatedReadEntry::ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target)
{
    TStorageReadEntry::ReadStream(stream, fileNumber, target);
    if (!stream)
        return;
    stream->seek(0);
    m_crc = ConsolidatedStampOf(*stream);
}

namespace {

// The notes entry reads as much as the save may write, however well the notes pack, and notes
// that cannot be unpacked refuse only themselves: the rest of the group opens.
class TVnNotesReadEntry : public TVnArchiveReadEntry
{
public:
    using TVnArchiveReadEntry::TVnArchiveReadEntry;
    qint64 MaxBytesInMemory() const override { return NotesEntryBound(); }
    bool TakeUnpackFailure(const TUnpackFailure& failure, int, void* target) override
    {
        RefuseUnpackedYearbookNotes(RootOfTarget(target), QLatin1String(kGroupEntryTypes[kYearbookNotes]), failure);
        return true;
    }
};

} // namespace

TGroupEntriesWriter::TGroupEntriesWriter(TVnRoot& root) : m_root(root)
{
    // Notes kept as the file stored them go into the new file as they stand.
    if (std::shared_ptr<const TZipStoredEntry> stored = StoredYearbookNotes(root, QLatin1String(kGroupEntryTypes[kYearbookNotes]))) {
        std::promise<std::unique_ptr<QIODevice>> kept;
        kept.set_value(std::make_unique<TStoredEntryStream>(std::move(stored)));
        m_notes = kept.get_future();
        return;
    }
    try {
        // Many megabytes of text: deflated as they are written. The stream is made here, so that
        // it belongs to the caller's thread as every other stream of the save.
        auto stream = std::make_unique<TDeflatingWriter>();
        auto write = YearbookNotesEntryWriter(root, QLatin1String(kGroupEntryTypes[kYearbookNotes]));
        // This thread drives the notes' workers: it runs as the caller's.
        m_notes = vn::RunOnWorkerThread(
            [stream = std::move(stream), write = std::move(write)]() mutable {
                write(*stream);
                return std::unique_ptr<QIODevice>(std::move(stream));
            },
            vn::WorkerPriority::AsCaller);
    } catch (...) {
        // What the save of the notes raises, it raises in their turn.
        std::promise<std::unique_ptr<QIODevice>> refused;
        refused.set_exception(std::current_exception());
        m_notes = refused.get_future();
    }
}

void TGroupEntriesWriter::Write(IStorageWriteManager& writer)
{
    for (int i = 0; i < kGroupEntryCount; ++i) {
        const QString type = QLatin1String(kGroupEntryTypes[i]);
        if (i == kYearbookNotes && m_notes.valid()) {
            TVnCustomWriteEntry entry(m_root, type, [this] { return m_notes.get(); });
            writer.WriteEntry(entry, TXMLEntryType());
            continue;
        }
        TVnCustomWriteEntry entry(m_root, type, PayloadWriter(i));
        writer.WriteEntry(entry, TXMLEntryType());
    }
}

void WriteGroupEntries(TVnRoot& root, IStorageWriteManager& writer)
{
    TGroupEntriesWriter(root).Write(writer);
}

void RegisterGroupEntries()
{
    for (int i = 0; i < kGroupEntryCount; ++i) {
        const QString type = QLatin1String(kGroupEntryTypes[i]);
        // Registration runs once per start; a second call (tests) changes nothing.
        if (FindFactoryInfo(type))
            continue;
        if (i == kConsolidatedData) {
            RegisterStorageEntry(type, ReadEntryClassOf<TConsolidatedReadEntry>());
            continue;
        }
        TVnArchiveReadEntry::TPayloadReader reader = PayloadReader(i);
        if (i == kYearbookNotes) {
            RegisterStorageEntry(type, [reader](const TXMLEntryType& element, TStorageMetaData* metaData)
                                           -> std::unique_ptr<TStorageReadEntry> {
                return std::make_unique<TVnNotesReadEntry>(element, metaData, reader);
            });
            continue;
        }
        RegisterStorageEntry(type, [reader](const TXMLEntryType& element, TStorageMetaData* metaData)
                                       -> std::unique_ptr<TStorageReadEntry> {
            return std::make_unique<TVnArchiveReadEntry>(element, metaData, reader);
        });
    }
}

void UnregisterGroupEntries()
{
    for (const char* type : kGroupEntryTypes)
        UnregisterStorageEntry(QLatin1String(type));
}
