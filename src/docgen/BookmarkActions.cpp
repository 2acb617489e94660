/*
 * Implements the actions a user can apply at a bookmark and registers their creators by tag. An
 * action first resolves its bookmark to a tree node. Line actions then go to the text node itself
 * or, for a table, to the installed node operations; column changes need those operations too,
 * while the page break is switched on the node directly. The creator map and the operations
 * pointer are shared by the whole process, and the factory given to the bookmark manager reads
 * that map.
 */
#include "docgen/BookmarkActions.h"

#include "docgen/TextReader.h"
#include "docgen/TreeNodeData.h"
#include "docgen/TreeNodeKinds.h"
#include "platform/Exception.h"

#include <map>

namespace {

// The pointer is not owned: whoever installs the operations must keep them alive until another
// pointer or null replaces them.
IBookmarkNodeOperations*& BookmarkNodeOperationsSlot()
{
    static IBookmarkNodeOperations* operations = nullptr;
    return operations;
}

using BookmarkActionCreator = std::unique_ptr<TBookmarkAction> (*)(TBookmark*);

// Being local to the function, the map is built on first use, whatever the order of static
// initialisation elsewhere. Tags compare with case, so "ipb" would not find "IPB".
std::map<QString, BookmarkActionCreator>& BookmarkActionClasses()
{
    static std::map<QString, BookmarkActionCreator> classes;
    return classes;
}

// The line actions of a text or table node; false for any other node, a bookmark whose node is
// gone, a failed text action, or a table without installed node operations.
bool BookmarkLineAction(const TBookmarkAction& action, TTkXMLStyleManager* styles, const QString& name,
                        std::uint8_t readerAction)
{
    TTreeNodeData* node = nullptr;
    if (!action.FindNode(node))
        return false;
    // Text nodes are tried first because they carry out line actions themselves and need no
    // installed operations.
    if (auto* text = dynamic_cast<TTreeNodeWpToolData*>(node))
        return text->ApplyBookmarkAction(readerAction, name, styles);
    IBookmarkNodeOperations* operations = BookmarkNodeOperationsSlot();
    if (node->NodeType() != TTreeNodeData::ntTable || !operations)
        return false;
    return operations->ApplyTableLineAction(*node, styles, name, readerAction);
}

} // namespace

void SetBookmarkNodeOperations(IBookmarkNodeOperations* operations)
{
    BookmarkNodeOperationsSlot() = operations;
}

IBookmarkNodeOperations* GetBookmarkNodeOperations()
{
    return BookmarkNodeOperationsSlot();
}

TInsertPageBreakBookmarkAction::TInsertPageBreakBookmarkAction(bool pageBreakOn, TBookmark* bookmark)
    : TBookmarkAction(QLatin1String(kTag), bookmark), m_pageBreakOn(pageBreakOn)
{
    UpdateCaption();
}

void TInsertPageBreakBookmarkAction::UpdateCaption()
{
    // The caption names what the action would do next, hence "Remove" while the break is on.
    SetCaption(m_pageBreakOn ? QStringLiteral("Remove page break") : QStringLiteral("Start section with a page break"));
}

void TInsertPageBreakBookmarkAction::SetParams(const QString& params)
{
    // Only the exact text "1" means on; "0", an empty string or "true" all mean off.
    m_pageBreakOn = params == QLatin1String("1");
    UpdateCaption();
}

bool TInsertPageBreakBookmarkAction::Execute(TTkXMLStyleManager*, const QString&)
{
    TTreeNodeData* node = nullptr;
    if (!FindNode(node))
        return false;
    if (node->NodeType() != TTreeNodeData::ntText && node->NodeType() != TTreeNodeData::ntTable)
        return false;
    // Flips the node's own current setting, not the flag held here, so executing twice restores
    // the node.
    node->SetStartPageBreak(!node->GetStartPageBreak());
    return true;
}

TAddEmptyLineBookmarkAction::TAddEmptyLineBookmarkAction(bool before, TBookmark* bookmark)
    : TBookmarkAction(QLatin1String(kTag), bookmark), m_before(before)
{
    UpdateCaption();
}

void TAddEmptyLineBookmarkAction::UpdateCaption()
{
    SetCaption(m_before ? QStringLiteral("Add an empty line before paragraph")
                        : QStringLiteral("Add an empty line after paragraph"));
    // The shortcut is assigned in both cases, so that switching from "before" to "after" also
    // drops the Enter key.
    SetShortCut(m_before ? QKeySequence::fromString(QStringLiteral("Enter")) : QKeySequence());
}

void TAddEmptyLineBookmarkAction::SetParams(const QString& params)
{
    m_before = params == QLatin1String("1");
    UpdateCaption();
}

bool TAddEmptyLineBookmarkAction::Execute(TTkXMLStyleManager* styles, const QString& text)
{
    return BookmarkLineAction(*this, styles, text, m_before ? TTextReader::baAddBefore : TTextReader::baAddAfter);
}

TRemoveLineBookmarkAction::TRemoveLineBookmarkAction(TBookmark* bookmark) : TBookmarkAction(QLatin1String(kTag), bookmark)
{
    // SetParams ignores its text and only sets caption and shortcut; calling it here gives them to
    // an action that is never read from XML. Inside a constructor the call resolves to this
    // class's version.
    SetParams(QString());
}

void TRemoveLineBookmarkAction::SetParams(const QString&)
{
    SetCaption(QStringLiteral("Remove empty line"));
    SetShortCut(QKeySequence::fromString(QStringLiteral("Del")));
}

bool TRemoveLineBookmarkAction::Execute(TTkXMLStyleManager* styles, const QString& text)
{
    return BookmarkLineAction(*this, styles, text, TTextReader::baRemove);
}

TModifyColumnsBookmarkAction::TModifyColumnsBookmarkAction(TBookmark* bookmark)
    : TBookmarkAction(QLatin1String(kTag), bookmark)
{
    SetParams(QString());
}

void TModifyColumnsBookmarkAction::SetParams(const QString&)
{
    SetCaption(QStringLiteral("Modify table columns"));
}

bool TModifyColumnsBookmarkAction::Execute(TTkXMLStyleManager*, const QString& text)
{
    int row = 0;
    int column = 0;
    bool header = false;
    // Parsing raises EConvertError when the number part is malformed. Such a name just means the
    // action cannot be applied, so the error becomes false. Of the parsed values only the heading
    // mark is used: "H1.2_x" selects the heading, "1.2_x" the body.
    try {
        if (!ParseBookmarkName(text, row, column, header))
            return false;
    } catch (const EConvertError&) {
        return false;
    }
    TTreeNodeData* node = nullptr;
    IBookmarkNodeOperations* operations = BookmarkNodeOperationsSlot();
    if (!FindNode(node) || !operations || node->NodeType() != TTreeNodeData::ntTable)
        return false;
    return operations->ModifyTableColumns(*node, header);
}

void RegisterBookmarkActions()
{
    auto& classes = BookmarkActionClasses();
    // The false given here and for the empty-line action is a starting value;
    // TBookmarkManager::ReadXML calls SetParams afterwards with the stored mode.
    classes[QLatin1String(TInsertPageBreakBookmarkAction::kTag)] = [](TBookmark* bookmark) -> std::unique_ptr<TBookmarkAction> {
        return std::make_unique<TInsertPageBreakBookmarkAction>(false, bookmark);
    };
    classes[QLatin1String(TAddEmptyLineBookmarkAction::kTag)] = [](TBookmark* bookmark) -> std::unique_ptr<TBookmarkAction> {
        return std::make_unique<TAddEmptyLineBookmarkAction>(false, bookmark);
    };
    classes[QLatin1String(TRemoveLineBookmarkAction::kTag)] = [](TBookmark* bookmark) -> std::unique_ptr<TBookmarkAction> {
        return std::make_unique<TRemoveLineBookmarkAction>(bookmark);
    };
    classes[QLatin1String(TModifyColumnsBookmarkAction::kTag)] = [](TBookmark* bookmark) -> std::unique_ptr<TBookmarkAction> {
        return std::make_unique<TModifyColumnsBookmarkAction>(bookmark);
    };
    // The map is searched at call time, so kinds added later are found without installing the
    // factory again. A null result makes ReadXML skip the action.
    TBookmarkManager::SetActionFactory([](const QString& name, TBookmark* bookmark) -> std::unique_ptr<TBookmarkAction> {
        const auto& known = BookmarkActionClasses();
        const auto it = known.find(name);
        return it == known.end() ? nullptr : it->second(bookmark);
    });
}

void UnregisterBookmarkActions()
{
    auto& classes = BookmarkActionClasses();
    for (const char* tag : {TInsertPageBreakBookmarkAction::kTag, TAddEmptyLineBookmarkAction::kTag,
                            TRemoveLineBookmarkAction::kTag, TModifyColumnsBookmarkAction::kTag})
        classes.erase(QLatin1String(tag));
    // The factory goes only when no kind is left, since any remaining entries still need it.
    // Without it, ReadXML keeps reading bookmarks but drops their actions.
    if (classes.empty())
        TBookmarkManager::SetActionFactory({});
}
