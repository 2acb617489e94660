#pragma once

#include "Engines/DuzoCore/FormulaValue.h"

#include <QHash>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace vn::duzo {

// The text under which a key value is filed: two values the language finds equal (SameCalcValue)
// are filed under the same text. None for a value that may equal any key in the index's eyes: an
// Undefined one (the condition decides there) and lists and tuples, which are not filed.
std::optional<QString> KeyText(const CalcValue& value);

// The instances of one form by the value of one of their values: the key a keyed aggregate
// compares, or the instance number a formula reads through B<ID>(<value>), so that a change of one
// company visits only the instances of that company in place of every instance of the form. The index only narrows the instances down: whoever uses
// it still compares the values, so an instance filed too widely costs a comparison, never a result.
class KeyIndex
{
public:
    // Files (or files anew) the instance under its key's value, or under each of its rows' values
    // for a key inside rows.
    void Put(int instance, const std::vector<CalcValue>& keys);
    void Remove(int instance);
    // The instances whose key may equal `key`, ascending; false (and nothing) where any instance
    // may: the key is Undefined or not filed.
    bool Candidates(const CalcValue& key, std::vector<int>& instances) const;
    size_t size() const { return m_keyOf.size(); }

private:
    QHash<QString, std::set<int>> m_byKey;
    std::set<int> m_loose;                          // keys that are not filed
    std::map<int, std::vector<std::optional<QString>>> m_keyOf; // instance -> where it is filed
};

// The key indexes of one root, by (form number, node number), made when first asked for and
// kept up to date by every change of an instance or of a key value. A copy of the root (an undo
// level) takes its indexes along, which describe that copy's data.
using KeyIndexes = std::map<std::pair<int, int>, KeyIndex>;

} // namespace vn::duzo
