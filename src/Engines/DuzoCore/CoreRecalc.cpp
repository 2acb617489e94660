// Recalculation. A command marks the formula values that its changes concern (MarkDependents for a
// changed value, MarkRowsChanged and MarkInstanceChanged for rows and instances); Recalculate then
// computes them formula by formula in the schema's calculation order, lowest first. A computed
// value that changes marks its own readers, which always come later in that order, so each value
// is computed once and only after everything it reads.
#include "Engines/DuzoCore/Core.h"
#include "Engines/DuzoCore/FormulaEvaluator.h"

#include <bit>

namespace vn::duzo {

namespace {

bool IsWholeFieldType(int fieldType)
{
    return fieldType == ftInt || fieldType == ftEnclNo || fieldType == ftInstanceNo || fieldType == ftAmount;
}

// A whole number for a whole field and a float for a float field stay as they are; the rest goes
// through the field type's coercion.
std::optional<CoreValue> CoerceFormulaResult(const CalcValue& result, int fieldType)
{
    const bool wholeField = IsWholeFieldType(fieldType);
    const bool floatField = fieldType == ftDouble || fieldType == ftShare || fieldType == ftPercent || fieldType == ftCurrency;
    if (result.Type == CalcValue::Integer && wholeField)
        return CoreValue::MakeInteger(result.Whole);
    if (result.Type == CalcValue::Float && floatField)
        return CoreValue::MakeDouble(result.Number);
    return CoerceToFieldType(ToCoreValue(result), fieldType);
}

// A root's data and one of its form instances (null where missing), through the root table as the
// caller holds it: const for reading, not for a value about to be kept.
template <class Roots>
auto LocateInstance(Roots& roots, int root, int form, int instance)
{
    using RootPtr = decltype(&roots.begin()->second);
    using InstancePtr = decltype(&roots.begin()->second.Forms.begin()->second.begin()->second);
    using Found = std::pair<RootPtr, InstancePtr>;
    const auto data = roots.find(root);
    if (data == roots.end())
        return Found{};
    const auto instances = data->second.Forms.find(form);
    if (instances == data->second.Forms.end())
        return Found{&data->second, nullptr};
    const auto found = instances->second.find(instance);
    return Found{&data->second, found == instances->second.end() ? nullptr : &found->second};
}

} // namespace

// Here, beside the pass that announces its values, so that it is inlined there.
Q_ALWAYS_INLINE void Core::AnnounceComputed(const CorePath& path, int fieldType, const CompactValue& value, Changes& changes)
{
    const qsizetype known =
        (changes.IndexedAttrs & AttrBit(path.Attr)) == 0
            ? -1
            : changes.Announced.Find(path, [&](qsizetype at) -> const CorePath& { return changes.Fields[size_t(at)].Path; });
    if (known >= 0) {
        changes.Fields[size_t(known)].Value = value;
        return;
    }
    changes.Fields.push_back({path, fieldType, value});
    // Values of one pass mostly belong to the instance noted last.
    if (!changes.Instances.isEmpty()) {
        const CorePath& last = changes.Instances.constLast();
        if (last.Inst == path.Inst && last.Form == path.Form && last.Root == path.Root)
            return;
    }
    NoteChangedInstance(path, changes);
}

qsizetype Core::StoreComputed(const Location& loc, const CoreValue& value, Changes& changes, qsizetype at)
{
    MarkOldKeyReaders(changes, loc);
    const qsizetype stored = PutValue(loc, value, at);
    AnnounceComputed(loc.Path, loc.Form->FieldTypeOf(loc.Node), CompactValue(value), changes);
    MarkDependents(changes, loc, false, true);
    return stored;
}

// Inlined where values are computed: the one value a formula waits for costs a few stores.
inline void Core::MarkCells(Changes& changes, int root, int site, int instance, int row)
{
    if (!changes.TrackDependents)
        return;
    if (instance < 0 && !m_converting.empty() && Defer(root, site))
        return;
    PendingQueue& queue = changes.Queue;
    if (queue.Root < 0)
        queue.Root = root;
    if (root == queue.Root && size_t(site) < queue.At.size()) {
        int& at = queue.At[size_t(site)];
        const int packed = at <= 0 ? PackCell(instance, row) : 0;
        if (at == 0 && packed < 0) {
            at = packed;
            queue.Marked[size_t(site) / 64] |= quint64(1) << (quint32(site) % 64);
            queue.From = std::min(queue.From, site);
            return;
        }
        if (packed < 0 && at == packed)
            return; // marked again for the value it waits for
    }
    MarkListed(changes, root, site, instance, row);
}

void Core::MarkListed(Changes& changes, int root, int site, int instance, int row)
{
    PendingCells& cells = PendingFor(changes, root, site);
    if (cells.AllInstances)
        return;
    if (instance < 0) {
        cells.AllInstances = true;
        cells.Cells.clear();
        return;
    }
    const std::pair<int, int> cell{instance, row};
    if (cells.Cells.empty() || cells.Cells.back() != cell)
        cells.Cells.push_back(cell);
}

Core::PendingCells& Core::PendingFor(Changes& changes, int root, int site)
{
    PendingQueue& queue = changes.Queue;
    if (queue.Root < 0)
        queue.Root = root;
    if (root != queue.Root)
        return OtherRootPendingFor(changes, root, site);
    if (queue.At.size() <= size_t(site)) {
        const size_t count = std::max(size_t(site) + 1, m_schema.Sites().size());
        queue.At.resize(count, 0);
        queue.Marked.resize((count + 63) / 64, 0);
    }
    int& at = queue.At[size_t(site)];
    if (at > 0)
        return queue.Entries[size_t(at - 1)];
    // A formula that waited for one value kept in the table moves it to an entry of its own.
    const int single = at;
    int entry;
    if (!queue.Free.empty()) {
        entry = queue.Free.back();
        queue.Free.pop_back();
    } else {
        entry = int(queue.Entries.size());
        queue.Entries.emplace_back();
    }
    at = entry + 1;
    queue.Marked[size_t(site) / 64] |= quint64(1) << (quint32(site) % 64);
    queue.From = std::min(queue.From, site);
    PendingCells& cells = queue.Entries[size_t(entry)];
    cells.AllInstances = false;
    if (single < 0)
        cells.Cells.push_back(UnpackCell(single));
    return cells;
}

Core::PendingCells& Core::OtherRootPendingFor(Changes& changes, int root, int site)
{
    const std::pair<int, int> key{site, root};
    std::vector<PendingSite>& pending = changes.Pending;
    if (!pending.empty() && pending.back().Site == site && pending.back().Root == root)
        return pending.back().Cells;
    const auto at = std::lower_bound(pending.begin(), pending.end(), key, [](const PendingSite& entry, const auto& k) {
        return std::pair<int, int>{entry.Site, entry.Root} > k;
    });
    if (at != pending.end() && at->Site == site && at->Root == root)
        return at->Cells;
    PendingSite entry{site, root, {}};
    if (!changes.SpareCells.empty()) {
        entry.Cells.Cells = std::move(changes.SpareCells.back());
        changes.SpareCells.pop_back();
    }
    return pending.insert(at, std::move(entry))->Cells;
}

inline int Core::NextMarked(PendingQueue& queue)
{
    size_t word = size_t(queue.From) / 64;
    const size_t words = queue.Marked.size();
    if (word < words) {
        // Mostly the next formula is marked in the same word as the one before.
        quint64 bits = queue.Marked[word] & (~quint64(0) << (quint32(queue.From) % 64));
        while (bits == 0 && ++word < words)
            bits = queue.Marked[word];
        if (bits != 0) {
            queue.From = int(word * 64) + std::countr_zero(bits);
            return queue.From;
        }
    }
    queue.From = int(words * 64);
    return -1;
}

// rowsMoved: the rows of the value's block were added, inserted or deleted; values of the same
// row moved with their rows, so only readers of other rows or instances are concerned.
void Core::MarkDependents(Changes& changes, const Location& loc, bool rowsMoved, bool oldKeyMarked)
{
    if (loc.Node >= 0)
        MarkReaders(changes, *loc.Form, loc.Node, loc.Path, loc.Root, loc.Instance, rowsMoved, oldKeyMarked);
}

// Before a value outside rows changes: where it is the key of keyed aggregates, the readers of the
// key it has now lose (or gain) the instance, so they are marked while that key can still be read.
void Core::MarkOldKeyReaders(Changes& changes, const Location& loc)
{
    if (!changes.TrackDependents || loc.Node < 0 || loc.Form->Dependents.empty() || !loc.Instance || loc.Path.Row >= 0)
        return;
    for (const Dependent& dependent : loc.Form->Dependents[size_t(loc.Node)])
        if (dependent.Reach == Dependent::KeyChange)
            MarkKeyedReaders(changes, *loc.Form, loc.Path.Root, *loc.Root, *loc.Instance, dependent);
}

// The readers of the value of `node` in `data`, an instance of `form` in `root`.
inline void Core::MarkReaders(Changes& changes, const SchemaForm& form, int node, const CorePath& path, RootData* root,
                              const InstanceData* data, bool rowsMoved, bool oldKeyMarked)
{
    if (!changes.TrackDependents || form.Dependents.empty())
        return;
    const int instance = path.Inst;
    for (const Dependent& dependent : form.Dependents[size_t(node)]) {
        switch (dependent.Reach) {
        case Dependent::SameRow:
            if (!rowsMoved)
                MarkCells(changes, path.Root, dependent.Site, instance, path.Row);
            break;
        case Dependent::SameInstance: MarkCells(changes, path.Root, dependent.Site, instance, -1); break;
        case Dependent::FixedInstance:
            if (instance == dependent.Instance)
                MarkCells(changes, path.Root, dependent.Site, -1, -1);
            break;
        case Dependent::AnyInstance: MarkCells(changes, path.Root, dependent.Site, -1, -1); break;
        case Dependent::KeyedInstance: MarkKeyedReaders(changes, form, path.Root, *root, *data, dependent); break;
        case Dependent::KeyChange:
            // Readers of the key it had are marked before it changes, where that is known.
            if (oldKeyMarked)
                MarkKeyedReaders(changes, form, path.Root, *root, *data, dependent);
            else
                MarkCells(changes, path.Root, dependent.Site, -1, -1);
            break;
        case Dependent::NumberedInstance: MarkNumberedReaders(changes, path.Root, *root, dependent, instance); break;
        }
    }
}

// The readers whose own key equals the changed instance's key, as the aggregate's first test
// compares them; an Undefined key on either side may concern any reader. A key that changes in
// the same command marks its own readers, so keys read here before they change do no harm.
void Core::MarkKeyedReaders(Changes& changes, const SchemaForm& form, int rootNumber, const RootData& root,
                            const InstanceData& data, const Dependent& dependent)
{
    const SchemaNode& keyNode = form.Nodes[dependent.Key];
    MarkReadersOfKey(changes, rootNumber, root, dependent, FromCoreValue(data.Values.value(keyNode.Number, keyNode.Default)));
}

void Core::MarkReadersOfKey(Changes& changes, int rootNumber, const RootData& root, const Dependent& dependent,
                            const CalcValue& key)
{
    const SchemaForm& reader = m_schema.Forms()[m_schema.Sites()[dependent.Site].Form];
    const SchemaNode& ownNode = reader.Nodes[dependent.OwnKey];
    const auto instances = root.Forms.find(reader.Number);
    if (key.Type == CalcValue::Undefined || instances == root.Forms.end()) {
        if (key.Type == CalcValue::Undefined)
            MarkCells(changes, rootNumber, dependent.Site, -1, -1);
        return;
    }
    const auto concerned = [&](int number, const InstanceData& other) {
        const CalcValue own = FromCoreValue(other.Values.value(ownNode.Number, ownNode.Default));
        if (own.Type == CalcValue::Undefined || SameCalcValue(key, own))
            MarkCells(changes, rootNumber, dependent.Site, number, -1);
    };
    // The readers filed under the key, where it is filed; every reader otherwise.
    const KeyIndex* index = KeysOf(root, m_schema.Sites()[dependent.Site].Form, dependent.OwnKey);
    std::vector<int>& numbers = m_keyNumbers;
    if (index && index->Candidates(key, numbers)) {
        for (int number : numbers) {
            const auto other = instances->second.find(number);
            if (other != instances->second.end())
                concerned(number, other->second);
        }
        return;
    }
    for (const auto& [number, other] : instances->second)
        concerned(number, other);
}

// The values of a formula that reads the instance one of its own values names: where that value
// is the changed instance's number. A value that is no whole number names no instance.
void Core::MarkNumberedReaders(Changes& changes, int rootNumber, const RootData& root, const Dependent& dependent,
                               int instance)
{
    const FormulaSite& site = m_schema.Sites()[dependent.Site];
    const SchemaForm& reader = m_schema.Forms()[site.Form];
    const SchemaNode& ownNode = reader.Nodes[dependent.OwnKey];
    const auto instances = root.Forms.find(reader.Number);
    if (instances == root.Forms.end())
        return;
    const auto names = [&](const CoreValueMap& values) {
        const CalcValue own = FromCoreValue(values.value(ownNode.Number, ownNode.Default));
        return (own.Type == CalcValue::Integer && own.Whole == instance)
               || (own.Type == CalcValue::Float && own.Number == double(instance));
    };
    const bool ownPerRow = reader.IsPerRow(dependent.OwnKey);
    const int block = ownPerRow ? reader.Nodes[ownNode.Endless].Number : -1;
    const bool perRow = reader.IsPerRow(site.Node);
    const auto visit = [&](int number, const InstanceData& other) {
        if (!ownPerRow) {
            if (names(other.Values))
                MarkCells(changes, rootNumber, dependent.Site, number, -1);
            return;
        }
        const auto rows = other.Rows.constFind(block);
        if (rows == other.Rows.cend())
            return;
        for (int row = 0; row < int(rows->size()); ++row)
            if (names((*rows)[size_t(row)].Values))
                MarkCells(changes, rootNumber, dependent.Site, number, perRow ? row : -1);
    };
    // The readers filed under the number; every reader where there is no index.
    const KeyIndex* index = KeysOf(root, site.Form, dependent.OwnKey);
    std::vector<int>& numbers = m_keyNumbers;
    if (index && index->Candidates(CalcValue::MakeInteger(instance), numbers)) {
        for (int number : numbers) {
            const auto other = instances->second.find(number);
            if (other != instances->second.end())
                visit(number, other->second);
        }
        return;
    }
    for (const auto& [number, other] : instances->second)
        visit(number, other);
}

// Rows newFrom to newTo - 1 of the block are new and get their formulas computed; when rows
// moved (shifted), formulas that depend on a row's position are computed in every row. Readers of
// the block's columns are concerned either way.
void Core::MarkRowsChanged(Changes& changes, const Location& loc, int block, int newFrom, int newTo, bool shifted)
{
    const SchemaForm& form = *loc.Form;
    for (int site : form.Sites) {
        const FormulaSite& formula = m_schema.Sites()[site];
        if (!form.IsPerRow(formula.Node) || form.Nodes[formula.Node].Endless != block)
            continue;
        if (shifted && formula.Code->UsesRowPosition) {
            MarkCells(changes, loc.Path.Root, site, loc.Path.Inst, -1);
            continue;
        }
        for (int row = newFrom; row < newTo; ++row)
            MarkCells(changes, loc.Path.Root, site, loc.Path.Inst, row);
    }
    for (int index = 0; index < int(form.Nodes.size()); ++index) {
        if (form.Nodes[index].Endless != block || !form.IsPerRow(index))
            continue;
        Location column = loc;
        column.Kind = akAttribute;
        column.Node = index;
        column.Path.Attr = form.Nodes[index].Number;
        column.Path.Row = -1;
        MarkDependents(changes, column, true);
    }
}

// No instance of the form in the root, or one: the first came or the last went.
static bool FewInstances(const RootData& root, const SchemaForm& form)
{
    const auto instances = root.Forms.find(form.Number);
    return instances == root.Forms.end() || instances->second.size() <= 1;
}

// An instance came, went or got another number: formulas that read other instances of its form
// are concerned, and a new (or renumbered) instance has its own formulas computed.
void Core::MarkInstanceChanged(Changes& changes, int root, int form, int instance, bool computeIt,
                               const InstanceData* gone)
{
    const SchemaForm& schemaForm = m_schema.Forms()[form];
    for (int site : schemaForm.Watchers)
        MarkCells(changes, root, site, -1, -1);
    if (!schemaForm.KeyedWatchers.empty()) {
        const auto rootData = m_roots.find(root);
        const InstanceData* data = gone ? gone : FindInstanceData(root, schemaForm.Number, instance);
        for (const Dependent& watcher : schemaForm.KeyedWatchers) {
            if (rootData != m_roots.end() && watcher.Reach == Dependent::NumberedInstance)
                MarkNumberedReaders(changes, root, rootData->second, watcher, instance);
            else if (rootData == m_roots.end() || !data || (watcher.Guarded && FewInstances(rootData->second, schemaForm)))
                MarkCells(changes, root, watcher.Site, -1, -1);
            else
                MarkKeyedReaders(changes, schemaForm, root, rootData->second, *data, watcher);
        }
    }
    if (computeIt)
        for (int site : schemaForm.Sites)
            MarkCells(changes, root, site, instance, -1);
}

// An unlocked formula value is the formula's: unlocking or writing it unlocked computes it anew.
void Core::MarkOwnFormula(Changes& changes, const Location& loc)
{
    const int site = loc.Form->Nodes[loc.Node].Site;
    if (site >= 0)
        MarkCells(changes, loc.Path.Root, site, loc.Path.Inst, loc.Path.Row);
}

namespace {

bool IsWholeStepOp(quint8 op)
{
    return op == opAdd || op == opSubtract || op == opMultiply;
}

bool IsLoadOutsideRows(const ProgramStep& step)
{
    return step.Kind == ProgramStep::Load && step.Op == ProgramStep::kOutsideRows;
}

// As the program's whole-number arithmetic: false on overflow, which the program takes on as a float.
Q_ALWAYS_INLINE bool QuickArithmetic(quint8 op, qint64 a, qint64 b, qint64& result)
{
    switch (op) {
    case opAdd: return !__builtin_add_overflow(a, b, &result);
    case opSubtract: return !__builtin_sub_overflow(a, b, &result);
    default: return !__builtin_mul_overflow(a, b, &result);
    }
}

} // namespace

// A load of a value outside rows and one step of whole arithmetic with a whole literal or a second
// such load: what most formulas of a form are.
void Core::PlanQuick(const ProgramStep* steps, size_t count, SitePlan& plan)
{
    const bool withLiteral = count == 2 && IsLoadOutsideRows(steps[0]) && steps[1].Kind == ProgramStep::ArithmeticLiteral
                             && steps[1].LiteralType == CalcValue::Integer;
    const bool withField = count == 3 && IsLoadOutsideRows(steps[0]) && IsLoadOutsideRows(steps[1])
                           && steps[2].Kind == ProgramStep::Arithmetic;
    if (!withLiteral && !withField)
        return;
    const ProgramStep& arithmetic = steps[count - 1];
    if (!IsWholeStepOp(arithmetic.Op))
        return;
    plan.Quick = true;
    plan.QuickOp = arithmetic.Op;
    plan.QuickLeft = steps[0].Count;
    plan.LeftRef = steps[0].Index;
    if (withLiteral) {
        plan.QuickLiteral = arithmetic.Whole;
    } else {
        plan.QuickRight = steps[1].Count;
        plan.RightRef = steps[1].Index;
    }
}

// As MarkCells for each reader, the queue's table taking the reader's one waiting value without a call.
Q_ALWAYS_INLINE void Core::MarkSameInstance(Changes& changes, const SitePlan& plan, int root, int instance)
{
    if (!changes.TrackDependents)
        return;
    PendingQueue& queue = changes.Queue;
    const int packed = PackCell(instance, -1);
    const bool table = root == queue.Root && packed < 0;
    const int* reader = m_readers.data() + plan.ReadersAt;
    for (const int* end = reader + plan.ReaderCount; reader != end; ++reader) {
        const int site = *reader;
        if (table && size_t(site) < queue.At.size() && queue.At[size_t(site)] == 0) {
            queue.At[size_t(site)] = packed;
            queue.Marked[size_t(site) / 64] |= quint64(1) << (quint32(site) % 64);
            queue.From = std::min(queue.From, site);
            continue;
        }
        MarkCells(changes, root, site, instance, -1);
    }
}

// Where the formula's value, its operands and the result are plain whole numbers, this is what
// RecomputeCell does for them, without the program's loop, the located path or the coercion.
Q_ALWAYS_INLINE bool Core::RecomputeQuick(int root, int site, int instance, Changes& changes)
{
    const SitePlan& plan = m_plans[size_t(site)];
    if (!plan.Quick || instance <= 0 || m_nesting > kMaxNesting)
        return false;
    InstanceData* data = CellInstance(root, plan.FormNumber, instance, changes);
    if (!data)
        return false;
    int* slotOf = &m_slots[size_t(plan.Slots)];
    const CoreValueMap& values = data->Values;
    const CompactValue* kept = values.findFrom(plan.NodeNumber, slotOf[0]);
    if (!kept || !kept->IsPlainInteger() || kept->Locked() != 0)
        return false;
    const CompactValue* left = values.findFrom(plan.QuickLeft, slotOf[1 + plan.LeftRef]);
    if (!left || !left->IsPlainInteger())
        return false;
    qint64 right = plan.QuickLiteral;
    if (plan.QuickRight >= 0) {
        const CompactValue* other = values.findFrom(plan.QuickRight, slotOf[1 + plan.RightRef]);
        if (!other || !other->IsPlainInteger())
            return false;
        right = other->Whole();
    }
    qint64 result;
    if (!QuickArithmetic(plan.QuickOp, left->Whole(), right, result))
        return false;
    ++m_evaluated;
    if (kept->Whole() == result)
        return true;
    // The slot is where the value was found.
    data->Values.keepIntegerAt(slotOf[0], result);
    TouchInstance(*data);
    if ((changes.IndexedAttrs & AttrBit(plan.NodeNumber)) == 0) {
        // Not announced before the pass (see AnnounceComputed): its entry is made in place.
        ChangedField& field = changes.Fields.emplace_back();
        field.Path = CorePath{root, plan.FormNumber, plan.NodeNumber, instance, -1};
        field.FieldType = plan.FieldType;
        field.Value.KeepInteger(result, 0);
        if (!changes.LastCell.Noted)
            NoteChangedInstance(field.Path, changes);
    } else {
        CompactValue announced;
        announced.KeepInteger(result, 0);
        AnnounceComputed(CorePath{root, plan.FormNumber, plan.NodeNumber, instance, -1}, plan.FieldType, announced,
                         changes);
    }
    changes.LastCell.Noted = true;
    if (plan.ReaderCount >= 0)
        MarkSameInstance(changes, plan, root, instance);
    else
        MarkReaders(changes, m_schema.Forms()[size_t(plan.FormIndex)], plan.NodeIndex,
                    CorePath{root, plan.FormNumber, plan.NodeNumber, instance, -1}, changes.LastCell.Owner, data);
    return true;
}

// One sweep over the queue, in calculation order; the formulas of other roots take their turn
// by (site, root) among them.
void Core::Recalculate(Changes& changes)
{
    IndexAnnounced(changes);
    changes.LastCell.Data = nullptr;
    PendingQueue& queue = changes.Queue;
    // Commands in a row mostly change about as many values (figure after figure typed into one
    // field): a pass makes room for as many as the command before announced at once, in place of
    // growing the list step by step into fresh memory.
    if (queue.From != std::numeric_limits<int>::max() && changes.Fields.capacity() < m_announcedBefore)
        changes.Fields.reserve(m_announcedBefore);
    while (true) {
        const int site = NextMarked(queue);
        const bool other = !changes.Pending.empty();
        if (site < 0 && !other)
            break;
        if (other && (site < 0 || std::pair{changes.Pending.back().Site, changes.Pending.back().Root}
                                      < std::pair{site, queue.Root})) {
            PendingSite next = std::move(changes.Pending.back());
            changes.Pending.pop_back();
            RecomputeSite(next.Root, next.Site, next.Cells, changes);
            next.Cells.Cells.clear();
            changes.SpareCells.push_back(std::move(next.Cells.Cells));
            continue;
        }
        const int at = queue.At[size_t(site)];
        queue.At[size_t(site)] = 0;
        queue.Marked[size_t(site) / 64] &= ~(quint64(1) << (quint32(site) % 64));
        // Mostly the one value of the formula that reads a changed value, kept in the table.
        if (at < 0) {
            const auto [instance, row] = UnpackCell(at);
            if (RecomputeQuick(queue.Root, site, instance, changes))
                continue;
            if (!m_plans[size_t(site)].PerRow || row >= 0)
                RecomputeCell(queue.Root, site, instance, m_plans[size_t(site)].PerRow ? row : -1, changes);
            else
                RecomputeRows(queue.Root, site, instance, changes);
            continue;
        }
        const int entry = at - 1;
        // An entry of one value is free again before the value is computed.
        PendingCells& waiting = queue.Entries[size_t(entry)];
        if (!waiting.AllInstances && waiting.Cells.size() == 1
            && (!m_plans[size_t(site)].PerRow || waiting.Cells[0].second >= 0)) {
            const auto [instance, row] = waiting.Cells[0];
            waiting.Cells.clear();
            queue.Free.push_back(entry);
            RecomputeCell(queue.Root, site, instance, m_plans[size_t(site)].PerRow ? row : -1, changes);
            continue;
        }
        // Taken out: readers marked meanwhile may add entries and move the list.
        PendingCells cells = std::move(queue.Entries[size_t(entry)]);
        RecomputeSite(queue.Root, site, cells, changes);
        cells.Cells.clear();
        queue.Entries[size_t(entry)].Cells = std::move(cells.Cells);
        queue.Free.push_back(entry);
    }
    queue.Root = -1;
    queue.From = std::numeric_limits<int>::max();
}

// Every formula of the root, in calculation order; nothing needs marking on the way.
void Core::RecomputeRoot(int root, Changes& changes)
{
    PendingCells all;
    all.AllInstances = true;
    const bool track = std::exchange(changes.TrackDependents, false);
    IndexAnnounced(changes);
    changes.LastCell.Data = nullptr;
    for (int site = 0; site < int(m_schema.Sites().size()); ++site)
        RecomputeSite(root, site, all, changes);
    changes.TrackDependents = track;
    // Every formula is current now, the waiting ones too.
    m_deferred.erase(root);
}

bool Core::RecomputeRootCommand(const CoreMessage& message, Changes& changes)
{
    if (!HasRoot(message.Path.Root))
        return false;
    // Every command counts a generation: right after the root was loaded, which computed it
    // whole, nothing has changed since, inside the core or outside.
    const auto whole = m_computedWholeAt.find(message.Path.Root);
    if (whole != m_computedWholeAt.end() && whole->second + 1 == m_generation)
        return true;
    RecomputeRoot(message.Path.Root, changes);
    return true;
}

void Core::RecomputeSite(int root, int site, PendingCells& cells, Changes& changes)
{
    const FormulaSite& formula = m_schema.Sites()[site];
    const SchemaForm& form = m_schema.Forms()[formula.Form];
    const bool perRow = m_plans[size_t(site)].PerRow;
    if (cells.AllInstances) {
        for (int instance : InstanceNumbers(root, form.Number))
            RecomputeRows(root, site, instance, changes);
        return;
    }
    // Instance by instance; row -1 sorts first and stands for every row of its instance.
    std::vector<std::pair<int, int>>& list = cells.Cells;
    if (list.size() == 1 && (!perRow || list[0].second >= 0)) {
        RecomputeCell(root, site, list[0].first, perRow ? list[0].second : -1, changes);
        return;
    }
    if (list.size() > 1) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    for (size_t i = 0; i < list.size();) {
        const int instance = list[i].first;
        size_t next = i;
        while (next < list.size() && list[next].first == instance)
            ++next;
        if (!perRow || list[i].second < 0) {
            RecomputeRows(root, site, instance, changes);
        } else {
            for (size_t k = i; k < next; ++k)
                RecomputeCell(root, site, instance, list[k].second, changes);
        }
        i = next;
    }
}

// Every value of the formula in the instance: one, or one per row.
void Core::RecomputeRows(int root, int site, int instance, Changes& changes)
{
    const SitePlan& plan = m_plans[size_t(site)];
    if (!plan.PerRow) {
        RecomputeCell(root, site, instance, -1, changes);
        return;
    }
    const int form = m_schema.Forms()[m_schema.Sites()[site].Form].Number;
    // Counted again at every row: a call may add or delete rows meanwhile.
    for (int row = 0;; ++row) {
        const InstanceData* data = FindInstanceData(root, form, instance);
        const auto found = data ? data->Rows.constFind(plan.Block) : QHash<int, std::vector<RowData>>::const_iterator();
        if (!data || found == data->Rows.cend() || row >= int(found->size()))
            break;
        RecomputeCell(root, site, instance, row, changes);
    }
}

// A locked value was entered and stands; an unlocked one becomes the formula's result, coerced to
// the field type like a written value.
void Core::RecomputeCell(int root, int site, int instance, int row, Changes& changes)
{
    const FormulaSite& formula = m_schema.Sites()[size_t(site)];
    const SitePlan& plan = m_plans[size_t(site)];
    const SchemaForm& form = m_schema.Forms()[size_t(formula.Form)];
    const SchemaNode& node = form.Nodes[size_t(formula.Node)];
    const quint64 generation = m_generation;
    InstanceData* data = CellInstance(root, form.Number, instance, changes);
    if (!data)
        return;
    RootData* const owner = changes.LastCell.Owner;
    const CoreValueMap* values = &data->Values;
    if (plan.PerRow) {
        const auto rows = data->Rows.constFind(plan.Block);
        if (row < 0 || rows == data->Rows.cend() || row >= int(rows->size()))
            return;
        values = &(*rows)[size_t(row)].Values;
    }
    int& slot = m_slots[size_t(plan.Slots)];
    const CompactValue* kept = values->findFrom(node.Number, slot);
    qsizetype at = kept ? slot : -1;
    if ((kept ? kept->Locked() : node.Default.Locked) != 0)
        return;
    const CorePath path{root, form.Number, node.Number, instance, row};
    ProgramValue number;
    bool compiled = false;
    if (m_nesting <= kMaxNesting) {
        ++m_evaluated;
        int* refSlots = &m_slots[size_t(plan.Slots) + 1];
        compiled = plan.Direct ? FormulaEvaluator::RunOwnSteps(m_schema, *formula.Code, formula.Form,
                                                               m_steps.data() + plan.Steps, size_t(plan.StepCount),
                                                               instance > 0 ? data : nullptr, row, refSlots, number)
                               : RunCompiled(formula, path, data, refSlots, number);
        // A whole result where a whole number stands in a whole field is kept in place, without
        // making values on the way. A program sends no command, so what was located stays valid.
        if (compiled && number.Type == CalcValue::Integer && plan.WholeField && kept && kept->IsPlainInteger()) {
            if (kept->Whole() != number.Whole) {
                CoreValueMap& target = plan.PerRow ? data->Rows[plan.Block][size_t(row)].Values : data->Values;
                target.keepIntegerAt(at, number.Whole);
                TouchInstance(*data);
                CompactValue announced;
                announced.KeepInteger(number.Whole, 0);
                AnnounceComputed(path, node.FieldType, announced, changes);
                MarkReaders(changes, form, formula.Node, path, owner, data);
            }
            return;
        }
    }
    CalcValue result = CalcValue::MakeUndefined();
    if (m_nesting > kMaxNesting)
        TraceEvaluation(path, QStringLiteral("recalculation nested deeper than %1 levels").arg(kMaxNesting));
    else if (!compiled)
        result = EvaluateTree(formula, path, data);
    else
        result = ProgramResult(number);
    const int fieldType = node.FieldType;
    std::optional<CoreValue> value = CoerceFormulaResult(result, fieldType);
    if (!value) {
        TraceEvaluation(path, QStringLiteral("a %1 does not fit the field type").arg(QLatin1String(KindName(result.Type))));
        value = CoreValue::MakeUndefined();
    }
    value->Locked = 0;
    // Located again when the evaluation sent commands: they may have moved, changed or removed
    // the value.
    std::optional<Location> loc;
    CoreValue current;
    if (m_generation == generation) {
        loc = CellLocation(formula, path, owner, data);
        current = kept ? kept->Value() : node.Default;
    } else {
        loc = Locate(path);
        if (!loc)
            return;
        current = ValueAt(*loc, &at);
    }
    // A value stored for the first time (a form made) leaves its place for the next recalculation.
    if (current.Locked == 0 && !current.SameValue(*value))
        slot = int(StoreComputed(*loc, *value, changes, at));
}

// The instance of a formula's value: mostly the one of the value computed before.
inline InstanceData* Core::CellInstance(int root, int form, int instance, Changes& changes)
{
    const auto& last = changes.LastCell;
    if (last.Data && last.Generation == m_generation && last.Root == root && last.Form == form
        && last.Instance == instance)
        return last.Data;
    return FindCellInstance(root, form, instance, changes);
}

InstanceData* Core::FindCellInstance(int root, int form, int instance, Changes& changes)
{
    auto& last = changes.LastCell;
    last.Data = nullptr;
    const auto [rootData, data] = LocateInstance(m_roots, root, form, instance);
    if (!data)
        return nullptr;
    last = {root, form, instance, m_generation, rootData, data, false};
    return last.Data;
}

Core::Location Core::CellLocation(const FormulaSite& site, const CorePath& path, RootData* root, InstanceData* data) const
{
    Location loc;
    loc.Form = &m_schema.Forms()[size_t(site.Form)];
    loc.Kind = loc.Form->Nodes[size_t(site.Node)].Kind;
    loc.Root = root;
    loc.Instance = data;
    loc.Node = site.Node;
    loc.Path = path;
    return loc;
}

namespace {

EvalScope RecalcScope(const FormulaSite& site, const CorePath& path, const InstanceData* data)
{
    EvalScope scope;
    scope.Data = data;
    scope.Root = path.Root;
    scope.Form = site.Form;
    scope.Instance = path.Inst;
    scope.Row = path.Row;
    scope.Caller = path;
    return scope;
}

} // namespace

bool Core::RunCompiled(const FormulaSite& site, const CorePath& path, const InstanceData* data, int* refSlots,
                       ProgramValue& result)
{
    if (site.Code->Program.Steps.empty())
        return false;
    // A program sends no command, so the schema and its formula stay while it runs.
    EvalScope scope = RecalcScope(site, path, data);
    scope.Slots = refSlots;
    FormulaEvaluator evaluator(*this, *site.Code, scope);
    return evaluator.RunSteps(site.Code->Program, result);
}

void Core::PlanSites()
{
    const std::vector<FormulaSite>& sites = m_schema.Sites();
    m_plans.assign(sites.size(), {});
    m_steps.clear();
    m_readers.clear();
    size_t taken = 0;
    for (size_t site = 0; site < sites.size(); ++site) {
        const SchemaForm& form = m_schema.Forms()[sites[site].Form];
        SitePlan& plan = m_plans[site];
        plan.PerRow = form.IsPerRow(sites[site].Node);
        plan.Block = plan.PerRow ? form.Nodes[form.Nodes[sites[site].Node].Endless].Number : -1;
        plan.Slots = int(taken);
        plan.Direct = FormulaEvaluator::RunsOwnSteps(*sites[site].Code, sites[site].Form);
        if (plan.Direct) {
            plan.Steps = int(m_steps.size());
            FormulaEvaluator::LayOutOwnSteps(m_schema, *sites[site].Code, sites[site].Form, m_steps);
            plan.StepCount = int(m_steps.size()) - plan.Steps;
        }
        plan.WholeField = IsWholeFieldType(form.Nodes[size_t(sites[site].Node)].FieldType);
        plan.FormIndex = sites[site].Form;
        plan.FormNumber = form.Number;
        plan.NodeIndex = sites[site].Node;
        plan.NodeNumber = form.Nodes[size_t(sites[site].Node)].Number;
        plan.FieldType = form.Nodes[size_t(sites[site].Node)].FieldType;
        if (plan.Direct && !plan.PerRow && plan.WholeField)
            PlanQuick(m_steps.data() + plan.Steps, size_t(plan.StepCount), plan);
        if (plan.Quick) {
            const std::vector<Dependent> none;
            const std::vector<Dependent>& readers =
                form.Dependents.empty() ? none : form.Dependents[size_t(sites[site].Node)];
            const bool same = std::all_of(readers.begin(), readers.end(), [](const Dependent& reader) {
                return reader.Reach == Dependent::SameInstance;
            });
            if (same) {
                plan.ReadersAt = int(m_readers.size());
                plan.ReaderCount = int(readers.size());
                for (const Dependent& reader : readers)
                    m_readers.push_back(reader.Site);
            }
        }
        taken += 1 + sites[site].Code->Refs.size();
    }
    m_slots.assign(taken, -1);
}

CalcValue Core::EvaluateTree(const FormulaSite& site, const CorePath& path, const InstanceData* data)
{
    const std::shared_ptr<const Formula> code = site.Code;
    FormulaEvaluator evaluator(*this, *code, RecalcScope(site, path, data));
    return evaluator.Evaluate(*code->Root);
}

const InstanceData* Core::FindInstanceData(int root, int form, int instance) const
{
    return LocateInstance(m_roots, root, form, instance).second;
}

std::vector<int> Core::InstanceNumbers(int root, int form) const
{
    std::vector<int> numbers;
    const auto data = m_roots.find(root);
    if (data == m_roots.end())
        return numbers;
    const auto instances = data->second.Forms.find(form);
    if (instances != data->second.Forms.end())
        for (const auto& entry : instances->second)
            numbers.push_back(entry.first);
    return numbers;
}

void Core::TraceEvaluation(const CorePath& path, const QString& why)
{
    QString where;
    if (!PathToText(path, where))
        where = QStringLiteral("?");
    m_trace << where + QStringLiteral(": ") + why;
    ++m_traced;
    if (m_trace.size() > kTraceLines)
        m_trace.removeFirst();
}

bool Core::NotifyHost(CoreMessage& message)
{
    if (!m_host)
        return false;
    m_host->Notify(message);
    return true;
}

} // namespace vn::duzo
