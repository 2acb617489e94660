#pragma once

#include "ShellTesting.h"
#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "group/ui/GroupUiLibrary.h"
#include "tables/ui/TablesUiLibrary.h"
#include "common/TestSupport.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "System/Base/storage/ZipStorage.h"
#include "framework/DefaultStorageManager.h"
#include "framework/GloClass.h"
#include "group/GroupLibrary.h"
#include "group/VnGlo.h"
#include "tables/TablesLibrary.h"
#include "framework/TvBasic.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "group/VnShellHooks.h"
#include "shell/VnApp.h"
#include "shell/VnGroupServices.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTest>

namespace shelltest {

inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
inline constexpr int kCancel = 2;

// The numbered messages as "tag number parameters" and questions as "?number", each question
// answered with the next of `answers` (No when none is left).
struct GroupFileMessages
{
    QStringList entries;
    QList<int> answers;

    GroupFileMessages()
    {
        TTvMessageHooks hooks;
        hooks.ShowByTag = [this](const QString& tag, int number, const QStringList& parameters, bool&, bool,
                                 const QString&, int) {
            entries << QStringLiteral("%1 %2 %3").arg(tag).arg(number).arg(parameters.join(u'|')).trimmed();
        };
        hooks.Ask = [this](int number, const QStringList&, int, bool&, bool, int, const QString&, int) {
            entries << QStringLiteral("?%1").arg(number);
            return answers.isEmpty() ? kNo : answers.takeFirst();
        };
        SetTvMessageHooks(hooks);
    }
    ~GroupFileMessages() { SetTvMessageHooks({}); }
    GroupFileMessages(const GroupFileMessages&) = delete;
    GroupFileMessages& operator=(const GroupFileMessages&) = delete;
};

// The numbered messages of the group model as "tag number parameter", for as long as it lives;
// they are recorded instead of shown.
class GroupMessagesShown
{
public:
    GroupMessagesShown()
        : m_previous(SetGroupMessageHandler([this](const TGroupMessage& m) {
              entries << QStringLiteral("%1 %2 %3").arg(m.Tag).arg(m.Number).arg(m.Parameter).trimmed();
          }))
    {
    }
    ~GroupMessagesShown() { SetGroupMessageHandler(std::move(m_previous)); }
    GroupMessagesShown(const GroupMessagesShown&) = delete;
    GroupMessagesShown& operator=(const GroupMessagesShown&) = delete;

    QStringList entries;

private:
    TGroupMessageHandler m_previous;
};

class ActionQueue : public IVnShellHooks
{
public:
    void QueueShowForm(const QString&, int) override {}
    void ActivePageCommand(bool) override {}
    void PostCommandId(int) override {}
    void QueueAction(const QString& name) override { names << name; }
    QStringList names;
};

// The acquisition module and the client register as a group file's opening reaches them.
class ServicesDouble : public IVnGroupServices
{
public:
    void RefreshK3(TVnRoot& root) override
    {
        calls << QStringLiteral("k3");
        IVnGroupServices::RefreshK3(root);
    }
    // The acquisition module brought up to date as the program's open does it, where a test asks.
    void SynchronizeAcquisition(TVnRoot& root) override
    {
        calls << QStringLiteral("sync");
        if (synchronize)
            IVnGroupServices::SynchronizeAcquisition(root);
    }
    bool synchronize = false;
    void ConnectRegister(int kind) override { calls << QStringLiteral("connect %1").arg(kind); }
    bool ImportClient(TVnRoot&, const QString& clientId) override
    {
        calls << QStringLiteral("client %1").arg(clientId);
        return true;
    }
    void SetWorkflowKind(TVnRoot&, int kind) override { calls << QStringLiteral("workflow %1").arg(kind); }
    void RefreshAcquisitionOverview(TVnRoot&) override { calls << QStringLiteral("overview"); }
    bool AcquisitionInUse(TVnRoot&) override { return acquisitionInUse; }
    bool ShowGroupView(TVnRoot&, int docType) override
    {
        calls << QStringLiteral("view %1").arg(docType);
        return true;
    }
    QStringList calls;
    bool acquisitionInUse = false;
};

class GroupFileApp : public TVnApp
{
public:
    GroupFileApp() : TVnApp(QStringList{})
    {
        SetVnShellHooks(&queue);
        SetVnGroupServices(&services);
    }
    ~GroupFileApp() override
    {
        Teardown();
        SetVnGroupServices(nullptr);
        SetVnShellHooks(nullptr);
    }
    bool AskGroupFileName(QString& name, QString& folder) override
    {
        dialogFolders << folder;
        if (dialogName.isEmpty())
            return false;
        name = dialogName;
        return true;
    }
    TVnRoot* Group() const { return dynamic_cast<TVnRoot*>(CurrentRoot()); }
    void PostCommandId(int command) override { posted << command; }
    void ShowFormPage(const QString& page, int instance, bool docked) override
    {
        shownPages << QStringLiteral("%1 %2 %3").arg(page).arg(instance).arg(docked);
    }

    ActionQueue queue;
    ServicesDouble services;
    QStringList dialogFolders;
    QString dialogName;
    QList<int> posted;
    QStringList shownPages;
};

// A group file with a parent company, written by the program.
inline void WriteGroup(const QString& path, bool k3)
{
    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
    auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
    QVERIFY(root);
    auto parent = std::make_unique<TJuridicalPerson>(root);
    parent->SetCompanyId(QStringLiteral("556000-0001"));
    parent->SetCompanyName(QStringLiteral("Mor AB"));
    parent->Period = QStringLiteral("01012021-31122021");
    TJuridicalPerson* added = root->GetCompanyList()->AddCompany(std::move(parent), true, false);
    QVERIFY(added);
    added->K3Mode = k3 ? 1 : 0;
    QCOMPARE(root->IsK3Group(), k3);
    QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
}

// What a test of group files registers once: the shell's test set-up, the group's file entries
// and the layouts' worksheets.
inline void RegisterGroupFileLibraries()
{
    vntest::InitShellTestCase();
    RegisterGroup();
    RegisterTables();
    // Opening a group asks for its query overview, as the main block registers it.
    RegisterQovDocument();
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
}

// The group-file libraries and, as the main block registers them, what the form pages and the
// worksheets need: the engine's own functions (the forms create their surplus values and ask for
// their pages through them), the form-page and acquisition-overview monitors, the worksheet windows.
inline void RegisterFormPageLibraries()
{
    RegisterGroupFileLibraries();
    RegisterDuzoApi();
    RegisterDuzoModelManagerUi();
    RegisterFrameworkDcUi();
    RegisterGroupUi();
    RegisterTablesUi();
}

inline void UnregisterGroupFileLibraries()
{
    vntest::CleanupShellTestCase();
}

// What RegisterFormPageLibraries registered, undone at the end of a test class.
inline void UnregisterFormPageLibraries()
{
    UnregisterFrameworkDcUi();
    UnregisterMonitorClasses();
    UnregisterDuzoApi();
    UnregisterGroupFileLibraries();
}

// Fresh globals and a fresh data module (with the shell's handlers) for each case.
inline void ResetGroupFileGlobals()
{
    vntest::InitShellTestCaseRun();
    FreeVnGlo();
}

// The files of the settings section "Last files2" as the settings store holds them now.
inline QStringList RecentFiles()
{
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    TZOLSettings& settings = TZOLSettings::GetInstance();
    QStringList names, files;
    settings.ReadSection(QStringLiteral("Last files2"), names, false);
    for (const QString& name : names) {
        QString file;
        settings.ReadString(QStringLiteral("Last files2"), name, file, false);
        files << file;
    }
    return files;
}

// Opens the group file of the folder and marks it changed.
inline TProtoRoot* OpenChangedGroup(GroupFileApp& app, const QString& folder, const QString& name)
{
    TProtoRoot* root = app.OpenGroupFile(name, folder, QString());
    if (root)
        root->SetModified(true);
    return root;
}

// The group the program's open command (without the dialog) opens from the file at Path; nullptr
// when the open fails.
inline TVnRoot* OpenVnGroup(GroupFileApp& app, const QString& path)
{
    const QFileInfo file(path);
    return dynamic_cast<TVnRoot*>(app.OpenGroupFile(file.fileName(), file.absolutePath(), QString()));
}

// Opens the group at Path as a user does: the main window shown and active, Ctrl+O pressed and
// the file dialog answered with Path. The main window, or nullptr when it does not come up.
inline QMainWindow* PressCtrlO(GroupFileApp& app, const QString& path)
{
    app.dialogName = path;
    auto* main = dynamic_cast<QMainWindow*>(app.MainForm());
    if (!main)
        return nullptr;
    main->show();
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main))
        return nullptr;
    VnResourceDataModule().UpdateActions();
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    return main;
}

// The stored bytes of the group file's entry of that type (its index names the entry's file, with or
// without a description); empty when the file has no such entry.
inline QByteArray GroupEntryBytes(const QString& path, const QString& type)
{
    std::unique_ptr<IZipFile> zip = OpenZipFile(path);
    zip->SetPassword(ArchivePasswordFor(QString()));
    const QString index = QString::fromUtf8(zip->ExtractToBytes(kStorageIndexName, 1 << 20));
    const QRegularExpressionMatch entry =
        QRegularExpression(u'"' + type + QStringLiteral("\"><descr(?:/>|>[^<]*</descr>)<names><name>([^<]+)<")).match(index);
    const QByteArray bytes = entry.hasMatch() ? zip->ExtractToBytes(entry.captured(1), 64 << 20) : QByteArray();
    zip->Close();
    return bytes;
}

// Replaces the stored bytes of the group file's entry of that type (its index names the entry's
// file), as a file written elsewhere holds them; false when the file has no such entry.
inline bool ReplaceGroupEntry(const QString& path, const QString& type, QByteArray bytes)
{
    std::unique_ptr<IZipFile> zip = OpenZipFile(path);
    zip->SetPassword(ArchivePasswordFor(QString()));
    const QString index = QString::fromUtf8(zip->ExtractToBytes(kStorageIndexName, 1 << 20));
    const QRegularExpressionMatch entry =
        QRegularExpression(u'"' + type + QStringLiteral("\"><descr(?:/>|>[^<]*</descr>)<names><name>([^<]+)<")).match(index);
    if (!entry.hasMatch())
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    zip->AddStream(buffer, entry.captured(1));
    zip->Close();
    return true;
}

} // namespace shelltest
