#pragma once

#include "System/Base/BaseObject.h"
#include "System/Base/DateTimeValue.h"
#include "System/Base/modelview/MvObserverList.h"
#include "platform/XmlDom.h"

#include <QIODevice>
#include <functional>
#include <memory>
#include <type_traits>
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

// A handler of a node, set and called as a std::function is, kept apart from the node: few nodes
// have one, and a tree of hundreds of thousands of cells would otherwise carry a std::function for
// every handler of every cell. A copy copies the handler.
template <typename Signature>
class TMdEvent
{
public:
    using Function = std::function<Signature>;

    TMdEvent() = default;
    TMdEvent(std::nullptr_t) {}
    TMdEvent(const TMdEvent& other) : m_function(other.m_function ? std::make_unique<Function>(*other.m_function) : nullptr) {}
    TMdEvent(TMdEvent&&) noexcept = default;
    ~TMdEvent() = default;
    TMdEvent& operator=(const TMdEvent& other)
    {
        if (this != &other)
            m_function = other.m_function ? std::make_unique<Function>(*other.m_function) : nullptr;
        return *this;
    }
    TMdEvent& operator=(TMdEvent&&) noexcept = default;
    TMdEvent& operator=(std::nullptr_t)
    {
        m_function.reset();
        return *this;
    }
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, TMdEvent> && std::is_constructible_v<Function, F>)
    TMdEvent& operator=(F&& handler)
    {
        Function function(std::forward<F>(handler));
        m_function = function ? std::make_unique<Function>(std::move(function)) : nullptr;
        return *this;
    }

    explicit operator bool() const { return m_function != nullptr; }
    template <typename... Args>
    decltype(auto) operator()(Args&&... args) const
    {
        if (!m_function)
            throw std::bad_function_call();
        return (*m_function)(std::forward<Args>(args)...);
    }

private:
    std::unique_ptr<Function> m_function;
};

// How a model document is read (MvModelXml.h): as one document, or the root node's children
// apart, each from a document of its own.
enum class TModelXmlRead { Whole, RootChildrenApart };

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

    const QString& Name() const { return m_name; }
    TModelManager* Manager() const { return m_manager; }
    TMd* Parent() const { return m_parent; }
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    // A node that is not stored is left out when its parent is written.
    bool Stored() const { return m_stored; }
    void SetStored(bool stored) { m_stored = stored; }
    bool Building() const { return m_building; }
    bool Changed() const { return m_changed; }
    TMvExtenderList* Extenders() const { return m_extenders.get(); }
    TMvExtenderList& EnsureExtenders();

    TMdEvent<void(TMd* node)> OnChange;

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

protected:
    void SetName(const QString& name) { m_name = name; }
    void SetBuilding(bool building) { m_building = building; }
    // Reads the elements common to every kind ("id", "cp", "lock", "mdl", "extl").
    void ReadCommonXml(const vn::XmlNode& element, const QString& version);

private:
    // Fills cells straight from their text in a file (MvModelXml.cpp).
    friend class TPlainCellReader;
    friend class TPlainCellWriter;

    TMd* JoinChild(qsizetype position, std::unique_ptr<TMd> child, bool notify);
    std::unique_ptr<TMd> RemoveChild(TMd* child, QString& addressText);
    // The child named by a step ("name", "name[2]", "name[2][1]"), or none.
    TMd* FindStep(const QString& step) const;

    TModelManager* m_manager = nullptr;
    TMd* m_parent = nullptr;
    QString m_name;
    QString m_caption;
    std::vector<std::unique_ptr<TMd>> m_children;
    std::unique_ptr<TMvExtenderList> m_extenders;
    // Where the node last stood among its parent's children: a cell's address is asked for at
    // every notice it sends, and a column may hold tens of thousands of cells.
    mutable int m_indexHint = -1;
    // The flags side by side, where they take no more room than the index beside them.
    bool m_locked = false;
    bool m_stored = true;
    bool m_building = false;
    bool m_changed = false;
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
    void SaveToStream(const QString& version, QIODevice& stream, int options = 0) const;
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
