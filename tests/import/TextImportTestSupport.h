#pragma once

// A group for the text import: a parent company and a subsidiary with accounts by number, a
// row-mode company, and statement layouts whose saldo rows the row-mode entries name.

#include "import/ImportTestSupport.h"
#include "group/PlacementTestSupport.h"

#include "import/TextImport.h"

#include <QFile>
#include <optional>

namespace importtest {

// A saldo row of a statement layout: lists itself with its caption and GUID.
class SaldoRow : public grouptest::TextRow
{
public:
    using TextRow::TextRow;
    void CollectCompanyAmounts(TAvsIndSaldoRowInfoList& List, const QString& CompanyId) override
    {
        AddCompanySaldoInfo(List, CompanyId);
    }
};

// A group document with a company list and both statement layouts.
class TextImportRoot : public grouptest::ListRoot
{
public:
    TextImportRoot()
        : Income(std::make_unique<grouptest::TestLayout>(this, kLayoutIncome)),
          Balance(std::make_unique<grouptest::TestLayout>(this, kLayoutBalance))
    {
    }
    TVnRowManager* IncomeLayout() override { return Income.get(); }
    TVnRowManager* BalanceLayout() override { return Balance.get(); }

    static void AddSaldoRow(grouptest::TestLayout& Layout, const QString& Guid, const QString& Caption)
    {
        TRMRow* row = Layout.Root()->AddChild(std::make_unique<SaldoRow>(&Layout));
        row->SetGUID(Guid);
        row->SetCaption(Caption);
        row->SetRowType(2);
    }

    // "Morselskap AS" (parent) and "Datter AS" (subsidiary, "SUB1") with accounts by number, and
    // "Rader AS" ("ROW1") whose accounts are held per layout row.
    void AddCompanies()
    {
        List->AddGroupCompany(grouptest::MakeCompany(this, QStringLiteral("PARENT"), QStringLiteral("Morselskap AS"),
                                                     {{1920, 10}}));
        List->AddOwnedCompany(grouptest::MakeCompany(this, QStringLiteral("SUB1"), QStringLiteral("Gammelt navn"),
                                                     {{1500, 75}}),
                              false);
        auto rows = std::make_unique<TJuridicalPerson>(this);
        rows->SetCompanyId(QStringLiteral("ROW1"));
        rows->SetCompanyName(QStringLiteral("Rader AS"));
        List->AddOwnedCompany(std::move(rows), false);
    }

    std::unique_ptr<grouptest::TestLayout> Income;
    std::unique_ptr<grouptest::TestLayout> Balance;
};

// Writes the lines joined by CR LF in the code page (UTF-8 when none is given).
inline QString WriteTextFile(const QString& folder, const QString& name, const QStringList& lines,
                             std::optional<vn::CodePage> codePage = std::nullopt)
{
    const QString path = QDir(folder).filePath(name);
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(codePage ? vn::ToText8(text, *codePage) : text.toUtf8());
    return path;
}

// The accounts of a company as "number name balance class rate" items, by number.
inline QStringList ImportedAccounts(const TJuridicalPerson& company)
{
    QStringList items;
    const TSortedAccountList& accounts = company.Accounts();
    for (int i = 0; i < accounts.Count(); ++i) {
        const TAccountClass* a = accounts.Items(i);
        const QString kind = a->AccountClass == kAccountIncome ? QStringLiteral("R")
                             : a->AccountClass == kAccountBalance ? QStringLiteral("B")
                                                                  : QStringLiteral("N");
        items << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(a->Number ? QString::number(a->Number) : a->Id, a->Name, QString::number(a->Balance, 'f', 2),
                          kind, QString::number(a->RateKind));
    }
    return items;
}

} // namespace importtest
