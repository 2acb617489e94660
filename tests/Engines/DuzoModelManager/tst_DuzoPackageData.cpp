/*
 * Checks how the package file VNDuzoData.dat is read: lookups of forms, pages, endless groups and
 * streams in the fixture package, and the refusal of damaged tables. The damaged cases are small
 * archives written to a temporary folder, starting from four tables that each hold a zero count
 * and replacing one of them. The package data is a single process-wide object, so it is freed
 * after every test to keep one package from showing up in the next.
 */
#include "FormsTestSupport.h"

#include "Engines/DuzoCore/CoreSchema.h"
#include "platform/ComponentStream.h"

#include <QBuffer>
#include <QTest>

namespace {

// Writes the entries as a package into a folder of its own and returns that folder, which is what
// Open expects rather than the file's path.
QString WritePackage(const QString& name, const std::vector<std::pair<QString, QByteArray>>& entries)
{
    const QString folder = vn::EnsureTempRootDir() + u'/' + name;
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/VNDuzoData.dat"));
    // Opening for writing alone empties an existing file, so rows that reuse the same folder leave
    // no bytes of the previous archive behind.
    file.open(QIODevice::WriteOnly);
    // The file is flushed and closed when it goes out of scope at the return, so the caller can
    // open a complete archive.
    file.write(WriteStoredZip(entries));
    return folder;
}

// The bytes of one integer as the table writer stores it; used for the count that starts a table.
QByteArray Le32(qint32 value)
{
    TDuzoTableWriter writer;
    writer.WriteInt(value);
    return writer.Data();
}

// The smallest package that opens: all four tables are present and each says it has no records.
std::vector<std::pair<QString, QByteArray>> EmptyTables()
{
    return {{kDuzoPageTableEntry, Le32(0)}, {kDuzoFormTableEntry, Le32(0)},
            {kDuzoTargetTableEntry, Le32(0)}, {kDuzoEndlessTableEntry, Le32(0)}};
}

} // namespace

class TstDuzoPackageData : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { FreeDuzoPackageData(); }

    void lookupsInTheFixturePackage()
    {
        // The engine opens the fixture package, so it must exist before the lookups and stay until
        // they are done.
        formstest::FormsEngine engine;
        const TDuzoPackageData& package = GetDuzoPackageData();
        // Form ids are found whatever their case.
        const TDuzoFormData* k1 = package.FindForm(QStringLiteral("k1"));
        QVERIFY(k1);
        QCOMPARE(k1->FormId, QStringLiteral("K1"));
        QCOMPARE(k1->FormNo, uint8_t(1));
        QCOMPARE(k1->Kind, uint16_t(7));
        QCOMPARE(k1->Caption, QStringLiteral("Values and rows"));
        QCOMPARE(k1->P3, uint16_t(12));
        QCOMPARE(k1->P11, -5);
        QCOMPARE(package.FindForm(QStringLiteral("info"))->Kind, uint16_t(1));
        QVERIFY(!package.FindForm(QStringLiteral("K9")));

        // Display order 3, 1, 2, 4 with page 3 hidden.
        const TDuzoFormData* k2 = package.FindForm(QStringLiteral("K2"));
        // Page 1 comes second in the display order; the hidden page 3 before it still takes a
        // place. A page the form does not have gives 0, so positions count from 1.
        QCOMPARE(k2->PagePosition(1), 2);
        QCOMPARE(k2->PagePosition(9), 0);
        // The argument says whether hidden pages count: three pages without page 3, four with it.
        QCOMPARE(k2->CountPages(false), 3);
        QCOMPARE(k2->CountPages(true), 4);

        const TDuzoPageData* page = package.FindPageByName(QStringLiteral("k1-1"));
        QVERIFY(page);
        // The same record is reached by name and by form and page number; the pointers are
        // compared, not the contents.
        QCOMPARE(page, package.FindPage(1, 1));
        QCOMPARE(page->Caption, QStringLiteral("Values"));
        QCOMPARE(page->Description, QStringLiteral("All kinds of values"));
        QCOMPARE(page->FieldCount, uint16_t(14));
        QCOMPARE(package.GetPageCaption(QStringLiteral("K2-3")), QStringLiteral("Hidden"));
        QCOMPARE(package.FindPage(2, 3)->Hidden, uint8_t(1));
        // An unknown page gives an empty caption and no error, unlike the stream functions below.
        QCOMPARE(package.GetPageCaption(QStringLiteral("nope")), QString());

        // Endless groups by their order on the page, with their columns.
        QCOMPARE(package.FindEndless(1, 2, 1)->Fields, TEndlessFields({20, 21}));
        QCOMPARE(package.FindEndless(1, 2, 2)->ColumnCount(), 1);
        QVERIFY(!package.FindEndless(1, 1, 1));
        QVERIFY(package.Targets().empty());

        // The page layout is read from DFM/K1-1 by any case of the name.
        auto stream = package.GetDFMStream(QStringLiteral("k1-1"));
        // The stream is handed out at its start, ready to be read.
        QCOMPARE(stream->pos(), 0);
        QCOMPARE(vn::ReadComponentBinary(stream->data()).ClassName, QStringLiteral("TFormProxy"));
        QCOMPARE(vntest::RaisedText([&] { package.GetDFMStream(QStringLiteral("sida1")); }),
                 QStringLiteral("TDuzoPackageData.GetDFMStream: Page \"sida1\" does not exist."));
        // K1-1 is a known page whose layout was just read, so this error concerns its field
        // stream, although the text speaks of the page.
        QCOMPARE(vntest::RaisedText([&] { package.GetFieldStream(QStringLiteral("K1-1")); }),
                 QStringLiteral("TDuzoPackageData.GetFieldStream: Page \"K1-1\" does not exist."));
    }

    // A query is asked for by a full path without extension, but only the last part counts:
    // "C:\x\Report" leads to the entry DQQ/REPORT.DQQ, whatever the case.
    void queryStreamTakesTheFileNamePart()
    {
        auto entries = EmptyTables();
        entries.emplace_back(QStringLiteral("DQQ/REPORT.DQQ"), QByteArray("query"));
        GetDuzoPackageData().Open(WritePackage(QStringLiteral("dqq"), entries), QStringLiteral("VN"));
        auto stream = GetDuzoPackageData().GetQueryStream(QStringLiteral("C:\\x\\Report"));
        QCOMPARE(stream->data(), QByteArray("query"));
    }

    void damagedTables_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("data");
        // Otherwise the name of the table that the error must point at.
        QTest::addColumn<QString>("error"); // empty: reads as an empty table

        QTest::newRow("count 0") << kDuzoPageTableEntry << Le32(0) << QString();
        QTest::newRow("record missing") << kDuzoPageTableEntry << Le32(1) << kDuzoPageTableEntry;
        // 200 bytes follow a count of 100000, so the count cannot be taken at its word.
        QTest::newRow("count beyond the bytes") << kDuzoFormTableEntry << (Le32(100000) + QByteArray(200, '\0'))
                                                << kDuzoFormTableEntry;
        // A count below zero must be refused and not pass for an empty table.
        QTest::newRow("negative count") << kDuzoEndlessTableEntry << Le32(-1) << kDuzoEndlessTableEntry;
        // Two records are promised but only seven bytes follow.
        QTest::newRow("target cut short") << kDuzoTargetTableEntry << (Le32(2) + QByteArray(7, '\1'))
                                          << kDuzoTargetTableEntry;
        TDuzoTableWriter longText;
        longText.WriteInt(1);
        longText.WriteByte(1);
        longText.WriteInt(5000); // a name longer than the entry
        QTest::newRow("text past the end") << kDuzoPageTableEntry << longText.Data() << kDuzoPageTableEntry;
    }
    void damagedTables()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        auto entries = EmptyTables();
        // The other three tables stay readable, so an error can only come from the entry under
        // test.
        for (auto& [name, bytes] : entries)
            if (name == entry)
                bytes = data;
        const QString folder = WritePackage(QStringLiteral("damaged"), entries);
        TDuzoPackageData& package = GetDuzoPackageData();
        const QString raised = vntest::RaisedText([&] { package.Open(folder, QStringLiteral("VN")); });
        if (error.isEmpty()) {
            QCOMPARE(raised, QString());
            QVERIFY(package.Pages().empty());
            QVERIFY(package.IsOpen());
        } else {
            // The message names the file and, in parentheses, the damaged table; the package must
            // not count as open after a failed read.
            QCOMPARE(raised, QStringLiteral("Error reading from %1/VNDuzoData.dat. (%2)").arg(folder, error));
            QVERIFY(!package.IsOpen());
        }
    }
};

VN_TEST_CLASS(TstDuzoPackageData);
#include "tst_DuzoPackageData.moc"
