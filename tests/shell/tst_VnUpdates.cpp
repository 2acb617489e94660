/*
 * Tests how a program looks for updates: the once-a-day check at start, the dialog that lists
 * service packages and new releases, the download with its progress window, and cancelling while a
 * server is slow or silent. The helpers at the top build the XML update list and read stored
 * settings back as text; the test class serves that list from a loopback HTTP server. Around every
 * test function, init builds a fresh server and message recorder and cleanup drops them, so
 * request and message counts begin at zero. Tests first set settings and script the server, then
 * run the code, because the forms and the start check fetch while they are being called. Modal
 * windows are driven by timers or callbacks set up beforehand.
 */
#include "ShellTesting.h"
#include "common/DialogTesting.h"
#include "common/LoopbackHttpServer.h"
#include "common/RecordingLauncher.h"
#include "common/RecordingMessages.h"
#include "common/TvMessageLog.h"
#include "common/TestSupport.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/BackgroundCall.h"
#include "framework/GloClass.h"
#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "group/VnGlo.h"
#include "platform/FolderRoles.h"
#include "platform/Registry.h"
#include "shell/UpdateCheck.h"
#include "shell/UpdateForm.h"
#include "shell/UpdateProgressForm.h"
#include "shell/UpdateQuestionDlg.h"
#include "shell/VnApp.h"
#include "shell/VnResourceDataModule.h"
#include "shell/update/FileVersions.h"
#include "shell/update/UpdateSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Dots in the version become underscores, so a version 1.2 would give vn1_2.xml. The path below is
// built from this name, so the two constants must stay in this order: within one source file,
// globals are initialised from top to bottom.
const QString kUpdateListName = QStringLiteral("vn%1.xml").arg(QString(kVnProgramVersion).replace(u'.', u'_'));
const QByteArray kUpdateListPath = "/update/vantrel/" + kUpdateListName.toUtf8();
// Attribute text for the application element, not a whole element. It ends in a space so that
// callers can append further attributes directly.
const QByteArray kRelease = "current-release-internal-version=\"2099.1\" current-release-visual-version=\"2099\" "
                            "current-release-application-name=\"Vantrel\" ";

int UpdateTestToday()
{
    // Counts days from 30 December 1899, so 1 January 1900 is day 2. The tests compare this number
    // with GetLastUpdateCheck(), and both must count from the same day.
    return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// A pack of the installed version bringing a file the program folder lacks, so it applies; with
// another release version it never does.
QByteArray UpdatePack(const QByteArray& id, const QByteArray& description, const QByteArray& category,
                      const QByteArray& file = "vnmissing.dat", const QByteArray& release = kVnProgramVersion.toUtf8())
{
    // The arguments go into the XML as they are, so they must hold no quotes, ampersands or angle
    // brackets. The location names a host under .invalid, which cannot resolve; a package that
    // does arrive has therefore come from the configured server and not from this address.
    return "<servicepack id=\"" + id + "\" size=\"340\" release-version=\"" + release + "\" external-description=\""
           + description + "\" category=\"" + category + "\"><servicepack-files><servicepack-file filename=\"" + file
           + "\" version-type=\"vStd\" version=\"1.0.0.1\" file-date-time=\"\"/></servicepack-files>"
           + "<location url=\"https://elsewhere.invalid/sp" + id + ".zip\"/></servicepack>";
}

// The application argument is raw attribute text and the packs follow as sibling elements. With
// both empty the list is still well formed and offers nothing, which the "nothing offered" row
// relies on.
QByteArray UpdateList(const QByteArray& application, const QByteArray& packs = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<spinfo><application id=\"Vantrel\" " + application + "/>"
           + packs + "</spinfo>";
}

// The rows of startupCheck show what the number decides: with type 2 the list is requested
// straight away, with type 1 the question dialog comes first.
void SetConnectionType(int type)
{
    vn::Registry user(vn::RegistryHive::CurrentUser);
    QVERIFY(user.OpenKey(u'\\' + GetZolCommonSettings()->Path() + QStringLiteral("InternetConnection"), true));
    user.WriteInteger(QStringLiteral("ConnectionType"), type);
}

// Existence is tested before the value is read, since a getter's plain number or flag would not
// show whether anything had been stored. Names other than "Last check" are read as the Show
// updates flag, so a further setting needs a branch of its own.
QString StoredUpdateValue(const QString& name)
{
    TZOLSettings& settings = TZOLSettings::GetInstance();
    if (!settings.ValueExists(QStringLiteral("Update"), name, false))
        return QStringLiteral("absent");
    if (name == QLatin1String("Last check"))
        return GetLastUpdateCheck() == UpdateTestToday() ? QStringLiteral("today") : QStringLiteral("other");
    return GetShowUpdates() ? QStringLiteral("true") : QStringLiteral("false");
}

// Clicks the question dialog's button (its object name; "+" first ticks "Don't ask me again")
// once it is up, and keeps its text. Stops looking when it goes.
class UpdateQuestionDriver
{
public:
    // Create the driver before the call that opens the dialog, because that call blocks until the
    // dialog closes. With an empty click no polling starts and Shown() stays false.
    explicit UpdateQuestionDriver(const QString& click) : m_click(click)
    {
        if (!click.isEmpty())
            Poll(m_live, m_shown, click);
    }
    // A timer shot may still be pending when the driver goes. Its lambda holds its own reference
    // to the flag, finds it false and neither touches the dialog nor polls again.
    ~UpdateQuestionDriver() { *m_live = false; }
    // A copy would share the live flag, and destroying either object would stop the polling of
    // both.
    UpdateQuestionDriver(const UpdateQuestionDriver&) = delete;
    UpdateQuestionDriver& operator=(const UpdateQuestionDriver&) = delete;
    bool Shown() const { return !m_shown->isEmpty(); }

private:
    // Static, with its state passed by value, so that no shot depends on the driver object still
    // being there. Each unsuccessful look posts the next one, and the dialog's own modal event
    // loop delivers them while the tested call is blocked.
    static void Poll(std::shared_ptr<bool> live, std::shared_ptr<QString> shown, QString click)
    {
        QTimer::singleShot(0, qApp, [live, shown, click] {
            if (!*live)
                return;
            // The cast gives null both when no modal window is up and when it is of another type;
            // in either case polling goes on.
            auto* dialog = qobject_cast<TCheckUpdateQuestionDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                Poll(live, shown, click);
                return;
            }
            *shown = dialog->UpdateQuestionLabel->text();
            // The text has been kept and the box is ticked before the button is clicked, since
            // that click ends the dialog. For "YesButton+" the box is ticked first, then the plus
            // is removed and the button named YesButton is looked up.
            if (click.endsWith(u'+'))
                dialog->DontAskAgainCheckBox->click();
            dialog->findChild<QPushButton*>(QString(click).remove(u'+'))->click();
        });
    }

    QString m_click;
    // Shared with the pending timer shots, which can outlive this object.
    std::shared_ptr<bool> m_live = std::make_shared<bool>(true);
    std::shared_ptr<QString> m_shown = std::make_shared<QString>();
};

// The program's message dialogs, recording: the application installs them when it loads its
// message file.
class UpdateTestDialogs : public vntest::DialogLog
{
public:
    std::shared_ptr<vntest::RecordingMessages> messages = std::make_shared<vntest::RecordingMessages>();
    // Hands out the same recorder on every call, so what the application sends through its
    // interface ends up in the object the tests read.
    std::shared_ptr<IZOLMessages> CreateMessageInterface() override { return messages; }
};

// The name in the argument is the user name that theStartChecksOnceADay passes to UseSettings, and
// the two must agree for that test's settings to be the ones the application reads. Teardown runs
// in this destructor, before the TVnApp part is destroyed.
class UpdateTestApp : public TVnApp
{
public:
    UpdateTestApp() : TVnApp(QStringList{QStringLiteral("/UKari")}) {}
    ~UpdateTestApp() override { Teardown(); }
};

// Keeps the row order, so comparing the result with an expected list also checks the sorting.
QStringList ListTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The picture goes to the folder in VN_GRAB_DIR or, when that is not set, to the temporary folder.
// It is there to be looked at; the test checks just that it could be saved.
void SaveUpdateGrab(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VN_GRAB_DIR", vn::TempRootDir());
    QVERIFY(widget.grab().save(QDir(folder).filePath(name)));
}

} // namespace

class TstVnUpdates : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<vntest::LoopbackHttpServer> m_server;
    std::unique_ptr<UpdateTestDialogs> m_dialogs;
    // Unlike the server and the dialogs, this folder lasts for the whole test class. Files written
    // by one test are still there in the next, so the default pack file vnmissing.dat must not be
    // created by any test here.
    QTemporaryDir m_programFolder;

    // Valid only between init and cleanup, since it reaches through m_dialogs.
    vntest::RecordingMessages& Messages() { return *m_dialogs->messages; }
    void Serve(const QByteArray& list)
    {
        vntest::LoopbackAnswer answer;
        answer.body = list;
        m_server->Script(kUpdateListPath, answer);
    }
    // Compares the whole request target, so a query string or another prefix would not match.
    bool Asked(const QByteArray& path) const
    {
        for (const vntest::LoopbackRequest& request : m_server->Requests())
            if (request.target == path)
                return true;
        return false;
    }
    // Each comparison adds 0 or 1, which makes the sum the number of times the list was fetched.
    int ListRequests() const
    {
        int count = 0;
        for (const vntest::LoopbackRequest& request : m_server->Requests())
            count += request.target == kUpdateListPath;
        return count;
    }
    // Clears the Update section after switching to the given settings, so that a test expecting
    // "absent" does not meet a value left by an earlier one.
    void UseSettings(const QString& productKey, const QString& user)
    {
        TZOLSettings::Init(QStringLiteral("Tarvesk"), productKey, user);
        TZOLSettings::GetInstance().EraseSection(QStringLiteral("Update"), false);
    }
    // The update settings as the check on request leaves them, over the loopback server.
    void PrepareUpdateSettings()
    {
        // Call this after init, which frees the update settings and so drops what an earlier test
        // put there, and before a form is created, since the form reads the host and the list name
        // in its constructor.
        TZolUpdateSettings& settings = ZolUpdateSettings();
        settings.DefaultHost = m_server->Url(QString());
        settings.ApplicationId = QStringLiteral("Vantrel");
        settings.ListFileName = kUpdateListName;
        settings.InstalledVersion = kVnProgramVersion;
        // The trailing slash is part of the value, here and in init.
        settings.ProgramFolder = m_programFolder.path() + u'/';
    }

private slots:
    void initTestCase()
    {
        vntest::InitShellTestCase();
        InitCommonSettings(QStringLiteral("Tarvesk"));
        SetInitAppKey(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"));
    }
    void cleanupTestCase()
    {
        FreeZolUpdateSettings();
        vntest::CleanupShellTestCase();
    }
    // Qt Test calls init and cleanup around every test function and, in data-driven tests, around
    // every row, so rows cannot affect each other through the server, the recorder or the stored
    // update values.
    void init()
    {
        vntest::InitShellTestCaseRun();
        FreeZolUpdateSettings();
        UseSettings(QStringLiteral("Vantrel"), QString());
        m_server = std::make_unique<vntest::LoopbackHttpServer>();
        m_dialogs = std::make_unique<UpdateTestDialogs>();
        SetMessageHandler(m_dialogs->messages);
        // Type 2 is the default for the tests because it brings up no question dialog; tests that
        // want the question set type 1 themselves.
        SetConnectionType(2);
        // Starts from "not shown", so that theMenuCommandOpensTheUpdateDialog can prove that
        // opening the dialog sets the flag.
        SetNewYearApplicationMessageShown(false);
        ZolUpdateSettings().InstalledVersion = kVnProgramVersion;
        ZolUpdateSettings().ProgramFolder = m_programFolder.path() + u'/';
    }
    void cleanup()
    {
        // Other test classes start the program in this process: no update server may stay set up.
        if (TZOLSettings::IsInitialized())
            TZOLSettings::GetInstance().EraseSection(QStringLiteral("Update"), false);
        // The handler is taken out first, so that messages no longer go to this test's recorder
        // once the dialogs and the server are dropped.
        SetMessageHandler(nullptr);
        m_dialogs.reset();
        m_server.reset();
        FreeZolUpdateSettings();
    }

    void startupCheck_data()
    {
        // The first seven columns are the input and the last six the expected outcome. Values are
        // streamed in column order and their types must match: Qt Test turns a plain literal into
        // a QString, so the list column needs a real QByteArray.
        QTest::addColumn<bool>("checkedToday");
        QTest::addColumn<int>("connectionType");
        QTest::addColumn<bool>("showUpdates");
        QTest::addColumn<bool>("host");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("questionShown");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("lastCheck");
        QTest::addColumn<QString>("storedShowUpdates");
        const QByteArray packs = UpdateList("", UpdatePack("12", "Rettelse", "ucCritical"));
        const QByteArray releaseAndPacks = UpdateList(kRelease + "current-release-application-file-address=\"x\"",
                                                      UpdatePack("12", "Rettelse", "ucCritical"));
        const QByteArray nextYear =
            UpdateList("new-year-application-file-address=\"https://x.invalid/vn2022\" new-year-visual-version=\"2022\"");
        const int yes = int(TZOLAnswer::Yes);
        const int no = int(TZOLAnswer::No);
        QTest::newRow("same day") << true << 2 << true << true << packs << "" << yes << false << false << QList<int>{}
                                  << 0 << "today" << "absent";
        QTest::newRow("first start of a day, Last check absent")
            << false << 2 << true << true << packs << "" << yes << true << false << QList<int>{2403} << 1 << "today"
            << "absent";
        // With Show updates off, the check ends before the question and before the date is stored,
        // so the last check stays absent.
        QTest::newRow("type 1 with Show updates off") << false << 1 << false << true << packs << "" << yes << false
                                                      << false << QList<int>{} << 0 << "absent" << "false";
        // Declining still counts as the day's check: today is stored although the list was not
        // requested, so the question does not come back on the same day.
        QTest::newRow("type 1, No stores today") << false << 1 << true << true << packs << "NoButton" << yes << false
                                                 << true << QList<int>{} << 0 << "today" << "absent";
        // Compared with the plain type 2 row, the tick is what makes Show updates be written: it
        // is stored as true here and as false in the row below.
        QTest::newRow("type 1, Yes with Don't ask me again")
            << false << 1 << true << true << packs << "YesButton+" << yes << true << true << QList<int>{2403} << 1
            << "today" << "true";
        QTest::newRow("type 1, No with Don't ask me again")
            << false << 1 << true << true << packs << "NoButton+" << yes << false << true << QList<int>{} << 0
            << "today" << "false";
        // The list offers two things but leads to a single question. Its answer is No, which makes
        // the call return false even though the list was fetched and the date stored.
        QTest::newRow("a release and packs ask 2403 once")
            << false << 2 << true << true << releaseAndPacks << "" << no << false << false << QList<int>{2403} << 1
            << "today" << "absent";
        QTest::newRow("a next-year version asks 2414")
            << false << 2 << true << true << nextYear << "" << yes << true << false << QList<int>{2414} << 1 << "today"
            << "absent";
        // The date is stored because the list was fetched, whether or not it held anything to
        // offer.
        QTest::newRow("nothing offered") << false << 2 << true << true << UpdateList("") << "" << yes << false << false
                                         << QList<int>{} << 1 << "today" << "absent";
        QTest::newRow("no update host: nothing happens") << false << 2 << true << false << packs << "" << yes << false
                                                         << false << QList<int>{} << 0 << "absent" << "absent";
    }
    void startupCheck()
    {
        QFETCH(bool, checkedToday);
        QFETCH(int, connectionType);
        QFETCH(bool, showUpdates);
        QFETCH(bool, host);
        QFETCH(QByteArray, list);
        QFETCH(QString, click);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(bool, questionShown);
        QFETCH(QList<int>, asked);
        QFETCH(int, requests);
        QFETCH(QString, lastCheck);
        QFETCH(QString, storedShowUpdates);
        if (checkedToday)
            SetLastUpdateCheck(UpdateTestToday());
        // Only the off state is written. Writing true as well would make the value exist and break
        // the rows that expect it to stay absent.
        if (!showUpdates)
            SetShowUpdates(false);
        SetConnectionType(connectionType);
        Serve(list);
        Messages().answer = TZOLAnswer(answer);
        // Must be in place before the next statement, which does not return while the question is
        // open. The recorder's answer is set beforehand for the same reason.
        UpdateQuestionDriver question(click);
        QCOMPARE(CheckForUpdatesAtStart(host ? m_server->Url(QString()) : QString(), QStringLiteral("/update/vantrel/"),
                                        QStringLiteral("Vantrel"), kUpdateListName, QString()),
                 result);
        QCOMPARE(question.Shown(), questionShown);
        QCOMPARE(Messages().asked, asked);
        QCOMPARE(ListRequests(), requests);
        QCOMPARE(StoredUpdateValue(QStringLiteral("Last check")), lastCheck);
        QCOMPARE(StoredUpdateValue(QStringLiteral("Show updates")), storedShowUpdates);
    }

    void checkListsShowTheApplicablePacks_data()
    {
        QTest::addColumn<QByteArray>("packs");
        QTest::addColumn<QStringList>("critical");
        QTest::addColumn<QStringList>("recommended");
        const QString none = QStringLiteral("There are no updates of this type available at this moment.");
        // Release 2020.1 is not the installed version, so the pack is dropped and both lists show
        // the placeholder text.
        QTest::newRow("no applicable pack")
            << UpdatePack("12", "Rettelse", "ucCritical", "vnmissing.dat", "2020.1") << QStringList{none}
            << QStringList{none};
        QTest::newRow("a critical pack") << UpdatePack("12", "Rettelse", "ucCritical") << QStringList{"Rettelse (SP12, 340 kb)"}
                                         << QStringList{none};
        // The category "Critical" is not the "ucCritical" of the other rows, so it counts as
        // recommended, as an empty one does. The packs are served as Skjema, Import and expected
        // as Import, Skjema, which shows that the order comes from the text and not from the list
        // file.
        QTest::newRow("sorted by text, any other category recommended")
            << UpdatePack("3", "Skjema", "Critical") + UpdatePack("4", "Import", "") << QStringList{none}
            << QStringList{"Import (SP4, 340 kb)", "Skjema (SP3, 340 kb)"};
    }
    void checkListsShowTheApplicablePacks()
    {
        QFETCH(QByteArray, packs);
        QFETCH(QStringList, critical);
        QFETCH(QStringList, recommended);
        PrepareUpdateSettings();
        Serve(UpdateList("", packs));
        // The constructor fetches the list, so the settings and the server's answer have to be
        // ready by now. Cancelled() can be asked straight afterwards.
        TUpdateForm form;
        QVERIFY(!form.Cancelled());
        form.show();
        QCOMPARE(ListTexts(form.CriticalCheckListBox), critical);
        QCOMPARE(ListTexts(form.RecommendedCheckListBox), recommended);
        for (QListWidget* list : {form.CriticalCheckListBox, form.RecommendedCheckListBox}) {
            // A list without packs still has one item, the placeholder, so item 0 exists in both
            // cases. Such a list must be disabled, or the placeholder could be ticked like a pack.
            const bool empty = list->item(0)->text().startsWith(QLatin1String("There are no updates"));
            QCOMPARE(list->isEnabled(), !empty);
            // The list is as high as its items, so nothing scrolls.
            int itemHeights = 0;
            for (int i = 0; i < list->count(); ++i)
                itemHeights += list->sizeHintForRow(i);
            QCOMPARE(list->height(), itemHeights);
        }
        QVERIFY(!form.UpdateButton->isEnabled());
        // Picks the list that holds real packs. In the row without an applicable pack both hold
        // the placeholder, the recommended one is picked, and the test ends at the check for a
        // disabled list.
        QListWidget* list = critical.size() == 1 && critical[0].startsWith(QLatin1String("There"))
                                ? form.RecommendedCheckListBox
                                : form.CriticalCheckListBox;
        if (!list->isEnabled())
            return;
        // A click anywhere on the item checks it and enables Download.
        const QRect item = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
        QVERIFY(form.UpdateButton->isEnabled());
        // This click lands near the item's left edge instead of its centre and has to toggle the
        // state exactly once. A click handled twice would leave the item checked and the button
        // enabled.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(item.left() + 5, item.center().y()));
        QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(!form.UpdateButton->isEnabled());
    }

    void newReleasePanel_data()
    {
        QTest::addColumn<bool>("fileReachable");
        QTest::addColumn<bool>("supportPage");
        QTest::addColumn<bool>("packs");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("link");
        const QString install = QStringLiteral("To install it, you need to run an installation program. ");
        const QString viaLink = QStringLiteral("To download the installation program, click on this link (which also "
                                               "exists on the support page on our web site):");
        const QString viaSupport = QStringLiteral("The program can be downloaded from the support page on our web site, "
                                                  "which you can open by clicking on this link:");
        const QString recommend =
            QStringLiteral("We recommend that you download this version instead of applying the updates below. ");
        // The expected text is put together as the dialog does it: the install sentence, the
        // recommendation when packs are listed too, then the sentence for the kind of link. An
        // empty message stands for a hidden panel.
        QTest::newRow("reachable file") << true << false << false << install + viaLink << "Vantrel 2099";
        QTest::newRow("reachable file, packs listed") << true << true << true << install + recommend + viaLink
                                                      << "Vantrel 2099";
        QTest::newRow("unreachable file, support page") << false << true << false << install + viaSupport
                                                        << "The support";
        QTest::newRow("unreachable file, no support page") << false << false << false << QString() << QString();
    }
    void newReleasePanel()
    {
        QFETCH(bool, fileReachable);
        QFETCH(bool, supportPage);
        QFETCH(bool, packs);
        QFETCH(QString, message);
        QFETCH(QString, link);
        PrepareUpdateSettings();
        vntest::LoopbackAnswer file;
        file.body = "installer";
        // Without a scripted answer the form does not find the file reachable and turns to the
        // support page, or hides the panel when there is none.
        if (fileReachable)
            m_server->Script("/files/vn2099.exe", file);
        QByteArray application = kRelease + "current-release-application-file-address=\""
                                 + m_server->Url(QStringLiteral("/files/vn2099.exe")).toUtf8() + "\" ";
        if (supportPage)
            application += "current-release-application-support-page-address=\"https://support.invalid/vantrel\"";
        Serve(UpdateList(application, packs ? UpdatePack("12", "Rettelse", "ucCritical") : QByteArray()));
        TUpdateForm form;
        form.SetHeader(QStringLiteral("Vantrel"));
        form.show();
        // A child widget counts as visible only once its window is shown, so this has to come
        // after form.show().
        QCOMPARE(form.NewVersionMessagePanel->isVisible(), !message.isEmpty());
        if (message.isEmpty())
            return;
        QCOMPARE(form.NewVersionMessageHeaderLabel->text(),
                 QStringLiteral("A new version, Vantrel 2099, is now available for downloading."));
        QCOMPARE(form.NewVersionMessageLabel->text(), message);
        QCOMPARE(form.NewVersionLinkLabel->text(), link);
        // The tag tells the click which way to go: 1 for the installer file itself, 2 for the
        // support page.
        QCOMPARE(form.NewVersionLinkLabel->Tag(), fileReachable ? 1 : 2);
        // The row's name becomes part of the file name, with dashes for spaces: "reachable file"
        // gives update-form-reachable-file.png.
        SaveUpdateGrab(form, QStringLiteral("update-form-%1.png").arg(QTest::currentDataTag()).replace(u' ', u'-'));
        // The file's link first says how to go on; the support page's opens at once.
        vntest::RecordingLauncher launcher;
        QTest::mouseClick(form.NewVersionLinkLabel, Qt::LeftButton);
        QCOMPARE(Messages().Numbers(), fileReachable ? QList<int>{2412} : QList<int>{});
        // The launcher, created before the click, notes the address instead of opening it. For the
        // file, the address comes unchanged from the update list.
        QCOMPARE(launcher.calls, QStringList{QStringLiteral("open ")
                                             + (fileReachable ? m_server->Url(QStringLiteral("/files/vn2099.exe"))
                                                              : QStringLiteral("https://support.invalid/vantrel"))});
    }

    void downloadChecksFirst()
    {
        PrepareUpdateSettings();
        // The packs' files must exist in the program folder, since the backup copies the present
        // file before a pack replaces it.
        QVERIFY(vntest::WriteFileBytes(m_programFolder.filePath(QStringLiteral("vnone.dat")), "one"));
        QVERIFY(vntest::WriteFileBytes(m_programFolder.filePath(QStringLiteral("vntwo.dat")), "two"));
        Serve(UpdateList("", UpdatePack("12", "Rettelse", "ucCritical", "vnone.dat")
                                 + UpdatePack("13", "Skjema", "", "vntwo.dat")));
        int hookCalls = 0;
        // Returning false stands for an application that refuses to go on. The counter shows that
        // the hook is reached once, on the second click, and not when no package is checked.
        ZolUpdateSettings().BeforeUpdate = [&] {
            ++hookCalls;
            return false;
        };
        TUpdateForm form;
        form.show();
        // Nothing checked.
        form.UpdateButtonClick();
        QCOMPARE(Messages().shown, QStringList{"2404 error No service packages selected."});
        // The recommended pack's file cannot be backed up: a folder of its name is in the way.
        QDir(UpdateBackupFolder()).removeRecursively();
        // The inner folder keeps vntwo.dat from being empty, so it cannot be cleared away as an
        // empty folder to make room for the backup file.
        QVERIFY(QDir().mkpath(UpdateBackupFolder() + QStringLiteral("vntwo.dat/inside")));
        form.CriticalCheckListBox->item(0)->setCheckState(Qt::Checked);
        form.RecommendedCheckListBox->item(0)->setCheckState(Qt::Checked);
        // Drops message 2404 from the first click, so the numbers compared below belong to the
        // second one.
        Messages().shown.clear();
        form.UpdateButtonClick();
        QCOMPARE(Messages().Numbers(), (QList<int>{0, 2405}));
        QCOMPARE(Messages().shown.last(), QStringLiteral("2405 error An unexpected error occured in the backup process "
                                                         "for service package Skjema. This package will not be "
                                                         "installed."));
        // The failed backup of one package does not hold back the other: vnone.dat was copied with
        // its content intact.
        QCOMPARE(vntest::FileBytes(UpdateBackupFolder() + QStringLiteral("vnone.dat")), QByteArray("one"));
        // The hook said no: nothing was fetched and the dialog stays as it was.
        QCOMPARE(hookCalls, 1);
        // The one request is the list, fetched when the form was created.
        QCOMPARE(m_server->Requests().size(), 1);
        QVERIFY(form.isVisible());
        QCOMPARE(form.CriticalCheckListBox->item(0)->checkState(), Qt::Checked);
        // The backup folder is not made anew for each test, so the blocking folder has to go
        // before another test makes backups.
        QDir(UpdateBackupFolder()).removeRecursively();
    }

    void downloadRunsThePacksAndStaysOpen()
    {
        PrepareUpdateSettings();
        Serve(UpdateList("", UpdatePack("12", "Rettelse", "ucCritical")));
        vntest::LoopbackAnswer pack;
        pack.body = "patch";
        // The pack's own address is on elsewhere.invalid, yet the answer is scripted here:
        // sp12.zip is fetched from the configured server, and a request to the stated host would
        // not show up in the targets below.
        m_server->Script("/update/vantrel/sp12.zip", pack);
        bool asked = false;
        // The assignment is also the return value, so the hook notes that it was called and lets
        // the update go on.
        ZolUpdateSettings().BeforeUpdate = [&] { return asked = true; };
        TUpdateForm form;
        form.show();
        form.CriticalCheckListBox->item(0)->setCheckState(Qt::Checked);
        form.UpdateButtonClick();
        QVERIFY(asked);
        QStringList targets;
        for (const vntest::LoopbackRequest& request : m_server->Requests())
            targets << QString::fromUtf8(request.target);
        // The list, the pack from the configured server, then the list again for the refill.
        QCOMPARE(targets, (QStringList{kUpdateListPath, "/update/vantrel/sp12.zip", kUpdateListPath}));
        QVERIFY(Messages().Numbers().contains(2415));
        QVERIFY(form.isVisible());
        // The refill builds the list again from the second answer, so the tick set above is gone.
        QCOMPARE(form.CriticalCheckListBox->item(0)->checkState(), Qt::Unchecked);

        // The run itself ends with Cancel, its bars full, and starts no program.
        vntest::RecordingLauncher launcher;
        QStringList locations{"https://elsewhere.invalid/sp12.zip"};
        TUpdateProgressForm progress(locations);
        QCOMPARE(progress.exec(), kMrCancel);
        // The overall bar counts packages, and this run has one; the other bar is compared with
        // its own maximum.
        QCOMPARE(progress.GetAllProgressBar->value(), 1);
        QCOMPARE(progress.GetProgressBar->value(), progress.GetProgressBar->maximum());
        QVERIFY(launcher.calls.isEmpty());
        QDir(UpdateBackupFolder()).removeRecursively();
    }

    void aLongDownloadCanBeCancelled()
    {
        PrepareUpdateSettings();
        // A package that would take 30 s, a byte every 30 ms.
        vntest::LoopbackAnswer pack;
        pack.body = QByteArray(1000, 'p');
        pack.dripMs = 30;
        m_server->Script("/update/vantrel/sp13.zip", pack);
        // No answer is scripted for sp14.zip because it must not be asked for: cancelling has to
        // end the whole run, not just the current package.
        QStringList locations{"https://elsewhere.invalid/sp13.zip", "https://elsewhere.invalid/sp14.zip"};
        TUpdateProgressForm progress(locations);
        // Fires inside the event loop of exec(), when about 16 of the 1000 bytes can have arrived
        // (500 ms at 30 ms a byte), so the click falls in the middle of the download.
        QTimer::singleShot(500, &progress, [&progress] {
            const QString png = qEnvironmentVariable("VN_UPDATE_PNG_DIR");
            if (!png.isEmpty())
                progress.grab().save(png + QStringLiteral("/update-progress.png"));
            QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(progress.exec(), kMrCancel);
        // Far below the 30 s of a full download, with room for a slow machine, so passing means
        // that the transfer was broken off and not waited for.
        QVERIFY(clock.elapsed() < 10000);
        // Stopped by the user: no failure to tell of, the next package not asked for, and
        // nothing of the fetch left in the temporary folder.
        QVERIFY(Messages().Numbers().isEmpty());
        QStringList targets;
        for (const vntest::LoopbackRequest& request : m_server->Requests())
            targets << QString::fromUtf8(request.target);
        QCOMPARE(targets, QStringList{"/update/vantrel/sp13.zip"});
        // The pattern sp1* covers both packages.
        QCOMPARE(QDir(GetWindowsTempPath()).entryList({QStringLiteral("sp1*")}, QDir::Files), QStringList());
    }

    void aSilentServerCanBeCancelledWhileTheWindowAnswers_data()
    {
        QTest::addColumn<bool>("listSilent");
        QTest::addColumn<bool>("formShown");
        QTest::newRow("the list") << true << false;
        QTest::newRow("the probe of the release's file") << false << true;
    }
    void aSilentServerCanBeCancelledWhileTheWindowAnswers()
    {
        QFETCH(bool, listSilent);
        QFETCH(bool, formShown);
        PrepareUpdateSettings();
        vntest::LoopbackAnswer silent;
        silent.stall = true;
        silent.cutAfter = 0;
        silent.body = "never";
        const QByteArray file = "/files/vn2099.exe";
        if (listSilent)
            m_server->Script(kUpdateListPath, silent);
        else
            Serve(UpdateList(kRelease + "current-release-application-file-address=\"" + m_server->Url(file).toUtf8()
                             + "\" current-release-application-support-page-address=\"https://support.invalid/v\""));
        m_server->Script(file, silent);
        // Once the silent server has been asked, its call's window is cancelled after a while;
        // the watch's own ticks show the event loop ran meanwhile.
        const QByteArray silentPath = listSilent ? kUpdateListPath : file;
        int ticks = 0;
        // Stays at -1 if no waiting window was found and cancelled, which then fails the check for
        // more than 5 ticks.
        int ticksWhileWaiting = -1;
        QPointer<TBackgroundCallForm> waiting;
        QTimer watch;
        // Connected and started before the form is created, because the constructor itself waits
        // for the server. The ticks arrive only if that wait keeps an event loop running.
        connect(&watch, &QTimer::timeout, this, [&] {
            ++ticks;
            auto* shown = qobject_cast<TBackgroundCallForm*>(QApplication::activeModalWidget());
            // Goes on only for the first waiting window found, and only once the silent path has
            // been requested. Cancelling earlier could hit the window before the fetch had reached
            // the server.
            if (waiting || !shown || !Asked(silentPath))
                return;
            waiting = shown;
            ticks = 0;
            // The window is the timer's context object, so the click is dropped if the window is
            // gone by then. At 20 ms a tick, 600 ms allow about 30 ticks; asking for more than 5
            // leaves room for a loaded machine.
            QTimer::singleShot(600, shown, [&] {
                ticksWhileWaiting = ticks;
                QTest::mouseClick(waiting->CancelButton, Qt::LeftButton);
            });
        });
        watch.start(20);
        QElapsedTimer clock;
        clock.start();
        TUpdateForm form;
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(ticksWhileWaiting > 5, qPrintable(QString::number(ticksWhileWaiting)));
        // Cancelling the list leaves the form nothing to show, so it reports Cancelled. Cancelling
        // the probe only loses the direct link, and the form can still be used.
        QCOMPARE(form.Cancelled(), !formShown);
        // Stopped by the user: no failure to tell of; a file not found reachable leaves the
        // support page's link.
        QVERIFY(Messages().Numbers().isEmpty());
        if (formShown) {
            form.show();
            QCOMPARE(form.NewVersionLinkLabel->Tag(), 2);
        }
    }

    void theMenuCommandOpensTheUpdateDialog()
    {
        auto app = TProtoPlatForm::Create<UpdateTestApp>();
        QVERIFY(app && app->MainForm());
        TProtoRoot* root = app->OpenNewRoot();
        QVERIFY(root && app->SetCurrentRoot(root->RootId()));
        // The start has installed the application's message dialogs, so the recorder is put in
        // place again after it.
        SetMessageHandler(m_dialogs->messages);
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Update"), QStringLiteral("Host"), false,
                                                m_server->Url(QString()));
        // The packs carry the running application's version, because a pack for another release
        // would not be listed. The path that Serve scripts comes from kVnProgramVersion, so the
        // two versions have to agree for the list to be found.
        const QByteArray version = GetGloClass().GetVersion().toUtf8();
        Serve(UpdateList(kRelease + "current-release-application-support-page-address=\"https://support.invalid/v\" "
                                    "new-year-visual-version=\"2022\"",
                         UpdatePack("12", "Rettelse", "ucCritical", "vnmissing.dat", version)
                             + UpdatePack("13", "Skjemaet for noter leser nå også de eldre formatene fra forrige år, "
                                                "og utskriften tar med alle sider",
                                          "", "vnmissing.dat", version)));
        QString header;
        QString newYear;
        QStringList critical;
        // Registered before the action is triggered, since the trigger does not return until the
        // dialog is closed by reject(). Texts are copied out because the form is gone when they
        // are compared.
        vntest::WhenModal<TUpdateForm>([&](TUpdateForm& form) {
            header = form.findChild<QLabel*>(QStringLiteral("BoldHeaderLabel"))->text();
            critical = ListTexts(form.CriticalCheckListBox);
            newYear = form.NewYearVersionMessagePanel->isVisible() ? form.NewYearVersionMessageLabel->text() + u'|'
                                                                         + form.NewYearVersionLinkLabel->text()
                                                                   : QString();
            SaveUpdateGrab(form, QStringLiteral("update-form-menu.png"));
            form.reject();
        });
        TVnAction* action = VnResourceDataModule().Action(QStringLiteral("UpdateProgramAction"));
        QVERIFY(action);
        // Brings the enabled state up to date before it is checked; a disabled action would ignore
        // the trigger.
        VnResourceDataModule().UpdateActions();
        QVERIFY(action->isEnabled());
        action->trigger();
        QCOMPARE(header, QStringLiteral("Available service packages for your version of ")
                             + ZolUpdateSettings().ApplicationTitle);
        QCOMPARE(critical, QStringList{"Rettelse (SP12, 340 kb)"});
        QCOMPARE(newYear, QStringLiteral("The version of the next year is available for downloading on the support "
                                         "page:|The support"));
        QVERIFY(GetNewYearApplicationMessageShown());
        QVERIFY(Messages().asked.isEmpty());
        QCOMPARE(ZolUpdateSettings().ListFileName,
                 QStringLiteral("vn") + GetGloClass().GetVersion().replace(u'.', u'_') + QStringLiteral(".xml"));

        // Before installing, the application closes its documents; a modified one only after question
        // 10464 and a save.
        const std::function<bool()> beforeUpdate = ZolUpdateSettings().BeforeUpdate;
        QVERIFY(beforeUpdate);
        vntest::TvMessageLog tvMessages;
        root->SetModified(true);
        // The modified document brings up the question, the hook refuses and the document stays
        // open. After SetModified(false) the same hook closes it without asking, so the log still
        // holds a single entry.
        QVERIFY(!beforeUpdate());
        QCOMPARE(tvMessages.entries, QStringList{"?10464"});
        QCOMPARE(app->CurrentRoot(), root);
        root->SetModified(false);
        QVERIFY(beforeUpdate());
        QCOMPARE(tvMessages.entries, QStringList{"?10464"});
        QVERIFY(!app->CurrentRoot());
        // Destroys the application while tvMessages still exists. Left to the end of the scope,
        // the order would be the reverse, as locals are destroyed last to first.
        app.reset();
    }

    void theStartChecksOnceADay()
    {
        // The settings are chosen before the application starts, because the host has to be stored
        // where the start will look for it.
        UseSettings(TvGetMsgText(430), QStringLiteral("Kari"));
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Update"), QStringLiteral("Host"), false,
                                                m_server->Url(QString()));
        SetConnectionType(2);
        Messages().answer = TZOLAnswer::No;
        // The list comes a byte at a time: the start is over, and its main window up, long before
        // the question.
        vntest::LoopbackAnswer slow;
        slow.body = UpdateList(kRelease + "current-release-application-file-address=\"https://x.invalid/vn2099.exe\"");
        // Spreads the body over about 1.5 s: 300 bytes would get 5 ms each. A body of more than
        // 1500 bytes would divide to 0, so at least 1 ms is kept.
        slow.dripMs = qMax(1, 1500 / int(slow.body.size()));
        m_server->Script(kUpdateListPath, slow);
        auto app = TProtoPlatForm::Create<UpdateTestApp>();
        QVERIFY(app && app->MainForm());
        QVERIFY(Messages().asked.isEmpty());
        // Keeps the event loop running until the question has been recorded, for up to 20 s; the
        // check goes on in the background and needs that loop to finish.
        QTRY_COMPARE_WITH_TIMEOUT(Messages().asked, QList<int>{2403}, 20000);
        QVERIFY(!IsQuitState());
        QCOMPARE(ListRequests(), 1);
        QCOMPARE(GetLastUpdateCheck(), UpdateTestToday());
        // The first application is destroyed before the second is created, so the two never exist
        // side by side. The stored date remains, and that is what stops the second check.
        app.reset();
        // A second start the same day does not look again.
        app = TProtoPlatForm::Create<UpdateTestApp>();
        QCOMPARE(ListRequests(), 1);
        app.reset();
    }
};

// The moc output is included below because a class with Q_OBJECT that is defined in a source file
// needs its generated code in the same translation unit.
VN_TEST_CLASS(TstVnUpdates);
#include "tst_VnUpdates.moc"
