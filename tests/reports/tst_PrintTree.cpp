/*
 * Builds small print trees in memory, runs or queries them, and compares the outcome with expected
 * values. Leaves and group managers that write to a shared log stand in for real printing, so the
 * order of begin, print and end lines shows how a run walks groups and nodes. The log belongs to
 * the fixture and is reached through a global pointer, which must be set before a logging node or
 * manager is run. The remaining cases check selection, copy counts, preview, pruning, the default
 * managers and the change callback directly on the tree.
 */
#include "common/TestSupport.h"
#include "reports/PrintTree.h"

#include <QTest>
#include <stdexcept>

namespace {

// Not owned: init() points it at the fixture's m_log. Logging nodes and managers dereference it
// without a null check, so it has to be set before a tree runs.
QStringList* g_log = nullptr;

// A leaf that records what it was asked to print; it raises when told to.
class LoggingNode : public TPrintNode
{
public:
    LoggingNode(const QString& caption, const QString& groupId, int copies, bool raises = false)
        : TPrintNode(caption, groupId, copies, false), m_raises(raises)
    {
    }
    void Print(bool preview) override
    {
        // A leaf without copies leaves no trace in the log, whether or not the run calls it.
        if (Copies <= 0)
            return;
        // Logged before the throw below, so a failing leaf still shows up in the log. A preview of
        // "d1" reads "print d1 preview", a real print just "print d1".
        g_log->append(QStringLiteral("print %1%2").arg(Caption, preview ? QStringLiteral(" preview") : QString()));
        if (m_raises)
            throw std::runtime_error("page failed");
    }

private:
    bool m_raises;
};

// Brackets its group's prints with begin and end lines that carry the run mode. The driver flag
// decides which of the two passes the group belongs to in PDF mode.
class LoggingManager : public TPrintTreeGroupManager
{
public:
    LoggingManager(const QString& id, bool throughDriver) : m_id(id), m_throughDriver(throughDriver) {}
    QString GetGroupId() const override { return m_id; }
    bool PrintsThroughPrinterDriver() const override { return m_throughDriver; }
    // Accepts each run, so a group missing from the log was skipped by the tree and not refused
    // here. The logged mode is 1 for a preview, 0 for a print and 2 in PDF mode.
    bool BeginRun(int mode) override
    {
        g_log->append(QStringLiteral("begin %1 %2").arg(m_id).arg(mode));
        return true;
    }
    void EndRun(int mode) override { g_log->append(QStringLiteral("end %1 %2").arg(m_id).arg(mode)); }

private:
    QString m_id;
    bool m_throughDriver;
};

TPrintNode* AddLeaf(TPrintNode* parent, const QString& caption, const QString& group, int copies, bool raises = false)
{
    auto leaf = std::make_unique<LoggingNode>(caption, group, copies, raises);
    // Taken before the move, which empties the unique_ptr. The tree owns the node, so the returned
    // pointer is good only while the node stays in the tree.
    TPrintNode* result = leaf.get();
    AddChild(parent, std::move(leaf));
    return result;
}

TPrintNode* AddFolder(TPrintNode* parent, const QString& caption)
{
    // The explicit true gives a folder that can be ticked: SetAllCopies changes its count, whereas
    // a node built from a caption alone keeps -1.
    auto folder = std::make_unique<TPrintNode>(caption, true);
    TPrintNode* result = folder.get();
    AddChild(parent, std::move(folder));
    return result;
}

// A root with two logging groups: "D" through the printer driver, "X" through the export.
std::unique_ptr<TPrintTreeRoot> TwoGroupRoot()
{
    auto root = std::make_unique<TPrintTreeRoot>();
    // D is added before X, and the expected logs have D's run first.
    root->AddGroupManager(std::make_unique<LoggingManager>(QStringLiteral("D"), true));
    root->AddGroupManager(std::make_unique<LoggingManager>(QStringLiteral("X"), false));
    return root;
}

} // namespace

class TstPrintTree : public QObject
{
    Q_OBJECT
    QStringList m_log;

private slots:
    // Qt Test calls this before each test slot, so no case sees log lines from an earlier one.
    void init()
    {
        m_log.clear();
        g_log = &m_log;
    }

    void constructorsAndSelection()
    {
        // A caption alone makes a heading: a folder with -1 copies, which is not printable. With
        // false as second argument the node starts at 0 copies, printable but not yet chosen.
        TPrintNode heading(QStringLiteral("Heading"));
        QCOMPARE(heading.Copies, -1);
        QVERIFY(heading.IsFolder);
        QCOMPARE(heading.GroupId, kReportGeneratorPrintGroupId);
        QVERIFY(heading.Expanded && heading.PreviewAllowed);
        QCOMPARE(heading.ImageIndex, -1);
        TPrintNode item(QStringLiteral("Item"), false);
        QCOMPARE(item.Copies, 0);
        QVERIFY(!IsPrintable(&heading) && IsPrintable(&item));

        // A ticked folder alone is no selection: no group runs.
        auto root = TwoGroupRoot();
        TPrintNode* folder = AddFolder(root.get(), QStringLiteral("Folder"));
        // With a group and a copy the folder satisfies AnySelected, yet HasSelectionInGroup looks
        // past it, so the run does not even begin group D.
        folder->GroupId = QStringLiteral("D");
        folder->Copies = 1;
        QVERIFY(AnySelected(root.get()));
        QVERIFY(!root->HasSelectionInGroup(QStringLiteral("D")));
        root->Run(false, false);
        QVERIFY(m_log.isEmpty());

        // A chosen node whose group has no manager is never printed.
        AddLeaf(folder, QStringLiteral("Stray"), QStringLiteral("nobody"), 2);
        root->Run(false, false);
        QVERIFY(m_log.isEmpty());

        // The group ids are compared exactly.
        QVERIFY(!root->HasSelectionInGroup(QStringLiteral("NOBODY")));
        // The answer comes from the nodes, not the managers: "Stray" is chosen in this group
        // although no manager serves it.
        QVERIFY(root->HasSelectionInGroup(QStringLiteral("nobody")));
    }

    // The leaves are added as x1, d1, x2, d2, but the log groups them: all of D first, then X,
    // with tree order kept inside each group.
    void runGroupByGroupInTreeOrder()
    {
        auto root = TwoGroupRoot();
        TPrintNode* folder = AddFolder(root.get(), QString());
        AddLeaf(folder, QStringLiteral("x1"), QStringLiteral("X"), 1);
        AddLeaf(folder, QStringLiteral("d1"), QStringLiteral("D"), 1);
        // Two copies still give a single log line: the run calls Print once per node and leaves
        // the count to the node.
        AddLeaf(root.get(), QStringLiteral("x2"), QStringLiteral("X"), 2);
        AddLeaf(root.get(), QStringLiteral("d2"), QStringLiteral("D"), 0);
        root->Run(true, false);
        QCOMPARE(m_log, QStringList({"begin D 1", "print d1 preview", "end D 1", "begin X 1", "print x1 preview",
                                     "print x2 preview", "end X 1"}));
    }

    void driverPassOnlyCountsInPdfMode()
    {
        auto root = TwoGroupRoot();
        AddLeaf(root.get(), QStringLiteral("d"), QStringLiteral("D"), 1);
        AddLeaf(root.get(), QStringLiteral("x"), QStringLiteral("X"), 1);
        QVERIFY(root->HasPrinterDriverSelection());
        QVERIFY(root->HasExportSelection());
        // Outside PDF mode the second argument of Run changes nothing; either value runs both
        // groups.
        for (bool pass : {true, false}) {
            m_log.clear();
            root->Run(false, pass);
            QCOMPARE(m_log, QStringList({"begin D 0", "print d", "end D 0", "begin X 0", "print x", "end X 0"}));
        }
        // In PDF mode one call covers only half the work: true runs the driver group D, false the
        // export group X. Printing both takes two calls.
        root->PdfMode = true;
        m_log.clear();
        root->Run(false, true);
        QCOMPARE(m_log, QStringList({"begin D 2", "print d", "end D 2"}));
        m_log.clear();
        root->Run(false, false);
        QCOMPARE(m_log, QStringList({"begin X 2", "print x", "end X 2"}));
    }

    // The second leaf throws after logging itself. The third is never reached, the end line is
    // still written, and the exception travels on to the caller of Run.
    void exceptionStillEndsTheGroup()
    {
        auto root = TwoGroupRoot();
        AddLeaf(root.get(), QStringLiteral("first"), QStringLiteral("X"), 1);
        AddLeaf(root.get(), QStringLiteral("second"), QStringLiteral("X"), 1, true);
        AddLeaf(root.get(), QStringLiteral("third"), QStringLiteral("X"), 1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, root->Run(false, false));
        QCOMPARE(m_log, QStringList({"begin X 0", "print first", "print second", "end X 0"}));
    }

    void copiesAndPreview()
    {
        TPrintTreeRoot root;
        TPrintNode* folder = AddFolder(&root, QStringLiteral("F"));
        TPrintNode* leaf = AddLeaf(folder, QStringLiteral("a"), kReportGeneratorPrintGroupId, 0);
        AddChild(folder, std::make_unique<TPrintNode>(QStringLiteral("plain heading")));
        // A null child is ignored, which is why the count below is 2: the leaf and the plain
        // heading.
        AddChild(folder, nullptr);
        QCOMPARE(folder->Count(), 2);
        QCOMPARE(GetTreeRoot(leaf), &root);
        // Reaches nested nodes, folders included, but leaves the plain heading at -1, so it does
        // not become a selected node.
        SetAllCopies(&root, 3);
        QCOMPARE(folder->Copies, 3);
        QCOMPARE(leaf->Copies, 3);
        QCOMPARE(folder->Child(1)->Copies, -1);
        QVERIFY(AnyPreviewable(&root));
        leaf->PreviewAllowed = false;
        // The ticked folder has a group id and allows preview: it alone makes the tree previewable.
        QVERIFY(AnyPreviewable(&root));
        // Without its group id the folder no longer counts, and the leaf has preview switched off,
        // so nothing previewable is left. The leaf's 3 copies do not make it a preview selection
        // either.
        folder->GroupId.clear();
        QVERIFY(!AnyPreviewable(&root));
        QVERIFY(!root.HasPreviewSelectionInGroup(kReportGeneratorPrintGroupId));
        ClearAllCopies(&root);
        QVERIFY(!AnySelected(&root));
    }

    void pruneEmptyFolders()
    {
        TPrintTreeRoot root;
        TPrintNode* outer = AddFolder(&root, QStringLiteral("outer"));
        // A chain of folders without a leaf. Removing "innermost" empties "inner", and losing
        // "inner" and "second" empties "outer", so the whole branch must go.
        AddFolder(AddFolder(outer, QStringLiteral("inner")), QStringLiteral("innermost"));
        AddFolder(outer, QStringLiteral("second"));
        TPrintNode* kept = AddFolder(&root, QStringLiteral("kept"));
        AddLeaf(kept, QStringLiteral("leaf"), kReportGeneratorPrintGroupId, 0);
        AddFolder(kept, QStringLiteral("empty"));
        // Frees the removed folders, so "outer" must not be used from here on, while "kept" stays
        // valid. Its leaf has 0 copies: pruning asks whether a folder has content, not whether it
        // is chosen.
        PruneEmptyFolders(&root);
        QCOMPARE(root.Count(), 1);
        QCOMPARE(root.Child(0), kept);
        QCOMPARE(kept->Count(), 1);
        QCOMPARE(kept->Child(0)->Caption, QStringLiteral("leaf"));
    }

    void defaultManagers()
    {
        TPrintTreeRoot root;
        AddLeaf(&root, QStringLiteral("external"), kExternalDocPrintGroupId, 1);
        // The root has no managers yet; this first run supplies the default ones.
        root.Run(true, false);
        // Default managers were added; external documents are never previewed.
        QCOMPARE(root.GroupManagers().Count(), 3);
        QCOMPARE(root.GroupManagers().GetItem(0)->GetGroupId(), kStandardPrintGroupId);
        QCOMPARE(root.GroupManagers().GetItem(1)->GetGroupId(), kReportGeneratorPrintGroupId);
        QVERIFY(m_log.isEmpty());
        root.Run(false, false);
        // Only the leaf writes to the log. The default managers do not, so there are no begin or
        // end lines around it.
        QCOMPARE(m_log, QStringList({"print external"}));
        QVERIFY(root.HasPrinterDriverSelection());
        QVERIFY(!root.HasExportSelection());

        // Without a printer driver job the older group cannot start and prints nothing.
        m_log.clear();
        TOldStandardPrintTreeGroupManager old;
        QVERIFY(!old.BeginRun(kPrintRunPrint));
        QVERIFY(old.BeginRun(kPrintRunPreview));
        int ended = 0;
        // The driver job is global state, and the end callback refers to the local counter, so the
        // previous job is put back before the counter goes out of scope.
        const TPrinterDriverJob previous = SetPrinterDriverJob({[] { return true; }, [&ended] { ++ended; }});
        QVERIFY(old.BeginRun(kPrintRunPdf));
        old.EndRun(kPrintRunPdf);
        old.EndRun(kPrintRunPreview);
        // Only the PDF run ended the driver job; ending the preview run left it alone.
        QCOMPARE(ended, 1);
        SetPrinterDriverJob(previous);
    }

    void onChange()
    {
        TPrintTreeRoot root;
        // Without a callback a change is simply ignored; the counter below therefore sees just the
        // second call.
        root.DoChange();
        int calls = 0;
        root.SetOnChange([&calls] { ++calls; });
        root.DoChange();
        QCOMPARE(calls, 1);
    }
};

VN_TEST_CLASS(TstPrintTree);
#include "tst_PrintTree.moc"
