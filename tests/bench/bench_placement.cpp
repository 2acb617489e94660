// Places the accounts of a large group on a balance-sheet layout and prints the time and memory
// it takes, beside two plain loops over the same accounts that show what the work costs at memory
// speed. Run by hand: build/tests/bench_placement [companies] [accounts] [rows]

#include "group/Broadcast.h"
#include "group/CurrencyTranslationForm.h"
#include "group/CurrencyWarnings.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "group/VnRowManager.h"
#include "BenchMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class BenchRoot : public IGroupRoot
{
public:
    BenchRoot() : Table(TCurrencyTranslationForm::NoStandardFile{}) { Table.EnableTable(); }
    TBroadcast* Broadcast() override { return &Hub; }
    TCurrencyTranslationForm* CurrencyTable() override { return &Table; }
    int RootId() const override { return 1; }
    TJuridicalPerson* ParentCompany() override { return Parent; }
    bool IsK3Group() const override { return false; }
    QString GroupYearStart() const override { return {}; }
    QString GroupYearEnd() const override { return {}; }
    bool HasBalanceLayout() const override { return false; }
    QString CurrencyDiffRowGuid() const override { return DiffRow; }
    QString CurrencyDiffRowText() const override { return {}; }
    void SetCurrencyDiffRowGuid(const QString& Guid) override { DiffRow = Guid; }
    void CollectSaldoRows(const QString&, TAvsIndSaldoRowInfoList&) override {}
    std::vector<TJuridicalPerson*> OwnedCompanies() override { return Owned; }
    TCurrencyWarnings* CurrencyWarnings() override { return &Warnings; }
    // As the group document does: the companies' accounts share their names.
    TAccountNames* AccountNames() override { return &Names; }

    TBroadcast Hub;
    TCurrencyTranslationForm Table;
    TCurrencyWarnings Warnings;
    TAccountNames Names;
    TJuridicalPerson* Parent = nullptr;
    std::vector<TJuridicalPerson*> Owned;
    QString DiffRow;
};

class TextRow : public TVnRMRow
{
public:
    using TVnRMRow::TVnRMRow;
    int AcceptsAccounts() const override { return 2; }
    bool IsTableRow() const override { return true; }
};

class BenchLayout : public TVnRowManager
{
public:
    explicit BenchLayout(IGroupRoot* root) : TVnRowManager(root, kLayoutBalance) {}
    std::unique_ptr<IVnGridManager> CreateGridManager(QIODevice&, const QString&) override { return nullptr; }
    void Recalculate(bool) override {}
    int AddRow(int) override { return -1; }
    void BuildGrid() override {}
};

// A balance from a small linear congruential generator: mostly positive, a fifth negative, some
// zero, so every side of the signed rows is used.
double NextBalance(quint32& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const int value = int(seed >> 8) % 200000;
    if (value % 50 == 0)
        return 0;
    return (value % 5 == 0 ? -1 : 1) * (value / 100.0 + 1);
}

// The accounts of the group as plain arrays, and the start of every row's interval in account
// number order: the least a placement has to read.
struct PlainGroup
{
    std::vector<qint32> Numbers;
    std::vector<double> Balances;
    std::vector<int> CompanyStarts; // first account of each company, and the end
    std::vector<qint32> IntervalStarts;
    std::vector<int> IntervalRows;
};

// What a placed account has to write at the least: row, company, amount.
struct PlacedRecord
{
    qint32 Row;
    qint32 Company;
    double Amount;
    qint64 Spare;
};
static_assert(sizeof(PlacedRecord) == 24);

// The row slot of an account: the last interval starting at or below it.
inline int PlainRowOf(const PlainGroup& group, qint32 number)
{
    const auto it = std::upper_bound(group.IntervalStarts.begin(), group.IntervalStarts.end(), number);
    return it == group.IntervalStarts.begin() ? -1 : group.IntervalRows[size_t(it - group.IntervalStarts.begin() - 1)];
}

// One search and one add per account.
qint64 PlainSumLoop(const PlainGroup& group, std::vector<double>& sums)
{
    QElapsedTimer timer;
    timer.start();
    for (size_t i = 0; i < group.Numbers.size(); ++i) {
        const int row = PlainRowOf(group, group.Numbers[i]);
        if (row >= 0)
            sums[size_t(row)] += group.Balances[i];
    }
    return timer.nsecsElapsed();
}

// The same, also writing a record per placed account into memory fresh from the system.
qint64 PlainRecordLoop(const PlainGroup& group, std::vector<double>& sums, size_t& written)
{
    QElapsedTimer timer;
    timer.start();
    auto* records = static_cast<PlacedRecord*>(std::malloc(group.Numbers.size() * sizeof(PlacedRecord)));
    size_t count = 0;
    for (size_t c = 0; c + 1 < group.CompanyStarts.size(); ++c) {
        for (int i = group.CompanyStarts[c]; i < group.CompanyStarts[c + 1]; ++i) {
            const int row = PlainRowOf(group, group.Numbers[size_t(i)]);
            if (row < 0)
                continue;
            sums[size_t(row)] += group.Balances[size_t(i)];
            records[count++] = {row, qint32(c), group.Balances[size_t(i)], 0};
        }
    }
    const qint64 elapsed = timer.nsecsElapsed();
    written = count + size_t(records[count / 2].Row);
    std::free(records);
    return elapsed;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int companyCount = argc > 1 ? atoi(argv[1]) : 200;
    const int accountCount = argc > 2 ? atoi(argv[2]) : 2000;
    const int rowCount = argc > 3 ? atoi(argv[3]) : 500;

    BenchRoot root;
    PlainGroup plain;
    BenchLayout layout(&root);
    // Rows share the balance-sheet numbers 1000..2999 evenly; every tenth row takes only positive
    // balances and every tenth + 5 only negative ones, so some accounts stay not connected.
    const int width = std::max(1, 2000 / rowCount);
    for (int i = 0; i < rowCount; ++i) {
        TRMRow* row = layout.Root()->AddChild(std::make_unique<TextRow>(&layout));
        const int from = 1000 + i * width;
        QString text = QStringLiteral("%1-%2").arg(from).arg(from + width - 1);
        if (i % 10 == 0)
            text.prepend(QLatin1String("+U"));
        else if (i % 10 == 5)
            text.prepend(QLatin1String("-"));
        plain.IntervalStarts.push_back(from);
        plain.IntervalRows.push_back(i);
        QStringList texts{text};
        row->SetAccountIntervals(1, texts);
        if (i == rowCount - 1)
            root.DiffRow = row->GUID();
    }

    std::vector<std::unique_ptr<TJuridicalPerson>> companies;
    quint32 seed = 12345;
    for (int c = 0; c < companyCount; ++c) {
        auto company = std::make_unique<TJuridicalPerson>(&root);
        company->SetCompanyId(QStringLiteral("%1-0000").arg(100000 + c));
        company->SetCompanyName(QStringLiteral("Company %1").arg(c));
        plain.CompanyStarts.push_back(int(plain.Numbers.size()));
        TSortedAccountList& accounts = company->Accounts();
        accounts.SetRowMode(false);
        accounts.SetSorted(true);
        for (int a = 0; a < accountCount; ++a) {
            auto account = std::make_unique<TAccountClass>(&root);
            account->Number = 1000 + a % 2000;
            account->AccountClass = kAccountBalance;
            account->Name = QStringLiteral("Account %1").arg(account->Number);
            account->Balance = NextBalance(seed);
            plain.Numbers.push_back(account->Number);
            plain.Balances.push_back(account->Balance);
            accounts.Insert(std::move(account));
        }
        accounts.SetCurrencyDiff(12.5);
        accounts.AddCurrencyDiffAccount(company.get());
        if (c == 0)
            root.Parent = company.get();
        else
            root.Owned.push_back(company.get());
        companies.push_back(std::move(company));
    }
    plain.CompanyStarts.push_back(int(plain.Numbers.size()));
    std::vector<double> sums(static_cast<size_t>(rowCount));
    size_t written = 0;
    const qint64 plainSum = PlainSumLoop(plain, sums);
    const qint64 plainRecords = PlainRecordLoop(plain, sums, written);
    const long rssBefore = bench::CurrentRssKb();

    QElapsedTimer timer;
    timer.start();
    layout.PlaceAllCompanies();
    const qint64 placeAll = timer.nsecsElapsed();
    const long rssAfter = bench::CurrentRssKb();
    // Counted now: the list changes with every placement below.
    const int notConnected = layout.NotConnected().Count();

    int accountRows = 0;
    int companyRows = 0;
    // Counted without making rows of the company records (a walk through every row would).
    layout.ForEachRowButCompanyRows([&](TRMRow* row) {
        if (dynamic_cast<TVnAccountRow*>(row)) {
            ++accountRows;
            companyRows += row->ChildCount();
        }
    });

    timer.restart();
    TbcAccountsChangedRec rec{companies[size_t(companyCount / 2)]->CompanyId()};
    root.Hub.Notify(kbcAccountsChanged, &rec);
    const qint64 replaceOne = timer.nsecsElapsed();

    timer.restart();
    layout.ClearPlacement();
    const qint64 clear = timer.nsecsElapsed();

    // Again, with the allocator warm, for a fair comparison with half the group.
    timer.restart();
    layout.PlaceAllCompanies();
    const qint64 placeAllWarm = timer.nsecsElapsed();
    layout.ClearPlacement();

    // Placing half the group (warm), to see that the time grows with the number of accounts.
    root.Owned.resize(size_t(companyCount / 2 - 1));
    timer.restart();
    layout.PlaceAllCompanies();
    const qint64 placeHalf = timer.nsecsElapsed();

    const double total = double(companyCount) * accountCount;
    std::printf("companies %d, accounts per company %d, layout rows %d\n", companyCount, accountCount, rowCount);
    std::printf("placed: %d account rows, %d company rows, %d not connected\n", accountRows, companyRows,
                notConnected);
    std::printf("place all companies:      %8.1f ms  (%.0f ns per account)\n", placeAll / 1e6, placeAll / total);
    std::printf("place all again (warm):   %8.1f ms  (%.0f ns per account)\n", placeAllWarm / 1e6,
                placeAllWarm / total);
    std::printf("place half the companies: %8.1f ms  (%.0f ns per account)\n", placeHalf / 1e6,
                placeHalf / (total / 2));
    double checksum = 0;
    for (double sum : sums)
        checksum += sum;
    std::printf("tight loop, search and add:  %8.1f ms  (%.1f ns per account, sum %.0f)\n", plainSum / 1e6,
                plainSum / total, checksum);
    std::printf("tight loop writing records:  %8.1f ms  (%.1f ns per account, %zu written)\n", plainRecords / 1e6,
                plainRecords / total, written);
    std::printf("first placement / loop writing records: %.2f\n", double(placeAll) / double(plainRecords));
    std::printf("placing again / search-and-add loop:    %.2f\n", double(placeAllWarm) / double(plainSum));
    std::printf("re-place one company (event 1): %8.1f ms\n", replaceOne / 1e6);
    std::printf("clear placement:          %8.1f ms\n", clear / 1e6);
    std::printf("RSS before placement %ld KB, after %ld KB (placement %+ld KB), peak %ld KB\n", rssBefore, rssAfter,
                rssAfter - rssBefore, bench::PeakRssKb());
    std::printf("memory added per company row: %.0f bytes\n",
                companyRows > 0 ? (rssAfter - rssBefore) * 1024.0 / companyRows : 0.0);
    return 0;
}
