// A text file imported as the accounts (by number) and data of a group's parent company. The
// first byte holds the options: bits 0-1 the separator (tab, ";", ",", blank), bit 2 skips the
// first column, bit 3 reads the DOS code page, bit 4 reads empty amounts as zero, bits 5-6 the
// formatting (one line, three lines or memo lines per account, or none); lines the formatting
// leaves get the company fields in turn. The imported company is saved in the group's record form
// and must read back whole.
#include "FuzzCompany.h"

#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupRoot.h"
#include "import/TextImport.h"

#include <iterator>
#include <memory>

namespace {

const char* const kTarget = "text_import";

// A group document with a company list and no layouts.
class ImportRoot : public IGroupRoot
{
public:
    ImportRoot() : m_table(TCurrencyTranslationForm::NoStandardFile{}), m_list(std::make_unique<TCompanyList>(this)) {}
    TBroadcast* Broadcast() override { return &m_hub; }
    TCurrencyTranslationForm* CurrencyTable() override { return &m_table; }
    int RootId() const override { return 7; }
    TCompanyList* CompanyList() const override { return m_list.get(); }
    bool HasBalanceLayout() const override { return false; }
    QString CurrencyDiffRowGuid() const override { return {}; }
    QString CurrencyDiffRowText() const override { return {}; }
    void SetCurrencyDiffRowGuid(const QString&) override {}
    void CollectSaldoRows(const QString&, TAvsIndSaldoRowInfoList&) override {}

private:
    TBroadcast m_hub;
    TCurrencyTranslationForm m_table;
    // Last, so that it goes before the hub it is subscribed to.
    std::unique_ptr<TCompanyList> m_list;
};

const QChar kSeparators[] = {u'\t', u';', u',', u' '};

void AttachCompanyFields(TTextImport& import)
{
    using namespace textfield;
    const QString fields[] = {kCompanyName, kShortName,   kFinancialYear, kClientNumber, kZipCodeCity,
                              kZipCode,     kCity,        kTelephone,     kMobilePhone,  kContactPerson,
                              kEMail,       kMemoLine};
    int next = 0;
    for (int line = 0; line < import.LineCount() && next < int(std::size(fields)); ++line) {
        if (import.Line(line).FieldType.isEmpty() && import.AddFieldType(line, fields[next]))
            ++next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    vn::fuzz::LoadDateRules();
    if (size < 1)
        return 0;
    const uint8_t options = data[0];
    const QString file = vn::fuzz::WriteWorkFile(QStringLiteral("accounts.txt"),
                                                 QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1));
    ImportRoot root;
    auto parent = std::make_unique<TJuridicalPerson>(&root);
    parent->SetCompanyId(QStringLiteral("556677-8899"));
    // Accounts by number, as a company file gives them.
    TSortedAccountList byNumber(&root);
    byNumber.SetRowMode(false);
    byNumber.SetSorted(true);
    parent->SetAccounts(byNumber);
    root.CompanyList()->AddGroupCompany(std::move(parent));

    TTextImport import(&root);
    import.SetSeparator(kSeparators[options & 3]);
    import.SkipFirstColumn = options & 4;
    import.Oem = options & 8;
    import.EmptyStringAsZero = options & 16;
    if (!import.LoadTextFile(file))
        return 0;
    import.SetCompanyEntry(1);
    const QString formats[] = {textformat::kOneLine, textformat::kThreeLines, textformat::kAllMemo, textformat::kNone};
    import.AutoFormat(formats[(options >> 5) & 3]);
    AttachCompanyFields(import);
    if (!import.Import())
        vn::fuzz::Finding(kTarget, QStringLiteral("the chosen company was not imported into"));
    vn::fuzz::CheckCompanyKept(kTarget, *root.CompanyList()->GetParentCompany());
    return 0;
}
