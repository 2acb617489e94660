#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "import/ConversionTestSupport.h"
#include "import/GroupConversionTestSupport.h"
#include "import/ImportTestSupport.h"

#include "System/Base/storage/ZipFile.h"
#include "System/Base/storage/ZipStorage.h"
#include "System/Base/ui/ShowMemoForm.h"
#include "group/GroupStream.h"
#include "group/SortedAccountList.h"
#include "framework/QovDocument.h"
#include "group/LayoutFile.h"
#include "import/ui/ImportUiLibrary.h"
#include "shell/VnResourceDataModule.h"
#include "tables/GridManager.h"
#include "tables/VnGrid.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QBuffer>
#include <QFileDialog>
#include <QtEndian>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace shelltest;

namespace {

const QString kOldGroupVersion = QStringLiteral("2013.1");

TGridManager& OldFileGrid(TVnRoot& root, bool income)
{
    return *dynamic_cast<TGridManager*>((income ? root.IncomeLayout() : root.BalanceLayout())->GridManager());
}

int OldFileRowOf(TVnRowManager* layout, const QString& guid)
{
    for (int i = 0; layout && i < layout->TableRowCount(); ++i)
        if (layout->TableRowAt(i)->GUID().compare(guid, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Writes its documents as the older version: "FileVersion" names 2013.1.
class OldVersionApp : public TVnApp
{
public:
    OldVersionApp() : TVnApp(QStringList{}) {}
    void FillDocumentMetaData(TStorageMetaData& metaData) override
    {
        TVnApp::FillDocumentMetaData(metaData);
        metaData.SetMetaData(QStringLiteral("FileVersion"), kOldGroupVersion);
    }
};

// The company's record as 2013.1 wrote it: the fields that came with 2014.2 (K3 mode, acquisition
// date, consolidation stamps, notes, special rows) are not there.
QByteArray CompanyRecordOf2013(const TJuridicalPerson& company, QByteArray& today)
{
    QBuffer record;
    record.open(QIODevice::WriteOnly);
    TGroupWriter writer(record);
    company.SaveToStream(writer);
    today = record.data();
    QBuffer accounts;
    accounts.open(QIODevice::WriteOnly);
    company.Accounts().SaveToStream(accounts);
    // Text block, memo block (each a length and its bytes), chart, foreign and source bytes.
    const auto blockEnd = [&today](qsizetype at) { return at + 4 + qFromLittleEndian<qint32>(today.constData() + at); };
    const qsizetype head = blockEnd(blockEnd(0)) + 3;
    const qsizetype accountsAt = today.indexOf(accounts.data(), head);
    if (accountsAt < 0)
        return {};
    return today.left(head) + accounts.data() + today.right(1);
}

// Puts the company list of a group file into the format of 2013.1: the program writes today's
// format whatever version the file names.
bool WriteCompanyListOf2013(const QString& path, const QByteArray& today, const QByteArray& old)
{
    std::unique_ptr<IZipFile> zip = OpenZipFile(path);
    zip->SetPassword(ArchivePasswordFor(QString()));
    for (int i = 0; i < zip->GetCount(); ++i) {
        QByteArray entry = zip->ExtractIndexToBytes(i, 1 << 24);
        const qsizetype at = entry.indexOf(today);
        if (old.isEmpty() || !entry.mid(1, 11).startsWith("CompanyList") || at < 0)
            continue;
        entry.replace(at, today.size(), old);
        qToLittleEndian<qint32>(qint32(entry.size()), entry.data() + 41);
        QBuffer buffer(&entry);
        buffer.open(QIODevice::ReadOnly);
        zip->AddStream(buffer, zip->GetZipEntry(i).GetName());
        zip->Close();
        return true;
    }
    return false;
}

// A group file of version 2013.1: the old layouts, the parent company with an account on a row the
// current layouts do not know, and an adjustment of 123 on the old minority row.
void WriteOldGroupFile(const QString& path)
{
    auto app = TProtoPlatForm::Create<OldVersionApp>();
    auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
    QVERIFY(root);
    convtest::ConvLayouts(*root, true);
    TJuridicalPerson* parent = root->GetCompanyList()->AddGroupCompany(grouptest::MakeCompany(
        root, u"911111111"_qs, u"Mor AS"_qs, {{1930, 800}, {2050, -500}, {3010, -300}}, u"01012012-31122012"_qs));
    QVERIFY(parent);
    root->IncomeLayout()->PlaceAllCompanies();
    root->BalanceLayout()->PlaceAllCompanies();
    auto column = std::make_unique<TVnColumn>(root->IncomeLayout()->TableRowCount());
    column->SetKind(2);
    column->SetId(u"j1"_qs);
    column->SetCaption(u"Justering B"_qs);
    TVnColumn* adjustment = OldFileGrid(*root, true).AddGroupColumn(std::move(column));
    QVERIFY(adjustment);
    adjustment->GetCell(OldFileRowOf(root->IncomeLayout(), convtest::kOldMinority))->SetValue(123);
    QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
    QByteArray today;
    const QByteArray old = CompanyRecordOf2013(*parent, today);
    app.reset(); // the open group holds its file
    QVERIFY(WriteCompanyListOf2013(path, today, old));
}

} // namespace

// File > Open of a group file of an older version: the file opens converted to the current
// layouts, the accounts that could not be carried over are listed, and the group is a new,
// unsaved one.
class VnOldGroupFileTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterImportUi();
    }
    void cleanupTestCase()
    {
        UnregisterQovDocument();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        // The query overviews a group file holds, as the program registers them.
        RegisterQovDocument();
    }

    void olderFileOpensConverted()
    {
        importtest::ImportRecorder recorder; // the import's conversion hooks, as the program has them
        QTemporaryDir dir;
        const QString file = dir.filePath(u"gammel.vtr"_qs);
        WriteOldGroupFile(file);
        // The program folder of the conversion: the shipped empty conversion table and a layout
        // template holding the current rows.
        QTemporaryDir program;
        QVERIFY(vntest::WriteFileBytes(program.filePath(u"VNCNVTAB.ARR"_qs), QByteArray(6, '\0')));
        {
            TVnRoot current;
            convtest::ConvLayouts(current, false);
            WriteLayoutFile(current, program.filePath(u"VNMALL.001"_qs));
        }

        GroupFileMessages messages;
        // The shell goes after the program object.
        const auto unregister = qScopeGuard([] { UnregisterShell(); });
        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        RegisterShell();
        TVnResourceDataModule& module = VnResourceDataModule();
        module.UpdateActions();
        QAction* open = module.Action(u"OpenAction"_qs);
        QVERIFY(open && open->isEnabled());
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QString reportCaption;
        QString report;
        vntest::WhenModal<TVnShowMemoForm>([&](TVnShowMemoForm& form) {
            reportCaption = form.windowTitle() + u'|' + form.HeaderLabel()->text();
            report = form.Memo()->toPlainText();
            form.accept();
        });
        qputenv("VANTREL_PROGRAM_DIR", program.path().toUtf8());
        const auto buildProgramDir = qScopeGuard([] { vntest::UseBuildProgramDir(); });
        open->trigger();
        vntest::UseBuildProgramDir();

        auto* root = dynamic_cast<TVnRoot*>(app->CurrentRoot());
        QVERIFY(root);
        QCOMPARE(reportCaption, u"Konvertering av gamle filer|Kontoer som ikke kunne konverteres:"_qs);
        // The account on the unknown row is listed; those on mapped rows are not.
        const QStringList lines = report.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(u"Mor AS\tUkjent rad\t800"_qs), qPrintable(report));
        QVERIFY2(lines.filter(u"Minoritet"_qs).isEmpty() && lines.filter(u"Annen egenkapital"_qs).isEmpty(),
                 qPrintable(report));
        QVERIFY(root->GetModified());
        QVERIFY(root->DocumentFileName().isEmpty());
        // The adjustment stands on the new minority row, in the same column.
        const int row = OldFileRowOf(root->IncomeLayout(), u"{ADA86776-E707-4F02-8CF8-C44152F4F884}"_qs);
        QVERIFY(row >= 0);
        const TVnGroupColumn* adjustments = OldFileGrid(*root, true).GroupGrid().GroupColumnOfKind(2);
        QVERIFY(adjustments);
        QStringList columns;
        for (int k = 0; k < adjustments->ColumnCount(); ++k)
            if (adjustments->GetColumn(k)->Caption() == u"Justering B"_qs)
                columns << QStringLiteral("%1 %2").arg(adjustments->GetColumn(k)->Id())
                               .arg(adjustments->GetColumn(k)->GetCell(row)->GetValue());
        QCOMPARE(columns, QStringList{u"j1 123"_qs});
        QVERIFY(root->IncomeLayout()->FindRowByGuid(kConvResultRowGuid));
        QVERIFY(!root->BalanceLayout()->FindRowByGuid(convtest::kOldEquity));
        QCOMPARE(GetZOLGlobal().RunningConversion(), nullptr);
    }
};

VN_TEST_CLASS(VnOldGroupFileTest);
#include "tst_VnOldGroupFile.moc"
