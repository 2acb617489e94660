/*
 * Drives the text import dialog through its own widgets and checks what it shows, what it enables
 * and what ends up in the company. Helpers at the top choose a company, pick a file and assign a
 * field type to a line; the tests combine them in that order. Most tests build the form directly
 * on a TextImportRoot, while importsFromCommand goes through ImportTextActionExecute and a root
 * provider. Answers to modal dialogs are registered before the call that opens the dialog, because
 * that call does not return until the dialog closes.
 */
#include "import/TextImportTestSupport.h"

#include "System/Base/HelpSystem.h"
#include "System/Base/ZolSettings.h"
#include "group/VnSettings.h"
#include "import/ui/ImportCompanies.h"
#include "import/ui/TextImportForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace importtest;

namespace {

// Tab-separated account lines between a company name and a sum line, which both lack the three
// fields. Amounts come with and without grouping space and decimals, and account 500 stands after
// 3000, so the import has to both parse and sort.
const QStringList kSubsidiaryLines{u"Datter AS"_qs, u"1910\tKasse og bank\t350 000,00"_qs,
                                   u"2400\tLeverandørgjeld\t-150000"_qs, u"3000\tSalgsinntekt\t-800000,00"_qs,
                                   u"500\tGammel inntekt\t-1000"_qs, u"Summa\t0"_qs};

// Picks `path` in the open dialog as soon as it is up.
void WhenFileDialog(const QString& path)
{
    // The path is captured by value because the callback runs after this function has returned.
    // The slot is invoked by name since QFileDialog::accept is protected.
    vntest::WhenModal<QFileDialog>([path](QFileDialog& dialog) {
        dialog.selectFile(path);
        QMetaObject::invokeMethod(&dialog, "accept");
    });
}

void ChooseCompany(TTextImportForm& form, int entry)
{
    // Setting the index from code does not emit activated, which Qt keeps for user choices, so the
    // signal is sent by hand.
    form.CompanyComboBox()->setCurrentIndex(entry);
    emit form.CompanyComboBox()->activated(entry);
}

void ChooseFile(TTextImportForm& form, const QString& path)
{
    // Registered first, since BrowseButtonClick blocks in the file dialog.
    WhenFileDialog(path);
    form.BrowseButtonClick();
}

// Selects the line in the field-type grid and the entry in the field list.
void SelectLineAndEntry(TTextImportForm& form, int line, const QString& entry)
{
    QTableWidget* grid = form.FieldTypeStringGrid();
    // Item views take mouse events on their viewport, and visualItemRect gives viewport
    // coordinates, so both clicks go there.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(line, 0)).center());
    const QList<QListWidgetItem*> items = form.AvailableListBox()->findItems(entry, Qt::MatchExactly);
    // Keeps items.first() from running on an empty list and names the entry that was not found.
    QVERIFY2(!items.isEmpty(), qPrintable(entry));
    QListWidget* list = form.AvailableListBox();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
}

QStringList GridFieldTypes(const TTextImportForm& form)
{
    QStringList types;
    for (int row = 0; row < form.FieldTypeStringGrid()->rowCount(); ++row) {
        const QTableWidgetItem* item = form.FieldTypeStringGrid()->item(row, 0);
        // A missing item and an empty text both become "-", so expected lists need not tell them
        // apart.
        types << (item && !item->text().isEmpty() ? item->text() : u"-"_qs);
    }
    return types;
}

} // namespace

// Each private slot is one test run by Qt Test, apart from initTestCase and the _data slot. With a
// Q_OBJECT class declared in a .cpp file, the .moc include at the end is required.
class TextImportFormTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests, so the messages and settings loaded here serve them all.
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        InitMessages(QStringLiteral("VN"), 1044, false);
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }

    void opensEmpty()
    {
        ImportRecorder recorder;
        TextImportRoot root;
        root.AddCompanies();
        TTextImportForm form(&root);
        QCOMPARE(form.windowTitle(), u"Import från textfil"_qs);
        QCOMPARE(form.CompanyComboBox()->count(), 4);
        // Entry 0 means no company, so real companies start at entry 1; entry 2 is the child at
        // position 0, as the import test shows.
        QCOMPARE(form.CompanyComboBox()->itemText(0), u"<< Inget företag valt >>"_qs);
        QCOMPARE(form.CompanyComboBox()->itemText(2), u"Gammelt navn"_qs);
        QCOMPARE(form.FieldSeparatorComboBox()->currentText(), u"TAB"_qs);
        QVERIFY(form.ClearAccountListCheckBox()->isChecked());
        // Neither a company nor a file has been chosen yet.
        QVERIFY(!form.OkButton()->isEnabled());
        QVERIFY(!form.AddButton()->isEnabled());
        QVERIFY(!form.AutoFormatComboBox()->isEnabled());
    }

    // The whole road from the command: the dialog for the group document, a file written by
    // another program, the subsidiary, the automatic formatting, one line typed by hand, Import;
    // then the caption, the period notice and the company list.
    void importsFromCommand_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<bool>("oem");
        // The same lines are written in two encodings, where letters such as ø have different
        // bytes; only the second run ticks the OEM box.
        QTest::newRow("windows-1252") << int(vn::CodePage::Windows1252) << false;
        QTest::newRow("code page 850 with the OEM box") << int(vn::CodePage::Dos850) << true;
    }
    void importsFromCommand()
    {
        QFETCH(int, codePage);
        QFETCH(bool, oem);
        ImportRecorder recorder;
        vntest::DialogLog dialogs;
        QTemporaryDir dir;
        // Points the import folder at the parent of the test's own folder, so that the chosen file
        // counts as coming from somewhere new and question 86 is asked.
        SetTextImportFolder(QDir::tempPath());
        const QString path =
            WriteTextFile(dir.path(), u"datter.txt"_qs, kSubsidiaryLines, vn::CodePage(codePage));
        TextImportRoot root;
        root.AddCompanies();
        // The lambda holds a reference to the local root, so the earlier provider is put back once
        // the command has finished.
        const TVnRootProvider previous = SetVnRootProvider([&root](bool) -> IGroupRoot* { return &root; });
        QVERIFY(ImportTextActionEnabled());
        QStringList shellCalls;
        TImportCompaniesShell shell;
        // Both callbacks write to one list, which lets the test check their order as well as that
        // each ran once.
        shell.RefreshPeriodNotice = [&shellCalls] { shellCalls << u"period"_qs; };
        shell.QueueShowCompanyList = [&shellCalls] { shellCalls << u"company list"_qs; };

        QStringList typesAfterFormat;
        QString shownName;
        // Runs while ImportTextActionExecute waits in the dialog, so the locals captured by
        // reference are still alive.
        vntest::WhenModal<TTextImportForm>([&](TTextImportForm& form) {
            ChooseCompany(form, 2);
            ChooseFile(form, path);
            if (oem)
                form.OemCheckBox()->click();
            QCOMPARE(form.AutoFormatComboBox()->currentText(), textformat::kOneLine);
            typesAfterFormat = GridFieldTypes(form);
            // File columns start at grid column 1, so (2, 2) is the name in the third line. Its ø
            // comes out right only if the file was read in the correct code page.
            shownName = form.TextFileStringGrid()->item(2, 2)->text();
            SelectLineAndEntry(form, 0, textfield::kCompanyName);
            QVERIFY(form.AddButton()->isEnabled());
            QTest::mouseClick(form.AddButton(), Qt::LeftButton);
            QTest::mouseClick(form.OkButton(), Qt::LeftButton);
        });
        ImportTextActionExecute(shell);
        SetVnRootProvider(previous);

        const QString all = textfield::kNumberNameAmount;
        QCOMPARE(typesAfterFormat, (QStringList{u"-"_qs, all, all, all, all, u"-"_qs}));
        QCOMPARE(shownName, u"Leverandørgjeld"_qs);
        const TJuridicalPerson* company = root.List->GetChildCompany(0);
        QCOMPARE(company->Name(), u"Datter AS"_qs);
        // Sorted by account number, so 500 comes first although it is the last account in the
        // file; "350 000,00" has become 350000.00.
        QCOMPARE(ImportedAccounts(*company),
                 (QStringList{u"500 Gammel inntekt -1000.00 R 0"_qs, u"1910 Kasse og bank 350000.00 B 1"_qs,
                              u"2400 Leverandørgjeld -150000.00 B 1"_qs, u"3000 Salgsinntekt -800000.00 R 0"_qs}));
        QCOMPARE(shellCalls, (QStringList{u"period"_qs, u"company list"_qs}));
        // The file's folder differed from the default; the answer Yes keeps it.
        QCOMPARE(recorder.Questions.Asked, QStringList{u"86 "_qs});
        QCOMPARE(QDir::cleanPath(GetTextImportFolder(true)), QDir::cleanPath(dir.path()));
    }

    void notEnabledWithoutDocument()
    {
        // A provider that returns null stands for no open document. No dialog handler is
        // registered, so the command has to return on its own.
        const TVnRootProvider previous = SetVnRootProvider([](bool) -> IGroupRoot* { return nullptr; });
        QVERIFY(!ImportTextActionEnabled());
        bool called = false;
        TImportCompaniesShell shell;
        shell.QueueShowCompanyList = [&called] { called = true; };
        ImportTextActionExecute(shell);
        QVERIFY(!called);
        SetVnRootProvider(previous);
    }

    // Ctrl+Left adds and Ctrl+Right removes; both grids stay on the same line and top row; F1
    // shows the dialog's help.
    void keysAndGrids()
    {
        ImportRecorder recorder;
        vntest::DialogLog dialogs;
        QTemporaryDir dir;
        // Sixty lines of plain text hold no account fields, and they are more than the grid shows
        // at once, which gives the scroll bar room to reach 20.
        QStringList lines;
        for (int i = 0; i < 60; ++i)
            lines << QStringLiteral("Merknad %1").arg(i);
        TextImportRoot root;
        root.AddCompanies();
        TTextImportForm form(&root);
        // Clicks, key presses and the scroll range need a window that is laid out and exposed.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ChooseCompany(form, 2);
        ChooseFile(form, WriteTextFile(dir.path(), u"notes.txt"_qs, lines));
        QCOMPARE(recorder.Messages, QStringList{u"146"_qs});
        QVERIFY(form.AddButton()->text().isEmpty());

        SelectLineAndEntry(form, 1, textfield::kMemoLine);
        QTest::keyClick(form.FieldTypeStringGrid(), Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(GridFieldTypes(form).mid(0, 3), (QStringList{u"-"_qs, textfield::kMemoLine, u"-"_qs}));
        QCOMPARE(form.TextFileStringGrid()->currentRow(), 2);
        // One memo line is enough to allow the import; removing it below disables the button
        // again.
        QVERIFY(form.OkButton()->isEnabled());

        form.FieldTypeStringGrid()->setCurrentCell(1, 0);
        emit form.FieldTypeStringGrid()->cellClicked(1, 0);
        QCOMPARE(form.TextFileStringGrid()->currentRow(), 1);
        QTest::keyClick(form.FieldTypeStringGrid(), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(GridFieldTypes(form).at(1), u"-"_qs);
        QVERIFY(!form.OkButton()->isEnabled());

        form.FieldTypeStringGrid()->verticalScrollBar()->setValue(20);
        QCOMPARE(form.TextFileStringGrid()->verticalScrollBar()->value(), 20);
        QStringList topics;
        THelpSystem::SetUnhandledHelpHandler([&topics](const QString& topic) { topics << topic; });
        QTest::keyClick(form.FieldTypeStringGrid(), Qt::Key_F1);
        // The handler refers to the local topics list and must be gone before that list is.
        THelpSystem::SetUnhandledHelpHandler(nullptr);
        QCOMPARE(topics, QStringList{u"Importera_fran_textfil"_qs});
    }

    // The separator and the skip option split the file again.
    void separatorAndSkip()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        TextImportRoot root;
        root.AddCompanies();
        TTextImportForm form(&root);
        form.show();
        ChooseCompany(form, 1);
        // Two semicolons in a row give no empty column. Split at semicolons the pieces are x,
        // 1910, Kassa, 1 250,00 and y; x lands in grid column 1 and 1910 in column 2, and five
        // grid columns leave no room for y.
        ChooseFile(form, WriteTextFile(dir.path(), u"semi.txt"_qs, {u"x;1910;;Kassa;1 250,00;y"_qs}));
        form.FieldSeparatorComboBox()->setCurrentIndex(1);
        emit form.FieldSeparatorComboBox()->activated(1);
        QCOMPARE(form.TextFileStringGrid()->columnCount(), 5);
        QCOMPARE(form.TextFileStringGrid()->item(0, 2)->text(), u"1910"_qs);
        // Without x everything moves one column left: 1910 to column 1 and the amount to column 3.
        // The line now starts with number, name and amount, and is recognised as such.
        form.SkipFirstColumnCheckBox()->click();
        QCOMPARE(form.TextFileStringGrid()->item(0, 1)->text(), u"1910"_qs);
        QCOMPARE(form.TextFileStringGrid()->item(0, 3)->text(), u"1 250,00"_qs);
        QCOMPARE(GridFieldTypes(form), QStringList{textfield::kNumberNameAmount});
    }
};

VN_TEST_CLASS(TextImportFormTest);
#include "tst_TextImportForm.moc"
