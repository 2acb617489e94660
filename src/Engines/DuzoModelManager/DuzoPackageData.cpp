/*
 * Reads a forms package, a zip file holding four binary tables and the streams of single pages and
 * queries. Open loads the tables through ReadTables, where a bounds-checked reader fills the
 * records and pages, forms and endless groups are then sorted. FindForm and FindPage rely on that
 * order for their binary searches, while the stream getters go back to the open zip file on each
 * call. Records belong to the package, so pointers and references to them end with Close, which
 * Open also calls. One shared package is made on first request and lasts until it is freed.
 */
#include "Engines/DuzoModelManager/DuzoPackageData.h"

#include "System/Base/storage/ZipFile.h"
#include "platform/Text8.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

const QString kDuzoPackageFileSuffix = QStringLiteral("DuzoData.dat");
const QString kDuzoPageTableEntry = QStringLiteral("PgTabl.arr");
const QString kDuzoFormTableEntry = QStringLiteral("Forms.Arr");
const QString kDuzoTargetTableEntry = QStringLiteral("Target.Arr");
const QString kDuzoEndlessTableEntry = QStringLiteral("Endl.Arr");

namespace {

// Far above any real table; keeps a damaged entry from making us allocate its claimed size.
constexpr qint64 kMaxPackageEntrySize = 64 * 1024 * 1024;

// FindForm must compare as the sort of the form table does, so both use this function.
int CompareNoCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

// Orders by form number, then page number: (2,1) comes before (2,3), and (2,3) before (3,1).
// FindPage searches with the same pair.
bool PageLess(const std::unique_ptr<TDuzoPageData>& a, const std::unique_ptr<TDuzoPageData>& b)
{
    return std::pair(a->FormNo, a->PageNo) < std::pair(b->FormNo, b->PageNo);
}

} // namespace

// ---- tables ----

const QByteArray& TDuzoTableReader::Take(qsizetype size)
{
    // Checked before the position moves, so a refused read leaves the reader where it was.
    if (size < 0 || size > Remaining())
        throw EDuzoPackageError(QStringLiteral("Read past the end of the table"));
    // The result refers to this member and the next Take replaces it, so a caller must decode the
    // bytes before reading on.
    m_taken = m_data.mid(m_pos, size);
    m_pos += size;
    return m_taken;
}

uint8_t TDuzoTableReader::ReadByte()
{
    return uint8_t(Take(1).at(0));
}

uint16_t TDuzoTableReader::ReadWord()
{
    return qFromLittleEndian<quint16>(Take(2).constData());
}

int32_t TDuzoTableReader::ReadInt()
{
    return qFromLittleEndian<qint32>(Take(4).constData());
}

// A text is a four-byte length followed by that many bytes. A zero or negative length gives an
// empty text, and one beyond the data makes Take throw.
QString TDuzoTableReader::ReadText()
{
    const int32_t length = ReadInt();
    if (length <= 0)
        return {};
    return vn::FromText8(Take(length));
}

// Refuses a count before anything is allocated for it. With 14 bytes left and records of at least
// 5 bytes, 2 passes, but 3 would need 15 and throws. The product is taken in 64 bits so that a
// huge count can't wrap round and pass.
int TDuzoTableReader::ReadCount(int minimumRecordSize)
{
    const int32_t count = ReadInt();
    if (count < 0 || qint64(count) * std::max(1, minimumRecordSize) > Remaining())
        throw EDuzoPackageError(QStringLiteral("Count %1 does not fit the %2 bytes left").arg(count).arg(Remaining()));
    return count;
}

void TDuzoTableWriter::WriteWord(uint16_t value)
{
    // The low byte goes first on every platform, matching ReadWord: 0x0102 is stored as 02 01.
    char bytes[2];
    qToLittleEndian<quint16>(value, bytes);
    m_data.append(bytes, 2);
}

void TDuzoTableWriter::WriteInt(int32_t value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    m_data.append(bytes, 4);
}

void TDuzoTableWriter::WriteText(const QString& text)
{
    const QByteArray bytes = vn::ToText8(text);
    // The length counts the converted bytes, not the characters of the text, because ReadText
    // takes that many bytes.
    WriteInt(int32_t(bytes.size()));
    m_data.append(bytes);
}

// The fields have no tags, so Read and Write must keep the same order and widths; a change to one
// needs the same change in the other and in the minimum record size.
void TDuzoPageData::Read(TDuzoTableReader& reader)
{
    PageNo = reader.ReadByte();
    PageName = reader.ReadText();
    FormNo = reader.ReadByte();
    Hidden = reader.ReadByte();
    FormId = reader.ReadText();
    FieldCount = reader.ReadWord();
    Caption = reader.ReadText();
    Description = reader.ReadText();
}

void TDuzoPageData::Write(TDuzoTableWriter& writer) const
{
    writer.WriteByte(PageNo);
    writer.WriteText(PageName);
    writer.WriteByte(FormNo);
    writer.WriteByte(Hidden);
    writer.WriteText(FormId);
    writer.WriteWord(FieldCount);
    writer.WriteText(Caption);
    writer.WriteText(Description);
}

void TDuzoFormData::Read(TDuzoTableReader& reader)
{
    P1 = reader.ReadByte();
    FormNo = reader.ReadByte();
    P3 = reader.ReadWord();
    P4 = reader.ReadByte();
    for (int32_t* p : {&P5, &P6, &P7, &P8, &P9})
        *p = reader.ReadInt();
    P10 = reader.ReadByte();
    P11 = reader.ReadInt();
    P12 = reader.ReadByte();
    // This count is a plain word without the ReadCount check; if it claims too many pages,
    // ReadByte throws at the end of the data.
    const int count = reader.ReadWord();
    Pages.clear();
    for (int i = 0; i < count; ++i)
        Pages.push_back(reader.ReadByte());
    Kind = reader.ReadWord();
    P15 = reader.ReadByte();
    P16 = reader.ReadWord();
    FormId = reader.ReadText();
    P18 = reader.ReadWord();
    Caption = reader.ReadText();
}

void TDuzoFormData::Write(TDuzoTableWriter& writer) const
{
    writer.WriteByte(P1);
    writer.WriteByte(FormNo);
    writer.WriteWord(P3);
    writer.WriteByte(P4);
    for (int32_t p : {P5, P6, P7, P8, P9})
        writer.WriteInt(p);
    writer.WriteByte(P10);
    writer.WriteInt(P11);
    writer.WriteByte(P12);
    writer.WriteWord(uint16_t(Pages.size()));
    for (uint8_t page : Pages)
        writer.WriteByte(page);
    writer.WriteWord(Kind);
    writer.WriteByte(P15);
    writer.WriteWord(P16);
    writer.WriteText(FormId);
    writer.WriteWord(P18);
    writer.WriteText(Caption);
}

// Positions start at 1, which leaves 0 for a page the form doesn't list. With Pages 3, 7, 9, page
// 7 gives 2 and page 4 gives 0.
int TDuzoFormData::PagePosition(uint8_t pageNo) const
{
    const auto found = std::find(Pages.begin(), Pages.end(), pageNo);
    return found == Pages.end() ? 0 : int(found - Pages.begin()) + 1;
}

// Counts in the page table of the shared package, not in this form's own Pages list, so the result
// is 0 while no package is loaded.
int TDuzoFormData::CountPages(bool includeHidden) const
{
    int count = 0;
    for (const auto& page : GetDuzoPackageData().Pages())
        if (CompareNoCase(page->FormId, FormId) == 0 && (includeHidden || page->Hidden == 0))
            ++count;
    return count;
}

void TDuzoEndlessData::Read(TDuzoTableReader& reader)
{
    GroupFlags = reader.ReadWord();
    // Unlike the page count of a form, this one is four bytes wide; each field number takes two,
    // hence the minimum of 2.
    const int count = reader.ReadCount(2);
    Fields.clear();
    for (int i = 0; i < count; ++i)
        Fields.push_back(reader.ReadWord());
    GroupValue = reader.ReadWord();
    FormNo = reader.ReadByte();
    PageNo = reader.ReadByte();
    EndlessNo = reader.ReadByte();
}

void TDuzoEndlessData::Write(TDuzoTableWriter& writer) const
{
    writer.WriteWord(GroupFlags);
    writer.WriteInt(int32_t(Fields.size()));
    for (uint16_t field : Fields)
        writer.WriteWord(field);
    writer.WriteWord(GroupValue);
    writer.WriteByte(FormNo);
    writer.WriteByte(PageNo);
    writer.WriteByte(EndlessNo);
}

// ---- the package ----

TDuzoPackageData::TDuzoPackageData() = default;

TDuzoPackageData::~TDuzoPackageData()
{
    Close();
}

// Can be called at any time, also with nothing open or after a load that stopped halfway.
void TDuzoPackageData::Close()
{
    if (m_storage)
        m_storage->Close();
    m_storage.reset();
    m_pages.clear();
    m_forms.clear();
    m_targets.clear();
    m_endless.clear();
}

// Needs m_storage to be set: ReadTables runs only after Open has made it, and PageStream tests it
// first.
QByteArray TDuzoPackageData::ReadEntry(const QString& entry) const
{
    return m_storage->ExtractToBytes(entry, kMaxPackageEntrySize);
}

namespace {

// Smallest size of a record, so that a count can be checked against the bytes left.
constexpr int kMinPageRecord = 1 + 4 + 1 + 1 + 4 + 2 + 4 + 4;
constexpr int kMinFormRecord = 1 + 1 + 2 + 1 + 20 + 1 + 4 + 1 + 2 + 2 + 1 + 2 + 4 + 2 + 4;
constexpr int kMinEndlessRecord = 2 + 4 + 2 + 3;
// A target has no texts or lists, so this is its exact size, 1 + 1 + 1 + 2, and not just a
// minimum.
constexpr int kTargetRecord = 5;

// Each record has its own allocation, so the later sorts move only the owning pointers and the
// records stay at their addresses.
template <class Record>
void ReadRecords(const QByteArray& data, int minimumSize, std::vector<std::unique_ptr<Record>>& list)
{
    TDuzoTableReader reader(data);
    const int count = reader.ReadCount(minimumSize);
    list.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<Record>();
        record->Read(reader);
        list.push_back(std::move(record));
    }
}

} // namespace

void TDuzoPackageData::ReadTables()
{
    // Whatever goes wrong in extracting or decoding is reported as one error naming the file and
    // the entry. It ends the whole load, and Open then drops the tables already filled.
    const auto readTable = [this](const QString& entry, const auto& read) {
        try {
            read(ReadEntry(entry));
        } catch (const std::exception&) {
            throw EDuzoPackageError(
                QStringLiteral("Error reading from %1. (%2)").arg(m_storage->GetFileName(), entry));
        }
    };
    readTable(kDuzoPageTableEntry, [this](const QByteArray& data) {
        ReadRecords(data, kMinPageRecord, m_pages);
        // The sort is stable, so of two records with the same numbers the one earlier in the file
        // stays first, and that is the one FindPage returns.
        std::stable_sort(m_pages.begin(), m_pages.end(), PageLess);
    });
    readTable(kDuzoFormTableEntry, [this](const QByteArray& data) {
        ReadRecords(data, kMinFormRecord, m_forms);
        std::stable_sort(m_forms.begin(), m_forms.end(),
                         [](const auto& a, const auto& b) { return CompareNoCase(a->FormId, b->FormId) < 0; });
    });
    // Targets keep their file order, because GetTarget addresses them by position.
    readTable(kDuzoTargetTableEntry, [this](const QByteArray& data) {
        TDuzoTableReader reader(data);
        const int count = reader.ReadCount(kTargetRecord);
        for (int i = 0; i < count; ++i) {
            TDuzoTargetRec target;
            target.LinkCount = reader.ReadByte();
            target.Operation = reader.ReadByte();
            target.PageNo = reader.ReadByte();
            target.FieldNo = reader.ReadWord();
            m_targets.push_back(target);
        }
    });
    readTable(kDuzoEndlessTableEntry, [this](const QByteArray& data) {
        ReadRecords(data, kMinEndlessRecord, m_endless);
        // Groups of one page stay in file order; FindEndless scans the list and doesn't depend on
        // this sort.
        std::stable_sort(m_endless.begin(), m_endless.end(), [](const auto& a, const auto& b) {
            return std::pair(a->FormNo, a->PageNo) < std::pair(b->FormNo, b->PageNo);
        });
    });
}

// The old package is closed first, so a failed Open leaves nothing loaded rather than the previous
// data. Folder "data" and code "X" give "data/XDuzoData.dat"; an empty folder gives the bare file
// name.
void TDuzoPackageData::Open(const QString& folder, const QString& appCode)
{
    Close();
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    // Shared: the package is only read, and a second copy of the program ("/NI") reads it too.
    m_storage = CreateZipFile();
    try {
        m_storage->Open(path + appCode + kDuzoPackageFileSuffix, true);
        ReadTables();
    } catch (...) {
        Close();
        throw;
    }
}

// The search stops at the first form not less than the id, which may be a different one: with A1
// and C1 loaded, "b1" lands on C1. The second comparison rejects that and gives null.
const TDuzoFormData* TDuzoPackageData::FindForm(const QString& formId) const
{
    const QString key = formId.toUpper();
    const auto found = std::lower_bound(m_forms.begin(), m_forms.end(), key,
                                        [](const auto& form, const QString& id) { return CompareNoCase(form->FormId, id) < 0; });
    return found != m_forms.end() && CompareNoCase((*found)->FormId, key) == 0 ? found->get() : nullptr;
}

const TDuzoPageData* TDuzoPackageData::FindPage(uint8_t formNo, uint8_t pageNo) const
{
    const auto key = std::pair(formNo, pageNo);
    const auto found = std::lower_bound(m_pages.begin(), m_pages.end(), key, [](const auto& page, const auto& k) {
        return std::pair(page->FormNo, page->PageNo) < k;
    });
    return found != m_pages.end() && std::pair((*found)->FormNo, (*found)->PageNo) == key ? found->get() : nullptr;
}

// The pages are ordered by number, not by name, so this goes through them all; for a repeated name
// the lowest form and page number wins.
const TDuzoPageData* TDuzoPackageData::FindPageByName(const QString& pageName) const
{
    const QString key = pageName.toUpper();
    for (const auto& page : m_pages)
        if (CompareNoCase(page->PageName, key) == 0)
            return page.get();
    return nullptr;
}

QString TDuzoPackageData::GetPageCaption(const QString& pageName) const
{
    const TDuzoPageData* page = FindPageByName(pageName);
    return page ? page->Caption : QString();
}

const TDuzoEndlessData* TDuzoPackageData::FindEndless(uint8_t formNo, uint8_t pageNo, uint8_t endlessNo) const
{
    for (const auto& group : m_endless)
        if (group->FormNo == formNo && group->PageNo == pageNo && group->EndlessNo == endlessNo)
            return group.get();
    return nullptr;
}

// The index counts from 0. Here a bad one throws, whereas the Find methods answer a miss with
// null.
const TDuzoTargetRec& TDuzoPackageData::GetTarget(int index) const
{
    if (index < 0 || size_t(index) >= m_targets.size())
        throw EArgumentError(QStringLiteral("TDuzoPackageData.GetTarget: index %1 out of range").arg(index));
    return m_targets[size_t(index)];
}

// Entry names are in upper case, so page "p1" in folder "DFM/" is read from "DFM/P1". A closed
// package and a failed read both end in the same error, which names the public method given as
// operation.
std::unique_ptr<QBuffer> TDuzoPackageData::PageStream(const QString& folder, const QString& pageName,
                                                      const char* operation) const
{
    auto stream = std::make_unique<QBuffer>();
    try {
        if (!m_storage)
            throw EDuzoPackageError(QStringLiteral("no package"));
        stream->setData(ReadEntry(folder + pageName.toUpper()));
    } catch (const std::exception&) {
        throw EDuzoPackageError(QStringLiteral("TDuzoPackageData.%1: Page \"%2\" does not exist.")
                                    .arg(QLatin1String(operation), pageName));
    }
    // Opened only now because QBuffer ignores setData while it is open. The caller owns the buffer
    // and starts reading at position 0.
    stream->open(QIODevice::ReadWrite);
    return stream;
}

std::unique_ptr<QBuffer> TDuzoPackageData::GetDFMStream(const QString& pageName) const
{
    return PageStream(QStringLiteral("DFM/"), pageName, "GetDFMStream");
}

std::unique_ptr<QBuffer> TDuzoPackageData::GetFieldStream(const QString& pageName) const
{
    return PageStream(QStringLiteral("FIELDS/"), pageName, "GetFieldStream");
}

std::unique_ptr<QBuffer> TDuzoPackageData::GetQueryStream(const QString& name) const
{
    if (!m_storage)
        throw EDuzoPackageError(QStringLiteral("TDuzoPackageData.GetQueryStream: no package is open"));
    QString fileName = name;
    // Only the last part of the path counts, and QFileInfo splits at backslashes only on Windows,
    // so they are changed first: "q\list" becomes "list" and is read from "DQQ/LIST.DQQ".
    fileName.replace(u'\\', u'/');
    fileName = QFileInfo(fileName).fileName();
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    m_storage->ExtractToStream(*stream, QStringLiteral("DQQ/") + (fileName + QStringLiteral(".dqq")).toUpper());
    return stream;
}

namespace {
std::unique_ptr<TDuzoPackageData> g_package;
}

// The package made here is empty until Open is called on it.
TDuzoPackageData& GetDuzoPackageData()
{
    if (!g_package)
        g_package = std::make_unique<TDuzoPackageData>();
    return *g_package;
}

// Destroying the package closes its file and ends references from GetDuzoPackageData; a later call
// to that function makes a new, empty one.
void FreeDuzoPackageData()
{
    g_package.reset();
}
