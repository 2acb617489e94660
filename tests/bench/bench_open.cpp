// Opening a saved group file as the program does: a group of companies with their accounts, both
// statements placed, each with its worksheet, is written to a file by the benchmark's own
// generator; then the file is read into a fresh group root through the storage manager (unzip,
// read the entries, place, recalculate, build both worksheets). Beside it, a tight loop reads the
// same archive's entries into memory. Prints both times, the ratio and the memory the open adds
// per account. Then, in the program's own application object, the same group is saved twice, once
// as it is (its acquisition forms are made when it opens) and once with every subsidiary's
// acquisition analysis (ACQ with one specified surplus value VARDE, and KOPPLING), and both are
// opened as the program opens a group, up to both worksheets: the analyses should cost little
// beside the accounts, against either. Run by hand: build-bench/tests/bench_open [companies] [accounts] [repeats]

#include "BenchLayouts.h"
#include "BenchProgram.h"
#include "BenchMemory.h"
#include "Engines/DuzoApi/DcBinApi.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "System/Base/MessageService.h"
#include "System/Base/storage/ZipStorage.h"
#include "framework/DefaultStorageManager.h"
#include "group/BalansAvsInd.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/AcquisitionModule.h"
#include "group/CompanyListTestSupport.h"
#include "group/DcForms.h"
#include "group/JuridicalPerson.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "shell/VnApp.h"
#include "shell/VnMainBlock.h"
#include "tables/TablesTestSupport.h"
#include "common/RecordingMessages.h"
#include "group/GroupMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace {

// The group: a parent and subsidiaries, accounts spread over the balance and income numbers.
void PerfOpenBuildGroup(TVnRoot& root, int companyCount, int accountCount, bool owned = false)
{
    // As the import adds companies: in one update bracket of the root's forms, and with the
    // income layout's update open, so that the acquisition module takes its rows up once at the
    // end (event 17) and not at every company. The layouts are made after the companies: one held
    // open meanwhile is an empty one where the root has none yet.
    std::optional<TDcUpdateBracket> bracket(std::in_place, root.RootId());
    if (!root.IncomeLayout())
        root.SetResultLayout(std::make_unique<TResultatAvsInd>(&root));
    root.IncomeLayout()->BeginUpdate();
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
        if (owned) {
            company->Share = QStringLiteral("80");
            company->Relation = QStringLiteral("DS");
        }
        if (c == 0)
            list->AddGroupCompany(std::move(company));
        else
            list->AddOwnedCompany(std::move(company), false);
    }
    root.IncomeLayout()->EndUpdate();
    bracket.reset();
    TBroadcast::Send(&root, kbcGroupDataChanged);
    benchlayouts::PlaceBothStatements(root);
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

bool PerfOpenSet(const TValuePath& form, const QString& field, int value)
{
    TValuePath path;
    return DcChildPath(form, field + QStringLiteral(" value"), path) && DcSetInteger(path, value);
}

// Every subsidiary's analysis as a user fills it: price, share capital, other equity, the tax
// rate, and "Spesifiser" on the first asset row with the surplus value of a building.
bool PerfOpenFillAnalyses(TVnRoot& root)
{
    TAcquisitionModule& module = *root.GetAcquisitionModule();
    module.SetActive(true);
    module.Synchronize();
    int filled = 0;
    for (int c = 1; c < int(root.GetCompanyList()->Companies().size()); ++c) {
        TJuridicalPerson* company = root.FindCompany(QStringLiteral("%1").arg(900000000 + c));
        const TValuePath acq = company ? company->Forms().PathOfName(QStringLiteral("ACQ")) : TValuePath();
        TValuePath date, rows, current, page, surplus, specified;
        if (!DcChildPath(acq, QStringLiteral("sid1 F1 value"), date) || !DcSetString(date, QStringLiteral("2021-1-1")))
            return false;
        if (!PerfOpenSet(acq, QStringLiteral("sid1 F3"), 5000000 + 1000 * c) || !PerfOpenSet(acq, QStringLiteral("sid1 F10"), 1000000)
            || !PerfOpenSet(acq, QStringLiteral("sid1 F11"), 2500000 + 100 * c) || !PerfOpenSet(acq, QStringLiteral("sid1 F23"), 22))
            return false;
        if (!DcChildPath(acq, QStringLiteral("sid1 Assets RowCount"), rows) || !DcSetInteger(rows, 1)
            || !DcChildPath(acq, QStringLiteral("sid1 Assets CurrRow"), current) || !DcSetInteger(current, 0)
            || !DcChildPath(acq, QStringLiteral("sid1"), page)
            || !DcInjectEvent(*DcAddressOf(page), QStringLiteral("evSpesifiserEiendel")))
            return false;
        if (!DcChildPath(acq, QStringLiteral("sid1 Assets 0 F56 value"), specified)
            || !DcFindFormPath(root.RootId(), QStringLiteral("VARDE"), DcGetInteger(specified), surplus))
            return false;
        TValuePath text;
        if (!DcChildPath(surplus, QStringLiteral("sid1 F1 value"), text) || !DcSetString(text, QStringLiteral("Bygg"))
            || !PerfOpenSet(surplus, QStringLiteral("sid1 F4"), 1000000) || !PerfOpenSet(surplus, QStringLiteral("sid1 F3"), 1600000)
            || !PerfOpenSet(surplus, QStringLiteral("sid1 F6"), 20))
            return false;
        ++filled;
    }
    return filled > 0;
}

// The best of `repeats` opens of the file as the program opens a group (its open command without
// the dialog): read, placed, the acquisition analyses brought up to date, both worksheets built.
qint64 PerfOpenThroughApp(TVnApp& app, const QString& fileName, int repeats, double& balance, int& forms)
{
    return benchprogram::BestOpenThroughApp(app, fileName, repeats, [&](TVnRoot& root) {
        balance = PerfOpenGroupTotal(root.BalanceLayout());
        forms = 0;
        for (const auto& company : root.GetCompanyList()->Companies())
            forms += company->Forms().PathOfName(QStringLiteral("ACQ")).IsValid() ? 1 : 0;
    });
}

// The group with and without the analyses, saved and opened in the program's application object.
int PerfOpenWithForms(const QString& folder, int companyCount, int accountCount, int repeats, qint64 formlessNs)
{
    benchprogram::TShownMessages messages;
    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
    const QString plain = folder + QStringLiteral("/plain.vtr");
    const QString analysed = folder + QStringLiteral("/analysed.vtr");
    double savedPlain = 0, savedAnalysed = 0;
    for (const bool withForms : {false, true}) {
        auto* root = static_cast<TVnRoot*>(app->OpenNewRoot());
        app->SetCurrentRoot(root->RootId());
        PerfOpenBuildGroup(*root, companyCount, accountCount, true);
        if (withForms && !PerfOpenFillAnalyses(*root)) {
            std::fprintf(stderr, "the analyses could not be filled in\n");
            messages.Print();
            return 1;
        }
        (withForms ? savedAnalysed : savedPlain) = PerfOpenGroupTotal(root->BalanceLayout());
        if (!TDefaultStorageManager::SaveDocument(root, withForms ? analysed : plain)) {
            std::fprintf(stderr, "the group could not be saved\n");
            return 1;
        }
        app->CloseAllDocuments(false);
    }
    double plainBalance = 0, analysedBalance = 0;
    int plainForms = 0, analysedForms = 0;
    const qint64 plainNs = PerfOpenThroughApp(*app, plain, repeats, plainBalance, plainForms);
    const qint64 analysedNs = PerfOpenThroughApp(*app, analysed, repeats, analysedBalance, analysedForms);
    std::printf("in the program: without analyses %.1f ms (%d ACQ), with every subsidiary's ACQ, VARDE and KOPPLING "
                "%.1f ms (%d ACQ), file %lld KB; ratio %.2fx (to hold: 1.5x)\n",
                plainNs / 1e6, plainForms, analysedNs / 1e6, analysedForms, QFileInfo(analysed).size() / 1024,
                double(analysedNs) / double(std::max<qint64>(1, plainNs)));
    std::printf("with the analyses against the open of the group without forms above: %.2fx\n",
                double(analysedNs) / double(std::max<qint64>(1, formlessNs)));
    std::printf("balance totals opened: %.2f and %.2f; as saved: %.2f and %.2f\n", plainBalance, analysedBalance,
                savedPlain, savedAnalysed);
    messages.Print();
    app->CloseAllDocuments(false);
    return analysedForms == companyCount - 1 && plainNs > 0 && analysedNs > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // The settings the program writes stay out of the user's folders.
    QTemporaryDir home;
    benchprogram::KeepOutOfTheUsersFolders(home);
    QApplication app(argc, argv);
    const int companyCount = argc > 1 ? std::atoi(argv[1]) : 200;
    const int accountCount = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int repeats = std::max(1, argc > 3 ? std::atoi(argv[3]) : 3);

    tabletest::MessageTexts texts;
    benchprogram::StartAsTheProgram();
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
    const int formsResult = PerfOpenWithForms(home.path(), companyCount, accountCount, repeats, openNs);
    UnregisterLibraries();
    return formsResult;
}
