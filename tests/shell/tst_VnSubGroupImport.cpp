/*
 * Offers an open group its own saved copy as a sub-group and checks that the import turns it down
 * without a trace. The group is saved and copied, and the copy is picked in the file dialog that
 * the menu action opens. The recorded message, the count of open roots, the group itself and its
 * child list then show what the import did.
 */
#include "ImportedGroup.h"
#include "group/CompanyList.h"
#include "import/ui/ImportUiLibrary.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QFileDialog>

using namespace shelltest;

namespace {

int OpenRootCount(const TVnApp& app)
{
    return app.Count();
}

} // namespace

// "Importera undervantrol..." of the main window opens the chosen group file beside the group and
// closes it again, whatever the import's outcome.
class VnSubGroupImportTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterImportUi();
    }
    void cleanupTestCase() { UnregisterGroupFileLibraries(); }
    void init() { ResetGroupFileGlobals(); }

    void companyAlreadyInTheGroup()
    {
        ImportedGroup group({QStringLiteral("Sie1.se")});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        QTemporaryDir dir;
        // A copy, since the saved file stays held by the open group.
        const QString saved = dir.filePath(u"group.vtr"_qs);
        const QString file = dir.filePath(u"sub.vtr"_qs);
        QVERIFY(TDefaultStorageManager::SaveDocument(root, saved));
        QVERIFY(QFile::copy(saved, file));
        const int roots = OpenRootCount(*group.App);
        group.Module.UpdateActions();
        QAction* item = group.Module.Action(QStringLiteral("ImportSubGroupAction"));
        QVERIFY(item && item->isEnabled());
        // Registered before the trigger, since the dialog is modal and has to be answered while it
        // runs.
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) {
            dialog.selectFile(file);
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        group.Recorder.Messages.clear();
        item->trigger();
        group.RunQueue();
        // The copy holds the same parent company as the open group, so message 160 is expected
        // with that company's id and no child is added.
        const QString parentId = root->FindCompanyList()->GetParentCompany()->CompanyId();
        QCOMPARE(group.Recorder.Messages, QStringList{u"160 "_qs + parentId});
        QCOMPARE(OpenRootCount(*group.App), roots);
        QCOMPARE(group.Root(), root);
        QCOMPARE(root->FindCompanyList()->GetChildCount(), 0);
    }
};

VN_TEST_CLASS(VnSubGroupImportTest);
#include "tst_VnSubGroupImport.moc"
