// Reading referenced values and walking the rows and instances that aggregates visit. Every read
// looks its instance up again when the core's data changed meanwhile (a call may send commands
// that add or delete rows and instances), so no pointer outlives a change.
#include "Engines/DuzoCore/Core.h"
#include "Engines/DuzoCore/FormulaEvaluator.h"

#include <cmath>

namespace vn::duzo {

const InstanceData* FormulaEvaluator::FindInstance(int form, int instance)
{
    const quint64 generation = m_core.DataGeneration();
    if (m_cache.Data && m_cache.Form == form && m_cache.Instance == instance && m_cache.Generation == generation)
        return m_cache.Data;
    const InstanceData* data =
        m_core.FindInstanceData(m_scope.Root, m_core.GetSchema().Forms()[form].Number, instance);
    m_cache = {form, instance, generation, data};
    return data;
}

const std::vector<RowData>* FormulaEvaluator::FindRows(const InstanceData* data, int block)
{
    const quint64 generation = m_core.DataGeneration();
    if (m_rowsCache.Data == data && m_rowsCache.Block == block && m_rowsCache.Generation == generation)
        return m_rowsCache.Rows;
    const auto rows = data->Rows.constFind(block);
    m_rowsCache = {data, block, generation, rows == data->Rows.cend() ? nullptr : &*rows};
    return m_rowsCache.Rows;
}

std::optional<qint64> FormulaEvaluator::WholeNumber(const CalcValue& value, const char* what)
{
    if (value.Type == CalcValue::Integer)
        return value.Whole;
    if (value.Type == CalcValue::Float && std::isfinite(value.Number) && value.Number == std::trunc(value.Number)
        && std::fabs(value.Number) < 9e15)
        return qint64(value.Number);
    if (value.Type != CalcValue::Undefined)
        Error(QStringLiteral("%1: a %2 is no whole number").arg(QLatin1String(what), QLatin1String(KindName(value.Type))));
    return std::nullopt;
}

int FormulaEvaluator::InstanceOf(const Reference& ref)
{
    switch (ref.Instances) {
    case Reference::OwnInstance: return m_scope.Instance;
    case Reference::FixedInstance: return ref.Instance;
    case Reference::AnyInstance: return m_frames[ref.Frame].Instance;
    case Reference::ComputedInstance: break;
    }
    const CalcValue number = Evaluate(*ref.InstanceExpr);
    if (number.Type == CalcValue::Nothing)
        return 0;
    const std::optional<qint64> whole = WholeNumber(number, "instance number");
    if (!whole)
        return -1;
    return *whole >= 1 && *whole <= 32767 ? int(*whole) : 0;
}

// The row a per-row reference reads; -1 when there is none, -2 after an error.
int FormulaEvaluator::RowOf(const Reference& ref)
{
    switch (ref.Rows) {
    case Reference::SameRow: return m_scope.Row;
    case Reference::ColumnRow: return m_frames[ref.RowFrame].Row;
    case Reference::IndexedRow: break;
    case Reference::NoRow: return -1;
    }
    const CalcValue row = Evaluate(*ref.RowExpr);
    if (row.Type == CalcValue::Nothing)
        return -1;
    const std::optional<qint64> whole = WholeNumber(row, "row number");
    if (!whole)
        return -2;
    return *whole >= 0 && *whole < Core::kMaxRows ? int(*whole) : -1;
}

// An absent instance or row reads as Nothing.
CalcValue FormulaEvaluator::Read(const Reference& ref)
{
    const int instance = InstanceOf(ref);
    if (instance < 0)
        return CalcValue::MakeUndefined();
    const int row = ref.Block >= 0 ? RowOf(ref) : -1;
    if (row == -2)
        return CalcValue::MakeUndefined();
    const InstanceData* data = instance > 0 ? FindInstance(ref.Form, instance) : nullptr;
    if (!data || (ref.Block >= 0 && row < 0))
        return CalcValue();
    const SchemaForm& form = m_core.GetSchema().Forms()[ref.Form];
    const SchemaNode& node = form.Nodes[ref.Node];
    const CoreValueMap* values = &data->Values;
    if (ref.Block >= 0) {
        const std::vector<RowData>* rows = FindRows(data, form.Nodes[ref.Block].Number);
        if (!rows || row >= int(rows->size()))
            return CalcValue();
        values = &(*rows)[row].Values;
    }
    const CompactValue* kept = values->find(node.Number);
    return kept ? FromKeptValue(*kept) : FromCoreValue(node.Default);
}

// Numbers, Booleans and Nothing straight from the cell: an aggregate reads one per row.
CalcValue FormulaEvaluator::FromKeptValue(const CompactValue& kept)
{
    if (!kept.KeepsText()) {
        switch (kept.Type()) {
        case vtSmallInt:
        case vtInteger:
        case vtError:
        case vtByte: return CalcValue::MakeInteger(kept.Whole());
        case vtSingle:
        case vtDouble:
        case vtCurrency: return CalcValue::MakeFloat(kept.Float());
        case vtBoolean: return CalcValue::MakeBoolean(kept.Whole() != 0);
        case vtNothing: return CalcValue();
        default: break;
        }
    }
    return FromCoreValue(kept.Value());
}

std::optional<CorePath> FormulaEvaluator::TargetPath(const Reference& ref)
{
    const int instance = InstanceOf(ref);
    const int row = ref.Block >= 0 ? RowOf(ref) : -1;
    if (instance <= 0 || (ref.Block >= 0 && row < 0))
        return std::nullopt;
    const SchemaForm& form = m_core.GetSchema().Forms()[ref.Form];
    return CorePath{m_scope.Root, form.Number, form.Nodes[ref.Node].Number, instance, row};
}

// Gathers the values an aggregate visits. Nothing adds nothing (sum, count, min, max) and an
// Undefined value makes the whole result Undefined.
class FormulaEvaluator::Accumulator
{
public:
    Accumulator(FormulaEvaluator& evaluator, quint8 op) : m_evaluator(evaluator), m_op(op) {}

    bool Add(const CalcValue& value)
    {
        if (value.Type == CalcValue::Undefined)
            return Fail();
        if (m_op == agList) {
            m_items.push_back(value);
            return true;
        }
        if (value.Type == CalcValue::Nothing)
            return true;
        if (m_op == agCount) {
            ++m_whole;
            return true;
        }
        if (m_op == agProduct)
            return MultiplyNumber(value);
        return m_op == agSum ? AddNumber(value) : Keep(value);
    }

    bool Fail()
    {
        m_undefined = true;
        return false;
    }

    CalcValue Result()
    {
        if (m_undefined)
            return CalcValue::MakeUndefined();
        switch (m_op) {
        case agSum: return m_float ? CalcValue::MakeFloat(m_number) : CalcValue::MakeInteger(m_whole);
        case agCount: return CalcValue::MakeInteger(m_whole);
        case agList: return CalcValue::MakeList(CalcValue::List, std::move(m_items));
        case agProduct: return CalcValue::MakeFloat(m_product);
        default: return m_best;
        }
    }

private:
    FormulaEvaluator& m_evaluator;
    quint8 m_op;
    bool m_undefined = false;
    bool m_float = false;
    qint64 m_whole = 0;
    double m_number = 0;
    double m_product = 1;
    CalcValue m_best;
    std::vector<CalcValue> m_items;

    bool MultiplyNumber(const CalcValue& value)
    {
        if (!value.IsNumber()) {
            m_evaluator.Error(QStringLiteral("product of a %1").arg(QLatin1String(KindName(value.Type))));
            return Fail();
        }
        m_product *= *NumberOf(value);
        return true;
    }

    bool AddNumber(const CalcValue& value)
    {
        if (!value.IsNumber()) {
            m_evaluator.Error(QStringLiteral("sum of a %1").arg(QLatin1String(KindName(value.Type))));
            return Fail();
        }
        // On overflow the wrapped total is thrown away: the sum goes on as a float from the whole
        // numbers added so far.
        qint64 total = 0;
        if (!m_float && value.Type == CalcValue::Integer && !__builtin_add_overflow(m_whole, value.Whole, &total)) {
            m_whole = total;
            return true;
        }
        if (!m_float) {
            m_float = true;
            m_number = double(m_whole);
        }
        m_number += *NumberOf(value);
        return true;
    }

    bool Keep(const CalcValue& value)
    {
        if (m_best.Type == CalcValue::Nothing) {
            m_best = value;
            return true;
        }
        const std::optional<int> order = CompareCalcValues(value, m_best);
        if (!order) {
            m_evaluator.Error(QStringLiteral("%1 of a %2 and a %3")
                                  .arg(QLatin1String(m_op == agMin ? "min" : "max"),
                                       QLatin1String(KindName(value.Type)), QLatin1String(KindName(m_best.Type))));
            return Fail();
        }
        if (m_op == agMin ? *order < 0 : *order > 0)
            m_best = value;
        return true;
    }
};

CalcValue FormulaEvaluator::Aggregate(const Expr& expr)
{
    const AggregateFrame& frame = m_code.Frames[expr.Index];
    Accumulator sum(*this, expr.Op);
    if (frame.WildcardForm < 0) {
        VisitRows(expr, sum);
        return sum.Result();
    }
    const int form = m_core.GetSchema().Forms()[frame.WildcardForm].Number;
    if (m_core.VisitsAlone(m_code, expr.Index))
        return AggregateRemembered(expr, form);
    // An aggregate that tests a key first passes over the instances of another key without
    // evaluating the rest of its condition: the test is false there, and so is the condition.
    // Where either key is Undefined, or a value tested before the key is no truth value, the
    // condition decides, as it would.
    CalcValue ownKey = CalcValue::MakeUndefined();
    if (frame.KeyRef >= 0 && GuardsKnown(frame))
        ownKey = Read(m_code.Refs[frame.OwnKeyRef]);
    // The instances filed under the own key (and those whose key may equal any), where the key
    // is filed: the others would be passed over below one by one.
    std::vector<int> instances;
    const Reference* keyRef = ownKey.Type == CalcValue::Undefined ? nullptr : &m_code.Refs[size_t(frame.KeyRef)];
    if (!keyRef || keyRef->Form != frame.WildcardForm
        || !m_core.KeyedInstanceNumbers(m_scope.Root, keyRef->Form, keyRef->Node, ownKey, instances))
        instances = m_core.InstanceNumbers(m_scope.Root, form);
    for (int instance : instances) {
        m_frames[expr.Index].Instance = instance;
        if (ownKey.Type != CalcValue::Undefined) {
            const CalcValue key = Read(m_code.Refs[frame.KeyRef]);
            if (key.Type != CalcValue::Undefined && !SameCalcValue(key, ownKey))
                continue;
        }
        if (!VisitRows(expr, sum))
            break;
    }
    return sum.Result();
}

CalcValue FormulaEvaluator::AggregateRemembered(const Expr& expr, int form)
{
    Accumulator sum(*this, expr.Op);
    const auto root = m_core.m_roots.find(m_scope.Root);
    const auto instances = root == m_core.m_roots.end() ? nullptr : &root->second.Forms;
    const auto visited = instances ? instances->find(form) : decltype(instances->find(form)){};
    if (!instances || visited == instances->end())
        return sum.Result();
    // Nothing evaluated here sends a command or visits other instances, so the instances and the
    // parts stay where they are while the aggregate runs.
    const auto key = std::make_tuple(&m_code, expr.Index, m_scope.Root);
    // The parts of the instances visited so far come first, in the instances' order; the others
    // after them, of instances still to come or gone.
    std::vector<Core::VisitedPart>& parts = m_core.m_visited[key];
    size_t at = 0;
    for (const auto& [number, data] : visited->second) {
        while (at < parts.size() && parts[at].Instance < number)
            parts.erase(parts.begin() + qsizetype(at));
        if (at == parts.size() || parts[at].Instance != number)
            parts.insert(parts.begin() + qsizetype(at), Core::VisitedPart{number, data.Version + 1, false, {}});
        Core::VisitedPart& part = parts[at];
        bool taken = true;
        if (part.Version == data.Version) {
            if (part.Holds)
                for (const CalcValue& value : part.Values)
                    taken = taken && sum.Add(value);
        } else {
            m_frames[expr.Index].Instance = number;
            part.Version = data.Version;
            part.Holds = false;
            part.Values.clear();
            const quint64 traced = m_core.m_traced;
            taken = VisitRecorded(expr, sum, part.Holds, part.Values);
            // A visit that wrote a trace line is evaluated again next time, so that it writes it again.
            if (taken && m_core.m_traced != traced) {
                parts.erase(parts.begin() + qsizetype(at));
                continue;
            }
        }
        if (!taken) {
            m_core.m_visited.erase(key);
            return sum.Result();
        }
        ++at;
    }
    parts.resize(at);
    return sum.Result();
}

bool FormulaEvaluator::VisitRecorded(const Expr& expr, Accumulator& sum, bool& holds, std::vector<CalcValue>& values)
{
    if (expr.Where) {
        const std::optional<bool> condition = Condition(Evaluate(*expr.Where));
        if (!condition)
            return sum.Fail();
        if (!*condition)
            return true;
    }
    holds = true;
    for (const auto& arg : expr.Args) {
        values.push_back(Evaluate(*arg));
        if (!sum.Add(values.back()))
            return false;
    }
    return true;
}

// The own values the condition tests before its key, as "and" reads them from the left: true
// where each is a truth value (Nothing counts as false) up to the first false one. Any other
// value is left to the condition, which reports it where it is read.
bool FormulaEvaluator::GuardsKnown(const AggregateFrame& frame)
{
    for (int guard : frame.KeyGuards) {
        const CalcValue value = Read(m_code.Refs[size_t(guard)]);
        if (value.Type == CalcValue::Nothing || (value.Type == CalcValue::Boolean && value.Whole == 0))
            return true;
        if (value.Type != CalcValue::Boolean)
            return false;
    }
    return true;
}

bool FormulaEvaluator::VisitRows(const Expr& expr, Accumulator& sum)
{
    const AggregateFrame& frame = m_code.Frames[expr.Index];
    if (frame.Block < 0)
        return VisitOne(expr, sum);
    const Reference& ref = m_code.Refs[frame.BlockRef];
    const int instance = InstanceOf(ref);
    if (instance < 0)
        return sum.Fail();
    const int block = m_core.GetSchema().Forms()[frame.BlockForm].Nodes[frame.Block].Number;
    // Looked up again only when a command ran meanwhile (a call may add or delete rows).
    quint64 generation = 0;
    const std::vector<RowData>* rows = nullptr;
    for (int row = 0;; ++row) {
        if (!rows || generation != m_core.DataGeneration()) {
            generation = m_core.DataGeneration();
            const InstanceData* data = instance > 0 ? FindInstance(frame.BlockForm, instance) : nullptr;
            rows = data ? FindRows(data, block) : nullptr;
            if (!rows)
                return true;
        }
        if (row >= int(rows->size()))
            return true;
        m_frames[expr.Index].Row = row;
        if (!VisitOne(expr, sum))
            return false;
    }
}

bool FormulaEvaluator::VisitOne(const Expr& expr, Accumulator& sum)
{
    if (expr.Where) {
        const std::optional<bool> holds = Condition(Evaluate(*expr.Where));
        if (!holds)
            return sum.Fail();
        if (!*holds)
            return true;
    }
    for (const auto& arg : expr.Args)
        if (!sum.Add(Evaluate(*arg)))
            return false;
    return true;
}

} // namespace vn::duzo
