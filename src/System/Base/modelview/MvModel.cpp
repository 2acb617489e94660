/*
 * Holds the tree of model nodes, the manager that owns its root, and the count of the memory such
 * a tree takes. A node owns its children and points back to its parent; from those links come its
 * address, the walk that marks a change up to the root, and the manager all nodes of a tree share.
 * A change is told in two ways: MarkChanged calls the handlers up the tree, ending at the one the
 * manager sets on its root, while the Notify methods send messages by address to the manager's
 * observers. Memory is charged to the budget current on the thread and can also be computed from a
 * finished tree with the same size rules.
 */
#include "System/Base/modelview/MvModel.h"

#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/modelview/MvValueNodes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <mutex>
#include <malloc.h>
#include <utility>

namespace {

EListError IndexError(qsizetype index)
{
    return EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

// --- memory budgets ----------------------------------------------------------------------------

namespace {
// The innermost budget alive on this thread; null means that allocations are not counted. Another
// thread has its own and is not charged here.
thread_local TMdMemoryBudget* t_budget = nullptr;
} // namespace

qint64 MdBlockMemory(const void* block)
{
    // What the allocator made of the block, whatever was asked: the memory it takes.
    return block ? qint64(malloc_usable_size(const_cast<void*>(block))) : 0;
}

// Budgets nest: the new one becomes current and remembers the one before it. They must end in
// reverse order and on the thread that made them, or the destructor would bring back the wrong
// one.
TMdMemoryBudget::TMdMemoryBudget(qint64 bound) : m_bound(bound), m_outer(std::exchange(t_budget, this))
{
}

TMdMemoryBudget::~TMdMemoryBudget()
{
    t_budget = m_outer;
}

TMdMemoryBudget* TMdMemoryBudget::Current()
{
    return t_budget;
}

void TMdMemoryBudget::Take(qint64 bytes)
{
    // Compared with what is left rather than by adding first, so that a huge request cannot
    // overflow the sum. A refused request leaves the counts as they were.
    if (bytes > m_bound - m_used)
        throw EMvModelMemory(QStringLiteral("TMdMemoryBudget.Take: the model would take more than %1 bytes.").arg(m_bound));
    m_used += bytes;
    m_peak = std::max(m_peak, m_used);
}

void* MdAllocate(size_t size)
{
    // Charged before the block is asked for, so that a request beyond the bound throws without
    // allocating anything.
    if (TMdMemoryBudget* budget = t_budget)
        budget->Take(MdSizeMemory(size));
    return ::operator new(size);
}

// The size must be the one MdAllocate was given: the charge is worked out from it again, not read
// from the block.
void MdFree(void* block, size_t size) noexcept
{
    if (!block)
        return;
    if (TMdMemoryBudget* budget = t_budget)
        budget->Give(MdSizeMemory(size));
    ::operator delete(block);
}

namespace {

// The sizes recorded, only added to: read by any thread without a lock up to the count published.
struct TNodeSizes
{
    // The array has a fixed size so that entries never move while other threads read them. A class
    // that comes after it is full stays unrecorded, and MdNodeMemory then asks the allocator about
    // its nodes.
    static constexpr int kMost = 256;
    std::array<std::pair<const std::type_info*, size_t>, kMost> Items{};
    std::atomic<int> Count{0};
    std::mutex Adding;
};

TNodeSizes& NodeSizes()
{
    static TNodeSizes sizes;
    return sizes;
}

// The size nodes of that class are made with; 0 when none was recorded.
size_t RecordedNodeSize(const std::type_info& type)
{
    // The cells of a column are of one class: the class found last is tried first.
    thread_local std::pair<const std::type_info*, size_t> t_last{nullptr, 0};
    // The pointer is null until this thread has found its first class. A class not found is not
    // remembered, so it is searched for again and is seen once it has been recorded.
    if (t_last.first && *t_last.first == type)
        return t_last.second;
    const TNodeSizes& sizes = NodeSizes();
    // Pairs with the release store in MdRecordNodeSize: the entries below the count read here are
    // completely written.
    const int count = sizes.Count.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        if (*sizes.Items[size_t(i)].first == type) {
            t_last = sizes.Items[size_t(i)];
            return t_last.second;
        }
    }
    return 0;
}

} // namespace

void MdRecordNodeSize(const std::type_info& type, size_t size)
{
    TNodeSizes& sizes = NodeSizes();
    const std::lock_guard lock(sizes.Adding);
    // The lock already orders the writers, so this load needs no ordering of its own. The search
    // after it keeps a class from being entered twice; the first size recorded stands.
    const int count = sizes.Count.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
        if (*sizes.Items[size_t(i)].first == type)
            return;
    }
    if (count == TNodeSizes::kMost)
        return;
    sizes.Items[size_t(count)] = {&type, size};
    // The count goes up only after the entry is filled, or a reader without the lock could use a
    // half-written one.
    sizes.Count.store(count + 1, std::memory_order_release);
}

qint64 MdTextMemory(const QString& text)
{
    // The characters with their terminator after a header, in blocks of 16 bytes: by its characters,
    // so that a text counts the same in the tree a save measures and in the one its open reads.
    return text.isEmpty() ? 0 : (qint64(sizeof(QArrayData)) + 2 * (text.size() + 1) + 15) / 16 * 16;
}

// --- TMd ---------------------------------------------------------------------------------------

struct TMd::TRare
{
    // Routes the block through the budget, so that std::make_unique of this type is charged and
    // its release credited.
    static void* operator new(size_t size) { return MdAllocate(size); }
    static void operator delete(void* block, size_t size) noexcept { MdFree(block, size); }

    QString Caption;
    std::unique_ptr<TMvExtenderList> Extenders;
    TMdChangeEvent OnChange;
};

// Gives the accessors that return a reference something to refer to when a node has no block
// holding the text.
const QString& TMd::NoName()
{
    static const QString none;
    return none;
}

const TMdList& TMd::NoChildren()
{
    static const TMdList none;
    return none;
}

// A node without a name gets no parts block, which keeps the many nameless cells of a list small.
TMd::TMd(const QString& name)
{
    if (!name.isEmpty())
        Parts().Name = name;
}

TMd::TMd(const QString& name, const QString& caption) : TMd(name)
{
    if (!caption.isEmpty())
        Rare().Caption = caption;
}

// Defined here because destroying the rare block needs TRare complete, and it is defined in this
// file.
TMd::~TMd() = default;

// Makes the block on first use. Code that only reads tests m_parts instead, so that asking a node
// for its caption or handler never allocates.
TMd::TParts& TMd::Parts()
{
    if (!m_parts)
        m_parts = std::make_unique<TParts>();
    return *m_parts;
}

TMd::TRare& TMd::Rare()
{
    TParts& parts = Parts();
    if (!parts.Rare)
        parts.Rare = std::make_unique<TRare>();
    return *parts.Rare;
}

TMdList& TMd::ChildList()
{
    return Parts().Children;
}

void TMd::SetName(const QString& name)
{
    // Without a parts block the name is empty already, so an empty name is stored only over an
    // existing one.
    if (!name.isEmpty() || m_parts)
        Parts().Name = name;
}

const QString& TMd::Caption() const
{
    return m_parts && m_parts->Rare ? m_parts->Rare->Caption : NoName();
}

const TMdChangeEvent& TMd::OnChange() const
{
    static const TMdChangeEvent none;
    return m_parts && m_parts->Rare ? m_parts->Rare->OnChange : none;
}

void TMd::SetOnChange(TMdChangeEvent handler)
{
    // A null handler clears one that may be set but does not create the rare block just to hold
    // nothing.
    if (handler || (m_parts && m_parts->Rare))
        Rare().OnChange = std::move(handler);
}

TMvExtenderList* TMd::Extenders() const
{
    return m_parts && m_parts->Rare ? m_parts->Rare->Extenders.get() : nullptr;
}

namespace {

// What a read makes of a list of n children: it grows by doubling, from one.
qint64 ReadListMemory(size_t count)
{
    // Five children count as eight pointers, the capacity reached by doubling 1, 2, 4, 8, whatever
    // capacity the list really has.
    return count == 0 ? 0 : MdSizeMemory(std::bit_ceil(count) * sizeof(std::unique_ptr<TMd>));
}

// The block a list of n children held before its last doubling, held beside the new one while
// the children move over: a read holds that much more for a moment, of one list at a time.
qint64 ReadListGrowth(size_t count)
{
    // For five children this is the block of four pointers that was outgrown. A list of one child
    // had no block before it.
    return count < 2 ? 0 : MdSizeMemory(std::bit_ceil(count) / 2 * sizeof(std::unique_ptr<TMd>));
}

// Adds up the nodes below, but keeps only the largest growth block in growth, since the lists of a
// read do not grow at the same moment.
qint64 TreeMemory(const TMd* node, qint64& growth)
{
    qint64 bytes = MdNodeMemory(node);
    const int count = node->GetChildCount();
    growth = std::max(growth, ReadListGrowth(size_t(count)));
    for (int i = 0; i < count; ++i)
        bytes += TreeMemory(node->GetChild(i), growth);
    return bytes;
}

} // namespace

qint64 MdNodeMemory(const TMd* node)
{
    if (!node)
        return 0;
    // By the sizes the blocks were asked with, as the budget counts them: the allocator may give a
    // node a larger block one time than another.
    const size_t size = RecordedNodeSize(typeid(*node));
    // The cast to void gives the start of the whole object, which is the address the allocator
    // knows; a pointer to a base class might not be. MemoryApart adds what the node holds outside
    // its children, such as a column's template.
    qint64 bytes = (size ? MdSizeMemory(size) : MdBlockMemory(dynamic_cast<const void*>(node))) + node->MemoryApart();
    if (const TMd::TParts* parts = node->m_parts.get()) {
        bytes += MdSizeMemory(sizeof(TMd::TParts)) + MdTextMemory(parts->Name) + ReadListMemory(parts->Children.size());
        if (parts->Rare)
            bytes += MdSizeMemory(sizeof(TMd::TRare)) + MdTextMemory(parts->Rare->Caption);
    }
    return bytes;
}

// The result is the peak of reading such a tree: its nodes plus the one largest list block that is
// briefly held twice.
qint64 MdTreeMemory(const TMd* root)
{
    if (!root)
        return 0;
    qint64 growth = 0;
    const qint64 bytes = TreeMemory(root, growth);
    return bytes + growth;
}

void TMd::DoChange()
{
    if (const TMdChangeEvent& handler = OnChange())
        handler(this);
}

QString TMd::GetCaption() const
{
    return Caption();
}

void TMd::SetCaption(const QString& caption)
{
    // Setting the same caption again must not mark the document as changed.
    if (caption == Caption())
        return;
    Rare().Caption = caption;
    MarkChanged();
}

// Unlike SetCaption, this neither marks a change nor calls a handler. An empty caption clears a
// stored one but creates no block.
void TMd::StoreCaption(const QString& caption)
{
    if (!caption.isEmpty())
        Rare().Caption = caption;
    else if (!Caption().isEmpty())
        Rare().Caption.clear();
}

int TMd::GetChildCount() const
{
    return int(Children().size());
}

TMd* TMd::GetChild(int index) const
{
    const TMdList& children = Children();
    if (index < 0 || size_t(index) >= children.size())
        throw IndexError(index);
    return children[size_t(index)].get();
}

int TMd::IndexOfChild(const TMd* child) const
{
    if (!child)
        return -1;
    const TMdList& children = Children();
    // The position is remembered in the child and checked before use, so a hint made stale by an
    // insertion or removal costs a search but never gives a wrong index. Without it, building the
    // addresses of a long column's cells would search the list each time.
    const int hint = child->m_indexHint;
    if (hint >= 0 && size_t(hint) < children.size() && children[size_t(hint)].get() == child)
        return hint;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == child) {
            child->m_indexHint = int(i);
            return int(i);
        }
    }
    return -1;
}

TMvExtenderList& TMd::EnsureExtenders()
{
    TRare& rare = Rare();
    if (!rare.Extenders)
        rare.Extenders = std::make_unique<TMvExtenderList>();
    return *rare.Extenders;
}

// Links the child before anything is sent: the messages need its parent and position for the
// address and its manager for the delivery. The position must lie between 0 and the number of
// children; the callers see to that.
TMd* TMd::JoinChild(qsizetype position, std::unique_ptr<TMd> child, bool notify)
{
    if (!child)
        throw EMvModelException(QStringLiteral("TMd.AddChild: no node to add to \"%1\".").arg(Name()));
    TMd* joined = child.get();
    TMdList& children = ChildList();
    children.insert(children.begin() + position, std::move(child));
    joined->m_parent = this;
    joined->m_indexHint = int(position);
    joined->SetManagerTree(m_manager);
    if (notify)
        joined->NotifySubtree(omkChanged);
    return joined;
}

TMd* TMd::AddChild(std::unique_ptr<TMd> child, bool notify)
{
    TMd* added = JoinChild(qsizetype(Children().size()), std::move(child), notify);
    // Reading a file builds the tree as it was saved: that changes nothing.
    if (!m_building)
        MarkChanged();
    return added;
}

TMd* TMd::InsertChild(int index, std::unique_ptr<TMd> child, bool notify)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetChildCount())
        throw IndexError(index);
    TMd* inserted = JoinChild(index, std::move(child), notify);
    MarkChanged();
    return inserted;
}

// Takes the child out and hands it over without parent or manager. A null child or one of another
// parent throws before anything is altered.
std::unique_ptr<TMd> TMd::RemoveChild(TMd* child, QString& addressText)
{
    const int index = IndexOfChild(child);
    if (index < 0)
        throw EListError(QStringLiteral("TMd.DeleteChild: \"%1\" is no child of \"%2\".")
                             .arg(child ? child->Name() : QString(), Name()));
    child->SetManagerTree(nullptr);
    // Read while the child is still in its place, because the address depends on its parent and
    // its position there.
    addressText = child->AddressText();
    TMdList& children = ChildList();
    // Moved out first, so that erase removes an empty slot and does not destroy the node.
    std::unique_ptr<TMd> removed = std::move(children[size_t(index)]);
    children.erase(children.begin() + index);
    removed->m_parent = nullptr;
    return removed;
}

void TMd::DeleteChild(TMd* child)
{
    QString addressText;
    // The node is destroyed before the observers hear of it, so a lookup they make in response
    // cannot find it; the saved address text is all that the messages need.
    RemoveChild(child, addressText).reset();
    NotifyPrefix(addressText, omkChanged);
    NotifyChange(omkChanged);
    MarkChanged();
}

// Without notify the observers hear nothing, which lets DeleteRow send its own row messages
// afterwards, but the change is still marked up the tree.
void TMd::DeleteChildAt(int index, bool notify)
{
    QString addressText;
    RemoveChild(GetChild(index), addressText).reset();
    if (notify) {
        NotifyPrefix(addressText, omkChanged);
        NotifyChange(omkChanged);
    }
    MarkChanged();
}

// The subtree lives on and belongs to the caller, who may add it elsewhere; joining a parent gives
// it that parent's manager.
std::unique_ptr<TMd> TMd::ExtractChild(TMd* child)
{
    QString addressText;
    std::unique_ptr<TMd> extracted = RemoveChild(child, addressText);
    NotifyPrefix(addressText, omkChanged);
    MarkChanged();
    return extracted;
}

void TMd::ClearChildren(bool notify)
{
    if (Children().empty())
        return;
    TMdList& children = ChildList();
    for (const auto& child : children)
        child->SetManagerTree(nullptr);
    children.clear();
    // The children are gone by now, so the node's own address serves as the prefix for whatever
    // was observed below it.
    if (notify)
        NotifyPrefix(AddressText(), omkChanged);
    MarkChanged();
}

void TMd::Exchange(int index1, int index2)
{
    // Called for their range check: both indices must be valid before the swap, which does not
    // check them.
    GetChild(index1);
    GetChild(index2);
    std::swap(ChildList()[size_t(index1)], ChildList()[size_t(index2)]);
    // Elements of a list are addressed by position, so the observers of both positions must hear
    // that another node stands there now.
    if (dynamic_cast<TIndLstMd*>(this)) {
        // Taken after the swap; the two addresses are the same as before, but each now leads to
        // the other node.
        NotifyPrefix(GetChild(index1)->AddressText(), omkChanged);
        NotifyPrefix(GetChild(index2)->AddressText(), omkChanged);
    }
    NotifyChange(omkChanged);
    MarkChanged();
}

// Walks from the node to the root, putting each step in front. The third cell of column width in
// base first gives [3], which Prepend then joins to the name as width[3], and base goes before it:
// base/width[3]. A row counts from 0 and is added as a further index to the node itself, so row 2
// of width gives the same text without needing the cell to exist.
std::shared_ptr<IAddress> TMd::GetAddress(const TMd* node, int row)
{
    auto address = std::make_shared<TAddress>();
    QString suffix = row >= 0 ? QStringLiteral("[%1]").arg(row + 1) : QString();
    for (const TMd* step = node; step; step = step->m_parent) {
        if (dynamic_cast<const TIndLstMd*>(step->m_parent))
            address->Prepend(QStringLiteral("[%1]").arg(step->m_parent->IndexOfChild(step) + 1) + suffix);
        else
            address->Prepend(step->Name() + suffix);
        // The row belongs to the starting node alone, not to its ancestors.
        suffix.clear();
    }
    return address;
}

// Goes down one level for each number, counted from 1. No indices give the node itself; a number
// out of range gives null instead of the exception GetChild would throw.
TMd* FollowIndices(TMd* node, const QList<int>& indices)
{
    for (int number : indices) {
        if (!node || number < 1 || number > node->GetChildCount())
            return nullptr;
        node = node->GetChild(number - 1);
    }
    return node;
}

TMd* TMd::FindStep(const QString& step) const
{
    const QString name = StepName(step);
    QList<int> indices;
    if (!ParseIndices(step.mid(name.size()), indices))
        return nullptr;
    // The first child with the name, in any letter case, decides: when its indices lead nowhere,
    // no later child of the same name is tried.
    for (const auto& child : Children()) {
        if (child->Name().compare(name, Qt::CaseInsensitive) == 0)
            return FollowIndices(child.get(), indices);
    }
    return nullptr;
}

// An empty address finds this node itself, and the walk stops with null at the first step not
// found.
TMd* TMd::FindByAddress(const IAddress& address) const
{
    const TMd* node = this;
    for (int i = 0; node && i < address.Count(); ++i)
        node = node->FindStep(address.Step(i));
    return const_cast<TMd*>(node);
}

TMd* TMd::FindByPath(const QString& path) const
{
    return FindByAddress(TAddress(path));
}

// Flags and calls the handler of each node from this one up to the root. The root's handler, set
// in AttachRoot, is how a change deep in the tree reaches the manager.
void TMd::MarkChanged()
{
    for (TMd* node = this; node; node = node->m_parent) {
        node->m_changed = true;
        node->DoChange();
    }
}

// Goes down the whole subtree and calls no handlers, so clearing the flags is not itself reported
// as a change.
void TMd::ClearChangedTree()
{
    m_changed = false;
    for (const auto& child : Children())
        child->ClearChangedTree();
}

void TMd::SetManagerTree(TModelManager* manager)
{
    // Every node of a tree has its root's manager (only this routine gives one), so a subtree that
    // has it already is left alone: a file is read bottom up, and each node joining its parent
    // would otherwise walk everything below it again.
    if (m_manager == manager)
        return;
    m_manager = manager;
    for (const auto& child : Children())
        child->SetManagerTree(manager);
}

// Delivered at this node's address, while the message names the target, or this node when none is
// given, with the row added. A column can so tell its own observers about a row.
void TMd::NotifyChange(std::uint8_t kind, const TMd* target, int row) const
{
    if (!m_manager)
        return;
    auto message = std::make_shared<TObserverMessage>(kind, GetAddress(target ? target : this, row));
    m_manager->Observers().Deliver(*GetAddress(this), message);
}

void TMd::NotifySubtree(std::uint8_t kind) const
{
    if (!m_manager)
        return;
    const std::shared_ptr<IAddress> address = GetAddress(this);
    // A tree just read or added has thousands of nodes that nobody observes.
    if (!m_manager->Observers().AnyWithin(*address))
        return;
    auto message = std::make_shared<TObserverMessage>(kind, address);
    m_manager->Observers().Deliver(*address, message);
    for (const auto& child : Children())
        child->NotifySubtree(kind);
}

void TMd::NotifyPrefix(const QString& text, std::uint8_t kind) const
{
    if (m_manager)
        m_manager->Observers().NotifyPrefix(text, kind);
}

// --- grids -------------------------------------------------------------------------------------

TColMd* TCustomGridMd::Column(int index) const
{
    // Null when the child is not a column; an index out of range throws.
    return dynamic_cast<TColMd*>(GetChild(index));
}

// First gives all columns their new cell without messages, then notifies. An observer told about
// the row therefore finds it in each column, not only in those already handled.
void TCustomGridMd::AddRow()
{
    for (int c = 0; c < GetChildCount(); ++c) {
        if (TColMd* column = Column(c))
            column->AddChild(column->NewCell(), false);
    }
    for (int c = 0; c < GetChildCount(); ++c)
        GetChild(c)->NotifyChange(omkRowAppended);
    NotifyChange(omkRowAppended);
}

void TCustomGridMd::InsertRow(int row)
{
    for (int c = 0; c < GetChildCount(); ++c) {
        if (TColMd* column = Column(c))
            column->InsertChild(row, column->NewCell(), false);
    }
    // Each column's message carries the address of the row, so row 2 of column width is named
    // width[3]; the grid's own message carries only the grid.
    for (int c = 0; c < GetChildCount(); ++c)
        GetChild(c)->NotifyChange(omkRowInserted, nullptr, row);
    NotifyChange(omkRowInserted);
}

void TCustomGridMd::DeleteRow(int row)
{
    for (int c = 0; c < GetChildCount(); ++c) {
        if (TColMd* column = Column(c))
            column->DeleteChildAt(row, false);
    }
    // Sent after the cells are gone from all columns; the address in a column's message is then
    // that of the row that moved up, if there is one.
    for (int c = 0; c < GetChildCount(); ++c)
        GetChild(c)->NotifyChange(omkRowDeleted, nullptr, row);
    NotifyChange(omkRowDeleted);
}

TFldMd* TCustomGridMd::GetCell(int column, int row) const
{
    TColMd* col = Column(column);
    return col ? col->Cell(row) : nullptr;
}

int TGridMd::GetModelRowCount() const
{
    // The first column speaks for the grid, which relies on the row methods keeping the columns
    // equally long.
    return GetChildCount() > 0 ? GetChild(0)->GetChildCount() : 0;
}

TColMd::TColMd(const QString& name, std::unique_ptr<TFldMd> templ) : TIndLstMd(name), m_template(std::move(templ))
{
}

TColMd::~TColMd() = default;

void TColMd::SetTemplate(std::unique_ptr<TFldMd> templ)
{
    m_template = std::move(templ);
}

// Gives the caller a separate cell to own; the template itself never joins the list.
std::unique_ptr<TFldMd> TColMd::NewCell() const
{
    if (!m_template)
        throw EMvModelException(QStringLiteral("TColMd.NewCell: column \"%1\" has no template.").arg(Name()));
    return m_template->Clone();
}

qint64 TColMd::MemoryApart() const
{
    // The template is not among the children, so the walk over the tree would miss it.
    return MdTreeMemory(m_template.get());
}

TFldMd* TColMd::Cell(int row) const
{
    return dynamic_cast<TFldMd*>(GetChild(row));
}

// --- TModelManager -----------------------------------------------------------------------------

TModelManager::TModelManager() = default;

// The observers are cleared before the tree is taken down, so none is told of its end. The root
// returned by DetachRoot is destroyed at once, while the manager's members still exist.
TModelManager::~TModelManager()
{
    m_lifetime.reset();
    m_observers.Clear();
    DetachRoot();
}

// Clearing the flag also clears it throughout the tree; setting it touches the manager alone and
// does not call OnChanged.
void TModelManager::SetChanged(bool changed)
{
    m_changed = changed;
    if (!changed && m_root)
        m_root->ClearChangedTree();
}

// A root already held must be detached first, as SetRootModel does. A null root leaves the manager
// empty.
void TModelManager::AttachRoot(std::unique_ptr<TMd> root)
{
    m_root = std::move(root);
    if (!m_root)
        return;
    m_root->SetManagerTree(this);
    m_root->SetOnChange([this](TMd*) {
        m_changed = true;
        DoChanged();
    });
}

// The handler holds a pointer to this manager, so it is removed before the tree is handed out; a
// later change in that tree must not call back here. The move leaves m_root null.
std::unique_ptr<TMd> TModelManager::DetachRoot()
{
    if (m_root) {
        m_root->SetOnChange(nullptr);
        m_root->SetManagerTree(nullptr);
    }
    return std::move(m_root);
}

void TModelManager::SetRootModel(std::unique_ptr<TMd> root)
{
    DetachRoot().reset();
    AttachRoot(std::move(root));
    // Sent once the new root is in place, so that observers looking up their addresses find the
    // new nodes.
    m_observers.NotifyPrefix(QString(), omkChanged);
}

// The old tree is kept until the observers have been told, though lookups through the manager
// already find nothing. It is destroyed before DoInit, whose handler starts with a manager without
// a root.
void TModelManager::Reset(bool dropObservers)
{
    std::unique_ptr<TMd> old = DetachRoot();
    if (dropObservers)
        m_observers.Clear();
    else
        m_observers.NotifyPrefix(QStringLiteral("/"), omkChanged);
    old.reset();
    DoInit();
}

TMd* TModelManager::FindByAddress(const IAddress& address) const
{
    if (address.Count() == 0 || !m_root)
        return nullptr;
    const QString first = address.Step(0);
    const QString& rootName = m_root->Name();
    // Only a first filter: with a root named base, base2 passes it, but the remaining 2 is no
    // index and is refused below. After a match, indices go down from the root, so base[2] is its
    // second child.
    if (!first.startsWith(rootName, Qt::CaseInsensitive))
        return nullptr;
    QList<int> indices;
    if (!ParseIndices(first.mid(rootName.size()), indices))
        return nullptr;
    TMd* node = FollowIndices(m_root.get(), indices);
    for (int i = 1; node && i < address.Count(); ++i) {
        TAddress step(address.Step(i));
        node = node->FindByAddress(step);
    }
    return node;
}

TMd* TModelManager::FindByPath(const QString& path) const
{
    return FindByAddress(TAddress(path));
}

void TModelManager::AddObserver(const std::shared_ptr<IAddress>& address, const std::shared_ptr<IObserver>& observer,
                                bool subtree)
{
    m_observers.Add(address, observer, subtree);
}

void TModelManager::AddObserver(const QString& path, const std::shared_ptr<IObserver>& observer, bool subtree)
{
    m_observers.Add(NewAddress(path), observer, subtree);
}

void TModelManager::RemoveObserver(const IAddress& address, const IObserver* observer)
{
    m_observers.Remove(address, observer);
}

void TModelManager::DoInit()
{
    if (OnInit)
        OnInit(*this);
}

// Without a handler the answer is false.
bool TModelManager::DoAddressDidNotExist(const std::shared_ptr<IAddress>& address)
{
    return OnAddressDidNotExist ? OnAddressDidNotExist(*this, address) : false;
}

void TModelManager::DoManagerLoaded(const QString& version, const QString& fileAppVersion)
{
    if (OnManagerLoaded)
        OnManagerLoaded(*this, version, fileAppVersion);
}

void TModelManager::DoChanged()
{
    if (OnChanged)
        OnChanged(*this);
}
