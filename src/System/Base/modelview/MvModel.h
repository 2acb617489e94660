#pragma once

#include <typeinfo>

#include "System/Base/BaseObject.h"
#include "System/Base/DateTimeValue.h"
#include "System/Base/modelview/MvObserverList.h"
#include "platform/XmlDom.h"

#include <QIODevice>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The Mv model: an in-memory tree of named nodes that forms and frames edit through model-bound
// controls. Every node has an address (MvAddress.h) at which views register as observers. A change
// marks the node and its ancestors changed and tells the observers at the node's address (and the
// observers of ancestors that asked for the subtree). A TModelManager owns one tree, its
// observers and the changed state. The XML form of a tree is in MvModelXml.h.

// Failures of the Mv model that are no conversion or list errors; the text begins with the class
// and the operation.
VN_DECLARE_EXCEPTION(EMvModelException, Exception);

class TMd;
class TFldMd;
class TColMd;
class TModelManager;
class TMvExtenderList;

using TMdChangeEvent = std::function<void(TMd* node)>;

// How a model document is read (MvModelXml.h): as one document, or the root node's children
// apart, each from a document of its own.
enum class TModelXmlRead { Whole, RootChildrenApart };

// A node made past the bound of its thread's memory budget; nothing of it was made.
VN_DECLARE_EXCEPTION(EMvModelMemory, EMvModelException);

// The memory the nodes made on one thread take while the budget lives there: each node, what it
// holds apart (its parts, its list of children, its value handlers) and the texts a read gives it
// count when made and again when freed. A node that would pass the bound is not made and raises
// EMvModelMemory, so a file read under a budget takes no more for its nodes than the bound,
// whatever nodes it names. Budgets nest: the inner one counts while it lives.
class TMdMemoryBudget
{
public:
    explicit TMdMemoryBudget(qint64 bound);
    ~TMdMemoryBudget();
    TMdMemoryBudget(const TMdMemoryBudget&) = delete;
    TMdMemoryBudget& operator=(const TMdMemoryBudget&) = delete;

    qint64 Bound() const { return m_bound; }
    qint64 Used() const { return m_used; }
    // The most it counted at once.
    qint64 Peak() const { return m_peak; }
    // The budget counting on this thread, or none.
    static TMdMemoryBudget* Current();
    // Counts bytes made: EMvModelMemory, with nothing counted, when they would pass the bound.
    void Take(qint64 bytes);
    void Give(qint64 bytes) { m_used -= bytes; }

private:
    qint64 m_bound;
    qint64 m_used = 0;
    qint64 m_peak = 0;
    TMdMemoryBudget* m_outer;
};

// A block of the model's memory, counted by the thread's budget; freed blocks are given back.
void* MdAllocate(size_t size);
void MdFree(void* block, size_t size) noexcept;
// What a budget counts for a block of `size` bytes: what the allocator makes of it (a header of
// a word, in steps of 16 bytes, at least 32).
constexpr qint64 MdSizeMemory(size_t size)
{
    return qint64(std::max<size_t>(32, (size + 8 + 15) & ~size_t(15)) - 8);
}
// What a block the allocator gave takes, no less than MdSizeMemory counted for it; 0 for none.
qint64 MdBlockMemory(const void* block);
// The size nodes of a class are made with, known for the classes a file may name (registered,
// TRegisteredModels): a node of such a class counts MdSizeMemory of it, whatever block the
// allocator gave, and of any other class its block (MdBlockMemory).
void MdRecordNodeSize(const std::type_info& type, size_t size);
// What a budget counts for a text a read stores in a node: its characters and their header.
qint64 MdTextMemory(const QString& text);

// An allocator whose blocks the thread's budget counts.
template <class T>
struct TMdAllocator
{
    using value_type = T;
    TMdAllocator() = default;
    template <class U>
    TMdAllocator(const TMdAllocator<U>&)
    {
    }
    T* allocate(size_t count) { return static_cast<T*>(MdAllocate(count * sizeof(T))); }
    void deallocate(T* block, size_t count) noexcept { MdFree(block, count * sizeof(T)); }
    template <class U>
    bool operator==(const TMdAllocator<U>&) const
    {
        return true;
    }
};

// The children of a node.
using TMdList = std::vector<std::unique_ptr<TMd>, TMdAllocator<std::unique_ptr<TMd>>>;

// What the nodes of a tree take as a budget counts them while the tree is read back, at its
// peak, or more: each node as it is made, each list of children as a read grows it (by doubling,
// the old block held beside the new for a moment, one list at a time), each text as stored. The
// open of a model measures what it read by this same rule and refuses past its bound what the save
// refuses, so that nothing one writes the other refuses. The node alone, without what its children
// take and the moment of a list's growth, is MdNodeMemory. Only for nodes made with new, as every
// node of a tree a model manager holds is.
qint64 MdTreeMemory(const TMd* root);
qint64 MdNodeMemory(const TMd* node);

// A node: a named container of child nodes, addressed by name.
class TMd : public TObject
{
public:
    explicit TMd(const QString& name = {});
    TMd(const QString& name, const QString& caption);
    ~TMd() override;
    TMd(const TMd&) = delete;
    TMd& operator=(const TMd&) = delete;

    // Calls OnChange with this node.
    virtual void DoChange();
    virtual QString GetCaption() const;
    // A different caption is stored and marks the node changed.
    virtual void SetCaption(const QString& caption);
    // Fills a new node from its "md" element (MvModelXml.cpp); the registry makes the node first.
    virtual void ReadXml(const vn::XmlNode& element, const QString& version);
    virtual int GetChildCount() const;
    // EListError for an index outside the list.
    virtual TMd* GetChild(int index) const;
    // The child joins the end of the list and the tree (manager and parent); with notify the
    // observers hear of its whole subtree. Marks this node changed unless it is being read.
    virtual TMd* AddChild(std::unique_ptr<TMd> child, bool notify = true);
    // Frees the child; the observers of its address and of everything beginning with that text
    // hear of it, and so do the observers of this node.
    virtual void DeleteChild(TMd* child);
    // As DeleteChild, but the child is handed back without parent and the observers of this node
    // are not told.
    virtual std::unique_ptr<TMd> ExtractChild(TMd* child);
    virtual void ClearChildren(bool notify);
    // Appends this node's "md" element to the parent element and answers it (MvModelXml.cpp).
    virtual vn::XmlNode WriteXml(vn::XmlNode parent, int options) const;
    // 0 for nodes without a value; the value kinds' codes otherwise.
    virtual int GetFieldType() const { return 0; }
    virtual bool AsBoolean() const { return false; }
    virtual int AsInteger() const { return 0; }
    virtual double AsFloat() const { return 0; }
    virtual QString AsString() const { return {}; }
    virtual TDateTime AsDate() const { return 0; }

    // Like AddChild at a position; always marks the node changed.
    TMd* InsertChild(int index, std::unique_ptr<TMd> child, bool notify = true);
    void DeleteChildAt(int index, bool notify = true);
    void Exchange(int index1, int index2);
    int IndexOfChild(const TMd* child) const;
    // Adds a new child of class T made from the arguments.
    template <class T, class... Args>
    T* AddNew(Args&&... args)
    {
        return static_cast<T*>(AddChild(std::make_unique<T>(std::forward<Args>(args)...), true));
    }

    // The node's address; with row 0 or more, "[row + 1]" follows the node's own step.
    static std::shared_ptr<IAddress> GetAddress(const TMd* node, int row = -1);
    QString AddressText(int row = -1) const { return GetAddress(this, row)->GetText(); }
    // The node reached from this one, the first step naming one of its children; none when a
    // name is missing or an index is out of range.
    TMd* FindByAddress(const IAddress& address) const;
    TMd* FindByPath(const QString& path) const;

    const QString& Name() const { return m_parts ? m_parts->Name : NoName(); }
    TModelManager* Manager() const { return m_manager; }
    TMd* Parent() const { return m_parent; }
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    // A node that is not stored is left out when its parent is written.
    bool Stored() const { return m_stored; }
    void SetStored(bool stored) { m_stored = stored; }
    bool Building() const { return m_building; }
    bool Changed() const { return m_changed; }
    TMvExtenderList* Extenders() const;
    TMvExtenderList& EnsureExtenders();

    // Called by DoChange with this node; the root's is set by its manager.
    const TMdChangeEvent& OnChange() const;
    void SetOnChange(TMdChangeEvent handler);

    // Marks this node and every ancestor changed, running their DoChange.
    void MarkChanged();
    // Clears the changed flag of this node and of all below it, without DoChange.
    void ClearChangedTree();
    // Gives this node and all below it the manager (none detaches them).
    void SetManagerTree(TModelManager* manager);

    // Notices; a node without manager tells nobody.
    // A message of the kind, addressed at the target (or this node) with the row, delivered at
    // this node's address.
    void NotifyChange(std::uint8_t kind, const TMd* target = nullptr, int row = -1) const;
    // A message at this node's address, then the same for every node below, depth first.
    void NotifySubtree(std::uint8_t kind) const;
    // The manager's prefix notice (TObserverList::NotifyPrefix).
    void NotifyPrefix(const QString& text, std::uint8_t kind) const;

    // A budget of the thread counts the nodes made and freed (TMdMemoryBudget).
    static void* operator new(size_t size) { return MdAllocate(size); }
    static void operator delete(void* node, size_t size) noexcept { MdFree(node, size); }

protected:
    static const QString& NoName();
    // What the node owns apart from its parts and children and a budget counts (a column's
    // template, a value node's handlers and text); none in the base.
    virtual qint64 MemoryApart() const { return 0; }
    void SetName(const QString& name);
    void SetBuilding(bool building) { m_building = building; }
    // Reads the elements common to every kind ("id", "cp", "lock", "mdl", "extl").
    void ReadCommonXml(const vn::XmlNode& element, const QString& version);

private:
    // Fills cells straight from their text in a file (MvModelXml.cpp).
    friend class TPlainCellReader;
    friend class TPlainCellWriter;
    // What few nodes have: a name and children, and rarer still (TRare, MvModel.cpp) a caption,
    // extenders and a change handler. A cell, most nodes of a large model, has none of it: it stays
    // a few words.
    struct TRare;
    struct TParts
    {
        static void* operator new(size_t size) { return MdAllocate(size); }
        static void operator delete(void* block, size_t size) noexcept { MdFree(block, size); }

        QString Name;
        TMdList Children;
        std::unique_ptr<TRare> Rare;
    };

    TParts& Parts();
    TRare& Rare();
    // The children; none without parts.
    const TMdList& Children() const { return m_parts ? m_parts->Children : NoChildren(); }
    static const TMdList& NoChildren();
    TMdList& ChildList();
    const QString& Caption() const;
    // Sets the caption as read, marking nothing; an empty caption takes no parts.
    void StoreCaption(const QString& caption);
    friend qint64 MdNodeMemory(const TMd* node);

    TMd* JoinChild(qsizetype position, std::unique_ptr<TMd> child, bool notify);
    std::unique_ptr<TMd> RemoveChild(TMd* child, QString& addressText);
    // The child named by a step ("name", "name[2]", "name[2][1]"), or none.
    TMd* FindStep(const QString& step) const;

    TModelManager* m_manager = nullptr;
    TMd* m_parent = nullptr;
    std::unique_ptr<TParts> m_parts;
    // Where the node last stood among its parent's children: a cell's address is asked for at
    // every notice it sends, and a column may hold tens of thousands of cells.
    mutable int m_indexHint = -1;
    // The flags in one byte; a value node keeps its defined flag in the bytes after it.
    bool m_locked : 1 = false;
    bool m_stored : 1 = true;
    bool m_building : 1 = false;
    bool m_changed : 1 = false;
};

// Follows the indices "[n]..." (counted from 1) from a node; none when one is out of range.
TMd* FollowIndices(TMd* node, const QList<int>& indices);

// A list whose elements are addressed by number: "list[n]".
class TIndLstMd : public TMd
{
public:
    using TMd::TMd;
};

// A grid whose children are its columns; row n is cell n of every column.
class TCustomGridMd : public TMd
{
public:
    using TMd::TMd;

    // The rows held by the columns, and the rows shown.
    virtual int GetModelRowCount() const = 0;
    virtual int GetRowCount() const = 0;
    virtual int ModelRowToRow(int modelRow) const { return modelRow; }
    virtual int RowToModelRow(int row) const { return row; }

    // Every column appends (or inserts, or deletes) a cell without notice; then each column and
    // the grid hear of the row (kinds 1, 3 and 2; the columns with the row for 3 and 2).
    void AddRow();
    void InsertRow(int row);
    void DeleteRow(int row);
    TColMd* Column(int index) const;
    TFldMd* GetCell(int column, int row) const;
};

class TGridMd : public TCustomGridMd
{
public:
    using TCustomGridMd::TCustomGridMd;
    // The cells of the first column; 0 without columns.
    int GetModelRowCount() const override;
    int GetRowCount() const override { return GetModelRowCount(); }
};

// A column of a grid: its children are the cells, each a clone of the column's template.
class TColMd : public TIndLstMd
{
public:
    explicit TColMd(const QString& name = {}, std::unique_ptr<TFldMd> templ = nullptr);
    ~TColMd() override;

    TFldMd* Template() const { return m_template.get(); }
    void SetTemplate(std::unique_ptr<TFldMd> templ);
    // A clone of the template; EMvModelException without one.
    std::unique_ptr<TFldMd> NewCell() const;
    TFldMd* Cell(int row) const;

    void ReadXml(const vn::XmlNode& element, const QString& version) override;
    vn::XmlNode WriteXml(vn::XmlNode parent, int options) const override;

protected:
    qint64 MemoryApart() const override;

private:
    std::unique_ptr<TFldMd> m_template;
};

using TInitModelManagerEvent = std::function<void(TModelManager& sender)>;
using TAddressDidNotExistEvent = std::function<bool(TModelManager& sender, const std::shared_ptr<IAddress>& address)>;
using TManagerLoadedEvent =
    std::function<void(TModelManager& sender, const QString& appVersion, const QString& fileAppVersion)>;
using TManagerChangeEvent = std::function<void(TModelManager& manager)>;

// Owns one Mv tree and its observers, and keeps the changed state.
class TModelManager
{
public:
    TModelManager();
    // The observers go first, then the root is detached and freed.
    virtual ~TModelManager();
    TModelManager(const TModelManager&) = delete;
    TModelManager& operator=(const TModelManager&) = delete;

    bool Changed() const { return m_changed; }
    // False clears the changed flag of every node of the tree.
    void SetChanged(bool changed);

    TMd* RootModel() const { return m_root.get(); }
    // The old root is detached and freed, the new one attached; then every registered observer
    // hears of its own address.
    void SetRootModel(std::unique_ptr<TMd> root);
    // With drop: root and observers go. Without: the root goes and the observers at addresses
    // beginning with "/" hear of it. Either way DoInit follows, so that OnInit can build a tree.
    void Reset(bool dropObservers);

    TMd* FindByAddress(const IAddress& address) const;
    TMd* FindByPath(const QString& path) const;

    // Expires when the manager's destruction begins: views that keep a plain pointer to their
    // manager check it instead of being told.
    std::weak_ptr<void> Lifetime() const { return m_lifetime; }

    void AddObserver(const std::shared_ptr<IAddress>& address, const std::shared_ptr<IObserver>& observer,
                     bool subtree);
    void AddObserver(const QString& path, const std::shared_ptr<IObserver>& observer, bool subtree);
    void RemoveObserver(const IAddress& address, const IObserver* observer);
    void ClearObservers() { m_observers.Clear(); }
    const TObserverList& Observers() const { return m_observers; }
    TObserverList& Observers() { return m_observers; }

    // The XML form (MvModelXml.cpp). After a failed load the manager holds no root.
    void LoadFromStream(const QString& version, QIODevice& stream, TModelXmlRead read = TModelXmlRead::Whole);
    // With a memory bound, a tree whose read would take more than it (MdTreeMemory) raises
    // EMvModelMemory before anything is written.
    void SaveToStream(const QString& version, QIODevice& stream, int options = 0, qint64 memoryBound = -1) const;
    // Writes beside the file and renames, so a failed save leaves the old file as it was.
    void SaveToFile(const QString& version, const QString& fileName, int options = 0) const;

    TInitModelManagerEvent OnInit;
    TAddressDidNotExistEvent OnAddressDidNotExist;
    TManagerLoadedEvent OnManagerLoaded;
    TManagerChangeEvent OnChanged;

protected:
    virtual void DoInit();
    // OnAddressDidNotExist, or false when unassigned.
    virtual bool DoAddressDidNotExist(const std::shared_ptr<IAddress>& address);
    virtual void DoManagerLoaded(const QString& version, const QString& fileAppVersion);
    virtual void DoChanged();

private:
    void AttachRoot(std::unique_ptr<TMd> root);
    std::unique_ptr<TMd> DetachRoot();

    std::shared_ptr<char> m_lifetime = std::make_shared<char>();
    bool m_changed = false;
    std::unique_ptr<TMd> m_root;
    TObserverList m_observers;
};
