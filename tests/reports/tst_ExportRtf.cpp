/*
 * Checks the RTF text built from a generated report, and the export class that writes this text to
 * a file chosen in a dialog. The text tests go through Rtf(), which generates a scripted statement
 * and turns its pages into bytes; two of them compare the bytes with golden files, the others look
 * for fragments and counts. The two tests at the end set up an ExportDesk, which feeds prepared
 * answers to the save dialog and collects the messages shown. A statement line carries a label and
 * an amount, parted by a bar.
 */
#include "ExportTestSupport.h"
#include "GeneratorDoubles.h"
#include "common/TestSupport.h"
#include "reports/ExportRtf.h"
#include "reports/ReportCommon.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Golden files are compared byte for byte. After a deliberate change of the writer, regenerate
// them with
//   VANTREL_WRITE_GOLDEN=1 build-test/tests/tst_reports TestExportRtf
// and review the difference before committing it.
void CompareGolden(const QByteArray& actual, const QString& name)
{
    const QString path = vntest::FixturesDir() + QStringLiteral("/reports/") + name;
    if (qEnvironmentVariableIsSet("VANTREL_WRITE_GOLDEN"))
        QVERIFY(vntest::WriteFileBytes(path, actual));
    // In writing mode this reads back the bytes just stored, so it passes. A failed check returns
    // from this helper alone; the calling test goes on to its own checks.
    QCOMPARE(actual, vntest::FileBytes(path));
}

QByteArray Rtf(const std::shared_ptr<ScriptedReport>& report)
{
    // The pages must be laid out before the document is built from them.
    report->Generate();
    return RtfDocument(*report);
}

QStringList StatementLines(int count, int breakEvery)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Konto %1|%2 000,00|%3").arg(3000 + i).arg(i).arg(i % breakEvery == 0 ? "break" : "");
    return lines;
}

} // namespace

// The RTF writer: the document of a report's print objects, the file, and the export method's
// dialog and messages.
class TestExportRtf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onePageGolden()
    {
        // Three lines do not reach the break at 100, so they share one page. Without a second page
        // the first needs no header of its own, hence no \titlepg.
        const QByteArray rtf = Rtf(ExportStatement(StatementLines(3, 100)));
        CompareGolden(rtf, QStringLiteral("one-page.rtf"));
        QVERIFY(!rtf.contains("\\titlepg"));
        QVERIFY(rtf.contains("{\\header \\pard\\ql{\\f4\\b1\\i0\\ul0\\fs18 Konsern AS - side 1}\\par"));
    }

    void threePagesGolden()
    {
        const QByteArray rtf = Rtf(ExportStatement(StatementLines(6, 2)));
        CompareGolden(rtf, QStringLiteral("three-pages.rtf"));
        // Page 2's header and footer run on; page 1's are the first page's own.
        QVERIFY(rtf.contains("\\titlepg{\\header \\pard\\ql{\\f4\\b1\\i0\\ul0\\fs18 Konsern AS - side 2}\\par"));
        QVERIFY(rtf.contains("{\\headerf \\pard\\ql{\\f4\\b1\\i0\\ul0\\fs18 Konsern AS - side 1}\\par"));
        QVERIFY(rtf.contains("{\\footerf \\pard\\ql\\tqr\\tx10205{\\f13\\b0\\i1\\ul0\\fs16 Bunn 1}"));
        // Just two sets of headers and footers are written, so page 3's own header text has no
        // place in the file.
        QVERIFY(!rtf.contains("side 3"));
        // The body rows of all pages, in order, with no page break between them.
        qsizetype at = 0;
        for (int i = 1; i <= 6; ++i) {
            // Starting from the last hit makes the order count: a row that is missing, or stands
            // before its predecessor, gives -1 and fails the check below.
            const qsizetype next = rtf.indexOf(QByteArray("Konto ") + QByteArray::number(3000 + i), at);
            QVERIFY2(next > at, qPrintable(QString::number(i)));
            at = next;
        }
        QVERIFY(!rtf.contains("\\page"));
    }

    void fontTableByAliasOrder()
    {
        auto report = ExportStatement({QStringLiteral("Sum|1")});
        // The alias decides the place in the table: TR closes it as \f17, while NM keeps \f15, the
        // number it also has in the tests without this font. Numbers start at 0, so the 16th alias
        // is \f15.
        auto times = std::make_unique<TFontItem>();
        times->Alias = QStringLiteral("TR");
        times->FontName = QStringLiteral("Times New Roman");
        times->Size = 10;
        report->Fonts().Add(std::move(times));
        const QByteArray rtf = Rtf(report);
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2 Arial;}"));
        QVERIFY(rtf.contains("{\\f6\\fmodern\\fprq1 Courier New;}"));
        QVERIFY(rtf.contains("{\\f17\\froman\\fprq2 Times New Roman;}}\r\n"));
        // "NM" is the 16th alias: 9 points, plain.
        QVERIFY(rtf.contains("{\\f15\\b0\\i0\\ul0\\fs18 Sum}"));
    }

    void coloursAndPageSetup()
    {
        const QByteArray rtf = Rtf(ExportStatement({QStringLiteral("Sum|1")}));
        // There is one \red per entry, so this counts the colours. RTF text refers to a colour by
        // its place in the table, so the order matters as much as the values.
        QCOMPARE(rtf.count("\\red"), 27);
        QVERIFY(rtf.contains("{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;"));
        QVERIFY(rtf.contains("\\red192\\green192\\blue192;\\red255\\green255\\blue255;\\red230\\green230\\blue230;"));
        QVERIFY(rtf.contains("\\red25\\green25\\blue25;\\red0\\green0\\blue0;}\r\n"));
        // RTF measures in twips, 1440 to the inch: the 210 mm of A4 are 210 x 1440 / 25.4 =
        // 11905.5, written as 11906.
        QVERIFY(rtf.contains("}\r\n\\paperw11906\\paperh16838\\margl1417\\margr850\\margt850\\margb850"
                             "\\headery850\\footery850\r\n"));
    }

    // Landscape swaps the paper and turns the margins; an undefined margin is written as none.
    void landscapeSwapsThePaper()
    {
        auto report = ExportStatement({QStringLiteral("Sum|1")});
        report->SetOrientation(poLandscape);
        // The top margin of the upright page becomes the right margin of the turned one, so its
        // absence shows up as \margr0 below.
        report->SetTopMargin(kUndefinedMargin);
        const QByteArray rtf = Rtf(report);
        QVERIFY(rtf.contains("\\paperw16838\\paperh11906"));
        QVERIFY(rtf.contains("\\margr0\\"));
        QVERIFY(rtf.contains("\\lndscpsxn\r\n"));
    }

    void rightAlignedAmountAndPageNumberFields()
    {
        // With breakEvery 1 all four lines carry the mark and four pages come out: the mark on the
        // last line opens no empty page after it.
        auto four = ExportStatement(StatementLines(4, 1));
        const QByteArray fourPages = Rtf(four);
        QCOMPARE(int(four->Pages().size()), 4);
        // \tqr makes the stop at \tx10205 right-aligned, and the \tab opening the amount's run
        // leads to it, so the amounts end at the same edge whatever their length.
        QVERIFY(fourPages.contains("\\pard\\ql\\tqr\\tx10205{\\f15\\b0\\i0\\ul0\\fs18 Konto 3001}"
                                   "{\\f15\\b0\\i0\\ul0\\fs18\\tab 1 000,00}\\par"));
        // A reader works out PAGE and NUMPAGES itself; \fldrslt holds the stored result, here page
        // 1 of 4.
        QVERIFY(fourPages.contains("{\\f15\\b0\\i0\\ul0\\fs18\\tab Side {\\field{\\*\\fldinst{PAGE}}{\\*\\fldrslt{1}}}"
                                   " av {\\field{\\*\\fldinst{NUMPAGES}}{\\*\\fldrslt{4}}}}"));
    }

    void escaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("group and backslash") << QStringLiteral("a{b}\\c") << QByteArray("a\\{b\\}\\\\c");
        QTest::newRow("code page letter") << QStringLiteral("Bø") << QByteArray("B\xF8");
        QTest::newRow("outside the code page") << QStringLiteral("Ω") << QByteArray("\\u937?");
    }

    void escaping()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        // The bar leaves the amount empty, so the label's run is followed directly by \par, with
        // no tab run between. The blank in front is the one that ends the last control word.
        QVERIFY(Rtf(ExportStatement({text + QStringLiteral("|")})).contains(" " + written + "}\\par"));
    }

    // A template's own text is a text like any other: braces and backslashes cannot break the file.
    void pageNumberTemplateIsEscaped()
    {
        // %P and %T turn into fields while the characters around them are escaped: the braces get
        // a backslash and the backslash is doubled.
        const QByteArray rtf = Rtf(ExportStatement({QStringLiteral("Sum|1")}, QStringLiteral("{%P}\\%T")));
        QVERIFY(rtf.contains("\\tab \\{{\\field{\\*\\fldinst{PAGE}}{\\*\\fldrslt{1}}}\\}\\\\{\\field{\\*\\fldinst"
                             "{NUMPAGES}}{\\*\\fldrslt{1}}}}"));
        // The counts include escaped braces; they agree because the template has one of each kind.
        QCOMPARE(rtf.count('{'), rtf.count('}'));
    }

    void exportThroughTheDialog()
    {
        ExportDesk desk;
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("resultat.rtf"));
        // Each Export call takes one answer. The empty one is a cancelled dialog, which leaves
        // neither file nor message; the second is the chosen path.
        desk.Dialogs.SaveAnswers << QString() << fileName;
        auto report = ExportStatement({QStringLiteral("Sum|1")});
        TExportRtf method;
        QCOMPARE(method.GetName(), QStringLiteral("RTF"));

        method.Export(report, nullptr);
        QVERIFY(!QFile::exists(fileName));
        QVERIFY(desk.Messages->shown.isEmpty());
        method.Export(report, nullptr);
        QCOMPARE(vntest::FileBytes(fileName), RtfDocument(*report));
        QCOMPARE(desk.Dialogs.SaveRequests.size(), 2);
        const TSaveFileRequest& request = desk.Dialogs.SaveRequests.last();
        QCOMPARE(request.Title, QStringLiteral("Export to RTF-file"));
        QCOMPARE(request.DefaultExt, QStringLiteral(".rtf"));
        QCOMPARE(request.Filter, QStringLiteral("RTF-files (*.rtf)|*.RTF"));
        QVERIFY(request.FileName.endsWith(QLatin1String(".rtf")));
        QVERIFY(!method.IsExporting());
    }

    void failures()
    {
        ExportDesk desk;
        QTemporaryDir folder;
        const QString missingFolder = folder.filePath(QStringLiteral("gone/resultat.rtf"));
        // The folder "gone" is not created, so the file cannot be opened. The temporary shared
        // pointer keeps the report alive until the whole expression is done.
        QVERIFY(!WriteRtfFile(ExportStatement({QStringLiteral("Sum|1")}).get(), missingFolder));
        QCOMPARE(desk.Messages->shown,
                 QStringList({QStringLiteral("5001 information Couldn't open file %1.").arg(missingFolder)}));

        desk.Messages->shown.clear();
        ReportList nothing({});
        // A list without reports gets a message of its own and leaves no file behind.
        QVERIFY(!WriteRtfFile(&nothing, folder.filePath(QStringLiteral("none.rtf"))));
        QCOMPARE(desk.Messages->shown, QStringList({"5000 information No information to export exists."}));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("none.rtf"))));
    }
};

VN_TEST_CLASS(TestExportRtf);
#include "tst_ExportRtf.moc"
