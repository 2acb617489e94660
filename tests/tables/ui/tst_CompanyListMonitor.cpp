#include "common/TestSupport.h"
#include "group/ArchiveTestSupport.h"
#include "tables/TableExample.h"

#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "framework/ui/MonitorClasses.h"
#include "group/CompanyList.h"
#include "group/VnConsolidatedDataXml.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace tableexample;

namespace companylisttest {

// Consolidated data of the example's financial year with one value row.
QByteArray Document(const char* name, double bank)
{
    return QStringLiteral("<ConsolidatedData OrgNo=\"\" Name=\"%1\">"
                          "<FinancialYear StartDate=\"2022-01-01\" EndDate=\"2022-12-31\"/>"
                          "<Row Id=\"BalanceSheet\"><Row Id=\"B1\" Caption=\"Bank\" RowType=\"cdrtValue\">"
                          "<Value>%2</Value></Row></Row></ConsolidatedData>")
        .arg(QLatin1String(name))
        .arg(bank)
        .toLatin1();
}

// A company file of the year-end program holding the document, modified `seconds` from now.
QString WriteCompanyFile(const QString& path, const QByteArray& document, int seconds = 0)
{
    grouptest::WriteArchive(path, {QStringLiteral("BaseId=Bk"), QStringLiteral("FileVersion=2015.1")},
                            {{QStringLiteral("ConsolidatedData"), document}, {QStringLiteral("Other"), "x"}});
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime);
    return path;
}

// The group model's messages as "number text".
struct Shown
{
    Shown()
    {
        m_previous = SetGroupMessageHandler([this](const TGroupMessage& m) { Texts << m.Parameter; });
    }
    ~Shown() { SetGroupMessageHandler(std::move(m_previous)); }
    QStringList Texts;

private:
    TGroupMessageHandler m_previous;
};

// The example group (the parent without a file, its subsidiary's file missing) and a third
// company whose file was read, with the list window opened as the application opens it.
struct ListWindow
{
    ListWindow()
    {
        Build(Root);
        Root.GetCompanyList()->GetChildCompany(0)->ConsolidatedFile = Dir.filePath(QStringLiteral("borte.bks"));
        Third = AddCompany("977777777", WriteCompanyFile(Dir.filePath(QStringLiteral("tredje.bks")), Document("Tredje", 10), -60));
        QVERIFY(UpdateCompanyFromFile(*Third));
        const TMonitorClass* monitorClass = FindMonitorClass(TCompanyList::kDocType);
        Monitor.reset(dynamic_cast<TNoCompanyListMonitorForm*>(
            monitorClass->Create(Root.GetCompanyList(), 0, nullptr, nullptr)));
        Monitor->setAttribute(Qt::WA_DeleteOnClose, false);
        Monitor->show();
        QApplication::processEvents();
    }
    TJuridicalPerson* AddCompany(const char* id, const QString& file)
    {
        TJuridicalPerson* company = Root.GetCompanyList()->AddOwnedCompany(
            Company(Root, QLatin1String(id), QStringLiteral("Selskap ") + QLatin1String(id), QStringLiteral("S"), {},
                    QStringLiteral("NOK")),
            false);
        company->ConsolidatedFile = file;
        return company;
    }
    QTreeWidgetItem* Item(int position) const { return Monitor->ListView()->topLevelItem(position); }
    QString Status(int position) const { return Item(position)->text(TNoCompanyListMonitorForm::colStatus); }
    QColor Colour(int position) const
    {
        return Item(position)->foreground(TNoCompanyListMonitorForm::colStatus).color();
    }
    bool Enabled(const char* action) const { return Monitor->Action(QLatin1String(action))->isEnabled(); }

    tabletest::MessageTexts Texts;
    tabletest::Questions Questions;
    QTemporaryDir Dir;
    TVnRoot Root;
    TJuridicalPerson* Third = nullptr;
    std::unique_ptr<TNoCompanyListMonitorForm> Monitor;
};

} // namespace companylisttest

using namespace companylisttest;

class TstCompanyListMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        tabletest::SetUpGroupFiles();
        RegisterTablesUi();
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        TZOLSettings::FreeInstance();
    }

    // The rows: the parent in bold first, each with its key data and its file's state.
    void rowsAndFileStates()
    {
        ListWindow w;
        QTreeWidget* view = w.Monitor->ListView();
        QCOMPARE(view->topLevelItemCount(), 3);
        QCOMPARE(w.Item(0)->text(TNoCompanyListMonitorForm::colName), u"Mor AS"_qs);
        QCOMPARE(w.Item(0)->text(TNoCompanyListMonitorForm::colRelation), u"MS"_qs);
        QVERIFY(w.Item(0)->font(0).bold());
        QVERIFY(!w.Item(1)->font(0).bold());
        QCOMPARE(w.Item(2)->text(TNoCompanyListMonitorForm::colFileName), u"tredje.bks"_qs);
        QCOMPARE(w.Status(0), u"Ikke valgt fil"_qs);
        QCOMPARE(w.Colour(0), QColor(Qt::gray));
        QCOMPARE(w.Status(1), u"Filen ikke funnet"_qs);
        QCOMPARE(w.Colour(1), QColor(Qt::gray));
        QCOMPARE(w.Status(2), QString());
        QVERIFY(!w.Monitor->RowTicked(2));
        QVERIFY(w.Monitor->UpdateStatusTimer().isActive());
        QCOMPARE(w.Monitor->UpdateStatusTimer().interval(), 5000);
    }

    // A file rewritten with other figures and a later time shows "Endret" in red, ticked, at the
    // next run of the timer; a file of another financial year shows "Ulikt regnskapsår".
    void timerFindsChangedFiles()
    {
        ListWindow w;
        WriteCompanyFile(w.Third->ConsolidatedFile, Document("Tredje", 20), 60);
        QCOMPARE(w.Status(2), QString());
        w.Monitor->UpdateStatusTimerTimer();
        QCOMPARE(w.Status(2), u"Endret"_qs);
        QCOMPARE(w.Colour(2), QColor(Qt::red));
        QVERIFY(w.Monitor->RowTicked(2));
        QVERIFY(w.Enabled("UpdateAction"));
        QVERIFY(w.Monitor->UpdateStatusTimer().isActive());

        QVERIFY(UpdateCompanyFromFile(*w.Third));
        w.Third->ConsolidatedPeriod = QStringLiteral("01012021-31122021");
        w.Monitor->UpdateStatusTimerTimer();
        QCOMPARE(w.Status(2), u"Ulikt regnskapsår"_qs);
        QCOMPARE(w.Colour(2), QColor(Qt::red));
    }

    // The parent never moves; the first owned company only down, the last only up.
    void moveActions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("parent") << 0 << false << false;
        QTest::newRow("first owned") << 1 << false << true;
        QTest::newRow("last owned") << 2 << true << false;
    }
    void moveActions()
    {
        QFETCH(int, position);
        QFETCH(bool, up);
        QFETCH(bool, down);
        ListWindow w;
        w.Monitor->SelectPosition(position);
        QCOMPARE(w.Enabled("MoveCompanyUpAction"), up);
        QCOMPARE(w.Enabled("MoveCompanyDownAction"), down);
    }

    // Moving up takes the company one place up and the selection with it.
    void moveUpFollowsTheCompany()
    {
        ListWindow w;
        w.Monitor->SelectPosition(2);
        w.Monitor->Action(u"MoveCompanyUpAction"_qs)->trigger();
        QCOMPARE(w.Root.GetCompanyList()->GetChildCompany(0), w.Third);
        QCOMPARE(w.Item(1)->text(TNoCompanyListMonitorForm::colName), w.Third->Name());
        QCOMPARE(w.Monitor->SelectedPosition(), 1);
    }

    // "Oppdater" skips a company without file or with a missing file; a company it updates is
    // unticked with state 0, while one whose file cannot be used or whose update is declined
    // keeps its tick and state, its error shown, and the run goes on.
    void updateTickedCompanies()
    {
        Shown shown;
        ListWindow w;
        TJuridicalPerson* broken = w.AddCompany(
            "966666666", WriteCompanyFile(w.Dir.filePath(QStringLiteral("skadet.bks")), "<ConsolidatedData"));
        TJuridicalPerson* empty = w.AddCompany(
            "955555555", WriteCompanyFile(w.Dir.filePath(QStringLiteral("tom.bks")),
                                          "<ConsolidatedData Name=\"Tom AS\"><FinancialYear StartDate=\"2022-01-01\" "
                                          "EndDate=\"2022-12-31\"/></ConsolidatedData>"));
        WriteCompanyFile(w.Third->ConsolidatedFile, Document("Tredje nytt", 20), 60);
        w.Monitor->UpdateStatusTimerTimer();
        QCOMPARE(w.Monitor->ListView()->topLevelItemCount(), 5);
        w.Monitor->SetRowTicked(0, true);
        w.Monitor->SetRowTicked(1, true);
        for (int position : {2, 3, 4}) {
            QVERIFY(w.Monitor->RowTicked(position));
            QCOMPARE(w.Monitor->RowState(position), cfsChanged);
        }
        // Yes to the update, No to taking a file without rows.
        w.Questions.Answers = {kGroupAnswerYes, kGroupAnswerNo};
        w.Monitor->Action(u"UpdateAction"_qs)->trigger();
        QCOMPARE(w.Questions.Asked.size(), 2);
        QCOMPARE(w.Questions.Parameters.first(), u"Vil du oppdatere de valgte selskapene?|"_qs);
        QCOMPARE(w.Third->Name(), u"Tredje nytt"_qs);
        QCOMPARE(w.Monitor->RowState(2), cfsUnchanged);
        QVERIFY(!w.Monitor->RowTicked(2));
        QCOMPARE(shown.Texts.size(), 1);
        QVERIFY2(shown.Texts.first().contains(u"skadet.bks"_qs), qPrintable(shown.Texts.first()));
        for (int position : {3, 4}) {
            QVERIFY(w.Monitor->RowTicked(position));
            QCOMPARE(w.Monitor->RowState(position), cfsChanged);
        }
        QCOMPARE(broken->Name(), u"Selskap 966666666"_qs);
        QCOMPARE(empty->Name(), u"Selskap 955555555"_qs);
        QCOMPARE(w.Monitor->RowState(0), cfsNoFile);
        QCOMPARE(w.Monitor->RowState(1), cfsMissing);
        QVERIFY(w.Monitor->RowTicked(0));
        QVERIFY(w.Monitor->RowTicked(1));
    }

    // A sub-group file opens in this program after the question; a company file is not opened.
    void openSubGroupFile()
    {
        ListWindow w;
        QStringList opened;
        TNoCompanyListMonitorForm::OpenGroupFile = [&opened](const QString& file) { opened << file; };
        const QString subGroup = w.Dir.filePath(QStringLiteral("under.vtr"));
        w.Root.GetCompanyList()->GetChildCompany(0)->ConsolidatedFile = subGroup;
        w.Monitor->RefreshList();
        w.Monitor->SelectPosition(2);
        QCOMPARE(w.Monitor->Action(u"OpenAction"_qs)->text(), u"Åpne i Harvedål"_qs);
        QVERIFY(!w.Enabled("OpenAction"));
        w.Monitor->SelectPosition(1);
        QCOMPARE(w.Monitor->Action(u"OpenAction"_qs)->text(), u"Åpne i Vantrel"_qs);
        QVERIFY(w.Enabled("OpenAction"));
        w.Monitor->Action(u"OpenAction"_qs)->trigger();
        TNoCompanyListMonitorForm::OpenGroupFile = nullptr;
        QCOMPARE(opened, QStringList{subGroup});
        QCOMPARE(w.Questions.Asked, QStringList{u"text"_qs});
    }

    // Closing the window stores the selected row in the company list and lets go of it.
    void closingKeepsTheSelection()
    {
        ListWindow w;
        w.Monitor->SelectPosition(2);
        w.Monitor.reset();
        QCOMPARE(w.Root.GetCompanyList()->SelectedIndex(), 2);
        QVERIFY(!w.Root.GetCompanyList()->OnChange);
    }
};

VN_TEST_CLASS(TstCompanyListMonitor);
#include "tst_CompanyListMonitor.moc"
