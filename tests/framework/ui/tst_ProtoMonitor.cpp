/*
 * Checks how a monitor, the view of a document group, works with its surroundings: group
 * notifications, request matching, keys, commands and shell requests. Simple cases use a bare
 * monitor; the others dock one with two fields in a real main window and then read what the
 * document and the application heard. Those lists hold texts such as 273:6200, message and command
 * id, and are cleared before the step under test so that only its records count.
 */
#include "common/TestSupport.h"
#include "framework/ProtoRoot.h"
#include "framework/ui/WindowTestSupport.h"
#include "System/Base/ZolSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace wintest;

namespace {

// Records the events its group sends. MonitorClass, Exec and Replace are not overridden, so the
// throwing base versions can be tested on it.
class CountingMonitor : public TProtoMonitor
{
public:
    void Notify(TProtoGroup* sender, int event, std::intptr_t) override { heard << QStringLiteral("%1").arg(event); last = sender; }
    QStringList heard;
    TProtoGroup* last = nullptr;
};

// A docked monitor with two fields, on a shown and active main window.
struct DockedFields
{
    // The document is made through app, so app has to stay the first member: members are built in
    // the order they are declared.
    std::unique_ptr<WinTestApp> app = TProtoPlatForm::Create<WinTestApp>();
    TestDocument* document = app->NewDocument(1);
    TestMonitor* monitor = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;

    DockedFields()
    {
        // Type 1 has a monitor kind, so the application makes a TestMonitor and adds it to made.
        // Nothing was opened before, which is why index 0 is this one.
        app->Wm().OpenMonitor(document, 0);
        monitor = app->made.value(0);
        auto* layout = new QVBoxLayout(monitor);
        first = new QLineEdit(monitor);
        second = new QLineEdit(monitor);
        layout->addWidget(first);
        layout->addWidget(second);
        first->show();
        second->show();
        // A widget gets the keyboard focus only in the active window, so activation comes before
        // setFocus.
        QApplication::setActiveWindow(&app->MainForm());
        first->setFocus();
        document->heard.clear();
    }
};

} // namespace

class TstProtoMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetInitAppKey(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel")); }

    void withoutAGroup()
    {
        CountingMonitor monitor;
        QCOMPARE(monitor.RootId(), -1);
        TMessage command{kWmCommand, 6000, 0, 0};
        monitor.WndProc(command);
        QCOMPARE(command.Msg, kWmCommand); // nobody handled it, nothing failed
        QVERIFY(!monitor.IsMonitorOf(nullptr));
        QVERIFY_THROWS_EXCEPTION(Exception, monitor.MonitorClass());
        QVERIFY_THROWS_EXCEPTION(Exception, monitor.Exec(nullptr));
        try {
            monitor.Replace(nullptr, 0);
            QFAIL("Replace was accepted");
        } catch (const Exception& e) {
            // The text names the class of the object, not the base class, so it shows which
            // monitor lacks the override.
            QCOMPARE(e.Message(), QStringLiteral("Replace not implemented in CountingMonitor"));
        }
    }

    void aMonitorMovedToAnotherGroupStopsHearingTheFirst()
    {
        TProtoGroup first(1, 1), second(1, 1);
        CountingMonitor monitor;
        monitor.SetGroup(&first);
        first.NotifyObservers(1, 0);
        monitor.SetGroup(&second);
        // Sent after the move, so event 2 must not arrive: the monitor hears 1 from the first
        // group and 3 from the second.
        first.NotifyObservers(2, 0);
        second.NotifyObservers(3, 0);
        QCOMPARE(monitor.heard, (QStringList{"1", "3"}));
        QCOMPARE(first.ObserverCount(), 0);
        QVERIFY(monitor.IsMonitorOf(&second));
        QVERIFY(!monitor.IsMonitorOf(&first));
    }

    void matchesTarget_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rootId");
        QTest::addColumn<bool>("matches");
        QTest::newRow("any root") << 13 << -1 << true;
        QTest::newRow("its root") << 13 << 0 << true; // replaced by the monitor's root id below
        QTest::newRow("another root") << 13 << 1000 << false;
        QTest::newRow("another kind") << 11 << -1 << false;
    }
    void matchesTarget()
    {
        QFETCH(int, kind);
        QFETCH(int, rootId);
        QFETCH(bool, matches);
        TSeRoot root;
        CountingMonitor monitor;
        monitor.SetGroup(&root);
        TRequestRecord record;
        record.Kind = std::uint8_t(kind);
        record.RootId = rootId == 0 ? root.RootId() : rootId;
        // A match needs the kind asked for, 13, and a RootId that is -1 or the monitor's own. The
        // kind counts even when any root will do: 11 with -1 fails.
        QCOMPARE(monitor.MatchesTarget(record, 13), matches);
        monitor.SetGroup(nullptr);
    }

    void keysReachTheDocumentAsKeyAndCharacterRecords()
    {
        DockedFields f;
        QCOMPARE(QApplication::focusWidget(), f.first);
        QTest::keyClick(f.monitor, Qt::Key_A);
        // 256 is the key-down message with the key code, 65 for the A key; 258 is the character
        // message with the character itself, 97 for a lower-case a, since Shift is not held.
        QCOMPARE(f.document->heard, (QStringList{"256:65", "258:97"}));
        // A handled key-down gives no character record.
        f.document->heard.clear();
        f.document->handles << QStringLiteral("256:66");
        QTest::keyClick(f.monitor, Qt::Key_B);
        QCOMPARE(f.document->heard, QStringList{"256:66"});
        // Docked, Tab stays with the view: it reaches the document instead of moving the focus.
        f.document->heard.clear();
        QTest::keyClick(f.first, Qt::Key_Tab);
        QCOMPARE(f.document->heard.value(0), QStringLiteral("256:9"));
        QCOMPARE(QApplication::focusWidget(), f.first);
    }

    void enterMovesOnWhenTheSwitchIsOn()
    {
        DockedFields f;
        // With the switch on, Enter is used up by moving the focus and the document hears nothing.
        // With it off, the key goes to the document as 256:13 and the focus stays.
        f.monitor->SetEnterSwitch(true);
        QTest::keyClick(f.first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.second);
        QVERIFY(f.document->heard.isEmpty());
        f.monitor->SetEnterSwitch(false);
        QTest::keyClick(f.second, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.second);
        QCOMPARE(f.document->heard.value(0), QStringLiteral("256:13"));
    }

    void acceleratorsGoToTheWindowManagerFirst()
    {
        DockedFields f;
        // The high 16 bits carry the source of the command and the low 16 its id. Describe masks
        // off the source, so the record reads 273:6200.
        const std::uintptr_t accelerator = (std::uintptr_t(kCommandSourceAccelerator) << 16) | 6200;
        f.app->heard.clear();
        SendMessage(f.monitor, kWmCommand, accelerator, 0);
        QCOMPARE(f.app->heard, QStringList{"273:6200"});
        // Nobody in the application's chain handled 6200, so it goes on to the document as well.
        QCOMPARE(f.document->heard, QStringList{"273:6200"});
        // Handled by the application's chain: the document never sees it.
        f.app->handles << QStringLiteral("273:6201");
        f.document->heard.clear();
        SendMessage(f.monitor, kWmCommand, (std::uintptr_t(kCommandSourceAccelerator) << 16) | 6201, 0);
        QVERIFY(f.document->heard.isEmpty());
        // A plain command does not go to the window manager.
        f.app->heard.clear();
        SendMessage(f.monitor, kWmCommand, 6202, 0);
        QVERIFY(f.app->heard.isEmpty());
    }

    void shellRequestsGoToTheMainWindow()
    {
        DockedFields f;
        f.app->heard.clear();
        f.monitor->PostShellRequest(QStringLiteral("OPEN"));
        // The request arrives as message 5118 with 5193 in its low word. Describe leaves out the
        // text, so OPEN itself is not compared.
        QCOMPARE(f.app->heard, QStringList{"5118:5193"});
    }
};

VN_TEST_CLASS(TstProtoMonitor);
#include "tst_ProtoMonitor.moc"
