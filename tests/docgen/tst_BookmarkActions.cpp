/*
 * Checks the bookmark actions from two sides: how they are rebuilt from a stored list, and what
 * they do to a document when executed. BookmarkActionDocument supplies a live stream with nodes,
 * and a TBookmark links an action to one of them by the node's full id. Page breaks are checked on
 * the node itself, while table actions end in BookmarkNodeDouble, which records the calls. The
 * action kinds must be registered before a tag can be turned into an action, so this is done
 * around every test.
 */
#include "common/TestSupport.h"
#include "docgen/BookmarkActions.h"
#include "docgen/DgdStream.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeData.h"
#include "docgen/TreeNodeKinds.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The table node's side of the actions: rows and columns are recorded. Text nodes do their line
// actions themselves (tests/docgen/ui).
class BookmarkNodeDouble : public IBookmarkNodeOperations
{
public:
    // The double installs itself as the operations object for as long as it lives and removes
    // itself at the end, so no pointer to it stays behind. Two doubles alive at once would replace
    // one another.
    BookmarkNodeDouble() { SetBookmarkNodeOperations(this); }
    ~BookmarkNodeDouble() override { SetBookmarkNodeOperations(nullptr); }

    bool ApplyTableLineAction(TTreeNodeData&, TTkXMLStyleManager*, const QString& bookmarkName,
                              std::uint8_t action) override
    {
        // Name and action number are joined into one text, such as "2.0_T=3", so a single list
        // comparison checks both values and the order of the calls.
        tableActions << bookmarkName + u'=' + QString::number(action);
        return true;
    }
    bool ModifyTableColumns(TTreeNodeData&, bool header) override
    {
        columnHeaders << header;
        return true;
    }

    QStringList tableActions;
    QList<bool> columnHeaders;
};

// A new document with one text node of three bookmarked paragraphs and one table node.
struct BookmarkActionDocument
{
    // Members are destroyed in reverse order, so the stream goes first, then the style manager it
    // was given, and the folder of its file last. Keep this order when adding members.
    QTemporaryDir dir;
    TTkXMLStyleManager styles{true};
    std::unique_ptr<TDGDStream> stream;
    // Both pointers lead to nodes of the stream's tree and are not owned here.
    TTreeNodeData* text = nullptr;
    TTreeNodeData* table = nullptr;

    BookmarkActionDocument()
    {
        stream = std::make_unique<TDGDStream>(QString(), &styles, false, false, dir.filePath(QStringLiteral("a.dgd")));
        text = stream->Root()->AddNewNode(0, QStringLiteral("Text"));
        table = stream->Root()->AddNewNode(1, QStringLiteral("Table"));
        vn::XmlNode frame = text->Content().ChildElement(QStringLiteral("tkab:text-frame"));
        for (const char* word : {"one", "two", "three"}) {
            // The bookmark start precedes the word in its paragraph, and its name is "B" and the
            // word: "Bone", "Btwo" and "Bthree". The tests below address the paragraphs by these
            // names.
            vn::XmlNode paragraph = frame.AppendElement(QStringLiteral("text:p"));
            paragraph.SetAttribute(QStringLiteral("text:style-name"), styles.DefaultStyleName());
            paragraph.AppendElement(QStringLiteral("text:bookmark-start"))
                .SetAttribute(QStringLiteral("text:name"), QStringLiteral("B") + QLatin1String(word));
            paragraph.AppendText(QLatin1String(word));
        }
    }
};

} // namespace

// QTest runs the private slots as tests, takes the rows of a test from the slot of the same name
// ending in "_data", and calls init and cleanup around each run. A failed check still reaches
// cleanup, so no registration leaks into the next test.
class TstBookmarkActions : public QObject
{
    Q_OBJECT

private slots:
    void init() { RegisterBookmarkActions(); }
    void cleanup() { UnregisterBookmarkActions(); }

    void restoredActionsTakeCaptionAndShortcut_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        // For the tags with a parameter, "1" and "0" select opposite actions, and the caption
        // follows the choice. For the empty line the shortcut depends on it too: Enter belongs to
        // the line before the paragraph, while the line after has none.
        QTest::newRow("page break on") << "IPB" << "1" << "Remove page break" << QKeySequence();
        QTest::newRow("page break off") << "IPB" << "0" << "Start section with a page break" << QKeySequence();
        QTest::newRow("line before") << "AEL" << "1" << "Add an empty line before paragraph" << QKeySequence(Qt::Key_Enter);
        QTest::newRow("line after") << "AEL" << "0" << "Add an empty line after paragraph" << QKeySequence();
        QTest::newRow("remove line") << "REL" << "" << "Remove empty line" << QKeySequence(Qt::Key_Delete);
        QTest::newRow("columns") << "MCBM" << "" << "Modify table columns" << QKeySequence();
    }
    void restoredActionsTakeCaptionAndShortcut()
    {
        QFETCH(QString, tag);
        QFETCH(QString, params);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        // As a stored bookmark list rebuilds them: by tag, then the parameter text.
        vn::XmlDocument stored;
        // The tag and its parameter are joined by "$$", so the first row is stored as "IPB$$1". A
        // tag without a parameter keeps the separator, as in "REL$$".
        stored.LoadString(QStringLiteral("<bookmarks><bm id=\"N0\">%1$$%2</bm></bookmarks>").arg(tag, params));
        TBookmarkManager manager(QStringLiteral("{N}"));
        // Neither a stream nor a result list is passed, as name, parameter, caption and shortcut
        // can be checked without a document.
        manager.ReadXML(stored.DocumentElement(), nullptr, nullptr, QStringLiteral("{F}"));
        const TBookmark* bookmark = manager.FindBookmark(QStringLiteral("N0"));
        QVERIFY(bookmark);
        QCOMPARE(bookmark->ActionCount(), 1);
        const TBookmarkAction* action = bookmark->GetAction(0);
        QCOMPARE(action->GetName(), tag);
        QCOMPARE(action->GetParams(), tag == QLatin1String("IPB") || tag == QLatin1String("AEL") ? params : QString());
        QCOMPARE(action->Caption(), caption);
        QCOMPARE(action->ShortCut(), shortcut);
    }

    void pageBreakSwitchesTheNode()
    {
        BookmarkActionDocument document;
        TBookmark bookmark(QStringLiteral("B"), document.stream.get(), document.text->GetFullId());
        // Made with false, the action sets the page break. The parameter "1" then turns the same
        // object into the one that removes it, which agrees with the captions "Start section with
        // a page break" for "0" and "Remove page break" for "1".
        TInsertPageBreakBookmarkAction on(false, &bookmark);
        QVERIFY(!document.text->GetStartPageBreak());
        QVERIFY(on.Execute(&document.styles, QStringLiteral("Bone")));
        QVERIFY(document.text->GetStartPageBreak());
        on.SetParams(QStringLiteral("1"));
        QVERIFY(on.Execute(&document.styles, QStringLiteral("Bone")));
        QVERIFY(!document.text->GetStartPageBreak());
        // A group is no node that starts a page this way.
        TTreeNodeData* group = document.stream->Root()->AddGroup(QStringLiteral("G"));
        TBookmark groupMark(QStringLiteral("G"), document.stream.get(), group->GetFullId());
        QVERIFY(!TInsertPageBreakBookmarkAction(false, &groupMark).Execute(&document.styles, QString()));
        QVERIFY(!group->GetStartPageBreak());
    }

    void tableActionsReachTheTableNode()
    {
        BookmarkNodeDouble node;
        BookmarkActionDocument document;
        TBookmark bookmark(QStringLiteral("T"), document.stream.get(), document.table->GetFullId());
        // The line action made with true reaches the node as number 3 and the removal as number 2.
        // The bookmark name is passed on whole, with its position in front.
        QVERIFY(TAddEmptyLineBookmarkAction(true, &bookmark).Execute(&document.styles, QStringLiteral("2.0_T")));
        QVERIFY(TRemoveLineBookmarkAction(&bookmark).Execute(&document.styles, QStringLiteral("3.0_T")));
        QCOMPARE(node.tableActions, (QStringList{"2.0_T=3", "3.0_T=2"}));
        TModifyColumnsBookmarkAction columns(&bookmark);
        // The leading "H" marks a header position, so "H0.1_T" arrives as true and "4.1_T" as
        // false.
        QVERIFY(columns.Execute(&document.styles, QStringLiteral("H0.1_T")));
        QVERIFY(columns.Execute(&document.styles, QStringLiteral("4.1_T")));
        QCOMPARE(node.columnHeaders, (QList<bool>{true, false}));
        // Not a table bookmark name, or not a table node.
        QVERIFY(!columns.Execute(&document.styles, QStringLiteral("T")));
        // This name has the shape of a positional name, but "x" and "y" are not numbers, so it is
        // turned down like the plain "T" above.
        QVERIFY(!columns.Execute(&document.styles, QStringLiteral("x.y_T")));
        TBookmark textMark(QStringLiteral("B"), document.stream.get(), document.text->GetFullId());
        QVERIFY(!TModifyColumnsBookmarkAction(&textMark).Execute(&document.styles, QStringLiteral("1.1_T")));
        // The size is still 2, so the three refused calls were stopped before they reached the
        // node operations.
        QCOMPARE(node.columnHeaders.size(), 2);
    }

    void actionsOfAGoneNodeAnswerFalse()
    {
        BookmarkNodeDouble node;
        BookmarkActionDocument document;
        TBookmark bookmark(QStringLiteral("Btwo"), document.stream.get(), document.text->GetFullId());
        // The bookmark is made while the node exists and outlives it. From here on document.text
        // must not be used.
        document.text->Delete();
        std::vector<std::unique_ptr<TBookmarkAction>> actions;
        actions.push_back(std::make_unique<TInsertPageBreakBookmarkAction>(false, &bookmark));
        actions.push_back(std::make_unique<TAddEmptyLineBookmarkAction>(true, &bookmark));
        actions.push_back(std::make_unique<TRemoveLineBookmarkAction>(&bookmark));
        actions.push_back(std::make_unique<TModifyColumnsBookmarkAction>(&bookmark));
        // The name is a well-formed position, so a malformed name can't be the reason for the
        // refusal. The message names the action that failed, since the loop runs through four
        // kinds.
        for (const auto& action : actions)
            QVERIFY2(!action->Execute(&document.styles, QStringLiteral("1.1_Btwo")), qPrintable(action->GetName()));
        QVERIFY(node.tableActions.isEmpty() && node.columnHeaders.isEmpty());
    }

    void unregisteredTagsMakeNoAction()
    {
        // init has already registered the kinds, so they are taken away first to see the tag fail.
        // They are registered again afterwards, and "XYZ" then shows that an unfamiliar tag still
        // makes no action.
        UnregisterBookmarkActions();
        QVERIFY(!TBookmarkManager::CreateAction(QStringLiteral("AEL"), nullptr));
        RegisterBookmarkActions();
        QVERIFY(TBookmarkManager::CreateAction(QStringLiteral("AEL"), nullptr));
        QVERIFY(!TBookmarkManager::CreateAction(QStringLiteral("XYZ"), nullptr));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included at the
// end of this file.
VN_TEST_CLASS(TstBookmarkActions);
#include "tst_BookmarkActions.moc"
