#pragma once

#include "System/Base/AccountLinkRow.h"
#include "group/AccountIntervals.h"
#include "group/CompanyRowPool.h"
#include "platform/ComponentStreamObjects.h"

#include <QHash>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;
class QPainter;
class TRowManager;
class TVnRowManager;
class TVnRMRow;

enum TValueScale : int { vsNothing = 0, vsThousend = 1, vsMillion = 2 };

// The amount in the unit of the scale (thousands, millions).
double ScaleValue(int scale, double amount);
// Rounded halves to even: to whole numbers, or to one decimal (scale 2) or two decimals.
double RoundAmount(bool withDecimals, int scale, double amount);

// The deepest row a layout may have to be read or saved (a row of the root is at depth 1); a
// deeper chain of parents is refused with vn::EReadError, a deeper layout with vn::EWriteError.
// Rows are stored nested, and the stream keeps room below this for the rows' own values.
constexpr int kMaxRowDepth = 100;

// Positions relative to a row: bit 0 before it, bit 1 as its first child, bit 2 after it.
using TRMPositions = quint8;

// The interval sets of a row. Most rows (every placed account and company row) have none, so
// the sets cost such a row one pointer.
class TRMIntervalSets
{
public:
    TRMIntervalSets() = default;
    explicit TRMIntervalSets(size_t count) { resize(count); }
    size_t size() const { return m_sets ? m_sets->size() : 0; }
    void resize(size_t count)
    {
        if (!m_sets)
            m_sets = std::make_unique<std::vector<QStringList>>();
        m_sets->resize(count);
    }
    void clear() { m_sets.reset(); }
    QStringList& operator[](size_t index) { return (*m_sets)[index]; }
    const QStringList& operator[](size_t index) const { return (*m_sets)[index]; }
    const QStringList& at(size_t index) const
    {
        if (!m_sets)
            throw std::out_of_range("TRMIntervalSets::at");
        return m_sets->at(index);
    }
    const QStringList* begin() const { return m_sets ? m_sets->data() : nullptr; }
    const QStringList* end() const { return m_sets ? m_sets->data() + m_sets->size() : nullptr; }

private:
    std::unique_ptr<std::vector<QStringList>> m_sets;
};

// One row of a layout. Owned by its parent row's child list; the root row by the layout.
class TRMRow : public vn::Reflectable, public vn::IStreamComponent, public IAccountLinkRow
{
    VN_REFLECTABLE
    explicit TRMRow(TRowManager* owner = nullptr);
    ~TRMRow() override;
    TRMRow(const TRMRow&) = delete;
    TRMRow& operator=(const TRMRow&) = delete;

    // Stored properties.
    int Tag() const { return m_more ? m_more->Tag : 0; }
    void SetTag(int value) { More().Tag = value; }
    virtual double GetIB() const { return m_ib; }
    virtual double GetUB() const { return m_ub; }
    void SetIB(double value);
    void SetUB(double value);
    double IBRounded() const { return m_more ? m_more->IBRounded : 0; }
    void SetIBRounded(double value) { More().IBRounded = value; }
    double UBRounded() const { return m_more ? m_more->UBRounded : 0; }
    void SetUBRounded(double value) { More().UBRounded = value; }
    const QString& Caption() const override { return m_caption; }
    void SetCaption(const QString& value) { m_caption = value; }
    quint16 RowType() const override { return m_rowType; }
    void SetRowType(quint16 value) { m_rowType = value; }
    // Which row placement made this one, if any: an account row or a company row under one. Walks
    // over a layout pass over or pick out such rows by it, without a cast per row.
    enum class TPlacedKind : quint8 { None, Account, Company };
    TPlacedKind PlacedKind() const { return m_placedKind; }
    qint32 Level() const override { return m_level; }
    void SetLevel(qint32 value);
    quint8 LevelWidth() const { return m_levelWidth; }
    void SetLevelWidth(quint8 value) { m_levelWidth = value; }
    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool value);
    qint32 RowTypeIndex() const { return m_more ? m_more->RowTypeIndex : 0; }
    void SetRowTypeIndex(qint32 value) { More().RowTypeIndex = value; }

    // Replaces interval set SetIndex with the canonical form of Texts (blank texts are dropped
    // from Texts); EAvsIntervallError when another row already holds one of the accounts.
    virtual void SetAccountIntervals(int setIndex, QStringList& texts);
    virtual void Changed() {}
    // Inserts Row relative to this row (modes 0..5); returns it, or null when the mode needs a
    // parent this row does not have (the row is then freed).
    virtual TRMRow* InsertRow(std::unique_ptr<TRMRow> row, int mode);
    virtual void DeleteChild(int index);
    virtual bool IgnoreProperty(const QString&) { return false; }
    virtual bool ReadOldProperty(const QString& name, const vn::StreamValue& value);
    virtual void Draw(const QRect&, QPainter*, int) {}
    virtual void AdjustRowHeight(int&) {}
    virtual vn::Reflectable* RowObject() { return this; }
    // The row as a group layout row, or null: a recalculation asks it of every account row, where
    // a dynamic_cast would cost more than the sum it adds.
    virtual TVnRMRow* AsGroupRow() { return nullptr; }
    // The same for a row only read (asking changes nothing).
    const TVnRMRow* AsGroupRow() const { return const_cast<TRMRow*>(this)->AsGroupRow(); }
    TRMRow* AddChild(std::unique_ptr<TRMRow> row) { return InsertRow(std::move(row), 2); }
    TRMRow* InsertFirstChild(std::unique_ptr<TRMRow> row) { return InsertRow(std::move(row), 3); }
    virtual TRMPositions MoveTargets(const TRMRow*) const { return 0; }
    virtual TRMPositions AllowedAddModes() const { return 0b111; }
    virtual bool CanDelete() const { return true; }
    virtual bool IsStored() const { return true; }
    virtual void LinkChildren();
    // Shows or hides the children as one group; false when the row does not toggle.
    virtual bool ToggleChildren() { return false; }
    virtual bool CanDrag() const { return true; }
    virtual bool IsRootRow() const { return false; }

    // Children held in compact form (see MakeCompactChildrenReal) become rows when one is asked for.
    TRMRow* GetChild(int index) const
    {
        if (m_compactCount > 0)
            MakeChildrenReal();
        return index >= 0 && index < ChildCount() ? m_children[size_t(index)].get() : nullptr;
    }
    int ChildCount() const { return m_compactCount > 0 ? m_compactCount : int(m_children.size()); }
    bool HasChildren() const { return m_compactCount > 0 || !m_children.empty(); }
    // Children held in compact form, not as rows (0 when they are rows).
    int CompactChildCount() const { return m_compactCount; }
    // The next row after this row's subtree in depth-first order.
    TRMRow* NextRowAfterChildren() const;
    TRMRow* GetParentRow() const { return m_parent; }
    bool HasParent() const { return m_parent != nullptr; }
    TRowManager* GetRowManager() const { return m_layout; }
    int IndexInParent() const;
    const QString& GUID() const { return m_more ? m_more->Guid : EmptyText(); }
    void SetGUID(const QString& value);
    const QString& ParentGUID() const { return m_more ? m_more->ParentGuid : EmptyText(); }
    void DeleteSelf();
    TRMRow* NextRow() const;
    TRMRow* PrevRow() const;
    bool IsDescendant(const TRMRow* row) const;
    void MoveTo(TRMRow* target, int mode);
    bool IsInTree() const;
    void ShowChildren();
    void HideChildren();
    // A plain function: every row carries one, and most rows keep none.
    using ChildCompare = int (*)(const TRMRow*, const TRMRow*);
    void SetChildCompare(ChildCompare compare);
    // The order a row of this kind keeps its children in while none was set.
    virtual ChildCompare DefaultChildCompare() const { return nullptr; }
    void SortChildren();
    int IntervalSetCount() const { return int(m_intervalSets.size()); }
    const QStringList& GetIntervalSet(int setIndex) const;
    double ScaledValue(double amount) const;
    int LoadedChildCount() const { return m_more ? m_more->LoadedChildCount : 0; }
    int LoadedListIndex() const { return m_more ? m_more->LoadedListIndex : 0; }

    // Component streaming.
    QString ComponentName() const override { return m_more ? m_more->Name : QString(); }
    void SetComponentName(const QString& value) override;
    void WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const override;
    bool ReadDefinedProperty(const QString& name, const vn::StreamValue& value) override;
    std::vector<const vn::Reflectable*> StreamChildren() const override;
    vn::Reflectable* AddStreamChild(std::unique_ptr<vn::Reflectable> child) override;
    void Loaded() override;

protected:
    // Rows that are never stored nor looked up by GUID (made anew by every placement) skip the
    // GUID generator, which would otherwise be most of the cost of placing a large group; they
    // never hold intervals either, so they get no interval sets.
    struct NoGuid
    {
    };
    TRMRow(TRowManager* owner, NoGuid) : m_intervalSets(), m_layout(owner) {}
    // Set by the constructors of the account and company row classes.
    void SetPlacedKind(TPlacedKind kind) { m_placedKind = kind; }

    // For rows whose children never have children, intervals or a SetVisible of their own (the
    // many company rows under an account row): the general insert and free walk up the tree and
    // notify for every child, these count the child in or out of the layout directly.
    // Sets whether a row not yet in a layout is shown.
    void InitVisible(bool value) { m_visible = value; }
    // Adds Row as a child (at its sorted place when this row sorts its children, else last),
    // shown when it and this row are. InOrder: the caller knows Row sorts after every child.
    TRMRow* AppendLeafChild(std::unique_ptr<TRMRow> row, bool inOrder);
    // Frees every child at once; false (nothing done) when a child does not fit the rule above.
    bool FreeLeafChildren();

    // Children in compact form: a row class whose children are many alike leaf rows (the company
    // rows of a placed account) may keep them as plain records and make rows of them only when a
    // caller reaches one as a row (GetChild, NextRow and what uses them). The class says how many
    // it holds (SetCompactChildCount), counts them in and out of the layout itself
    // (CountChildrenInLayout), and implements these. Its real children are then none.
    virtual void MakeCompactChildrenReal() {}
    // Shows or hides every compact child, as SetVisible of each would.
    virtual void SetCompactChildrenVisible(bool) {}
    // The compact children that are shown.
    virtual int CompactVisibleCount() const { return 0; }
    void SetCompactChildCount(int count) { m_compactCount = count; }
    bool HasRealChildren() const { return !m_children.empty(); }
    // Adds Rows rows, Visible of them shown, to the layout's counts (negative: takes them out)
    // when this row is in the layout's tree.
    void CountChildrenInLayout(int rows, int visible);
    // Takes a row made of a compact child as the last child, already counted in the layout.
    void AdoptMadeChild(std::unique_ptr<TRMRow> row);
    // The stored amounts, set without reporting a change.
    void InitAmounts(double ib, double ub)
    {
        m_ib = ib;
        m_ub = ub;
    }

    // Subclasses with more interval sets resize this in their constructor.
    TRMIntervalSets m_intervalSets{1};

private:
    friend class TRowManager;
    friend class TRMRootRow;

    // What most rows never set, and placed rows none of: kept apart, so that such a row carries
    // one pointer in place of it.
    // One made while a placement of the whole group has its slab open (that of an account row it
    // makes: the layout's own rows have theirs from the start, for their GUID) lies beside the
    // rows; any other comes from the heap.
    struct TRarelySet : TMadeBesideRecords
    {
        QString Name;
        QString Guid;
        QString ParentGuid;
        ChildCompare Compare = nullptr;
        int LoadedChildCount = 0;
        int LoadedListIndex = 0;
        int Tag = 0;
        qint32 RowTypeIndex = 0;
        double IBRounded = 0;
        double UBRounded = 0;
    };
    static const QString& EmptyText();
    TRarelySet& More();
    ChildCompare Compare() const { return m_more ? m_more->Compare : DefaultChildCompare(); }
    void SetParentGuidText(const QString& value);

    TRMRow* InsertChildAt(std::unique_ptr<TRMRow> row, int index);
    std::unique_ptr<TRMRow> Extract();
    void SetLayout(TRowManager* layout) { m_layout = layout; }

    // The closing amount first: sums over many rows then read one cache line per row.
    double m_ub = 0;
    TRowManager* m_layout = nullptr;
    TRMRow* m_parent = nullptr;
    std::vector<std::unique_ptr<TRMRow>> m_children;
    std::unique_ptr<TRarelySet> m_more;
    double m_ib = 0;
    QString m_caption;
    quint16 m_rowType = 0;
    quint8 m_levelWidth = 10;
    bool m_visible = true;
    // Set by the root row: what IsRootRow answers, without a virtual call for every row up a walk.
    bool m_rootRow = false;
    TPlacedKind m_placedKind = TPlacedKind::None;
    qint32 m_level = 0;
    qint32 m_compactCount = 0;
    // Where the row stood among its parent's children when last looked for (checked before use).
    mutable qint32 m_indexHint = 0;

    void MakeChildrenReal() const;
};

// The hidden root row of a layout.
class TRMRootRow : public TRMRow
{
    VN_REFLECTABLE
    explicit TRMRootRow(TRowManager* owner = nullptr);
    bool IsRootRow() const override { return true; }
    // Takes over everything of Row (amounts, intervals, texts, kinds, children, GUIDs, ...);
    // Row is left without interval sets, children or layout.
    virtual void AssignFrom(TRMRow& row);
};

// An ordered tree of rows under one root row, with the account-interval lookup lists.
class TRowManager : public vn::Reflectable, public vn::IStreamComponent
{
    VN_REFLECTABLE
    TRowManager();
    ~TRowManager() override;
    TRowManager(const TRowManager&) = delete;
    TRowManager& operator=(const TRowManager&) = delete;

    // Stored properties.
    int Tag() const { return m_tag; }
    void SetTag(int value) { m_tag = value; }
    const QString& VersionNumber() const { return m_versionNumber; }
    void SetVersionNumber(const QString& value) { m_versionNumber = value; }
    bool RootVisible() const { return m_rootVisible; }
    void SetRootVisible(bool value);
    QString GetRootCaption() const;
    void SetRootCaption(const QString& value);
    int ValueScale() const { return m_valueScale; }
    virtual void SetValueScale(int value) { m_valueScale = value; }

    virtual void BuildTree();
    // The group layout this is, or null; rows ask it often, so it is no cast.
    virtual TVnRowManager* AsGroupLayout() { return nullptr; }
    virtual std::unique_ptr<TRMRow> CreateRootRow();
    virtual void HandleLoadError(const Exception&) {}
    virtual void HandleSaveError(const Exception&) {}
    // Sets up an empty layout. Subclasses that override it or CreateRootRow call it again from
    // their own constructor (the base constructor runs the base version).
    virtual void InitFields();
    virtual void GetRowClass(const QString& className, const vn::ClassInfo*& rowClass);
    virtual bool IgnoreProperty(const QString&) { return false; }
    virtual bool ReadOldProperty(const QString&, const vn::StreamValue&) { return false; }
    // InitFields, keep the file name and load the file.
    virtual void CreateFromFile(const QString& fileName);
    virtual void DrawRow(int index, const QRect& rect, int state, QPainter* canvas);
    virtual int MoveRow(int targetIndex, int sourceIndex, int position);
    // Runs Move, which moves the row at visible index From and answers the row's visible index
    // afterwards: that index when the row then stands elsewhere in the tree (under another row,
    // or at another place under its own), -1 when it stayed where it was or there is no row at
    // From. A row may keep its visible index while it goes under another row, and a moved account
    // row of a group layout is made anew: where the row at the new index stands tells.
    int MoveElsewhere(int from, const std::function<int()>& move);
    virtual TRMPositions CanMove(int targetIndex, int sourceIndex);
    virtual bool DeleteRow(int index);
    virtual void BeginUpdate();
    virtual void EndUpdate();
    virtual void MoveRowTo(TRMRow* target, TRMRow* source, int mode);
    virtual void LoadFromFile(const QString& fileName);
    virtual void SaveToFile(const QString& fileName);
    virtual TRMRow* GetVisibleRow(int index) const;
    // Reads a layout stream from the device's position; the device is left behind it.
    virtual void LoadFromStream(QIODevice& stream);
    virtual void SaveToStream(QIODevice& stream);

    TRMRow* Root() const { return m_root.get(); }
    TRMRow* NextRow(const TRMRow* row) const;
    int IndexOfRow(const TRMRow* row) const;
    int CountRows(bool visibleOnly) const;
    int VisibleRowCount() const { return m_visibleCount; }
    int TotalRowCount() const { return m_rowCount; }
    int RootChildCount() const { return m_root->ChildCount(); }
    TRMRow* RootChild(int index) const { return m_root->GetChild(index); }
    vn::Reflectable* GetRow(int index) const;
    bool CanDragRow(int index) const;
    TRMRow* AppendRow(TRMRow* target, std::unique_ptr<TRMRow> row);
    TRMRow* AddChildRow(TRMRow* target, std::unique_ptr<TRMRow> row);
    double Scaled(double amount) const { return ScaleValue(m_valueScale, amount); }
    void SetAllowMultiple(bool flag) { m_intervals.AllowMultiple = flag; }
    bool AllowMultiple() const { return m_intervals.AllowMultiple; }
    void NotifyChanged();
    bool FindRowsForAccount(qint32 accountNo, TRMRowFromAccountNo& rows, quint8 set,
                            TRMRowFromAccountNoArray* all = nullptr) const;
    TAccountIntervalLists& IntervalLists() { return m_intervals; }
    const QString& FileName() const { return m_fileName; }
    bool IsLoading() const { return m_loading; }
    // Open BeginUpdate brackets.
    int UpdateCount() const { return m_updateCount; }
    bool IsDestroying() const { return m_destroying; }
    int AmountRight() const { return m_amountRight; }
    void SetAmountRight(int x) { m_amountRight = x; }

    // Called with the visible-row count after every change.
    std::function<void(int)> OnLayoutChanged;
    // The program version written as VersionNumber; by default the global short version.
    static std::function<QString()> ProgramVersion;

    // Component streaming.
    QString ComponentName() const override { return m_name; }
    void SetComponentName(const QString& value) override { m_name = value; }
    std::vector<const vn::Reflectable*> StreamChildren() const override;
    vn::Reflectable* AddStreamChild(std::unique_ptr<vn::Reflectable> child) override;

protected:
    // Puts a new root row in place of the present one, which is returned (for a subclass that
    // needs a root of its own class).
    std::unique_ptr<TRMRow> ReplaceRoot(std::unique_ptr<TRMRow> root);
    // Called when the layout has freed its rows as a whole, and again when a tree read in their
    // place is built, before anyone is told of the change: a subclass that keeps pointers to
    // rows, or counts of them, lets go of the freed ones and counts the new ones here.
    virtual void RowsReplaced() {}

private:
    friend class TRMRow;
    struct TParentGUIDSearch
    {
        QString ParentGUID;
        int ListIndex;
        TRMRow* Row;
    };

    // The chains of parents the rows name by GUID, followed while a stream is read so a layout
    // nested too deep is refused before all its rows are built. Every chain counts, whether it
    // reaches the root row or not, so none is shorter than the tree the rows are linked into.
    class TParentChains
    {
    public:
        // The row with GUID child names parent; vn::EReadError when a chain becomes deeper than
        // kMaxRowDepth (a loop of parents is endless, so it is refused too).
        void Link(const QString& parent, const QString& child);
        void Clear();

    private:
        struct TEdge
        {
            int Child;
            int Next; // the parent's next edge, or -1
        };
        int Node(const QString& guid);

        QHash<QString, int> m_nodes;
        std::vector<int> m_depth;     // of each node: the longest chain above it read so far
        std::vector<int> m_firstEdge; // of each node: its first edge to a child, or -1
        std::vector<TEdge> m_edges;
        std::vector<int> m_deepened; // nodes whose children are still to be made deeper
    };

    void AddParentGUIDEntry(const QString& parentGuid, int listIndex, TRMRow* row);
    // Follows the parents named since the last call, once the rows naming them are fully read.
    void FollowParentChains();
    void EndParentChains();
    std::unique_ptr<TRMRow> TakeLoadedRow(TRMRow* row);
    void LinkChildrenOf(TRMRow& row);
    // Gives the row the loaded rows that name it as parent; false when it has none.
    bool TakeChildren(TRMRow& row);
    void RegisterIntervals(TRMRow& row);
    void ResetRows();
    void Recount();

    std::unique_ptr<TRMRow> m_root;
    std::vector<std::unique_ptr<TRMRow>> m_loadedRows; // read, not yet linked into the tree
    QHash<const TRMRow*, size_t> m_loadedIndex;        // place of a loaded row in m_loadedRows
    std::vector<TParentGUIDSearch> m_parentGuids;       // sorted by BuildTree; only while loading
    TParentChains m_parentChains;                       // only while loading
    size_t m_followedEntries = 0;                       // entries of m_parentGuids in m_parentChains
    bool m_rootEntryFollowed = false;
    TAccountIntervalLists m_intervals;
    QString m_name;
    QString m_fileName;
    QString m_versionNumber;
    int m_tag = 0;
    bool m_rootVisible = false;
    int m_valueScale = vsNothing;
    int m_visibleCount = 0;
    int m_rowCount = 1;
    bool m_notifyEnabled = true;
    int m_updateCount = 0;
    bool m_notifying = false;
    bool m_loading = false;
    bool m_destroying = false;
    int m_amountRight = 0;
};

// Registers the layout and row classes for component streams.
void RegisterRowManagerClasses();
