#include "common/TestSupport.h"
#include "TablesTestSupport.h"

#include "System/Base/ZolSettings.h"
#include "group/LayoutFile.h"
#include "group/VnRoot.h"
#include "tables/CfGridManager.h"
#include "tables/TablesLibrary.h"
#include "tables/VnCashFlowRowManager.h"

#include <QDir>
#include <algorithm>
#include <QTemporaryDir>
#include <QTest>

namespace {

TVnCashflowRowManager& CashFlowOf(TVnRoot& root)
{
    if (!root.CashFlow())
        root.SetCashFlowLayout(CreateCashFlowLayout(&root));
    return *dynamic_cast<TVnCashflowRowManager*>(root.CashFlow());
}

} // namespace

// The cash-flow layout as part of the group document: its documents, the layout file and the
// templates, and the steps that bring an older file up to date.
class TstCashFlowGroup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { tabletest::SetUpGroupFiles(); }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }

    void rootMakesTheCashFlowDocumentsOnce()
    {
        TVnRoot root;
        QVERIFY(!root.GetCashFlowLayoutDoc()); // no layout yet
        CashFlowOf(root);
        TProtoEngine* layoutDoc = root.GetCashFlowLayoutDoc();
        TProtoEngine* tableDoc = root.GetCashFlowTableDoc();
        QVERIFY(layoutDoc && tableDoc);
        QCOMPARE(int(layoutDoc->DocType()), 26);
        QCOMPARE(int(tableDoc->DocType()), 27);
        QCOMPARE(root.GetCashFlowLayoutDoc(), layoutDoc);
        QCOMPARE(root.GetCashFlowTableDoc(), tableDoc);
    }

    void layoutFileCarriesTheCashFlowSection()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("layout.vnm"));
        TVnRoot root;
        TVnCashflowRowManager& layout = CashFlowOf(root);
        auto* header = layout.Root()->AddChild(std::make_unique<TVnHeaderCfRow>(&layout));
        header->SetCaption(QStringLiteral("Drift"));
        header->AddChild(std::make_unique<TVnCollectionCfRow>(&layout));
        layout.Root()->AddChild(std::make_unique<TVnTotalsumCfRow>(&layout));
        WriteLayoutFile(root, file);

        TVnRoot other;
        ReadLayoutFile(file, other, true, true, true);
        QVERIFY(other.CashFlow());
        auto& read = *dynamic_cast<TVnCashflowRowManager*>(other.CashFlow());
        QCOMPARE(read.TableRowCount(), 3);
        QCOMPARE(read.Table()->RowCount(), 3);
        QCOMPARE(read.Root()->GetChild(0)->Caption(), QStringLiteral("Drift"));
    }

    void templatesLinkEveryImportRow_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"VNMALL.001", "VNMALL.002", "VNMALL.003", "VNMALL.004"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void templatesLinkEveryImportRow()
    {
        QFETCH(QString, name);
        TVnRoot root;
        ReadLayoutFile(QDir(vntest::BuildProgramDir()).filePath(name), root, true, true, true);
        auto* layout = dynamic_cast<TVnCashflowRowManager*>(root.CashFlow());
        QVERIFY(layout);
        QVERIFY(layout->TableRowCount() > 10);
        int imports = 0;
        QList<int> fields;
        for (TRMRow* row = layout->Root(); row; row = row->NextRow()) {
            if (auto* import = dynamic_cast<TVnImportCfRow*>(row)) {
                // A row reads a statement row or an item of the group's cash-flow form, never both.
                if (import->LinkMode() == 1) {
                    QVERIFY2(import->ImportRowGuid().isEmpty(), qPrintable(import->Caption()));
                    fields << import->VifIndex();
                } else {
                    QVERIFY2(layout->FindStatementRow(import->ImportRowGuid()), qPrintable(import->Caption()));
                }
                ++imports;
            }
        }
        QVERIFY(imports > 10);
        // Every item of the form's list once; the tax cost before this year's purchases twice, out
        // of the result before tax and out of the tax paid. Items 23 to 25 (what this year's
        // acquisitions brought in of fixed assets, long-term debts and goodwill) no line reads:
        // they tell the words under the statement what changed balance lines no line reads.
        std::sort(fields.begin(), fields.end());
        QCOMPARE(fields, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 17, 18, 19, 20, 21, 22, 26}));
        // The check row, and the rows it reads, are there.
        for (const QString& guid : {kCfNetChangeRowGuid, kCfStartCashRowGuid, kCfEndCashRowGuid, kCfCheckRowGuid}) {
            bool found = false;
            for (TRMRow* row = layout->Root(); row && !found; row = row->NextRow())
                found = row->GUID() == guid && layout->TableRowOf(row) >= 0;
            QVERIFY2(found, qPrintable(guid));
        }
        QCOMPARE(layout->Table()->RowCount(), layout->TableRowCount());
    }

    void olderFilesGetTheNewCashFlowRow()
    {
        TVnRoot root;
        TVnCashflowRowManager& layout = CashFlowOf(root);
        auto* header = layout.Root()->AddChild(std::make_unique<TVnHeaderCfRow>(&layout));
        auto* before = header->AddChild(std::make_unique<TVnAmountCfRow>(&layout));
        auto* old = static_cast<TVnDifferenceCFRow*>(header->AddChild(std::make_unique<TVnDifferenceCFRow>(&layout)));
        old->SetGUID(QStringLiteral("{4BB89DCD-38C7-11D5-95FE-0010B5070F5A}"));
        old->SetCaption(QStringLiteral("Endring"));
        old->SetChangeSign(true);
        header->AddChild(std::make_unique<TVnAmountCfRow>(&layout));
        auto* field = static_cast<TVnImportCfRow*>(header->AddChild(std::make_unique<TVnImportCfRow>(&layout)));
        field->SetVifIndex(5);

        root.UpgradeFrom(QStringLiteral("2009.1"));
        QCOMPARE(header->ChildCount(), 4);
        auto* replaced = dynamic_cast<TVnImportCfRow*>(header->GetChild(1));
        QVERIFY(replaced && !dynamic_cast<TVnDifferenceCFRow*>(replaced));
        QCOMPARE(header->GetChild(0), before);
        QCOMPARE(replaced->GUID(), QStringLiteral("{2796EB72-B86B-480F-B45E-8A490DE5FF9A}"));
        QCOMPARE(replaced->Caption(), QStringLiteral("Endring"));
        QCOMPARE(replaced->VifIndex(), 17);
        QVERIFY(replaced->ChangeSign());
        QCOMPARE(field->VifIndex(), 6);
    }

    // A layout of an earlier version gets the line of a subsidiary sold whole on opening: after the
    // line of the subsidiaries bought, else last in the investing activities (before their sum),
    // else nowhere; once, and not in a file of this version.
    void olderFilesGetTheWholeSaleLine_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("purchaseLine");
        QTest::addColumn<bool>("investingSum");
        QTest::addColumn<bool>("alreadyThere");
        // The line's index among the investing rows once opened; -1 when it is not added.
        QTest::addColumn<int>("expected");
        QTest::newRow("after the subsidiaries bought") << u"2022.5"_qs << true << true << false << 2;
        QTest::newRow("before the investing sum") << u"2021.3"_qs << false << true << false << 2;
        QTest::newRow("no place for it") << u"2022.5"_qs << false << false << false << -1;
        QTest::newRow("this version's file") << u"2022.6"_qs << true << true << false << -1;
        QTest::newRow("already there") << u"2022.5"_qs << true << true << true << 1;
    }
    void olderFilesGetTheWholeSaleLine()
    {
        QFETCH(QString, version);
        QFETCH(bool, purchaseLine);
        QFETCH(bool, investingSum);
        QFETCH(bool, alreadyThere);
        TVnRoot root;
        TVnCashflowRowManager& layout = CashFlowOf(root);
        auto* investing = layout.Root()->AddChild(std::make_unique<TVnHeaderCfRow>(&layout));
        investing->AddChild(std::make_unique<TVnCollectionCfRow>(&layout))->SetCaption(u"Utbetalinger ved kjøp"_qs);
        if (alreadyThere)
            investing->AddChild(std::make_unique<TVnCollectionCfRow>(&layout))->SetGUID(kCfWholeSaleLineGuid);
        if (purchaseLine)
            investing->AddChild(std::make_unique<TVnCollectionCfRow>(&layout))->SetGUID(kCfPurchaseLineGuid);
        investing->AddChild(std::make_unique<TVnCollectionCfRow>(&layout))->SetCaption(u"Endring"_qs);
        if (investingSum)
            investing->AddChild(std::make_unique<TVnSumCfRow>(&layout))->SetGUID(kCfInvestingSumGuid);
        const int rowsBefore = investing->ChildCount();
        const int tableRowsBefore = layout.TableRowCount();

        root.UpgradeFrom(version);
        QFETCH(int, expected);
        int at = -1;
        for (int i = 0; i < investing->ChildCount(); ++i)
            if (investing->GetChild(i)->GUID() == kCfWholeSaleLineGuid)
                at = i;
        QCOMPARE(at, expected);
        const bool added = expected >= 0 && !alreadyThere;
        QCOMPARE(investing->ChildCount(), rowsBefore + (added ? 1 : 0));
        QCOMPARE(layout.TableRowCount(), tableRowsBefore + (added ? 1 : 0));
        QCOMPARE(layout.Table()->RowCount(), layout.TableRowCount());
        if (!added)
            return;
        TRMRow* line = investing->GetChild(at);
        QCOMPARE(line->Caption(), u"Innbetalinger ved salg av datterselskap"_qs);
        QVERIFY(dynamic_cast<TVnCollectionCfRow*>(line));
        QCOMPARE(line->ChildCount(), 1);
        auto* item = dynamic_cast<TVnImportCfRow*>(line->GetChild(0));
        QVERIFY(item);
        QCOMPARE(item->LinkMode(), 1);
        QCOMPARE(item->VifIndex(), 26);
        QCOMPARE(item->GUID(), kCfWholeSaleItemGuid);
    }
};

VN_TEST_CLASS(TstCashFlowGroup);
#include "tst_CashFlowGroup.moc"
