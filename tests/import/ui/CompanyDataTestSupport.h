#pragma once

// The company data dialog on the worksheets' example group (parent "Mor AS" in NOK, "Datter AB" in
// SEK held per account), its SEK rates per 100 set to GK 96, BK 95 and EK 97, and a second SEK
// subsidiary "Svensk AB" held per statement row: Salgsinntekt -2000 and Varekostnad 1500 at the
// average rate, Bankinnskudd 1500 and Leverandørgjeld -1000 at the closing rate.

#include "import/ImportTestSupport.h"
#include "common/TvMessageLog.h"
#include "reports/group/PaperPrinter.h"
#include "tables/TableExample.h"

#include "group/ArchiveTestSupport.h"
#include "group/ConsolidatedDataXml.h"
#include "group/VnArchiveEntries.h"
#include "import/ui/AccountSaldoModel.h"
#include "import/ui/ShowCompanyDataForm.h"

#include <QTableView>
#include <QTemporaryDir>

namespace companydatatest {

const QString kSwedishId = QStringLiteral("556111-1111");

// What every test of the dialog needs once: the message file, date rules, settings, the worksheets,
// the group pages and the group-file entries.
inline void SetUpCompanyData()
{
    SetUpGroupPrinting();
    InitMessages(QStringLiteral("VN"), 1044, false);
    RegisterGroupEntries();
    RegisterConsolidatedDataXmlClasses();
}

// A row-mode account list of the company on the layouts' saldo rows with the balances by caption.
inline void SetRowBalances(TJuridicalPerson& company, const QString& currency,
                           const std::vector<std::pair<QString, double>>& balances)
{
    TSortedAccountList list(company.Root());
    list.SetCompanyId(company.CompanyId());
    list.SetCurrency(currency);
    list.SortByLayoutRows();
    for (int i = 0; i < list.Count(); ++i) {
        for (const auto& [caption, balance] : balances) {
            if (list.Items(i)->Name == caption)
                list.Edit(i)->Balance = balance;
        }
    }
    company.SetAccounts(list);
}

struct ExampleGroup
{
    ExampleGroup()
    {
        tableexample::Build(Root);
        Root.GetBalanceLayout()->SetCurrencyDiffText(u"Omregningsdifferanse"_qs);
        QBuffer rates;
        rates.setData(grouptest::StoredTable({{"Svenska kronor", "SEK", "100", "95", "96", "97"}}));
        rates.open(QIODevice::ReadOnly);
        Root.CurrencyTable()->LoadFromStream(rates);
        TCompanyList* list = Root.GetCompanyList();
        Parent = list->GetParentCompany();
        Datter = list->FindCompany(tableexample::kSubId);
        Svensk = list->AddOwnedCompany(tableexample::Company(Root, kSwedishId, QStringLiteral("Svensk AB"),
                                                             QStringLiteral("SVENS"), {}, QStringLiteral("SEK")),
                                       false);
        Svensk->City = QStringLiteral("Göteborg");
        SetRowBalances(*Svensk, QStringLiteral("SEK"),
                       {{u"Salgsinntekt"_qs, -2000}, {u"Varekostnad"_qs, 1500}, {u"Bankinnskudd"_qs, 1500},
                        {u"Leverandørgjeld"_qs, -1000}});
        m_previous = SetVnRootProvider([this](bool) -> IGroupRoot* { return &Root; });
    }
    ~ExampleGroup() { SetVnRootProvider(std::move(m_previous)); }

    // The numbers of the numbered messages shown, and of the questions asked, in order.
    QList<int> Shown() const { return Numbers(false); }
    QList<int> Asked() const { return Numbers(true); }

    importtest::ImportRecorder Recorder;
    vntest::TvMessageLog Tv;
    TVnRoot Root;
    TJuridicalPerson* Parent = nullptr;
    TJuridicalPerson* Datter = nullptr;
    TJuridicalPerson* Svensk = nullptr;

private:
    QList<int> Numbers(bool questions) const
    {
        QList<int> numbers;
        for (const QString& entry : Tv.entries) {
            if (entry.startsWith(u'?') == questions)
                numbers << (questions ? entry.mid(1).toInt() : entry.section(u' ', 1, 1).toInt());
        }
        return numbers;
    }

    TVnRootProvider m_previous;
};

// The dialog on a company as ShowCompanyDataDialog prepares it, shown (offscreen).
struct OpenDialog
{
    OpenDialog(ExampleGroup& group, TJuridicalPerson& company)
        : Form(&group.Root, company, company.CopyAccounts())
    {
        Form.PrepareWorkingCopy();
        Form.LoadCompany();
        Form.show();
    }
    // The grid row of the account whose name (row caption) is given; -1 when none.
    int Row(const QString& caption) const
    {
        const TSortedAccountList& accounts = Form.WorkingAccounts();
        for (int i = 0; i < accounts.Count(); ++i) {
            if (accounts.Items(i)->Name == caption)
                return i;
        }
        return -1;
    }
    QString Cell(const QString& caption, int column) const
    {
        return Form.SaldoModel().index(Row(caption), column).data().toString();
    }
    bool EditCell(const QString& caption, int column, const QString& text)
    {
        return Form.SaldoModel().setData(Form.SaldoModel().index(Row(caption), column), text, Qt::EditRole);
    }
    TAccountClass& Account(const QString& caption) const { return *Form.WorkingAccounts().Edit(Row(caption)); }

    TShowCompanyDataForm Form;
};

// A number text as the format settings write it: the thousands separator is a no-break space.
inline QString Nb(QString text)
{
    return text.replace(u' ', QChar(0x00A0));
}

} // namespace companydatatest
