/*
 * Runs band reports from small layout texts and checks the rows, headers, hooks and errors that
 * come out. ForeTextLines and ForeRunLayout build the layout text, Store packs it as the entry
 * run.for and points the shared forest manager at it, Run generates a report from that entry, and
 * ForeBodyTexts flattens the pages to strings for comparison. Because the manager is shared, a
 * test has to set its source before it generates. The last test turns to the store in the build
 * folder instead and exports its entries to PDF.
 */
#include "ForeTestSupport.h"
#include "PdfTestSupport.h"
#include "common/RecordingDialogs.h"
#include "common/TestSupport.h"
#include "reports/ForeLayout.h"
#include "reports/ForePrintables.h"
#include "reports/ForestReport.h"
#include "reports/PdfGenerator.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Data/ReportDataLibrary.h"
#include "platform/Text8.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QString ForeNamedXml(const QString& name)
{
    return ForeQuoted(Named(name)->AsXml());
}

// The AddressList text binding AMT to the named value "Amount".
QString ForeAmountBinding()
{
    TZolReportExprEval expression;
    expression.AddAddress(QStringLiteral("AMT"), Named(QStringLiteral("Amount")));
    return ForeQuoted(expression.AddressListText());
}

// A text item on the row before it.
QString ForeTextLines(const QString& name, const QString& caption, int top = 0)
{
    // The first arg call fills %1 and %2 in one pass, the second puts top in both %3 places. A
    // caption must not hold a marker such as %1: the second call replaces the lowest marker left,
    // so the number would land in the caption.
    return QStringLiteral("    object %1Row: TForeRow\n      Top = %3\n    end\n"
                          "    object %1: TForeText\n      Top = %3\n      Caption = %2\n    end\n")
        .arg(name, ForeQuoted(caption))
        .arg(top);
}

// A layout with a header holding "Kopf" and the body lines.
QString ForeRunLayout(const QString& body, const QString& bodyProperties = {})
{
    // One arg call inserts all three parts, so a percent sign inside them is not taken for a
    // marker. bodyProperties and body must end in a line break, as the next layout line follows
    // directly.
    return QStringLiteral("object L: TForeReport\n  ReportId = 'RUN'\n  DescriptionDetail = 'Lauf'\n  IsDetail = True\n"
                          "  object H: TForeHeader\n%1  end\n"
                          "  object B: TForeBody\n%2%3  end\nend\n")
        .arg(ForeTextLines(QStringLiteral("Head"), QStringLiteral("Kopf")), bodyProperties, body);
}

// The texts of each row of the rows, a row's texts joined by "|".
QStringList ForeRowTexts(const TRowList& rows)
{
    QStringList texts;
    for (const auto& row : rows) {
        QStringList items;
        for (int i = 0; i < row->Items().Count(); ++i) {
            if (const auto* text = dynamic_cast<const TPrnTextObj*>(row->Items().Item(i)))
                items << text->DisplayText;
        }
        // A row without a text adds no entry, so an index into the result need not match the row's
        // index. Two texts on one row give one entry, such as "Beta AS|-250,50".
        if (!items.isEmpty())
            texts << items.join(u'|');
    }
    return texts;
}

// Page numbers start at 1. The rows of all pages run together and header rows are left out, so
// tests of page breaks or headers must look at the pages themselves.
QStringList ForeBodyTexts(TZolReport& report)
{
    QStringList texts;
    for (int page = 1; page <= report.GetPageCount(QString()); ++page)
        texts << ForeRowTexts(report.Page(page).BodyRows);
    return texts;
}

// Records the code hooks it is asked to run.
class HookRecordingReport : public TForestReport
{
public:
    using TForestReport::TForestReport;
    // Does not call the base method, so a hook named in a layout is noted here but TForestReport's
    // own handling of it does not run.
    void RunCodeHook(const QString& name) override { Hooks << name; }
    QStringList Hooks;
};

std::shared_ptr<TPdfExportOptions> ForePdfOptions(const QString& fileName)
{
    auto settings = std::make_unique<TPdfExportSettings>();
    settings->SaveOnDestroy = false;
    settings->FileName = fileName;
    auto options = std::make_shared<TPdfExportOptions>();
    options->SetSettings(std::move(settings));
    return options;
}

} // namespace

// Band reports over layouts of a store the test writes: the loop with its sort and filter, the
// order of a section's children, the printout kinds, headers of one layout and of a list, and
// the failures. The company loop gives (Alfa AB, 1500), (Beta AS, -250.5), (Gamma Oy, 0).
class TstForestReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Item and provider are rebuilt by init before each test function and data row, so sections
    // left open by one cannot reach the next. m_folder lives as long as the test object.
    std::shared_ptr<CompanyItem> m_item;
    std::shared_ptr<TDataProvider> m_provider;

    void Store(const QString& layout)
    {
        // The folder is shared by the tests, so a store from an earlier one may still lie there
        // and is removed first. The VN given to SetSource is the prefix the file name starts with.
        QFile::remove(m_folder.filePath("VNfore.dat"));
        WriteForeStore(m_folder.filePath("VNfore.dat"), kForeStoreWordDefault,
                       {{QStringLiteral("run.for"), vn::ToText8(layout)}});
        GetForestManager().SetSource(m_folder.path(), QStringLiteral("VN"));
    }
    template <class Report = TForestReport>
    std::shared_ptr<Report> Run(const QString& layout, int flags = kForeFlagDetail)
    {
        // Stores, builds and generates in this order. An exception from Generate would take the
        // report with it, so tests that look at a report after a failure go through these steps
        // themselves.
        Store(layout);
        auto report = MakeReport<Report>(m_provider, flags, QStringLiteral("run.for"));
        report->Generate();
        return report;
    }

private slots:
    void initTestCase() { RegisterReportData(); }
    void init()
    {
        m_item = std::make_shared<CompanyItem>();
        m_item->Rows = {{"Alfa AB", 1500}, {"Beta AS", -250.5}, {"Gamma Oy", 0}};
        m_provider = std::make_shared<TDataProvider>();
        m_provider->RegisterItemProvider(QString(), m_item);
    }
    void cleanupTestCase() { FreeForestManager(); }

    void loopSortsAndFilters()
    {
        const QString body = QStringLiteral(
            "    object R: TForeRow\n    end\n"
            "    object N: TForeTextField\n      Address.AddressStr = %1\n    end\n"
            "    object A: TForeNumberField\n      Position = 120\n      Address.AddressStr = %2\n"
            "      MinDecimals = 2\n      MaxDecimals = 2\n      ShowThousand = stoSpace\n"
            "      DecimalSeparator = dsComma\n    end\n")
                                 .arg(ForeNamedXml("Name"), ForeNamedXml("Amount"));
        // Quotes are doubled inside a quoted property, so the filter reads GetFloatData('AMT',
        // 0.0) <> 0.0. Of 1500, -250.5 and 0 it drops Gamma Oy, and the increasing sort then puts
        // -250.5 ahead of 1500.
        const QString loop = QStringLiteral(
            "    LoopAddress.AddressStr = %1\n    SortOrder = dpsoIncreasing\n"
            "    SortExprEval.Expr = 'GetFloatData(''AMT'', 0.0)'\n    SortExprEval.AddressList = %2\n"
            "    FilterExprEval.Expr = 'GetFloatData(''AMT'', 0.0) <> 0.0'\n    FilterExprEval.AddressList = %2\n")
                                 .arg(ForeNamedXml("Companies"), ForeAmountBinding());
        const auto report = Run(ForeRunLayout(body, loop));
        QCOMPARE(ForeBodyTexts(*report), QStringList({"Beta AS|-250,50", "Alfa AB|1 500,00"}));
        // Both on one row, the amount ending at 120 mm.
        const TRowObj& row = *report->Page(1).BodyRows.front();
        // Item 0 is the name, item 1 the amount. The comparison of the body texts returns from the
        // test when it fails, so front() has a row here.
        QCOMPARE(dynamic_cast<const TPrnTextObj*>(row.Items().Item(1))->X, 120.0);
        QCOMPARE(ForeRowTexts(report->Page(1).HeaderRows), QStringList{"Kopf"});
        QCOMPARE(report->GetName(), QStringLiteral("Lauf"));
        QCOMPARE(report->GetDocumentTitle(), QStringLiteral("RUN"));
        QCOMPARE(m_provider->SectionCount(), 0);
    }

    void failingFilterClosesTheLoop()
    {
        const QString loop = QStringLiteral("    LoopAddress.AddressStr = %1\n    FilterExprEval.Expr = 'Nonsense(1)'\n")
                                 .arg(ForeNamedXml("Companies"));
        Store(ForeRunLayout(ForeTextLines("T", "Rad"), loop));
        auto report = MakeReport<TForestReport>(m_provider, kForeFlagDetail, QStringLiteral("run.for"));
        QVERIFY(vntest::RaisedText([&] { report->Generate(); }).contains(QStringLiteral("Nonsense")));
        // The exception has to unwind the loop too: the provider is shared with the caller, and a
        // section left open on it would outlast the failed run.
        QCOMPARE(m_provider->SectionCount(), 0);
        QVERIFY(!report->Layout());
    }

    void filterWithoutLoop_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("printed");
        // A filter also governs a body without a loop: 1 = 2 suppresses it. A result that is not a
        // Boolean, such as the text 'x', lets the body print.
        QTest::newRow("false") << "1 = 2" << QStringList{};
        QTest::newRow("a text") << "'x'" << QStringList{"Rad"};
    }
    void filterWithoutLoop()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, printed);
        const auto report = Run(ForeRunLayout(ForeTextLines("T", "Rad"),
                                              QStringLiteral("    FilterExprEval.Expr = %1\n").arg(ForeQuoted(filter))));
        QCOMPARE(ForeBodyTexts(*report), printed);
    }

    void childrenMergedByTop_data()
    {
        QTest::addColumn<int>("rowTop");
        QTest::addColumn<QStringList>("printed");
        // The row stands before the section in the layout text in both cases. The tie at 10 thus
        // shows that the section goes first despite the written order, while with the row at 9 the
        // smaller Top decides.
        QTest::newRow("tie: the section first") << 10 << QStringList{"Seksjon", "Rad"};
        QTest::newRow("row above") << 9 << QStringList{"Rad", "Seksjon"};
    }
    void childrenMergedByTop()
    {
        QFETCH(int, rowTop);
        QFETCH(QStringList, printed);
        const QString body = ForeTextLines("T", "Rad", rowTop) +
                             QStringLiteral("    object S: TForeSection\n      Top = 10\n      CodeHook = 'groupheader'\n") +
                             ForeTextLines("ST", "Seksjon").replace(QStringLiteral("\n    "), QStringLiteral("\n      "))
                                 .prepend(QStringLiteral("  ")) +
                             QStringLiteral("    end\n");
        const auto report = Run<HookRecordingReport>(ForeRunLayout(body));
        QCOMPARE(ForeBodyTexts(*report), printed);
        // The layout writes groupheader in lower case; the name arrives in capitals, and once.
        QCOMPARE(report->Hooks, QStringList{"GROUPHEADER"});
    }

    void printoutKinds_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("printed");
        // The unflagged text prints in both kinds, the sfQuick section in the quick one alone.
        // IsDetail = True in the layout does not stop a quick run.
        QTest::newRow("detail") << kForeFlagDetail << QStringList{"Alltid"};
        QTest::newRow("quick") << kForeFlagQuick << QStringList{"Alltid", "Kort"};
    }
    void printoutKinds()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, printed);
        const QString quickOnly = QStringLiteral("    object Q: TForeSection\n      Top = 50\n      Flags = [sfQuick]\n") +
                                  ForeTextLines("QT", "Kort").replace(QStringLiteral("\n    "), QStringLiteral("\n      "))
                                      .prepend(QStringLiteral("  ")) +
                                  QStringLiteral("    end\n");
        const auto report = Run(ForeRunLayout(ForeTextLines("A", "Alltid") + quickOnly), flags);
        QCOMPARE(ForeBodyTexts(*report), printed);
    }

    void headersOfOneLayoutAndOfAList()
    {
        const QString layout = ForeRunLayout(ForeTextLines("P1", "Side 1") +
                                             QStringLiteral("    object Break: TForePageBreak\n    end\n") +
                                             ForeTextLines("P2", "Side 2"));
        const auto single = Run(layout);
        QCOMPARE(single->GetPageCount(QString()), 2);
        for (int page = 1; page <= 2; ++page)
            QCOMPARE(ForeRowTexts(single->Page(page).HeaderRows), QStringList{"Kopf"});

        // The list is given the address of entry, so entry has to outlive Generate. Naming it
        // twice runs the same layout twice.
        TReportIdObject entry(QStringLiteral("run.for"), kForeFlagDetail);
        auto list = MakeReport<TForestReport>(m_provider, std::vector<TReportIdObject*>{&entry, &entry});
        list->Generate();
        // In a list the header's text goes into the body, once ahead of each layout's own texts,
        // and is not repeated after the page break. The page headers stay empty.
        QCOMPARE(ForeBodyTexts(*list), QStringList({"Kopf", "Side 1", "Side 2", "Kopf", "Side 1", "Side 2"}));
        for (int page = 1; page <= list->GetPageCount(QString()); ++page)
            QVERIFY(ForeRowTexts(list->Page(page).HeaderRows).isEmpty());
    }

    void missingEntryFailsWithTheZipError()
    {
        Store(ForeRunLayout(ForeTextLines("T", "Rad")));
        // Building the report with an unknown entry name raises nothing; the error comes from
        // Generate, and no layout is left behind.
        auto report = MakeReport<TForestReport>(m_provider, kForeFlagDetail, QStringLiteral("nothere.for"));
        QCOMPARE(vntest::RaisedText([&] { report->Generate(); }), QStringLiteral("Entry nothere.for does not exist."));
        QVERIFY(!report->Layout());
    }

    void workingCopyInPlaceOfTheStore()
    {
        // Store and working copy hold different texts, Lager and Arbeidskopi, so the printed row
        // tells which of them was read.
        Store(ForeRunLayout(ForeTextLines("T", "Lager")));
        vntest::RecordingDialogs dialogs;
        SetMessageDialogs(&dialogs);
        const int flags = kForeFlagDetail | kForeFlagWorkingCopy;
        // No working copy: the message, and a report without content.
        QFile::remove(GetForestManager().GetWorkingCopyPath());
        // A missing working copy raises no exception: Generate returns after one message and does
        // not fall back on the stored entry.
        auto missing = MakeReport<TForestReport>(m_provider, flags, QStringLiteral("run.for"));
        missing->Generate();
        QCOMPARE(dialogs.shown, QStringList{kForeNoWorkingCopyText});
        QVERIFY(ForeBodyTexts(*missing).isEmpty());
        // The working copy lies in the store's folder, named after it without a separator.
        GetForestManager().SetSource(m_folder.path() + u'/', QStringLiteral("VN"));
        QVERIFY(vntest::WriteFileBytes(m_folder.filePath("~Fore.for"),
                                       vn::ToText8(ForeRunLayout(ForeTextLines("T", "Arbeidskopi")))));
        auto copy = MakeReport<TForestReport>(m_provider, flags, QStringLiteral("run.for"));
        copy->Generate();
        QCOMPARE(ForeBodyTexts(*copy), QStringList{"Arbeidskopi"});
        SetMessageDialogs(nullptr);
    }

    // Every layout the build ships runs into a PDF that shows its fixed texts.
    void shippedStorePrintsEveryLayout()
    {
        PdfDesktop desktop(false);
        QTemporaryDir folder;
        TForestManager2& store = GetForestManager();
        store.SetSource(vntest::BuildProgramDir(), QStringLiteral("VN"));
        QVERIFY(store.Count() > 0);
        TReportGeneratorManager& manager = GetReportGeneratorManager();
        manager.RegisterExportMethod(std::make_shared<TPdfGenerator>());
        for (int i = 0; i < store.Count(); ++i) {
            const TMetaDataItem2 entry = *store.GetItem(i);
            const QString file = folder.filePath(QStringLiteral("%1.pdf").arg(i));
            // The provider has no data registered, so only the layout's fixed texts can be
            // expected in the PDF. The entry's IsDetail picks the printout kind.
            auto report = MakeReport<TForestReport>(std::make_shared<TDataProvider>(),
                                                    entry.IsDetail ? kForeFlagDetail : kForeFlagQuick, entry.FileName);
            QVERIFY2(manager.ExportContainer(report, ForePdfOptions(file), QStringLiteral("PDF")),
                     qPrintable(entry.FileName));
            const QString text = PdfToText(file).Output;

            std::unique_ptr<IZipFile> archive = OpenZipFile(store.GetStorePath());
            archive->SetPassword(kForeStoreWordDefault);
            TForeReport layout;
            // The layout text names its classes, so they are registered before it is read and
            // unregistered once the objects exist.
            RegisterForeClasses();
            ReadForeLayout(layout, archive->ExtractToBytes(entry.FileName, 1 << 20));
            UnregisterForeClasses();
            layout.AttachItemsToRows();
            int fixedTexts = 0;
            for (const auto& component : layout.Components()) {
                const auto* row = dynamic_cast<const TForeRow*>(component.get());
                // A component that is not a row yields an empty vector and so skips the loop. The
                // conditional makes a vector of its own, which lives until the loop ends.
                for (const TForeData* item : row ? row->Items() : std::vector<TForeData*>{}) {
                    if (const auto* fixed = dynamic_cast<const TForeText*>(item)) {
                        ++fixedTexts;
                        QVERIFY2(text.contains(fixed->Caption()),
                                 qPrintable(entry.FileName + QStringLiteral(": ") + fixed->Caption()));
                    }
                }
            }
            // Keeps a layout from passing merely because no text was found to compare.
            QVERIFY(fixedTexts > 0);
        }
        FreeReportGeneratorManager();
    }
};

VN_TEST_CLASS(TstForestReport);
#include "tst_ForestReport.moc"
