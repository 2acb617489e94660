#pragma once

#include "System/Base/modelview/MvModel.h"

#include <memory>
#include <vector>

// The objects that keep note values up to date. Each observes the nodes it reads through the
// model manager, computes its target once when made and again whenever a source tells of a change
// of a kind it listens to. Column sums work inside one table or note; member sums fill a sum
// note's group from the same group of every member. Nothing of them is stored.

class TBaseGroup;
class TListGroup;
class TSumListGroup;
class TSumTextGroup;
class TFloatMd;
class TColMd;

class INoteSum
{
public:
    virtual ~INoteSum() = default;
    // Removes every observer registration of the object.
    virtual void Disconnect(TModelManager& manager) = 0;
};

// What every sum object shares: its registrations and the message kinds it recomputes on.
class TNoteSum : public IObserver, public INoteSum, public std::enable_shared_from_this<TNoteSum>
{
public:
    void Update(const std::shared_ptr<IObserverMessage>& message) override;
    QString GetName() const override;
    void Disconnect(TModelManager& manager) override;
    virtual void Recompute() = 0;

protected:
    explicit TNoteSum(std::uint8_t lastKind) : m_lastKind(lastKind) {}
    void Observe(TModelManager& manager, const TMd* node);

private:
    std::uint8_t m_lastKind;
    std::vector<std::shared_ptr<IAddress>> m_addresses;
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

// A table's "Sum" + i: every cell of column i.
class TColumnSum : public TNoteSum
{
public:
    TColumnSum(TFloatMd* target, TColMd* column);
    void ObserveSources(TModelManager& manager);
    void Recompute() override;

private:
    TFloatMd* m_target;
    TColMd* m_column;
};

// A table's "SubTotSum" + i or "TotSum" + i: the table's own sum of column i and that of every
// earlier table of its chain. It listens to row deletions and insertions too, so a table read
// directly (without a "Sum" + i) updates the moment a row goes.
class TColumnTotSum : public TNoteSum
{
public:
    TColumnTotSum(TFloatMd* target, TListGroup* table, int column, std::vector<TListGroup*> chain);
    void ObserveSources(TModelManager& manager);
    void Recompute() override;

private:
    TFloatMd* m_target;
    TListGroup* m_table;
    int m_column;
    std::vector<TListGroup*> m_chain;
};

// A sum group's caption: that of the first member group with one.
class TCaptionSum : public TNoteSum
{
public:
    TCaptionSum(TBaseGroup* target, const std::vector<TBaseGroup*>& members);
    void ObserveSources(TModelManager& manager);
    void Recompute() override;

private:
    TBaseGroup* m_target;
    TBaseGroup* m_source = nullptr;
};

// A sum text group's text: the members' texts without repeats, one per line.
class TTextGroupSum : public TNoteSum
{
public:
    TTextGroupSum(TSumTextGroup* target, const std::vector<TBaseGroup*>& members);
    void ObserveSources(TModelManager& manager);
    void Recompute() override;

private:
    TSumTextGroup* m_target;
    std::vector<TBaseGroup*> m_members;
};

// Column i of a sum table with fixed rows: fixed rows added up row by row, then every member's
// extra rows.
class TListGroupRowSum : public TNoteSum
{
public:
    TListGroupRowSum(TSumListGroup* target, int column, const std::vector<TBaseGroup*>& members);
    void ObserveSources(TModelManager& manager);
    void Recompute() override;

private:
    void CopyTextSums();
    void SizeExtraRows(int fixedRows);

    TSumListGroup* m_target;
    int m_column;
    std::vector<TListGroup*> m_members;
};

// The whole grid of a sum table without fixed rows: the members' rows, joined by the text of the
// key column and the table's row joins.
class TListGroupColumnSum : public TNoteSum
{
public:
    TListGroupColumnSum(TSumListGroup* target, const std::vector<TBaseGroup*>& members);
    void ObserveSources(TModelManager& manager);
    void Recompute() override;

private:
    struct GatheredRow;
    void Gather(std::vector<GatheredRow>& rows) const;
    // Places a row; false when a joined row finds no target yet.
    bool Place(const GatheredRow& row, int keyColumn, bool lastPass);
    void Fill(const GatheredRow& row, int targetRow, int skipColumn);
    void CopyTextSums();

    TSumListGroup* m_target;
    std::vector<TListGroup*> m_members;
    // The column nodes of every member, in member order; empty for a member that lacks one.
    std::vector<std::vector<TColMd*>> m_memberColumns;
};

// The first member table (in member order) holding the text sum node; none when no member does.
TMd* FirstMemberTextSum(const std::vector<TListGroup*>& members, const QString& name);
