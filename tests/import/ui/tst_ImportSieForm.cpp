#include "import/ImportTestSupport.h"

#include "System/Base/ZolSettings.h"
#include "group/VnSettings.h"
#include "group/CompanyListHooks.h"
#include "import/ui/ImportCompanies.h"
#include "import/ui/ImportSieForm.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

using namespace importtest;

namespace {

QStringList GridFiles(const TImportSIEForm& form)
{
    QStringList files;
    for (int row = 0; row < form.ImportStringGrid()->rowCount(); ++row) {
        const QTableWidgetItem* item = form.ImportStringGrid()->item(row, 4);
        files << (item ? item->text() : QString());
    }
    return files;
}

// Copies fixtures of the SIE folder into `folder`.
void CopyFixtures(const QString& folder, const QStringList& names)
{
    for (const QString& name : names)
        QFile::copy(SieFixturesDir() + u'/' + name, folder + u'/' + name);
}

// Picks `folder` in the folder browser as soon as it is up.
void WhenFolderBrowser(const QString& folder)
{
    vntest::WhenModal<QFileDialog>([folder](QFileDialog& dialog) {
        dialog.setDirectory(folder);
        QMetaObject::invokeMethod(&dialog, "accept");
    });
}

void PressKey(TImportSIEForm& form, Qt::Key key)
{
    QTest::keyClick(form.ImportStringGrid(), key);
}

// A balanced company file of 2026 with the given number line (none when empty) and further
// header lines, its date set to 25 December 2026 at noon.
QString CompanyFile(const QString& folder, const QString& name, const QString& orgNoLine, const QString& company,
                    const QStringList& more = {})
{
    QStringList lines{u"#FLAGGA 0"_qs};
    if (!orgNoLine.isEmpty())
        lines << orgNoLine;
    lines << u"#FNAMN \""_qs + company + u'"' << u"#RAR 0 20260101 20261231"_qs << more
          << u"#KONTO 1930 \"Bank\""_qs << u"#KONTO 2081 \"Kapital\""_qs << u"#UB 0 1930 1000.00"_qs
          << u"#UB 0 2081 -1000.00"_qs;
    const QString path = WriteSieFile(folder, name, lines);
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime(QDate(2026, 12, 25), QTime(12, 0)), QFileDevice::FileModificationTime);
    return path;
}

} // namespace

class ImportSieFormTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        InitMessages(QStringLiteral("VN"), 1044, false);
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    void init() { SetImportBalanceZero(false); }

    // The first file becomes the parent company, the next a subsidiary; rows sort by company name
    // and the group's companies leave the list.
    void importsParentThenSubsidiary()
    {
        ImportRecorder recorder;
        QTemporaryDir dir, other;
        CopyFixtures(dir.path(), {u"Sie1.se"_qs, u"Test1.SE"_qs, u"typ1.se"_qs});
        SetSieImportFolder(dir.path());
        grouptest::ListRoot root;
        TImportSIEForm form(&root, kImportSieFiles);
        const QString folder = dir.path() + u'/';
        QCOMPARE(form.windowTitle(), u"Importer morselskap fra mappen: "_qs + folder);
        QCOMPARE(GridFiles(form), (QStringList{u"Test1.SE"_qs, u"Sie1.se"_qs, u"typ1.se"_qs}));
        QCOMPARE(form.ImportStringGrid()->item(1, 0)->text(), u"Övningsbolaget AB"_qs);
        QCOMPARE(form.ImportStringGrid()->horizontalHeaderItem(0)->text(), u"Firmanavn"_qs);
        QCOMPARE(form.ImportStringGrid()->horizontalHeaderItem(4)->text(), u"Filnavn"_qs);
        QVERIFY(!form.ImportAccountWithZeroBalanceCheckBox()->isChecked());

        form.ImportStringGrid()->selectRow(1);
        QTest::mouseClick(form.ImportButton(), Qt::LeftButton);
        QVERIFY(form.Imported());
        const TJuridicalPerson* parent = root.List->GetParentCompany();
        QVERIFY(parent);
        QCOMPARE(parent->Name(), u"Övningsbolaget AB"_qs);
        QCOMPARE(parent->Relation, u"MS"_qs);
        QCOMPARE(GridFiles(form), (QStringList{u"Test1.SE"_qs, u"typ1.se"_qs}));
        QCOMPARE(form.windowTitle(), u"Importer datterselskaper fra mappen: "_qs + folder);

        form.ImportStringGrid()->selectRow(0);
        PressKey(form, Qt::Key_Return);
        QCOMPARE(root.List->GetChildCount(), 1);
        const TJuridicalPerson* child = root.List->GetChildCompany(0);
        QCOMPARE(child->Name(), u"Exempelföretag 44"_qs);
        QCOMPARE(child->Relation, u"DS"_qs);
        QCOMPARE(child->Share, u"100"_qs);
        QCOMPARE(GridFiles(form), QStringList{u"typ1.se"_qs});
        QCOMPARE(form.ImportStringGrid()->currentRow(), 0);

        // Another folder, then "&Stäng": keep it as the default folder?
        WhenFolderBrowser(other.path());
        QTest::mouseClick(form.BrowseButton(), Qt::LeftButton);
        QCOMPARE(form.Folder(), other.path() + u'/');
        QCOMPARE(GridFiles(form), QStringList{QString()});
        QVERIFY(!form.ImportButton()->isEnabled() && !form.DeleteButton()->isEnabled());
        recorder.Questions.Asked.clear();
        QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
        QCOMPARE(recorder.Questions.Asked, QStringList{u"86 "_qs});
        QCOMPARE(GetSieImportFolder(false), other.path() + u'/');
        QCOMPARE(TZOLSettings::GetInstance().ReadInteger(u"ImportDlg"_qs, u"Col1"_qs, false, 0),
                 form.ImportStringGrid()->columnWidth(0));
    }

    // A parent read from a file without a number (the user typed one) is that file's company all
    // the same: the list leaves the file out, so that no Return imports the parent again as its
    // own subsidiary, and updating the parent from it asks for no number again. Dates read
    // dd.mm.yyyy.
    void leavesOutTheFilesTheGroupWasReadFrom()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        const QString parentFile = CompanyFile(dir.path(), u"mor.se"_qs, u"#ORGNR"_qs, u"Mor AB"_qs);
        CompanyFile(dir.path(), u"datter.se"_qs, u"#ORGNR 556000-0000"_qs, u"Datter AB"_qs);
        SetSieImportFolder(dir.path());
        grouptest::ListRoot root;
        TImportSIEForm form(&root, kImportSieFiles);
        QCOMPARE(GridFiles(form), (QStringList{u"datter.se"_qs, u"mor.se"_qs}));
        QCOMPARE(form.ImportStringGrid()->item(0, 3)->text(), u"25.12.2026"_qs);
        QCOMPARE(form.ImportStringGrid()->item(1, 3)->text(), u"25.12.2026"_qs);

        recorder.Answers << u"556677-8899"_qs;
        form.ImportStringGrid()->selectRow(1);
        PressKey(form, Qt::Key_Return);
        const TJuridicalPerson* parent = root.List->GetParentCompany();
        QVERIFY(parent);
        QCOMPARE(parent->CompanyId(), u"556677-8899"_qs);
        QCOMPARE(recorder.Inputs.size(), 1);
        QCOMPARE(GridFiles(form), QStringList{u"datter.se"_qs});
        // The one row left is marked again: Return imports the subsidiary, and the list is empty.
        PressKey(form, Qt::Key_Return);
        QCOMPARE(root.List->GetChildCount(), 1);
        QCOMPARE(root.List->GetChildCompany(0)->Name(), u"Datter AB"_qs);
        QCOMPARE(GridFiles(form), QStringList{QString()});
        PressKey(form, Qt::Key_Return);
        QCOMPARE(root.List->GetChildCount(), 1);

        QVERIFY(root.List->UpdateFromCompanyFile(parent->CompanyId(), parentFile, kReadAddress | kReadAccounts));
        QCOMPARE(recorder.Inputs.size(), 1);
        QCOMPARE(parent->CompanyId(), u"556677-8899"_qs);
    }

    void currencyOfTheBooks_data()
    {
        QTest::addColumn<QString>("currencyLine");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("currency");
        QTest::newRow("euro") << "#VALUTA EUR" << true << "EUR";
        QTest::newRow("quoted, small letters") << "#VALUTA \"sek\"" << true << "SEK";
        QTest::newRow("kroner") << "#VALUTA NOK" << false << "";
        QTest::newRow("none named") << "" << false << "";
    }
    // A subsidiary whose file keeps its books in another currency comes in as a foreign company in
    // that currency, and the user is told; the parent's own currency line changes nothing.
    void currencyOfTheBooks()
    {
        QFETCH(QString, currencyLine);
        QFETCH(bool, foreign);
        QFETCH(QString, currency);
        ImportRecorder recorder;
        QTemporaryDir dir;
        const QStringList more = currencyLine.isEmpty() ? QStringList() : QStringList{currencyLine};
        CompanyFile(dir.path(), u"a-mor.se"_qs, u"#ORGNR 556677-8899"_qs, u"A Mor AB"_qs, more);
        const QString child = CompanyFile(dir.path(), u"b-datter.se"_qs, u"#ORGNR 556000-0000"_qs, u"B Datter GmbH"_qs, more);
        SetSieImportFolder(dir.path());
        grouptest::ListRoot root;
        TImportSIEForm form(&root, kImportSieFiles);
        form.ImportStringGrid()->selectRow(0);
        PressKey(form, Qt::Key_Return);
        PressKey(form, Qt::Key_Return);
        QVERIFY(root.List->GetParentCompany() && root.List->GetChildCount() == 1);
        QVERIFY(!root.List->GetParentCompany()->IsForeign());
        const TJuridicalPerson* subsidiary = root.List->GetChildCompany(0);
        QCOMPARE(subsidiary->IsForeign(), foreign);
        const QStringList told = recorder.Messages.filter(QRegularExpression(u"^10880 "_qs));
        if (foreign) {
            QCOMPARE(subsidiary->GetCurrency(), currency);
            QCOMPARE(told, QStringList{u"10880 B Datter GmbH|%1|%2"_qs.arg(currency, child)});
        } else {
            QCOMPARE(told, QStringList());
        }
    }

    // A failed import leaves the dialog's answer false; so does closing without an import.
    void answersTrueOnlyForAnImport()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        CopyFixtures(dir.path(), {u"BokSald.SE"_qs});
        SetSieImportFolder(dir.path());
        grouptest::ListRoot root;
        vntest::WhenModal<TImportSIEForm>([](TImportSIEForm& form) {
            form.ImportStringGrid()->selectRow(0);
            QTest::mouseClick(form.ImportButton(), Qt::LeftButton);
            QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
        });
        QVERIFY(!ShowImportDialog(&root, kImportSieFiles));
        QCOMPARE(recorder.MessageNumbers(), QList<int>{23});
        QVERIFY(!root.List->HasParentCompany());
    }

    // Deleting asks (32) and removes the file; the same row number stays selected, or the last.
    void deletesFiles()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        CopyFixtures(dir.path(), {u"Sie1.se"_qs, u"Test1.SE"_qs});
        SetSieImportFolder(dir.path());
        grouptest::ListRoot root;
        TImportSIEForm form(&root, kImportSieFiles);
        form.ImportStringGrid()->selectRow(1);
        recorder.Questions.DefaultAnswer = kGroupAnswerNo;
        QTest::mouseClick(form.DeleteButton(), Qt::LeftButton);
        QCOMPARE(recorder.Questions.Asked, QStringList{u"32 Sie1.se"_qs});
        QVERIFY(QFile::exists(dir.filePath(u"Sie1.se"_qs)));
        recorder.Questions.DefaultAnswer = kGroupAnswerYes;
        PressKey(form, Qt::Key_Delete);
        QVERIFY(!QFile::exists(dir.filePath(u"Sie1.se"_qs)));
        QCOMPARE(GridFiles(form), QStringList{u"Test1.SE"_qs});
        QCOMPARE(form.ImportStringGrid()->currentRow(), 0);
        PressKey(form, Qt::Key_Delete);
        QCOMPARE(GridFiles(form), QStringList{QString()});
        QVERIFY(!form.ImportButton()->isEnabled() && !form.DeleteButton()->isEnabled());
        // Delete and Enter in an empty list do nothing.
        recorder.Questions.Asked.clear();
        PressKey(form, Qt::Key_Delete);
        PressKey(form, Qt::Key_Return);
        QVERIFY(recorder.Questions.Asked.isEmpty());
        QVERIFY(!root.List->HasParentCompany());
    }

    // Escape closes without question 86 and without storing the column widths.
    void escapeAsksNothing()
    {
        ImportRecorder recorder;
        QTemporaryDir dir, other;
        SetSieImportFolder(dir.path());
        grouptest::ListRoot root;
        TImportSIEForm form(&root, kImportSieFiles);
        WhenFolderBrowser(other.path());
        form.BrowseButtonClick();
        form.ImportStringGrid()->setColumnWidth(0, 99);
        PressKey(form, Qt::Key_Escape);
        QVERIFY(recorder.Questions.Asked.isEmpty());
        QCOMPARE(GetSieImportFolder(false), dir.path());
        QVERIFY(TZOLSettings::GetInstance().ReadInteger(u"ImportDlg"_qs, u"Col1"_qs, false, 0) != 99);
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    // A folder not made yet (a fresh home's default folder) starts the list at the nearest folder
    // above it that exists, without a message, and the caption names that folder.
    void missingFolder()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        CopyFixtures(dir.path(), {u"Test1.SE"_qs});
        SetSieImportFolder(dir.filePath(u"gone/deeper"_qs));
        grouptest::ListRoot root;
        TImportSIEForm form(&root, kImportSieFiles);
        QVERIFY(recorder.MessageNumbers().isEmpty());
        QCOMPARE(form.Folder(), dir.path() + u'/');
        QVERIFY(form.windowTitle().endsWith(dir.path() + u'/'));
        QCOMPARE(GridFiles(form), QStringList{u"Test1.SE"_qs});
        // The setting stays as the user left it.
        QCOMPARE(GetSieImportFolder(false), dir.filePath(u"gone/deeper"_qs));
    }

    // The shared import operation: the group document is made when none is open; after an import
    // the shell shows the company list, after none it closes the document it made.
    void importCompanies()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        CopyFixtures(dir.path(), {u"Test1.SE"_qs});
        SetSieImportFolder(dir.path());
        std::unique_ptr<grouptest::ListRoot> document;
        const TVnRootProvider previous = SetVnRootProvider([&document](bool activate) -> IGroupRoot* {
            if (!document && activate)
                document = std::make_unique<grouptest::ListRoot>();
            return document.get();
        });
        QStringList shellCalls;
        TImportCompaniesShell shell;
        shell.RefreshPeriodNotice = [&shellCalls] { shellCalls << u"period"_qs; };
        shell.QueueShowCompanyList = [&shellCalls] { shellCalls << u"company list"_qs; };
        shell.CloseAllAndShowStartPage = [&shellCalls, &document] {
            shellCalls << u"start page"_qs;
            document.reset();
        };

        vntest::WhenModal<TImportSIEForm>([](TImportSIEForm& form) { form.reject(); });
        QVERIFY(!ImportCompanies(kImportSieFiles, shell));
        QCOMPARE(shellCalls, QStringList{u"start page"_qs});
        QVERIFY(!document);

        shellCalls.clear();
        vntest::WhenModal<TImportSIEForm>([](TImportSIEForm& form) {
            form.ImportStringGrid()->selectRow(0);
            form.ImportButtonClick();
            form.reject();
        });
        QVERIFY(ImportCompanies(kImportSieFiles, shell));
        QCOMPARE(shellCalls, (QStringList{u"period"_qs, u"company list"_qs}));
        QVERIFY(document && document->List->HasParentCompany());

        // With a document open before, nothing imported closes nothing.
        shellCalls.clear();
        vntest::WhenModal<TImportSIEForm>([](TImportSIEForm& form) { form.reject(); });
        QVERIFY(!ImportCompanies(kImportSieFiles, shell));
        QVERIFY(shellCalls.isEmpty());
        SetVnRootProvider(previous);
    }
};

VN_TEST_CLASS(ImportSieFormTest);
#include "tst_ImportSieForm.moc"
