/*
 * Checks the texts of the system information: resource, module and component lines, their order
 * when printed or saved, and the version strings read from a file. Resources and modules are
 * computed from texts and figures passed in, so prepared fixtures give the same lines on any
 * machine. Components come from registered functions instead, so the expected Qt version is asked
 * from the running library. The three groups of lines meet in TSystemInformationLists, which walks
 * through them for printing and joins them for saving.
 */
#include "common/TestSupport.h"
#include "System/Base/BaseLibrary.h"
#include "System/Base/SystemInformation.h"
#include "System/Base/VersionBlock.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

TSystemFacts FixtureFacts()
{
    TSystemFacts facts;
    facts.SystemName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    facts.Kernel = QStringLiteral("linux 6.1.0-18-amd64");
    facts.CpuArchitecture = QStringLiteral("x86_64");
    facts.CpuInfo = vntest::FixtureText(QStringLiteral("sysinfo/cpuinfo"));
    facts.MemInfo = vntest::FixtureText(QStringLiteral("sysinfo/meminfo"));
    // Each drive has its path, free bytes and total bytes. A megabyte counts as 1000000 bytes in
    // the output, so 12345678901 becomes 12345,68 MB, with a decimal comma.
    facts.Drives = {{QStringLiteral("/"), 12345678901, 250000000000}, {QStringLiteral("/home/data"), 500000, 1000000}};
    facts.UserName = QStringLiteral("kari");
    return facts;
}

// Holds what one call of NextPrintLine hands back through its three reference arguments.
struct TPrintLine
{
    QString text;
    bool bold;
    QList<int> tabs;
};

QList<TPrintLine> AllPrintLines(TSystemInformationLists& lists)
{
    QList<TPrintLine> lines;
    TPrintLine line;
    // The position is kept inside the lists object, so without the reset a second walk would begin
    // where the first one ended.
    lists.ResetPrintLines();
    while (lists.NextPrintLine(line.text, line.bold, line.tabs))
        lines << line;
    return lines;
}

} // namespace

class TstSystemInformation : public QObject
{
    Q_OBJECT
private slots:
    void resourcesFromTheSystemFacts()
    {
        // Each line is a label, a tab and a value. For the memory figures, 5956216 of 16318400 KB
        // is exactly 0.365, which puts the percentage right on a half and tests the rounding.
        QCOMPARE(SystemResourceLines(FixtureFacts()),
                 (QStringList{
                     "Operating system:\tDebian GNU/Linux 12 (bookworm) (linux 6.1.0-18-amd64)",
                     "Processor:\tIntel(R) Core(TM) i5-8250U CPU @ 1.60GHz (x86_64)",
                     "Number of processors:\t2",
                     "Total physical memory:\t16318400 KB",
                     "Remaining physical memory:\t5956216 KB",
                     // 36.5 % remain: the half goes to the even 36, so 64 % are used.
                     "Used physical memory:\t64 %",
                     "Size of pagefile:\t524288 KB",
                     "Used of pagefile:\t25 %",
                     "Remaining memory /:\t12345,68 MB of total 250000,00 MB",
                     "Remaining memory /home/data:\t0,50 MB of total 1,00 MB",
                     "User name:\tkari",
                 }));
    }

    void resourcesWithoutProcTexts()
    {
        // Default facts: the processor and memory texts are empty and there are no drives.
        TSystemFacts facts;
        const QStringList lines = SystemResourceLines(facts);
        QCOMPARE(lines[1], QStringLiteral("Processor:\tUnknown CPU"));
        QCOMPARE(lines[3], QStringLiteral("Total physical memory:\t0 KB"));
        // The total is zero here, so the percentage must come out as 0 without a division by that
        // total. The pagefile line below is the same case.
        QCOMPARE(lines[5], QStringLiteral("Used physical memory:\t0 %"));
        QCOMPARE(lines[7], QStringLiteral("Used of pagefile:\t0 %"));
    }

    void modulesFromTheProcessMap()
    {
        QTemporaryDir dir;
        // A fixed time makes the expected date 05.03.2021 whenever the test runs.
        const QDateTime stamp(QDate(2021, 3, 5), QTime(10, 0));
        // libz is left out on purpose: it appears in the map but not on disk, so its date reads
        // "Unknown".
        for (const char* name : {"vantrel", "libQt6Core.so.6.4.2", "ld-linux-x86-64.so.2"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // setFileTime() needs an open file, so it comes before the QFile goes out of scope.
            QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        // The fixture holds @DIR@ where the folder belongs, since the temporary path is known only
        // at run time.
        const QString maps = vntest::FixtureText(QStringLiteral("sysinfo/maps")).replace("@DIR@", dir.path());
        const QString d = dir.path();
        // The lines are ordered by file name. The version is what follows ".so." in the name, such
        // as 6.4.2, and is empty for vantrel, which has no such part. The path with a blank in
        // "gone dir" has to come through whole.
        QCOMPARE(ActiveModuleLines(maps),
                 (QStringList{"ld-linux-x86-64.so.2\t2\t\t05.03.2021\t" + d + "/ld-linux-x86-64.so.2",
                              "libQt6Core.so.6.4.2\t6.4.2\t\t05.03.2021\t" + d + "/libQt6Core.so.6.4.2",
                              "libz.so.1.2.13\t1.2.13\t\tUnknown\t" + d + "/gone dir/libz.so.1.2.13",
                              "vantrel\t\t\t05.03.2021\t" + d + "/vantrel"}));
        QCOMPARE(ModuleHeadingLine(), QStringLiteral("Name\tVersion\tType\tDate\tPath"));
    }

    void componentsAnswerTheirVersionOrUnknownError()
    {
        RegisterBase();
        // The return type is spelled out because a body that only throws would otherwise be
        // deduced as returning void.
        RegisterSystemComponent(QStringLiteral("Broken library"), []() -> QString { throw std::runtime_error("x"); });
        RegisterSystemComponent(QStringLiteral("Test library"), [] { return QStringLiteral("1.0"); });
        // Registering a name again replaces the earlier entry, so only the line with 2.0 is
        // expected at the end.
        RegisterSystemComponent(QStringLiteral("Test library"), [] { return QStringLiteral("2.0"); });
        const QStringList lines = SystemComponentLines();
        QCOMPARE(lines[0], QStringLiteral("Qt").leftJustified(40) + u'\t' + QString::fromLatin1(qVersion()));
        QVERIFY(lines[1].startsWith(QStringLiteral("zlib").leftJustified(40) + u'\t'));
        // Names are padded to 40 characters: the 7 of "pugixml" and 33 blanks.
        QVERIFY(QRegularExpression(QStringLiteral("^pugixml {33}\\t\\d+\\.\\d+$")).match(lines[2]).hasMatch());
        // One component that throws gets this text in its own line and does not keep the others
        // from being listed.
        QVERIFY(lines.contains(QStringLiteral("Broken library").leftJustified(40) + QStringLiteral("\tUnknown error")));
        QCOMPARE(lines.filter(QStringLiteral("Test library")),
                 QStringList{QStringLiteral("Test library").leftJustified(40) + QStringLiteral("\t2.0")});
    }

    void printLinesCarryBoldFlagsAndColumns()
    {
        TSystemInformationLists lists;
        lists.Components = QStringList{"Qt\t6.4.2"};
        lists.Resources = QStringList{"Processor:\tx86_64", "User name:\tkari"};
        // The column headings are an ordinary first entry of Modules, yet they print in bold like
        // the section headings.
        lists.Modules = QStringList{ModuleHeadingLine(), "libz.so.1\t1\t\t05.03.2021\t/lib/libz.so.1"};
        // Tab positions go with the section: two for label and value, five for the module columns
        // from Name to Path.
        const QList<int> two{0, 90};
        const QList<int> five{0, 30, 62, 77, 97};
        const QList<TPrintLine> expected{
            {"System components:", true, two},     {"Qt\t6.4.2", false, two},
            {"System resources:", true, two},      {"Processor:\tx86_64", false, two},
            {"User name:\tkari", false, two},      {"Active modules:", true, five},
            {ModuleHeadingLine(), true, five},     {"libz.so.1\t1\t\t05.03.2021\t/lib/libz.so.1", false, five},
        };
        for (int round = 0; round < 2; ++round) { // a second printout starts again from the top
            const QList<TPrintLine> lines = AllPrintLines(lists);
            // The sizes are compared first, because the loop below indexes expected by the length
            // of lines.
            QCOMPARE(lines.size(), expected.size());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QCOMPARE(lines[i].text, expected[i].text);
                QCOMPARE(lines[i].bold, expected[i].bold);
                QCOMPARE(lines[i].tabs, expected[i].tabs);
            }
        }
        QString text;
        bool bold = false;
        QList<int> tabs;
        // Once the end is reached, further calls keep returning false until the lines are reset.
        QVERIFY(!lists.NextPrintLine(text, bold, tabs));

        // Modules never looked at: the section prints its heading alone.
        lists.Modules.clear();
        QCOMPARE(AllPrintLines(lists).last().text, QStringLiteral("Active modules:"));
    }

    void savedTextHasTheThreeSections()
    {
        TSystemInformationLists lists;
        lists.Components = QStringList{"Qt\t6.4.2"};
        lists.Resources = QStringList{"User name:\tkåre"};
        lists.Modules = QStringList{ModuleHeadingLine(), "vantrel\t\t\t05.03.2021\t/opt/vantrel"};
        // The title and each section are followed by two empty lines before the next heading, a
        // heading by one empty line, and the text ends with a single line break.
        QCOMPARE(lists.SavedText(QStringLiteral("System information")),
                 QStringLiteral("System information\n\n\nSystem components:\n\nQt\t6.4.2\n\n\nSystem resources:\n\n"
                                "User name:\tkåre\n\n\nActive modules:\n\nName\tVersion\tType\tDate\tPath\n"
                                "vantrel\t\t\t05.03.2021\t/opt/vantrel\n"));
    }

    void fileVersionStringsInTheirOrder()
    {
        QTemporaryDir dir;
        const QString withBlock = dir.filePath(QStringLiteral("tool.dll"));
        QFile file(withBlock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length 4 is given because the bytes end in a zero, which would otherwise be taken as
        // the end of the string. Only these bytes precede the block, so it must be found without
        // the rest of a program file.
        file.write(QByteArray("MZ\x90\0", 4) + vntest::SampleBlock());
        // Closing writes out buffered data before the file is read by its path.
        file.close();
        // Twelve strings in a fixed order; only places 0 and 10 are filled, so the others must
        // come back empty.
        std::array<QString, 12> expected;
        expected[0] = QStringLiteral("Årsoppgjør");
        expected[10] = QStringLiteral("Tarvesk AS");
        QVERIFY(GetFileVersionStrings(withBlock) == expected);
        const std::array<QString, 12> none{};
        // A file that does not exist gives twelve empty strings and no exception.
        QVERIFY(GetFileVersionStrings(dir.filePath(QStringLiteral("missing.so"))) == none);
    }
};

VN_TEST_CLASS(TstSystemInformation);
#include "tst_SystemInformation.moc"
