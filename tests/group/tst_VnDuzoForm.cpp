/*
 * Exercises the company form object: the show-page action, the question before a row is deleted,
 * the page help, and what a shown page tells the group and the shell. init() starts a forms engine
 * on the fixture forms, opens a root in a test application and points the global hooks at a group
 * root with the same id and at a recording shell. Form() then locates a B10 instance in the engine
 * and puts a form object for it under the open root. The tests call that object directly and read
 * the results from the recorders or from the root.
 */
#include "common/TestSupport.h"
#include "Engines/DuzoModelManager/FormsTestSupport.h"
#include "framework/FrameworkTestSupport.h"
#include "GroupTestSupport.h"

#include "Engines/DuzoApi/DcBinApi.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "framework/GloClass.h"
#include "framework/QovDocument.h"
#include "framework/TvBasic.h"
#include "dc/DcRoot.h"
#include "group/Broadcast.h"
#include "group/VnDuzoForm.h"
#include "group/VnShellHooks.h"

#include <QTest>

namespace {

// Makes the application open a TDcRoot, which the static_cast in init() relies on.
class DcApp : public frametest::TestApp
{
public:
    std::unique_ptr<TProtoRoot> CreateRoot() override { return std::make_unique<TDcRoot>(); }
};

// Supplies the root id and leaves the rest to TestRoot, including the Hub that
// aShownPageTellsTheGroup() listens to.
class GroupOfRoot : public grouptest::TestRoot
{
public:
    explicit GroupOfRoot(int rootId) : m_rootId(rootId) {}
    int RootId() const override { return m_rootId; }

private:
    int m_rootId;
};

} // namespace

// A company form of an open group document, over the in-process core with the forms of
// tests/fixtures/dcforms.
class TstVnDuzoForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<formstest::FormsEngine> m_engine;
    std::unique_ptr<TDcBinApi> m_api;
    std::unique_ptr<DcApp> m_app;
    std::unique_ptr<GroupOfRoot> m_group;
    // Borrowed from m_app, which opened it; it must not be used after cleanup() has reset the
    // application, and init() sets it anew.
    TDcRoot* m_root = nullptr;
    grouptest::RecordingShell m_shell;

    // The instance is located in the engine first, and null comes back if that fails. The new
    // object is handed to the root, so tests must not delete it.
    TVnDuzoForm* Form(int instance)
    {
        TValuePath path;
        if (!DcLocateForm(m_root->RootId(), QStringLiteral("B10"), instance, path))
            return nullptr;
        auto* form = new TVnDuzoForm(m_root->RootId(), instance, GetDuzoPackageData().FindForm(QStringLiteral("B10")));
        m_root->AddChild(form);
        return form;
    }

private slots:
    // The engine must be up before a root is opened on it, and the group root comes after that
    // root because it copies its id.
    void init()
    {
        m_engine = std::make_unique<formstest::FormsEngine>(vntest::FixturesDir() + QStringLiteral("/dcforms"),
                                                            vn::ProgramDir());
        RegisterQovDocument();
        GetGloClass().SetUsesFormsEngine(true);
        m_api = std::make_unique<TDcBinApi>();
        m_app = TProtoPlatForm::Create<DcApp>();
        m_root = static_cast<TDcRoot*>(m_app->OpenNewRoot());
        m_group = std::make_unique<GroupOfRoot>(m_root->RootId());
        SetVnRootProvider([this](bool) { return m_group.get(); });
        SetVnShellHooks(&m_shell);
        m_shell.calls.clear();
    }
    // The hooks go first, so nothing called during the teardown can reach the shell or the group
    // root through them. The application, with its root and forms, goes before the API and the
    // engine they were built on. The forms-engine flag and the document registration are global
    // and are put back for other tests.
    void cleanup()
    {
        SetVnShellHooks(nullptr);
        SetVnRootProvider({});
        m_app.reset();
        m_group.reset();
        m_api.reset();
        GetGloClass().SetUsesFormsEngine(false);
        UnregisterQovDocument();
        m_engine.reset();
    }

    void showPageAction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("queued");
        // The name is matched without regard to case and the blank after the comma is ignored.
        // With no third part the page is that of instance 1, although instance 2 gets the action.
        QTest::newRow("page of instance 1") << "b10, 3" << "show B10-3 1";
        QTest::newRow("page of a numbered instance") << "B10,3,MULT4" << "show B10-3 4";
        // MULT without a number means the instance that got the action, here 2; with a number, as
        // in MULT4 above, the number decides.
        QTest::newRow("page of the form's instance") << "B10,3,MULT" << "show B10-3 2";
    }
    void showPageAction()
    {
        QFETCH(QString, text);
        QFETCH(QString, queued);
        Form(1);
        TVnDuzoForm* form = Form(2);
        bool handled = false;
        form->ExternalAction(0, kFormActionShowPage, handled, 2, text);
        QVERIFY(handled);
        QCOMPARE(m_shell.calls, QStringList{queued});
    }

    void deletingARowIsConfirmed_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("No") << 7 << false;
        QTest::newRow("Yes") << 6 << true;
    }
    void deletingARowIsConfirmed()
    {
        QFETCH(int, answer);
        QFETCH(bool, confirmed);
        TVnDuzoForm* form = Form(1);
        // Cleared so that the flag read afterwards shows whether the confirmation itself marked
        // the document as changed.
        m_root->SetModified(false);
        QStringList asked;
        TTvMessageHooks hooks;
        // Answers in place of a dialog and notes the message number and its parameters, so the
        // test also sees that the question was put exactly once.
        hooks.Ask = [&](int number, const QStringList& parameters, int, bool&, bool, int, const QString&, int) {
            asked << QStringLiteral("%1 %2").arg(number).arg(parameters.join(u'|'));
            return answer;
        };
        SetTvMessageHooks(hooks);
        const bool result = form->ConfirmDeleteRow(form->ValuePath(), 0);
        // Removed before the comparisons, because a failing QCOMPARE returns at once and would
        // leave a hook that refers to this function's locals.
        SetTvMessageHooks({});
        QCOMPARE(result, confirmed);
        QCOMPARE(m_root->GetModified(), confirmed);
        QCOMPARE(asked, QStringList{"65 Vil du slette denne raden?"});
    }

    void pageHelpIsThePageCaption()
    {
        TVnDuzoForm* form = Form(1);
        QString text = QStringLiteral("old");
        form->GetPageHelp(3, text);
        QCOMPARE(text, QStringLiteral("Shares"));
        // Page 9 gives an empty text; the caption fetched for page 3 must not be left standing in
        // the caller's string.
        form->GetPageHelp(9, text);
        QCOMPARE(text, QString());
    }

    void aShownPageTellsTheGroup()
    {
        TVnDuzoForm* form = Form(1);
        TValuePath company;
        QVERIFY(DcChildPath(form->ValuePath(), QStringLiteral("CompanyId"), company));
        // Set before the page is shown, as the event record carries the company id along.
        QVERIFY(DcSetString(company, QStringLiteral("C-17")));
        QStringList events;
        m_group->Hub.AddListener(static_cast<const void*>(this), QByteArray("test"), [&](int event, void* data) {
            const auto* record = static_cast<TbcPreSelectDcPageRec*>(data);
            events << QStringLiteral("%1 %2 %3 %4 %5 %6")
                          .arg(event)
                          .arg(record->FormName, record->PageName)
                          .arg(record->PageNumber)
                          .arg(record->Instance)
                          .arg(record->CompanyId);
        });
        form->PageShown(3, true, false);
        form->PageShown(2, false, false); // hidden
        // One entry means the hidden page sent no event. Its parts are the event number, form
        // name, page name, page number, instance and company id.
        QCOMPARE(events, QStringList{"24 B10 B10-3 3 1 C-17"});
        // Looked up one by one, so other shell calls made while the page is shown do not matter.
        QVERIFY(m_shell.calls.contains(QStringLiteral("enable 5230 1")));
        QVERIFY(m_shell.calls.contains(QStringLiteral("enable 5226 0")));
        QVERIFY(m_shell.calls.contains(QStringLiteral("enable 5227 1")));
        m_shell.calls.clear();
        form->PageStateChanged(2);
        QCOMPARE(m_shell.calls, QStringList{"hidden 1"});
    }
};

VN_TEST_CLASS(TstVnDuzoForm);
#include "tst_VnDuzoForm.moc"
