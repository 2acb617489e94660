// The locked document's bookmark menu: the actions of the bookmark at the caret, the node items
// of its generator node, and the page settings of its section.

#include "wordproc/ui/WpToolView.h"

#include "System/Base/MessageService.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "docgen/BookmarkManager.h"
#include "docgen/DgdStream.h"
#include "docgen/RichTextFormat.h"
#include "docgen/StyleModelManager.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/WpSettings.h"
#include "platform/Exception.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/ui/DGDPageSettingsForm.h"
#include "wordproc/ui/WpRichText.h"
#include "wordproc/ui/WpViewDialogs.h"

#include <QMenu>
#include <QTextBlock>
#include <QTextTable>

using namespace vn::richtext;

namespace {

// Number of the message PopupBookmarkMenu shows when the caret's bookmark gives no action; the
// text itself comes from GetMessageText.
constexpr int kWpViewGeneratedRowMessage = 1264;
// The following are bits of MenuRestrictions in the view's options, tested one by one, so they add
// up. With 10 (2 + 8), the page-break and line-removal entries go, while 10 & 4 is 0 and line
// insertion stays. This first bit overrides the menu ones: with it set, neither bookmark actions
// nor node items are listed.
constexpr quint8 kWpViewNoBookmarkItems = 1;
constexpr quint8 kWpViewNoPageBreaks = 2;
constexpr quint8 kWpViewNoLineInsertion = 4;
constexpr quint8 kWpViewNoLineRemoval = 8;
constexpr quint8 kWpViewNoRestore = 16;
constexpr quint8 kWpViewNoPageMargins = 32;

// One end of a bookmark as it stands in the text: a start and an end are separate marks tied
// together only by their equal name.
struct WpViewBookmarkMark
{
    int position;
    QString name;
    bool end;
};

// Collects the marks by walking blocks and fragments from the start of the text, so the result is
// sorted by position. BookmarkAtCaret relies on that order: it stops at the first mark past the
// caret, and takes the first matching end after a start.
std::vector<WpViewBookmarkMark> WpViewBookmarkMarks(const QTextDocument& document)
{
    std::vector<WpViewBookmarkMark> marks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.objectType() != kBookmarkObjectType)
                continue;
            // One fragment may hold several marks of the same format.
            for (int i = 0; i < it.fragment().length(); ++i)
                marks.push_back({it.fragment().position() + i, format.stringProperty(kBookmarkName),
                                 format.boolProperty(kBookmarkEnd)});
        }
    }
    return marks;
}

// Whether the table row that holds the cursor has any text.
bool WpViewTableRowHasText(const QTextCursor& cursor)
{
    // Outside a table there is no row to protect, so the answer is false and the row test
    // withholds nothing.
    QTextTable* table = cursor.currentTable();
    if (!table)
        return false;
    const int row = table->cellAt(cursor).row();
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        QTextCursor range = cell.firstCursorPosition();
        range.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QString text = range.selectedText();
        // Embedded objects, bookmark marks among them, appear in the selected text as replacement
        // characters. They are dropped first, and trimming removes paragraph separators and
        // spaces, so a row holding only marks and blank paragraphs counts as empty.
        text.remove(QChar::ObjectReplacementCharacter);
        if (!text.trimmed().isEmpty())
            return true;
    }
    return false;
}

void WpViewShowError(const QString& text)
{
    ShowMsg(TZOLMessageKind::Error, 0, text);
}

} // namespace

// Runs over the sorted marks and keeps the latest start seen, so the nearest start wins even when
// its bookmark has already ended before the caret. With A from 0 to 12 and B from 3 to 8, a caret
// at 5 gives B and 3, and a caret at 10 still gives B. The name is written only when a start is
// found.
int TWpToolView::BookmarkAtCaret(bool select, QString& name)
{
    QTextCursor cursor = MainWPRichText->textCursor();
    const int caret = cursor.position();
    const std::vector<WpViewBookmarkMark> marks = WpViewBookmarkMarks(*MainWPRichText->document());
    int start = -1;
    for (const WpViewBookmarkMark& mark : marks) {
        if (mark.position > caret)
            break;
        // Without this case the latest start would win: for A from 0 to 12 with B from 3 to 8
        // inside it, a caret at 12 would give B's start 3 instead of A's 0. If a name occurs
        // twice, the last start at or before the caret is taken.
        if (mark.position == caret && mark.end) {
            // On a bookmark's end: its own start.
            for (const WpViewBookmarkMark& other : marks) {
                if (!other.end && other.name == mark.name && other.position <= caret) {
                    start = other.position;
                    name = other.name;
                }
            }
            break;
        }
        if (!mark.end) {
            start = mark.position;
            name = mark.name;
        }
    }
    if (start < 0 || !select)
        return start;
    int end = -1;
    for (const WpViewBookmarkMark& mark : marks) {
        if (mark.end && mark.name == name && mark.position > start) {
            // A mark takes up one character, so one is added to bring the end mark itself into the
            // selection: an end at 12 selects up to 13.
            end = mark.position + 1;
            break;
        }
    }
    // With no end mark after the start, the selection runs to the end of the caret's paragraph,
    // less the separator that block.length() counts.
    if (end < 0) {
        const QTextBlock block = MainWPRichText->document()->findBlock(caret);
        end = block.position() + block.length() - 1;
    }
    // Anchor at the start, caret at the end: selecting moves the caret, so callers that need the
    // old place must read it beforehand.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    MainWPRichText->setTextCursor(cursor);
    return start;
}

// Filters the actions of the bookmark at the caret by the menu restrictions and the surroundings.
// The bookmark is set even when the list comes back empty because of a restriction or the filters,
// so a caller can still find its node; it is null when the document isn't locked or no bookmark is
// known there.
std::vector<TBookmarkAction*> TWpToolView::GetBookmarkActions(bool select, TBookmark*& bookmark, QString& name)
{
    std::vector<TBookmarkAction*> actions;
    bookmark = nullptr;
    // Taken before BookmarkAtCaret may select: this copy keeps the user's place, which the table
    // row test below needs.
    const QTextCursor caret = MainWPRichText->textCursor();
    if (!m_model || (m_model->Kind != 4 && m_model->Kind != 5) || m_model->IdInfo.AllowEditing)
        return actions;
    if (BookmarkAtCaret(select, name) < 0)
        return actions;
    bookmark = m_model->Bookmarks().FindBookmark(name);
    // The full name is tried first; only when it is unknown and can be split is the remaining part
    // looked up. NodeAtCaret resolves names the same way, so both must agree.
    QString rest;
    if (!bookmark && SplitBookmarkName(name, rest))
        bookmark = m_model->Bookmarks().FindBookmark(rest);
    const quint8 restrictions = m_options->MenuRestrictions;
    if (!bookmark || (restrictions & kWpViewNoBookmarkItems))
        return actions;
    const bool inHeaderFooter = m_activeEditor != 0;
    const bool rowHasText = WpViewTableRowHasText(caret);
    for (int i = 0; i < bookmark->ActionCount(); ++i) {
        TBookmarkAction* action = bookmark->GetAction(i);
        const QString& kind = action->GetName();
        if (kind == QLatin1String("IPB") && ((restrictions & kWpViewNoPageBreaks) || inHeaderFooter))
            continue;
        if (kind == QLatin1String("AEL") && (restrictions & kWpViewNoLineInsertion))
            continue;
        // Withheld while the caret's row has text, whatever the restrictions say, so a filled row
        // gets no such entry.
        if (kind == QLatin1String("REL") && ((restrictions & kWpViewNoLineRemoval) || rowHasText))
            continue;
        actions.push_back(action);
    }
    return actions;
}

// Makes the item without listing it, since BuildBookmarkMenu decides the order later. The menu is
// its parent, so once listed it is deleted by the next clear().
QAction* TWpToolView::AddNodeItem(const QString& caption, const QKeySequence& shortcut, std::function<void()> run)
{
    auto* item = new QAction(caption, BookmarkPopupMenu);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, std::move(run));
    return item;
}

// Lists the bookmark's actions, then adds items for the generator node the bookmark points to. The
// result speaks of the bookmark actions alone: a menu holding just node items still returns false.
bool TWpToolView::BuildBookmarkMenu(bool select)
{
    const QTextCursor caret = MainWPRichText->textCursor();
    BookmarkPopupMenu->clear();
    TBookmark* bookmark = nullptr;
    QString name;
    const std::vector<TBookmarkAction*> actions = GetBookmarkActions(select, bookmark, name);
    for (TBookmarkAction* action : actions) {
        QAction* item = BookmarkPopupMenu->addAction(action->Caption());
        item->setShortcut(action->ShortCut());
        // The item keeps the raw action pointer and the name found now, so the action has to
        // outlive the item.
        connect(item, &QAction::triggered, this, [this, action, name] { ExecuteBookmarkAction(action, name); });
    }
    const quint8 restrictions = m_options->MenuRestrictions;
    std::vector<QAction*> nodeItems;
    QAction* pageBreakItem = nullptr;
    // The restriction is tested again because GetBookmarkActions hands back the bookmark even when
    // that bit is set.
    if (bookmark && !(restrictions & kWpViewNoBookmarkItems) && m_model->HasDgdStream()) {
        bool exact = false;
        TTreeNodeData* node = m_model->GetDgdStream().Root()->FindNodeByFullIdLoose(bookmark->NodeFullId(), exact);
        if (node) {
            // Page break and restore act on the node itself, so they need an exact match. Page
            // margins do without one, as ShowPageSettings searches back from the node anyway.
            if (exact && !(restrictions & kWpViewNoPageBreaks) && dynamic_cast<TTreeNodeWpToolData*>(node)) {
                const bool on = node->GetStartPageBreak();
                pageBreakItem = AddNodeItem(on ? QStringLiteral("Remove page break") : QStringLiteral("Start section with a page break"),
                                            on ? QKeySequence(Qt::Key_Backspace) : QKeySequence(Qt::CTRL | Qt::Key_Return),
                                            [this, node] { ToggleNodePageBreak(node); });
            }
            if (exact && !(restrictions & kWpViewNoRestore) && node->CanRestoreFromTemplate())
                nodeItems.push_back(AddNodeItem(QStringLiteral("Restore paragraph from template"), {},
                                                [this, node] { RestoreNodeFromTemplate(node); }));
            if (!(restrictions & kWpViewNoPageMargins))
                nodeItems.push_back(AddNodeItem(QStringLiteral("Set page margins"), {},
                                                [this, node] { ShowPageSettings(node); }));
        }
    }
    if (pageBreakItem) {
        const QList<QAction*> existing = BookmarkPopupMenu->actions();
        // The page break goes above the bookmark actions; a null position appends it when the menu
        // is still empty.
        BookmarkPopupMenu->insertAction(existing.isEmpty() ? nullptr : existing.first(), pageBreakItem);
    }
    if (!nodeItems.empty() && !actions.empty())
        BookmarkPopupMenu->addSeparator();
    for (QAction* item : nodeItems)
        BookmarkPopupMenu->addAction(item);
    // Nothing to offer: the caret goes back to where it was, undoing the selection that looking up
    // the bookmark may have made.
    if (BookmarkPopupMenu->actions().isEmpty()) {
        QTextCursor restored = caret;
        restored.clearSelection();
        MainWPRichText->setTextCursor(restored);
    }
    return !actions.empty();
}

// The message and the menu don't exclude each other: with node items but no bookmark action, the
// message comes first and the menu opens after it.
void TWpToolView::PopupBookmarkMenu(const QPoint& globalPosition)
{
    if (!BuildBookmarkMenu(true)) {
        m_silentLock = true;
        QString detail;
        QString text;
        GetMessageText(kWpViewGeneratedRowMessage, {}, -1, detail, text);
        ShowMsg(TZOLMessageKind::Information, kWpViewGeneratedRowMessage, text, detail);
        m_silentLock = false;
    }
    if (!BookmarkPopupMenu->actions().isEmpty())
        BookmarkPopupMenu->popup(globalPosition);
}

void TWpToolView::ExecuteBookmarkAction(TBookmarkAction* action, const QString& bookmarkName)
{
    // Kept as a number, since making the text again can replace the content a cursor would point
    // into.
    const int caret = MainWPRichText->textCursor().position();
    TZOLStorageUnit* unit = m_model && m_model->Manager() ? m_model->Manager()->GetStorageUnit() : nullptr;
    TTkXMLStyleManager* styles = unit ? GetDGDStyleManager(*unit, QString()) : nullptr;
    bool changed = false;
    try {
        changed = action->Execute(styles, bookmarkName);
    } catch (const std::exception& error) {
        // The generator document is as it was: nothing to make again.
        WpViewShowError(QString::fromUtf8(error.what()));
        return;
    }
    if (changed && m_model)
        m_model->Update();
    QTextCursor restored(MainWPRichText->document());
    // The new text may be shorter, so the position is capped at the last valid one: caret 500 in a
    // text of 300 characters becomes 299.
    restored.setPosition(qMin(caret, MainWPRichText->document()->characterCount() - 1));
    MainWPRichText->setTextCursor(restored);
}

// The text is made again only after the node was restored; an exception shows its message and
// skips the update.
void TWpToolView::RestoreNodeFromTemplate(TTreeNodeData* node)
{
    try {
        node->RestoreFromTemplate();
    } catch (const std::exception& error) {
        WpViewShowError(QString::fromUtf8(error.what()));
        return;
    }
    m_model->Update();
}

void TWpToolView::ToggleNodePageBreak(TTreeNodeData* node)
{
    if (auto* text = dynamic_cast<TTreeNodeWpToolData*>(node))
        text->SetStartPageBreak(!text->GetStartPageBreak());
    m_model->Update();
}

// Looks up without selecting, so the user's caret and selection stay put. Returns null when a step
// of the lookup fails, and exact is then false unless the node search itself set it.
TTreeNodeData* TWpToolView::NodeAtCaret(bool& exact)
{
    TBookmark* bookmark = nullptr;
    QString name;
    exact = false;
    if (BookmarkAtCaret(false, name) < 0 || !m_model)
        return nullptr;
    bookmark = m_model->Bookmarks().FindBookmark(name);
    QString rest;
    if (!bookmark && SplitBookmarkName(name, rest))
        bookmark = m_model->Bookmarks().FindBookmark(rest);
    if (!bookmark || !m_model->HasDgdStream())
        return nullptr;
    return m_model->GetDgdStream().Root()->FindNodeByFullIdLoose(bookmark->NodeFullId(), exact);
}

void TWpToolView::ShowPageSettings(TTreeNodeData* node)
{
    if (!m_model || !m_model->HasDgdStream() || !MainWPRichText->IsLocked()) {
        // An unlocked text owns its page layout: the dialog edits the document's sections
        // directly, and the modified flag is set here because those lie outside the text.
        if (ExecuteWpPageSetupDialog(this, m_document->Sections)) {
            MainWPRichText->ApplyPageLayout();
            MainWPRichText->document()->setModified(true);
        }
        return;
    }
    if (m_options->MenuRestrictions & kWpViewNoPageMargins)
        return;
    const int caret = MainWPRichText->textCursor().position();
    bool exact = false;
    if (!node)
        node = NodeAtCaret(exact);
    TTreeNodePageSettingsData* settings = nullptr;
    // Starts at the node itself and goes back to the nearest page settings, which govern the
    // section it lies in. A null node skips the loop and ends in the return below, as does a
    // cancelled dialog.
    for (TTreeNodeData* at = node; at && !settings; at = at->GetPrevious())
        settings = dynamic_cast<TTreeNodePageSettingsData*>(at);
    if (!settings || !ExecuteDGDPageSettingsDialog(settings))
        return;
    // The settings are marked as changed before Update, which makes the text from them.
    settings->IncrementVersion();
    settings->Changed();
    m_model->Update();
    QTextCursor restored(MainWPRichText->document());
    restored.setPosition(qMin(caret, MainWPRichText->document()->characterCount() - 1));
    MainWPRichText->setTextCursor(restored);
}
