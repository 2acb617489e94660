#pragma once

#include "notes/NoteColumns.h"

#include <QHash>
#include <memory>
#include <unordered_map>
#include <vector>

// The objects that keep note values up to date. Each observes the nodes it reads through the
// model manager, computes its target once when made and again whenever a source tells of a change
// of a kind it listens to. Column sums work inside one table or note; member sums fill a sum
// note's group from the same group of every member. Nothing of them is stored.

class TBaseGroup;
class TListGroup;
class TSumListGroup;
class TSumTextGroup;
class TTextGroup;
class TFloatMd;
class TColMd;
class TGridMd;

class INoteSum
{
public:
    virtual ~INoteSum() = default;
    // Removes every observer registration of the object.
    virtual void Disconnect(TModelManager& manager) = 0;
};

// A group a sum object reads or writes. Groups may be freed while a sum object still observes
// them (a caller that forgot to disconnect, or a notice that arrives while a subtree goes), so a
// sum object checks that the group lives before it touches it.
template <class T>
struct TNoteGroupRef
{
    T* Group = nullptr;
    std::weak_ptr<void> Alive;

    TNoteGroupRef() = default;
    TNoteGroupRef(T* group) : Group(group), Alive(group ? group->Lifetime() : std::weak_ptr<void>()) {}
    T* Get() const { return Alive.expired() ? nullptr : Group; }
};

template <class T>
std::vector<TNoteGroupRef<T>> NoteGroupRefs(const std::vector<TBaseGroup*>& groups)
{
    std::vector<TNoteGroupRef<T>> refs;
    refs.reserve(groups.size());
    for (TBaseGroup* group : groups) {
        if (auto* typed = dynamic_cast<T*>(group))
            refs.emplace_back(typed);
    }
    return refs;
}

// What every sum object shares: its registrations and the message kinds it recomputes on.
class TNoteSum : public IObserver, public INoteSum, public std::enable_shared_from_this<TNoteSum>
{
public:
    void Update(const std::shared_ptr<IObserverMessage>& message) override;
    QString GetName() const override;
    void Disconnect(TModelManager& manager) override;
    // Disconnects from the manager it registered with, unless that manager is being destroyed.
    void DisconnectFromOwnManager();
    virtual void ObserveSources(TModelManager& manager) = 0;
    virtual void Recompute() = 0;

protected:
    explicit TNoteSum(std::uint8_t lastKind) : m_lastKind(lastKind) {}
    void Observe(TModelManager& manager, const TMd* node);

private:
    friend class TNoteSumBatch;
    std::uint8_t m_lastKind;
    bool m_marked = false;
    TModelManager* m_manager = nullptr;
    std::weak_ptr<void> m_managerAlive;
    std::vector<std::shared_ptr<IAddress>> m_addresses;
};

// While a batch is open (the outermost one closes it), a sum object told of a change is only
// marked; on closing, every marked object computes once, as often as marks keep coming. A sum
// table refilled row by row thus adds its columns up once and not at every cell, and connecting
// a group's notes computes each sum a bounded number of times whatever the number of members.
class TNoteSumBatch
{
public:
    TNoteSumBatch();
    ~TNoteSumBatch() noexcept(false);
    TNoteSumBatch(const TNoteSumBatch&) = delete;
    TNoteSumBatch& operator=(const TNoteSumBatch&) = delete;
};

// A grid changed cell by cell without a notice per cell: it leaves its manager for the change, and
// afterwards each column and the grid tell once that they changed (and each cell, when an observer
// is bound to cells). A table of thousands of rows would otherwise send a notice per cell, each
// reaching the table's sums. Gone without Done (the change failed), the grid is back in its
// manager untold.
class TQuietGridChange
{
public:
    explicit TQuietGridChange(TGridMd* grid);
    ~TQuietGridChange();
    TQuietGridChange(const TQuietGridChange&) = delete;
    TQuietGridChange& operator=(const TQuietGridChange&) = delete;
    // Back in the manager, the columns and the grid tell of the change.
    void Done();

private:
    TGridMd* m_grid;
    TModelManager* m_manager;
};

// Connects a new sum object: registers it at its sources and computes it once.
template <class T, class... Args>
std::shared_ptr<INoteSum> ConnectNoteSum(TModelManager& manager, Args&&... args)
{
    auto sum = std::make_shared<T>(std::forward<Args>(args)...);
    sum->ObserveSources(manager);
    sum->Recompute();
    return sum;
}

// Disconnects and drops sum objects whose group is being freed.
void DropNoteSum(std::shared_ptr<INoteSum>& sum);
void DropNoteSums(std::vector<std::shared_ptr<INoteSum>>& sums);

// A table's "Sum" + i: every cell of column i.
class TColumnSum : public TNoteSum
{
public:
    TColumnSum(TListGroup* table, int column);
    void ObserveSources(TModelManager& manager) override;
    void Recompute() override;

private:
    TNoteGroupRef<TListGroup> m_table;
    int m_column;
};

// A table's "SubTotSum" + i or "TotSum" + i: the table's own sum of column i and that of every
// earlier table of its chain. It listens to row deletions and insertions too, so a table read
// directly (without a "Sum" + i) updates the moment a row goes.
class TColumnTotSum : public TNoteSum
{
public:
    TColumnTotSum(TListGroup* table, int column, TNoteSumKind kind, const std::vector<TListGroup*>& chain);
    void ObserveSources(TModelManager& manager) override;
    void Recompute() override;

private:
    TNoteGroupRef<TListGroup> m_table;
    int m_column;
    TNoteSumKind m_kind;
    std::vector<TNoteGroupRef<TListGroup>> m_chain;
};

// A sum group's caption: that of the first member group with one.
class TCaptionSum : public TNoteSum
{
public:
    TCaptionSum(TBaseGroup* target, const std::vector<TBaseGroup*>& members);
    void ObserveSources(TModelManager& manager) override;
    void Recompute() override;

private:
    TNoteGroupRef<TBaseGroup> m_target;
    TNoteGroupRef<TBaseGroup> m_source;
};

// A sum text group's text: the members' texts without repeats, one per line.
class TTextGroupSum : public TNoteSum
{
public:
    TTextGroupSum(TSumTextGroup* target, const std::vector<TBaseGroup*>& members);
    void ObserveSources(TModelManager& manager) override;
    void Recompute() override;

private:
    TNoteGroupRef<TSumTextGroup> m_target;
    std::vector<TNoteGroupRef<TTextGroup>> m_members;
};

// Column i of a sum table with fixed rows: fixed rows added up row by row, then every member's
// extra rows.
class TListGroupRowSum : public TNoteSum
{
public:
    TListGroupRowSum(TSumListGroup* target, int column, const std::vector<TBaseGroup*>& members);
    void ObserveSources(TModelManager& manager) override;
    void Recompute() override;

private:
    void SumFixedRows(TSumListGroup& target, const std::vector<TListGroup*>& members, int fixedRows);
    void SizeExtraRows(TSumListGroup& target, const std::vector<TListGroup*>& members, int fixedRows);

    TNoteGroupRef<TSumListGroup> m_target;
    int m_column;
    std::vector<TNoteGroupRef<TListGroup>> m_members;
};

// The whole grid of a sum table without fixed rows: the members' rows, joined by the text of the
// key column and the table's row joins.
class TListGroupColumnSum : public TNoteSum
{
public:
    TListGroupColumnSum(TSumListGroup* target, const std::vector<TBaseGroup*>& members);
    // Out of line: the sum cells are known only where they are worked out.
    ~TListGroupColumnSum() override;
    void ObserveSources(TModelManager& manager) override;
    void Recompute() override;
    // What a recompute works with for a sum table of that many rows and columns, as the model's
    // memory budget counts it, or more; it is given back when the recompute ends.
    static qint64 WorkMemory(qint64 rows, int columns);

private:
    struct GatheredRow;
    struct SumCell;
    struct KeyHash
    {
        size_t operator()(const QString& key) const { return qHash(key); }
    };
    using TKeyRows =
        std::unordered_map<QString, int, KeyHash, std::equal_to<QString>, TMdAllocator<std::pair<const QString, int>>>;
    // Places a row; false when a joined row finds no target yet.
    bool Place(TSumListGroup& target, const GatheredRow& row, int keyColumn, bool lastPass);
    // A new sum row of the row's cells; its key text is then known.
    void Append(TSumListGroup& target, const GatheredRow& row, int keyColumn);
    // Adds the row's cells into sum row targetRow, all columns but skipColumn.
    void Add(TSumListGroup& target, const GatheredRow& row, int targetRow, int skipColumn);
    // Writes a sum cell that the rows changed into its node.
    static void Write(SumCell& cell);

    TNoteGroupRef<TSumListGroup> m_target;
    std::vector<TNoteGroupRef<TListGroup>> m_members;
    // The column nodes of every live member, in member order; empty for a member that lacks one.
    std::vector<std::vector<TColMd*>> m_memberColumns;
    // While placing: the first sum row of each key text.
    TKeyRows m_keyRows;
    // While placing: the cells of the sum rows (row by row, ColumnCount() a row) as the rows added
    // so far make them; each is written into its node once, at the end.
    std::vector<SumCell, TMdAllocator<SumCell>> m_cells;
    int m_columnCount = 0;
};

// The live member tables, in member order.
std::vector<TListGroup*> LiveNoteTables(const std::vector<TNoteGroupRef<TListGroup>>& refs);
// The first member table (in member order) holding the text sum node; none when no member does.
TMd* FirstMemberTextSum(const std::vector<TListGroup*>& members, const QString& name);
// Each text sum node of the column takes the text of the first member that has it.
void CopyMemberTextSums(TListGroup& target, const std::vector<TListGroup*>& members, int column);
