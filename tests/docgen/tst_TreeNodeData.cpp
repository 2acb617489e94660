/*
 * Opens small .dgd documents through TDGDStream and checks that the tree of node objects and the
 * XML below it agree after searches, pastes, moves, deletions and restores. OpenTree writes the
 * document into a test's temporary directory and returns the stream, from which a test takes the
 * root and walks down with Child. The helpers list ids once from the objects and once from the XML
 * elements, so that comparing the two lists shows whether content and order still match. The rest
 * covers values kept in a node's XML: versions, page breaks, conditions, comments and field
 * formats.
 */
#include "DgdAddressDouble.h"
#include "DgdTestDocuments.h"
#include "common/TestSupport.h"
#include "docgen/DgdStream.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TreeNodeKinds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace dgdtest;

namespace {

// Fixed ids let the tests name nodes in expected lists and build full ids by joining them. They
// also make it visible when a paste has given out new ones.
const char* const kTreeGroupId = "{A0000000-0000-0000-0000-000000000001}";
const char* const kTreeChildId = "{A0000000-0000-0000-0000-000000000002}";
const char* const kTreeTocId = "{A0000000-0000-0000-0000-000000000003}";

// A document: a group (with "no-pb" when asked) holding a text node, then a contents node.
std::unique_ptr<TDGDStream> OpenTree(const QTemporaryDir& dir, bool templateMode = false, const QString& groupAttributes = {},
                                     const QString& extra = {})
{
    // The file name is fixed, so a second call with the same directory uses the same path again.
    // Tests declare the directory before the stream, which makes the stream go first when both
    // leave scope.
    const QString name = dir.filePath(QStringLiteral("tree.dgd"));
    // The five arguments are filled in one call, so a percent sign inside an inserted fragment is
    // not taken for a placeholder. The group carries version 1.10 and the contents node none,
    // which the version tests rely on. The extra XML lands behind the contents node as a further
    // child of the root.
    const QString nodes =
        QStringLiteral("<tkab:group tkab:id=\"%1\" tkab:name=\"Group\" tkab:version=\"1.10\"%2><tkab:groupdata/>%3</tkab:group>"
                       "<tkab:node tkab:id=\"%4\" tkab:name=\"Contents\" tkab:node_kind=\"toc\"><tkab:content/></tkab:node>%5")
            .arg(QLatin1String(kTreeGroupId), groupAttributes, TextNodeXml(QLatin1String(kTreeChildId), {}), QLatin1String(kTreeTocId),
                 extra);
    WriteDgd(name, DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""), nodes));
    return std::make_unique<TDGDStream>(QString(), nullptr, false, templateMode, name);
}

// Every id of the subtree.
QStringList TreeIdsOf(TTreeNodeData* node)
{
    // The node's own id comes first and its descendants follow depth first, so the copied group
    // gives two ids: its own and that of its text node.
    QStringList ids{node->Id()};
    for (int i = 0; i < node->Count(); ++i)
        ids << TreeIdsOf(node->Child(i));
    return ids;
}

// The ids of the node's child elements that are nodes or groups, in XML order.
QStringList TreeElementIds(TTreeNodeData* node)
{
    QStringList ids;
    // Other child elements, such as the group's tkab:groupdata, have no node object and must be
    // skipped, or the list could not equal that of TreeObjectIds.
    for (const vn::XmlNode& child : node->Element().ChildElements()) {
        if (child.Name() == QLatin1String("tkab:group") || child.Name() == QLatin1String("tkab:node"))
            ids << child.AttributeValue(QStringLiteral("tkab:id"));
    }
    return ids;
}

// The ids of the direct children in object order, the counterpart of TreeElementIds. Neither list
// goes deeper than one level, so a move between parents has to be checked at the parent concerned.
QStringList TreeObjectIds(TTreeNodeData* node)
{
    QStringList ids;
    for (int i = 0; i < node->Count(); ++i)
        ids << node->Child(i)->Id();
    return ids;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data". The names and
// types given to QFETCH must therefore match the columns added there.
class TstTreeNodeData : public QObject
{
    Q_OBJECT

private slots:
    // The first text or table node, searched depth first through groups; none in a document of
    // contents only.
    void firstContentNode()
    {
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        auto* root = dynamic_cast<TTreeNodeDocumentInfoData*>(stream->Root());
        QVERIFY(root);
        QVERIFY(root->FirstContentNode());
        QCOMPARE(root->FirstContentNode()->Id(), QLatin1String(kTreeChildId));
        // Removes the only text node. The empty group and the contents node stay, and neither
        // counts as content.
        root->Child(0)->Child(0)->Delete();
        QCOMPARE(root->FirstContentNode(), nullptr);
    }

    // The document-wide formats are stored without the automatic ones, into one
    // "special-field-formats" however often they are stored, and load into a compile's list with
    // its automatic formats dropped.
    void documentFieldFormatsStoreAndLoad()
    {
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        auto* root = dynamic_cast<TTreeNodeDocumentInfoData*>(stream->Root());
        QVERIFY(root);
        TTkXMLFieldFormatManager* formats = root->FieldFormatManager();
        // Asking for a format that is not yet listed adds an automatic one named F0. That is why
        // the number expected in the file is the count less one.
        QCOMPARE(formats->GetFormatNameFor(QStringLiteral("3,%Y")), QStringLiteral("F0"));
        const int listed = formats->GetCount() - 1;
        // Storing twice shows that the second call replaces the first block instead of adding
        // another beside it.
        root->StoreFieldFormats();
        root->StoreFieldFormats();
        QCOMPARE(root->Element().ChildElements(QStringLiteral("special-field-formats")).size(), 1);
        QStringList stored;
        for (const vn::XmlNode& format : root->Element().ChildElement(QStringLiteral("special-field-formats")).ChildElements())
            stored << format.AttributeValue(QStringLiteral("name"));
        QCOMPARE(stored.size(), listed);
        QVERIFY(!stored.contains(QStringLiteral("F0")));

        // The compile's list gets its own F0, made from a different format string. After loading,
        // the count equals the stored formats alone, so F0 was removed and not merged or kept.
        TTkXMLFieldFormatManager compile;
        QCOMPARE(compile.GetFormatNameFor(QStringLiteral("3,%D")), QStringLiteral("F0"));
        root->LoadFieldFormats(compile);
        QCOMPARE(compile.GetCount(), listed);
        QVERIFY(!compile.FindFormat(QStringLiteral("F0")));
    }

    void pastingTwiceGivesNewIdsAndNoDeclarations()
    {
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        TTreeNodeData* root = stream->Root();
        TTreeNodeData* group = root->Child(0);
        // One copy serves both pastes, so the new ids have to be made while pasting; ids made
        // while copying would be the same in both results.
        group->CopyToClipboard();
        QVERIFY(root->CanPaste());
        TTreeNodeData* first = root->PasteFromClipboard();
        TTreeNodeData* second = root->PasteFromClipboard();
        QVERIFY(first && second);
        // Two children at the start plus two pasted groups make four.
        QCOMPARE(root->Count(), 4);
        const QStringList original = TreeIdsOf(group);
        const QStringList a = TreeIdsOf(first);
        const QStringList b = TreeIdsOf(second);
        QCOMPARE(a.size(), 2);
        // Each of the four pasted ids must be well formed, absent from the original group and
        // present once in the two lists together. The last check catches an id shared between the
        // two pastes.
        for (const QString& id : a + b) {
            QVERIFY(IsDgdNodeId(id));
            QVERIFY(!original.contains(id));
            QCOMPARE((a + b).count(id), 1);
        }
        for (TTreeNodeData* pasted : {first, second}) {
            const QString text = pasted->Element().ToString();
            // Namespace declarations and office attributes belong to the clipboard's own wrapping
            // and must not travel into the document with the pasted element.
            QVERIFY2(!text.contains(QStringLiteral("xmlns:")) && !text.contains(QStringLiteral("office:class")) &&
                         !text.contains(QStringLiteral("office:version")),
                     qPrintable(text));
            QCOMPARE(pasted->GetName(), QStringLiteral("Group"));
        }
        QCOMPARE(TreeElementIds(root), TreeObjectIds(root));
    }

    void pastingForeignDataInsertsNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        // A node element is present here but stands second. The unknown first child is enough to
        // refuse the whole paste.
        QTest::newRow("other first child") << QByteArray("<root><tkab:style xmlns:tkab=\"x\"/><tkab:node/></root>");
        QTest::newRow("empty root") << QByteArray("<root/>");
    }

    void pastingForeignDataInsertsNothing()
    {
        QFETCH(QByteArray, data);
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        // The whole document is kept as text, so that a refused paste is also caught if it changes
        // the XML without adding a node object.
        const QString before = stream->Xml()->DocumentElement().ToString();
        // The clipboard takes ownership of the QMimeData, so the test must not delete it.
        auto* mime = new QMimeData;
        mime->setData(kDgdClipboardFormat, data);
        QGuiApplication::clipboard()->setMimeData(mime);
        QCOMPARE(stream->Root()->PasteFromClipboard(), nullptr);
        QCOMPARE(stream->Root()->Count(), 2);
        QCOMPARE(stream->Xml()->DocumentElement().ToString(), before);
    }

    void olderHeaderGroupsVanish()
    {
        QTemporaryDir dir;
        // Adds a header group as a third child of the root. It must be gone from both sides after
        // loading: two objects remain, and the XML no longer holds the attribute value.
        auto stream = OpenTree(dir, false, {},
                               QStringLiteral("<tkab:group tkab:group_kind=\"header\" tkab:id=\"{B0000000-0000-0000-0000-000000000001}\">"
                                              "<tkab:groupdata/></tkab:group>"));
        QCOMPARE(stream->Root()->Count(), 2);
        QVERIFY(!stream->Xml()->DocumentElement().ToString().contains(QStringLiteral("\"header\"")));
    }

    void pageBreakModes()
    {
        QTemporaryDir dir;
        auto stream = OpenTree(dir, false, QStringLiteral(" no-pb=\"1\""));
        TTreeNodeData* group = stream->Root()->Child(0);
        TTreeNodeData* child = group->Child(0);
        // With no-pb on the group, the group reads 0 and the child reads 2, although the child's
        // mode was not set: the value comes from the group above it.
        QCOMPARE(group->GetPageBreakMode(), 0);
        QCOMPARE(child->GetPageBreakMode(), 2);
        // Setting 0 below a group that already reads 0 writes no attribute to the child. Once the
        // group is set to 1 the child therefore reads 1 as well, and only then does a 0 of its own
        // make a difference.
        child->SetPageBreakMode(0);
        QVERIFY(!child->Element().HasAttribute(QStringLiteral("no-pb")));
        group->SetPageBreakMode(1);
        QCOMPARE(group->GetPageBreakMode(), 1);
        QCOMPARE(child->GetPageBreakMode(), 1);
        child->SetPageBreakMode(0);
        QCOMPARE(child->GetPageBreakMode(), 0);
    }

    void compareVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("expected");
        // The result tells how the argument stands to the node's 1.10: 0 for older, 1 for newer, 2
        // for equal. Parts are compared as numbers, so 1.2 is older because 2 is less than 10;
        // compared as text it would be newer.
        QTest::newRow("1.2 is older than 1.10") << QStringLiteral("1.2") << 0;
        QTest::newRow("equal") << QStringLiteral("1.10") << 2;
        QTest::newRow("1.11 is newer") << QStringLiteral("1.11") << 1;
        QTest::newRow("2.0 is newer") << QStringLiteral("2.0") << 1;
    }

    void compareVersion()
    {
        QFETCH(QString, version);
        QFETCH(int, expected);
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        QCOMPARE(stream->Root()->Child(0)->CompareVersion(version), expected);
    }

    void malformedVersionFails()
    {
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        // The first part equals the node's 1, so the comparison has to read the second part, and
        // "x" raises the integer conversion error instead of counting as zero.
        QCOMPARE(vntest::RaisedText([&] { stream->Root()->Child(0)->CompareVersion(QStringLiteral("1.x")); }),
                 QStringLiteral("'x' is not a valid integer value"));
    }

    void incrementVersion_data()
    {
        QTest::addColumn<bool>("templateMode");
        QTest::addColumn<QString>("expected");
        // Starting from 0.9, a document raises the second part as a whole number, giving 0.10 and
        // not 1.0. A template raises the first part and sets the second back to 0.
        QTest::newRow("document") << false << QStringLiteral("0.10");
        QTest::newRow("template") << true << QStringLiteral("1.0");
    }

    void incrementVersion()
    {
        QFETCH(bool, templateMode);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        auto stream = OpenTree(dir, templateMode);
        TTreeNodeData* node = stream->Root()->Child(0);
        node->SetVersionText(QStringLiteral("0.9"));
        node->IncrementVersion();
        QCOMPARE(node->GetVersion(), expected);
    }

    void absentVersionReadsByMode()
    {
        QTemporaryDir dir;
        // Child 1 is the contents node, which has no version attribute. Each stream is a temporary
        // that ends with its statement, so the first is closed before the second call writes the
        // same file.
        QCOMPARE(OpenTree(dir, false)->Root()->Child(1)->GetVersion(), QStringLiteral("0.1"));
        QCOMPARE(OpenTree(dir, true)->Root()->Child(1)->GetVersion(), QStringLiteral("1.0"));
    }

    void dropRules()
    {
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        TTreeNodeData* root = stream->Root();
        TTreeNodeData* group = root->Child(0);
        TTreeNodeData* text = group->Child(0);
        TTreeNodeData* toc = root->Child(1);
        // The receiver is the drop target and the argument the dragged node. A node cannot go into
        // itself or its own descendant, and the contents node is refused by root and group alike,
        // though it accepts the text as a target.
        QVERIFY(!text->CanAcceptDrop(group));
        QVERIFY(!group->CanAcceptDrop(group));
        QVERIFY(root->CanAcceptDrop(group));
        QVERIFY(toc->CanAcceptDrop(text));
        QVERIFY(!root->CanAcceptDrop(toc));
        QVERIFY(!group->CanAcceptDrop(toc));
    }

    void movesKeepElementsAndObjectsInStep()
    {
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        TTreeNodeData* root = stream->Root();
        TTreeNodeData* group = root->Child(0);
        TTreeNodeData* toc = root->Child(1);
        TTreeNodeData* text = group->Child(0);
        // The text goes next to the contents node; the group, lying before the text, after it.
        toc->MoveNodeNextTo(text, false);
        QCOMPARE(TreeObjectIds(root), (QStringList{QLatin1String(kTreeGroupId), QLatin1String(kTreeTocId), QLatin1String(kTreeChildId)}));
        QCOMPARE(TreeElementIds(root), TreeObjectIds(root));
        QCOMPARE(group->Count(), 0);
        // The receiver stays and the argument moves. The group stood before the text and lands
        // after it, giving contents, text, group.
        text->MoveNodeNextTo(group, false);
        QCOMPARE(TreeObjectIds(root), (QStringList{QLatin1String(kTreeTocId), QLatin1String(kTreeChildId), QLatin1String(kTreeGroupId)}));
        // Now the group stands after the contents node, so the same call puts it in front. For
        // siblings the side follows from where the moved node came from.
        toc->MoveNodeNextTo(group, false);
        QCOMPARE(TreeObjectIds(root), (QStringList{QLatin1String(kTreeGroupId), QLatin1String(kTreeTocId), QLatin1String(kTreeChildId)}));
        QCOMPARE(TreeElementIds(root), TreeObjectIds(root));
        // The group first takes the contents node, then the text at index 0, which pushes the
        // contents node to second place.
        group->MoveAsFirstChild(toc);
        root->MoveNodeTo(text, 0, group);
        QCOMPARE(TreeObjectIds(group), (QStringList{QLatin1String(kTreeChildId), QLatin1String(kTreeTocId)}));
        QCOMPARE(TreeElementIds(group), TreeObjectIds(group));
        QCOMPARE(text->Parent(), group);
        // A full id joins the ids from the group down to the node; the root's own id is not part
        // of it.
        QCOMPARE(text->GetFullId(), QLatin1String(kTreeGroupId) + QLatin1String(kTreeChildId));
        text->Delete();
        QCOMPARE(TreeElementIds(group), QStringList{QLatin1String(kTreeTocId)});
        TTreeNodeData* added = group->AddNewNode(1, QStringLiteral("Table"));
        QCOMPARE(added->NodeType(), quint8(TTreeNodeData::ntTable));
        QCOMPARE(added->GetVersion(), QStringLiteral("0.1"));
        QVERIFY(added->Content().ChildElement(QStringLiteral("tkab:table-frame")));
        QCOMPARE(TreeElementIds(group), TreeObjectIds(group));
    }

    void findNodeByFullId()
    {
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        TTreeNodeData* root = stream->Root();
        TTreeNodeData* group = root->Child(0);
        // Starts as true so that the later false must have been written by the search.
        bool exact = true;
        const QString missing = QLatin1String(kTreeGroupId) + QStringLiteral("{C0000000-0000-0000-0000-000000000009}");
        // The group part of the id exists and the last part does not. The loose search settles for
        // the deepest match, the group, and reports it as inexact; the strict one returns null.
        QCOMPARE(root->FindNodeByFullIdLoose(missing, exact), group);
        QVERIFY(!exact);
        QCOMPARE(root->FindNodeByFullIdStrict(missing, exact), nullptr);
        QCOMPARE(root->FindNodeByFullIdStrict(group->Child(0)->GetFullId(), exact), group->Child(0));
        QVERIFY(exact);
        // The third argument names a node whose subtree is left out. With the pruned-node constant
        // or an empty string the text is found; with the group's id it is not, since it lies
        // inside that group.
        QCOMPARE(root->FindNodeById(QLatin1String(kTreeChildId), nullptr, QString::fromUtf16(TTreeNodeData::kPrunedNodeId)),
                 group->Child(0));
        QCOMPARE(root->FindNodeById(QLatin1String(kTreeChildId), nullptr, QLatin1String(kTreeGroupId)), nullptr);
        QCOMPARE(root->FindNodeById(QLatin1String(kTreeChildId), root, QString()), group->Child(0));
    }

    void conditionsRoundTrip()
    {
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        TTreeNodeData* group = stream->Root()->Child(0);
        DgdAddressDouble addresses;
        group->SetConditions(true, QStringLiteral("{FE,F1} > {FE,F2}"), addresses, QStringLiteral("{DC,L}"));
        const vn::XmlNode sec = group->Element().ChildElement(QStringLiteral("sec"));
        // The loop address gets index 0 although it is passed last, so it is converted before the
        // condition, whose two addresses become 1 and 2.
        QCOMPARE(sec.AttributeValue(QStringLiteral("loop-addr-ref")), QStringLiteral("[_AF0]"));
        QCOMPARE(sec.AttributeValue(QStringLiteral("condition")), QStringLiteral("[_AF1] > [_AF2]"));
        QCOMPARE(sec.AttributeValue(QStringLiteral("anything-in-fields")), QStringLiteral("on"));
        // Reading uses a second address object, so the original texts have to come back by way of
        // what the group's XML stores.
        DgdAddressDouble reader;
        bool anything = false;
        QString condition, loop;
        group->GetConditions(anything, condition, reader, loop);
        QVERIFY(anything);
        QCOMPARE(condition, QStringLiteral("{FE,F1} > {FE,F2}"));
        QCOMPARE(loop, QStringLiteral("{DC,L}"));
        // Switching everything off also removes the address block, so no unused addresses stay
        // behind in the group.
        group->SetConditions(false, QString(), reader, QString());
        QVERIFY(!group->HasConditions());
        QVERIFY(!group->Element().ChildElement(QStringLiteral("special-field-addresses")));
    }

    void commentIsAStrictCommaText()
    {
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        TTreeNodeData* text = stream->Root()->Child(0)->Child(0);
        const QStringList lines{QStringLiteral("Revenue, net"), QStringLiteral("see \"note 3\""), QStringLiteral("plain line")};
        text->SetComment(lines);
        // An entry with a comma is quoted, and quotes inside an entry are doubled. A space alone
        // does not call for quotes, so "plain line" stays bare and must still be read back as one
        // entry.
        QCOMPARE(text->Content().ChildElement(QStringLiteral("tkab:comment")).Text(),
                 QStringLiteral("\"Revenue, net\",\"see \"\"note 3\"\"\",plain line"));
        QCOMPARE(text->GetComment(), lines);
        text->SetComment({});
        QVERIFY(!text->Content().ChildElement(QStringLiteral("tkab:comment")));
    }

    void restoresANodeFromItsTemplate()
    {
        QTemporaryDir dir;
        auto stream = OpenTree(dir);
        const QString templateFile = dir.filePath(QStringLiteral("template.dgd"));
        // The template's group has the same id as the document's group, but another name and no
        // children, so each difference shows after restoring.
        WriteDgd(templateFile, DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""),
                                           QStringLiteral("<tkab:group tkab:id=\"%1\" tkab:name=\"Template group\">"
                                                          "<tkab:groupdata/></tkab:group>")
                                               .arg(QLatin1String(kTreeGroupId))));
        // The handler captures templateFile by reference and may only be called while this test
        // runs. It turns off deletion, leaving the file to the temporary directory.
        stream->OnGetTemplateFile = [&](bool& deleteAfterUse, QString& fileName) {
            deleteAfterUse = false;
            fileName = templateFile;
        };
        TTreeNodeData* group = stream->Root()->Child(0);
        // The group pointer stays usable: the same object takes over the template's name and loses
        // its text node, and the root's order is still the same in objects and XML.
        group->RestoreFromTemplate();
        QCOMPARE(group->GetName(), QStringLiteral("Template group"));
        QCOMPARE(group->Count(), 0);
        QCOMPARE(TreeElementIds(stream->Root()), TreeObjectIds(stream->Root()));
    }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included after the class, hence
// the include that ends the file.
VN_TEST_CLASS(TstTreeNodeData);
#include "tst_TreeNodeData.moc"
