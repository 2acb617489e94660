#include "tables/AcquisitionTestGroup.h"

#include "group/GroupMessages.h"
#include "reports/group/GroupPrintTree.h"

#include <QTest>

namespace {

QStringList VifCaptions(const TPrintNode& node)
{
    QStringList captions;
    for (int i = 0; i < node.Count(); ++i)
        captions << node.Child(i)->Caption;
    return captions;
}

// The forms folder of the tree: the top-level folder captioned with message 141; none when absent.
TPrintNode* FormsFolder(TPrintNode& tree)
{
    for (int i = 0; i < tree.Count(); ++i)
        if (tree.Child(i)->Caption == u"m141")
            return tree.Child(i);
    return nullptr;
}

} // namespace

// The forms folder of the group print tree, on the program's own forms.
class TstVifPrintTree : public QObject
{
    Q_OBJECT
    acqgroup::AcquisitionTestGroup m_group;
    TGroupMessageTextProvider m_previousTexts;

private slots:
    void initTestCase()
    {
        acqgroup::AcquisitionTestGroup::InitTestCase();
        m_previousTexts = SetGroupMessageTextProvider([](int number) { return QStringLiteral("m%1").arg(number); });
    }
    void cleanupTestCase()
    {
        SetGroupMessageTextProvider(m_previousTexts);
        acqgroup::AcquisitionTestGroup::CleanupTestCase();
    }
    void init() { m_group.Init(); }
    void cleanup() { m_group.Cleanup(); }

    // The group's own forms come first, then a folder per company, parent first, each holding the
    // company's forms that the overview shows in the group-statements workflow; the cash-flow
    // forms and the guide are left out; the module's workflow is left as it was.
    void formsOfTheGroupAndEachCompany()
    {
        m_group.BuildCompanies(2021, QStringLiteral("911111111"), {}, QStringLiteral("922222222"), {},
                               QStringLiteral("100"));
        TAcquisitionModule& module = m_group.Module();
        module.SetWorkflowKind(2);
        std::unique_ptr<TVnPrintTreeRoot> tree = BuildGroupPrintTree(m_group.m_root);
        QCOMPARE(module.WorkflowKind(), 2);
        TPrintNode* forms = FormsFolder(*tree);
        QVERIFY(forms);
        QVERIFY(forms->IsFolder);
        QCOMPARE(forms->Copies, 0);
        const QStringList captions = VifCaptions(*forms);
        QVERIFY2(captions.size() >= 2 && captions.mid(captions.size() - 2)
                                              == QStringList({"Mor AS - 911111111", "Datter AS - 922222222"}),
                 qPrintable(captions.join(u'|')));
        QStringList ids;
        for (int i = 0; i < forms->Count(); ++i) {
            TPrintNode* node = forms->Child(i);
            for (int j = 0; j < (node->IsFolder ? node->Count() : 1); ++j) {
                auto* vif = dynamic_cast<TVifPrintTree*>(node->IsFolder ? node->Child(j) : node);
                QVERIFY(vif);
                QCOMPARE(vif->Copies, 0);
                ids << (node->IsFolder ? node->Caption.left(6) + u':' : QString()) + vif->FormId + u'/'
                           + QString::number(vif->Instance);
            }
        }
        for (const QString& id : ids) {
            const QString form = id.section(u':', -1).section(u'/', 0, 0).toUpper();
            QVERIFY2(!QStringList({"KOMPKF", "KOMPKFSUM", "EKSPEC", "WELCOME", "WELCOMEK3"}).contains(form),
                     qPrintable(ids.join(u'|')));
        }
        // The subsidiary's acquisition analysis is listed under it.
        QVERIFY2(ids.contains(QStringLiteral("Datter:ACQ/1")) || ids.contains(QStringLiteral("Datter:ACQ/2")),
                 qPrintable(ids.join(u'|')));
    }

    // Without the acquisition module in use there is no forms folder.
    void noFolderWithoutTheModule()
    {
        m_group.BuildCompanies(2021, QStringLiteral("911111111"), {}, QStringLiteral("922222222"), {},
                               QStringLiteral("100"));
        m_group.Module().SetActive(false);
        std::unique_ptr<TVnPrintTreeRoot> tree = BuildGroupPrintTree(m_group.m_root);
        QVERIFY(!FormsFolder(*tree));
    }

    // A form without a band layout prints nothing and says nothing.
    void formWithoutLayoutPrintsNothing()
    {
        TVifPrintTree node(QStringLiteral("Oppkjøp"), m_group.m_root, QStringLiteral("NOSUCHFORM"), 1);
        node.Copies = 1;
        node.Print(false);
        QVERIFY2(m_group.m_messages->shown.isEmpty(), qPrintable(m_group.m_messages->shown.join(u'|')));
    }
};

VN_TEST_CLASS(TstVifPrintTree);
#include "tst_VifPrintTree.moc"
