// Opening a saved group file as the program does: a group of companies with their accounts, both
// statements placed, each with its worksheet, is written to a file by the benchmark's own
// generator; then the file is read into a fresh group root through the storage manager (unzip,
// read the entries, place, recalculate, build both worksheets). Beside it, a tight loop reads the
// same archive's entries into memory. Prints both times, the ratio and the memory the open adds
// per account. Run by hand: build-bench/tests/bench_open [companies] [accounts] [repeats]

#include "BenchLayouts.h"
#include "BenchMemory.h"
#include "System/Base/storage/ZipStorage.h"
#include "framework/DefaultStorageManager.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/CompanyListTestSupport.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "tables/TablesTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace {

// The group: a parent and subsidiaries, accounts spread over the balance and income numbers.
void PerfOpenBuildGroup(TVnRoot& root, int companyCount, int accountCount)
{
    const int step = std::max(1, 8000 / accountCount);
    quint32 seed = 12345;
    TCompanyList* list = root.GetCompanyList();
    for (int c = 0; c < companyCount; ++c) {
        std::vector<std::pair<int32_t, double>> accounts;
        accounts.reserve(size_t(accountCount));
        for (int a = 0; a < accountCount; ++a)
            accounts.emplace_back(1000 + a * step, benchlayouts::NextBalance(seed));
        auto company = grouptest::MakeCompany(&root, QStringLiteral("%1").arg(900000000 + c),
                                              QStringLiteral("Selskap %1 AS").arg(c), accounts,
                                              QStringLiteral("01012021-31122021"));
        if (c == 0)
            list->AddGroupCompany(std::move(company));
        else
            list->AddOwnedCompany(std::move(company), false);
    }
    auto balance = std::make_unique<TBalansAvsInd>(&root);
    benchlayouts::BuildBalance(*balance);
    benchlayouts::OpenWorksheet(*balance);
    balance->PlaceAllCompanies();
    root.SetBalanceLayout(std::move(balance));
    auto income = std::make_unique<TResultatAvsInd>(&root);
    income->SetChangeSign(true);
    benchlayouts::BuildIncome(*income);
    benchlayouts::OpenWorksheet(*income);
    income->PlaceAllCompanies();
    root.SetResultLayout(std::move(income));
}

// What any open has to do at the least: every entry of the archive unpacked into memory.
qint64 PerfOpenReadEntries(const QString& fileName, qint64& bytes)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<IZipFile> zip = OpenZipFile(fileName);
    if (zip->IsEncrypted()) {
        // The entries are sealed with the password the archive's comment names.
        TStorageMetaData metaData;
        metaData.LoadFromText(zip->GetComment());
        zip->SetPassword(ArchivePasswordFor(metaData.GetPassword()));
    }
    bytes = 0;
    for (int i = 0; i < zip->GetCount(); ++i)
        bytes += zip->ExtractIndexToBytes(i, std::numeric_limits<qint64>::max()).size();
    zip->Close();
    return timer.nsecsElapsed();
}

double PerfOpenGroupTotal(TVnRowManager* layout)
{
    auto* grid = layout ? dynamic_cast<TGridManager*>(layout->GridManager()) : nullptr;
    if (!grid)
        return -1;
    double total = 0;
    for (int r = 0; r < grid->RowCount(); ++r)
        total += grid->GetGroupTotal(r);
    return total;
}

} // namespace

int main(int argc, char* argv[])
{
    // The settings the program writes stay out of the user's folders.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    QCoreApplication app(argc, argv);
    const int companyCount = argc > 1 ? std::atoi(argv[1]) : 200;
    const int accountCount = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int repeats = std::max(1, argc > 3 ? std::atoi(argv[3]) : 3);

    tabletest::MessageTexts texts;
    // As the program registers its group file's entries and names itself at start.
    RegisterTables();
    RegisterGroupEntries();
    RegisterConsolidatedDataXmlClasses();
    RegisterNoConsolidatedDataVantrolXmlClasses();
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    const QString fileName = home.filePath(QStringLiteral("konsern.vtr"));
    double savedBalance = 0, savedIncome = 0;
    {
        TVnRoot saved;
        PerfOpenBuildGroup(saved, companyCount, accountCount);
        savedBalance = PerfOpenGroupTotal(saved.BalanceLayout());
        savedIncome = PerfOpenGroupTotal(saved.IncomeLayout());
        if (!TDefaultStorageManager::SaveDocument(&saved, fileName)) {
            std::fprintf(stderr, "the group could not be saved\n");
            return 1;
        }
        saved.UnlockDocumentFile();
    }

    // The best of a few runs of each, the tight loop between the opens so both see the same cache.
    qint64 openNs = std::numeric_limits<qint64>::max();
    qint64 readNs = std::numeric_limits<qint64>::max();
    qint64 bytes = 0;
    qint64 addedBytes = 0;
    double balanceTotal = 0, incomeTotal = 0;
    int companies = 0;
    for (int run = 0; run < repeats; ++run) {
        readNs = std::min(readNs, PerfOpenReadEntries(fileName, bytes));
        const size_t heapBefore = mallinfo2().uordblks;
        QElapsedTimer timer;
        timer.start();
        {
            TVnRoot reopened;
            TDefaultStorageManager(&reopened).Load(fileName);
            openNs = std::min(openNs, timer.nsecsElapsed());
            // The heap the open group holds: the pages of a group freed before are reused, so
            // the process's resident size would not show it.
            addedBytes = qint64(mallinfo2().uordblks) - qint64(heapBefore);
            companies = int(reopened.GetCompanyList()->Companies().size());
            balanceTotal = PerfOpenGroupTotal(reopened.BalanceLayout());
            incomeTotal = PerfOpenGroupTotal(reopened.IncomeLayout());
            reopened.UnlockDocumentFile();
        }
    }

    const double accounts = double(companyCount) * accountCount;
    std::printf("companies %d (%d opened), accounts %d, file %lld KB, entries %lld KB unpacked\n", companyCount,
                companies, accountCount, QFileInfo(fileName).size() / 1024, bytes / 1024);
    std::printf("open up to both worksheets: %.1f ms, %.0f ns per account (best of %d)\n", openNs / 1e6,
                openNs / accounts, repeats);
    std::printf("tight loop reading the entries: %.1f ms, %.1f ns per account (ratio %.1f)\n", readNs / 1e6,
                readNs / accounts, double(openNs) / double(std::max<qint64>(1, readNs)));
    std::printf("memory held by the opened group: %lld KB, %.1f bytes per account; peak resident %ld KB\n",
                addedBytes / 1024, double(addedBytes) / accounts, bench::PeakRssKb());
    // The opened group must show the figures it was saved with.
    std::printf("group totals opened: balance %.2f, income %.2f; as saved: %.2f, %.2f\n", balanceTotal, incomeTotal,
                savedBalance, savedIncome);
    return 0;
}
