#include "Engines/DuzoCore/FormulaGraph.h"

#include "Engines/DuzoCore/FormulaParser.h"

#include <map>
#include <optional>
#include <queue>

namespace vn::duzo {

QString SchemaNodeText(const SchemaForm& form, int index)
{
    QStringList words;
    for (int at = index; at >= 0; at = form.Nodes[at].Parent)
        words.prepend(form.Nodes[at].Name);
    words.prepend(u'B' + form.Id);
    return words.join(u' ');
}

void CalcPlanBuilder::Build(const std::vector<PendingFormula>& formulas, const std::vector<PendingHandler>& handlers)
{
    for (SchemaForm& form : m_schema.m_forms) {
        form.Dependents.assign(form.Nodes.size(), {});
        form.Watchers.clear();
        form.KeyedWatchers.clear();
        form.Sites.clear();
    }
    for (const PendingFormula& pending : formulas) {
        m_schema.m_forms[pending.Form].Nodes[pending.Node].Site = int(m_sites.size());
        m_sites.push_back({pending.Form, pending.Node, nullptr});
    }
    // Compiled only now: the sites of every form are known, and a formula may name any form.
    for (size_t i = 0; i < formulas.size(); ++i)
        m_sites[i].Code = CompileFormula(m_schema, formulas[i].Form, formulas[i].Node, formulas[i].Text, formulas[i].Line);
    for (const PendingHandler& pending : handlers)
        m_schema.m_forms[pending.Form].Events.insert(pending.Event,
                                                     CompileHandler(m_schema, pending.Form, pending.Text, pending.Line));
    m_successors.assign(m_sites.size(), {});
    for (int site = 0; site < int(m_sites.size()); ++site)
        AddDependencies(site);
    Store(Order());
}

// Every reference of a formula makes it a dependent of the node it reads. A block named alone
// (count(Rows)) reads the block's row count; a reference into other instances of a form also makes
// the formula a watcher of that form, recomputed when its instances come and go, or only where
// the instance's key is the formula's own, when every such reference is visited by an aggregate
// that tests one and the same key first.
void CalcPlanBuilder::AddDependencies(int site)
{
    const Formula& code = *m_sites[site].Code;
    // Per form read in other instances: how every such reference finds its instances (the key
    // it is tested by, or the own value that names it), or none where they differ.
    std::map<int, std::optional<Dependent>> watched;
    for (const Reference& ref : code.Refs) {
        SchemaForm& target = m_schema.m_forms[ref.Form];
        const int ownNumber = OwnInstanceNumberNode(code, ref);
        if (ref.Instances != Reference::OwnInstance) {
            std::optional<Dependent> key;
            if (ref.Instances == Reference::AnyInstance && code.Frames[ref.Frame].KeyRef >= 0) {
                const AggregateFrame& frame = code.Frames[ref.Frame];
                key = Dependent{site, Dependent::KeyedInstance, -1, code.Refs[frame.KeyRef].Node,
                                code.Refs[frame.OwnKeyRef].Node, !frame.KeyGuards.empty()};
            } else if (ownNumber >= 0) {
                key = Dependent{site, Dependent::NumberedInstance, -1, -1, ownNumber};
            }
            const auto [at, first] = watched.emplace(ref.Form, key);
            if (!first && at->second != key)
                at->second.reset();
        }
        if (ref.Node < 0)
            continue;
        int node = ref.Node;
        if (target.Nodes[node].Kind == akEndless)
            node = target.BuiltinOf(node, brRowCount);
        Dependent dependent;
        dependent.Site = site;
        switch (ref.Instances) {
        case Reference::OwnInstance:
            dependent.Reach = ref.Rows == Reference::SameRow ? Dependent::SameRow : Dependent::SameInstance;
            break;
        case Reference::FixedInstance:
            dependent.Reach = Dependent::FixedInstance;
            dependent.Instance = ref.Instance;
            break;
        default: dependent.Reach = Dependent::AnyInstance; break;
        }
        if (ownNumber >= 0) {
            dependent.Reach = Dependent::NumberedInstance;
            dependent.OwnKey = ownNumber;
        }
        if (ref.Instances == Reference::AnyInstance) {
            const AggregateFrame& frame = code.Frames[ref.Frame];
            if (frame.KeyRef >= 0) {
                dependent.Reach = &ref != &code.Refs[frame.KeyRef] ? Dependent::KeyedInstance : Dependent::KeyChange;
                dependent.Key = code.Refs[frame.KeyRef].Node;
                dependent.OwnKey = code.Refs[frame.OwnKeyRef].Node;
            }
        }
        AddDependent(ref.Form, node, dependent, site);
    }
    for (const auto& [form, key] : watched) {
        SchemaForm& target = m_schema.m_forms[form];
        if (key)
            target.KeyedWatchers.push_back(*key);
        else
            target.Watchers.push_back(site);
    }
}

// B<ID>(F56): a computed instance given by a value of the formula's own instance (or row) outside
// any aggregate; its node index, or -1 for any other reference.
int CalcPlanBuilder::OwnInstanceNumberNode(const Formula& code, const Reference& ref) const
{
    if (ref.Instances != Reference::ComputedInstance || !ref.InstanceExpr || ref.InstanceExpr->Kind != ExprKind::Reference)
        return -1;
    const Reference& own = code.Refs[ref.InstanceExpr->Index];
    if (own.Instances != Reference::OwnInstance || own.Node < 0 || (own.Rows != Reference::NoRow && own.Rows != Reference::SameRow))
        return -1;
    const SchemaForm& form = m_schema.m_forms[own.Form];
    return form.Nodes[own.Node].Kind == akAttribute ? own.Node : -1;
}

void CalcPlanBuilder::AddDependent(int form, int node, const Dependent& dependent, int reader)
{
    SchemaForm& target = m_schema.m_forms[form];
    std::vector<Dependent>& list = target.Dependents[node];
    if (std::find(list.begin(), list.end(), dependent) == list.end())
        list.push_back(dependent);
    const int source = target.Nodes[node].Site;
    if (source >= 0)
        m_successors[source].push_back(reader);
}

// Kahn's order; among formulas that may go next, the one first in the schema goes first, so the
// order is the same at every load.
std::vector<int> CalcPlanBuilder::Order() const
{
    std::vector<int> incoming(m_sites.size(), 0);
    for (const std::vector<int>& successors : m_successors)
        for (int next : successors)
            ++incoming[next];
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
    for (int site = 0; site < int(m_sites.size()); ++site)
        if (incoming[site] == 0)
            ready.push(site);
    std::vector<int> order;
    while (!ready.empty()) {
        const int site = ready.top();
        ready.pop();
        order.push_back(site);
        for (int next : m_successors[site])
            if (--incoming[next] == 0)
                ready.push(next);
    }
    if (order.size() < m_sites.size()) {
        std::vector<int> remaining;
        for (int site = 0; site < int(m_sites.size()); ++site)
            if (incoming[site] > 0)
                remaining.push_back(site);
        FailCycle(remaining);
    }
    return order;
}

// Every formula left over by Kahn's order reads another one left over, so walking back from any
// of them runs into a cycle.
void CalcPlanBuilder::FailCycle(const std::vector<int>& remaining) const
{
    std::vector<std::vector<int>> predecessors(m_sites.size());
    for (int site : remaining)
        for (int next : m_successors[site])
            predecessors[next].push_back(site);
    std::vector<int> walk{remaining.front()};
    while (true) {
        const int back = *std::find_if(predecessors[walk.back()].begin(), predecessors[walk.back()].end(),
                                       [&](int p) { return std::binary_search(remaining.begin(), remaining.end(), p); });
        const auto seen = std::find(walk.begin(), walk.end(), back);
        if (seen != walk.end()) {
            walk.erase(walk.begin(), seen);
            break;
        }
        walk.push_back(back);
    }
    // Each formula named reads the next one.
    QStringList names;
    for (int site : walk)
        names << SchemaNodeText(m_schema.m_forms[m_sites[site].Form], m_sites[site].Node);
    names << names.front();
    throw ESchemaError(QStringLiteral("Schema: formulas read each other in a cycle: %1").arg(names.join(QLatin1String(" -> "))));
}

// Sites are numbered in calculation order from here on.
void CalcPlanBuilder::Store(const std::vector<int>& order)
{
    std::vector<int> position(order.size());
    for (int i = 0; i < int(order.size()); ++i)
        position[order[i]] = i;
    m_schema.m_sites.clear();
    for (int site : order) {
        const FormulaSite& entry = m_sites[site];
        m_schema.m_sites.push_back(entry);
        SchemaForm& form = m_schema.m_forms[entry.Form];
        form.Nodes[entry.Node].Site = position[site];
        form.Sites.push_back(position[site]);
    }
    for (SchemaForm& form : m_schema.m_forms) {
        for (std::vector<Dependent>& list : form.Dependents)
            for (Dependent& dependent : list)
                dependent.Site = position[dependent.Site];
        for (int& watcher : form.Watchers)
            watcher = position[watcher];
        for (Dependent& watcher : form.KeyedWatchers)
            watcher.Site = position[watcher.Site];
    }
}

} // namespace vn::duzo
