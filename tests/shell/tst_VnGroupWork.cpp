#include "GroupFileTestSupport.h"
#include "ImportedGroup.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "import/ImportTestSupport.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "framework/GloClass.h"
#include "dc/FrameworkDcLibrary.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "framework/ui/WindowManager.h"
#include "group/AccountClass.h"
#include "group/GroupLibrary.h"
#include "group/SortedAccountList.h"
#include "group/VnGlo.h"
#include "group/VnSettings.h"
#include "import/ui/ImportCompanies.h"
#include "import/ui/ImportSieForm.h"
#include "platform/FolderRoles.h"
#include "shell/VnCommandHandlers.h"
#include "shell/VnResourceDataModule.h"
#include "tables/TablesLibrary.h"

#include "Engines/DuzoApi/DcProcedures.h"

#include <QFileDialog>
#include <QHash>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace shelltest;

// The companies of the open group, each with its accounts and balances.
QStringList GroupCompanies(TVnApp& app)
{
    QStringList lines;
    auto* root = dynamic_cast<TVnRoot*>(app.CurrentRoot());
    TCompanyList* companies = root ? root->FindCompanyList() : nullptr;
    if (!companies || !companies->GetParentCompany())
        return lines;
    QList<const TJuridicalPerson*> all{companies->GetParentCompany()};
    for (int i = 0; i < companies->GetChildCount(); ++i)
        all << companies->GetChildCompany(i);
    for (const TJuridicalPerson* company : all) {
        QStringList accounts;
        const TSortedAccountList& list = company->Accounts();
        for (int i = 0; i < list.Count(); ++i)
            accounts << QStringLiteral("%1=%2").arg(list.Items(i)->Number).arg(list.Items(i)->Balance, 0, 'f', 2);
        lines << QStringLiteral("%1 %2 %3: %4")
                     .arg(company->CompanyId(), company->Name(), company->Relation, accounts.join(u' '));
    }
    return lines;
}

// Of the account names the two companies of the open group have in common, how many there are
// and how many the second company's accounts share with the first's.
QPair<int, int> CommonAccountNames(TVnApp& app)
{
    auto* root = dynamic_cast<TVnRoot*>(app.CurrentRoot());
    TCompanyList* companies = root ? root->FindCompanyList() : nullptr;
    if (!companies || !companies->GetParentCompany() || companies->GetChildCount() < 1)
        return {};
    QHash<QString, const QChar*> first;
    const TSortedAccountList& parent = companies->GetParentCompany()->Accounts();
    for (int i = 0; i < parent.Count(); ++i)
        first.insert(parent.Items(i)->Name, parent.Items(i)->Name.constData());
    QPair<int, int> common;
    const TSortedAccountList& child = companies->GetChildCompany(0)->Accounts();
    for (int i = 0; i < child.Count(); ++i) {
        const QString& name = child.Items(i)->Name;
        if (first.contains(name)) {
            ++common.first;
            common.second += first.value(name) == name.constData() ? 1 : 0;
        }
    }
    return common;
}

// A field of the group's acquisition base form as the engine holds it; "missing" without one.
QString BaseFormText(TVnRoot& root, const char* name)
{
    TValuePath form, field;
    if (!DcFindFormPath(root.RootId(), QStringLiteral("BAS"), 1, form) || !DcChildPath(form, QLatin1String(name), field))
        return QStringLiteral("missing");
    const QString raw = DcGetName(field);
    return raw.isEmpty() ? DcGetText(field) : raw;
}

} // namespace

class TstVnGroupWork : public QObject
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
    void init() { ResetGroupFileGlobals(); }

    // Through the program's actions: two SIE files become a group, which is saved, closed, opened
    // again from the recent files with the same companies, accounts and balances; a change then
    // keeps the program open when the user cancels the exit.
    void importSaveCloseReopen()
    {
        importtest::ImportRecorder recorder;
        QTemporaryDir sie, target;
        for (const QString& name : {QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")})
            QVERIFY(QFile::copy(importtest::SieFixturesDir() + u'/' + name, sie.filePath(name)));
        GroupFileMessages messages;
        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        QVERIFY(app);
        SetSieImportFolder(sie.path() + u'/');
        TVnResourceDataModule& module = VnResourceDataModule();
        const auto run = [&module](const char* name) { return module.Action(QLatin1String(name))->Execute(); };
        const auto group = [&app] { return dynamic_cast<TVnRoot*>(app->CurrentRoot()); };
        QVERIFY(!module.Action(QStringLiteral("SaveAction"))->isEnabled());
        const auto runQueue = [&module] {
            for (bool done = false; !done;) {
                done = true;
                module.ApplicationEventsIdle(done);
            }
        };
        runQueue();

        vntest::WhenModal<TImportSIEForm>(ImportEveryRow);
        QVERIFY(run("ImportSIEAction"));
        const QStringList imported = GroupCompanies(*app);
        QCOMPARE(imported.size(), 2);
        QVERIFY2(imported.at(0).contains(QString::fromUtf8("Övningsbolaget AB MS")), qPrintable(imported.at(0)));
        QVERIFY2(imported.at(1).contains(QString::fromUtf8("Exempelföretag 44 DS")), qPrintable(imported.at(1)));
        // The two charts of accounts have names in common, which the group keeps once.
        const QPair<int, int> common = CommonAccountNames(*app);
        QVERIFY(common.first > 0);
        QCOMPARE(common.second, common.first);
        QVERIFY(app->IsAnyModified());
        // The new group's acquisition analysis has its base form with the group facts.
        QCOMPARE(BaseFormText(*group(), "CompanyName"), QString::fromUtf8("Övningsbolaget AB"));
        QVERIFY2(BaseFormText(*group(), "FYearStart").startsWith(QStringLiteral("<<20")),
                 qPrintable(BaseFormText(*group(), "FYearStart")));
        // The import queued the company list, which the idle pass shows.
        QCOMPARE(app->ShownPage(), 0);
        QCOMPARE(module.PendingCount(), 1);
        runQueue();
        QCOMPARE(app->ShownPage(), 1);

        const QString file = target.filePath(QStringLiteral("Konsern.vtr"));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(run("SaveAction"));
        QVERIFY(QFile::exists(file));
        QVERIFY(!app->IsAnyModified());
        const QByteArray firstSave = vntest::FileBytes(file);
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), file});
        QVERIFY(unzip.waitForFinished());
        QCOMPARE(unzip.exitCode(), 0);
        QVERIFY(unzip.readAllStandardOutput().toLower().contains("index.xml"));

        QVERIFY(run("CloseAction"));
        QVERIFY(!app->CurrentRoot());
        QCOMPARE(app->ShownPage(), 0);
        module.Action(QStringLiteral("CloseAction"))->Update();
        QVERIFY(!module.Action(QStringLiteral("CloseAction"))->isEnabled());

        TVnAction* recent = module.Action(QStringLiteral("MRUAction1"));
        recent->Update();
        QVERIFY(recent->isVisible());
        QVERIFY(recent->Execute());
        QVERIFY2(group(), qPrintable(messages.entries.join(u' ')));
        QCOMPARE(group()->SaveName(), QStringLiteral("Konsern.vtr"));
        QCOMPARE(GroupCompanies(*app), imported);
        QCOMPARE(CommonAccountNames(*app), common);
        // Opening synchronised the analysis: the template connects its goodwill row, so no
        // message 406 (nor any other) was shown.
        QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.entries.join(u' ')));
        QCOMPARE(BaseFormText(*group(), "CompanyName"), QString::fromUtf8("Övningsbolaget AB"));

        group()->FindCompanyList()->GetParentCompany()->SetCompanyName(QStringLiteral("Ny mor AB"));
        group()->SetModified(true);
        messages.answers = {kCancel};
        QVERIFY(run("ExitAction"));
        QCOMPARE(messages.entries, QStringList{"?29"});
        QVERIFY(static_cast<TWindowManager*>(app->WindowManager())->MainForm()->isVisible());
        QVERIFY(group());
        QVERIFY(app->IsAnyModified());

        // Saving over the file keeps the previous one as a backup in the configured folder, and
        // only while the setting asks for it.
        QTemporaryDir backups;
        SetBackupFolder(backups.path() + u'/');
        SetMakeBackupAtSave(false);
        QVERIFY(run("SaveAction"));
        QVERIFY(!QFile::exists(backups.filePath(QStringLiteral("Konsern.~vt"))));
        const QByteArray secondSave = vntest::FileBytes(file);
        group()->SetModified(true);
        SetMakeBackupAtSave(true);
        QVERIFY(run("SaveAction"));
        QCOMPARE(vntest::FileBytes(backups.filePath(QStringLiteral("Konsern.~vt"))), secondSave);
        QVERIFY(vntest::FileBytes(file) != firstSave);

        // Without a configured folder, or with the program folder configured, the backup lies
        // beside the saved file: the program folder collects no one's backups.
        const QString beside = QFileInfo(file).dir().filePath(QStringLiteral("Konsern.~vt"));
        const QString inProgram = QDir(vn::ProgramDir()).filePath(QStringLiteral("Konsern.~vt"));
        for (const bool configured : {false, true}) {
            if (configured)
                SetBackupFolder(vn::ProgramDir() + u'/');
            else
                TZOLSettings::GetInstance().EraseSection(QStringLiteral("Paths"), false);
            QFile::remove(beside);
            const QByteArray before = vntest::FileBytes(file);
            group()->SetModified(true);
            QVERIFY(run("SaveAction"));
            QCOMPARE(vntest::FileBytes(beside), before);
            QVERIFY(!QFile::exists(inProgram));
        }
    }
};

VN_TEST_CLASS(TstVnGroupWork);
#include "tst_VnGroupWork.moc"
