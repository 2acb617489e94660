/*
 * Drives the Se application layer through a subclass that records which hooks are called: start-up
 * for one user and on a network, numbered window commands, command-line parts, closing, and the
 * password question. The application is made with TProtoPlatForm::Create, and much of what it did
 * is then read from process-wide records such as the GloClass, the register connection and the
 * settings. Those records outlive a test, so init and cleanup renew them around each one. An
 * answer to a modal dialog has to be set up with WhenModal before the call that opens the dialog,
 * since that call returns only when the dialog is closed.
 */
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "framework/ClientRegisterConnection.h"
#include "framework/GloClass.h"
#include "framework/ListCollection.h"
#include "framework/ProtoRoot.h"
#include "framework/SeStartup.h"
#include "framework/ui/SeBaseApp.h"
#include "framework/ui/WindowManager.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/UserNameDlg.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The Se layer with the window manager and no monitors; records the operations the layers above
// would supply.
class TestSeApp : public TSeBaseApp
{
public:
    explicit TestSeApp(const QStringList& parameters)
        : TSeBaseApp(QStringLiteral("VN"), QStringLiteral("Vantrel"), QStringLiteral("Tarvesk"), parameters)
    {
    }
    // Teardown runs here, while the object is still a TestSeApp. Once the base destructor has
    // begun, virtual calls no longer reach the overrides below.
    ~TestSeApp() override { Teardown(); }

    std::unique_ptr<TProtoWindowManager> CreateWindowManager() override
    {
        return TWindowManager::Create(this, false, QStringLiteral("Vantrel"), QStringLiteral("VN"));
    }
    TProtoMonitor* CreateMonitor(TProtoGroup*, std::intptr_t, int) override { return nullptr; }
    TProtoMonitor* CreateDockedMonitor(TProtoGroup*, std::intptr_t, QWidget*) override { return nullptr; }

    void OnCommand5211(std::intptr_t lparam) override { Note(5211, lparam); }
    void OnCommand5212(std::intptr_t lparam) override { Note(5212, lparam); }
    void OnCommand5213(std::intptr_t lparam) override { Note(5213, lparam); }
    void OnCommand5214(std::intptr_t lparam) override { Note(5214, lparam); }
    // This command carries no parameter, so 0 is noted. The commands test expects "5215 0" where
    // the other ids give 77.
    void OnCommand5215() override { Note(5215, 0); }
    void OnCommand5216(std::intptr_t lparam) override { Note(5216, lparam); }
    void OpenDocumentFromCommandLine(const QString& document, const QString& client, const QString& st,
                                     const QString& pe) override
    {
        // The four texts are filled in by one arg call, so a percent sign inside a path is not
        // taken for a placeholder. Empty parts still leave their bars, as in "document
        // /home/ola/g.vtr|||".
        calls << QStringLiteral("document %1|%2|%3|%4").arg(document, client, st, pe);
    }
    void OpenClientFromCommandLine(const QString& client, const QString& pe, const QString& newFile,
                                   const QString& st) override
    {
        // The order differs from the document hook: pe comes second and st last. The parts
        // /C12345, /PE202112 and /ST1 therefore give "client 12345|202112||1", with the new file
        // empty.
        calls << QStringLiteral("client %1|%2|%3|%4").arg(client, pe, newFile, st);
    }

    // Kept in the order of the calls and compared as a whole list, so an extra, missing or
    // misplaced call fails a test.
    QStringList calls;

private:
    void Note(int id, std::intptr_t lparam) { calls << QStringLiteral("%1 %2").arg(id).arg(lparam); }
};

using vntest::WhenModal;

// Keeps the print header callback it is handed, so that closeEverything can call it and see
// whether it leads back to the handler set on the application.
class FieldNotesSettings : public TObject, public IFieldNotesSettingsReceiver
{
public:
    void TakeFieldNotesValues(const TFieldNotesModelManagerSettingsComponent& values) override
    {
        taken = values.OnPrintFieldNoteHeader;
    }
    TPrintFieldNoteHeader taken;
};

} // namespace

class TstSeBaseApp : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A fresh record; making it points the global data at this test's program folder.
        FreeGloClass();
        GetGloClass();
        QVERIFY(m_dir.isValid());
        // Remembered before the switch to the temporary folder, because cleanup has to lead the
        // process back to it.
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void cleanup()
    {
        QDir::setCurrent(m_previous);
        GetZOLGlobal().SetInstallationData(std::make_unique<TZOLInstallationData>());
        // networkStart writes this file. If it stayed, later tests would start with the network
        // active and wait for a login. Where no file was written, remove just returns false.
        QFile::remove(GetZOLGlobal().ProgramFolder() + QStringLiteral("VNMASTER.INI"));
        FreeGloClass();
    }

    void singleUserStart()
    {
        // The bare word is the user name, /P gives the password and /C the client. The checks
        // below show that the name is turned to upper case while the password keeps its case.
        auto app = TProtoPlatForm::Create<TestSeApp>(QStringList{"ola", "/Pgeheim", "/C7"});
        QVERIFY(app);
        QCOMPARE(TSeBaseApp::Instance(), app.get());
        QVERIFY(app->Initialised());
        const TGloClass& glo = GetGloClass();
        QCOMPARE(glo.ClientId(), QStringLiteral("7"));
        // QDir::currentPath has no slash at the end for an ordinary folder, but the start folder
        // must have one.
        QCOMPARE(glo.GetStartFolder(), QDir::currentPath() + u'/');
        QVERIFY(glo.SwapFile().endsWith(QStringLiteral("/VNWSWAP")));
        QVERIFY(!IsQuitState());
        QVERIFY(ClientRegisterConnection());
        QCOMPARE(ClientRegisterConnection()->UserName(), QStringLiteral("OLA"));
        QCOMPARE(ClientRegisterConnection()->Password(), QStringLiteral("geheim"));
        QVERIFY(TZOLSettings::IsInitialized());
        QVERIFY(TZOLSettings::GetInstance().BasePath().endsWith(QStringLiteral("\\SingleUser\\")));
        // Destroying the application must also take away the register connection, so the pointer
        // has to be given up before the last check.
        app.reset();
        QVERIFY(!ClientRegisterConnection());
    }

    void networkStart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("user");
        QTest::newRow("logged in") << "ola" << "OLA";
        QTest::newRow("login cancelled") << "" << "QUIT";
    }
    void networkStart()
    {
        QFETCH(QString, typed);
        QFETCH(QString, user);
        vn::IniFile(GetZOLGlobal().ProgramFolder() + QStringLiteral("VNMASTER.INI"))
            .WriteString(QStringLiteral("Common"), QStringLiteral("IsNetworkActive"), QStringLiteral("1"));
        // Set up before Create, because the login dialog runs inside it. The typed text is
        // captured by value and also picks the path: an empty one means that the login is
        // cancelled.
        WhenModal<TNoUsernameDlgForm>([typed](TNoUsernameDlgForm& form) {
            if (typed.isEmpty()) {
                form.CancelButton()->click();
                return;
            }
            QTest::keyClicks(form.NameEdit(), typed);
            form.OKButton()->click();
        });
        auto app = TProtoPlatForm::Create<TestSeApp>(QStringList{});
        QVERIFY(app);
        // A cancelled login still gives an application object. The refusal shows only in the state
        // text "QUIT" and in IsQuitState.
        QCOMPARE(GetGloClass().GetAppState(), user);
        QCOMPARE(IsQuitState(), typed.isEmpty());
        if (!typed.isEmpty()) {
            QVERIFY(GetGloClass().InstanceLock().IsLocked());
            // The lock file lies in the current folder and is named from the upper-case user, so
            // typing "ola" gives NWOLA.VN$.
            QCOMPARE(GetGloClass().InstanceFileName(), QDir::currentPath() + QStringLiteral("/NWOLA.VN$"));
            // The settings follow the logged-in user.
            QVERIFY(TZOLSettings::GetInstance().BasePath().endsWith(QStringLiteral("\\OLA\\")));
        }
    }

    void commands_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("handled");
        for (int id = 5211; id <= 5216; ++id)
            QTest::addRow("%d", id) << id << true;
        QTest::newRow("5137 root opened") << 5137 << false;
        QTest::newRow("5138 root closed") << 5138 << false;
        QTest::newRow("5300 other") << 5300 << false;
    }
    void commands()
    {
        QFETCH(int, id);
        QFETCH(bool, handled);
        auto app = TProtoPlatForm::Create<TestSeApp>(QStringList{});
        // The 77 is an arbitrary parameter that must come through to the hook unchanged.
        TMessage message{kWmCommand, std::uintptr_t(id), 77, 0};
        app->HandleCommand(message);
        // A handled command is marked by Msg being set to 0; for the other ids it must stay
        // non-zero.
        QCOMPARE(message.Msg == 0, handled);
        if (handled)
            QCOMPARE(app->calls, QStringList{QStringLiteral("%1 %2").arg(id).arg(id == 5215 ? 0 : 77)});
        else
            QVERIFY(app->calls.isEmpty());
    }

    void handedOverLinesOpen_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("document") << QStringList{"/D/home/ola/g.vtr"}
                                  << QStringList{"document /home/ola/g.vtr|||"};
        QTest::newRow("client with period") << QStringList{"/C12345", "/PE202112", "/ST1"}
                                            << QStringList{"client 12345|202112||1"};
        // /SE4 begins like /ST1 but names neither a document nor a client, so no hook may be
        // called.
        QTest::newRow("nothing to open") << QStringList{"/SE4"} << QStringList{};
    }
    void handedOverLinesOpen()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, calls);
        auto app = TProtoPlatForm::Create<TestSeApp>(QStringList{});
        // Called on an application that is already running, so the recorded calls come from these
        // lines and not from the start parameters, which are empty.
        app->ParseCommandLine(lines);
        QCOMPARE(app->calls, calls);
    }

    void closeEverything()
    {
        auto app = TProtoPlatForm::Create<TestSeApp>(QStringList{});
        // A modified root and a loose document are both set up, so that closing has to empty two
        // separate collections and clear the modified state.
        app->OpenNewRoot()->SetModified(true);
        app->LooseDocuments()->Add(new TListCollection(1, 1));
        QVERIFY(app->GetModified());
        app->CloseEverything();
        QCOMPARE(app->Count(), 0);
        QCOMPARE(app->LooseDocuments()->Count(), 0);
        QVERIFY(!app->GetModified());

        int headerPage = 0;
        // Set before InitModelManagerSettings, which passes the values on to the receiver. Calling
        // the received callback with page 3 must then change headerPage here.
        app->FieldNotesSettings().OnPrintFieldNoteHeader = [&](TObject*, int page) { headerPage = page; };
        FieldNotesSettings settings;
        app->InitModelManagerSettings(&settings);
        QVERIFY(settings.taken);
        settings.taken(nullptr, 3);
        QCOMPARE(headerPage, 3);
    }

    void askUserPassword()
    {
        TGloClass& glo = GetGloClass();
        // The stored password is the fallback that the first and last calls must give back. The
        // three calls share it and the password variable, so their order matters.
        glo.SetPassword(QStringLiteral("OLDPW"));
        glo.SetHandOverId(QStringLiteral("42"));
        QString password;
        AskUserPassword(false, password); // handed over: no dialog
        QCOMPARE(password, QStringLiteral("OLDPW"));

        WhenModal<TPasswordDlgForm>([](TPasswordDlgForm& form) {
            QTest::keyClicks(form.PasswordEdit(), QStringLiteral("hemmelig"));
            QTest::keyClicks(form.VerifieraPEdit(), QStringLiteral("HEMMELIG"));
            form.OKButton()->click();
        });
        // With true the dialog opens although the hand-over id is still set. The two entries
        // differ only in case and are accepted, and the answer is the first five letters in upper
        // case: "hemmelig" becomes "HEMME".
        AskUserPassword(true, password);
        QCOMPARE(password, QStringLiteral("HEMME"));

        WhenModal<TPasswordDlgForm>([](TPasswordDlgForm& form) { form.CancelButton()->click(); });
        // The variable holds "HEMME" at this point. Cancelling must put the stored "OLDPW" back in
        // it, which also shows that the previous answer did not replace the stored password.
        AskUserPassword(true, password);
        QCOMPARE(password, QStringLiteral("OLDPW"));
    }

private:
    // One folder serves the whole class, so files made by one test are still there for the next.
    QTemporaryDir m_dir;
    QString m_previous;
};

VN_TEST_CLASS(TstSeBaseApp);
#include "tst_SeBaseApp.moc"
