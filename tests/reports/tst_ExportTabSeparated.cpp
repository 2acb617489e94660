/*
 * Checks how the body of a report becomes tab-separated text, and the two export classes that put
 * this text in a file or on the clipboard. NormalizeNumberText is tested alone first, since the
 * amounts in the later tests pass through the same clean-up. TabText() then collects the output of
 * WriteTabSeparated in memory for the tests of rows and labels. The tests of the export classes
 * use an ExportDesk for dialog answers and messages. The decimal separator is shared state, set
 * anew before each test.
 */
#include "ExportTestSupport.h"
#include "GeneratorDoubles.h"
#include "common/TestSupport.h"
#include "reports/ExportTabSeparated.h"
#include "group/VnSettings.h"
#include "platform/FormatSettings.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray TabText(const std::shared_ptr<ScriptedReport>& report)
{
    // The report need not be generated by the caller: bodyRowsOnly passes one straight after
    // setting its body and still gets the rows. The bytes are returned by value, so they outlive
    // the buffer.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteTabSeparated(report.get(), buffer);
    return buffer.data();
}

// A report whose page headers carry the group's name.
std::shared_ptr<ScriptedReport> HeadedReport()
{
    // The body is left for the test to set. The header text must not turn up in the exported
    // bytes.
    auto report = MakeScriptedReport();
    report->FixedCharWidth = 8;
    report->Header = [](ScriptedReport& r, int) {
        r.Text(QStringLiteral("Konsern AS"), 0);
        r.EndRow();
    };
    return report;
}

} // namespace

// The tab-separated text of a report's body, into a file and onto the clipboard.
class TestExportTabSeparated : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so the English setting of
    // englishSeparator does not reach the tests after it. 1044 is Norwegian, with a decimal comma.
    void init() { vn::FormatSettings::SetCurrentLcid(1044); }

    void normalizeNumberText_data()
    {
        // Blanks go only when the whole text reads as a number: an optional minus in front, digits
        // with single blanks between them, and at most one decimal separator. Otherwise the text
        // comes back untouched, so "1 234 kr" keeps its blank too.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("digit groups") << "1 234 567" << "1234567";
        QTest::newRow("negative with decimals") << "-1 234,50" << "-1234,50";
        QTest::newRow("non-breaking groups") << QStringLiteral("1\u00A0234\u00A0567,5") << "1234567,5";
        QTest::newRow("unit word") << "1 234 kr" << "1 234 kr";
        QTest::newRow("two blanks") << "1  234" << "1  234";
        QTest::newRow("leading blank") << " 12" << " 12";
        QTest::newRow("minus inside") << "1-2" << "1-2";
        QTest::newRow("second separator") << "1,2,3" << "1,2,3";
        QTest::newRow("trailing blank") << "12 " << "12 ";
        // A separator needs a digit before it; the text comes back as it was, with no zero put in
        // front.
        QTest::newRow("starts with the separator") << ",5" << ",5";
        QTest::newRow("word") << "Sum" << "Sum";
        QTest::newRow("empty") << "" << "";
    }

    void normalizeNumberText()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(NormalizeNumberText(text), normalized);
    }

    // The decimal separator is the user's: with English settings a comma stops the scan.
    void englishSeparator()
    {
        vn::FormatSettings::SetCurrentLcid(1033);
        QCOMPARE(NormalizeNumberText(QStringLiteral("1 234.5")), QStringLiteral("1234.5"));
        // The scan has already passed the blank when the comma stops it, yet the result is the
        // full original text and not a half-cleaned "1234,5".
        QCOMPARE(NormalizeNumberText(QStringLiteral("1 234,5")), QStringLiteral("1 234,5"));
    }

    void bodyRowsOnly()
    {
        auto report = HeadedReport();
        report->Body = [](ScriptedReport& r) {
            r.Text(QStringLiteral("Sum"), 0);
            r.Text(QStringLiteral("1 234 567"), 120, tabRight);
            r.Text(QStringLiteral("-89"), 160, tabRight);
            r.EndRow();
            // A row holding just a rule has no text and leaves no empty line in the output.
            r.Line(2, 0, 160);
            r.EndRow();
            r.NextPage();
            r.Text(QStringLiteral("Bø Ω"), 0);
            // This row is on page 2 of 2, so the template gives "2/2". The total is known only
            // once all pages are laid out.
            r.PageNo(QStringLiteral("%P/%T"), 160, tabRight);
            r.EndRow();
        };
        // Cells are parted by one tab each, whatever their positions on the page. The letter ø is
        // the single byte F8, and Ω, which the code page lacks, becomes a question mark. Neither
        // page's header appears.
        QCOMPARE(TabText(report), QByteArray("Sum\t1234567\t-89\r\nB\xF8 ?\t2/2\r\n"));
    }

    // A label cut to its column on the page is exported whole.
    void labelsWhole()
    {
        const QString caption = QStringLiteral("Minoritet og internhandel");
        auto report = HeadedReport();
        report->Body = [caption](ScriptedReport& r) {
            r.Caption(caption, 0, 10);
            r.Text(QStringLiteral("1 250"), 120, tabRight);
            r.EndRow();
        };
        // Generated here so that the laid-out row can be inspected before the export.
        report->Generate();
        const auto* shown = dynamic_cast<const TPrnTextObj*>(report->Page(1).BodyRows.front()->Items().Item(0));
        // Proves that the label really was cut: the displayed text is a shorter beginning of the
        // caption. Without this the comparison below would say nothing about cut labels. The cast
        // gives null if the item is no text object.
        QVERIFY(shown && shown->DisplayText.size() < caption.size() && caption.startsWith(shown->DisplayText));
        QCOMPARE(TabText(report), QByteArray("Minoritet og internhandel\t1250\r\n"));
    }

    void contentOnlyInHeaders()
    {
        auto report = HeadedReport();
        // A body of rules only: rows without texts.
        report->Body = [](ScriptedReport& r) {
            r.Line(2, 0, 160);
            r.EndRow();
        };
        ExportDesk desk;
        QCOMPARE(TabText(report), QByteArray());
        // Empty output is no failure at this level: the writer shows no message.
        QCOMPARE(desk.Messages->shown, QStringList());
    }

    void fileAndClipboard()
    {
        ExportDesk desk;
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("resultat.txt"));
        // The empty answer cancels the first export, so no file may exist after it; the second
        // names the file.
        desk.Dialogs.SaveAnswers << QString() << fileName;
        auto report = ExportStatement({QStringLiteral("Driftsinntekter|12 345,00"), QStringLiteral("Sum|-1 000")});
        TExportTabSeparatedFile file;
        file.Export(report, nullptr);
        QVERIFY(!QFile::exists(fileName));
        file.Export(report, nullptr);
        // "12 345,00" loses its blank and keeps its decimals, and "-1 000" becomes "-1000". The
        // statement's page header and footer are left out.
        const QByteArray expected("Driftsinntekter\t12345,00\r\nSum\t-1000\r\n");
        QCOMPARE(vntest::FileBytes(fileName), expected);
        const TSaveFileRequest& request = desk.Dialogs.SaveRequests.last();
        QCOMPARE(request.Title, QString());
        QCOMPARE(request.DefaultExt, QStringLiteral(".txt"));
        QCOMPARE(request.Filter, QStringLiteral("text-files (*.txt)|*.TXT"));
        // The dialog opens in the user's own folder, not in the folder the program runs in.
        QCOMPARE(request.InitialFolder, GetUserVantrelFolder());

        TExportTabSeparatedInClipboard clipboard;
        // Emptied first, so the text compared below can come only from this export.
        QGuiApplication::clipboard()->clear();
        clipboard.Export(report, nullptr);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(expected));
        QVERIFY(desk.Messages->shown.isEmpty());
        QCOMPARE(QStringList({file.GetName(), clipboard.GetName()}), QStringList({"TABFILE", "TABCLIPBOARD"}));
    }

    void failures()
    {
        ExportDesk desk;
        QTemporaryDir folder;
        const QString missingFolder = folder.filePath(QStringLiteral("gone/resultat.txt"));
        desk.Dialogs.SaveAnswers << missingFolder;
        TExportTabSeparatedFile file;
        // The dialog answers with a path in a folder that does not exist; the failure ends in a
        // message.
        file.Export(ExportStatement({QStringLiteral("Sum|1")}), nullptr);
        QCOMPARE(desk.Messages->shown,
                 QStringList({QStringLiteral("5001 information Couldn't open file %1.").arg(missingFolder)}));

        desk.Messages->shown.clear();
        auto empty = std::make_shared<ReportList>(std::vector<std::shared_ptr<IRendableReportData>>());
        TExportTabSeparatedInClipboard clipboard;
        // A known text is put there first to show that an export with nothing in it leaves the
        // clipboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        clipboard.Export(empty, nullptr);
        QCOMPARE(desk.Messages->shown, QStringList({"5000 information No information to export exists."}));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }
};

VN_TEST_CLASS(TestExportTabSeparated);
#include "tst_ExportTabSeparated.moc"
