/*
 * Checks how documents are accepted, saved, auto-saved, loaded and converted, using real files in
 * temporary folders. The metadata tests run the checks directly on key=value texts, while most
 * others write a file, close its root and load it again. After a load the number of open roots and
 * the list of locked files show whether anything was left behind. The current password and the
 * storage hooks are shared by the whole process, so init resets them before each row. Hooks also
 * stand in for the questions a user would be asked.
 */
#include "common/TestSupport.h"
#include "FrameworkTestSupport.h"

#include "framework/ClientRegisterConnection.h"
#include "framework/DefaultStorageManager.h"
#include "framework/GloClass.h"
#include "framework/TvBasic.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/storage/StorageManager.h"
#include "platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using frametest::NewApp;
using frametest::TestApp;
using vntest::RaisedText;

namespace {

// Message texts become "#number" and every question is recorded and answered.
struct StorageMessageRecorder
{
    // Installs hooks that hold a pointer to this object, so it must not be copied or moved while
    // they are in force. A second recorder would replace the hooks of the first.
    explicit StorageMessageRecorder(int answer = 6)
    {
        TTvMessageHooks hooks;
        // Tests can then compare a message by its number, as in "#10681", without depending on its
        // wording.
        hooks.Text = [](int number, const QStringList&, int, QString&, QString& text) {
            text = QStringLiteral("#%1").arg(number);
        };
        hooks.Ask = [this, answer](int number, const QStringList& parameters, int, bool&, bool, int, const QString&,
                                   int) {
            asked.push_back(QStringLiteral("%1 %2").arg(number).arg(parameters.join(QLatin1Char('|'))));
            return answer;
        };
        SetTvMessageHooks(hooks);
    }
    // Installs empty hooks, not those found at the start; without this the hooks would point to a
    // destroyed recorder.
    ~StorageMessageRecorder() { SetTvMessageHooks({}); }
    QStringList asked;
};

// Turns "BaseId=VN;SeVer=" into two entries, BaseId with VN and SeVer with an empty value. Only
// the first equals sign splits a pair, and a value cannot contain a semicolon.
TStorageMetaData MetaDataOf(const QString& pairs)
{
    TStorageMetaData metaData;
    for (const QString& pair : pairs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        metaData.SetMetaData(pair.left(eq), pair.mid(eq + 1));
    }
    return metaData;
}

// A valid file of this program, before the row's own keys.
const QString kGood = QStringLiteral("SeVer=1104;BaseId=VN;FileVersion=2021.1;");

// The cast relies on the application creating TSeRoot objects or derived ones, as ConvertingApp
// does. Callers give the root back through CloseRoot and do not delete it.
TSeRoot* NewRoot(TestApp& app)
{
    return static_cast<TSeRoot*>(app.OpenNewRoot());
}

// Writes a document with the given password as current one and returns its metadata.
void WriteDocument(TestApp& app, const QString& fileName, const QString& password)
{
    // SaveDocument takes the password from this shared setting, which is still in force when the
    // helper returns. A test that wants another current password must set it afterwards.
    SetCurrentDocumentPassword(password);
    TSeRoot* root = NewRoot(app);
    QVERIFY(TDefaultStorageManager::SaveDocument(root, fileName));
    app.CloseRoot(root->RootId());
}

// A root that records the conversion calls of a load.
class ConvertingRoot : public TSeRoot
{
public:
    // Refers to the list of the application, because a failed load destroys this root before the
    // test reads the calls.
    QStringList& calls;
    bool start = true;
    bool endRaises = false;
    explicit ConvertingRoot(QStringList& record) : calls(record) {}
    // Receives the version read from the file. After a false the load skips FinishConversion and
    // EndConversion and still opens the document.
    bool StartConversion(const QString& version) override
    {
        calls << QStringLiteral("start ") + version;
        return start;
    }
    void FinishConversion() override { calls << QStringLiteral("finish"); }
    void EndConversion() override
    {
        calls << QStringLiteral("end");
        if (endRaises)
            throw EInOutError(QStringLiteral("no template"));
    }
    // No row expects this call. Recording it makes the comparison fail if a load abandons a
    // conversion, even after EndConversion has raised.
    void AbandonConversion() override { calls << QStringLiteral("abandon"); }
};

class ConvertingApp : public TestApp
{
public:
    QStringList calls;
    bool start = true;
    bool endRaises = false;
    // The two settings are copied when a root is created, so they must be set before the load that
    // creates it; changing them later has no effect on an open root.
    std::unique_ptr<TProtoRoot> CreateRoot() override
    {
        auto root = std::make_unique<ConvertingRoot>(calls);
        root->start = start;
        root->endRaises = endRaises;
        return root;
    }
};

} // namespace

class TstDefaultStorageManager : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every row. The code VN and the version 2021.1 are the ones kGood carries, so a
    // row built on kGood can fail only through the keys it adds.
    void init()
    {
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        GetZOLGlobal().SetUserName(QString());
        SetCurrentDocumentPassword(QString());
        SetExpectedBaseId(QString());
        SetDocumentStorageHooks({});
    }
    // The hooks of several tests capture local variables by reference and must be gone once the
    // test function has returned.
    void cleanup() { SetDocumentStorageHooks({}); }

    // Each row is the metadata of one file; error is the raised text, empty when the file is
    // accepted. The current password is ABC in every row.
    void checkMetaData_data()
    {
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<bool>("opening");
        QTest::addColumn<bool>("allowCheckedOut");
        QTest::addColumn<bool>("overrideCheckOut");
        QTest::addColumn<QString>("crc");
        QTest::addColumn<QString>("error");
        QTest::newRow("good") << kGood << true << false << false << "" << "";
        QTest::newRow("password case ignored") << kGood + "Password=abc" << true << false << false << "" << "";
        QTest::newRow("wrong password") << kGood + "Password=XYZ" << true << false << false << "" << "Wrong password.";
        QTest::newRow("locked") << kGood + "SCO_CHECKEDOUT=LOCKED;SCO_CHECKEDOUT_NAME=Kari;SCO_CHECKEDOUT_TIME=2021-03-05 10:00"
                                << true << false << false << "" << "Utcheckad av: Kari, 2021-03-05 10:00";
        // The permission to open a checked-out file counts for opening only; the next row saves
        // with the same permission and is refused.
        QTest::newRow("locked, allowed") << kGood + "SCO_CHECKEDOUT=LOCKED;SCO_CHECKEDOUT_NAME=Kari;SCO_CHECKEDOUT_TIME=t"
                                         << true << true << false << "" << "";
        QTest::newRow("locked, saving") << kGood + "SCO_CHECKEDOUT=LOCKED;SCO_CHECKEDOUT_NAME=Kari;SCO_CHECKEDOUT_TIME=t"
                                        << false << true << false << "" << "Utcheckad av: Kari, t";
        QTest::newRow("older mark") << kGood + "CheckedOut=True;Handläggare=Per;CheckedOutTime=t" << true << false
                                    << false << "" << "Utcheckad av: Per, t";
        QTest::newRow("older mark, override") << kGood + "CheckedOut=True;Handläggare=Per;CheckedOutTime=t" << true
                                              << false << true << "" << "";
        QTest::newRow("other application") << "SeVer=1104;BaseId=XX;FileVersion=2021.1" << true << false << false
                                            << "" << "#10681";
        // A file that names no application is accepted, and the next row shows that saving does
        // not compare the application.
        QTest::newRow("no application") << "SeVer=1104;FileVersion=2021.1" << true << false << false << "" << "";
        QTest::newRow("other application, saving") << "SeVer=1104;BaseId=XX;FileVersion=2021.1" << false << false
                                                   << false << "" << "";
        QTest::newRow("newer version") << "SeVer=1104;BaseId=VN;FileVersion=2099.1" << true << false << false << ""
                                       << "#10081";
        QTest::newRow("too old") << "SeVer=1104;BaseId=VN;FileVersion=2001.9" << true << false << false << ""
                                 << "#10080";
        // Versions are compared as numbers: 98 is below 2001 and so too old, while as text "98.4"
        // would sort after "2021.1" and look newer.
        QTest::newRow("two-digit year is old, not new") << "SeVer=1104;BaseId=VN;FileVersion=98.4" << true << false
                                                        << false << "" << "#10080";
        QTest::newRow("older release by its numbers") << "SeVer=1104;BaseId=VN;FileVersion=2009.10" << true << false
                                                      << false << "" << "";
        QTest::newRow("no version") << "SeVer=1104;BaseId=VN" << true << false << false << "" << "#10080";
        QTest::newRow("newer format") << "SeVer=1105;BaseId=VN;FileVersion=2021.1" << true << false << false << ""
                                      << "#10081";
        QTest::newRow("format missing") << "BaseId=VN;FileVersion=2021.1" << true << false << false << ""
                                        << "#10081";
        // The version 2010.1 is later than the accepted 2009.10, so the refusal comes from the
        // format: text that is not a number is treated like a format that is too new.
        QTest::newRow("format not a number") << "SeVer=11x;BaseId=VN;FileVersion=2010.1" << true << false << false
                                             << "" << "#10081";
        // The checksums are compared only when the program knows its own and both versions are
        // equal. The two rows below each break one of these conditions and are accepted.
        QTest::newRow("crc mismatch") << kGood + "RootCrc=AAAA" << true << false << false << "BBBB" << "#10682";
        QTest::newRow("crc unknown") << kGood + "RootCrc=AAAA" << true << false << false << "" << "";
        QTest::newRow("crc of another release") << "SeVer=1104;BaseId=VN;FileVersion=2020.1;RootCrc=AAAA" << true
                                                << false << false << "BBBB" << "";
    }
    void checkMetaData()
    {
        QFETCH(QString, pairs);
        QFETCH(bool, opening);
        QFETCH(bool, allowCheckedOut);
        QFETCH(bool, overrideCheckOut);
        QFETCH(QString, crc);
        QFETCH(QString, error);
        StorageMessageRecorder messages;
        SetCurrentDocumentPassword(QStringLiteral("ABC"));
        TDocumentStorageHooks hooks;
        hooks.AllowCheckedOutOpen = [allowCheckedOut] { return allowCheckedOut; };
        hooks.RootCrc = [crc] { return crc; };
        SetDocumentStorageHooks(hooks);
        TVorakConnectionBase connection;
        connection.SetOverrideCheckOut(overrideCheckOut);
        TSeRoot root;
        TStorageMetaData metaData = MetaDataOf(pairs);
        TDefaultMetaDataUtils utils(&root, false);
        QCOMPARE(RaisedText([&] { utils.CheckMetaData(metaData, opening); }), error);
        // True for one row, "locked, allowed". The row "locked, saving" has the permission too but
        // does not open, and the CheckedOut row with the override opens without being marked.
        QCOMPARE(root.OpenedCheckedOut(), allowCheckedOut && opening && error.isEmpty() && pairs.contains("LOCKED"));
        if (root.OpenedCheckedOut())
            QCOMPARE(messages.asked, QStringList{QStringLiteral("10657 Kari|t")});
    }

    // A file of this version saved with other forms cannot be read as it is; the message and the log
    // name the version and checksum of both, so that support can tell which build wrote it.
    void sameVersionOtherSchemaNamesBoth()
    {
        TTvMessageHooks messages;
        messages.Text = [](int number, const QStringList& parameters, int, QString&, QString& text) {
            text = QStringLiteral("#%1 %2").arg(number).arg(parameters.join(u'|'));
        };
        SetTvMessageHooks(messages);
        TDocumentStorageHooks hooks;
        hooks.RootCrc = [] { return QStringLiteral("-553685647"); };
        SetDocumentStorageHooks(hooks);
        // Starts from no log, so that the lines found below come from this check.
        QFile::remove(vn::LogFilePath());
        TSeRoot root;
        TStorageMetaData metaData = MetaDataOf(kGood + "RootCrc=1234567");
        TDefaultMetaDataUtils utils(&root, false);
        const QString error = RaisedText([&] { utils.CheckMetaData(metaData, true); });
        // Cleared before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the hooks would stay for later tests.
        SetTvMessageHooks({});
        // The file's version and checksum come first, then those of the program.
        QCOMPARE(error, QStringLiteral("#10682 2021.1|1234567|2021.1|-553685647"));
        QFile log(vn::LogFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(QStringLiteral("version 2021.1 with checksum 1234567"))
                     && logged.contains(QStringLiteral("version 2021.1 with checksum -553685647")),
                 qPrintable(logged));
    }

    // FillMetaData runs twice on the same object, so the second half also shows that existing
    // values are replaced.
    void freshMetaData()
    {
        TSeRoot root;
        TStorageMetaData metaData;
        TDefaultStorageManager::FillMetaData(&root, metaData);
        QCOMPARE(metaData.GetMetaData("SeVer"), QStringLiteral("1104"));
        QCOMPARE(metaData.GetMetaData("BaseId"), QStringLiteral("VN"));
        QCOMPARE(metaData.GetMetaData("FileVersion"), QStringLiteral("2021.1"));
        QCOMPARE(metaData.GetMetaData("Bureau"), QStringLiteral("0"));
        QCOMPARE(metaData.GetMetaData("DeklMode"), QStringLiteral("0 "));
        // With an empty password the key is left out altogether, not written with an empty value.
        QVERIFY(!metaData.Text().contains(QStringLiteral("Password=")));
        SetCurrentDocumentPassword(QStringLiteral("SECRET"));
        root.SetBureauDocument(true);
        TDefaultStorageManager::FillMetaData(&root, metaData);
        QCOMPARE(metaData.GetMetaData("Bureau"), QStringLiteral("1"));
        // Only the first five characters of SECRET come back.
        QCOMPARE(metaData.GetPassword(), QStringLiteral("SECRE"));
    }

    // The file is written with KEY. A right answer opens the document but replaces the current
    // password only if none was set: OLD stays OLD, an empty one becomes KEY.
    void passwordPromptOnOpen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("after");
        QTest::newRow("right password") << "key" << true << "OLD" << "" << "OLD";
        QTest::newRow("right password, none before") << "key" << true << "" << "" << "KEY";
        QTest::newRow("wrong password") << "nope" << true << "OLD" << "Feil passord!" << "OLD";
        QTest::newRow("cancelled") << "" << false << "OLD" << "Feil passord!" << "OLD";
    }
    void passwordPromptOnOpen()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirm);
        QFETCH(QString, before);
        QFETCH(QString, error);
        QFETCH(QString, after);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("group.vtr"));
        auto app = NewApp();
        WriteDocument(*app, file, QStringLiteral("KEY"));
        // Must follow WriteDocument, which leaves KEY as the current password; with that one the
        // file would open without a prompt.
        SetCurrentDocumentPassword(before);
        int prompts = 0;
        TDocumentStorageHooks hooks;
        hooks.RequestPassword = [&](bool opening, QString& text) {
            ++prompts;
            // QVERIFY expands to a return without a value, which does not fit a hook that returns
            // bool, so it gets a lambda of its own.
            [&] { QVERIFY(opening); }();
            text = typed;
            return confirm;
        };
        SetDocumentStorageHooks(hooks);
        TSeRoot* root = nullptr;
        QCOMPARE(RaisedText([&] { root = LoadDocumentFile(file, true); }), error);
        QCOMPARE(prompts, 1);
        QCOMPARE(CurrentDocumentPassword(), after);
        QCOMPARE(app->Count(), error.isEmpty() ? 1 : 0);
        if (root)
            QVERIFY(root->FileLocked());
    }

    // The file on disk has the password KEY and the document to be saved has NEW. Overwriting
    // needs the old password first: a cancelled prompt must leave both file and root untouched,
    // and a right answer lets the file take the new password.
    void savingOverAnotherPassword()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("group.vtr"));
        auto app = NewApp();
        WriteDocument(*app, file, QStringLiteral("KEY"));
        const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        SetCurrentDocumentPassword(QStringLiteral("NEW"));
        TSeRoot* root = NewRoot(*app);
        root->SetModified(true);
        // The hook reads these two by reference, so changing them further down changes its answer
        // without installing it again.
        QString typed = QStringLiteral("wrong");
        bool confirm = false;
        TDocumentStorageHooks hooks;
        hooks.RequestPassword = [&](bool opening, QString& text) {
            [&] { QVERIFY(!opening); }();
            text = typed;
            return confirm;
        };
        SetDocumentStorageHooks(hooks);
        QVERIFY(!TDefaultStorageManager::SaveDocument(root, file));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), before);
        saved.close();
        QVERIFY(root->GetModified());
        QVERIFY(root->DocumentFileName().isEmpty());
        // With the file's old password the save goes through; the file then carries the new one.
        typed = QStringLiteral("key");
        confirm = true;
        QVERIFY(TDefaultStorageManager::SaveDocument(root, file));
        QCOMPARE(CurrentDocumentPassword(), QStringLiteral("NEW"));
        QVERIFY(!root->GetModified());
        QCOMPARE(root->DocumentFileName(), file);
        QVERIFY(root->FileLocked());
        app->CloseRoot(root->RootId());
        TStorageMetaData metaData;
        QCOMPARE(CheckDocumentFile(file, metaData, true), 0);
        QCOMPARE(metaData.GetPassword(), QStringLiteral("NEW"));
    }

    void saveKeepsTheLockAndAutoSaveLeavesIt()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("group.vtr"));
        auto app = NewApp();
        TSeRoot* root = NewRoot(*app);
        QVERIFY(TDefaultStorageManager::SaveDocument(root, file));
        QVERIFY(root->FileLocked());
        QVERIFY(GetLockedFileList().IndexOf(file) >= 0);
        // Saving again over its own locked file works: the lock is dropped for the save.
        QVERIFY(TDefaultStorageManager::SaveDocument(root, file));
        QVERIFY(GetLockedFileList().IndexOf(file) >= 0);
        // The first automatic save numbers the root; it clears the root's auto-save mark.
        QCOMPARE(root->AssignedRootNumber(), -1);
        root->SetModified(true);
        QVERIFY(root->NeedsAutoSave());
        TDefaultStorageManager::AutoSaveDocument(root);
        QCOMPARE(root->AssignedRootNumber(), 0);
        QCOMPARE(QFileInfo(root->AutoSaveFileName()).fileName(), QStringLiteral("master_0.vn~"));
        QVERIFY(QFileInfo::exists(root->AutoSaveFileName()));
        // The auto-save copy is not locked, while the lock on the document itself stays.
        QCOMPARE(GetLockedFileList().IndexOf(root->AutoSaveFileName()), -1);
        QVERIFY(GetLockedFileList().IndexOf(file) >= 0);
        // The auto-save mark and the modified mark are separate: the automatic save clears the
        // first, while SaveDocument clears the second.
        QVERIFY(!root->NeedsAutoSave());
        QVERIFY(root->GetModified());
        // With all ten numbers taken a root gets none and is not auto-saved.
        for (int i = 1; i < 10; ++i)
            QCOMPARE(NewRoot(*app)->RootNumber(), i);
        // The first root holds 0 and the loop took 1 to 9, so this eleventh root gets -1. The test
        // owns it and the unique_ptr deletes it, unlike the roots that the application holds.
        std::unique_ptr<TProtoRoot> extra(app->NewRoot(false));
        auto* unnumbered = static_cast<TSeRoot*>(extra.get());
        unnumbered->SetModified(true);
        TDefaultStorageManager::AutoSaveDocument(unnumbered);
        QCOMPARE(unnumbered->RootNumber(), -1);
        QVERIFY(!QFileInfo::exists(unnumbered->AutoSaveFileName()));
        QVERIFY(unnumbered->NeedsAutoSave());
    }

    void refusedFilesLeaveNothingOpen_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("seVer");
        QTest::addColumn<QString>("error");
        QTest::newRow("newer program") << "2099.1" << "1104" << "#10081";
        QTest::newRow("too old") << "2001.9" << "1104" << "#10080";
        QTest::newRow("format missing") << "2021.1" << "" << "#10081";
    }
    void refusedFilesLeaveNothingOpen()
    {
        QFETCH(QString, version);
        QFETCH(QString, seVer);
        QFETCH(QString, error);
        StorageMessageRecorder messages;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("group.vtr"));
        auto app = NewApp();
        TSeRoot* root = NewRoot(*app);
        TStorageMetaData metaData = MetaDataOf(QStringLiteral("BaseId=VN;FileVersion=%1;SeVer=%2").arg(version, seVer));
        // SaveStorage is called directly because SaveDocument would fill in the program's own
        // version and format.
        SaveStorage({StorageObjectOf(*root)}, metaData, file, nullptr, nullptr);
        app->CloseRoot(root->RootId());
        // Becomes true if the load hands the refused file on to OpenDocumentInto, which must not
        // happen once its metadata has been read and rejected.
        bool legacy = false;
        TDocumentStorageHooks hooks;
        hooks.OpenDocumentInto = [&](const QString&, TSeRoot*) { legacy = true; return 0; };
        SetDocumentStorageHooks(hooks);
        QCOMPARE(RaisedText([&] { LoadDocumentFile(file, true); }), error);
        QVERIFY(!legacy);
        // The root created for the load must be closed and the file unlocked again after the
        // error.
        QCOMPARE(app->Count(), 0);
        QCOMPARE(GetLockedFileList().IndexOf(file), -1);
    }

    // The stored document is written by this program; remake it with
    //   VANTREL_REMAKE_FIXTURES=1 build-test/tests/tst_framework storedDocumentOpens
    void storedDocumentOpens()
    {
        const QString file = vntest::FixturesDir() + QStringLiteral("/storage/minimal.vtr");
        auto app = NewApp();
        if (qEnvironmentVariableIsSet("VANTREL_REMAKE_FIXTURES")) {
            QFile::remove(file);
            TSeRoot* root = NewRoot(*app);
            QVERIFY(TDefaultStorageManager::SaveDocument(root, file));
            app->CloseRoot(root->RootId());
        }
        TStorageMetaData metaData;
        QCOMPARE(CheckDocumentFile(file, metaData, true), 0);
        QCOMPARE(metaData.GetMetaData("SeVer"), QStringLiteral("1104"));
        QCOMPARE(metaData.GetMetaData("BaseId"), QStringLiteral("VN"));
        QCOMPARE(metaData.GetMetaData("DeklMode"), QStringLiteral("0 "));
        TSeRoot* root = LoadDocumentFile(file, false);
        QVERIFY(root && root->FileLocked());
        app->CloseRoot(root->RootId());
        QCOMPARE(GetLockedFileList().IndexOf(file), -1);
    }

    // Conversion runs for the older files, in the order start, finish, end. An error in end makes
    // the load fail, while a false from start does not.
    void olderVersionsAreConverted_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("endRaises");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("open");
        QTest::newRow("same version") << "2021.1" << true << false << QStringList{} << true;
        QTest::newRow("older version") << "2013.1" << true << false
                                       << QStringList{u"start 2013.1"_qs, u"finish"_qs, u"end"_qs} << true;
        QTest::newRow("no converter") << "2013.1" << false << false << QStringList{u"start 2013.1"_qs} << true;
        QTest::newRow("the group steps fail") << "2013.1" << true << true
                                              << QStringList{u"start 2013.1"_qs, u"finish"_qs, u"end"_qs} << false;
    }
    void olderVersionsAreConverted()
    {
        QFETCH(QString, version);
        QFETCH(bool, start);
        QFETCH(bool, endRaises);
        QFETCH(bool, open);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("group.vtr"));
        auto app = TProtoPlatForm::Create<ConvertingApp>();
        QVERIFY(app);
        TSeRoot* written = NewRoot(*app);
        TStorageMetaData metaData = MetaDataOf(QStringLiteral("BaseId=VN;SeVer=1104;FileVersion=") + version);
        SaveStorage({StorageObjectOf(*written)}, metaData, file, nullptr, nullptr);
        app->CloseRoot(written->RootId());
        // Set after the writing root is closed, so that they reach the root that the load creates.
        app->start = start;
        app->endRaises = endRaises;
        const QString error = RaisedText([&] { LoadDocumentFile(file, false); });
        // QTEST compares with the calls column by name, which is why that column is not fetched
        // above. The list belongs to the application and can be read even when the load failed.
        QTEST(app->calls, "calls");
        QCOMPARE(error.isEmpty(), open);
        QCOMPARE(app->Count(), open ? 1 : 0);
    }

    // The file written here is no zip document, so the load depends on the hooks: without them it
    // raises and the check gives 1, with them the load succeeds.
    void olderFormatsGoThroughTheHooks()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("old.vtr"));
        QFile plain(file);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a zip document");
        plain.close();
        auto app = NewApp();
        QCOMPARE(RaisedText([&] { LoadDocumentFile(file, false); }),
                 QStringLiteral("Unknown file format in file %1.").arg(file));
        QCOMPARE(app->Count(), 0);
        TStorageMetaData metaData;
        QCOMPARE(CheckDocumentFile(file, metaData, false), 1);
        TDocumentStorageHooks hooks;
        // The check does not hand this number on as it is: for 5 it gives 4.
        hooks.CheckLegacyDocumentFile = [](const QString&, TStorageMetaData&) { return 5; };
        // Reads nothing and reports 0, which is enough for the load to return the root.
        hooks.OpenDocumentInto = [](const QString&, TSeRoot*) { return 0; };
        SetDocumentStorageHooks(hooks);
        QCOMPARE(CheckDocumentFile(file, metaData, true), 4);
        TSeRoot* root = LoadDocumentFile(file, false);
        QVERIFY(root);
        QVERIFY(root->FileLocked());
    }
};

VN_TEST_CLASS(TstDefaultStorageManager);
#include "tst_DefaultStorageManager.moc"
