#pragma once

#include "platform/Exception.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <optional>
#include <vector>

class TRMRow;

// Base of the exceptions of row layouts.
VN_DECLARE_EXCEPTION(EAvsError, Exception);

// Raised when a row asks for accounts another row (or the row itself) already holds.
class EAvsIntervallError : public EAvsError
{
public:
    EAvsIntervallError(TRMRow* row, TRMRow* conflictRow)
        : EAvsError(QStringLiteral("Error updating interval")), m_row(row), m_conflictRow(conflictRow)
    {
    }
    TRMRow* Row() const { return m_row; }
    TRMRow* ConflictRow() const { return m_conflictRow; }

private:
    TRMRow* m_row;
    TRMRow* m_conflictRow;
};

// Account-number arithmetic that would change the length of an account text.
VN_DECLARE_EXCEPTION(EZOLAccountException, Exception);

// Interval kinds, the prefix of an interval item.
enum TIntervalKind : int {
    ikNone = 0,     // no prefix: whatever the sign
    ikPlus = 1,     // "+"
    ikMinus = 2,    // "-"
    ikPlusUB = 3,   // "+U"
    ikMinusUB = 4,  // "-U"
    ikPlusIB = 5,   // "+I"
    ikMinusIB = 6,  // "-I"
};
constexpr int kIntervalKindCount = 7;

// A set of interval kinds as a bit mask (bit k for kind k).
using TIntervalKinds = quint8;
constexpr TIntervalKinds IntervalKindBit(int kind) { return TIntervalKinds(1u << kind); }

// One registered interval.
struct TAccountIntervalInfo
{
    qint32 From = 0;
    qint32 To = 0;
    TRMRow* Row = nullptr; // not owned
    quint8 Set = 0;

    bool SharesAccountWith(const TAccountIntervalInfo& other) const
    {
        return From <= other.To && other.From <= To;
    }
};

using TIndexList = QList<int>;

// The registered intervals of one kind, sorted by set and position; an entry of the same set that
// overlaps an entry of the same row counts as already present and is not inserted.
class TAccountIntervalInfoList
{
public:
    int Count() const { return int(m_items.size()); }
    const TAccountIntervalInfo& Items(int index) const { return m_items.at(size_t(index)); }
    TAccountIntervalInfo& Items(int index)
    {
        Touch();
        return m_items.at(size_t(index));
    }

    // Inserts at the sorted position; returns the index, or -1 when an equal entry is present.
    int Add(const TAccountIntervalInfo& info);
    void Delete(int index);
    void Clear()
    {
        m_items.clear();
        Touch();
    }

    // Index of the first entry of Info's set that shares an account with Info, -1 when none. Binary
    // search: the entries of one set are disjoint unless multiple placement is on.
    int FindOverlapping(const TAccountIntervalInfo& info) const;
    // Indexes of every entry of Info's set that shares an account with Info, in list order.
    TIndexList FindAllOverlapping(const TAccountIntervalInfo& info) const;
    // Changes with every change of the list; no two states of any list share a revision.
    quint64 Revision() const { return m_revision; }

private:
    void Touch();

    std::vector<TAccountIntervalInfo> m_items;
    quint64 m_revision = 0;
};

// Rows found for one account, slot k for kind k.
struct TRMRowFromAccountNo
{
    std::array<TRMRow*, kIntervalKindCount> Rows{};
    bool Any() const
    {
        for (const TRMRow* row : Rows) {
            if (row)
                return true;
        }
        return false;
    }
};
using TRMRowFromAccountNoArray = std::vector<TRMRowFromAccountNo>;

struct TAccountIntervalLists;

// The rows of every account number of one interval set, worked out once from the seven lists:
// the account numbers are cut into ranges that the same intervals cover, each with the rows the
// search over the lists finds for it. An account then costs one binary search.
class TAccountRowTable
{
public:
    void Build(const TAccountIntervalLists& lists, quint8 set);
    const TRMRowFromAccountNo& Find(qint32 accountNo) const
    {
        // Account numbers mostly lie close together: a table by number answers without a search.
        const qint64 offset = qint64(accountNo) - m_denseFrom;
        if (offset >= 0 && offset < qint64(m_dense.size()))
            return m_rows[size_t(m_dense[size_t(offset)])];
        return Search(accountNo);
    }
    // The revisions of the lists and the multiple-placement flag it was built from.
    bool BuiltFrom(const TAccountIntervalLists& lists) const;

private:
    const TRMRowFromAccountNo& Search(qint32 accountNo) const;

    std::vector<qint64> m_starts; // first account number of each range
    // The range of every account number from m_denseFrom on, up to the last range's start, where
    // that span is small; empty otherwise.
    std::vector<qint32> m_dense;
    qint64 m_denseFrom = 0;
    std::vector<TRMRowFromAccountNo> m_rows;
    std::array<quint64, kIntervalKindCount> m_revisions{};
    bool m_allowMultiple = false;
    bool m_built = false;
};

// The seven lookup lists (one per kind) of a layout with its multiple-placement flag.
struct TAccountIntervalLists
{
    std::array<TAccountIntervalInfoList, kIntervalKindCount> Lists;
    bool AllowMultiple = false;

    void Clear()
    {
        for (auto& list : Lists)
            list.Clear();
    }
    // What FindRowsForAccount finds (the first record), from a table kept per set and built
    // again only after the lists changed.
    const TRMRowFromAccountNo& RowsOf(qint32 accountNo, quint8 set) const { return TableOf(set).Find(accountNo); }
    // The table of a set, built again first if the lists changed. It stays where it is while the
    // lists live (a placement keeps it for a company's accounts), and answers as the lists did
    // when it was taken.
    const TAccountRowTable& TableOf(quint8 set) const;

private:
    mutable std::deque<TAccountRowTable> m_tables;
};

// Takes the next item off an interval text (blanks removed, upper case) and reads its range.
void ParseIntervalItem(QString& text, qint32& from, qint32& to, int& kind);
// The kind of an item's prefix; the prefix is removed from the item.
int ParseIntervalSign(QString& item);

// The canonical form of an interval text; with Info given, its account is added to (Add) or
// removed from (not Add) every kind in Kinds first. Merged tells whether signed halves were joined.
void NormalizeIntervals(const QString& text, const TAccountIntervalInfo* info, TIntervalKinds kinds,
                        QString& result, quint8 set, bool& merged, bool add);
// Convenience: the canonical form of a text without adding or removing anything.
QString NormalizeIntervalText(const QString& text, quint8 set = 0);

// Registers every item of Text for Row; returns the row that holds a conflicting interval (the
// conflicting item and every later one are then not registered), or nullptr.
TRMRow* RegisterRowIntervals(TAccountIntervalLists& layout, TRMRow* row, const QString& text, quint8 set);
// Removes every entry of Row and Set from all seven lists.
void UnregisterRowIntervals(TAccountIntervalLists& layout, TRMRow* row, quint8 set);

// Fills Rows (all slots empty first) with the rows whose intervals of Set hold AccountNo; true
// when any was found. With multiple placement every containing interval is collected and All
// receives every record (the first one is also returned through Rows).
bool FindRowsForAccount(const TAccountIntervalLists& layout, qint32 accountNo, TRMRowFromAccountNo& rows,
                        quint8 set, TRMRowFromAccountNoArray* all = nullptr);

// Account text minus or plus one, same length; EZOLAccountException when the length would change.
QString DecrementAccount(const QString& text);
// Account text plus delta at the same length; nothing when that is not possible (not a number,
// or the length would change: "1000" has no predecessor, "9999" no successor).
std::optional<QString> SteppedAccount(const QString& text, int delta);
QString IncrementAccount(const QString& text);
