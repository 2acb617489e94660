// Adding the companies of a group one at a time, as a user imports them from their SIE files: the
// parent's file is imported into a new group, both statements are laid out with their worksheets
// and the group is saved and opened again as the program opens a group; then each subsidiary's
// file is imported as the import dialog imports the company the user marked (the company list's
// import of a company file, with the K3 questions it asks there). The files are shaped as
// companies file them: Norwegian letters in the names, amounts in øre, opening and closing
// balances and the year's result. Prints the time of the k-th addition (the median of the five
// around it, so one slow moment of the machine does not count) for k = 25, 50, 100 and 200 and
// the memory each added, beside a tight loop that reads the same file's lines and sums their
// amounts in the same run: an addition should cost the same whatever the group's size.
// Run by hand: build-bench/tests/bench_addcompany [companies] [accounts] [file to save the group in]

#include "BenchLayouts.h"
#include "BenchMemory.h"
#include "BenchProgram.h"
#include "platform/Text8.h"
#include "framework/DefaultStorageManager.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "shell/VnApp.h"
#include "tables/TablesTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

const QStringList kPlaces = {QStringLiteral("Ålesund"), QStringLiteral("Tromsø"), QStringLiteral("Bodø"),
                             QStringLiteral("Førde"), QStringLiteral("Mosjøen"), QStringLiteral("Ærøy")};
const QStringList kTrades = {QStringLiteral("Bygg og Anlegg"), QStringLiteral("Rørlegger"),
                             QStringLiteral("Sjømat"), QStringLiteral("Eiendom"), QStringLiteral("Kjøling")};
const QStringList kAccountNames = {QStringLiteral("Bankinnskudd"), QStringLiteral("Kundefordringer"),
                                   QStringLiteral("Skyldig merverdiavgift"), QStringLiteral("Påløpte kostnader"),
                                   QStringLiteral("Salgsinntekt, avgiftspliktig"), QStringLiteral("Lønn til ansatte"),
                                   QStringLiteral("Reparasjon og vedlikehold bygninger"),
                                   QStringLiteral("Øvrige driftskostnader")};

// A Norwegian organisation number that passes its check digit (modulus 11), one per company.
QString OrgNo(int company)
{
    static constexpr int kWeights[8] = {3, 2, 7, 6, 5, 4, 3, 2};
    for (int base = 91000000 + company * 10;; ++base) {
        const QString digits = QString::number(base);
        int sum = 0;
        for (int i = 0; i < 8; ++i)
            sum += digits[i].digitValue() * kWeights[i];
        const int check = (11 - sum % 11) % 11;
        if (check < 10)
            return digits + QString::number(check);
    }
}

// A company's SIE file: its identity, a chart of named accounts spread over the numbers the
// layouts place, opening and closing balances and the result, all in øre and balancing to zero.
QString WriteCompanyFile(const QString& folder, int company, int accountCount)
{
    const int step = std::max(1, 8000 / std::max(1, accountCount));
    quint32 seed = 4711u + quint32(company) * 7919u;
    QStringList lines = {QStringLiteral("#FLAGGA 0"),
                         QStringLiteral("#PROGRAM \"Regnskap\" 2021.4"),
                         QStringLiteral("#FORMAT PC8"),
                         QStringLiteral("#SIETYP 4"),
                         QStringLiteral("#FNR \"K%1\"").arg(1000 + company),
                         QStringLiteral("#ORGNR %1").arg(OrgNo(company)),
                         QStringLiteral("#FNAMN \"%1 %2 %3 AS\"")
                             .arg(kPlaces[company % kPlaces.size()], kTrades[company % kTrades.size()])
                             .arg(company),
                         QStringLiteral("#ADRESS \"Kari Ødegård\" \"Strandgata %1\" \"%2 %3\" \"\"")
                             .arg(company % 90 + 1)
                             .arg(8000 + company % 900)
                             .arg(kPlaces[(company + 2) % kPlaces.size()]),
                         QStringLiteral("#RAR 0 20210101 20211231"),
                         QStringLiteral("#KPTYP EUBAS97")};
    QStringList balances;
    qint64 closingSum = 0, openingSum = 0;
    for (int a = 0; a < accountCount; ++a) {
        const int number = 1000 + a * step;
        lines << QStringLiteral("#KONTO %1 \"%2 %3\"").arg(number).arg(kAccountNames[a % kAccountNames.size()]).arg(a);
        const bool last = a == accountCount - 1;
        const qint64 ore = last ? -closingSum : qint64(benchlayouts::NextBalance(seed) * 100.0) + a % 97;
        closingSum += ore;
        const QString amount = QStringLiteral("%1%2.%3")
                                   .arg(ore < 0 ? QStringLiteral("-") : QString())
                                   .arg(std::llabs(ore) / 100)
                                   .arg(std::llabs(ore) % 100, 2, 10, QLatin1Char('0'));
        if (number < 3000) {
            const qint64 opening = last ? -openingSum : ore / 2;
            openingSum += opening;
            balances << QStringLiteral("#IB 0 %1 %2%3.%4")
                            .arg(number)
                            .arg(opening < 0 ? QStringLiteral("-") : QString())
                            .arg(std::llabs(opening) / 100)
                            .arg(std::llabs(opening) % 100, 2, 10, QLatin1Char('0'));
            balances << QStringLiteral("#UB 0 %1 %2").arg(number).arg(amount);
        } else {
            balances << QStringLiteral("#RES 0 %1 %2").arg(number).arg(amount);
        }
    }
    const QString path = QDir(folder).filePath(QStringLiteral("selskap%1.se").arg(company));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(vn::ToText8((lines + balances).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                           vn::CodePage::Dos850));
    return path;
}

// What any addition must at least do with the file: read its lines and sum the amounts of its
// balance lines.
qint64 TightLoop(const QString& path, double& checksum)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    double sum = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.startsWith("#UB ") || line.startsWith("#RES ") || line.startsWith("#IB "))
            sum += line.trimmed().split(' ').value(3).toDouble();
    }
    const qint64 ns = timer.nsecsElapsed();
    checksum += sum;
    return ns;
}

double MedianAround(const std::vector<qint64>& values, int k)
{
    std::vector<qint64> around;
    for (int i = std::max(1, k - 2); i <= std::min(int(values.size()) - 1, k + 2); ++i)
        around.push_back(values[size_t(i)]);
    if (around.empty())
        return 0;
    std::nth_element(around.begin(), around.begin() + long(around.size() / 2), around.end());
    return double(around[around.size() / 2]);
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    benchprogram::KeepOutOfTheUsersFolders(home);
    QApplication qapp(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int companyCount = std::max(2, argc > 1 ? std::atoi(argv[1]) : 200);
    const int accountCount = std::max(2, argc > 2 ? std::atoi(argv[2]) : 300);

    tabletest::MessageTexts texts;
    benchprogram::StartAsTheProgram();
    auto messages = std::make_unique<benchprogram::TShownMessages>();
    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
    std::printf("subsidiaries %d, accounts %d a company\n", companyCount, accountCount);

    const QString folder = home.filePath(QStringLiteral("sie"));
    QDir().mkpath(folder);
    std::vector<QString> files;
    for (int c = 0; c <= companyCount; ++c)
        files.push_back(WriteCompanyFile(folder, c, accountCount));

    // The parent's group as the user has it before the subsidiaries come: its statements laid
    // out with their worksheets, saved and opened again.
    const QString group = home.filePath(QStringLiteral("konsern.vtr"));
    {
        auto* root = static_cast<TVnRoot*>(app->OpenNewRoot());
        app->SetCurrentRoot(root->RootId());
        if (!root->GetCompanyList()->ImportCompanyFile(files[0], true, kSourceCompanyFile, false, false)) {
            std::printf("the parent's file could not be imported\n");
            messages->Print();
            return 1;
        }
        benchlayouts::PlaceBothStatements(*root);
        if (!TDefaultStorageManager::SaveDocument(root, group)) {
            std::printf("the group could not be saved\n");
            return 1;
        }
        app->CloseAllDocuments(false);
    }
    const QFileInfo groupFile(group);
    auto* root = static_cast<TVnRoot*>(app->OpenGroupFile(groupFile.fileName(), groupFile.absolutePath() + u'/', QString()));
    if (!root) {
        std::printf("the group could not be opened\n");
        messages->Print();
        return 1;
    }
    TCompanyList* list = root->GetCompanyList();

    std::vector<qint64> addNs(size_t(companyCount) + 1, 0);
    std::vector<long> addedKb(size_t(companyCount) + 1, 0);
    bool failed = false;
    for (int k = 1; k <= companyCount && !failed; ++k) {
        const long before = bench::CurrentRssKb();
        QElapsedTimer timer;
        timer.start();
        failed = !list->ImportCompanyFile(files[size_t(k)], false, kSourceCompanyFile, false, true);
        addNs[size_t(k)] = timer.nsecsElapsed();
        addedKb[size_t(k)] = bench::CurrentRssKb() - before;
    }
    if (failed || list->GetChildCount() != companyCount) {
        std::printf("an import failed: %d subsidiaries in the group\n", list->GetChildCount());
        messages->Print();
        return 1;
    }

    double checksum = 0;
    qint64 tightNs = std::numeric_limits<qint64>::max();
    for (int r = 0; r < 5; ++r)
        tightNs = std::min(tightNs, TightLoop(files.back(), checksum));
    tightNs = std::max<qint64>(1, tightNs);
    std::printf("tight loop (read one company's file, sum its amounts): %.3f ms\n", tightNs / 1e6);
    std::vector<int> shown;
    for (const int k : {25, 50, 100, 200})
        if (k < companyCount)
            shown.push_back(k);
    shown.push_back(companyCount);
    for (const int k : shown) {
        const double ns = MedianAround(addNs, k);
        long kb = 0;
        for (int i = std::max(1, k - 2); i <= std::min(companyCount, k + 2); ++i)
            kb = std::max(kb, addedKb[size_t(i)]);
        std::printf("addition %3d: %8.2f ms (ratio to the tight loop %.0f), memory added up to %ld KB\n", k, ns / 1e6,
                    ns / double(tightNs), kb);
    }
    qint64 total = 0;
    for (qint64 ns : addNs)
        total += ns;
    std::printf("all %d additions: %.0f ms; last against the 25th: %.2fx (checksum %.2f)\n", companyCount, total / 1e6,
                MedianAround(addNs, companyCount) / std::max(1.0, MedianAround(addNs, std::min(25, companyCount))),
                checksum);
    messages->Print();
    // The group as the additions left it, for comparing what two builds make of the same steps.
    if (argc > 3 && !TDefaultStorageManager::SaveDocument(root, QString::fromLocal8Bit(argv[3]))) {
        std::printf("the group could not be saved\n");
        return 1;
    }
    app->CloseAllDocuments(false);
    messages.reset();
    app.reset();
    UnregisterLibraries();
    return 0;
}
