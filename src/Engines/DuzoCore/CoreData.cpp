// Reading and writing values, listing children and meta data.
#include "Engines/DuzoCore/Core.h"

namespace vn::duzo {

const CompactValue* Core::KeptAt(const Location& loc, qsizetype* at) const
{
    const SchemaNode& node = loc.Form->Nodes[loc.Node];
    const CoreValueMap* values = &loc.Instance->Values;
    if (loc.Form->IsPerRow(loc.Node))
        values = &(*RowsOf(loc))[loc.Path.Row].Values;
    return values->find(node.Number, at);
}

CoreValue Core::ValueAt(const Location& loc, qsizetype* at) const
{
    const SchemaNode& node = loc.Form->Nodes[loc.Node];
    const CoreValueMap* values = &loc.Instance->Values;
    if (loc.Form->IsPerRow(loc.Node))
        values = &(*RowsOf(loc))[loc.Path.Row].Values;
    const qsizetype index = values->indexOf(node.Number);
    if (at)
        *at = index;
    return index >= 0 ? values->valueAt(index) : node.Default;
}

qsizetype Core::PutValue(const Location& loc, const CoreValue& value, qsizetype at)
{
    const SchemaNode& node = loc.Form->Nodes[loc.Node];
    CoreValueMap* values = &loc.Instance->Values;
    if (loc.Form->IsPerRow(loc.Node)) {
        const int block = loc.Form->Nodes[node.Endless].Number;
        values = &loc.Instance->Rows[block][loc.Path.Row].Values;
    }
    const qsizetype stored = values->insert(node.Number, value, at);
    TouchInstance(*loc.Instance);
    const int form = int(loc.Form - m_schema.Forms().data());
    if (IsKeyNode(form, loc.Node))
        RefreshKeys(*loc.Root, form, loc.Path.Inst, loc.Node);
    return stored;
}

void Core::StoreValue(const Location& loc, const CoreValue& value, Changes& changes, qsizetype at)
{
    MarkOldKeyReaders(changes, loc);
    PutValue(loc, value, at);
    Announce(loc.Path, loc.Form->FieldTypeOf(loc.Node), value, changes);
    MarkDependents(changes, loc, false, true);
}

// One notification per value and command: a value that changes again (unlocked, then computed)
// is announced once, with its last value, in the place of its first change.
void Core::Announce(const CorePath& path, int fieldType, const CoreValue& value, Changes& changes)
{
    IndexAnnounced(changes);
    changes.IndexedAttrs |= AttrBit(path.Attr);
    const qsizetype known = changes.Announced.FindOrInsert(
        path, qsizetype(changes.Fields.size()), [&](qsizetype at) -> const CorePath& { return changes.Fields[size_t(at)].Path; });
    if (known >= 0) {
        changes.Fields[size_t(known)].Value.Keep(value);
        return;
    }
    changes.Fields.push_back({path, fieldType, CompactValue(value)});
    changes.Indexed = changes.Fields.size();
    NoteChangedInstance(path, changes);
}

void Core::IndexAnnounced(Changes& changes)
{
    const auto pathOf = [&](qsizetype at) -> const CorePath& { return changes.Fields[size_t(at)].Path; };
    for (; changes.Indexed < changes.Fields.size(); ++changes.Indexed) {
        changes.IndexedAttrs |= AttrBit(changes.Fields[changes.Indexed].Path.Attr);
        changes.Announced.FindOrInsert(changes.Fields[changes.Indexed].Path, qsizetype(changes.Indexed), pathOf);
    }
}

void Core::NoteChangedInstance(const CorePath& path, Changes& changes)
{
    // Mostly the instance noted last.
    if (!changes.Instances.isEmpty()) {
        const CorePath& last = changes.Instances.constLast();
        if (last.Inst == path.Inst && last.Form == path.Form && last.Root == path.Root)
            return;
    }
    const CorePath instance{path.Root, path.Form, -1, path.Inst, -1};
    if (!changes.Instances.contains(instance))
        changes.Instances.append(instance);
}

// A value is addressed by an attribute; one inside an endless row needs its row. The kind is
// asked first: an address of a root, form or instance has no node to ask about rows.
bool Core::IsValueLocation(const std::optional<Location>& loc)
{
    return loc && loc->Kind == akAttribute && loc->Form && loc->Node >= 0
           && (!loc->Form->IsPerRow(loc->Node) || loc->Path.Row >= 0);
}

bool Core::ReadValue(CoreMessage& message)
{
    // A request without root that names "SchemaFingerprint" reads the core's own value: the
    // fingerprint of its schema, which files carry as "RootCrc". The program reads it so in every
    // engine mode. Any other path that names no root names nothing.
    if (message.Path.Root < 0 && message.Path.Form < 0 && message.Params.size() == 1
        && message.Params[0].Value.Type == vtString && message.Params[0].Value.Text == QStringView(kSchemaFingerprintName)) {
        CoreParam param;
        param.Kind = akNone;
        param.FieldType = ftInt;
        param.Value = CoreValue::MakeInteger(qint32(SchemaFingerprint()));
        message.Params = {param};
        return true;
    }
    const std::optional<Location> loc = Locate(message.Path);
    if (!IsValueLocation(loc))
        return false;
    CoreParam param;
    param.Kind = akNone;
    param.FieldType = loc->Form->FieldTypeOf(loc->Node);
    param.Path = loc->Path;
    param.Value = ValueAt(*loc);
    message.Params = {param};
    return true;
}

bool Core::WriteValue(CoreMessage& message, Changes& changes)
{
    const std::optional<Location> loc = Locate(message.Path);
    if (!IsValueLocation(loc) || message.Params.isEmpty())
        return false;
    const std::optional<CoreValue> value =
        CoerceToFieldType(message.Params[0].Value, loc->Form->FieldTypeOf(loc->Node));
    if (!value)
        return false;
    if (loc->Form->Nodes[loc->Node].Role == brRowCount)
        return WriteRowCount(*loc, *value, changes);
    const CoreValue current = ValueAt(*loc);
    if (!current.SameValue(*value) || current.Locked != value->Locked) {
        StoreValue(*loc, *value, changes);
        // A locked write to a computed value stands as entered; an unlocked one goes back to the formula.
        if (value->Locked == 0)
            MarkOwnFormula(changes, *loc);
    }
    return true;
}

bool Core::SetLocked(CoreMessage& message, Changes& changes)
{
    const std::optional<Location> loc = Locate(message.Path);
    if (!IsValueLocation(loc) || message.Params.isEmpty())
        return false;
    const CoreValue& flag = message.Params[0].Value;
    if (flag.Type != vtBoolean && !(flag.Type == vtInteger && (flag.Integer == 0 || flag.Integer == 1)))
        return false;
    CoreValue value = ValueAt(*loc);
    const qint16 locked = flag.Integer != 0 ? 1 : 0;
    if (value.Locked != locked) {
        value.Locked = locked;
        StoreValue(*loc, value, changes);
        // Unlocking a computed value gives it back to its formula at once.
        if (locked == 0)
            MarkOwnFormula(changes, *loc);
    }
    return true;
}

CoreParam Core::AddressParam(const Location& parent, int kind, int nodeIndex, int inst) const
{
    CoreParam param;
    param.Kind = kind;
    param.Value.Type = vtUndefined;
    param.Path = CorePath{parent.Path.Root, parent.Path.Form, -1, inst, -1};
    if (nodeIndex >= 0) {
        param.Path.Attr = parent.Form->Nodes[nodeIndex].Number;
        param.FieldType = parent.Form->FieldTypeOf(nodeIndex);
        if (parent.Form->Nodes[nodeIndex].Endless >= 0)
            param.Path.Row = parent.Path.Row;
    }
    return param;
}

// Children in schema order: the forms of a root that have instances, the instances of a form in
// ascending order, the nodes below an instance or node. An endless block lists its own attributes
// without a row and the contents of one row with a row.
bool Core::ListChildren(CoreMessage& message)
{
    const std::optional<Location> loc = Locate(message.Path);
    if (!loc)
        return false;
    QList<CoreParam> children;
    if (loc->Kind == akRoot) {
        for (const SchemaForm& form : m_schema.Forms()) {
            const auto it = loc->Root->Forms.find(form.Number);
            if (it == loc->Root->Forms.end() || it->second.empty())
                continue;
            CoreParam param;
            param.Kind = akForm;
            param.Value.Type = vtUndefined;
            param.Path = CorePath{loc->Path.Root, form.Number, -1, -1, -1};
            children.append(param);
        }
    } else if (loc->Kind == akForm) {
        for (const auto& [number, data] : loc->Root->Forms[loc->Path.Form])
            children.append(AddressParam(*loc, akInstance, -1, number));
    } else {
        const std::vector<int>& nodes = loc->Node >= 0 ? loc->Form->Nodes[loc->Node].Children : loc->Form->TopLevel;
        const bool endless = loc->Kind == akEndless;
        for (int index : nodes) {
            const bool ownAttribute = loc->Form->Nodes[index].Kind == akAttribute;
            if (endless && ownAttribute != (loc->Path.Row < 0))
                continue;
            children.append(AddressParam(*loc, loc->Form->Nodes[index].Kind, index, loc->Path.Inst));
        }
    }
    message.Params = children;
    return true;
}

bool Core::ReadMeta(CoreMessage& message)
{
    const std::optional<Location> loc = Locate(message.Path);
    if (!loc)
        return false;
    CoreParam param;
    param.Kind = loc->Kind;
    param.Value.Type = vtUndefined;
    param.Path = loc->Path;
    param.FieldType = loc->Node >= 0 ? loc->Form->FieldTypeOf(loc->Node) : ftInt;
    message.Params = {param};
    return true;
}

} // namespace vn::duzo
