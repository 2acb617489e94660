/*
 * Tests the window that shows a form, both docked in a host and run as a modal dialog. Each test
 * gets a new environment with an engine, an application, a root and the open form K1(1). Tests
 * then act on the window through broadcast requests carrying a record, through command messages,
 * or through button clicks, and check the page, the title, the values and any dialogs that were
 * recorded. A monitor has to go before the environment does, since it shows the form that the
 * environment's root holds.
 */
#include "DcTestSupport.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/PageFormSupport.h"
#include "common/RecordingDialogs.h"
#include "dc/DuzoForm.h"
#include "dc/ui/FormManager.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace dctest;

namespace {

// A form whose command handler takes OK (clears its id) while asked to.
class KeepOpenForm : public TDuzoForm
{
public:
    using TDuzoForm::TDuzoForm;
    // Marking OK as handled without calling the base class is what keeps the dialog open. Other
    // commands, and OK while the flag is off, take the normal path.
    void HandleFormCommand(int position, TMessage& message) override
    {
        if (keepOpen && message.Msg == kWmCommand && CommandId(message) == 1)
            MarkCommandHandled(message);
        else
            TDuzoForm::HandleFormCommand(position, message);
    }
    // The flag is static because the root creates the form objects itself and the tests hold them
    // only as TDuzoForm. It therefore outlives a test and is reset in cleanup.
    static inline bool keepOpen = false;
};

class KeepOpenRoot : public TFeRoot
{
public:
    // This hook is where the root makes its form documents, so replacing it puts KeepOpenForm
    // behind the forms it opens.
    std::unique_ptr<TDuzoForm> CreateFormDocument(int rootId, const TDuzoFormData& form, int instance) override
    {
        return std::make_unique<KeepOpenForm>(rootId, instance, &form);
    }
};

// The program's forms of tests/fixtures/forms in the program folder and the core, the form view's
// controls, an application whose roots are forms-engine roots, and a root with K1(1).
struct Environment
{
    Environment()
    {
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        RegisterQovDocument();
        RegisterFrameworkDc();
        SetMessageDialogs(&dialogs);
        app = TProtoPlatForm::Create<TestBaseApp>(true);
        // The maker must be in place before OpenNewRoot, otherwise the root would not be a
        // KeepOpenRoot and the OK test could not hold its dialog open.
        app->rootMaker = [] { return std::make_unique<KeepOpenRoot>(); };
        root = dynamic_cast<TDcRoot*>(app->OpenNewRoot());
        TValuePath path;
        // The form is located first, and only then is its document asked for. The amount path
        // points at field 4 on page 1 and is used to read and write the value behind the form's
        // back.
        DcLocateForm(root->RootId(), QStringLiteral("K1"), 1, path);
        form = root->FormDocument(GetDuzoPackageData().FindForm(QStringLiteral("K1")), 1);
        DcLocateField(root->RootId(), QStringLiteral("K1"), 1, 1, 4, amount);
        host.resize(700, 500);
        host.show();
    }
    ~Environment()
    {
        // The application goes first, while the dialogs and registered documents it may use are
        // still there. The two libraries are then unregistered in reverse order, and the dialog
        // hook is cleared before the dialogs member itself is destroyed.
        app.reset();
        SetMessageDialogs(nullptr);
        UnregisterFrameworkDc();
        UnregisterQovDocument();
    }
    // A monitor docked into the host, shown.
    TFormManager* Docked(std::uint32_t flags = 1)
    {
        // The caller takes the monitor over and deletes it, although host is its Qt parent;
        // deleting a child first also removes it from the parent. The low bits of flags are the
        // start page, so the default 1 opens page 1.
        auto* monitor = new TFormManager(nullptr, flags, form, nullptr, &host);
        monitor->show();
        // Lets the events caused by show run, so the page is laid out before a test asks for
        // visibility or rectangles.
        QCoreApplication::processEvents();
        return monitor;
    }
    // A request record for the shown instance (other: instance 2) whose path is target.
    TRequestRecord Record(TValuePath& target, std::uint8_t kind = kDocTypeDcForm, bool otherInstance = false)
    {
        // The record only points at target, so the caller's variable has to stay alive as long as
        // the record is used. Tests add Reference and Argument themselves where a request needs
        // them.
        target = form->ValuePath();
        // Word 3 of the path is the instance. Setting it to 2 aims the record at K1(2), while the
        // monitor shows K1(1).
        if (otherInstance)
            target.Words[3] = 2;
        TRequestRecord record;
        record.Kind = kind;
        record.RootId = root->RootId();
        record.Path = &target;
        return record;
    }

    // Members are built in this order and destroyed in reverse, so the engine exists before
    // anything that uses it and goes last.
    formstest::FormsEngine engine{formstest::FixtureForms(), vn::ProgramDir()};
    vntest::RecordingDialogs dialogs;
    std::unique_ptr<TestBaseApp> app;
    TDcRoot* root = nullptr;
    TDuzoForm* form = nullptr;
    TValuePath amount;
    QWidget host;
};

std::intptr_t Request(TFormManager& monitor, std::uint16_t code, const TRequestRecord& record)
{
    // SendMessage returns only after the message is handled, so passing the address of a record on
    // the caller's stack is enough.
    return SendMessage(&monitor, kPlatformRequestMessage, code, reinterpret_cast<std::intptr_t>(&record));
}

IDuzoControl* AmountControl(TFormManager& monitor)
{
    return pagetest::ControlNamed(*monitor.CurrentView(), "Amount");
}

} // namespace

class TstFormManager : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first environment is made, whereas init and cleanup run around each
    // test and data row.
    void initTestCase() { RegisterDuzoModelManagerUi(); }
    void init() { m_env = std::make_unique<Environment>(); }
    void cleanup()
    {
        // Cleared first, so that a test which failed halfway does not leave the next one with a
        // dialog that ignores OK.
        KeepOpenForm::keepOpen = false;
        m_env.reset();
    }

    void showsTheFormDocked()
    {
        // Flag 2 sets only the start page bits, so the view opens on page 2 and the button panel
        // stays hidden.
        std::unique_ptr<TFormManager> monitor(m_env->Docked(2));
        TDuzoView* view = monitor->CurrentView();
        QVERIFY(view);
        QVERIFY(monitor->Bridge()->IsEngineBridge());
        QCOMPARE(view->PageNo(), 2);
        QCOMPARE(monitor->ShownDcFormPath(), m_env->form->ValuePath());
        QCOMPARE(m_env->form->MonitorUseCount(), 1);
        QVERIFY(monitor->IsMonitorOf(m_env->form));
        QVERIFY(!monitor->IsMonitorOf(nullptr));
        QCOMPARE(monitor->MonitorClass(), 1);
        QVERIFY(!monitor->ButtonPanel()->isVisible());
    }

    // Bits 0-7 give the start page, bit 16 shows the buttons, bit 17 keeps the options shown.
    void constructionFlags()
    {
        std::unique_ptr<TFormManager> monitor(m_env->Docked(2 | formflags::kShowButtons | formflags::kNoCloseItem));
        QVERIFY(monitor->ButtonPanel()->isVisible());
        QVERIFY(monitor->CloseItemDisabled());
        // With the keep bit set, the new start page 1 is ignored and page 2 from construction
        // remains. The second Replace lacks the bit, so it takes page 1 and also drops the
        // buttons.
        monitor->Replace(m_env->form, formflags::kKeepViewOptions | 1);
        QCOMPARE(monitor->CurrentView()->Options().StartPage, 2);
        monitor->Replace(m_env->form, 1);
        QCOMPARE(monitor->CurrentView()->Options().StartPage, 1);
        QVERIFY(!monitor->ButtonPanel()->isVisible());
    }

    // A request reaches the page only when it names this document type, this root (or any) and
    // the shown instance; requests about the active page do not look at the target.
    void broadcastRequests_data()
    {
        // Code 5154 sets the window title and returns 0 whether or not it was accepted, so the
        // title is the evidence. Code 5166 clears a flag and returns 1, but only on the active
        // page. In the 5154 rows the flag is not passed along and stays true.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rootId"); // 0 the monitor's root
        QTest::addColumn<bool>("otherInstance");
        QTest::addColumn<bool>("pageActive");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("caption for the shown form") << 5154 << 7 << 0 << false << true << "Ny" << true << 0;
        QTest::newRow("caption for any root") << 5154 << 7 << -1 << false << true << "Ny" << true << 0;
        QTest::newRow("caption for another root") << 5154 << 7 << 999 << false << true << "" << true << 0;
        QTest::newRow("caption for another type") << 5154 << 1 << 0 << false << true << "" << true << 0;
        QTest::newRow("caption for another instance") << 5154 << 7 << 0 << true << true << "" << true << 0;
        QTest::newRow("caption on an inactive page") << 5154 << 7 << 0 << false << false << "Ny" << true << 0;
        QTest::newRow("5166 on the active page, any target") << 5166 << 1 << 999 << true << true << "" << false << 1;
        QTest::newRow("5166 on an inactive page") << 5166 << 7 << 0 << false << false << "" << true << 0;
    }
    void broadcastRequests()
    {
        QFETCH(int, code);
        QFETCH(int, kind);
        QFETCH(int, rootId);
        QFETCH(bool, otherInstance);
        QFETCH(bool, pageActive);
        QFETCH(QString, caption);
        QFETCH(bool, answer);
        QFETCH(int, result);
        std::unique_ptr<TFormManager> monitor(m_env->Docked());
        // Starting from an empty title, an empty title afterwards means that the request was
        // turned away.
        monitor->setWindowTitle(QString());
        monitor->Bridge()->SetActivePage(pageActive);
        TValuePath path;
        TRequestRecord record = m_env->Record(path, std::uint8_t(kind), otherInstance);
        // 0 in the data means the monitor's own root, whose id is known only at run time; Record
        // has already filled it in. -1 goes through as it is and matches any root.
        if (rootId != 0)
            record.RootId = rootId;
        QString newCaption = QStringLiteral("Ny");
        bool flag = true;
        // What Reference points to depends on the code: a string for 5154, a bool for 5166. The
        // casts give both branches the same type, as void pointers.
        record.Reference = code == 5154 ? static_cast<void*>(&newCaption) : static_cast<void*>(&flag);
        QCOMPARE(Request(*monitor, std::uint16_t(code), record), std::intptr_t(result));
        QCOMPARE(monitor->windowTitle(), caption);
        QCOMPARE(flag, answer);
        // Requests aimed elsewhere are dropped silently, without a message to the user.
        QVERIFY(m_env->dialogs.shown.isEmpty());
    }

    void requestsWithoutARecordDoNothing()
    {
        std::unique_ptr<TFormManager> monitor(m_env->Docked());
        // With a record this code returns 1 on the active page; a null record must be noticed
        // before it is read, and gives 0.
        QCOMPARE(SendMessage(monitor.get(), kPlatformRequestMessage, 5166, 0), std::intptr_t(0));
    }

    // 409 fills the caller's command-state record; the page has none of the four buttons.
    void commandStateRecord()
    {
        std::unique_ptr<TFormManager> monitor(m_env->Docked());
        // All four states start as true, so finding them false proves that the request wrote each
        // one.
        TFieldCommandState state{true, true, true, true};
        TValuePath path;
        TRequestRecord record = m_env->Record(path);
        record.Reference = &state;
        Request(*monitor, 409, record);
        QVERIFY(!state.PF4 && !state.PF5 && !state.PF8 && !state.CtrlI);
    }

    // The field's screen rectangle; all zero for a field the page has no control of.
    void fieldRectangles()
    {
        std::unique_ptr<TFormManager> monitor(m_env->Docked());
        IDuzoControl* amount = AmountControl(*monitor);
        QVERIFY(amount);
        // A rectangle that is not zero beforehand shows that the request really overwrites it. For
        // field 9999 the request still returns 1, so a caller has to look at the rectangle, not at
        // the result, to learn whether the field was found.
        QRect rectangle(1, 2, 3, 4);
        TValuePath path;
        TRequestRecord record = m_env->Record(path);
        record.Reference = &rectangle;
        record.Argument = 9999;
        QCOMPARE(Request(*monitor, 5174, record), std::intptr_t(1));
        QCOMPARE(rectangle, QRect(0, 0, 0, 0));
        // The same record is used again with only the field number changed. A real size is
        // expected because Docked has already shown the page.
        record.Argument = amount->GetFieldNo();
        Request(*monitor, 5174, record);
        QVERIFY(rectangle.width() > 0 && rectangle.height() > 0);
    }

    void knownAndUnknownCodes()
    {
        std::unique_ptr<TFormManager> monitor(m_env->Docked());
        TValuePath path;
        TRequestRecord record = m_env->Record(path);
        record.Argument = AmountControl(*monitor)->GetFieldNo();
        DcSetFloat(m_env->amount, 250);
        Request(*monitor, 5139, record);
        Request(*monitor, 5140, record);
        QVERIFY(m_env->dialogs.shown.isEmpty());
        // Not aimed at this form: no message either.
        TValuePath otherPath;
        // The target check comes before the complaint about an unknown code. The same code 5144 is
        // silent when aimed at instance 2 and reports itself when aimed at the shown form, and the
        // list then holds exactly that one message.
        const TRequestRecord elsewhere = m_env->Record(otherPath, kDocTypeDcForm, true);
        Request(*monitor, 5144, elsewhere);
        QVERIFY(m_env->dialogs.shown.isEmpty());
        Request(*monitor, 5144, record);
        QCOMPARE(m_env->dialogs.shown, QStringList{"Command 5144 not implemented in TFormManager.WMevBroadCast"});
    }

    // 5226 and 5227 step the page without asking whether the form holds the target; 5149 rebuilds
    // the tabs in the same way.
    void pageStepsAndTabsWithoutTargetCheck()
    {
        std::unique_ptr<TFormManager> monitor(m_env->Docked());
        TDuzoView* view = monitor->CurrentView();
        TValuePath otherPath;
        const TRequestRecord elsewhere = m_env->Record(otherPath, kDocTypeDcForm, true);
        // The record names instance 2, yet the page moves from 1 to 2 and back, because these
        // codes skip the target check.
        Request(*monitor, 5226, elsewhere);
        QCOMPARE(view->PageNo(), 2);
        Request(*monitor, 5227, elsewhere);
        QCOMPARE(view->PageNo(), 1);
        QTabBar* tabs = view->TabPageSelector();
        const int count = tabs->count();
        QVERIFY(count >= 2);
        // All tabs are removed first, so getting the old count back can only come from a rebuild.
        while (tabs->count() > 0)
            tabs->removeTab(0);
        Request(*monitor, 5149, elsewhere);
        QCOMPARE(tabs->count(), count);
    }

    void windowCommands()
    {
        std::unique_ptr<TFormManager> monitor(m_env->Docked());
        TDuzoView* view = monitor->CurrentView();
        // As window commands the codes return 1 when handled. 5226 and 5228 step forward, 5227 and
        // 5229 back, and each check starts on the page where the one before it ended.
        QCOMPARE(SendMessage(monitor.get(), kWmCommand, 5226, 0), std::intptr_t(1));
        QCOMPARE(view->PageNo(), 2);
        QCOMPARE(SendMessage(monitor.get(), kWmCommand, 5227, 0), std::intptr_t(1));
        QCOMPARE(view->PageNo(), 1);
        QCOMPARE(SendMessage(monitor.get(), kWmCommand, 5228, 0), std::intptr_t(1));
        QCOMPARE(view->PageNo(), 2);
        QCOMPARE(SendMessage(monitor.get(), kWmCommand, 5229, 0), std::intptr_t(1));
        QCOMPARE(view->PageNo(), 1);
    }

    // Copy goes to the window with the focus.
    void clipboardCommandsReachTheFocusedField()
    {
        std::unique_ptr<TFormManager> monitor(m_env->Docked());
        // The edit is a child of the monitor, which deletes it. A widget can take keyboard focus
        // only in an active window, so the host is activated and waited for before setFocus.
        auto* edit = new QLineEdit(QStringLiteral("1 234,50"), monitor.get());
        edit->show();
        m_env->host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_env->host));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        // With the clipboard emptied, the text found after 2008 must come from the focused edit.
        // Copying needs the selection made just before; 5244 then empties the edit and 2009 pastes
        // the text back.
        QApplication::clipboard()->clear();
        SendMessage(monitor.get(), kWmCommand, 2008, 0);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1 234,50"));
        SendMessage(monitor.get(), kWmCommand, 5244, 0);
        QVERIFY(edit->text().isEmpty());
        SendMessage(monitor.get(), kWmCommand, 2009, 0);
        QCOMPARE(edit->text(), QStringLiteral("1 234,50"));
    }

    // Each monitor holds the form once; the last one to let go frees it.
    void oneFormInTwoMonitors()
    {
        std::unique_ptr<TFormManager> first(m_env->Docked());
        QWidget otherHost;
        otherHost.show();
        // otherHost is declared before second, so the monitor is deleted before its parent window
        // even if a check ends the test early.
        std::unique_ptr<TFormManager> second(new TFormManager(nullptr, 1, m_env->form, nullptr, &otherHost));
        second->show();
        QCoreApplication::processEvents();
        QCOMPARE(m_env->form->MonitorUseCount(), 2);
        first.reset();
        QCOMPARE(m_env->root->FindFormDocument(QStringLiteral("K1"), 1), m_env->form);
        QCOMPARE(m_env->form->MonitorUseCount(), 1);
        second.reset();
        // By now the form has been freed and m_env->form must not be used any more, so the root is
        // asked by name and instance instead.
        QVERIFY(!m_env->root->FindFormDocument(QStringLiteral("K1"), 1));
    }

    // OK ends with 1 and keeps what was typed; Cancel ends with 2 and the values come back; a
    // command handler that clears OK's id keeps the dialog open.
    void modalRuns_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("amount");
        // The last column is the amount afterwards. Each run starts at 10 and the open dialog sets
        // 75, so OK leaves 75 and any way of cancelling brings back 10.
        QTest::newRow("OK") << "ok" << 1 << 75.0;
        QTest::newRow("Cancel") << "cancel" << 2 << 10.0;
        QTest::newRow("OK taken by the form, then Cancel") << "keep ok cancel" << 2 << 10.0;
        QTest::newRow("Close item") << "close" << 2 << 10.0;
    }
    void modalRuns()
    {
        QFETCH(QString, steps);
        QFETCH(int, result);
        QFETCH(double, amount);
        DcSetFloat(m_env->amount, 10);
        // The step text is read by its ends: a leading "keep" switches the flag on, and a trailing
        // "ok" picks the OK button for the last click. "keep ok cancel" thus clicks OK in vain and
        // then Cancel.
        KeepOpenForm::keepOpen = steps.startsWith(QLatin1String("keep"));
        QPointer<TFormManager> monitor = new TFormManager(nullptr, false, 2, 1, m_env->form);
        int stillOpen = -1;
        // Exec blocks until the dialog ends, so the steps are queued beforehand and run from its
        // event loop. The 75 is written there, after the dialog has started, so that Cancel has a
        // change to undo. With monitor as context, the call is dropped if the monitor is gone.
        QTimer::singleShot(0, monitor, [&] {
            DcSetFloat(m_env->amount, 75);
            if (steps == QLatin1String("close")) {
                monitor->close();
                return;
            }
            if (KeepOpenForm::keepOpen) {
                monitor->OkButton()->click();
                // A modal result of 0 right after the OK click means the dialog is still running.
                // The -1 set at the start would remain if this step was not reached.
                stillOpen = monitor->ModalResult();
            }
            (steps.endsWith(QLatin1String("ok")) ? monitor->OkButton() : monitor->CancelButton())->click();
        });
        QCOMPARE(monitor->Exec(nullptr), result);
        monitor->ExecDone(result, true);
        if (KeepOpenForm::keepOpen)
            QCOMPARE(stillOpen, 0);
        QCOMPARE(DcGetFloat(m_env->amount), amount);
        // The QPointer turns null if the window has already been deleted, and deleting null does
        // nothing.
        delete monitor;
    }

private:
    std::unique_ptr<Environment> m_env;
};

VN_TEST_CLASS(TstFormManager);
#include "tst_FormManager.moc"
