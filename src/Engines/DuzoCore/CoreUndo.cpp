// Undo levels: each level keeps the root's data as it was when the level began, so returning to a
// level restores values, locks, rows and instances alike.
#include "Engines/DuzoCore/Core.h"

namespace vn::duzo {

bool Core::BeginUndo(const CoreMessage& message)
{
    const auto root = m_roots.find(message.Path.Root);
    if (root == m_roots.end())
        return false;
    m_undo[message.Path.Root].push_back(root->second);
    return true;
}

bool Core::EndUndo(const CoreMessage& message)
{
    if (!HasRoot(message.Path.Root))
        return false;
    m_undo.erase(message.Path.Root);
    return true;
}

bool Core::ReadUndoLevel(CoreMessage& message)
{
    if (!HasRoot(message.Path.Root))
        return false;
    const auto levels = m_undo.find(message.Path.Root);
    CoreParam param;
    param.Kind = akNone;
    param.Path = message.Path;
    param.Value = CoreValue::MakeInteger(levels == m_undo.end() ? 0 : qint64(levels->second.size()));
    message.Params = {param};
    return true;
}

// Returns to the state before level + 1 began; a level at or above the current one changes nothing.
bool Core::UndoTo(const CoreMessage& message, Changes& changes)
{
    const auto root = m_roots.find(message.Path.Root);
    if (root == m_roots.end() || message.Params.isEmpty())
        return false;
    const CoreValue& value = message.Params[0].Value;
    if ((value.Type != vtInteger && value.Type != vtSmallInt) || value.Integer < 0)
        return false;
    std::vector<RootData>& levels = m_undo[message.Path.Root];
    if (value.Integer >= qint64(levels.size()))
        return true;
    RootData before = std::move(root->second);
    root->second = std::move(levels[size_t(value.Integer)]);
    levels.resize(size_t(value.Integer));
    // The entered values are back; the formulas follow them before the differences are announced,
    // so each value that differs in the end is announced once.
    Changes unannounced;
    RecomputeRoot(message.Path.Root, unannounced);
    AnnounceDifferences(message.Path.Root, before, changes);
    return true;
}

namespace {

bool SameSlot(const CoreValue& a, const CoreValue& b)
{
    return a.SameValue(b) && a.Locked == b.Locked;
}

const InstanceData kNoInstance;
const std::vector<RowData> kNoRows;

const std::vector<RowData>& RowsIn(const InstanceData& data, int block)
{
    const auto rows = data.Rows.constFind(block);
    return rows == data.Rows.cend() ? kNoRows : *rows;
}

} // namespace

// Every value of the restored data that differs from the data before is announced, so that views
// redraw it; instances that the return removed are not announced.
void Core::AnnounceDifferences(int root, const RootData& before, Changes& changes)
{
    for (const auto& [formNumber, instances] : m_roots[root].Forms) {
        const SchemaForm* form = m_schema.FormByNumber(formNumber);
        const auto oldForm = before.Forms.find(formNumber);
        for (const auto& [instNumber, data] : instances) {
            const InstanceData* old = &kNoInstance;
            if (oldForm != before.Forms.end() && oldForm->second.count(instNumber))
                old = &oldForm->second.at(instNumber);
            for (int index = 0; index < int(form->Nodes.size()); ++index) {
                const SchemaNode& node = form->Nodes[index];
                if (node.Kind != akAttribute)
                    continue;
                const CorePath path{root, formNumber, node.Number, instNumber, -1};
                if (!form->IsPerRow(index)) {
                    const CoreValue now = data.Values.value(node.Number, node.Default);
                    if (!SameSlot(now, old->Values.value(node.Number, node.Default)))
                        Announce(path, node.FieldType, now, changes);
                    continue;
                }
                const int block = form->Nodes[node.Endless].Number;
                const std::vector<RowData>& rows = RowsIn(data, block);
                const std::vector<RowData>& oldRows = RowsIn(*old, block);
                for (int row = 0; row < int(rows.size()); ++row) {
                    const CoreValue now = rows[row].Values.value(node.Number, node.Default);
                    const CoreValue was =
                        row < int(oldRows.size()) ? oldRows[row].Values.value(node.Number, node.Default) : node.Default;
                    if (!SameSlot(now, was))
                        Announce(CorePath{root, formNumber, node.Number, instNumber, row}, node.FieldType, now, changes);
                }
            }
        }
    }
}

} // namespace vn::duzo
