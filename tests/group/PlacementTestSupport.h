#pragma once

// A small group for the statement layouts: a document root that lists its companies, layouts and
// warnings, a layout with table rows, and companies with accounts.

#include "GroupTestSupport.h"
#include "group/CurrencyWarnings.h"
#include "group/VnRowManager.h"

#include <memory>
#include <vector>

namespace grouptest {

class PlacementRoot : public TestRoot
{
public:
    std::vector<TJuridicalPerson*> OwnedCompanies() override { return Owned; }
    TCurrencyWarnings* CurrencyWarnings() override { return &Warnings; }
    TVnRowManager* IncomeLayout() override { return Income; }
    TVnRowManager* BalanceLayout() override { return Balance; }
    void UnlinkLayoutRow(const TRMRow* Row) override { Unlinked.push_back(Row); }
    bool IsAcquisitionActive() const override { return AcquisitionActive; }

    std::vector<TJuridicalPerson*> Owned;
    TCurrencyWarnings Warnings;
    TVnRowManager* Income = nullptr;
    TVnRowManager* Balance = nullptr;
    std::vector<const TRMRow*> Unlinked;
    bool AcquisitionActive = false;
};

// A text row of a statement: takes accounts and is a row of the group table.
class TextRow : public TVnRMRow
{
public:
    using TVnRMRow::TVnRMRow;
    int AcceptsAccounts() const override { return 2; }
    bool IsTableRow() const override { return true; }
};

// A concrete layout whose recalculation sums the account rows into their parents.
class TestLayout : public TVnRowManager
{
public:
    TestLayout(IGroupRoot* Root, quint8 LayoutClass) : TVnRowManager(Root, LayoutClass) {}
    std::unique_ptr<IVnGridManager> CreateGridManager(QIODevice&, const QString&) override { return nullptr; }
    void Recalculate(bool) override { ++Recalcs; }
    int AddRow(int) override { return -1; }
    void BuildGrid() override {}

    // A text row under the root with the given GUID and set-1 intervals.
    TRMRow* AddTextRow(const QString& Guid, const QString& Set1 = {}, quint16 RowType = 2)
    {
        TRMRow* row = Root()->AddChild(std::make_unique<TextRow>(this));
        row->SetGUID(Guid);
        row->SetCaption(Guid);
        row->SetRowType(RowType);
        SetIntervals(row, Set1);
        return row;
    }
    static void SetIntervals(TRMRow* Row, const QString& Set1, int Set = 1)
    {
        QStringList texts{Set1};
        Row->SetAccountIntervals(Set, texts);
    }

    int Recalcs = 0;
};

// A row of a concrete statement layout under Parent, with its caption, type and set-1 intervals.
template <class Row>
TRMRow* AddStatementRow(TRMRow* parent, TVnRowManager& layout, const QString& caption, const QString& intervals = {},
                        int typeIndex = 0)
{
    TRMRow* row = parent->AddChild(std::make_unique<Row>(&layout));
    row->SetCaption(caption);
    row->SetRowTypeIndex(typeIndex);
    if (!intervals.isEmpty()) {
        QStringList texts{intervals};
        row->SetAccountIntervals(1, texts);
    }
    return row;
}

struct AccountShape
{
    int32_t Number;
    double Balance;
    int Class = -1; // -1: the class of the number
};

// Companies of one group; the first made is the parent.
class Companies
{
public:
    explicit Companies(PlacementRoot& Root) : m_root(Root) {}
    Companies(const Companies&) = delete;
    Companies& operator=(const Companies&) = delete;
    // The last made goes first: the hub looks for a subscription from the latest, so a group of
    // many companies is closed in a time that grows with their number.
    ~Companies()
    {
        while (!m_companies.empty())
            m_companies.pop_back();
    }

    TJuridicalPerson* Add(const QString& Id, const std::vector<AccountShape>& Accounts, const QString& Currency = "NOK")
    {
        auto company = std::make_unique<TJuridicalPerson>(&m_root);
        company->SetCompanyId(Id);
        company->SetCompanyName("Company " + Id);
        company->Accounts().SetRowMode(false);
        company->Accounts().SetSorted(true);
        company->Accounts().SetCurrency(Currency);
        for (const AccountShape& shape : Accounts)
            company->AddAccount(MakeAccount(shape));
        company->UseCount = 1;
        TJuridicalPerson* raw = company.get();
        if (!m_root.Parent)
            m_root.Parent = raw;
        else
            m_root.Owned.push_back(raw);
        m_companies.push_back(std::move(company));
        return raw;
    }

    std::unique_ptr<TAccountClass> MakeAccount(const AccountShape& shape)
    {
        auto account = std::make_unique<TAccountClass>(&m_root);
        account->Number = shape.Number;
        account->Balance = shape.Balance;
        account->AccountClass = uint8_t(shape.Class < 0 ? DefaultAccountClass(shape.Number) : shape.Class);
        account->Name = QStringLiteral("Account %1").arg(shape.Number);
        return account;
    }

    // Replaces a company's accounts, announcing it as an import does.
    void Replace(TJuridicalPerson* Company, const std::vector<AccountShape>& Accounts)
    {
        TSortedAccountList list(nullptr);
        list.SetRowMode(false);
        list.SetSorted(true);
        list.SetCompanyId(Company->CompanyId());
        list.SetCurrency(Company->GetCurrency());
        for (const AccountShape& shape : Accounts)
            list.Insert(MakeAccount(shape));
        Company->SetAccounts(list);
    }

private:
    PlacementRoot& m_root;
    std::vector<std::unique_ptr<TJuridicalPerson>> m_companies;
};

// The amount of a company on a row for an account; "-" when it has no company row there.
inline QString Placed(TRMRow* Row, int32_t AccountNo, const QString& CompanyId)
{
    for (int i = 0; i < Row->ChildCount(); ++i) {
        auto* account = dynamic_cast<TVnAccountRow*>(Row->GetChild(i));
        if (!account || account->AccountNo() != AccountNo)
            continue;
        for (int c = 0; c < account->ChildCount(); ++c) {
            auto* company = dynamic_cast<TVnBolagRad*>(account->GetChild(c));
            if (company && company->CompanyId() == CompanyId)
                return QString::number(company->GetUB());
        }
    }
    return QStringLiteral("-");
}

// The not-connected list as "number:kind:company" items.
inline QString NotConnectedText(TVnRowManager& Layout)
{
    QStringList items;
    for (int i = 0; i < Layout.NotConnected().Count(); ++i) {
        const TVnRMNotConnected& e = Layout.NotConnected().Items(i);
        items << QStringLiteral("%1:%2:%3").arg(e.AccountNo).arg(e.Kind).arg(e.CompanyId);
    }
    return items.join(' ');
}

// Every row below the layout rows, with all that a company row shows; makes rows of records.
inline QString Dump(TVnRowManager& layout)
{
    QStringList lines;
    layout.ForEachRow([&](TRMRow* row) {
        if (auto* account = dynamic_cast<TVnAccountRow*>(row)) {
            lines << QStringLiteral("%1 %2 k%3 %4 v%5").arg(account->GetParentRow()->Caption()).arg(account->AccountNo())
                         .arg(account->Kinds()).arg(account->Caption()).arg(account->Visible());
        } else if (auto* company = dynamic_cast<TVnBolagRad*>(row)) {
            lines << QStringLiteral("  %1/%2 %3 %4 =%5 v%6").arg(company->CompanyId()).arg(company->CompanyIndex())
                         .arg(company->CompanyName(), company->Caption()).arg(company->GetUB()).arg(company->Visible());
        }
    });
    return lines.join('\n');
}

// The counts a layout keeps as rows come and go, against a count of its rows.
inline QString Counts(TVnRowManager& layout)
{
    return QStringLiteral("%1/%2 counted %3/%4")
        .arg(layout.VisibleRowCount())
        .arg(layout.TotalRowCount())
        .arg(layout.CountRows(true))
        .arg(layout.CountRows(false));
}

} // namespace grouptest
