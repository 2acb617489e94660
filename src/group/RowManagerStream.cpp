#include "group/RowManager.h"

#include "platform/SystemErrorText.h"
#include "platform/TreeDepth.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

using vn::ClassInfo;
using vn::MakeFactory;
using vn::MakeProperty;
using vn::OrdType;
using vn::PropKind;
using vn::StreamValue;

namespace {

QString NestedTooDeep()
{
    return QStringLiteral("The rows of the layout are nested more than %1 levels deep").arg(kMaxRowDepth);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Property tables

const ClassInfo& TRMRow::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TRMRow;
        ClassInfo c("TRMRow", nullptr, MakeFactory<T>());
        c.Add(MakeProperty("Tag", PropKind::Integer, &T::Tag, &T::SetTag)).WithDefault(0);
        c.Add(MakeProperty("IB", PropKind::Float, &T::GetIB, &T::SetIB));
        c.Add(MakeProperty("UB", PropKind::Float, &T::GetUB, &T::SetUB));
        c.Add(MakeProperty("IBRounded", PropKind::Float, &T::IBRounded, &T::SetIBRounded));
        c.Add(MakeProperty("UBRounded", PropKind::Float, &T::UBRounded, &T::SetUBRounded));
        c.Add(MakeProperty("Caption", PropKind::String, &T::Caption, &T::SetCaption));
        c.Add(MakeProperty("RowType", PropKind::Integer, &T::RowType, &T::SetRowType)).WithOrdType(OrdType::UWord);
        c.Add(MakeProperty("Level", PropKind::Integer, &T::Level, &T::SetLevel));
        c.Add(MakeProperty("LevelWidth", PropKind::Integer, &T::LevelWidth, &T::SetLevelWidth))
            .WithOrdType(OrdType::UByte);
        c.Add(MakeProperty("Visible", PropKind::Boolean, &T::Visible, &T::SetVisible));
        c.Add(MakeProperty("RowTypeIndex", PropKind::Integer, &T::RowTypeIndex, &T::SetRowTypeIndex));
        return c;
    }();
    return info;
}

VN_PLAIN_CLASS_INFO(TRMRootRow, TRMRow)

const ClassInfo& TRowManager::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TRowManager;
        ClassInfo c("TRowManager", nullptr, MakeFactory<T>());
        c.Add(MakeProperty("Tag", PropKind::Integer, &T::Tag, &T::SetTag)).WithDefault(0);
        c.Add(MakeProperty("VersionNumber", PropKind::String, &T::VersionNumber, &T::SetVersionNumber));
        c.Add(MakeProperty("RootVisible", PropKind::Boolean, &T::RootVisible, &T::SetRootVisible));
        c.Add(MakeProperty("RootCaption", PropKind::String, &T::GetRootCaption, &T::SetRootCaption));
        c.Add(MakeProperty("ValueScale", PropKind::Enumeration, &T::ValueScale, &T::SetValueScale))
            .WithNames({"vsNothing", "vsThousend", "vsMillion"});
        return c;
    }();
    return info;
}

void RegisterRowManagerClasses()
{
    vn::RegisterClass(TRowManager::StaticClassInfo());
    vn::RegisterClass(TRMRow::StaticClassInfo());
    vn::RegisterClass(TRMRootRow::StaticClassInfo());
}

// ---------------------------------------------------------------------------------------------
// Defined properties of a row

void TRMRow::WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const
{
    int storedChildren = 0;
    for (const auto& child : m_children)
        storedChildren += child->IsStored() ? 1 : 0;
    std::vector<StreamValue> sets;
    for (const QStringList& set : m_intervalSets) {
        std::vector<StreamValue> texts;
        for (const QString& text : set)
            texts.push_back(StreamValue::Str(text));
        sets.push_back(StreamValue::ListOf(std::move(texts)));
    }
    out.push_back({"ListIndex", StreamValue::Integer(IndexInParent())});
    out.push_back({"GUIDStr", StreamValue::Str(GUID())});
    out.push_back({"ChildCount", StreamValue::Integer(storedChildren)});
    out.push_back({"ParentGUIDStr", StreamValue::Str(m_parent ? m_parent->GUID() : QString())});
    out.push_back({"AccountInterval", StreamValue::ListOf(std::move(sets))});
}

bool TRMRow::ReadDefinedProperty(const QString& name, const StreamValue& value)
{
    if (name == QLatin1String("ListIndex")) {
        More().LoadedListIndex = int(value.ToInteger());
    } else if (name == QLatin1String("GUIDStr")) {
        More().Guid = value.ToString();
    } else if (name == QLatin1String("ChildCount")) {
        More().LoadedChildCount = int(value.ToInteger());
    } else if (name == QLatin1String("ParentGUIDStr")) {
        More().ParentGuid = value.ToString();
        if (m_layout)
            m_layout->AddParentGUIDEntry(m_more->ParentGuid, m_more->LoadedListIndex, this);
    } else if (name == QLatin1String("AccountInterval")) {
        if (value.Type != vn::ValueType::List)
            throw vn::EReadError(QStringLiteral("Error reading TRMRow.AccountInterval: Invalid property value"));
        for (size_t set = 0; set < value.List.size(); ++set) {
            if (value.List[set].Type != vn::ValueType::List)
                throw vn::EReadError(QStringLiteral("Error reading TRMRow.AccountInterval: Invalid property value"));
            if (set >= m_intervalSets.size())
                m_intervalSets.resize(set + 1);
            for (const auto& text : value.List[set].List)
                m_intervalSets[set].append(text.ToString());
        }
    } else {
        return false;
    }
    return true;
}

std::vector<const vn::Reflectable*> TRMRow::StreamChildren() const
{
    std::vector<const vn::Reflectable*> out;
    for (const auto& child : m_children) {
        if (child->IsStored())
            out.push_back(child.get());
    }
    return out;
}

vn::Reflectable* TRMRow::AddStreamChild(std::unique_ptr<vn::Reflectable> child)
{
    // Rows read from a stream belong to the layout until the tree is rebuilt from their GUIDs.
    if (!m_layout)
        throw vn::EReadError(QStringLiteral("TRMRow: a row without layout cannot hold %1").arg(child->ClassName()));
    return m_layout->AddStreamChild(std::move(child));
}

void TRMRow::Loaded()
{
    if (m_layout && m_layout->IsLoading())
        m_layout->FollowParentChains();
}

// ---------------------------------------------------------------------------------------------
// Linking the rows read from a stream

void TRowManager::AddParentGUIDEntry(const QString& parentGuid, int listIndex, TRMRow* row)
{
    // Sorted once all rows are read (BuildTree): sorting on every entry would cost time in the
    // square of the rows.
    m_parentGuids.push_back({parentGuid, listIndex, row});
}

void TRowManager::FollowParentChains()
{
    // Called when a row's first child begins and when the row ends: its own properties are read
    // by then, so the GUID it has is the one BuildTree links by.
    for (; m_followedEntries < m_parentGuids.size(); ++m_followedEntries) {
        const TParentGUIDSearch& entry = m_parentGuids[m_followedEntries];
        // The entry BuildTree takes as the root row names no parent.
        if (!m_rootEntryFollowed && entry.ParentGUID.isEmpty() && entry.ListIndex == -1) {
            m_rootEntryFollowed = true;
            continue;
        }
        m_parentChains.Link(entry.ParentGUID, entry.Row->GUID());
    }
}

void TRowManager::EndParentChains()
{
    m_parentChains.Clear();
    m_followedEntries = 0;
    m_rootEntryFollowed = false;
}

int TRowManager::TParentChains::Node(const QString& guid)
{
    const auto it = m_nodes.constFind(guid);
    if (it != m_nodes.constEnd())
        return *it;
    const int node = int(m_depth.size());
    m_nodes.insert(guid, node);
    m_depth.push_back(0);
    m_firstEdge.push_back(-1);
    return node;
}

void TRowManager::TParentChains::Link(const QString& parent, const QString& child)
{
    const int from = Node(parent);
    const int to = Node(child);
    m_edges.push_back({to, m_firstEdge[size_t(from)]});
    m_firstEdge[size_t(from)] = int(m_edges.size() - 1);
    // A node's depth only grows, and is refused past the limit, so each node is made deeper at
    // most kMaxRowDepth + 1 times: the work stays linear in the rows in whatever order they come.
    const auto deepen = [this](int above, int node) {
        if (m_depth[size_t(node)] > m_depth[size_t(above)])
            return;
        m_depth[size_t(node)] = m_depth[size_t(above)] + 1;
        if (m_depth[size_t(node)] > kMaxRowDepth)
            throw vn::EReadError(NestedTooDeep());
        m_deepened.push_back(node);
    };
    deepen(from, to);
    while (!m_deepened.empty()) {
        const int node = m_deepened.back();
        m_deepened.pop_back();
        for (int edge = m_firstEdge[size_t(node)]; edge >= 0; edge = m_edges[size_t(edge)].Next)
            deepen(node, m_edges[size_t(edge)].Child);
    }
}

void TRowManager::TParentChains::Clear()
{
    // Released rather than emptied: a large layout's chains need not outlive its reading.
    *this = TParentChains();
}

std::unique_ptr<TRMRow> TRowManager::TakeLoadedRow(TRMRow* row)
{
    // The place is left empty rather than erased, so taking every row costs linear time; the
    // empty places go when the tree is built.
    const auto it = m_loadedIndex.constFind(row);
    if (it == m_loadedIndex.constEnd())
        return nullptr;
    std::unique_ptr<TRMRow> taken = std::move(m_loadedRows[*it]);
    m_loadedIndex.erase(it);
    return taken;
}

vn::Reflectable* TRowManager::AddStreamChild(std::unique_ptr<vn::Reflectable> child)
{
    auto* row = dynamic_cast<TRMRow*>(child.get());
    if (!row)
        throw vn::EReadError(QStringLiteral("TRowManager cannot hold a %1").arg(child->ClassName()));
    if (m_loading)
        FollowParentChains();
    child.release();
    row->SetLayout(this);
    m_loadedIndex.insert(row, m_loadedRows.size());
    m_loadedRows.emplace_back(row);
    return row;
}

std::vector<const vn::Reflectable*> TRowManager::StreamChildren() const
{
    return {m_root.get()};
}

void TRMRow::LinkChildren()
{
    if (m_layout)
        m_layout->LinkChildrenOf(*this);
}

bool TRowManager::TakeChildren(TRMRow& row)
{
    const auto first = std::lower_bound(m_parentGuids.begin(), m_parentGuids.end(), row.GUID(),
                                        [](const TParentGUIDSearch& e, const QString& guid) {
                                            const int c = QString::compare(e.ParentGUID, guid, Qt::CaseSensitive);
                                            return c < 0 || (c == 0 && e.ListIndex < 0);
                                        });
    // Only entries that name this row as parent and rows not linked yet are taken: a damaged
    // child count must neither hand a row to two parents nor link a row below itself.
    int taken = 0;
    for (auto it = first; it != m_parentGuids.end() && taken < row.LoadedChildCount(); ++it) {
        if (it->ParentGUID != row.GUID())
            break;
        std::unique_ptr<TRMRow> child = TakeLoadedRow(it->Row);
        if (!child)
            continue;
        row.m_children.push_back(std::move(child));
        row.m_children.back()->m_parent = &row;
        ++taken;
    }
    return taken > 0;
}

void TRowManager::RegisterIntervals(TRMRow& row)
{
    for (int set = 0; set < row.IntervalSetCount(); ++set) {
        for (const QString& text : row.m_intervalSets[size_t(set)])
            RegisterRowIntervals(m_intervals, &row, text, quint8(set));
    }
}

void TRowManager::LinkChildrenOf(TRMRow& top)
{
    // Rows are linked from a list of rows still to do rather than by recursion, so a long chain of
    // parents cannot exhaust the stack. Each row's intervals are registered after those of all
    // rows below it, in the order a walk down the tree would register them.
    int topDepth = 0;
    for (const TRMRow* r = &top; r->m_parent; r = r->m_parent)
        ++topDepth;
    struct Step
    {
        TRMRow* Row;
        int Depth;
        bool Linked;
    };
    std::vector<Step> pending{{&top, topDepth, false}};
    while (!pending.empty()) {
        Step step = pending.back();
        pending.pop_back();
        if (step.Linked) {
            RegisterIntervals(*step.Row);
            continue;
        }
        if (TakeChildren(*step.Row) && step.Depth >= kMaxRowDepth)
            throw vn::EReadError(NestedTooDeep());
        pending.push_back({step.Row, step.Depth, true});
        const auto& children = step.Row->m_children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({it->get(), step.Depth + 1, false});
    }
}

void TRowManager::BuildTree()
{
    // By parent, then place; rows of equal place keep the order they were read in.
    std::stable_sort(m_parentGuids.begin(), m_parentGuids.end(), [](const auto& a, const auto& b) {
        const int c = QString::compare(a.ParentGUID, b.ParentGUID, Qt::CaseSensitive);
        return c < 0 || (c == 0 && a.ListIndex < b.ListIndex);
    });
    {
        const bool destroying = m_destroying;
        m_destroying = true;
        m_root.reset();
        m_destroying = destroying;
    }
    for (const auto& entry : m_parentGuids) {
        if (entry.ParentGUID.isEmpty() && entry.ListIndex == -1) {
            m_root = TakeLoadedRow(entry.Row);
            break;
        }
    }
    // A stream without root row leaves an empty layout.
    if (!m_root)
        m_root = CreateRootRow();
    m_root->LinkChildren();
    // Rows no parent took stay with the layout, as read.
    m_loadedRows.erase(std::remove(m_loadedRows.begin(), m_loadedRows.end(), nullptr), m_loadedRows.end());
    m_loadedIndex.clear();
    for (size_t i = 0; i < m_loadedRows.size(); ++i)
        m_loadedIndex.insert(m_loadedRows[i].get(), i);
    Recount();
    m_parentGuids.clear();
    RowsReplaced();
    NotifyChanged();
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

void TRowManager::GetRowClass(const QString& className, const ClassInfo*& rowClass)
{
    if (className.compare(QLatin1String("TAvsnittsindelning"), Qt::CaseInsensitive) == 0)
        rowClass = &TRowManager::StaticClassInfo();
    else if (className.compare(QLatin1String("TAvsIndRotRad"), Qt::CaseInsensitive) == 0)
        rowClass = &TRMRootRow::StaticClassInfo();
    else if (className.compare(QLatin1String("TAvsIndRad"), Qt::CaseInsensitive) == 0)
        rowClass = &TRMRow::StaticClassInfo();
    else
        rowClass = vn::FindClass(className);
}

void TRowManager::LoadFromStream(QIODevice& stream)
{
    ResetRows();
    m_root = CreateRootRow();
    vn::ComponentReader reader;
    reader.OnFindClass = [this](const QString& name) {
        const ClassInfo* cls = nullptr;
        GetRowClass(name, cls);
        return cls;
    };
    reader.OnUnknownProperty = [this](vn::Reflectable& object, const vn::StreamProperty& property) {
        if (auto* row = dynamic_cast<TRMRow*>(&object))
            return row->IgnoreProperty(property.Name) || row->ReadOldProperty(property.Name, property.Value);
        if (&object == this)
            return IgnoreProperty(property.Name) || ReadOldProperty(property.Name, property.Value);
        return false;
    };
    m_loading = true;
    try {
        const vn::StreamObject tree = vn::ReadComponentBinary(stream);
        reader.ReadInto(*this, tree);
    } catch (const Exception& e) {
        m_loading = false;
        m_parentGuids.clear();
        EndParentChains();
        HandleLoadError(e);
        return;
    }
    m_loading = false;
    EndParentChains();
    try {
        BuildTree();
    } catch (const vn::EReadError& e) {
        // Rows nested too deep: the layout is left empty, as after any load that fails.
        ResetRows();
        m_root = CreateRootRow();
        Recount();
        HandleLoadError(e);
    }
}

void TRowManager::SaveToStream(QIODevice& stream)
{
    m_versionNumber = ProgramVersion ? ProgramVersion() : m_versionNumber;
    try {
        // What the reader would refuse is not written.
        const int depth = vn::TreeDepth(m_root.get(), [](const TRMRow* r) { return r->ChildCount(); },
                                        [](const TRMRow* r, int i) { return r->GetChild(i); });
        if (depth > kMaxRowDepth)
            throw vn::EWriteError(NestedTooDeep());
        vn::WriteComponentBinary(stream, vn::ComponentWriter().Write(*this));
    } catch (const Exception& e) {
        HandleSaveError(e);
        throw;
    }
}

void TRowManager::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(vn::FileFailureText(vn::FileAction::Open, fileName, vn::FileErrorText(file)));
    QByteArray data = file.readAll();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TRowManager::SaveToFile(const QString& fileName)
{
    // Written beside the old file and renamed over it, so a failed save leaves the old file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(vn::FileFailureText(vn::FileAction::Create, fileName, vn::FileErrorText(file)));
    SaveToStream(file);
    if (!file.commit())
        throw EInOutError(vn::FileFailureText(vn::FileAction::Create, fileName, vn::FileErrorText(file)));
}
