#pragma once

#include "Engines/DuzoCore/CoreSchema.h"

namespace vn::duzo {

// Formula and handler texts as the schema parser found them; they are compiled once every form is
// known, since a formula may name forms defined after its own.
struct PendingFormula
{
    int Form = -1;
    int Node = -1;
    QString Text;
    int Line = 0;
};

struct PendingHandler
{
    int Form = -1;
    QString Event; // lower-cased
    QString Text;
    int Line = 0;
};

// Compiles the formulas and handlers of a parsed schema and works out the calculation order: who
// reads which node (the dependents of every node), which formulas read other instances of a form
// (its watchers), and an order of all formulas in which each follows those it reads. A cycle among
// formulas raises ESchemaError naming the nodes of the cycle.
class CalcPlanBuilder
{
public:
    explicit CalcPlanBuilder(Schema& schema) : m_schema(schema) {}
    void Build(const std::vector<PendingFormula>& formulas, const std::vector<PendingHandler>& handlers);

private:
    Schema& m_schema;
    std::vector<FormulaSite> m_sites;            // in schema order
    std::vector<std::vector<int>> m_successors;  // site -> sites that read it

    void AddDependencies(int site);
    void AddDependent(int form, int node, const Dependent& dependent, int reader);
    int OwnInstanceNumberNode(const struct Formula& code, const struct Reference& ref) const;
    std::vector<int> Order() const;
    [[noreturn]] void FailCycle(const std::vector<int>& remaining) const;
    void Store(const std::vector<int>& order);
};

// "B<form id> <page> <group> ... <attribute>": a node of the schema named without root and instance.
QString SchemaNodeText(const SchemaForm& form, int index);

} // namespace vn::duzo
