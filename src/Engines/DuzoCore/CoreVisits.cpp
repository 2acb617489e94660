// Aggregates that read nothing but the instances they visit: what each instance gave them is kept
// with the instance's version, so that a group's sum over every company evaluates again only the
// companies that changed and takes the others' values as they were, in the same order.
#include "Engines/DuzoCore/Core.h"
#include "Engines/DuzoCore/FormulaSyntax.h"

#include <algorithm>

namespace vn::duzo {

namespace {

// The expression reads only values outside rows of the instance that aggregate `frame` visits,
// literals and functions of them: its value follows from that instance's data alone.
bool ReadsVisitedAlone(const Formula& code, const Expr& expr, int frame)
{
    switch (expr.Kind) {
    case ExprKind::Literal:
    case ExprKind::Visit: break;
    case ExprKind::Reference: {
        const Reference& ref = code.Refs[size_t(expr.Index)];
        if (ref.Instances != Reference::AnyInstance || ref.Frame != frame || ref.Block >= 0 || ref.Node < 0
            || ref.Rows != Reference::NoRow || ref.InstanceExpr || ref.RowExpr)
            return false;
        break;
    }
    case ExprKind::Function:
        if (expr.Op == fnInstance || expr.Op == fnRow)
            return false;
        break;
    case ExprKind::Negate:
    case ExprKind::Not:
    case ExprKind::Binary:
    case ExprKind::And:
    case ExprKind::Or:
    case ExprKind::If: break;
    default: return false;
    }
    for (const auto& arg : expr.Args)
        if (!ReadsVisitedAlone(code, *arg, frame))
            return false;
    return !expr.Where || ReadsVisitedAlone(code, *expr.Where, frame);
}

void NoteAggregates(const Formula& code, const Expr& expr, std::vector<bool>& alone)
{
    if (expr.Kind == ExprKind::Aggregate) {
        const AggregateFrame& frame = code.Frames[size_t(expr.Index)];
        bool reads = frame.WildcardForm >= 0 && frame.Block < 0 && frame.KeyRef < 0;
        for (const auto& arg : expr.Args)
            reads = reads && ReadsVisitedAlone(code, *arg, expr.Index);
        reads = reads && (!expr.Where || ReadsVisitedAlone(code, *expr.Where, expr.Index));
        alone[size_t(expr.Index)] = reads;
    }
    for (const auto& arg : expr.Args)
        NoteAggregates(code, *arg, alone);
    if (expr.Where)
        NoteAggregates(code, *expr.Where, alone);
}

} // namespace

void Core::PlanVisits()
{
    m_visited.clear();
    m_alone.clear();
    for (const FormulaSite& site : m_schema.Sites()) {
        const Formula& code = *site.Code;
        if (code.Frames.empty() || !code.Root)
            continue;
        std::vector<bool> alone(code.Frames.size(), false);
        NoteAggregates(code, *code.Root, alone);
        if (std::find(alone.begin(), alone.end(), true) != alone.end())
            m_alone.emplace(&code, std::move(alone));
    }
}

bool Core::VisitsAlone(const Formula& code, int frame) const
{
    const auto found = m_alone.find(&code);
    return found != m_alone.end() && frame >= 0 && size_t(frame) < found->second.size() && found->second[size_t(frame)];
}

void Core::ForgetVisits(int root)
{
    for (auto at = m_visited.begin(); at != m_visited.end();)
        at = std::get<2>(at->first) == root ? m_visited.erase(at) : std::next(at);
}

} // namespace vn::duzo
