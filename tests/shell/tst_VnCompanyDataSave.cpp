#include "ImportedGroup.h"

#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "group/ResultatAvsInd.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "shell/VnMainForm.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// A company on the newer Swedish chart with a cost account (8610, a number BAS leaves unused) that
// no row of the shipped income statement takes.
SieText CompanyWithStrayAccount(const QString& orgNo, const QString& name, int sales)
{
    const auto amount = [](int value) { return QString::number(value) + u".00"_qs; };
    const int stray = 700;
    const int equity = -(50000 + stray - sales);
    return {name.section(u' ', 0, 0).toLower() + u".se"_qs,
            {u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"', u"#RAR 0 20210101 20211231"_qs,
             u"#KPTYP EUBAS97"_qs, u"#KONTO 1930 \"Bank\""_qs, u"#KONTO 2081 \"Aktiekapital\""_qs,
             u"#KONTO 3010 \"Försäljning\""_qs, u"#KONTO 8610 \"Legoarbeten\""_qs, u"#UB 0 1930 50000.00"_qs,
             u"#UB 0 2081 "_qs + amount(equity), u"#RES 0 3010 "_qs + amount(-sales),
             u"#RES 0 8610 "_qs + amount(stray)}};
}

// The first visible row of the layout that takes accounts, -1 when none.
int FirstAcceptingRow(TVnRowManager& layout)
{
    for (int i = 0; i < layout.VisibleRowCount(); ++i) {
        if (layout.RowAcceptsAccounts(i))
            return i;
    }
    return -1;
}

// What the user did to the income statement before the save: the first account that stood on no
// row, if any did, is on a row, and that row has a caption of the user's.
struct LayoutWork
{
    QString RowGuid;
    QString Caption;
    QStringList Intervals;
};

LayoutWork PlaceStrayAccountAndRenameRow(TVnRowManager& layout)
{
    const int row = FirstAcceptingRow(layout);
    if (row < 0)
        return {};
    // What a drop of the first line of "Kontoer uten rad" on the row does.
    if (layout.NotConnected().Count() > 0)
        layout.ConnectNotConnected(row, u"0"_qs);
    TRMRow* target = layout.GetVisibleRow(row);
    target->SetCaption(u"Egen rad "_qs + target->Caption());
    return {target->GUID(), target->Caption(), target->GetIntervalSet(0)};
}

// The cash-flow worksheet holds one row per table row of its layout, each a row of the layout.
bool CashFlowTableFitsItsLayout(TVnRoot& root)
{
    auto* layout = dynamic_cast<TVnCashflowRowManager*>(root.CashFlowLayout());
    if (!layout || !layout->Table() || layout->TableRowCount() == 0
        || layout->Table()->RowCount() != layout->TableRowCount())
        return false;
    for (int row = 0; row < layout->TableRowCount(); ++row) {
        const TVnCashflowRow* layoutRow = layout->RowAtTableRow(row);
        if (!layoutRow || !layoutRow->IsInTree())
            return false;
    }
    return true;
}

} // namespace

// The parent company's data, edited from the company list and saved with "Spara", in a group
// that holds data and layouts the user worked on.
class TstVnCompanyDataSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterImportUi();
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    // Double-click on the parent company, "Spara" with or without a change: the program goes on,
    // the company has what was typed, and the layouts keep the user's work; the cash-flow
    // worksheet still fits its layout.
    void savingTheParentKeepsTheLayouts_data()
    {
        QTest::addColumn<bool>("earlierBuild");
        QTest::addColumn<QString>("typed");
        QTest::newRow("three SIE companies, a contact typed") << false << u"Kari Nordmann"_qs;
        QTest::newRow("file of an earlier build, nothing changed") << true << QString();
    }
    void savingTheParentKeepsTheLayouts()
    {
        QFETCH(bool, earlierBuild);
        QFETCH(QString, typed);
        ImportedGroup group({}, earlierBuild ? std::vector<SieText>{}
                                             : std::vector<SieText>{
                                                   CompanyWithStrayAccount(u"556000-0001"_qs, u"Mor AB"_qs, 90000),
                                                   CompanyWithStrayAccount(u"556000-0002"_qs, u"Datter AB"_qs, 20000),
                                                   CompanyWithStrayAccount(u"556000-0003"_qs, u"Dotter AB"_qs, 30000)});
        QTemporaryDir folder;
        if (earlierBuild) {
            const QString file = folder.filePath(u"Konsern-2021.1.vtr"_qs);
            QVERIFY(QFile::copy(vntest::FixturesDir() + u"/compat/Konsern-2021.1.vtr"_qs, file));
            QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // The file's build came before this one.
            GetZOLGlobal().SetShortVersion(u"2021.2"_qs);
            QVERIFY(group.App->OpenGroupFile(u"Konsern-2021.1.vtr"_qs, folder.path() + u'/', QString()));
        } else {
            QVERIFY(group.Imported);
        }
        TVnRoot* root = group.Root();
        QVERIFY(root);
        QCOMPARE(root->GetCompanyList()->GetChildCount(), earlierBuild ? 1 : 2);
        // Saving a parent company re-reads the template only while the analysis is active.
        QVERIFY(root->IsAcquisitionActive());
        QVERIFY(!root->IsK3Group());
        TVnRowManager& income = *root->ResultLayout();
        const LayoutWork work = PlaceStrayAccountAndRenameRow(income);
        QVERIFY(!work.RowGuid.isEmpty());
        QVERIFY(work.Intervals.join(u',').contains(u"8610"_qs) || earlierBuild);
        const int strayLeft = income.NotConnected().Count();
        group.RunQueue();

        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(1000, 700);
        main->show();
        QApplication::setActiveWindow(main);
        QVERIFY(vntest::ClickMenuItem(*main, u"&Vantrol"_qs, QString::fromUtf8("&Företagslista")));
        group.RunQueue();
        QApplication::processEvents();
        auto* list = dynamic_cast<TNoCompanyListMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(list);
        TJuridicalPerson* parent = root->GetCompanyList()->GetParentCompany();
        QTreeWidgetItem* parentItem = list->ListView()->topLevelItem(0);
        QVERIFY(parentItem);
        QVERIFY(parentItem->text(0).contains(parent->Name()) || parentItem->text(1).contains(parent->Name()));

        QString title;
        vntest::WhenModal<TShowCompanyDataForm>([&](TShowCompanyDataForm& dialog) {
            title = dialog.windowTitle();
            if (!typed.isEmpty()) {
                dialog.ReferencePersonEdit->selectAll();
                QTest::keyClicks(dialog.ReferencePersonEdit, typed);
            }
            QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        });
        QWidget* viewport = list->ListView()->viewport();
        const QPoint at = list->ListView()->visualItemRect(parentItem).center();
        // A double-click is a press, a release and a second press that the window system sends
        // as the double-click.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        group.RunQueue();
        QVERIFY2(title.endsWith(u" - Morselskap"_qs), qPrintable(title));
        QCOMPARE(parent->ReferencePerson, typed);

        // The layouts are the user's still: the placed account on its row, the row's caption.
        TVnRowManager& after = *root->ResultLayout();
        TRMRow* row = after.FindRowByGuid(work.RowGuid);
        QVERIFY(row);
        QCOMPARE(row->Caption(), work.Caption);
        QCOMPARE(row->GetIntervalSet(0), work.Intervals);
        QCOMPARE(after.NotConnected().Count(), strayLeft);
        QVERIFY(CashFlowTableFitsItsLayout(*root));
    }
};

VN_TEST_CLASS(TstVnCompanyDataSave);
#include "tst_VnCompanyDataSave.moc"
