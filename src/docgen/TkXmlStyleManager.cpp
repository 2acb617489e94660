/*
 * Owns a set of styles that refer to their parents both by name and by pointer, and keeps the two
 * in step when styles are added, copied, merged or deleted. Copying works in two passes: unlinked
 * copies are appended first, then ResolveParents links them by name, since a parent may stand
 * after its child. Lookups remember the last style found, so code that removes styles has to
 * forget it before the memory goes. Automatic names start with three underscores, and that prefix
 * decides what RemoveAutomaticStyles deletes.
 */
#include "docgen/TkXmlStyleManager.h"

#include "System/Base/BaseObject.h"

#include <algorithm>

TTkXMLStyleManager::TTkXMLStyleManager(bool createDefaults)
{
    if (createDefaults)
        CreateDefaultStyles();
}

TTkXMLStyleManager::~TTkXMLStyleManager() = default;

TXMLStyle* TTkXMLStyleManager::GetStyle(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_styles[size_t(index)].get();
}

QString TTkXMLStyleManager::AddStyle(const QString& name, std::unique_ptr<TXMLStyle> style)
{
    QString used = name;
    // With an empty prefix and the counter at 0 the name is "___0".
    if (used.isEmpty())
        used = QStringLiteral("___") + m_autoPrefix + QString::number(m_autoCounter++);
    style->SetName(used);
    // The listed style wins and the one passed in is freed, so callers must continue with the
    // returned name.
    if (FindStyle(used))
        return used;
    style->m_manager = this;
    m_styles.push_back(std::move(style));
    return used;
}

TXMLStyle* TTkXMLStyleManager::FindStyle(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    // The name is compared again, so a style renamed since the last lookup does not answer to its
    // old name. The cache is written even though the method is const; lookups from several threads
    // need outside locking.
    if (m_lastFound && SameStyleName(m_lastFound->Name(), name))
        return m_lastFound;
    for (const auto& style : m_styles) {
        if (SameStyleName(style->Name(), name)) {
            m_lastFound = style.get();
            return m_lastFound;
        }
    }
    return nullptr;
}

QString TTkXMLStyleManager::FindEqualStyle(const TXMLStyle& style) const
{
    for (const auto& listed : m_styles) {
        if (style.IsEqual(*listed))
            return listed->Name();
    }
    return {};
}

QString TTkXMLStyleManager::GetColumnStyle(TAdjustWidthState adjustWidth, double width)
{
    // A throwaway style serves as the search pattern and joins the list only when no equal one
    // exists, so equal columns share one style.
    auto column = std::make_unique<TXMLColumnStyle>(QString(), width, adjustWidth);
    const QString found = FindEqualStyle(*column);
    if (!found.isEmpty())
        return found;
    return AddStyle(QString(), std::move(column));
}

// Follows parent names until one is not automatic: "___1" under "___0" under "Title" gives
// "Title". A name that is not automatic comes back at once, listed or not; a chain ending without
// a parent gives an empty name.
QString TTkXMLStyleManager::GetNamedAncestor(const QString& name) const
{
    QString current = name;
    // Parent names read from a document may name each other in a circle; no chain is longer
    // than the list.
    for (int steps = 0; IsAutomaticStyleName(current); ++steps) {
        const TXMLStyle* style = FindStyle(current);
        // With two listed styles naming each other, steps 0 to 2 go round and step 3 gives up with
        // an empty name.
        if (!style || steps > GetCount())
            return {};
        current = style->ParentName();
    }
    return current;
}

bool TTkXMLStyleManager::IsAutomaticStyleName(const QString& name)
{
    return name.startsWith(QLatin1String("___"));
}

// Children are left without a parent rather than handed to the deleted style's own parent. A
// pointer that is not in this list is ignored.
void TTkXMLStyleManager::DeleteStyle(TXMLStyle* style)
{
    const auto it = std::find_if(m_styles.begin(), m_styles.end(),
                                 [style](const auto& listed) { return listed.get() == style; });
    if (it == m_styles.end())
        return;
    // Each detach removes the child from the list being walked, so the walk goes over a copy.
    const std::vector<TXMLStyle*> children = style->m_children;
    for (TXMLStyle* child : children) {
        // Has to come before the parent change, while the inherited tab stops can still be read
        // through the child.
        KeepInheritedTabs(child);
        child->SetParentStyle(QString(), this, false);
    }
    // Otherwise the parent's child list would keep a pointer to freed memory.
    if (style->m_parent)
        style->m_parent->RemoveChild(style);
    // Cleared after the detaching, which is handed this manager and may look up styles, and before
    // the erase frees the style.
    m_lastFound = nullptr;
    m_styles.erase(it);
}

// A child that loses its parent keeps its looks; the parent change itself leaves tab stops to the
// new parent, and without a parent they would be lost.
void TTkXMLStyleManager::KeepInheritedTabs(TXMLStyle* child)
{
    auto* paragraph = dynamic_cast<TXMLParagraphStyle*>(child);
    if (!paragraph || paragraph->ParagraphFlags().Contains(ppTabs))
        return;
    // Read out completely before anything is written, because the setters below change the same
    // style the getters read.
    std::vector<TXMLTabInfo> tabs;
    for (int i = 0; i < paragraph->GetTabCount(); ++i)
        tabs.push_back({paragraph->GetTabPosition(i), paragraph->GetTabKind(i)});
    paragraph->SetTabCount(int(tabs.size()));
    for (int i = 0; i < int(tabs.size()); ++i) {
        paragraph->SetTabPosition(i, tabs[size_t(i)].Position);
        paragraph->SetTabKind(i, tabs[size_t(i)].Kind);
    }
    // The flag marks the tab stops as the style's own; the test at the top relies on it to leave
    // such styles alone.
    TParagraphProperties flags = paragraph->ParagraphFlags();
    flags.Include(ppTabs);
    paragraph->SetParagraphFlags(flags);
}

void TTkXMLStyleManager::RemoveAutomaticStyles()
{
    m_lastFound = nullptr;
    // Runs from the end, so an erase shifts only entries already visited. Named styles under a
    // removed one stay, without a parent.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (i < GetCount() && IsAutomaticStyleName(m_styles[size_t(i)]->Name()))
            DeleteStyle(m_styles[size_t(i)].get());
    }
    m_autoCounter = 0;
}

void TTkXMLStyleManager::Clear()
{
    // The list is dropped as a whole, without the detaching DeleteStyle does. The automatic
    // counter and the names of the default styles stay as they were.
    m_lastFound = nullptr;
    m_styles.clear();
}

void TTkXMLStyleManager::ResolveParents()
{
    for (int i = 0; i < GetCount(); ++i) {
        TXMLStyle* style = m_styles[size_t(i)].get();
        style->SetParentStyle(style->ParentName(), this, false);
    }
}

// A copy bound to this manager under the style's own name; its parent is linked afterwards.
void TTkXMLStyleManager::AppendCopy(const TXMLStyle& source)
{
    std::unique_ptr<TXMLStyle> copy = source.CreateCopy();
    // The copied pointer may lead to a style of another manager; the parent's name is left for
    // ResolveParents to link by.
    copy->m_parent = nullptr;
    AddStyle(source.Name(), std::move(copy));
}

std::unique_ptr<TTkXMLStyleManager> TTkXMLStyleManager::Clone() const
{
    // Defaults are not created here, since the copied list brings its own; a fresh default would
    // win over the copy of the same name. Observers and read renames are not carried over.
    auto clone = std::make_unique<TTkXMLStyleManager>(false);
    clone->m_defaultStyleName = m_defaultStyleName;
    clone->m_defaultCellStyleName = m_defaultCellStyleName;
    clone->m_autoPrefix = m_autoPrefix;
    // The copy may hold automatic styles; its next automatic name must not be one of theirs.
    clone->m_autoCounter = m_autoCounter;
    for (const auto& style : m_styles)
        clone->AppendCopy(*style);
    clone->ResolveParents();
    return clone;
}

// For a name both lists hold, the own style keeps its formatting and takes over just the spelling
// of the name and the parent. Styles missing here are added as copies.
void TTkXMLStyleManager::MergeStyles(const TTkXMLStyleManager& other)
{
    const int countBefore = GetCount();
    bool relink = false;
    for (const auto& style : other.m_styles) {
        if (TXMLStyle* own = FindStyle(style->Name())) {
            own->m_name = style->Name();
            if (own->m_parentName != style->m_parentName) {
                // Linked again below; until then the style hangs under no parent.
                if (own->m_parent)
                    own->m_parent->RemoveChild(own);
                own->m_parent = nullptr;
                own->m_parentName = style->m_parentName;
                relink = true;
            }
            continue;
        }
        // Puts a missing parent in ahead of its child. One level is enough: the loop reaches
        // further ancestors by itself, and finds this parent already listed when its turn comes.
        if (!style->ParentName().isEmpty() && !FindStyle(style->ParentName())) {
            if (const TXMLStyle* parent = other.FindStyle(style->ParentName()))
                AppendCopy(*parent);
        }
        AppendCopy(*style);
        relink = true;
    }
    if (relink)
        ResolveParents();
    // Told once, and only when styles were added: the documents that use the set compile anew.
    if (GetCount() > countBefore)
        m_observers.Notify(seStylesReplaced);
}

QString TTkXMLStyleManager::MapReadName(const QString& name) const
{
    return vn::docgen::MapReadName(m_readRenames, name);
}

void TTkXMLStyleManager::CreateDefaultStyles()
{
    CreateDefaultParagraphStyle();
    CreateDefaultCellStyle();
}

void TTkXMLStyleManager::CreateDefaultParagraphStyle()
{
    // A copy is listed, so edits to the default style do not reach the shared built-in one.
    m_defaultStyleName = AddStyle(QString::fromUtf16(kDefaultStyleName),
                                  TXMLParagraphStyle::BuiltInDefaults().CreateCopy());
}

void TTkXMLStyleManager::CreateDefaultCellStyle()
{
    auto cell = std::make_unique<TXMLCellStyle>(QString(), TXMLBorder{});
    TXMLBorder side;
    // Padding is set on the left and right alone; top and bottom keep the border the cell was
    // created with.
    side.Padding = 1.0;
    cell->SetLeftBorder(side);
    cell->SetRightBorder(side);
    m_defaultCellStyleName = AddStyle(QString::fromUtf16(kDefaultCellStyleName), std::move(cell));
}
