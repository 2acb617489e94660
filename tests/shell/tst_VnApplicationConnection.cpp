/*
 * Checks the talk between the running program and the client register's connection server, with
 * AppConnectionPeer playing the server in the test. The server's name is written to the settings
 * first, then the peer is started, and the program is created last, so that its start-up call has
 * someone to reach. From there data goes both ways: the program's calls are read from the peer's
 * list, and the peer fires events whose argument list comes back with the program's answers in it.
 * Opening a file and showing a message happen later, in the event loop, so the tests wait for them
 * after the event has returned.
 */
#include "GroupFileTestSupport.h"
#include "common/AppConnectionPeer.h"
#include "System/Base/ApplicationEvents.h"
#include "clientregister/appconnection/ApplicationConnectionManager.h"
#include "shell/VnApplicationConnection.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QTest>

using namespace shelltest;
using vntest::AppConnectionPeer;

namespace {

// The id is matched by letter case: gotoOpensTheGroupFile sends it in lower case and expects a
// refusal.
const QString kVnOwnId = QStringLiteral("TarveskVantrel");

// The default period equals the FiscalYear entry below, so a caller that passes no period asks for
// the whole fiscal year, 2021-01-01 to 2021-12-31.
QVariantMap VnGotoParameters(const QString& file, const QString& newFolder = {},
                             const QString& period = QStringLiteral("2021-01-01-2021-12-31"))
{
    return {{QStringLiteral("FilePath"), file},
            {QStringLiteral("NewFileFolderPath"), newFolder},
            {QStringLiteral("ClientGuid"), QStringLiteral("{C1}")},
            {QStringLiteral("FiscalYear"), QStringLiteral("2021-01-01-2021-12-31")},
            {QStringLiteral("OperationPeriod"), period},
            {QStringLiteral("OperationTypeId"), 3},
            {QStringLiteral("ProcessStatus"), 1}};
}

// Returns the argument list as the program left it. Positions 5, 6 and 7 go out as 0, 0 and false
// and carry the answer back, which is why callers compare mid(5); position 4 is the parameter map,
// which the program may change too.
QVariantList VnQuestion(AppConnectionPeer& peer, const QVariantMap& parameters)
{
    return peer.Fire(4, {kVnOwnId, QStringLiteral("0"), 0, QStringLiteral("Goto"), parameters, 0, 0, false});
}

// True when the program takes the command. The last argument, position 4, goes out as false, so a
// program that leaves it alone counts as a refusal, and so does a shorter list.
bool VnGoto(AppConnectionPeer& peer, const QString& id, const QVariantMap& parameters)
{
    return peer.Fire(1, {id, QStringLiteral("0"), QStringLiteral("Goto"), parameters, false}).value(4).toBool();
}

void NameTheServer(const QString& name)
{
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    TZOLSettings::GetInstance().WriteString(TApplicationConnectionManager::kSettingsSection,
                                            TApplicationConnectionManager::kServerKey, false, name);
}

} // namespace

class TstVnApplicationConnection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterGroupFileLibraries(); }
    void cleanupTestCase()
    {
        // The setting would otherwise still name the peer after these tests are done.
        NameTheServer(QString());
        UnregisterGroupFileLibraries();
    }
    // Qt Test runs this before each test function and each data row, so the name is in place
    // before a test creates its program. The handler is static and would otherwise carry over from
    // one test to the next.
    void init()
    {
        ResetGroupFileGlobals();
        TVnRoot::ApplicationChangeHandler = nullptr;
        NameTheServer(AppConnectionPeer::kServerName);
    }

    // Start-up registers the program with the server; the register's Goto for a group file opens
    // it in the running program at the next idle pass; the register's questions then see the open
    // document. A Goto whose id differs in letter case is not taken. The end says goodbye.
    void gotoOpensTheGroupFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("g.vtr"));
        WriteGroup(file, false);
        AppConnectionPeer peer(QStringLiteral("2015.2"));
        QVERIFY(peer.WaitReady());
        GroupFileMessages messages;
        {
            // The inner block destroys the program while the peer still lives, so the goodbye can
            // be read from the peer's calls afterwards.
            auto app = TProtoPlatForm::Create<GroupFileApp>();
            QVERIFY(app);
            // value(0) gives an empty string while the list is empty, so this polls until the
            // first call arrives. The process id must be this test's own, as the program runs
            // inside it.
            QTRY_VERIFY(peer.Calls().value(0).startsWith(
                QStringLiteral("ConnectApplication [\"TarveskVantrel\",\"0\",%1,").arg(QCoreApplication::applicationPid())));
            QVERIFY(!app->Group());
            QCOMPARE(VnQuestion(peer, VnGotoParameters(file)).mid(5), (QVariantList{2, 1, true}));
            QVERIFY(!VnGoto(peer, QStringLiteral("tarveskvantrel"), VnGotoParameters(file)));
            QVERIFY(VnGoto(peer, kVnOwnId, VnGotoParameters(file)));
            // The accepted Goto returns before the file is open, so the loop has to run until the
            // group appears.
            QVERIFY(vntest::RunLoopUntil([&] { return app->Group() != nullptr; }));
            TVnRoot* group = app->Group();
            QCOMPARE(group->SaveName(), QStringLiteral("g.vtr"));
            QVERIFY(group->OpenedByHost());
            QCOMPARE(group->OperationTypeId(), 3);
            QCOMPARE(messages.entries, QStringList{});
            // G.VTR against the open g.vtr: file names match whatever their letter case, unlike
            // the id.
            const QVariantList answer = VnQuestion(peer, VnGotoParameters(dir.filePath(QStringLiteral("G.VTR"))));
            QCOMPARE(answer.mid(5), (QVariantList{5, 2, true}));
            // The map was sent with ProcessStatus 1 and comes back with 5, the same value as
            // position 5 of the answer.
            QCOMPARE(answer.value(4).toMap().value(QStringLiteral("ProcessStatus")).toInt(), 5);
            QCOMPARE(VnQuestion(peer, VnGotoParameters(dir.filePath(QStringLiteral("h.vtr")))).value(7).toBool(), false);
        }
        QTRY_VERIFY(peer.Calls().join(u'\n').contains(QStringLiteral("DisconnectApplication")));
    }

    // With a folder for new files the group is switched to the requested period, or to the fiscal
    // year when the period asked for is the fiscal year and does not fit the group.
    void gotoSwitchesThePeriod_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("groupPeriod");
        QTest::addColumn<bool>("firstSwitch");
        QTest::newRow("another period") << "2021-07-01-2021-12-31" << "01072021-31122021" << true;
        // This period equals FiscalYear in the parameters, and the first switch is then expected
        // to be false; the second is true in both rows.
        QTest::newRow("the fiscal year") << "2021-01-01-2021-12-31" << "01012021-31122021" << false;
    }
    void gotoSwitchesThePeriod()
    {
        QFETCH(QString, period);
        QFETCH(QString, groupPeriod);
        QFETCH(bool, firstSwitch);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("g.vtr"));
        WriteGroup(file, false);
        AppConnectionPeer peer(QStringLiteral("2015.2"));
        QVERIFY(peer.WaitReady());
        GroupFileMessages messages;
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        // The program's first call shows that it has reached the peer, so the Goto is not fired
        // too early.
        QTRY_VERIFY(!peer.Calls().isEmpty());
        QVERIFY(VnGoto(peer, kVnOwnId, VnGotoParameters(file, QStringLiteral("/klient/ny"), period)));
        QVERIFY(vntest::RunLoopUntil([&] { return app->Group() != nullptr; }));
        TVnRoot* group = app->Group();
        // The folder is sent without an ending separator and is kept with one backslash added.
        QCOMPARE(group->NewFileFolder(), QStringLiteral("/klient/ny\\"));
        QCOMPARE(group->FindCompanyList()->GetParentCompany()->Period, groupPeriod);
        QCOMPARE(group->PeriodChangeSwitches(), std::make_pair(firstSwitch, true));
        QCOMPARE(messages.entries, QStringList{});
    }

    // A question while a modal dialog is open answers CommandStatus 4; the notice follows at the
    // next idle pass. A Goto for a file that cannot be opened ends in message 1840.
    void dialogOpenAndFailedLoad()
    {
        AppConnectionPeer peer(QStringLiteral("2015.2"));
        QVERIFY(peer.WaitReady());
        GroupFileMessages messages;
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        QTRY_VERIFY(!peer.Calls().isEmpty());
        {
            QDialog dialog(app->MainForm());
            dialog.setModal(true);
            // show() returns at once where exec() would block, so the question can be asked while
            // the dialog is up.
            dialog.show();
            QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
            const QVariantList answer = VnQuestion(peer, VnGotoParameters(QStringLiteral("/nowhere/g.vtr")));
            // Without a dialog the same question, with no group open, gives 2, 1, true; the dialog
            // changes the last two values.
            QCOMPARE(answer.mid(5), (QVariantList{2, 4, false}));
            QCOMPARE(answer.value(2).toInt(), 0);
        }
        QVERIFY(vntest::RunLoopUntil([&] { return messages.entries.contains(QStringLiteral("I4311 4311")); }));
        messages.entries.clear();
        // Taking the command says nothing about the file: the Goto is accepted, and the failed
        // load is reported later as a message.
        QVERIFY(VnGoto(peer, kVnOwnId, VnGotoParameters(QStringLiteral("/nowhere/g.vtr"))));
        QVERIFY(vntest::RunLoopUntil([&] { return messages.entries.contains(QStringLiteral("E1840 1840")); }));
        QVERIFY(!app->Group());
    }
};

VN_TEST_CLASS(TstVnApplicationConnection);
#include "tst_VnApplicationConnection.moc"
