/*
 * Checks the dialog that updates a group's companies from their SIE files, and the file search
 * behind it. Each test builds its own UpdateGroup: three files in a temporary folder, imported as
 * one parent and two subsidiaries with a bank balance of 100. A test then changes a file, a link
 * or an answer, works the form without showing it, and compares balances, source files and the
 * questions asked. Grid row 0 is the parent and row n the child at position n - 1.
 */
#include "import/ImportTestSupport.h"

#include "System/Base/ZolSettings.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "import/CompanyUpdate.h"
#include "import/ui/UpdateWithSieForm.h"
#include "group/GroupUtils.h"
#include <QLabel>

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace importtest;

namespace {

// Writes the SIE file of one company with its bank balance (against equity).
QString WriteUpdateSie(const QString& folder, const QString& name, const QString& orgNo, int bank)
{
    // The name serves as file name and as company name in #FNAMN. The two balances cancel out: a
    // bank of 100 gives 100 on 1930 and -100 on 2081.
    return WriteSieFile(folder, name,
                        {u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"',
                         u"#RAR 0 20210101 20211231"_qs, u"#KONTO 1930 \"Bank\""_qs, u"#KONTO 2081 \"Kapital\""_qs,
                         u"#UB 0 1930 "_qs + QString::number(bank), u"#UB 0 2081 "_qs + QString::number(-bank)});
}

void TouchLater(const QString& path)
{
    QFile file(path);
    // setFileTime needs an open file, and ReadWrite opens it without emptying it.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // An hour ahead is clearly later than an import made a moment ago, however coarsely its time
    // is stored.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
}

// A group of a parent and two subsidiaries, each imported from its SIE file.
struct UpdateGroup
{
    // The first file becomes the parent, since i == 0 is passed as the parent flag, and the others
    // become children in order. Files keeps the paths by the same index.
    UpdateGroup()
    {
        const QStringList ids{u"556000-0001"_qs, u"556000-0002"_qs, u"556000-0003"_qs};
        for (int i = 0; i < ids.size(); ++i) {
            Files << WriteUpdateSie(Dir.path(), FileName(i), ids.at(i), 100);
            Root.GetCompanyList()->ImportCompanyFile(Files.last(), i == 0, kSourceCompanyFile, false, false);
        }
    }
    // Named as the file search finds them: the company id and the year's months.
    static QString FileName(int index)
    {
        // arg replaces both %1 markers with the same number: index 1 gives
        // FIRMA2_556000-0002_012021-122021.SE.
        return QStringLiteral("FIRMA%1_556000-000%1_012021-122021.SE").arg(index + 1);
    }
    // Balance of account 1930 by position, 0 for the parent; position 2 reads the child at 1.
    double Bank(int position) const
    {
        const TCompanyList* list = Root.FindCompanyList();
        const TJuridicalPerson* company = position == 0 ? list->GetParentCompany() : list->GetChildCompany(position - 1);
        return company->Accounts().BalanceOf(1930);
    }
    // Company ids in the order the form lists them.
    QStringList ListedIds(const TUpdateWithSIEForm& form) const
    {
        QStringList ids;
        for (const TJuridicalPerson* company : form.Companies())
            ids << company->CompanyId();
        return ids;
    }

    // Declared first and so destroyed last: the folder with the files outlives the group that
    // refers to them.
    QTemporaryDir Dir;
    TVnRoot Root;
    QStringList Files;
};

} // namespace

class UpdateWithSieFormTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        InitMessages(QStringLiteral("VN"), 1044, false);
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }

    // Nothing changed since the import; a file touched afterwards lists its company alone.
    void changedCompanies()
    {
        // Created ahead of the group, so it is already in place while the constructor imports the
        // files.
        ImportRecorder recorder;
        UpdateGroup group;
        QCOMPARE(group.Root.FindCompanyList()->GetChildCount(), 2);
        TUpdateWithSIEForm form(group.Root, false, true, {});
        form.AltComboBox->setCurrentIndex(TUpdateWithSIEForm::kChangedCompanies);
        QVERIFY(form.Companies().empty());
        // With no company to list the grid still keeps one row, so the row count alone does not
        // tell an empty list.
        QCOMPARE(form.UpdateStringGrid->rowCount(), 1);
        QVERIFY(!form.UpdateButton->isEnabled());
        TouchLater(group.Files.at(1));
        // The choice in the box stays the same and sends no signal, so the list is rebuilt by a
        // direct call.
        form.AltComboBoxChange();
        QCOMPARE(group.ListedIds(form), QStringList{u"556000-0002"_qs});
        // Saves a picture for viewing only when the variable is set, after the checks, since it
        // switches the choice to all companies.
        if (qEnvironmentVariableIsSet("VN_LOOK_DIR")) {
            form.AltComboBox->setCurrentIndex(TUpdateWithSIEForm::kAllCompanies);
            form.grab().save(qEnvironmentVariable("VN_LOOK_DIR") + u"/UpdateWithSieForm.png"_qs);
        }
    }

    // Above the list the dialog names the group's financial year and says that the files are
    // those the companies were last updated from (in a new year, the last year's).
    void namesTheYearOfTheListedFiles()
    {
        ImportRecorder recorder;
        UpdateGroup group;
        TUpdateWithSIEForm form(group.Root, false, true, {});
        const QString period = FormatPeriodText(group.Root.FindCompanyList()->GetParentCompany()->Period);
        QVERIFY(!period.isEmpty());
        // isHidden tells whether the note itself was hidden; isVisible would be false here, as the
        // form is never shown.
        QVERIFY(!form.YearNote->isHidden());
        QVERIFY2(form.YearNote->text().contains(period), qPrintable(form.YearNote->text()));
        QVERIFY(form.YearNote->text().contains(QString::fromUtf8("fjorårets filer")));
        QVERIFY(form.YearNote->text().contains(QString::fromUtf8("Välj import-fil")));
        // Without the variable the picture goes to the group's temporary folder and disappears
        // with it.
        const QString folder = qEnvironmentVariableIsSet("VANTREL_GRAB_DIR") ? qEnvironmentVariable("VANTREL_GRAB_DIR")
                                                                             : group.Dir.path();
        form.resize(760, 360);
        QVERIFY(form.grab().save(QDir(folder).filePath(u"UpdateWithSieYear.png"_qs)));
    }

    // "Markerat företag" updates the selected row's company only.
    void selectedCompanyOnly()
    {
        ImportRecorder recorder;
        UpdateGroup group;
        // Rewrites all three files with 500 while the group still holds 100, so a balance of 500
        // afterwards shows which companies were read again.
        for (int i = 0; i < 3; ++i)
            WriteUpdateSie(group.Dir.path(), UpdateGroup::FileName(i), QStringLiteral("556000-000%1").arg(i + 1), 500);
        TUpdateWithSIEForm form(group.Root, false, true, {});
        QCOMPARE(form.AltComboBox->currentIndex(), int(TUpdateWithSIEForm::kSelectedCompany));
        // Row 2 is the child at position 1, which Bank(2) reads below.
        form.UpdateStringGrid->setCurrentCell(2, 0);
        form.UpdateButtonClick();
        // No answers are set here, and the update goes ahead after question 37.
        QCOMPARE(recorder.Questions.Asked, QStringList{u"37 "_qs});
        QVERIFY(form.Updated());
        QCOMPARE(group.Bank(0), 100.0);
        QCOMPARE(group.Bank(1), 100.0);
        QCOMPARE(group.Bank(2), 500.0);
    }

    // Declining the update and then the file's link leaves the company without file.
    void declinedUpdateDropsTheFile()
    {
        ImportRecorder recorder;
        // Used in the order asked: the first declines the update, the second declines keeping the
        // file.
        recorder.Questions.Answers = {kGroupAnswerNo, kGroupAnswerNo};
        UpdateGroup group;
        TUpdateWithSIEForm form(group.Root, false, true, {});
        form.UpdateStringGrid->setCurrentCell(1, 0);
        form.UpdateButtonClick();
        QCOMPARE(recorder.Questions.Asked,
                 (QStringList{u"37 "_qs, u"0 Ska vald fil vara kvar, knuten till företaget?"_qs}));
        QVERIFY(!form.Updated());
        // Only the link to the file goes; the company stays in the group and in the list.
        QVERIFY(group.Root.FindCompanyList()->GetChildCompany(0)->SourceFile.isEmpty());
        QVERIFY(form.UpdateStringGrid->item(1, 4)->text().isEmpty());
        // FileName(1) is also the company's name, as WriteUpdateSie puts it in #FNAMN, so the row
        // still names its company although its file column is empty.
        QCOMPARE(form.UpdateStringGrid->item(1, 0)->text(), UpdateGroup::FileName(1));
        QCOMPARE(group.Root.FindCompanyList()->GetParentCompany()->SourceFile, group.Files.at(0));
    }

    // The group's own file cannot become a company's file.
    void groupFileRefused()
    {
        ImportRecorder recorder;
        UpdateGroup group;
        const QString groupFile = group.Dir.filePath(u"konsern.vtr"_qs);
        // Creates an empty file for the dialog to pick; the temporary QFile closes it at the end
        // of the statement.
        QFile(groupFile).open(QIODevice::WriteOnly);
        group.Root.SetDocumentFileName(groupFile);
        TUpdateWithSIEForm form(group.Root, false, true, {});
        form.UpdateStringGrid->setCurrentCell(1, 0);
        // Registered before NewFileButtonClick opens the dialog. The filter comes first, so that
        // the .vtr file is among those offered when it is selected.
        vntest::WhenModal<QFileDialog>([groupFile](QFileDialog& dialog) {
            dialog.selectNameFilter(u"Undervantrol (*.vtr)"_qs);
            dialog.selectFile(groupFile);
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        form.NewFileButtonClick();
        QCOMPARE(recorder.Messages, QStringList{u"0 Valt filnamn är samma som innevarande vantrolprojekt."_qs});
        // The refused choice leaves the earlier link in place.
        QCOMPARE(group.Root.FindCompanyList()->GetChildCompany(0)->SourceFile, group.Files.at(1));
    }

    // The file search forgets the import time only of companies whose file it replaced: the
    // others stay unchanged since their import.
    void searchKeepsImportTimeOfKeptFiles()
    {
        ImportRecorder recorder;
        UpdateGroup group;
        SetSieImportFolder(group.Dir.path() + u'/');
        TCompanyList& list = *group.Root.FindCompanyList();
        TJuridicalPerson& moved = *list.GetChildCompany(1);
        // Points the second child at a folder that was never created, while a file of that name
        // lies in the import folder for the search to find.
        moved.SourceFile = group.Dir.filePath(u"gone/"_qs + UpdateGroup::FileName(2));
        SearchCompanyFiles(list, false, {});
        QVERIFY(!list.GetParentCompany()->ImportDate.isEmpty());
        QVERIFY(!list.GetChildCompany(0)->ImportDate.isEmpty());
        QCOMPARE(moved.SourceFile, group.Files.at(2));
        // Date and time are cleared together when the file is replaced.
        QVERIFY(moved.ImportDate.isEmpty() && moved.ImportTime.isEmpty());
        QVERIFY(!CompanyFileChanged(*list.GetParentCompany()));
        // A company without an import time counts as changed, even though the file found is the
        // very one it was imported from.
        QVERIFY(CompanyFileChanged(moved));
    }
};

VN_TEST_CLASS(UpdateWithSieFormTest);
#include "tst_UpdateWithSieForm.moc"
