#include "group/CompanyList.h"

#include "group/GroupStream.h"
#include "group/JuridicalPerson.h"
#include "group/Ownership.h"

#include <QBuffer>

namespace {

// The block header: the tag as a short string of 40 characters, then the block size counted from
// the header's first byte.
constexpr int kTagWidth = 40;
constexpr qint64 kHeaderSize = 1 + kTagWidth + 4;
// The smallest company record of any version: the text and memo blocks' lengths, the chart byte
// and an empty account list (text block length, two flags, the difference, the count).
constexpr qint64 kMinCompanyBytes = 4 + 4 + 1 + (4 + 1 + 1 + 8 + 4);

void WriteDate(TGroupWriter& writer, const TZolDate& date)
{
    for (const std::uint16_t field : {date.Century, date.Year, date.Month, date.Day})
        writer.WriteByte(std::uint8_t(field & 0xFF));
}

TZolDate ReadDate(TGroupReader& reader)
{
    const QByteArray bytes = reader.ReadBytes(4);
    TZolDate date;
    date.Century = std::uint8_t(bytes[0]);
    date.Year = std::uint8_t(bytes[1]);
    date.Month = std::uint8_t(bytes[2]);
    date.Day = std::uint8_t(bytes[3]);
    return date;
}

} // namespace

const QString TCompanyList::kBlockTag = QStringLiteral("CompanyList");

// What a block holds, read completely before any of it replaces the list's contents.
struct TCompanyList::TLoaded
{
    TZolDate YearStart, YearEnd;
    QString LastYearStart, LastYearEnd;
    bool FirstYear = false;
    bool Bureau = false;
    QString BureauText;
    std::vector<std::unique_ptr<TJuridicalPerson>> Companies;
    std::unique_ptr<TGroup> Root = std::make_unique<TGroup>();
};

void TCompanyList::SaveToStream(QIODevice& stream) const
{
    if (!HasParentCompany())
        return;
    // The block goes through memory, so its size is known when the header is written and the
    // stream need not be seekable.
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    TGroupWriter bodyWriter(body);
    WriteBlock(bodyWriter);
    TGroupWriter w(stream);
    w.WriteFixedShortString(kBlockTag, kTagWidth);
    w.WriteInt32(int32_t(kHeaderSize + body.data().size()));
    w.WriteBytes(body.data());
}

void TCompanyList::WriteBlock(TGroupWriter& w) const
{
    WriteDate(w, m_yearStart);
    WriteDate(w, m_yearEnd);
    w.WriteString(LastYearStart);
    w.WriteString(LastYearEnd);
    w.WriteByte(FirstYear ? 1 : 0);
    w.WriteByte(IsBureauDocument() ? 1 : 0);
    w.WriteString(BureauText);
    w.WriteInt32(int32_t(m_companies.size()));
    for (const auto& company : m_companies)
        company->SaveToStream(w);
    m_ownershipRoot->SaveToStream(w);
}

void TCompanyList::LoadFromStream(QIODevice& stream, const QString& version)
{
    // The header is looked at without consuming it: a block of another tag stays unread.
    const QByteArray header = stream.peek(kHeaderSize);
    if (header.isEmpty())
        return;
    QBuffer headerBuffer;
    headerBuffer.setData(header);
    headerBuffer.open(QIODevice::ReadOnly);
    TGroupReader headerReader(headerBuffer, QStringLiteral("TCompanyList.LoadFromStream"));
    if (headerReader.ReadFixedShortString(kTagWidth) != kBlockTag)
        return;

    TGroupReader r(stream, QStringLiteral("TCompanyList.LoadFromStream"));
    r.ReadBytes(kHeaderSize);
    TLoaded loaded;
    ReadBlock(r, version, loaded);

    // Complete: the block replaces what the list held.
    m_ownershipRoot = std::move(loaded.Root);
    m_companies = std::move(loaded.Companies);
    m_yearStart = loaded.YearStart;
    m_yearEnd = loaded.YearEnd;
    LastYearStart = loaded.LastYearStart;
    LastYearEnd = loaded.LastYearEnd;
    FirstYear = loaded.FirstYear;
    BureauText = loaded.BureauText;
    SetBureauDocument(loaded.Bureau);
    Changed();
}

void TCompanyList::ReadBlock(TGroupReader& r, const QString& version, TLoaded& loaded) const
{
    if (VersionLater(version, "2000.2")) {
        loaded.YearStart = ReadDate(r);
        loaded.YearEnd = ReadDate(r);
    }
    if (VersionAtLeast(version, "2004.1")) {
        loaded.LastYearStart = r.ReadString();
        loaded.LastYearEnd = r.ReadString();
        loaded.FirstYear = r.ReadByte() != 0;
    }
    if (VersionAtLeast(version, "2013.1")) {
        loaded.Bureau = r.ReadByte() != 0;
        loaded.BureauText = r.ReadString();
    }
    const int32_t count = r.ReadInt32();
    if (count < 0 || count * kMinCompanyBytes > r.BytesLeft())
        r.Fail(QStringLiteral("company count %1 exceeds the data").arg(count));
    for (int32_t i = 0; i < count; ++i) {
        auto company = std::make_unique<TJuridicalPerson>(m_root);
        company->LoadFromStream(r, version);
        loaded.Companies.push_back(std::move(company));
    }
    // The root's kind is read here; the root reads the rest as a group whatever the kind says.
    r.ReadInt16();
    const auto resolve = [&loaded](const QString& id) -> TJuridicalPerson* {
        for (const auto& company : loaded.Companies) {
            if (company->CompanyId() == id)
                return company.get();
        }
        return nullptr;
    };
    loaded.Root->LoadFromStream(r, resolve);
}
