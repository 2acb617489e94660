/*
 * Tests the word processor view against documents whose files are written to disk first. The usual
 * path is to write a generator document or a finished result through Document, attach the model
 * with SetModel, call Activate, act through widgets, menu items or Commands(), and read the
 * outcome from the view's document or the result file. The compile counter shows whether the
 * document was made again, and the recorded messages show what the user was told or asked. The
 * World and its message recorder are shared by the tests, so the recorded lists are emptied before
 * each one.
 */
#include "WpViewTesting.h"

#include "System/Base/SimpleObjects.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/ZolViewManager.h"
#include "docgen/BookmarkManager.h"
#include "docgen/DgdStream.h"
#include "docgen/WpSettings.h"
#include "reports/PdfExportSettings.h"
#include "reports/ZolPrinter.h"
#include "reports/ui/FilePrinterCatalog.h"
#include "wordproc/WpTempView.h"
#include "wordproc/ui/WPToolViewCommands.h"
#include "wordproc/ui/WpViewDialogs.h"
#include "wordproc/ui/WpPagePainter.h"
#include "wordproc/ui/WpRichText.h"

#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QTextTable>
#include <QTimer>
#include <QtTest>

using namespace wpview;

namespace {

// Separators become "-", so the order and grouping of the menu can be compared as one plain list.
QStringList WpViewMenuTexts(const TWpToolView& view)
{
    QStringList texts;
    for (const QAction* action : view.BookmarkPopupMenu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Takes the first action whose text matches exactly, or null when there is none. The tests trigger
// the result directly, so the menu must have been built and must hold that text.
QAction* WpViewMenuItem(const TWpToolView& view, const QString& text)
{
    for (QAction* action : view.BookmarkPopupMenu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// An action that fails as a broken generator document would.
class WpViewFailingAction : public TBookmarkAction
{
public:
    // The caption says "after", while the "AEL$$1" action already in the test's document is
    // captioned "before". A search by text therefore finds this action and not the working one.
    explicit WpViewFailingAction(TBookmark* bookmark) : TBookmarkAction(QStringLiteral("AEL"), bookmark)
    {
        SetCaption(QStringLiteral("Add an empty line after paragraph"));
    }
    // Throwing, rather than returning false, leads the test through the view's handling of
    // exceptions.
    bool Execute(TTkXMLStyleManager*, const QString&) override { throw Exception(QStringLiteral("Node is gone")); }
};

// A result of one paragraph per word, each between the marks of a bookmark named "1.0_" + word.
void WpViewWriteMarkedResult(const Document& document, const QStringList& words)
{
    TRtfDocument rtf;
    QTextCursor cursor(&rtf.Body());
    for (int i = 0; i < words.size(); ++i) {
        // A new document already holds one empty block, so blocks are added only between words:
        // two words give two paragraphs, with no empty one in front.
        if (i > 0)
            cursor.insertBlock();
        // A mark is a single object replacement character that carries its meaning in the
        // character format. The format is made anew for each word, so the end flag set below does
        // not reach the next word's start mark.
        QTextCharFormat mark;
        mark.setObjectType(vn::richtext::kBookmarkObjectType);
        mark.setProperty(vn::richtext::kBookmarkName, QStringLiteral("1.0_") + words[i]);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), mark);
        // The explicit empty format matters: without it the word would take over the format of the
        // mark just inserted and count as part of the mark.
        cursor.insertText(words[i], QTextCharFormat());
        mark.setProperty(vn::richtext::kBookmarkEnd, true);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), mark);
    }
    document.WriteResult(rtf);
}

QString WpViewPdfText(const QString& file)
{
    // Needs the pdftotext program on the search path; the last argument, "-", sends the text to
    // standard output. If the program cannot start, the result is an empty string and the caller's
    // text checks fail.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TstWpToolView : public QObject
{
    Q_OBJECT

    std::unique_ptr<World> m_world;

    vntest::RecordingMessages& Messages() { return *m_world->messages; }

private slots:
    void initTestCase() { m_world = std::make_unique<World>(); }
    void cleanupTestCase() { m_world.reset(); }
    void init()
    {
        // The tests compare whole lists of message numbers, so entries left by an earlier test
        // would make them fail. The prepared answer is not reset here.
        Messages().shown.clear();
        Messages().asked.clear();
    }

    // Through the storage unit and the view manager: the generated document opens compiled and
    // locked, Backspace offers the bookmark's actions, an action makes the document again, and the
    // lock box asks before it changes anything.
    void generatedDocumentOpensLockedAndTakesBookmarkActions()
    {
        Document document(4);
        // The heading "Overskrift" comes from DocumentXml itself. Of the two actions, "AEL$$1"
        // adds the line before the paragraph and "AEL$$0" adds it after.
        document.WriteGenerator(DocumentXml({QStringLiteral("one"), QStringLiteral("two")}, QStringLiteral("AEL$$1,AEL$$0")));
        TWordProcessorViewOptions options;
        options.ShowEditingLock = true;
        TZOLViewManager host;
        host.resize(700, 600);
        host.ShowModelView(document.Interface(), &options);
        auto* view = dynamic_cast<TWpToolView*>(host.CurrentView());
        QVERIFY(view);
        QVERIFY(document.model->IdInfo.Compiled);
        QCOMPARE(Paragraphs(view->Document().Body()), (QStringList{"Overskrift", "one", "two"}));
        QVERIFY(view->MainWPRichText->isReadOnly());
        QVERIFY(view->ReadOnlyPanel->isVisibleTo(view));
        // Opening has already compiled the document, so the count is taken now and later checks
        // measure the difference.
        const int compiled = document.compiles;

        QVERIFY(PutCaretIn(*view, QStringLiteral("one")));
        // The text is locked, so the key deletes nothing and brings up the menu for the bookmark
        // at the caret instead.
        QTest::keyClick(view->MainWPRichText, Qt::Key_Backspace);
        QCOMPARE(WpViewMenuTexts(*view),
                 (QStringList{"Start section with a page break", "Add an empty line before paragraph",
                              "Add an empty line after paragraph", "-", "Set page margins"}));
        QVERIFY(Messages().shown.isEmpty());
        WpViewMenuItem(*view, QStringLiteral("Add an empty line after paragraph"))->trigger();
        // Triggering an action from code does not close a popup menu, so it is hidden by hand.
        view->BookmarkPopupMenu->hide();
        QCOMPARE(document.compiles, compiled + 1);
        QCOMPARE(Paragraphs(view->Document().Body()), (QStringList{"Overskrift", "one", "", "two"}));
        // The result file is read back as well, which shows that the new line was saved and not
        // only displayed.
        TRtfDocument reloaded;
        ReadRtf(vntest::FileBytes(document.model->ResultFile()), reloaded);
        QCOMPARE(Paragraphs(reloaded.Body()), (QStringList{"Overskrift", "one", "", "two"}));

        // Shown again where empty lines may not be added: the line offers nothing, and a right
        // click says why.
        TWordProcessorViewOptions noInsertion = options;
        // 4 bars adding lines and 32 bars the margins. From the five entries above, both
        // empty-line items and the margins item go, and the separator goes with them, which leaves
        // the page break alone.
        noInsertion.MenuRestrictions = 4 | 32;
        host.ShowModelView(document.Interface(), &noInsertion);
        // Showing the same document again reuses the current view, so the pointer taken earlier is
        // still the right one.
        QCOMPARE(host.CurrentView(), view);
        QVERIFY(PutCaretIn(*view, QStringLiteral("two")));
        // The event is built at the caret's rectangle, in viewport and in global coordinates, and
        // sent to the viewport, where a real right click would arrive. The click thus lands on the
        // paragraph "two".
        QContextMenuEvent click(QContextMenuEvent::Mouse, view->MainWPRichText->cursorRect().center(),
                                view->MainWPRichText->viewport()->mapToGlobal(view->MainWPRichText->cursorRect().center()));
        QApplication::sendEvent(view->MainWPRichText->viewport(), &click);
        QCOMPARE(Messages().Numbers(), QList<int>{1264});
        QCOMPARE(WpViewMenuTexts(*view), QStringList{"Start section with a page break"});
        view->BookmarkPopupMenu->hide();

        // Unlocking asks first and makes nothing again; locking again is refused with No.
        const int beforeUnlock = document.compiles;
        // The answer has to be ready before the click, because the question is asked and answered
        // while click() runs.
        Messages().answer = TZOLAnswer::Yes;
        view->AllowEditingCheckBox->click();
        QCOMPARE(Messages().asked, QList<int>{1261});
        QVERIFY(!view->MainWPRichText->isReadOnly());
        QVERIFY(document.model->IdInfo.AllowEditing);
        // Typing changes the result and not the generator document, so the compile count stays the
        // same while the result now counts as edited.
        QTest::keyClicks(view->MainWPRichText, QStringLiteral("X"));
        QCOMPARE(document.compiles, beforeUnlock);
        QVERIFY(document.model->ResultEdited());
        Messages().answer = TZOLAnswer::No;
        view->AllowEditingCheckBox->click();
        // The list keeps growing within a test: 1261 is from unlocking and 1260 from the attempt
        // to lock again. After No the box is still ticked and the text can still be edited.
        QCOMPARE(Messages().asked, (QList<int>{1261, 1260}));
        QVERIFY(view->AllowEditingCheckBox->isChecked());
        QVERIFY(!view->MainWPRichText->isReadOnly());
        // Later tests would inherit No from here, because init() empties the lists but leaves the
        // answer alone.
        Messages().answer = TZOLAnswer::Cancel;
        host.CloseActiveView(0);
    }

    // Each row after the first sets one bit, and what its list lacks compared with the first row
    // is what that bit removes. Bit 0 alone empties the whole menu.
    void menuRestrictions_data()
    {
        QTest::addColumn<int>("restrictions");
        QTest::addColumn<QStringList>("items");
        // The same text is expected twice. One entry is offered without any page-break action, as
        // the test above shows, and the other comes from "IPB$$0"; bit 1 removes both.
        const QString nodeBreak = QStringLiteral("Start section with a page break");
        const QString actionBreak = QStringLiteral("Start section with a page break");
        const QString before = QStringLiteral("Add an empty line before paragraph");
        const QString remove = QStringLiteral("Remove empty line");
        const QString margins = QStringLiteral("Set page margins");
        const QString restore = QStringLiteral("Restore paragraph from template");
        // The separator stays as long as either the restore item or the margins item follows it.
        QTest::newRow("none") << 0 << QStringList{nodeBreak, actionBreak, before, remove, "-", restore, margins};
        QTest::newRow("bit 0 every item") << 1 << QStringList{};
        QTest::newRow("bit 1 page breaks") << 2 << QStringList{before, remove, "-", restore, margins};
        QTest::newRow("bit 2 line insertion") << 4 << QStringList{nodeBreak, actionBreak, remove, "-", restore, margins};
        QTest::newRow("bit 3 line removal") << 8 << QStringList{nodeBreak, actionBreak, before, "-", restore, margins};
        QTest::newRow("bit 4 restore") << 16 << QStringList{nodeBreak, actionBreak, before, remove, "-", margins};
        QTest::newRow("bit 5 margins") << 32 << QStringList{nodeBreak, actionBreak, before, remove, "-", restore};
    }
    void menuRestrictions()
    {
        QFETCH(int, restrictions);
        QFETCH(QStringList, items);
        Document document(4);
        document.WriteGenerator(DocumentXml({QStringLiteral("one")}, QStringLiteral("IPB$$0,AEL$$1,REL$$")));
        document.manager->Settings().OnCanRestoreDocumentFromTemplate = [](TWpModel*) { return true; };
        TWordProcessorViewOptions options;
        options.MenuRestrictions = quint8(restrictions);
        TWpToolView view;
        view.SetModel(document.model, &options);
        view.Activate();
        // Both restore callbacks say yes before the menu is built, so a missing restore item is
        // due to the restriction and not to the template.
        document.model->GetDgdStream().OnCanRestoreFromTemplate = [] { return true; };
        QVERIFY(PutCaretIn(view, QStringLiteral("one")));
        view.BuildBookmarkMenu(false);
        QCOMPARE(WpViewMenuTexts(view), items);
    }

    // The result's bookmark names carry a prefix before "_" that the document's list does not.
    void bookmarkFoundByItsNameAfterTheUnderscore()
    {
        Document document(4);
        WpViewWriteMarkedResult(document, {QStringLiteral("Bone")});
        // The mark in the result is named "1.0_Bone", but the document's list gets plain "Bone".
        // The view has to drop everything up to the underscore to match the two.
        TBookmark* bookmark = document.model->Bookmarks().FindOrAddBookmark(QStringLiteral("Bone"), QString(), false, nullptr);
        bookmark->AddAction(TBookmarkManager::CreateAction(QStringLiteral("AEL"), bookmark));
        // No generator document was written here. Marking the model compiled and turning automatic
        // updates off lets Activate show the result prepared by hand instead of making a new one.
        document.model->IdInfo.Compiled = true;
        document.manager->Settings().AutoUpdate = false;
        TWpToolView view;
        view.SetModel(document.model, nullptr);
        view.Activate();
        QVERIFY(PutCaretIn(view, QStringLiteral("Bone")));
        TBookmark* found = nullptr;
        QString name;
        // The two outputs differ on purpose: the bookmark is the list's own object, while the name
        // is the full one found in the text.
        QCOMPARE(view.GetBookmarkActions(false, found, name).size(), size_t(1));
        QCOMPARE(found, bookmark);
        QCOMPARE(name, QStringLiteral("1.0_Bone"));
    }

    void noLineRemovalInATableRowWithText()
    {
        // Both rows carry a bookmark in the first column, but only row 0 has text in the second.
        // Removing row 0 would lose "Tekst", so the item may be offered for row 1 only, although
        // both bookmarks have the same action.
        Document document(4);
        TRtfDocument rtf;
        QTextCursor cursor(&rtf.Body());
        QTextTable* table = cursor.insertTable(2, 2);
        for (int row = 0; row < 2; ++row) {
            QTextCursor cell = table->cellAt(row, 0).firstCursorPosition();
            QTextCharFormat mark;
            mark.setObjectType(vn::richtext::kBookmarkObjectType);
            mark.setProperty(vn::richtext::kBookmarkName, QStringLiteral("R%1").arg(row));
            cell.insertText(QString(QChar::ObjectReplacementCharacter), mark);
        }
        table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("Tekst"));
        document.WriteResult(rtf);
        for (const QString& name : {QStringLiteral("R0"), QStringLiteral("R1")}) {
            TBookmark* bookmark = document.model->Bookmarks().FindOrAddBookmark(name, QString(), false, nullptr);
            bookmark->AddAction(TBookmarkManager::CreateAction(QStringLiteral("REL"), bookmark));
        }
        document.model->IdInfo.Compiled = true;
        document.manager->Settings().AutoUpdate = false;
        TWpToolView view;
        view.SetModel(document.model, nullptr);
        view.Activate();
        // Qt keeps an empty block in front of a table at the start of a document, so the first
        // cell is the second block. A cursor placed there gives the table.
        QTextTable* shown = view.MainWPRichText->document()->begin().next().isValid()
                                ? QTextCursor(view.MainWPRichText->document()->begin().next()).currentTable()
                                : nullptr;
        QVERIFY(shown);
        for (int row = 0; row < 2; ++row) {
            // The last position in the cell lies behind the bookmark's mark, so the caret is
            // inside the bookmark.
            view.MainWPRichText->setTextCursor(shown->cellAt(row, 0).lastCursorPosition());
            view.BuildBookmarkMenu(false);
            QCOMPARE(WpViewMenuTexts(view), row == 0 ? QStringList() : QStringList{"Remove empty line"});
        }
    }

    void failingBookmarkActionShowsItsErrorWithoutUpdate()
    {
        Document document(4);
        document.WriteGenerator(DocumentXml({QStringLiteral("one")}, QStringLiteral("AEL$$1")));
        TWpToolView view;
        view.SetModel(document.model, nullptr);
        view.Activate();
        // The bookmark for the word "one" is called "Bone". It is looked up after Activate, when
        // the document has been compiled and its bookmarks are known.
        TBookmark* bookmark = document.model->Bookmarks().FindBookmark(QStringLiteral("Bone"));
        QVERIFY(bookmark);
        bookmark->AddAction(std::make_unique<WpViewFailingAction>(bookmark));
        const int compiled = document.compiles;
        QVERIFY(PutCaretIn(view, QStringLiteral("one")));
        view.BuildBookmarkMenu(true);
        WpViewMenuItem(view, QStringLiteral("Add an empty line after paragraph"))->trigger();
        // The exception's text arrives as an error message with number 0. The count and the
        // paragraphs below show that a failed action does not make the document again.
        QCOMPARE(Messages().shown, QStringList{QStringLiteral("0 error Node is gone")});
        QCOMPARE(document.compiles, compiled);
        QCOMPARE(Paragraphs(view.Document().Body()), (QStringList{"Overskrift", "one"}));
    }

    void headerAndFooterEditing()
    {
        Document document(0);
        TRtfDocument rtf;
        QTextCursor(&rtf.Body()).insertText(QStringLiteral("Brødtekst"));
        rtf.Sections.emplace_back();
        QTextCursor(&rtf.Sections[0].Part(TRtfSection::spHeader)).insertText(QStringLiteral("Alle sider"));
        QTextCursor(&rtf.Sections[0].Part(TRtfSection::spFooter)).insertText(QStringLiteral("Bunn"));
        document.WriteResult(rtf);
        TWpToolView view;
        view.SetModel(document.model, nullptr);
        view.Activate();
        // The dump is compared after entering and leaving header mode without typing; merely
        // looking at the headers must not alter the document.
        const QString before = view.Document().CanonicalDump();
        view.Commands().SetHeaderFooterMode(true);
        QVERIFY(view.Commands().IsHeaderFooterMode());
        QCOMPARE(view.HeaderWPRichText->toPlainText(), QStringLiteral("Alle sider"));
        view.Commands().SetHeaderFooterMode(false);
        QCOMPARE(view.Document().CanonicalDump(), before);

        // "Edit first page" twice: the all-pages text is back; the first page keeps its own.
        view.Commands().SetHeaderFooterMode(true);
        // The action for editing the first page is usable once a special first-page header has
        // been turned on, which also sets TitlePage, checked at the end.
        view.UseSpecialHeaderFirstPageAction->trigger();
        QVERIFY(view.EditFirstPageHeaderAction->isEnabled());
        // The action switches one editor between two texts. The first trigger loads the first
        // page's header, still empty; the second puts "Forside" away and brings "Alle sider" back.
        view.EditFirstPageHeaderAction->trigger();
        QCOMPARE(view.HeaderWPRichText->toPlainText(), QString());
        view.HeaderWPRichText->insertPlainText(QStringLiteral("Forside"));
        view.EditFirstPageHeaderAction->trigger();
        QCOMPARE(view.HeaderWPRichText->toPlainText(), QStringLiteral("Alle sider"));
        // The section's parts are read only after header mode has been left, when both texts must
        // have reached the document.
        view.Commands().SetHeaderFooterMode(false);
        const TRtfSection& section = view.Document().Sections.front();
        QVERIFY(section.Page.TitlePage);
        QCOMPARE(section.FindPart(TRtfSection::spFirstHeader)->toPlainText(), QStringLiteral("Forside"));
        QCOMPARE(section.FindPart(TRtfSection::spHeader)->toPlainText(), QStringLiteral("Alle sider"));
    }

    // An area is written as four lines, whatever it holds. Where an item is meant for following
    // pages only, the first page gets a single space in its place: on all four lines for the logo,
    // on the last line for the title.
    void insertPrintFields_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("part");
        QTest::addColumn<QStringList>("lines");
        // 0 a page number at the top on every page; 1 a text logo at the top on following pages;
        // 2 a title at the bottom on following pages.
        QTest::newRow("page number, all pages") << 0 << int(TRtfSection::spHeader)
                                                << QStringList{"\tSide [PAGE] av [NUMPAGES]", "", "", ""};
        QTest::newRow("page number, first page") << 0 << int(TRtfSection::spFirstHeader)
                                                 << QStringList{"\tSide [PAGE] av [NUMPAGES]", "", "", ""};
        QTest::newRow("logo, first page placeholder") << 1 << int(TRtfSection::spFirstHeader)
                                                      << QStringList{" ", " ", " ", " "};
        QTest::newRow("logo, all pages") << 1 << int(TRtfSection::spHeader)
                                         << QStringList{"Konsern AS", "Gate 1", "0150 Oslo", ""};
        QTest::newRow("title, all-pages footer") << 2 << int(TRtfSection::spFooter)
                                                 << QStringList{"", "", "", "\tÅrsregnskap"};
        QTest::newRow("title, first-page footer") << 2 << int(TRtfSection::spFirstFooter)
                                                  << QStringList{"", "", "", " "};
    }
    void insertPrintFields()
    {
        QFETCH(int, setting);
        QFETCH(int, part);
        QFETCH(QStringList, lines);
        Document document(0);
        TWordProcessorModel& model = *document.model;
        // The logo is switched off first, so rows 0 and 2 show nothing but their own item.
        model.TextLogo.OnFirstPage = 0;
        model.TextLogo.OnFollowingPages = 0;
        // The page-number values below are set for every row but have an effect only when this is
        // true, that is for setting 0. In the format "#" becomes the page field and "%" the page
        // count field.
        model.PageNumber.UsePageNumber = setting == 0;
        model.PageNumber.OnFirstPage = 1;
        model.PageNumber.TopPosition = 0;
        model.PageNumber.Format = QStringLiteral("Side # av %");
        if (setting == 1) {
            model.TextLogo.OnFirstPage = 0;
            model.TextLogo.OnFollowingPages = 1;
            model.TextLogo.TabPos = 0;
            model.TextLogo.SetTextLine(0, QStringLiteral("Konsern AS"));
            model.TextLogo.SetTextLine(1, QStringLiteral("Gate 1"));
            model.TextLogo.SetTextLine(2, QStringLiteral("0150 Oslo"));
            model.TextLogo.SetTextLine(3, QString());
        }
        if (setting == 2) {
            model.TitleLogo.OnFollowingPages = 1;
            // 1 places the title at the bottom, on the last footer line, while the page number's 0
            // means the top. A tab position of 80 puts a tab before the text; the logo's position
            // 0 gives none.
            model.TitleLogo.TopPosition = 1;
            model.TitleLogo.TabPos = 80;
            model.TitleLogo.TitleText = QStringLiteral("Årsregnskap");
        }
        TWpToolView view;
        view.SetModel(document.model, nullptr);
        view.Activate();
        QVERIFY(view.Commands().InsertPrintFields());
        // The part travels through the data table as a plain int and is turned back into the enum
        // here.
        const QTextDocument* area = view.Document().Sections.front().FindPart(TRtfSection::TPart(part));
        QVERIFY(area);
        QStringList written;
        for (QTextBlock block = area->begin(); block.isValid(); block = block.next())
            written << LineWithFields(block);
        QCOMPARE(written, lines);
    }

    void printFieldTabPositionsInTwips()
    {
        // 160 mm * 1440 / 25.4 is 9070.87 twips, so the expected 9071 is rounded; cutting off
        // would give 9070.
        QCOMPARE(THeaderFooterItem::PositionFromMillimetres(160), 9071);
        // The placeholder is a marker and not a length, so it must pass through the conversion
        // unchanged.
        QCOMPARE(THeaderFooterItem::PositionFromMillimetres(THeaderFooterItem::kPlaceholder), THeaderFooterItem::kPlaceholder);
        // The kind is not simply the alignment number: 2 becomes 4, while 3 stays 3.
        QCOMPARE(THeaderFooterItem::TabKindOfAlignment(2), quint8(4));
        QCOMPARE(THeaderFooterItem::TabKindOfAlignment(3), quint8(3));
    }

    void watermarkOriginHalvesWithoutRemainder()
    {
        // Across, (2101 - 701) / 2 = 700, and the offset 5 makes 705. Down, (2971 - 101) / 2 =
        // 1435, and the offset 3 makes 1438.
        QCOMPARE(WpWatermarkOrigin(QSize(2101, 2971), QSize(701, 101), 0, 5, 3), QPoint(705, 1438));
        // At 90 degrees the text runs upwards from below the centre.
        QCOMPARE(WpWatermarkOrigin(QSize(2000, 3000), QSize(600, 100), 900, 0, 0), QPoint(950, 1800));
    }

    void lockedViewRefusesEditsButReads()
    {
        Document document(4);
        WpViewWriteMarkedResult(document, {QStringLiteral("Bone")});
        document.model->IdInfo.Compiled = true;
        document.manager->Settings().AutoUpdate = false;
        TWpToolView view;
        view.SetModel(document.model, nullptr);
        view.Activate();
        QVERIFY(view.MainWPRichText->isReadOnly());
        IWPViewCommands& commands = view.Commands();
        const QString before = view.Document().CanonicalDump();
        // With everything selected, Cut and Delete have something to work on, so their refusal
        // comes from the lock and not from an empty selection.
        view.MainWPRichText->selectAll();
        QVERIFY(!commands.Cut());
        QVERIFY(!commands.Paste());
        QVERIFY(!commands.Delete());
        QVERIFY(!commands.InsertPageBreak());
        QCOMPARE(view.Document().CanonicalDump(), before);
        QVERIFY(commands.SelectAll());
        QVERIFY(commands.Copy());
        // The copied text still contains the bookmark's two marks as object replacement
        // characters; they are taken out before comparing.
        QCOMPARE(QApplication::clipboard()->text().remove(QChar::ObjectReplacementCharacter), QStringLiteral("Bone"));
        // The timer is queued before Find is called. If Find runs a modal dialog, that dialog's
        // event loop fires the timer and closes it, so the test does not hang; with no dialog open
        // it does nothing.
        QTimer::singleShot(0, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        QVERIFY(commands.Find());
        QVERIFY(vntest::RaisedText([&] { commands.SetPageView(false); })
                    .contains(QStringLiteral("Preview does not exists for the WPTools view!")));
    }

    // A result file the reader refuses: the user is told, the view is locked, and neither typing
    // nor leaving the view writes the empty view over the file.
    void unreadableResultIsShownLockedAndNeverWritten_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        // The rows break the file in different ways: groups that are still open at the end, one
        // closing brace too many, and a binary block that announces 900 bytes when only a few are
        // left.
        QTest::newRow("group not closed") << QByteArray("{\\rtf1\\ansi {\\b Hand-edited text\\par");
        QTest::newRow("group closed twice") << QByteArray("{\\rtf1\\ansi Hand-edited text\\par}}");
        QTest::newRow("binary past end") << QByteArray("{\\rtf1\\ansi Hand-edited text\\bin900 ab}");
    }
    void unreadableResultIsShownLockedAndNeverWritten()
    {
        QFETCH(QByteArray, rtf);
        Document document(0);
        vntest::WriteFileBytes(document.model->ResultFile(), rtf);
        {
            // The view lives in its own block, so the file is compared after its destruction and a
            // late write would be noticed too.
            TWpToolView view;
            view.SetModel(document.model, nullptr);
            view.Activate();
            QCOMPARE(Messages().Numbers(), QList<int>{0});
            QVERIFY(Messages().shown.first().startsWith(QStringLiteral("0 error The document \"Årsberetning\" could not be read: ReadRtf: ")));
            QVERIFY(view.MainWPRichText->isReadOnly());
            QTest::keyClicks(view.MainWPRichText, QStringLiteral("x"));
            // SaveChanges reports success although nothing is written. The unreadable file must
            // not be overwritten, as the byte comparison below confirms.
            QVERIFY(view.SaveChanges());
            view.Deactivate(0);
        }
        QCOMPARE(vntest::FileBytes(document.model->ResultFile()), rtf);

        // Once the file reads again, the view saves as usual.
        const QByteArray good("{\\rtf1\\ansi Mended\\par}");
        vntest::WriteFileBytes(document.model->ResultFile(), good);
        // A new view reads the mended file from the start. The caret begins at the top, so the
        // typed "Fresh " comes before "Mended", and Deactivate writes the result.
        TWpToolView view;
        view.SetModel(document.model, nullptr);
        view.Activate();
        QVERIFY(!view.MainWPRichText->isReadOnly());
        QTest::keyClicks(view.MainWPRichText, QStringLiteral("Fresh "));
        view.Deactivate(0);
        QVERIFY(vntest::FileBytes(document.model->ResultFile()).contains("Fresh Mended"));
    }

    void printingDisabledTellsTheUser()
    {
        Document document(0);
        TWpToolView view;
        view.SetModel(document.model, nullptr);
        view.Activate();
        // The view was given no options and so no OnIsPrintingDisabled callback. Print then
        // returns false and shows message 1265; the PDF test below passes a callback that allows
        // printing.
        QVERIFY(!view.Commands().Print());
        QCOMPARE(Messages().Numbers(), QList<int>{1265});
    }

    // Two pages printed into the program's PDF output: the body text, and each page its number and
    // the page count from the "%P (%T)" page-number field.
    void generatedDocumentPrintsToPdf()
    {
        Document document(4);
        QString lines;
        // The first and the last paragraph carry the page field, with 80 lines between them to
        // push the last one onto page 2. "%P (%T)" must therefore print as "1 (2)" after "Start"
        // and as "2 (2)" after "Slutt".
        lines += QStringLiteral("<text:p text:style-name=\"Normal tekst\">Start <pageno-fld format=\"%P (%T)\"/></text:p>");
        for (int i = 1; i <= 80; ++i)
            lines += Paragraph(QStringLiteral("Linje%1").arg(i), false);
        lines += QStringLiteral("<text:p text:style-name=\"Normal tekst\">Slutt <pageno-fld format=\"%P (%T)\"/></text:p>");
        document.WriteGenerator(DocumentXml({}, QString(), lines));
        TWordProcessorViewOptions options;
        options.OnIsPrintingDisabled = [](bool& disabled) { disabled = false; };
        TWpToolView view;
        view.SetModel(document.model, &options);
        view.Activate();
        // The texts expected in the PDF rest on exactly two pages, so this is checked before
        // printing.
        QCOMPARE(view.PagePainter().PageCount(), 2);

        QTemporaryDir folder;
        TPdfExportSettings settings;
        settings.SetFileName(folder.filePath(QStringLiteral("rapport.pdf")));
        settings.SetViewFile(false);
        {
            const QByteArray configFolder = qgetenv("VANTREL_CONFIG_DIR");
            // The variable points to the temporary folder before the settings are created, and the
            // earlier value is put back after they have been freed.
            qputenv("VANTREL_CONFIG_DIR", QFile::encodeName(folder.path()));
            TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
            FilePrinterFixture printers;
            printers.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
            printers.Catalog->Default = QStringLiteral("Office");
            QVERIFY(CreatePrinterObjects());
            GetZolPrinter().BeginPdfDocument(settings, nullptr);
            // The result is only noted here. A QVERIFY that failed at this point would return at
            // once and skip closing the PDF, freeing the printer and settings objects and
            // restoring the variable.
            const bool printed = view.Commands().Print();
            GetZolPrinter().EndPdfDocument();
            FreePrinterObjects();
            TZOLSettings::FreeInstance();
            qputenv("VANTREL_CONFIG_DIR", configFolder);
            QVERIFY(printed);
            QVERIFY(printers.Messages->shown.isEmpty());
        }
        // The printer fixture brought its own message recorder, so the World's recorder is
        // installed again for the check below and for the tests that follow.
        SetMessageHandler(m_world->messages);
        const QString text = WpViewPdfText(settings.GetFileName());
        // On failure the whole extracted text is printed, which shows what the PDF really
        // contained.
        QVERIFY2(text.contains(QStringLiteral("Linje1")) && text.contains(QStringLiteral("Linje80")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Start 1 (2)")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Slutt 2 (2)")), qPrintable(text));
        QVERIFY(Messages().shown.isEmpty());
    }

    void pictureInsertion_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("inserted");
        QTest::newRow("png") << "logo.png" << QByteArray("PNG") << true;
        // The kind stored in the document is "png" for this row as well, so a bitmap is converted
        // when it is inserted.
        QTest::newRow("bmp kept as png") << "logo.bmp" << QByteArray("BMP") << true;
        QTest::newRow("gif refused") << "logo.gif" << QByteArray("GIF") << false;
        QTest::newRow("no picture inside") << "logo.jpg" << QByteArray() << false;
    }
    void pictureInsertion()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, format);
        QFETCH(bool, inserted);
        QTemporaryDir folder;
        const QString path = folder.filePath(fileName);
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // An empty format asks for a file without a picture. Qt has no GIF writer, so save() fails
        // for the gif row and that file gets the same plain bytes.
        if (format.isEmpty() || !picture.save(path, format.constData()))
            QVERIFY(vntest::WriteFileBytes(path, QByteArray("not a picture")));
        TWpRichText editor;
        QCOMPARE(WpInsertPictureFile(&editor, path), inserted);
        QCOMPARE(Messages().Numbers(), inserted ? QList<int>() : QList<int>{1266});
        // An empty block has no fragment to read: its end iterator's fragment is no fragment.
        const QTextBlock::iterator first = editor.document()->begin().begin();
        // atEnd() is tested first, because an empty block has no fragment whose format could be
        // read.
        QCOMPARE(!first.atEnd() && first.fragment().charFormat().isImageFormat(), inserted);
        if (inserted) {
            QCOMPARE(first.fragment().charFormat().stringProperty(vn::richtext::kImageKind), QStringLiteral("png"));
            TRtfDocument written;
            // The picture also has to survive being copied into an RTF document, written out and
            // read back, not just appear in the editor.
            WpCopyText(*editor.document(), written.Body());
            TRtfDocument read;
            ReadRtf(WriteRtf(written), read);
            const QTextBlock::iterator readFirst = read.Body().begin().begin();
            QVERIFY(!readFirst.atEnd());
            QCOMPARE(readFirst.fragment().charFormat().isImageFormat(), true);
        }
    }

    // A hidden view for work in code: made on a new document, which goes again with the view.
    void temporaryViewDeletesTheModelItMade()
    {
        Document document(0);
        {
            // Here the view makes model -5 itself, and the end of the block must remove both. With
            // the other flag false, as below, model 1 is used as it stands, and the unknown number
            // 9 gives no view.
            TTempViewClass temporary(*document.manager, false, true, -5);
            QVERIFY(dynamic_cast<TWpToolView*>(temporary.View()));
            QVERIFY(document.manager->FindModel(-5));
            QCOMPARE(temporary.View()->GetModel(), static_cast<TObject*>(document.manager->FindModel(-5)));
        }
        QVERIFY(!document.manager->FindModel(-5));
        TTempViewClass existing(*document.manager, false, false, 1);
        QVERIFY(existing.View());
        TTempViewClass missing(*document.manager, false, false, 9);
        QVERIFY(!missing.View());
    }

    void createViewKeepsAViewOfItsKind()
    {
        Document document(4);
        TWpToolView current;
        // A current view of the right kind is handed back as it is, so the same pointer is
        // expected and no new view.
        QCOMPARE(document.manager->CreateView(nullptr, document.Interface(), nullptr, &current), &current);
        // A string object is not a set of view options. The cast must raise an error even though
        // the current view could have been kept.
        TStringObject wrong;
        QVERIFY(vntest::RaisedText([&] { document.manager->CreateView(nullptr, document.Interface(), &wrong, &current); })
                    .contains(QStringLiteral("Invalid class typecast")));
    }
};

VN_TEST_CLASS(TstWpToolView);
#include "tst_WpToolView.moc"
