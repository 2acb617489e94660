// The key indexes: the instances of a form by the value of a key that keyed aggregates compare.
#include "Engines/DuzoCore/CoreKeyIndex.h"
#include "Engines/DuzoCore/Core.h"
#include "Engines/DuzoCore/FormulaSyntax.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vn::duzo {

// Narrows the instances of a form down to those whose key may equal a given value. PlanKeys marks
// the nodes whose values serve as keys; KeysOf makes the index of a marked node when it is first
// asked for and keeps it in the root. After a change, RefreshKeys files one instance anew, while
// ForgetKeys drops all indexes of a form so that the next KeysOf rebuilds them from the data.
// KeyedInstanceNumbers is the lookup over all this, and its false means that the index cannot
// narrow anything down.
std::optional<QString> KeyText(const CalcValue& value)
{
    // The leading character keeps the types apart: the number 5 becomes "#5", the text "5" becomes
    // "T5".
    switch (value.Type) {
    case CalcValue::Nothing: return QStringLiteral("N");
    case CalcValue::Integer:
    case CalcValue::Float: {
        // Numbers are equal by value, whole or not: filed under the float's text (-0 as 0).
        const double number = value.Type == CalcValue::Integer ? double(value.Whole) : value.Number;
        // Whole numbers (instance numbers, mostly) by their digits, which are quickly written.
        if (std::abs(number) < 9e15 && number == std::trunc(number))
            return QLatin1Char('#') + QString::number(qint64(number));
        // 17 significant digits tell different doubles apart. Whole numbers beyond 2^53 can round
        // to one double and share a text, which only files them too widely.
        return QLatin1Char('#') + QString::number(number, 'g', 17);
    }
    case CalcValue::Boolean: return QStringLiteral("B%1").arg(value.Whole);
    case CalcValue::Date: return QStringLiteral("D%1").arg(value.Whole);
    case CalcValue::Text:
    // One prefix for both types, so that an encoded and a plain string with the same PlainText
    // meet in one bucket.
    case CalcValue::Encoded: return QLatin1Char('T') + PlainText(value);
    default: return std::nullopt;
    }
}

void KeyIndex::Put(int instance, const std::vector<CalcValue>& keys)
{
    // The old texts are known only from m_keyOf, so they must be cleared before the new ones are
    // written; otherwise the instance would stay under its former value too.
    Remove(instance);
    // The entry is made even when `keys` is empty: an instance without rows is then known to the
    // index but is no candidate for any key.
    std::vector<std::optional<QString>>& filed = m_keyOf[instance];
    for (const CalcValue& key : keys) {
        std::optional<QString> text = KeyText(key);
        if (text)
            m_byKey[*text].insert(instance);
        else
            m_loose.insert(instance);
        // Moved only after the insertion above has read it. An empty optional is recorded as well,
        // since it tells Remove to clear m_loose.
        filed.push_back(std::move(text));
    }
}

void KeyIndex::Remove(int instance)
{
    const auto filed = m_keyOf.find(instance);
    if (filed == m_keyOf.end())
        return;
    for (const std::optional<QString>& text : filed->second) {
        if (!text) {
            m_loose.erase(instance);
            continue;
        }
        const auto bucket = m_byKey.find(*text);
        // Two rows with the key 7 list "#7" twice. The first pass may already have dropped the
        // bucket, so the second must cope with finding none.
        if (bucket != m_byKey.end()) {
            bucket->erase(instance);
            if (bucket->empty())
                m_byKey.erase(bucket);
        }
    }
    // Erased last, because the loop reads its texts from this entry.
    m_keyOf.erase(filed);
}

bool KeyIndex::Candidates(const CalcValue& key, std::vector<int>& instances) const
{
    instances.clear();
    const std::optional<QString> text = KeyText(key);
    if (!text)
        return false;
    const auto bucket = m_byKey.constFind(*text);
    if (bucket == m_byKey.cend()) {
        // No bucket still answers true: only the loose instances can match, and an empty list
        // means that none does.
        instances.assign(m_loose.begin(), m_loose.end());
        return true;
    }
    // Both sets are sorted, so the union is ascending and free of duplicates: {2, 5} and {5, 9}
    // give 2, 5, 9. An instance is in both when one of its rows has this key and another row a key
    // that is not filed.
    std::set_union(bucket->begin(), bucket->end(), m_loose.begin(), m_loose.end(), std::back_inserter(instances));
    return true;
}

// Keys are the values a keyed aggregate compares (the visited instances' and the evaluating
// instance's, outside rows) and the values that name the instance a formula reads (also in rows).
void Core::PlanKeys()
{
    // Each form starts with an empty list, which `note` sizes when it marks the form's first key;
    // IsKeyNode relies on a short list meaning "no key".
    m_keyNodes.assign(m_schema.Forms().size(), {});
    const auto note = [&](int form, int node) {
        if (form < 0 || node < 0)
            return;
        std::vector<bool>& nodes = m_keyNodes[size_t(form)];
        nodes.resize(m_schema.Forms()[size_t(form)].Nodes.size());
        nodes[size_t(node)] = true;
    };
    for (const FormulaSite& site : m_schema.Sites())
        for (const AggregateFrame& frame : site.Code->Frames)
            if (frame.KeyRef >= 0 && frame.OwnKeyRef >= 0) {
                note(site.Code->Refs[size_t(frame.KeyRef)].Form, site.Code->Refs[size_t(frame.KeyRef)].Node);
                note(site.Code->Refs[size_t(frame.OwnKeyRef)].Form, site.Code->Refs[size_t(frame.OwnKeyRef)].Node);
            }
    for (const SchemaForm& form : m_schema.Forms())
        for (const std::vector<Dependent>& dependents : form.Dependents)
            for (const Dependent& dependent : dependents)
                if (dependent.Reach == Dependent::KeyedInstance || dependent.Reach == Dependent::KeyChange) {
                    // The two nodes belong to different forms: Key to the form whose value is
                    // watched, OwnKey to the form of the site that depends on it.
                    note(m_schema.FormIndexByNumber(form.Number), dependent.Key);
                    note(m_schema.Sites()[size_t(dependent.Site)].Form, dependent.OwnKey);
                } else if (dependent.Reach == Dependent::NumberedInstance) {
                    note(m_schema.Sites()[size_t(dependent.Site)].Form, dependent.OwnKey);
                }
    // A computed key is stored the general way, which files it anew; the quick ways to keep a
    // whole number in place would pass the index by.
    for (size_t site = 0; site < m_plans.size(); ++site)
        if (IsKeyNode(m_schema.Sites()[site].Form, m_schema.Sites()[site].Node)) {
            // Plans and sites share their index, so m_plans must be filled before this runs.
            m_plans[site].Quick = false;
            m_plans[site].WholeField = false;
        }
}

bool Core::IsKeyNode(int form, int node) const
{
    if (form < 0 || size_t(form) >= m_keyNodes.size())
        return false;
    const std::vector<bool>& nodes = m_keyNodes[size_t(form)];
    return node >= 0 && size_t(node) < nodes.size() && nodes[size_t(node)];
}

const KeyIndex* Core::KeysOf(const RootData& root, int form, int node) const
{
    if (!IsKeyNode(form, node))
        return nullptr;
    const SchemaForm& schemaForm = m_schema.Forms()[size_t(form)];
    const SchemaNode& keyNode = schemaForm.Nodes[size_t(node)];
    // Filed under numbers, not schema indexes. The index lives in the root's map, so the returned
    // pointer holds until ForgetKeys erases the entry or the root goes.
    const auto [at, made] = root.Keys.try_emplace({schemaForm.Number, keyNode.Number});
    if (made) {
        const auto instances = root.Forms.find(schemaForm.Number);
        if (instances != root.Forms.end())
            for (const auto& [number, data] : instances->second)
                at->second.Put(number, KeysIn(schemaForm, node, data));
    }
    return &at->second;
}

// The key's value in the instance, or its value in each row of its block.
std::vector<CalcValue> Core::KeysIn(const SchemaForm& form, int node, const InstanceData& data)
{
    const SchemaNode& keyNode = form.Nodes[size_t(node)];
    // A value that is not stored counts as the schema's default, so the instance is filed under
    // that default.
    if (!form.IsPerRow(node))
        return {FromCoreValue(data.Values.value(keyNode.Number, keyNode.Default))};
    std::vector<CalcValue> keys;
    const auto rows = data.Rows.constFind(form.Nodes[size_t(keyNode.Endless)].Number);
    if (rows != data.Rows.cend())
        for (const RowData& row : *rows)
            keys.push_back(FromCoreValue(row.Values.value(keyNode.Number, keyNode.Default)));
    return keys;
}

// Files one instance anew in the form's existing indexes; a negative `node` means all of them.
// Call it after the data has changed, as it reads the values from the root.
void Core::RefreshKeys(RootData& root, int form, int instance, int node) const
{
    // Indexes not made yet need no care: KeysOf will read the data as it is then.
    if (root.Keys.empty() || form < 0)
        return;
    const SchemaForm& schemaForm = m_schema.Forms()[size_t(form)];
    const auto instances = root.Forms.find(schemaForm.Number);
    const InstanceData* data = nullptr;
    if (instances != root.Forms.end()) {
        const auto found = instances->second.find(instance);
        data = found == instances->second.end() ? nullptr : &found->second;
    }
    // The map is ordered by form number first, so the smallest int as node number leads to the
    // form's first index. With (3,10), (3,12) and (4,1), form 3 visits the first two and stops.
    for (auto at = root.Keys.lower_bound({schemaForm.Number, std::numeric_limits<int>::min()});
         at != root.Keys.end() && at->first.first == schemaForm.Number; ++at) {
        const int nodeIndex = schemaForm.IndexByNumber.value(at->first.second, -1);
        if (nodeIndex < 0 || (node >= 0 && nodeIndex != node))
            continue;
        // An instance no longer in the root is taken out of the index.
        if (!data)
            at->second.Remove(instance);
        else
            at->second.Put(instance, KeysIn(schemaForm, nodeIndex, *data));
    }
}

// Takes the form's number, where RefreshKeys takes its index in the schema.
void Core::ForgetKeys(RootData& root, int formNumber)
{
    for (auto at = root.Keys.lower_bound({formNumber, std::numeric_limits<int>::min()});
         at != root.Keys.end() && at->first.first == formNumber;)
        at = root.Keys.erase(at);
}

// On false the caller has to consider every instance. `numbers` is left as it was when the root is
// unknown or the node is no key, and emptied when the key itself is not filed.
bool Core::KeyedInstanceNumbers(int root, int form, int node, const CalcValue& key, std::vector<int>& numbers) const
{
    const auto data = m_roots.find(root);
    if (data == m_roots.end())
        return false;
    const KeyIndex* index = KeysOf(data->second, form, node);
    return index && index->Candidates(key, numbers);
}

} // namespace vn::duzo
