/*
 * Drives the print selection frame and the dialogs around it through their widgets and checks the
 * copies, texts and stored choices that result. The frame tests build a small node tree by hand,
 * hand it to the frame and then read the nodes' Copies directly, so a click or a typed text is
 * followed from the view down to the tree. The dialog tests register a handler first and then open
 * the dialog, since opening blocks until that handler has closed it. The printer test goes on from
 * the stored choice to a real print run, whose output file is read back.
 */
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "group/GroupTestSupport.h"
#include "System/Base/ZolSettings.h"
#include "reports/PrinterSettings.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/group/GroupPrintTree.h"
#include "reports/ui/FilePrinterCatalog.h"
#include "reports/group/PrintDialogs.h"
#include "reports/group/PrintTreeFrame.h"
#include "reports/ZolPrinter.h"
#include "reports/ui/SetPrinterDlg.h"
#include "tables/TableExample.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>



namespace {

// A leaf with settings; confirming them writes "edited".
class SettingsNode : public TPrintNode
{
public:
    explicit SettingsNode(const QString& caption) : TPrintNode(caption, false) {}
    bool HasSettings() const override { return true; }
    // Returning true counts as confirming the settings, which is what makes the frame tick the
    // node afterwards; see editingSettingsTicks.
    bool EditSettings() override
    {
        SettingsText = QStringLiteral("edited");
        return true;
    }
};

// Makes a node of the wanted type, hands it to the parent and returns a plain pointer to it. The
// pointer is taken before the move, because the unique_ptr is empty afterwards; it stays usable
// only as long as the tree lives.
template <class TNode = TPrintNode, class... TArgs>
TPrintNode* Add(TPrintNode* parent, TArgs&&... args)
{
    auto node = std::make_unique<TNode>(std::forward<TArgs>(args)...);
    TPrintNode* result = node.get();
    AddChild(parent, std::move(node));
    return result;
}

} // namespace

class TstPrintTreeFrame : public QObject
{
    Q_OBJECT
    std::unique_ptr<TPrintTreeRoot> m_tree;
    // These three are borrowed from m_tree and are valid only between init and cleanup.
    TPrintNode* m_folder = nullptr;
    TPrintNode* m_first = nullptr;
    TPrintNode* m_second = nullptr;
    std::unique_ptr<TPrintTreeFrame> m_frame;

private slots:
    void initTestCase() { tabletest::SetUpGroupFiles(); }

    // A folder "F" with two children, and a heading without caption whose child shows at the top.
    void init()
    {
        m_tree = std::make_unique<TPrintTreeRoot>();
        m_folder = Add(m_tree.get(), QStringLiteral("F"), false);
        m_folder->IsFolder = true;
        m_first = Add(m_folder, QStringLiteral("one"), false);
        m_second = Add<SettingsNode>(m_folder, QStringLiteral("two"));
        TPrintNode* hidden = Add(m_tree.get(), QString());
        Add(hidden, QStringLiteral("top"), false);
        Add(m_tree.get(), QStringLiteral("empty folder"));
        m_frame = std::make_unique<TPrintTreeFrame>();
        m_frame->resize(640, 300);
        QVERIFY(m_frame->ShowTree(m_tree.get()));
        m_frame->show();
    }
    void cleanup()
    {
        // The frame works on the tree through a plain pointer, so it has to go before the nodes it
        // shows are freed.
        m_frame.reset();
        m_tree.reset();
    }

    void rowsOfTheTree()
    {
        TPrintTreeModel& model = *m_frame->Model();
        // The empty folder is pruned; the child of the node without caption is a top-level row.
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("F"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("top"));
        QCOMPARE(model.rowCount(model.index(0, 0)), 2);
        QCOMPARE(model.index(1, 3, model.index(0, 0)).data().toString(), QString());
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Available printouts"));
        // The focus starts on the first leaf and not on the folder above it, which is why the
        // folder has to be expanded as well.
        QCOMPARE(m_frame->FocusedNode(), m_first);
        QVERIFY(m_frame->TreeList()->isExpanded(model.index(0, 0)));
        // No tree is answered with false and no crash, so a caller can tell that there is nothing
        // to show.
        QVERIFY(!m_frame->ShowTree(nullptr));
    }

    // A tick on a folder goes down to its children, and a change in a child goes back up. With
    // both children at 1, clearing "one" takes the folder to 0 while "two" keeps its 1; ticking
    // "one" again makes all children ticked, and the folder returns to 1.
    void tickingFollowsTheFolder()
    {
        m_frame->Toggle(m_folder);
        QCOMPARE(m_first->Copies, 1);
        QCOMPARE(m_second->Copies, 1);
        m_frame->Toggle(m_first);
        QCOMPARE(m_first->Copies, 0);
        QCOMPARE(m_folder->Copies, 0);
        QCOMPARE(m_second->Copies, 1);
        m_frame->Toggle(m_first);
        QCOMPARE(m_folder->Copies, 1);

        // The mouse in the check box and the space key toggle too.
        QTreeView* view = m_frame->TreeList();
        const QModelIndex first = m_frame->Model()->IndexOf(m_first);
        // The box is worked out from the cell's rectangle in viewport coordinates, so the click
        // must go to the viewport and not to the view itself.
        const QRect box = TPrintTreeFrame::CheckBoxRect(view->visualRect(first));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(m_first->Copies, 0);
        QCOMPARE(m_folder->Copies, 0);
        // The space key acts on the current row, so the row is made current before the key is
        // sent.
        view->setCurrentIndex(first);
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(m_first->Copies, 1);
        QCOMPARE(m_folder->Copies, 1);
    }

    // A number typed on a folder is written to each child, here 3 to both. Text that is no number
    // counts as 0, so "x" clears the folder and its children instead of keeping the 3.
    void copiesTyped()
    {
        m_frame->SetCopiesText(m_folder, QStringLiteral("3"));
        QCOMPARE(m_first->Copies, 3);
        QCOMPARE(m_second->Copies, 3);
        m_frame->SetCopiesText(m_folder, QStringLiteral("x"));
        QCOMPARE(m_folder->Copies, 0);
        QCOMPARE(m_first->Copies, 0);

        // Through the editor of the "No" column.
        QTreeView* view = m_frame->TreeList();
        const QModelIndex copies = m_frame->Model()->IndexOf(m_second, TPrintTreeModel::ColCopies);
        view->setCurrentIndex(copies);
        view->edit(copies);
        // indexWidget gives the open editor of the cell; it is null if edit() did not open one,
        // hence the check before it is used.
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(copies));
        QVERIFY(editor);
        editor->setText(QStringLiteral("7"));
        // Tab ends the editing and commits the text; without it the 7 would stand only in the
        // editor and the node would keep its old number.
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(m_second->Copies, 7);
        QCOMPARE(copies.data().toInt(), 7);
    }

    // Confirmed settings raise a node from 0 copies to 1, since someone who edits them wants the
    // printout, and the settings column shows the new text.
    void editingSettingsTicks()
    {
        m_frame->EditSettings(m_second);
        QCOMPARE(m_second->Copies, 1);
        QCOMPARE(m_frame->Model()->IndexOf(m_second, TPrintTreeModel::ColSettings).data().toString(),
                 QStringLiteral("edited"));
        // A node without settings is left as it is.
        m_frame->EditSettings(m_first);
        QCOMPARE(m_first->Copies, 0);
    }

    // The first frame is still alive when the second one is made, so the width has to be passed on
    // without waiting for the first to be destroyed. The caption column was not touched and keeps
    // its 300.
    void columnWidthsAreKept()
    {
        m_frame->TreeList()->header()->resizeSection(TPrintTreeModel::ColSettings, 180);
        TPrintTreeFrame other;
        QVERIFY(other.ShowTree(m_tree.get()));
        QCOMPARE(other.TreeList()->header()->sectionSize(TPrintTreeModel::ColSettings), 180);
        QCOMPARE(other.TreeList()->header()->sectionSize(TPrintTreeModel::ColCaption), 300);
    }
};

class TstPrintDialogs : public QObject
{
    Q_OBJECT
    std::unique_ptr<tabletest::MessageTexts> m_texts;

private slots:
    void initTestCase()
    {
        tabletest::SetUpGroupFiles();
        m_texts = std::make_unique<tabletest::MessageTexts>();
    }
    // The texts are released here and not with the test object, so they are gone before another
    // test class installs its own.
    void cleanupTestCase() { m_texts.reset(); }

    // The order of the two dialogs matters: the print dialog is resized to 720 by 480 before it
    // closes, and the PDF dialog must then open with that size instead of 686 by 421.
    void buttonsFollowTheTicksAndOneSizeServesBoth()
    {
        TVnRoot root;
        tableexample::Build(root);
        vntest::WhenModal<TPrintDlgForm>([](TPrintDlgForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Val av utskrifter"));
            QCOMPARE(form.size(), QSize(686, 421));
            QVERIFY(!form.PrintButton->isEnabled());
            QVERIFY(!form.PdfButton->isEnabled());
            QVERIFY(!form.PreviewButton->isEnabled());
            QVERIFY(form.HelpButton->isHidden());
            form.SelectAllButton->click();
            QVERIFY(form.PrintButton->isEnabled());
            QVERIFY(form.PdfButton->isEnabled());
            QVERIFY(form.PreviewButton->isEnabled());
            form.ClearButton->click();
            QVERIFY(!form.PrintButton->isEnabled());
            // One ticked leaf deep in the tree is enough to enable printing.
            form.Frame()->Toggle(form.Tree()->Child(1)->Child(0));
            QVERIFY(form.PrintButton->isEnabled());
            form.resize(720, 480);
            form.CloseButton->click();
        });
        ExecutePrintDialog(&root);

        vntest::WhenModal<TPdfDlgForm>([](TPdfDlgForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Val av innehåll för PDF-fil"));
            QCOMPARE(form.size(), QSize(720, 480));
            // The flag is the second argument of ExecutePdfContentDialog. The create button is
            // enabled although this handler has ticked nothing.
            QVERIFY(form.EmailRequested);
            QVERIFY(form.CreatePdfButton->isEnabled());
            form.CloseButton->click();
        });
        ExecutePdfContentDialog(&root, true);
    }

    // "S&krivare..." opens "Select printer": the second printer with its lower tray is stored, the
    // report generator's printer follows, and the printer driver prints on it.
    void printerSetupFromThePrintDialog()
    {
        FilePrinterFixture printers;
        printers.Catalog->Printers = {FilePrinter(QStringLiteral("Office")), FilePrinter(QStringLiteral("Archive"))};
        printers.Catalog->Default = QStringLiteral("Office");
        TReportGeneratorManager& manager = GetReportGeneratorManager();
        manager.SetPrinterSettings(std::make_shared<TPrinterSettings>(manager));
        // The printer objects must exist before the Prn functions are used at the end;
        // FreePrinterObjects is the counterpart.
        QVERIFY(CreatePrinterObjects());
        TVnRoot root;
        tableexample::Build(root);
        QString shownPrinter;
        vntest::WhenModal<TPrintDlgForm>([&shownPrinter](TPrintDlgForm& form) {
            // The inner handler is registered inside the outer one, right before the click that
            // opens the printer dialog, because that click does not return until the inner dialog
            // is closed.
            vntest::WhenModal<TSetPrinterDlg>([](TSetPrinterDlg& dialog) {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Select printer"));
                QVERIFY(dialog.UseDefaultBox->isChecked());
                QVERIFY(!dialog.PrinterCombo->isEnabled());
                // The printer list is disabled while the default printer is used, so the box is
                // cleared before a printer is chosen.
                dialog.UseDefaultBox->click();
                QCOMPARE(dialog.PrinterCombo->count(), 2);
                dialog.PrinterCombo->setCurrentIndex(1);
                QCOMPARE(dialog.PrinterCombo->currentText(), QStringLiteral("Archive on CUPS"));
                QCOMPARE(dialog.PaperSourceCombo->count(), 3);
                // The tray is chosen after the printer, and by its text, so the test does not
                // depend on the order of the three sources.
                dialog.PaperSourceCombo->setCurrentIndex(dialog.PaperSourceCombo->findText(QStringLiteral("Lower tray")));
                QVERIFY(dialog.ApplyButton->isEnabled());
                dialog.OkButton->click();
            });
            form.PrinterButton->click();
            shownPrinter = form.PrinterLabel->text();
            // Opened again, the dialog shows the printer with its own tray.
            vntest::WhenModal<TSetPrinterDlg>([](TSetPrinterDlg& dialog) {
                QVERIFY(!dialog.UseDefaultBox->isChecked());
                QCOMPARE(dialog.PrinterCombo->currentText(), QStringLiteral("Archive on CUPS"));
                QCOMPARE(dialog.PaperSourceCombo->currentText(), QStringLiteral("Lower tray"));
                dialog.CancelButton->click();
            });
            form.PrinterButton->click();
            form.CloseButton->click();
        });
        ExecutePrintDialog(&root);
        QCOMPARE(shownPrinter, QStringLiteral("Archive"));
        TZOLSettings& store = TZOLSettings::GetInstance();
        QString device;
        // The choice is kept in two places: the printer's name under "PrinterPrefs", and its tray
        // as a number in a section named after the printer, here 2 in "Archive CUPS".
        store.ReadString(QStringLiteral("PrinterPrefs"), QStringLiteral("Device"), device, false);
        QCOMPARE(device, QStringLiteral("Archive"));
        QCOMPARE(store.ReadInteger(QStringLiteral("Archive CUPS"), QStringLiteral("Tray"), true, 0), 2);

        // The calls have to come in this order: the document is begun, a page is started, written
        // and ended, and only then is the document ended.
        QVERIFY(PrnBeginDoc());
        PrnNewPage();
        PrnStartPage(false);
        PrnWriteLine(QStringLiteral("Konsernutskrift"));
        PrnEndPage();
        PrnEndDoc();
        FreePrinterObjects();
        // Reading the first output file of "Archive" proves that the job went to the chosen
        // printer and not to the default "Office".
        const QString text = PdfText(printers.Catalog->OutputFile(QStringLiteral("Archive"), 1));
        QVERIFY2(text.contains(QStringLiteral("Konsernutskrift")), qPrintable(text + printers.Messages->shown.join(u'\n')));
    }

    // Without a group the user gets one message and no dialog. No handler is registered here, so a
    // dialog that did open would have nobody to close it.
    void nothingToPrint()
    {
        grouptest::MessageLog log;
        ExecutePrintDialog(nullptr);
        QCOMPARE(log.Messages.size(), std::size_t(1));
        QCOMPARE(log.Messages.front().Tag, QStringLiteral("I6247"));
        QCOMPARE(log.Messages.front().Number, 10692);
    }
};

VN_TEST_CLASS(TstPrintTreeFrame);
VN_TEST_CLASS(TstPrintDialogs);
#include "tst_PrintTreeFrame.moc"
