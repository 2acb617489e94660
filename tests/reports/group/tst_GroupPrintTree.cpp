/*
 * Tests the tree of printable group items: its shape, what a run prints and how companies are
 * chosen for a node. BuildGroupPrintTree makes the tree from a root, the copies set on the nodes
 * decide what is printed, and a run calls the installed print services. PrintLog takes the place
 * of those services and writes each call as a line of text, so the tests compare call order and
 * arguments without a printer. The company dialog is driven by a handler that must be registered
 * before EditSettings opens it.
 */
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "group/GroupTestSupport.h"
#include "group/GroupPrinting.h"
#include "group/VnAvsIndDoc.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRowManager.h"
#include "reports/group/ChooseCompaniesForm.h"
#include "reports/group/GroupPrintTree.h"
#include "tables/TableExample.h"
#include "tables/VnTableDoc.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>



namespace {

// Records what the tree's nodes print.
class PrintLog : public ITablePrintServices
{
public:
    // Installs itself in three places and keeps what was there before, for the destructor to put
    // back. The lambdas hold this object's address, so the log has to live as long as they are
    // installed.
    PrintLog()
    {
        m_previousTables = SetTablePrintServices(this);
        TGroupPrinters groupPrinters;
        groupPrinters.CompanyList = [this](TCompanyList&, int mode, int copies) {
            Calls << QStringLiteral("list %1 %2").arg(mode).arg(copies);
        };
        // The layout's type is the sole sign of which statement is printed; whatever is not a
        // TResultatAvsInd is logged as the balance.
        groupPrinters.LayoutPages = [this](TVnRowManager& layout, int mode, int count) {
            const bool income = dynamic_cast<TResultatAvsInd*>(&layout) != nullptr;
            Calls << QStringLiteral("layout %1 %2 %3").arg(income ? "income" : "balance").arg(mode).arg(count);
        };
        m_previousGroupPrinters = SetGroupPrinters(groupPrinters);
        TGroupPrintTreePrinters printers;
        // Logs the company id, the two counts and the preview flag, with the flag as 0 or 1.
        // "company 911111111 2 0 1" means 2 basic, 0 accounts, preview on.
        printers.CompanyData = [this](TJuridicalPerson& company, int basic, int accounts, bool preview) {
            Calls << QStringLiteral("company %1 %2 %3 %4").arg(company.CompanyId()).arg(basic).arg(accounts).arg(preview);
        };
        m_previousPrinters = SetGroupPrintTreePrinters(printers);
    }
    ~PrintLog() override
    {
        SetTablePrintServices(m_previousTables);
        SetGroupPrinters(m_previousGroupPrinters);
        SetGroupPrintTreePrinters(m_previousPrinters);
    }
    // Answers as if the user had confirmed the dialog, so a run does not stop to wait for input.
    bool ExecutePrintTableDialog(TTablePrintOptions&, TGridManager&) override { return true; }
    // Draws nothing and reports success. A line holds title, mode, ask flag and copies, as in
    // "table m255 0 0 2".
    bool PrintTable(TGridManager&, int mode, bool ask, TTablePrintOptions&, const QString& title, int copies) override
    {
        Calls << QStringLiteral("table %1 %2 %3 %4").arg(title).arg(mode).arg(ask).arg(copies);
        return true;
    }
    void ExportTable(TGridManager&, int) override {}
    int ExcelVersionKind() override { return 0; }
    QStringList Calls;

private:
    ITablePrintServices* m_previousTables;
    TGroupPrinters m_previousGroupPrinters;
    TGroupPrintTreePrinters m_previousPrinters;
};

// Lists the direct children in tree order and does not descend, so each folder is compared
// separately.
QStringList Captions(const TPrintNode& node)
{
    QStringList captions;
    for (int i = 0; i < node.Count(); ++i)
        captions << node.Child(i)->Caption;
    return captions;
}

// Picks from the first folder, where index 1 is the basic data and index 2 the accounts. A node of
// another type gives null.
TBaseSelectCompaniesPrintTreeNode* SelectNode(TPrintNode& tree, int index)
{
    return dynamic_cast<TBaseSelectCompaniesPrintTreeNode*>(tree.Child(0)->Child(index));
}

} // namespace

class TstGroupPrintTree : public QObject
{
    Q_OBJECT
    std::unique_ptr<tabletest::MessageTexts> m_texts;

private slots:
    void initTestCase()
    {
        tabletest::SetUpGroupFiles();
        // Held in a member because the texts are needed across the test functions; cleanupTestCase
        // releases them at a fixed point.
        m_texts = std::make_unique<tabletest::MessageTexts>();
    }
    void cleanupTestCase() { m_texts.reset(); }

    void shapeAndCaptions()
    {
        TVnRoot root;
        tableexample::Build(root);
        // The tree is built on the address of the root and is declared after it, so it is
        // destroyed first.
        std::unique_ptr<TVnPrintTreeRoot> tree = BuildGroupPrintTree(&root);
        // The example group has the acquisition module on, so the forms folder is there (its forms
        // are the business of the forms folder's own tests).
        QCOMPARE(Captions(*tree), QStringList({"m381", "m386", "m387", "m141", "All field notes"}));
        QCOMPARE(Captions(*tree->Child(0)), QStringList({"m380", "m382", "m384"}));
        QCOMPARE(Captions(*tree->Child(1)), QStringList({"m275", "m278"}));
        QCOMPARE(Captions(*tree->Child(2)), QStringList({"m275", "m278"}));
        // The three folders start with zero copies, so a newly built tree has none of them marked
        // for printing.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(tree->Child(i)->IsFolder);
            QCOMPARE(tree->Child(i)->Copies, 0);
        }
        QVERIFY(dynamic_cast<TCompanyListPrintTree*>(tree->Child(0)->Child(0)));
        QVERIFY(dynamic_cast<TIncomePrintTree*>(tree->Child(1)->Child(0)));
        QVERIFY(dynamic_cast<TBalanceTablePrintTree*>(tree->Child(2)->Child(1)));
        // m383 is the text for all companies, which is the setting a node starts with.
        QCOMPARE(SelectNode(*tree, 1)->SettingsText, QStringLiteral("m383"));
        auto* balanceDoc = dynamic_cast<TVnTableDoc*>(root.GetBalanceTableDoc());
        // The table node shows the description that the document itself gives, so both must stay
        // in step.
        QCOMPARE(tree->Child(2)->Child(1)->SettingsText, balanceDoc->GetPrintDescription());
        QVERIFY(tree->Child(2)->Child(1)->HasSettings());
        QVERIFY(!tree->Child(1)->Child(0)->HasSettings());

        // The order of the managers is part of the check, not just their presence.
        const QStringList ids = {kStandardPrintGroupId, kOldStandardPrintGroupId, kReportGeneratorPrintGroupId,
                                 kExternalDocPrintGroupId};
        QCOMPARE(tree->GroupManagers().Count(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(tree->GroupManagers().GetItem(i)->GetGroupId(), ids.at(i));
        // A missing root gives an empty tree, not a null pointer, so callers can use the result
        // without a test.
        QCOMPARE(BuildGroupPrintTree(nullptr)->Count(), 0);
    }

    void printsEveryChosenItem()
    {
        TVnRoot root;
        tableexample::Build(root);
        PrintLog log;
        std::unique_ptr<TVnPrintTreeRoot> tree = BuildGroupPrintTree(&root);
        SetAllCopies(tree.get(), 2);
        // The accounts node departs from the 2 copies set throughout the tree, and from the
        // default of all companies. The id "gone" belongs to no company and must be passed over
        // without a call.
        SelectNode(*tree, 2)->Copies = 1;
        SelectNode(*tree, 2)->Companies = QStringList({tableexample::kSubId, QStringLiteral("gone")});
        tree->Run(true, false);
        // The basic data comes with 2 copies for both companies, the accounts with 1 copy for the
        // chosen one. Both layouts are printed before both tables, although in the tree they sit
        // in separate income and balance folders.
        QCOMPARE(log.Calls, QStringList({"list 0 2", "company 911111111 2 0 1", "company 556000-0001 2 0 1",
                                         "company 556000-0001 0 1 1", "layout income 0 2", "layout balance 0 2",
                                         "table m255 0 0 2",
                                         "table m254 0 0 2"}));
    }

    void withoutParentCompanyDataPrintsNothing()
    {
        TVnRoot root;
        PrintLog log;
        std::unique_ptr<TVnPrintTreeRoot> tree = BuildGroupPrintTree(&root);
        // The company nodes get a copy too. That the log holds nothing but the list shows that
        // they print nothing when the group has no companies.
        SetAllCopies(tree->Child(0), 1);
        PrintGroupInSubtree(tree.get(), kReportGeneratorPrintGroupId, false);
        QCOMPARE(log.Calls, QStringList({"list 1 1"}));

        // The handler is registered first because EditSettings does not return until the dialog is
        // closed. With no companies to tick, "all companies" is the choice and OK is available at
        // once.
        vntest::WhenModal<TChooseCompaniesForm>([](TChooseCompaniesForm& form) {
            QCOMPARE(form.CompaniesCheckListBox->count(), 0);
            QVERIFY(form.AllCompaniesRadioButton->isChecked());
            QVERIFY(form.OkButton->isEnabled());
            form.accept();
        });
        QVERIFY(SelectNode(*tree, 1)->EditSettings());
        QVERIFY(SelectNode(*tree, 1)->Companies.isEmpty());
    }

    void companyChoice()
    {
        TVnRoot root;
        tableexample::Build(root);
        std::unique_ptr<TVnPrintTreeRoot> tree = BuildGroupPrintTree(&root);
        int changes = 0;
        // Counts the tree's change notices, which the steps below compare with what the dialog was
        // told to do.
        tree->SetOnChange([&changes] { ++changes; });
        TBaseSelectCompaniesPrintTreeNode* basic = SelectNode(*tree, 1);
        TBaseSelectCompaniesPrintTreeNode* accounts = SelectNode(*tree, 2);

        // One company: its name; the choice stays with this node.
        vntest::WhenModal<TChooseCompaniesForm>([](TChooseCompaniesForm& form) {
            // The parent is row 0 and the subsidiary row 1; the later steps tick by these
            // positions.
            QCOMPARE(form.CompaniesCheckListBox->count(), 2);
            QCOMPARE(form.CompaniesCheckListBox->item(0)->text(), QStringLiteral("Mor AS"));
            QVERIFY(!form.CompaniesCheckListBox->isEnabled());
            form.SomeCompaniesRadioButton->setChecked(true);
            QVERIFY(form.CompaniesCheckListBox->isEnabled());
            // Choosing "some companies" with nothing ticked is not a valid answer, so OK stays
            // disabled until a box is checked.
            QVERIFY(!form.OkButton->isEnabled());
            form.CompaniesCheckListBox->item(1)->setCheckState(Qt::Checked);
            QVERIFY(form.OkButton->isEnabled());
            form.SettingsAreForAllCheckBox->setChecked(false);
            form.accept();
        });
        QVERIFY(basic->EditSettings());
        QCOMPARE(basic->Companies, QStringList({tableexample::kSubId}));
        QCOMPARE(basic->SettingsText, QStringLiteral("Datter AB"));
        QCOMPARE(accounts->SettingsText, QStringLiteral("m383"));
        // A choice kept to the edited node sends no notice. The next step, which also alters the
        // other node, raises the count to 1.
        QCOMPARE(changes, 0);

        // Every company ticked one by one is "all companies"; "apply to all" copies it.
        vntest::WhenModal<TChooseCompaniesForm>([](TChooseCompaniesForm& form) {
            QVERIFY(form.SomeCompaniesRadioButton->isChecked());
            QCOMPARE(form.CompaniesCheckListBox->item(1)->checkState(), Qt::Checked);
            form.CompaniesCheckListBox->item(0)->setCheckState(Qt::Checked);
            form.SettingsAreForAllCheckBox->setChecked(true);
            form.accept();
        });
        QVERIFY(basic->EditSettings());
        // Both ids are stored one by one even though the text goes back to m383, so the display
        // depends on which companies are covered and not on an empty list.
        QCOMPARE(basic->Companies, QStringList({tableexample::kParentId, tableexample::kSubId}));
        QCOMPARE(basic->SettingsText, QStringLiteral("m383"));
        QCOMPARE(accounts->Companies, basic->Companies);
        QCOMPARE(changes, 1);

        // It reopens with all companies, and the box as it was left.
        vntest::WhenModal<TChooseCompaniesForm>([](TChooseCompaniesForm& form) {
            QVERIFY(form.AllCompaniesRadioButton->isChecked());
            QVERIFY(form.SettingsAreForAllCheckBox->isChecked());
            form.reject();
        });
        // Opened from the accounts node, which was not edited itself: it starts from the copied
        // companies, and the box keeps its state across nodes. Cancelling makes EditSettings
        // return false.
        QVERIFY(!accounts->EditSettings());
    }
};

VN_TEST_CLASS(TstGroupPrintTree);
#include "tst_GroupPrintTree.moc"
