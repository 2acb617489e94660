/*
 * Keeps an update history in three sorted lists and converts them to and from a "history-data" XML
 * document. Loading sends each node, group and version through the Add methods, which share one
 * binary-search insert, so the order in the file does not matter and the first of two equal
 * entries stays. Versions sort by node and then newest first, which the search for a node's newest
 * version relies on. Histories without the "NodeDeletedUpdated" mark get their node deletions
 * carried over to the versions once the lists are filled. Saving walks the lists in their sorted
 * order and sets that mark.
 */
#include "docgen/DgdHistory.h"

#include "System/Base/TextConvert.h"
#include "docgen/StrictCommaText.h"
#include "platform/XmlDom.h"

#include <QIODevice>
#include <algorithm>
#include <climits>

namespace {

// Node ids compare as the stored texts do, letter case counting.
int DgdHistoryCompareText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

// Node id; then the highest version first; then a deleted entry before one that is not.
int DgdHistoryCompareVersions(const TDgdHistory::TVersion& a, const TDgdHistory::TVersion& b)
{
    // The node id decides first, so the versions of one node lie next to each other.
    if (const int byNode = DgdHistoryCompareText(a.NodeId, b.NodeId))
        return byNode;
    // Numbers are compared, not texts: 1.10 sorts before 1.9 as the newer one, while a text
    // comparison would take 1.9 for the higher.
    if (a.Major != b.Major)
        return a.Major > b.Major ? -1 : 1;
    if (a.Minor != b.Minor)
        return a.Minor > b.Minor ? -1 : 1;
    if (a.Deleted != b.Deleted)
        return a.Deleted ? -1 : 1;
    // Texts, group and update flags take no part, so two entries with the same node, version and
    // deleted state count as equal even when their descriptions differ.
    return 0;
}

// The list must already be sorted by the same comparison. The search stops at the first entry not
// less than the item, which is either its equal or the place where it belongs.
template <class T, class Compare>
bool DgdHistoryInsert(std::vector<T>& list, const T& item, Compare compare)
{
    const auto at = std::lower_bound(list.begin(), list.end(), item,
                                     [&](const T& a, const T& b) { return compare(a, b) < 0; });
    // The end test has to come first, as there is no entry to compare at the end of the list.
    if (at != list.end() && compare(*at, item) == 0)
        return false;
    list.insert(at, item);
    return true;
}

// Multi-line texts are stored as comma text with one item per line: the items a and b become two
// lines in memory.
QString DgdHistoryLines(const QString& commaText)
{
    return ParseStrictCommaText(commaText).join(u'\n');
}

QString DgdHistoryCommaText(const QString& lines)
{
    // Splitting an empty text would give a list with one empty item, not an empty list, so the
    // empty text is answered directly.
    return lines.isEmpty() ? QString() : StrictCommaText(lines.split(u'\n'));
}

QString DgdHistoryChildText(const vn::XmlNode& item, const char* name)
{
    return item.ChildElement(QLatin1String(name)).Text();
}

void DgdHistoryAddText(vn::XmlNode item, const char* name, const QString& text)
{
    item.AppendElement(QLatin1String(name)).SetText(text);
}

QString DgdHistoryFlag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The list element of the root, made when its first item comes.
vn::XmlNode DgdHistoryList(vn::XmlNode root, vn::XmlNode& list, const char* name)
{
    // The caller's variable keeps the element, so later items join the same list. A history
    // without groups gets no "group-list" at all.
    if (!list)
        list = root.AppendElement(QLatin1String(name));
    return list;
}

TDgdHistory::TVersion DgdHistoryReadVersion(const vn::XmlNode& item)
{
    TDgdHistory::TVersion version;
    version.NodeId = DgdHistoryChildText(item, "node-id");
    version.Version = DgdHistoryChildText(item, "version");
    // The first dot splits the text: "2.13" gives major 2 and minor 13. Without a dot the minor
    // part is empty, and with "1.2.3" it is "2.3"; neither is a whole number, so StrToInt raises
    // and the load fails.
    const int dot = version.Version.indexOf(u'.');
    version.Major = StrToInt(dot < 0 ? version.Version : version.Version.left(dot));
    version.Minor = StrToInt(dot < 0 ? QString() : version.Version.mid(dot + 1));
    // The text is rebuilt from the two numbers, so it agrees with the sort keys however the file
    // spelled it.
    version.Version = QStringLiteral("%1.%2").arg(version.Major).arg(version.Minor);
    version.Description = DgdHistoryLines(DgdHistoryChildText(item, "description"));
    version.DescriptionHeader = DgdHistoryChildText(item, "description-header");
    version.GroupId = DgdHistoryChildText(item, "group-id");
    version.AppVersion = DgdHistoryChildText(item, "app-ver");
    version.SilentUpdate = item.AttributeValue(QStringLiteral("silent-update")) == QLatin1String("1");
    version.IgnoreUpdate = item.AttributeValue(QStringLiteral("ignore-update")) == QLatin1String("1");
    version.Deleted = item.AttributeValue(QStringLiteral("deleted")) == QLatin1String("1");
    // Presence is noted apart from the value, because a stored "0" and a missing attribute both
    // read as false but are written back differently.
    version.HadUpdateRowSelection = item.HasAttribute(QStringLiteral("update-row-selection"));
    version.UpdateRowSelection = item.AttributeValue(QStringLiteral("update-row-selection")) == QLatin1String("1");
    version.HadParentChanged = item.HasAttribute(QStringLiteral("parent-changed"));
    version.ParentChanged = item.AttributeValue(QStringLiteral("parent-changed")) == QLatin1String("1");
    return version;
}

void DgdHistoryWriteVersion(vn::XmlNode item, const TDgdHistory::TVersion& version)
{
    DgdHistoryAddText(item, "node-id", version.NodeId);
    // The numbers are written, not the Version text; a change to Version alone does not reach the
    // file.
    DgdHistoryAddText(item, "version", QStringLiteral("%1.%2").arg(version.Major).arg(version.Minor));
    DgdHistoryAddText(item, "description", DgdHistoryCommaText(version.Description));
    DgdHistoryAddText(item, "description-header", version.DescriptionHeader);
    DgdHistoryAddText(item, "group-id", version.GroupId);
    DgdHistoryAddText(item, "app-ver", version.AppVersion);
    item.SetAttribute(QStringLiteral("silent-update"), DgdHistoryFlag(version.SilentUpdate));
    item.SetAttribute(QStringLiteral("ignore-update"), DgdHistoryFlag(version.IgnoreUpdate));
    if (version.UpdateRowSelection || version.HadUpdateRowSelection)
        item.SetAttribute(QStringLiteral("update-row-selection"), DgdHistoryFlag(version.UpdateRowSelection));
    item.SetAttribute(QStringLiteral("deleted"), DgdHistoryFlag(version.Deleted));
    if (version.ParentChanged || version.HadParentChanged)
        item.SetAttribute(QStringLiteral("parent-changed"), DgdHistoryFlag(version.ParentChanged));
}

} // namespace

// The id alone identifies a node, so a second node with the same id but another parent is refused
// and the first one stays.
bool TDgdHistory::AddNode(const TNode& node)
{
    return DgdHistoryInsert(m_nodes, node, [](const TNode& a, const TNode& b) { return DgdHistoryCompareText(a.Id, b.Id); });
}

bool TDgdHistory::AddGroup(const TGroup& group)
{
    return DgdHistoryInsert(m_groups, group,
                            [](const TGroup& a, const TGroup& b) { return DgdHistoryCompareText(a.Id, b.Id); });
}

// The deleted state is part of the key: version 1.2 of a node can be listed twice, once deleted
// and once not.
bool TDgdHistory::AddVersion(const TVersion& version)
{
    return DgdHistoryInsert(m_versions, version, DgdHistoryCompareVersions);
}

void TDgdHistory::Clear()
{
    m_nodes.clear();
    m_groups.clear();
    m_versions.clear();
}

// The pointer leads into the version list and holds only until that list is changed.
const TDgdHistory::TVersion* TDgdHistory::FindNewestVersion(const QString& nodeId) const
{
    const int index = NewestVersionIndex(nodeId);
    return index < 0 ? nullptr : &m_versions[size_t(index)];
}

// Searches with a probe that sorts ahead of the node's versions as long as their major numbers
// stay below INT_MAX. With versions 2.1 and 1.5 the search stops at 2.1, the first of the node.
int TDgdHistory::NewestVersionIndex(const QString& nodeId) const
{
    TVersion probe;
    probe.NodeId = nodeId;
    probe.Major = INT_MAX;
    probe.Minor = 0;
    probe.Deleted = true;
    const auto at = std::lower_bound(m_versions.begin(), m_versions.end(), probe, [](const TVersion& a, const TVersion& b) {
        return DgdHistoryCompareVersions(a, b) < 0;
    });
    // For a node without versions the search stops at another node's entry or at the end, hence
    // both tests.
    return at != m_versions.end() && at->NodeId == nodeId ? int(at - m_versions.begin()) : -1;
}

void TDgdHistory::LoadFromStream(QIODevice& stream)
{
    // Clearing before the parse means that malformed XML also leaves the lists empty.
    Clear();
    vn::XmlDocument document;
    document.Load(stream.readAll());
    const vn::XmlNode root = document.DocumentElement();
    try {
        for (const vn::XmlNode& item : root.ChildElement(QStringLiteral("node-list")).ChildElements(QStringLiteral("node-item"))) {
            TNode node;
            node.Id = DgdHistoryChildText(item, "id");
            node.ParentId = DgdHistoryChildText(item, "pid");
            // A missing or non-numeric attribute gives 0, which reads as not deleted.
            const int state = item.AttributeValue(QStringLiteral("deleted")).toInt();
            node.Deleted = state == 1 || state == 2;
            node.DeletedSecondKind = state == 2;
            AddNode(node);
        }
        for (const vn::XmlNode& item : root.ChildElement(QStringLiteral("group-list")).ChildElements(QStringLiteral("group-item"))) {
            AddGroup({DgdHistoryChildText(item, "id"), DgdHistoryChildText(item, "name"),
                      DgdHistoryLines(DgdHistoryChildText(item, "description")),
                      DgdHistoryChildText(item, "description-header")});
        }
        for (const vn::XmlNode& item :
             root.ChildElement(QStringLiteral("version-list")).ChildElements(QStringLiteral("version-item")))
            AddVersion(DgdHistoryReadVersion(item));
    } catch (...) {
        // An error halfway, such as a bad version number after the nodes were read, must not leave
        // a partial history.
        Clear();
        throw;
    }
    // Histories written before deletions reached the versions: the newest version of a deleted
    // node is its deletion.
    if (root.AttributeValue(QStringLiteral("NodeDeletedUpdated")) != QLatin1String("1")) {
        for (const TNode& node : m_nodes) {
            if (!node.Deleted)
                continue;
            // Of the versions 1.2 and 1.1 of a deleted node only 1.2 is marked. It already leads
            // its node and a deleted entry sorts first, so the searches of the following passes
            // still find a sorted list.
            if (const int newest = NewestVersionIndex(node.Id); newest >= 0)
                m_versions[size_t(newest)].Deleted = true;
        }
        // The entries were changed in place and not through AddVersion, and the deleted state is a
        // sort key, so the order is established again for later searches.
        std::stable_sort(m_versions.begin(), m_versions.end(),
                         [](const TVersion& a, const TVersion& b) { return DgdHistoryCompareVersions(a, b) < 0; });
    }
}

void TDgdHistory::SaveToStream(QIODevice& stream) const
{
    vn::XmlDocument document;
    vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("history-data"));
    vn::XmlNode nodeList, groupList, versionList;
    for (const TNode& node : m_nodes) {
        vn::XmlNode item = DgdHistoryList(root, nodeList, "node-list").AppendElement(QStringLiteral("node-item"));
        DgdHistoryAddText(item, "id", node.Id);
        // The second kind wins over Deleted and is written as "2", which reads back with both
        // flags set.
        item.SetAttribute(QStringLiteral("deleted"),
                          node.DeletedSecondKind ? QStringLiteral("2") : DgdHistoryFlag(node.Deleted));
        DgdHistoryAddText(item, "pid", node.ParentId);
    }
    for (const TGroup& group : m_groups) {
        vn::XmlNode item = DgdHistoryList(root, groupList, "group-list").AppendElement(QStringLiteral("group-item"));
        DgdHistoryAddText(item, "id", group.Id);
        DgdHistoryAddText(item, "name", group.Name);
        DgdHistoryAddText(item, "description-header", group.DescriptionHeader);
        DgdHistoryAddText(item, "description", DgdHistoryCommaText(group.Description));
    }
    for (const TVersion& version : m_versions)
        DgdHistoryWriteVersion(DgdHistoryList(root, versionList, "version-list").AppendElement(QStringLiteral("version-item")),
                               version);
    // Tells the next load that the versions carry their own deletions, so that it does not mark
    // them from the nodes again.
    root.SetAttribute(QStringLiteral("NodeDeletedUpdated"), QStringLiteral("1"));
    const QByteArray bytes = document.Save();
    // A short count is treated as a failure just like the -1 of a write error.
    if (stream.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("TDgdHistory.SaveToStream: %1").arg(stream.errorString()));
}
