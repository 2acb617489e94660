// The group model's binary records. The first byte picks the record: 0 an account, 1 a company
// (the second byte picks the version it was stored in), 2 the ownership tree, 3 an account list,
// 4 the equity rows of a company; the rest is the record. What was read is saved in the current
// form and must read back to the same bytes.
#include "FuzzSupport.h"

#include "group/EquityRowHandling.h"
#include "group/GroupStream.h"
#include "group/JuridicalPerson.h"
#include "group/Ownership.h"
#include "group/SortedAccountList.h"

#include <QBuffer>
#include <QMap>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "group_records";
// The second input byte picks an entry by its remainder modulo 6, so the list's length and that
// divisor must change together. Reordering the entries gives existing inputs another version.
const char* const kVersions[] = {"2000.2", "2004.1", "2005.1", "2013.1", "2014.2", "2015.1"};
// Names the form that Save writes. RoundTrip hands it to the second read whatever version the
// first read used, so it has to move along with the form the group classes save.
const char* const kCurrent = "2015.1";

// Reads one record from the bytes and saves it; empty when the reader refuses the bytes.
class Record
{
public:
    virtual ~Record() = default;
    // Reads in the given version; false when refused.
    virtual bool Read(QByteArray bytes, const QString& version) = 0;
    // Call only after Read returned true. An ownership record, for one, has no tree to save until
    // its read has succeeded.
    virtual QByteArray Save() = 0;
};

// The buffer works on the array it is pointed at, so the by-value parameter keeps the bytes alive
// until the read is over. Only EGroupReadError counts as a refusal; another exception passes
// through and ends the run as a failure. Bytes left over after the record are not looked at.
bool Reads(QByteArray bytes, const std::function<void(QIODevice&)>& read)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        read(buffer);
    } catch (const EGroupReadError&) {
        return false;
    }
    return true;
}

// An EGroupWriteError from the callback passes through here. RoundTrip catches it for the first
// save only.
QByteArray Writes(const std::function<void(QIODevice&)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return buffer.data();
}

class CompanyRecord : public Record
{
public:
    // The one kind whose reader depends on the version; the other classes ignore that argument.
    bool Read(QByteArray bytes, const QString& version) override
    {
        m_company = std::make_unique<TJuridicalPerson>();
        return Reads(bytes, [&](QIODevice& d) { m_company->LoadFromStream(d, version); });
    }
    QByteArray Save() override
    {
        return Writes([&](QIODevice& d) { m_company->SaveToStream(d); });
    }

private:
    std::unique_ptr<TJuridicalPerson> m_company;
};

class OwnershipRecord : public Record
{
public:
    bool Read(QByteArray bytes, const QString&) override
    {
        m_companies.clear();
        // Gives the tree one company object per id: if "A" occurs at two nodes, the first look-up
        // inserts an empty pointer and fills it, and the second returns the same object. The map
        // owns the companies, and the reader gets plain pointers.
        const auto resolve = [this](const QString& id) {
            auto& company = m_companies[id];
            if (!company) {
                company = std::make_shared<TJuridicalPerson>();
                company->SetCompanyId(id);
            }
            return company.get();
        };
        // The tree is assigned only once ReadNode has returned, so a refused first read leaves it
        // null.
        return Reads(bytes, [&](QIODevice& d) { m_tree = TOwnership::ReadNode(d, resolve); });
    }
    QByteArray Save() override
    {
        return Writes([&](QIODevice& d) { m_tree->SaveToStream(d); });
    }

private:
    // Before the tree, so the tree's nodes go first.
    QMap<QString, std::shared_ptr<TJuridicalPerson>> m_companies;
    std::unique_ptr<TOwnership> m_tree;
};

class AccountsRecord : public Record
{
public:
    bool Read(QByteArray bytes, const QString&) override
    {
        m_accounts = std::make_unique<TSortedAccountList>(nullptr);
        return Reads(bytes, [&](QIODevice& d) { m_accounts->LoadFromStream(d); });
    }
    QByteArray Save() override
    {
        return Writes([&](QIODevice& d) { m_accounts->SaveToStream(d); });
    }

private:
    std::unique_ptr<TSortedAccountList> m_accounts;
};

class AccountRecord : public Record
{
public:
    bool Read(QByteArray bytes, const QString&) override
    {
        m_account = std::make_unique<TAccountClass>();
        return Reads(bytes, [&](QIODevice& d) { m_account->LoadFromStream(d); });
    }
    QByteArray Save() override
    {
        return Writes([&](QIODevice& d) { m_account->SaveToStream(d); });
    }

private:
    std::unique_ptr<TAccountClass> m_account;
};

class EquityRowsRecord : public Record
{
public:
    bool Read(QByteArray bytes, const QString&) override
    {
        m_rows = std::make_unique<TSpecialRowHandling>(nullptr, nullptr);
        return Reads(bytes, [&](QIODevice& d) { m_rows->LoadFromStream(d); });
    }
    QByteArray Save() override
    {
        return Writes([&](QIODevice& d) { m_rows->SaveToStream(d); });
    }

private:
    std::unique_ptr<TSpecialRowHandling> m_rows;
};

std::unique_ptr<Record> NewRecord(int kind)
{
    switch (kind) {
    case 0: return std::make_unique<AccountRecord>();
    case 1: return std::make_unique<CompanyRecord>();
    case 2: return std::make_unique<OwnershipRecord>();
    case 3: return std::make_unique<AccountsRecord>();
    // Stands for kind 4, as the caller has already reduced the kind to 0 to 4.
    default: return std::make_unique<EquityRowsRecord>();
    }
}

// Compares the first save with the second, not with the input, because an input in an older
// version may rightly differ from its saved form. The second reading goes into a new object, so
// nothing left from the first can hide a value that was not saved.
void RoundTrip(int kind, const QByteArray& bytes, const QString& version)
{
    std::unique_ptr<Record> first = NewRecord(kind);
    if (!first->Read(bytes, version))
        return;
    QByteArray saved;
    try {
        saved = first->Save();
    } catch (const EGroupWriteError&) {
        // Refused to save: nothing is lost.
        return;
    }
    std::unique_ptr<Record> second = NewRecord(kind);
    if (!second->Read(saved, QLatin1String(kCurrent)))
        Finding(kTarget, QStringLiteral("the saved record of kind %1 (read as %2) does not read").arg(kind).arg(version));
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the saved record of kind %1 (read as %2) reads otherwise").arg(kind).arg(version),
                        saved, second->Save());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    // Both leading bytes can be read from here on. A company of exactly two bytes still runs, with
    // an empty record.
    if (size < 2)
        return 0;
    const int kind = data[0] % 5;
    // For a company, bytes 6 and 3 give kind 6 % 5 = 1 and version 3 % 6 = 3, "2013.1", and the
    // record starts at the third byte. For the other kinds the second byte already belongs to the
    // record.
    const int skip = kind == 1 ? 2 : 1;
    const QString version = QLatin1String(kind == 1 ? kVersions[data[1] % 6] : kCurrent);
    RoundTrip(kind, QByteArray(reinterpret_cast<const char*>(data) + skip, qsizetype(size) - skip), version);
    return 0;
}
