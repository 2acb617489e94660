/*
 * Tests printed group reports from the outside: each test prints one report and judges it by the
 * text extracted from the printed page. A test sets up a PaperPrinter, then a PrintedGroup, calls
 * a print function and matches paper.LayoutText() against words or against whole rows.
 * PrintedGroup builds the model and makes it the root that the group code finds, while
 * MessageFileTexts supplies the texts; both put the former providers back when they go. Changes to
 * the model, such as a value scale or added acquisition rows, must come before the print call,
 * because the text shows the state at printing.
 */
#include "PaperPrinter.h"
#include "common/TestSupport.h"
#include "tables/TableExample.h"

#include "System/Base/DateRules.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "group/GroupPrinting.h"
#include "group/VnAvsIndDoc.h"
#include "reports/group/GroupListPrints.h"
#include "reports/group/AcqDebugPrint.h"
#include "group/AcquisitionModule.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Data/DataProvider.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "tables/VnTableDoc.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The message file's texts for the group model while the object lives.
struct MessageFileTexts
{
    // The setter hands back the provider it replaces. Keeping that one lets the destructor undo
    // the change, so objects with nested lifetimes unwind correctly as long as the last one made
    // goes first.
    MessageFileTexts() { m_previous = SetGroupMessageTextProvider([](int number) { return GetMessageText(number); }); }
    ~MessageFileTexts() { SetGroupMessageTextProvider(std::move(m_previous)); }

private:
    TGroupMessageTextProvider m_previous;
};

// The example group (parent "Mor AS" and "Datter AB", the SEK rates 95, 96 and 1) with a third
// company linked to a file.
struct PrintedGroup
{
    // Texts and Root are members and therefore exist before this body runs, Texts first because it
    // is declared first. The destructor body restores the root provider while Root is still alive,
    // so the provider does not outlast the object it points to.
    PrintedGroup()
    {
        tableexample::Build(Root);
        // The list owns the new company. The pointer is used just to fill in the two fields that
        // the company list test looks for at the start and the end of its row.
        TJuridicalPerson* third = Root.GetCompanyList()->AddOwnedCompany(
            tableexample::Company(Root, QStringLiteral("977777777"), QStringLiteral("Tredje AS"), QStringLiteral("T"),
                                  {}, QStringLiteral("NOK")),
            false);
        third->ClientNumber = QStringLiteral("4711");
        third->ConsolidatedFile = QStringLiteral("/data/filer/tredje.bks");
        // The lambda holds the address of this object and ignores its bool argument. A
        // PrintedGroup must therefore stay where it was constructed while its provider is
        // installed.
        m_previous = SetVnRootProvider([this](bool) -> IGroupRoot* { return &Root; });
    }
    ~PrintedGroup() { SetVnRootProvider(std::move(m_previous)); }
    MessageFileTexts Texts;
    TVnRoot Root;

private:
    TVnRootProvider m_previous;
};

// With the multiline option ^ and $ match at line breaks as well as at the ends of the text. A
// pattern anchored at both ends thus describes a complete row, and an extra column value makes it
// fail.
bool HasLine(const QString& text, const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch();
}

} // namespace

// The currency table, the company list and the layouts printed through the group model's
// printers onto a print-to-file printer and read back with pdftotext.
class TstGroupListPrints : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test and is paired with TearDownGroupPrinting after the last one,
    // so the tests share a single set-up.
    void initTestCase() { SetUpGroupPrinting(); }
    void cleanupTestCase() { TearDownGroupPrinting(); }

    void currencyTable()
    {
        PaperPrinter paper;
        PrintedGroup group;
        PrintCurrencyTable(*group.Root.CurrencyTable(), 1, false);
        const QString text = paper.LayoutText();
        // The headings hold letters outside ASCII, hence fromUtf8. The failure message carries
        // both the missing word and the page text, which shows what was printed instead.
        for (const char* expected : {"Valutor", "Benämning", "Förk.", "Antal", "BK", "GK", "EK", "Mor AS"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        // The three rates of the example's SEK currency follow the quantity 100 in the order 95,
        // 96 and 1. Swapped or missing rate columns break the match.
        QVERIFY2(HasLine(text, QStringLiteral("^\\s*Svenska kronor\\s+SEK\\s+100\\s+95\\s+96\\s+1\\s*$")), qPrintable(text));
    }

    void companyList()
    {
        PaperPrinter paper;
        PrintedGroup group;
        PrintCompanyList(*group.Root.GetCompanyList(), 1, 1);
        // The page heading can carry the parent's name too. The order check below therefore starts
        // its search for "Mor AS" behind the column heading "Selskapsnavn", so that it finds the
        // name in the list.
        const QString text = paper.LayoutText();
        for (const char* expected : {"Firmaliste", "Klientnr.", "Selskapsnavn", "K-forhold", "Andel i %", "Filnavn",
                                     "Mor AS", "Datter AB", "Tredje AS"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        // The parent first; the file without its folder.
        QVERIFY(text.indexOf(QStringLiteral("Mor AS"), text.indexOf(QStringLiteral("Selskapsnavn")))
                < text.indexOf(QStringLiteral("Datter AB")));
        // The pattern leaves the middle columns open with ".*" but fixes both ends: the client
        // number opens the row and the bare file name closes it.
        QVERIFY2(HasLine(text, QStringLiteral("^\\s*4711\\s+Tredje AS.*tredje\\.bks\\s*$")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("/data/filer")));
    }

    // "UB" heads the balance sheet's amounts; the amount-unit line shows only for thousands and
    // millions, and the amounts follow the unit.
    void balanceLayout_data()
    {
        // The unit is the expected heading line, empty when none may appear. The bank column is a
        // piece of a regular expression that is put into the row pattern, so its dot matches
        // whatever single character separates the thousands.
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("bank");
        QTest::newRow("kroner") << int(vsNothing) << QString() << u"2.225,00"_qs; // any thousands separator
        // The same bank amount in each unit: 2225,00 kroner is 2.225 thousands, printed without
        // decimals as 2, and 0.002225 millions, printed with one decimal as 0,0.
        QTest::newRow("thousands") << int(vsThousend) << u"Beløp i tusen kroner"_qs << u"2"_qs;
        QTest::newRow("millions") << int(vsMillion) << u"Beløp i millioner kroner"_qs << u"0,0"_qs;
    }
    void balanceLayout()
    {
        QFETCH(int, scale);
        QFETCH(QString, unit);
        QFETCH(QString, bank);
        PaperPrinter paper;
        PrintedGroup group;
        // The scale is set on the layout, and the print of the layout's document picks it up. Set
        // after printing it would change nothing in the text.
        group.Root.GetBalanceLayout()->SetValueScale(scale);
        PrintRowLayout(*group.Root.GetBalanceLayoutDoc(), 1, 1);
        const QString text = paper.LayoutText();
        for (const char* expected : {"Balanseoppstilling", "Selskap", "UB", "Bankinnskudd", "Vantrel 2021.1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        // Checks both directions at once: the line must be there when a unit is expected and must
        // be absent for kroner.
        QCOMPARE(text.contains(QStringLiteral("Beløp i")), !unit.isEmpty());
        if (!unit.isEmpty())
            QVERIFY2(text.contains(unit), qPrintable(text));
        // The end anchor makes the amount exact. For thousands the pattern ends in "2", so an
        // unscaled 2.225,00 does not pass.
        QVERIFY2(HasLine(text, QStringLiteral("^\\s*Bankinnskudd\\s+%1\\s*$").arg(bank)), qPrintable(text));
        // The company rows under the bank row, each with its own amount.
        QVERIFY2(HasLine(text, QStringLiteral("^\\s*Mor AS\\s+[0-9,]+\\s*$")), qPrintable(text));
    }

    // The acquisition module's debug report: its export fields, then each acquisition row with
    // every layout row connected to it (an unconnected row on a line of its own).
    void acquisitionDebugReport()
    {
        PaperPrinter paper;
        PrintedGroup group;
        TAcquisitionModule& module = *group.Root.GetAcquisitionModule();
        TVnRMRow* bank = nullptr;
        // Takes the first row with this caption; the walk goes on, but the test on bank ignores
        // later matches. The check after it is needed because the row's GUID is read below.
        group.Root.GetBalanceLayout()->ForEachRowButCompanyRows([&](TRMRow* row) {
            if (!bank && row->Caption() == QLatin1String("Bankinnskudd"))
                bank = dynamic_cast<TVnRMRow*>(row);
        });
        QVERIFY(bank);
        auto connected = std::make_unique<TAmRow>();
        connected->Id = 211;
        connected->Caption = QStringLiteral("Aksjekapital");
        connected->RmType = 1;
        // The link is made through the layout row's GUID, not its address. The report has to look
        // the row up again to print its caption.
        connected->Connect(TAmLayout::Balance, bank->GUID());
        module.Rows().Add(std::move(connected));
        // No Connect call for this one, so its expected line ends in -1 where the connected row
        // shows a layout row.
        auto loose = std::make_unique<TAmRow>();
        loose->Id = 292;
        loose->Caption = QStringLiteral("Goodwill");
        loose->RmType = 1;
        module.Rows().Add(std::move(loose));
        TExportField field;
        // The printed order differs from the order here: 30 is the third word but comes out after
        // the 1, under Field, giving "3 4 1 30". From the address follow the company id, the row
        // id 292 and the column type 2.
        field.Path.Words = {3, 4, 30, 1, 0};
        field.Address = TTableAddress{1, 292, QStringLiteral("923456789"), 2};
        module.ExportFields().Add(field);

        GetReportGeneratorManager().Print(MakeReport<TDebugAcqPrint>(std::make_shared<TDataProvider>(), module));
        const QString text = paper.LayoutText();
        // The number behind the connected row's caption is left open by "-?\d+", since the test
        // does not depend on its value. "Number of rows: 2" also shows that the example group
        // brings no acquisition rows of its own.
        for (const char* pattern : {"^\\s*Exportfields\\s*$", "^\\s*Root\\s+Form\\s+Instance\\s+Field\\s+CompanyId\\s+AMRowId\\s+ColumnType\\s*$",
                                    "^\\s*3\\s+4\\s+1\\s+30\\s+923456789\\s+292\\s+2\\s*$",
                                    "^\\s*Acquisition module rows\\s*$", "^\\s*Number of rows: 2\\s*$",
                                    "^\\s*211\\s+Aksjekapital\\s+1\\s+Bankinnskudd\\s+-?\\d+\\s*$",
                                    "^\\s*292\\s+Goodwill\\s+1\\s+-1\\s*$"})
            QVERIFY2(HasLine(text, QString::fromUtf8(pattern)), qPrintable(QString::fromUtf8(pattern) + "\n" + text));
        QCOMPARE(text.count(QStringLiteral("Number of rows: 1")), 1);
    }

    // The income statement's heading of amounts; the preview takes the page instead of the printer.
    void incomeLayout()
    {
        PaperPrinter paper;
        PrintedGroup group;
        PrintRowLayout(*group.Root.GetResultLayoutDoc(), 1, 1);
        const QString text = paper.LayoutText();
        for (const char* expected : {"Resultatoppstilling", "Res. i år", "Salgsinntekt", "Driftsinntekter"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        // The search is case-sensitive and covers the page's whole text, so a balance heading
        // anywhere on the income statement fails the test.
        QVERIFY(!text.contains(QStringLiteral("UB")));
    }
};

// Q_OBJECT stands in a source file here, so the generated meta-object code has to be included
// below the class for it to link.
VN_TEST_CLASS(TstGroupListPrints);
#include "tst_GroupListPrints.moc"
