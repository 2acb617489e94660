/*
 * Keeps the bookmarks of a compiled document by name, each tied to a tree node by a stream and a
 * full id that is looked up afresh on every request. Bookmarks enter either under generated names
 * or from XML, where a process-wide factory turns action text into objects; it must be installed
 * before reading. WriteXML produces the form that ReadXML takes in. The free functions at the end
 * build and take apart longer names that put two numbers and a heading mark before the bookmark's
 * name.
 */
#include "docgen/BookmarkManager.h"

#include "System/Base/TextConvert.h"
#include "docgen/DgdStream.h"
#include "docgen/StrictCommaText.h"
#include "docgen/TreeNodeKinds.h"

namespace {

TBookmarkActionFactory& BookmarkActionFactorySlot()
{
    static TBookmarkActionFactory factory;
    return factory;
}

// Stands between an action's name and its parameters: "AEL$$1" is action AEL with parameter "1".
const QString kBookmarkActionSeparator = QStringLiteral("$$");

} // namespace

bool TBookmarkAction::FindNode(TTreeNodeData*& node) const
{
    // Cleared first so that a failed lookup does not leave the caller with an old pointer.
    node = nullptr;
    return m_bookmark && m_bookmark->FindNode(node);
}

bool TBookmark::FindNode(TTreeNodeData*& node) const
{
    node = nullptr;
    if (!m_stream || !m_stream->Root())
        return false;
    bool exact = false;
    // The exact flag is only there for the call; a node that is returned counts as found whatever
    // the flag says.
    node = m_stream->Root()->FindNodeByFullIdStrict(m_nodeFullId, exact);
    return node != nullptr;
}

void TBookmark::WriteEnd(vn::XmlNode element) const
{
    element.AppendElement(QStringLiteral("text:bookmark-end")).SetAttribute(QStringLiteral("text:name"), m_name);
}

TBookmarkManager::TBookmarkManager(const QString& prefix) : m_prefix(prefix)
{
    // A prefix of "{A1}" becomes "A1".
    m_prefix.remove(u'{').remove(u'}');
}

TBookmarkManager::~TBookmarkManager() = default;

void TBookmarkManager::SetActionFactory(TBookmarkActionFactory factory)
{
    BookmarkActionFactorySlot() = std::move(factory);
}

std::unique_ptr<TBookmarkAction> TBookmarkManager::CreateAction(const QString& name, TBookmark* bookmark)
{
    if (!BookmarkActionFactorySlot())
        return nullptr;
    return BookmarkActionFactorySlot()(name, bookmark);
}

void TBookmarkManager::Clear()
{
    // Destroys the bookmarks with their actions, so pointers handed out earlier become invalid.
    // Numbering restarts at 0 below.
    m_bookmarks.clear();
    m_counter = 0;
}

TBookmark* TBookmarkManager::GetBookmark(int index) const
{
    if (index < 0 || index >= Count())
        throw EArgumentError(QStringLiteral("TBookmarkManager.GetBookmark: index %1 out of range").arg(index));
    // Map iterators cannot jump, so this walks from the start and its cost grows with the index.
    return std::next(m_bookmarks.begin(), index)->second.get();
}

TBookmark* TBookmarkManager::FindBookmark(const QString& name) const
{
    const auto it = m_bookmarks.find(name);
    return it == m_bookmarks.end() ? nullptr : it->second.get();
}

TBookmark* TBookmarkManager::FindOrAddBookmark(const QString& name, const QString& nodeFullId, bool table,
                                               TDGDStream* stream)
{
    // An existing bookmark is returned untouched, even if the node id, stream or kind passed in
    // differ. Names that differ only in case count as the same.
    if (TBookmark* found = FindBookmark(name))
        return found;
    std::unique_ptr<TBookmark> bookmark = table ? std::make_unique<TTableBookMark>(name, stream, nodeFullId)
                                                : std::make_unique<TBookmark>(name, stream, nodeFullId);
    // Taken before the move, which leaves the local pointer empty; the map owns the object from
    // then on.
    TBookmark* added = bookmark.get();
    m_bookmarks.emplace(name, std::move(bookmark));
    return added;
}

QString TBookmarkManager::NextName()
{
    return m_prefix + QString::number(m_counter++);
}

TBookmark* TBookmarkManager::AddBookmarkAt(vn::XmlNode element, const QString& nodeFullId, TDGDStream* stream)
{
    // Only the start mark is written here; the matching end comes from TBookmark::WriteEnd with
    // the same name.
    const QString name = NextName();
    element.AppendElement(QStringLiteral("text:bookmark-start")).SetAttribute(QStringLiteral("text:name"), name);
    return FindOrAddBookmark(name, nodeFullId, false, stream);
}

TBookmark* TBookmarkManager::AddTableBookmark(const QString& nodeFullId, TDGDStream* stream)
{
    return FindOrAddBookmark(NextName(), nodeFullId, true, stream);
}

void TBookmarkManager::ReadXML(const vn::XmlNode& element, TDGDStream* stream, std::vector<TBookmark*>* list,
                               const QString& nodeFullId)
{
    for (const vn::XmlNode& child : element.ChildElements()) {
        const QString kind = child.Name();
        if (kind != QLatin1String("bm") && kind != QLatin1String("tbm"))
            continue;
        // An id that is already known yields the existing bookmark, so repeated elements add their
        // actions to it and list it again.
        TBookmark* bookmark = FindOrAddBookmark(child.AttributeValue(QStringLiteral("id")), nodeFullId,
                                                kind == QLatin1String("tbm"), stream);
        if (list)
            list->push_back(bookmark);
        for (const QString& item : ParseStrictCommaText(child.Text())) {
            const int separator = item.indexOf(kBookmarkActionSeparator);
            // An item without a separator, or any item while no factory is installed, is skipped;
            // the bookmark itself stays.
            if (separator < 0 || !BookmarkActionFactorySlot())
                continue;
            std::unique_ptr<TBookmarkAction> action = BookmarkActionFactorySlot()(item.left(separator), bookmark);
            if (!action)
                continue;
            // The split is at the first separator, so a later "$$" remains part of the parameters.
            action->SetParams(item.mid(separator + kBookmarkActionSeparator.size()));
            bookmark->AddAction(std::move(action));
        }
    }
}

void TBookmarkManager::WriteXML(vn::XmlNode element) const
{
    for (const auto& [name, bookmark] : m_bookmarks) {
        const bool table = dynamic_cast<const TTableBookMark*>(bookmark.get()) != nullptr;
        vn::XmlNode child = element.AppendElement(table ? QStringLiteral("tbm") : QStringLiteral("bm"));
        child.SetAttribute(QStringLiteral("id"), bookmark->Name());
        QStringList actions;
        // The separator is written even when the parameters are empty, as in "REL$$", because
        // ReadXML ignores items without one.
        for (int i = 0; i < bookmark->ActionCount(); ++i)
            actions << bookmark->GetAction(i)->GetName() + kBookmarkActionSeparator + bookmark->GetAction(i)->GetParams();
        child.SetText(StrictCommaText(actions));
    }
}

QString FormatBookmarkName(const TBookmark& bookmark, int first, int second, bool heading)
{
    // With heading set, numbers 2 and 5 and the name "N0" give "H2.5_N0". The name is filled in
    // last, so a percent sign in it is not mistaken for a placeholder.
    return QStringLiteral("%1%2.%3_%4").arg(heading ? QStringLiteral("H") : QString()).arg(first).arg(second).arg(bookmark.Name());
}

void WriteBookmarkStart(const TBookmark& bookmark, int first, int second, bool atFront, vn::XmlNode element,
                        bool heading)
{
    const QString name = FormatBookmarkName(bookmark, first, second, heading);
    const vn::XmlNode firstChild = element.FirstChild();
    // An element without children has nothing to insert before, so the mark is appended even when
    // atFront is set.
    vn::XmlNode start = atFront && firstChild
                            ? element.InsertElementBefore(QStringLiteral("text:bookmark-start"), firstChild)
                            : element.AppendElement(QStringLiteral("text:bookmark-start"));
    start.SetAttribute(QStringLiteral("text:name"), name);
}

void WriteBookmarkEnd(const TBookmark& bookmark, int first, int second, vn::XmlNode element, bool heading)
{
    element.AppendElement(QStringLiteral("text:bookmark-end"))
        .SetAttribute(QStringLiteral("text:name"), FormatBookmarkName(bookmark, first, second, heading));
}

bool SplitBookmarkName(const QString& name, QString& rest)
{
    // The first underscore ends the number part, so "2.5_A_1" leaves "A_1". Without an underscore,
    // rest is not touched.
    const int underscore = name.indexOf(u'_');
    if (underscore < 0)
        return false;
    rest = name.mid(underscore + 1);
    return true;
}

bool ParseBookmarkName(const QString& name, int& first, int& second, bool& heading)
{
    const int underscore = name.indexOf(u'_');
    if (underscore < 0)
        return false;
    // "H2.5_N0" gives heading true, first 2 and second 5. A conversion error can leave some
    // outputs already changed, so callers should use them only after a true result.
    heading = name.startsWith(u'H');
    const QString numbers = name.mid(heading ? 1 : 0, underscore - (heading ? 1 : 0));
    const int dot = numbers.indexOf(u'.');
    first = StrToInt(dot < 0 ? numbers : numbers.left(dot));
    second = StrToInt(dot < 0 ? QString() : numbers.mid(dot + 1));
    return true;
}
