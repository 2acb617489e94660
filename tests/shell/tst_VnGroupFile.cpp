#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/WorkProgress.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/WorkProgressWindow.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/storage/StorageManager.h"
#include "System/Base/storage/StorageMetaData.h"
#include "framework/DefaultStorageManager.h"
#include "framework/GloClass.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/TvBasic.h"
#include "dc/FrameworkDcLibrary.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "framework/ui/WindowManager.h"
#include "group/CompanyList.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupLibrary.h"
#include "group/JuridicalPerson.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "group/VnShellHooks.h"
#include "shell/ClientDocumentList.h"
#include "shell/VnApp.h"
#include "shell/VnResourceDataModule.h"
#include "shell/VnGroupServices.h"
#include "tables/TablesLibrary.h"
#include <QFileInfo>
#include <QDir>

#include <QFile>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

using namespace shelltest;

// A document container whose metadata carry the organisation number, the financial year and,
// when given, the accounting setting.
void WriteMetaDataFile(const QString& path, const QString& ssn, const QString& year, const QString& setting = {})
{
    TStorageMetaData metaData;
    metaData.SetMetaData(QStringLiteral("SSN"), ssn);
    metaData.SetMetaData(QStringLiteral("Name"), QStringLiteral("Firma ") + ssn);
    metaData.SetMetaData(QStringLiteral("FinancialYear"), year);
    if (!setting.isEmpty())
        metaData.SetMetaData(QStringLiteral("AccSetting"), setting);
    SaveStorage({}, metaData, path, nullptr, nullptr);
}

} // namespace

namespace {

// The group file commands as the program runs them, with the program's own open dialog.
class OpenDialogApp : public GroupFileApp
{
public:
    bool AskGroupFileName(QString& name, QString& folder) override { return TVnApp::AskGroupFileName(name, folder); }
};

} // namespace

class TstVnGroupFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
    }
    void cleanupTestCase()
    {
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        TVnRoot::ApplicationChangeHandler = nullptr;
        SetVnCheckOutSource({});
    }

    // The open dialog starts in the user's own "Vantrel" folder of the desktop's documents folder,
    // not in the program folder; on a fresh desktop, where nothing has been saved there yet, in the
    // documents folder, making nothing; a folder the user set is kept.
    void openDialogStartsInTheUsersFolder()
    {
        QTemporaryDir desktop;
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        const QString documents = desktop.filePath(QStringLiteral("Dokumenter"));
        QVERIFY(QDir().mkpath(documents) && QDir().mkpath(desktop.filePath(QStringLiteral("config"))));
        QVERIFY(vntest::WriteFileBytes(desktop.filePath(QStringLiteral("config/user-dirs.dirs")),
                                       "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(desktop.filePath(QStringLiteral("config"))));
        auto app = TProtoPlatForm::Create<OpenDialogApp>();
        QWidget* main = app->MainForm();
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The folder the open dialog shows when Ctrl+O opens it; empty when no dialog came.
        const auto pressOpen = [&] {
            QStringList opened;
            vntest::WhenModal<QFileDialog>([&opened](QFileDialog& dialog) {
                opened << dialog.directory().absolutePath();
                dialog.reject();
            });
            VnResourceDataModule().UpdateActions();
            QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
            for (int i = 0; i < 50 && opened.isEmpty(); ++i)
                QTest::qWait(20);
            return opened.value(0);
        };
        QCOMPARE(pressOpen(), documents);
        QVERIFY(!QFileInfo::exists(documents + QStringLiteral("/Vantrel")));
        QVERIFY(QDir().mkpath(documents + QStringLiteral("/Vantrel")));
        QCOMPARE(pressOpen(), documents + QStringLiteral("/Vantrel"));
        SetSaveFolder(desktop.path() + u'/');
        QCOMPARE(pressOpen(), desktop.path());
        app.reset();
        qputenv("XDG_CONFIG_HOME", configHome);
    }

    // Under an English system locale the open dialog of Ctrl+O speaks Bokmål, as the program
    // does: Qt's own labels and buttons, not English and not Nynorsk; Qt's widgets take the
    // program's locale.
    void qtDialogsSpeakTheProgramsLanguage()
    {
        const QByteArray lang = qgetenv("LANG");
        const QByteArray lcAll = qgetenv("LC_ALL");
        const QLocale before;
        qputenv("LANG", "C");
        qputenv("LC_ALL", "C");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto restore = qScopeGuard([&] {
            qputenv("LANG", lang);
            qputenv("LC_ALL", lcAll);
            QLocale::setDefault(before);
        });
        QTemporaryDir dir;
        SetSaveFolder(dir.path() + u'/');
        auto app = TProtoPlatForm::Create<OpenDialogApp>();
        QWidget* main = app->MainForm();
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(QLocale().language(), QLocale::NorwegianBokmal);
        QStringList labels, buttons;
        bool shown = false;
        vntest::WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            shown = true;
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                if (label->isVisibleTo(&dialog) && !label->text().isEmpty())
                    labels << label->text();
            if (const auto* box = dialog.findChild<QDialogButtonBox*>())
                for (const QPushButton* button : box->findChildren<QPushButton*>())
                    buttons << button->text();
            const QString folder = qEnvironmentVariableIsSet("VANTREL_GRAB_DIR") ? qEnvironmentVariable("VANTREL_GRAB_DIR")
                                                                                 : dir.path();
            dialog.grab().save(QDir(folder).filePath(QStringLiteral("open-dialog.png")));
            dialog.reject();
        });
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(shown);
        labels.sort();
        buttons.sort();
        QCOMPARE(labels, (QStringList{QStringLiteral("Fil&navn:"), QStringLiteral("Filer av typen:"),
                                      QStringLiteral("Se i:")}));
        QCOMPARE(buttons, (QStringList{QStringLiteral("&Åpne"), QStringLiteral("Avbryt")}));
    }

    // The program's own dialog texts in Norwegian come from the language module shipped beside
    // the program, made for exactly the texts this build has.
    void shippedLanguageModuleFitsTheProgram()
    {
        const QString file = vntest::BuildProgramDir() + QStringLiteral("/vantrel.NOR");
        TLanguageModule module;
        try {
            module = TLanguageModule::Load(file, QStringLiteral("vantrel"));
        } catch (const Exception& e) {
            QFAIL(qPrintable(e.Message()));
        }
        for (const QString& text : ProgramTexts())
            QVERIFY2(module.Translate(text) != text || text == QLatin1String("OK"), qPrintable(text));
        QCOMPARE(module.Translate(QStringLiteral("&Yes")), QStringLiteral("&Ja"));
        QCOMPARE(module.Translate(QStringLiteral("Cancel")), QStringLiteral("Avbryt"));
    }

    // The first double quote goes from the name and from the folder, one each; an empty folder
    // is the save folder. A name that still holds a quote names no file: message 125.
    void opensByNameAndFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("opened");
        QTest::newRow("plain") << "g.vtr" << "%dir/" << true;
        QTest::newRow("quote before the name") << "\"g.vtr" << "%dir/" << true;
        QTest::newRow("quote inside the name") << "g\".vtr" << "%dir/" << true;
        QTest::newRow("quotes at both ends") << "\"g.vtr\"" << "%dir/" << false;
        QTest::newRow("quote in the folder") << "g.vtr" << "\"%dir/" << true;
        QTest::newRow("folder without separator") << "g.vtr" << "%dir" << true;
        QTest::newRow("empty folder") << "g.vtr" << "" << true;
    }
    void opensByNameAndFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.vtr"));
        WriteGroup(path, false);
        SetSaveFolder(dir.path() + u'/');
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        TProtoRoot* root = app.OpenGroupFile(name, folder.replace(QStringLiteral("%dir"), dir.path()), QString());
        QCOMPARE(root != nullptr, opened);
        QCOMPARE(app.queue.names, QStringList{kShowCompanyListAction});
        if (!opened) {
            QCOMPARE(messages.entries.size(), 1);
            QVERIFY(messages.entries.first().startsWith(QStringLiteral("F2503 125 ")));
            QVERIFY(messages.entries.first().size() > 12);
            QCOMPARE(app.Count(), 0);
            return;
        }
        QVERIFY(messages.entries.isEmpty());
        QCOMPARE(root, app.CurrentRoot());
        QCOMPARE(app.Group()->SaveFolder(), dir.path() + u'/');
        QCOMPARE(app.Group()->SaveName(), QStringLiteral("g.vtr"));
        QCOMPARE(RecentFiles().value(0), path);
        QVERIFY(app.dialogFolders.isEmpty());
    }

    // Opening closes what was open; opening a K3 group refreshes its K3 rows before the
    // acquisition module is synchronised; the group hears event 17.
    void openingRunsTheSteps_data()
    {
        QTest::addColumn<bool>("k3");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("K3 group") << true << QStringList{"k3", "sync"};
        QTest::newRow("other group") << false << QStringList{"sync"};
    }
    void openingRunsTheSteps()
    {
        QFETCH(bool, k3);
        QFETCH(QStringList, calls);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("k.vtr"));
        WriteGroup(path, k3);
        QList<int> events;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        QVERIFY(TVnRoot::ApplicationChangeHandler);
        TVnRoot::ApplicationChangeHandler = [&events](int event, void*) { events << event; };
        app.OpenNewRoot();
        QVERIFY(app.OpenGroupFile(QStringLiteral("k.vtr"), dir.path(), QString()));
        QCOMPARE(app.Count(), 1);
        QCOMPARE(app.services.calls, calls);
        QVERIFY(events.contains(17));
        TVnRoot::ApplicationChangeHandler = nullptr;
        QCOMPARE(app.LastOpenedK3(), k3);
        QCOMPARE(app.ShownPage(), 1);
    }

    // A cancelled dialog returns none and closes nothing; the start page only when nothing is open.
    void cancelledDialog()
    {
        QTemporaryDir dir;
        SetSaveFolder(dir.path() + u'/');
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        QVERIFY(!app.OpenGroupFile(QString(), QString(), QString()));
        QCOMPARE(app.dialogFolders, QStringList{dir.path() + u'/'});
        QCOMPARE(app.ShownPage(), 0);
        QVERIFY(app.queue.names.isEmpty());

        TProtoRoot* open = app.OpenNewRoot();
        app.ActivateRoot(open->RootId());
        app.ShowStartPage(false);
        QVERIFY(!app.OpenGroupFile(QString(), QStringLiteral("\"") + dir.path(), QString()));
        QCOMPARE(app.dialogFolders.last(), dir.path());
        QCOMPARE(app.CurrentRoot(), open);
        QCOMPARE(app.ShownPage(), 1);
    }

    // While the register works on checked-out files, a folder outside theirs is refused with
    // question 235 and nothing is closed.
    void folderOutsideCheckedOutFiles()
    {
        QTemporaryDir checkedOut, elsewhere;
        WriteGroup(elsewhere.filePath(QStringLiteral("g.vtr")), false);
        const QString inside = checkedOut.path() + u'/';
        SetVnCheckOutSource({[] { return 2; }, [inside] { return inside; }});
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        TProtoRoot* open = app.OpenNewRoot();
        app.ActivateRoot(open->RootId());
        QVERIFY(!app.OpenGroupFile(QStringLiteral("g.vtr"), elsewhere.path() + u'/', QString()));
        QCOMPARE(messages.entries, QStringList{"?235"});
        QCOMPARE(app.CurrentRoot(), open);
        QVERIFY(app.queue.names.isEmpty());
    }

    // Ctrl+O on the main window opens the group under a progress window once the open has run a
    // moment (here at once): painted, with the file's name, taking the user's input for itself.
    // Its cancel button stops the open: no group, the start page, no message, the recent files
    // and the file as they were. A quick open shows no window.
    void openShowsProgressAndCancels_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("windowShown");
        // Quick against the delay, however busy the machine running the test is.
        QTest::newRow("quick open, no window") << 60000 << false << false;
        QTest::newRow("long open, window") << 0 << false << true;
        QTest::newRow("cancelled") << 0 << true << true;
    }
    void openShowsProgressAndCancels()
    {
        QFETCH(int, delayMs);
        QFETCH(bool, cancel);
        QFETCH(bool, windowShown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.vtr"));
        WriteGroup(path, false);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        file.close();
        // As the main block installs it.
        InstallWorkProgressWindow();
        SetWorkProgressTiming(delayMs, 0);
        const auto restore = qScopeGuard([] {
            SetWorkProgressWindowFactory(nullptr);
            SetWorkProgressTiming(500, 50);
        });
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        app.dialogName = path;
        QWidget* main = app.MainForm();
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        const QStringList recent = RecentFiles();
        // What the window shows at each step of the open; the cancel button is clicked once the
        // first file has been read.
        QStringList texts;
        bool modal = true;
        QImage look;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget* window = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == u"WorkProgressWindow" && top->isVisible())
                    window = top;
            }
            if (!window)
                return;
            auto* bar = window->findChild<QProgressBar*>();
            texts << window->findChild<QLabel*>(QStringLiteral("WorkProgressText"))->text();
            modal = modal && QApplication::activeModalWidget() == window;
            if (look.isNull() || bar->value() > 0)
                look = window->grab().toImage();
            if (cancel && bar->value() > 0)
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("WorkProgressCancel")), Qt::LeftButton);
        });
        watch.start();
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
        watch.stop();
        QCOMPARE(!texts.isEmpty(), windowShown);
        QVERIFY(messages.entries.isEmpty());
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(top->objectName() != u"WorkProgressWindow");
        if (windowShown) {
            QVERIFY(modal);
            QCOMPARE(texts.first(), QStringLiteral("Leser g.vtr"));
            look.save(vntest::GrabPath(QStringLiteral("group-open-progress.png")));
            // Painted: the text, the bar and the button stand out from the window's ground.
            QSet<QRgb> colours;
            for (int y = 0; y < look.height(); ++y) {
                for (int x = 0; x < look.width(); ++x)
                    colours.insert(look.pixel(x, y));
            }
            QVERIFY2(look.width() > 200 && colours.size() > 8, qPrintable(QString::number(colours.size())));
        }
        if (cancel) {
            QCOMPARE(app.Count(), 0);
            // The start page, as after an open the user refused.
            QCOMPARE(app.ShownPage(), 0);
            QCOMPARE(RecentFiles(), recent);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == stored);
            return;
        }
        QVERIFY(app.Group());
        QCOMPARE(app.Group()->SaveName(), QStringLiteral("g.vtr"));
        QCOMPARE(RecentFiles().value(0), path);
    }

    // A file that fails to load: message 125 with the reason, no root, the work area kept.
    void failedLoad()
    {
        QTemporaryDir dir;
        QFile bad(dir.filePath(QStringLiteral("bad.vtr")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("no group file");
        bad.close();
        WriteGroup(dir.filePath(QStringLiteral("g.vtr")), false);
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        QVERIFY(app.OpenGroupFile(QStringLiteral("g.vtr"), dir.path(), QString()));
        app.queue.names.clear();
        QVERIFY(!app.OpenGroupFile(QStringLiteral("bad.vtr"), dir.path(), QString()));
        QCOMPARE(app.Count(), 0);
        QCOMPARE(app.ShownPage(), 1);
        QCOMPARE(app.queue.names, QStringList{kShowCompanyListAction});
        QCOMPARE(messages.entries.size(), 1);
        QVERIFY2(messages.entries.first().startsWith(QStringLiteral("F2503 125 ")), qPrintable(messages.entries.first()));
    }

    // The first file opened after the start fails to load: the work area it leaves names no
    // document. Its caption once read "Header", the word the work area was built with.
    void failedFirstLoadLeavesNoPlaceholder()
    {
        QTemporaryDir dir;
        QFile bad(dir.filePath(QStringLiteral("bad.vtr")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("no group file");
        bad.close();
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        QWidget* main = dynamic_cast<TWindowManager*>(app.WindowManager())->MainForm();
        QVERIFY(main);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(!app.OpenGroupFile(QStringLiteral("bad.vtr"), dir.path(), QString()));
        QCOMPARE(messages.entries.size(), 1);
        QVERIFY2(messages.entries.first().startsWith(QStringLiteral("F2503 125 ")), qPrintable(messages.entries.first()));
        auto* caption = main->findChild<QLabel*>(QStringLiteral("DockBoxCaption"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), QString());
    }

    // Question 29 before changes are lost: Yes saves (a failed save refuses), No goes on, Cancel
    // refuses; going on clears the modified state. Exiting asks the same.
    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("modifiedAfter");
        QTest::newRow("yes saves") << kYes << true << true << false;
        QTest::newRow("yes, save cancelled") << kYes << false << false << true;
        QTest::newRow("no") << kNo << true << true << false;
        QTest::newRow("cancel") << kCancel << true << false << true;
    }
    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, named);
        QFETCH(bool, result);
        QFETCH(bool, modifiedAfter);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.vtr"));
        WriteGroup(path, false);
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        TProtoRoot* root = named ? app.OpenGroupFile(QStringLiteral("g.vtr"), dir.path(), QString()) : app.OpenNewRoot();
        QVERIFY(root);
        app.ActivateRoot(root->RootId());
        QVERIFY(app.CloseDocumentQuery());
        QVERIFY(messages.entries.isEmpty());
        for (bool exit : {false, true}) {
            root->SetModified(true);
            messages.answers = {answer};
            if (!named)
                vntest::WhenModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
            QCOMPARE(exit ? app.ExitQuery() : app.CloseDocumentQuery(), result);
            QCOMPARE(messages.entries.takeFirst(), QStringLiteral("?29"));
            QCOMPARE(root->GetModified(), modifiedAfter);
        }
    }

    // Cancel on exit keeps the main window open and saves nothing.
    void exitCancelledKeepsTheWindow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.vtr"));
        WriteGroup(path, false);
        const QDateTime written = QFileInfo(path).lastModified();
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        TProtoRoot* root = OpenChangedGroup(app, dir.path(), QStringLiteral("g.vtr"));
        QVERIFY(root);
        messages.answers = {kCancel};
        QWidget* main = static_cast<TWindowManager*>(app.WindowManager())->MainForm();
        main->close();
        QCOMPARE(messages.entries, QStringList{"?29"});
        QVERIFY(main->isVisible());
        QCOMPARE(app.CurrentRoot(), root);
        QVERIFY(root->GetModified());
        QCOMPARE(QFileInfo(path).lastModified(), written);
    }

    // A later start names the document already open (in any letter case): nothing happens.
    // Another document is opened after the close question.
    void commandLineDocument_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("current");
        QTest::newRow("same file") << "g.vtr" << QStringList{} << "g.vtr";
        QTest::newRow("same file, other case") << "G.VTR" << QStringList{} << "g.vtr";
        QTest::newRow("other file") << "h.vtr" << QStringList{"?29"} << "h.vtr";
    }
    void commandLineDocument()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, asked);
        QFETCH(QString, current);
        QTemporaryDir dir;
        WriteGroup(dir.filePath(QStringLiteral("g.vtr")), false);
        WriteGroup(dir.filePath(QStringLiteral("h.vtr")), false);
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        TProtoRoot* first = OpenChangedGroup(app, dir.path(), QStringLiteral("g.vtr"));
        QVERIFY(first);
        app.services.calls.clear();
        app.ParseCommandLine({QStringLiteral("/D") + dir.filePath(document), QStringLiteral("/PE202112")});
        QCOMPARE(messages.entries, asked);
        QCOMPARE(app.Group()->SaveName(), current);
        QCOMPARE(app.services.calls.value(0), QStringLiteral("connect 1"));
        QCOMPARE(GetGloClass().PeValue(), QStringLiteral("202112"));
        if (current == QLatin1String("g.vtr"))
            QCOMPARE(app.CurrentRoot(), first);
    }

    // A later start names a client: the open group of that client is filled again; another
    // client replaces the open group, after the close question, with a new one filled from it.
    void commandLineClient()
    {
        QTemporaryDir dir;
        WriteGroup(dir.filePath(QStringLiteral("g.vtr")), false);
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        TProtoRoot* first = OpenChangedGroup(app, dir.path(), QStringLiteral("g.vtr"));
        QVERIFY(first);
        GetVnGlo().ClientId = QStringLiteral("K1");
        app.services.calls.clear();
        app.queue.names.clear();
        app.ParseCommandLine({QStringLiteral("/CK1"), QStringLiteral("/ST5")});
        QCOMPARE(app.services.calls, (QStringList{"connect 1", "client K1"}));
        QCOMPARE(app.CurrentRoot(), first);
        QCOMPARE(GetGloClass().StValue(), QStringLiteral("5"));
        QVERIFY(messages.entries.isEmpty());

        app.services.calls.clear();
        app.ParseCommandLine({QStringLiteral("/CK2")});
        QCOMPARE(messages.entries, QStringList{"?29"});
        QCOMPARE(app.services.calls, (QStringList{"connect 1", "client K2"}));
        // A new, empty group in place of the open one.
        QVERIFY(app.Group() && !app.Group()->FindCompanyList()->HasParentCompany());
        QVERIFY(app.Group()->IsBureauDocument());
        QCOMPARE(app.queue.names, QStringList{kShowCompanyListAction});
    }

    // Window command 9995 with fewer recent files: the close question, then the open dialog.
    void recentFileBeyondTheList()
    {
        QTemporaryDir dir;
        WriteGroup(dir.filePath(QStringLiteral("g.vtr")), false);
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        QVERIFY(OpenChangedGroup(app, dir.path(), QStringLiteral("g.vtr")));
        messages.answers = {kNo};
        auto* wm = static_cast<TWindowManager*>(app.WindowManager());
        SendMessage(dynamic_cast<IMessageWindow*>(wm->MainForm()), kWmCommand, 9995, 0);
        QCOMPARE(messages.entries, QStringList{"?29"});
        QCOMPARE(app.dialogFolders.size(), 1);

        SendMessage(dynamic_cast<IMessageWindow*>(wm->MainForm()), kWmCommand, kCommandFirstRecentFile, 0);
        QCOMPARE(app.Group()->SaveName(), QStringLiteral("g.vtr"));
    }

    // The local client-document list: files of the folder with the extension in any case, by
    // organisation number and period.
    void localDocumentList_data()
    {
        QTest::addColumn<QString>("ssn");
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("no filter") << "" << 0 << QStringList{"a.vtr", "b.vtr", "c.VTR"};
        QTest::newRow("negative") << "" << -5 << QStringList{"a.vtr", "b.vtr", "c.VTR"};
        QTest::newRow("year 2021") << "" << 2021 * 100 << QStringList{"a.vtr", "b.vtr"};
        QTest::newRow("December 2021") << "" << 202112 << QStringList{"a.vtr"};
        QTest::newRow("June 2021") << "" << 202106 << QStringList{"b.vtr"};
        QTest::newRow("December") << "" << 12 << QStringList{"a.vtr", "c.VTR"};
        QTest::newRow("June") << "" << 6 << QStringList{"b.vtr"};
        QTest::newRow("organisation number") << "556000-0001" << 0 << QStringList{"a.vtr", "c.VTR"};
        QTest::newRow("number and year") << "556000-0001" << 202200 << QStringList{"c.VTR"};
    }
    void localDocumentList()
    {
        QFETCH(QString, ssn);
        QFETCH(int, period);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        WriteMetaDataFile(dir.filePath(QStringLiteral("a.vtr")), QStringLiteral("556000-0001"),
                          QStringLiteral("01012021-31122021"));
        WriteMetaDataFile(dir.filePath(QStringLiteral("b.vtr")), QStringLiteral("556000-0002"),
                          QStringLiteral("01072020-30062021"));
        WriteMetaDataFile(dir.filePath(QStringLiteral("c.VTR")), QStringLiteral("556000-0001"),
                          QStringLiteral("01012022-31122022"));
        WriteMetaDataFile(dir.filePath(QStringLiteral("d.txt")), QStringLiteral("556000-0001"),
                          QStringLiteral("01012021-31122021"));
        QFile text(dir.filePath(QStringLiteral("e.vtr")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no document");
        text.close();
        const TClientDocumentEntries entries = ListLocalClientDocuments(dir.path(), QStringLiteral(".vtr"), ssn, period);
        QStringList names;
        for (const TClientDocumentEntry& entry : entries)
            names << QFileInfo(entry.Path).fileName();
        QCOMPARE(names, files);
        const TClientDocumentEntry& first = entries.first();
        QCOMPARE(first.DisplayName, QStringLiteral("Firma ") + first.OrganisationNumber);
        QCOMPARE(first.CompanyName, first.DisplayName);
        QCOMPARE(first.Modified, QFileInfo(first.Path).lastModified().date().toString(QStringLiteral("dd.MM.yyyy")));
    }

    // The default file name of exports and of a new group's save: the settings pick its parts;
    // characters a file name cannot hold are left out.
    void defaultExportFileName_data()
    {
        QTest::addColumn<bool>("longNames");
        QTest::addColumn<bool>("composed");
        QTest::addColumn<int>("composition");
        QTest::addColumn<QString>("name");
        QTest::newRow("short names") << false << true << 3 << "KONS1220";
        QTest::newRow("client and period") << true << true << 0 << "K77 01012021-31122021";
        QTest::newRow("name and period") << true << true << 1 << "Mor ABNorge 01012021-31122021";
        QTest::newRow("number and period") << true << true << 2 << "556000-0001 01012021-31122021";
        QTest::newRow("client, name, period") << true << true << 3 << "K77 Mor ABNorge 01012021-31122021";
        QTest::newRow("number, name, period") << true << true << 4 << "556000-0001 Mor ABNorge 01012021-31122021";
        QTest::newRow("other composition") << true << true << 5 << "";
        QTest::newRow("not composed") << true << false << 3 << "";
    }
    void defaultExportFileName()
    {
        QFETCH(bool, longNames);
        QFETCH(bool, composed);
        QFETCH(int, composition);
        QFETCH(QString, name);
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        GroupFileApp& app = *created;
        SetLongFileName(longNames);
        SetCompositionFilename(composed);
        SetComposition(composition);
        auto* root = dynamic_cast<TVnRoot*>(app.OpenNewRoot());
        app.ActivateRoot(root->RootId());
        QCOMPARE(app.DefaultExportFileName(), QString());
        auto parent = std::make_unique<TJuridicalPerson>(root);
        parent->SetCompanyId(QStringLiteral("556000-0001"));
        parent->SetCompanyName(QStringLiteral("Mor AB/Norge"));
        parent->SetShortName(QStringLiteral("KONS|ERN"));
        parent->ClientNumber = QStringLiteral("K77");
        parent->Period = QStringLiteral("01012020-31122020");
        QVERIFY(root->GetCompanyList()->AddCompany(std::move(parent), true, false));
        root->GetCompanyList()->SetYearStart(QStringLiteral("01012021"));
        root->GetCompanyList()->SetYearEnd(QStringLiteral("31122021"));
        QCOMPARE(app.DefaultExportFileName(), name);
        SetLongFileName(true);
        SetCompositionFilename(true);
        SetComposition(3);
    }

    void k3File_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("k3");
        QTest::newRow("K3") << "K3" << false << true;
        QTest::newRow("K3, read-only") << "K3" << true << true;
        QTest::newRow("other setting") << "K2" << false << false;
        QTest::newRow("no setting") << "" << false << false;
    }
    void k3File()
    {
        QFETCH(QString, setting);
        QFETCH(bool, readOnly);
        QFETCH(bool, k3);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.vtr"));
        WriteMetaDataFile(path, QStringLiteral("556000-0001"), QStringLiteral("01012021-31122021"), setting);
        if (readOnly)
            QFile::setPermissions(path, QFile::ReadOwner);
        QCOMPARE(IsK3File(path), k3);
        QVERIFY(!IsK3File(dir.filePath(QStringLiteral("missing.vtr"))));
    }

    // A group whose currency table cannot be read (marked as not valid, as a table the program
    // could not read was once saved) says so when it opens. Saved with Ctrl+S and saved as from
    // the menu, both files open without a word, their table read: empty, as nothing was read.
    void unreadableCurrencyTableIsSavedReadable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Valuta.vtr"));
        const QString other = dir.filePath(QStringLiteral("Kopi.vtr"));
        WriteGroup(path, false);
        QVERIFY(ReplaceGroupEntry(path, QStringLiteral("VnCurrencyTranslationArchiveEntry"),
                                  QByteArray("\x06" "2021.1\0\0\0\0", 11)));
        {
            GroupMessagesShown messages;
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            QVERIFY(created);
            QMainWindow* main = PressCtrlO(*created, path);
            QVERIFY(main);
            TVnRoot* root = created->Group();
            QVERIFY(root);
            QCOMPARE(messages.entries, QStringList{QStringLiteral("F3612 10014")});
            QVERIFY(!root->CurrencyTable()->Valid());
            messages.entries.clear();

            root->SetModified(true);
            VnResourceDataModule().UpdateActions();
            QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!root->GetModified());
            vntest::WhenModal<QFileDialog>([other](QFileDialog& dialog) { vntest::TypeFileName(dialog, other); });
            VnResourceDataModule().UpdateActions();
            QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"), QStringLiteral("S&para som...")));
            QTRY_COMPARE(root->DocumentFileName(), other);
            QCOMPARE(messages.entries, QStringList{});
            root->UnlockDocumentFile();
        }
        for (const QString& file : {path, other}) {
            GroupMessagesShown messages;
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            TVnRoot* root = OpenVnGroup(*created, file);
            QVERIFY(root);
            QCOMPARE(messages.entries, QStringList{});
            QVERIFY(root->CurrencyTable()->Valid());
            QCOMPARE(root->CurrencyTable()->Count(), 0);
        }
    }

    // "Spara som..." into a folder the user may not write: the save says so in the program's
    // words, naming the folder and why, after the text that says the save failed (it once ended
    // in "Cannot create a folder in ...: Permission denied"). The group stays open and unsaved,
    // and nothing is left in the folder. Root may write anywhere, so the check runs as a user.
    void saveIntoAFolderTheUserMayNotWrite()
    {
        if (::geteuid() == 0) {
            bool ran = false;
            QVERIFY2(vntest::RerunUnprivileged(*this, ran), "the check as the user \"nobody\" failed (its output above)");
            return;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Konsern.vtr"));
        WriteGroup(path, false);
        const QString folder = dir.filePath(QStringLiteral("Lukket"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const auto reopen = qScopeGuard([&folder] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        const QString target = folder + QStringLiteral("/Kopi.vtr");
        GroupMessagesShown messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        QMainWindow* main = PressCtrlO(*created, path);
        QVERIFY(main);
        TVnRoot* root = created->Group();
        QVERIFY(root);
        root->SetModified(true);
        messages.entries.clear();
        vntest::WhenModal<QFileDialog>([target](QFileDialog& dialog) { vntest::TypeFileName(dialog, target); });
        VnResourceDataModule().UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"), QStringLiteral("S&para som...")));
        QTRY_COMPARE(messages.entries.size(), 1);
        QCOMPARE(messages.entries.constFirst(),
                 QStringLiteral("F2568 0 En uventet feil oppsto ved lagring av: %1\n\nTeknisk beskrivelse: "
                                "Kan ikke lage en mappe i «%2»: ingen tilgang")
                     .arg(target, folder));
        QCOMPARE(root->DocumentFileName(), path);
        QVERIFY(root->GetModified());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
        root->UnlockDocumentFile();
    }
};

VN_TEST_CLASS(TstVnGroupFile);
#include "tst_VnGroupFile.moc"
