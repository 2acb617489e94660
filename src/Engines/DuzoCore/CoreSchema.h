#pragma once

#include "Engines/DuzoCore/CoreMessage.h"
#include "platform/Exception.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace vn::duzo {

// A schema text or file that cannot be read; the text names the line.
VN_DECLARE_EXCEPTION(ESchemaError, Exception);

// Attributes that the core itself keeps or that the program relies on finding. The parser adds
// each one that a form does not declare (see README.md).
enum BuiltinRole : int {
    brNone = 0,
    brTabCaption,   // instance: the list of page captions
    brRequires,     // instance: the forms an instance requires
    brExcludes,     // instance: the forms that may not exist beside it
    brCurrField,    // page: the current field
    brPageIsVisible,
    brPageIsFocused,
    brFieldNotes,   // page: the field notes of the page
    brRowCount,     // endless block: the number of rows, kept by the core
    brCurrRow,      // endless block: the current row, kept by the core
};

struct Formula;
struct Handler;

// A formula that reads a node: which of the formula's values a change of the node concerns.
struct Dependent
{
    enum Relation : quint8 {
        SameRow,       // the formula's value in the changed row of the same instance
        SameInstance,  // every value of the formula in the same instance
        FixedInstance, // every value of the formula, when the change is in instance Instance
        AnyInstance,   // every value of the formula
        KeyedInstance, // every value of the formula in the instances whose OwnKey equals the
                       // changed instance's Key (an aggregate that tests the key first)
        KeyChange,     // the changed value is that Key itself: the instances whose OwnKey equals
                       // its value before or after the change
        NumberedInstance, // the formula names the instance it reads by its own value OwnKey
                          // (B<ID>(F56)): the values whose OwnKey is the changed instance's number
    };
    int Site = -1; // the formula, an index in Schema::Sites()
    Relation Reach = SameInstance;
    int Instance = -1;
    int Key = -1;    // KeyedInstance, KeyChange: node index in the changed value's form
    int OwnKey = -1; // KeyedInstance, KeyChange, NumberedInstance: node index in the formula's form
    // KeyedInstance watcher: the condition tests own values before the key. Where one of them is
    // no truth value the result is Undefined as soon as any instance is visited, so the first
    // instance to come and the last to go concern every reader.
    bool Guarded = false;

    bool operator==(const Dependent&) const = default;
};

// A node that carries a formula; Schema::Sites() lists them in an order in which every formula
// comes after the formulas it reads.
struct FormulaSite
{
    int Form = -1; // index in Schema::Forms()
    int Node = -1; // index in the form's Nodes
    std::shared_ptr<const Formula> Code;
};

// One node inside a form: a page, group, endless block, field or attribute. Nodes are kept in one
// vector per form and refer to each other by index.
struct SchemaNode
{
    int Number = -1;      // the node's number inside its form (the Attr of its paths)
    int Kind = akNone;    // akPage, akGroup, akEndless, akField or akAttribute
    QString Name;         // path word: "sid<n>", group or endless name, "F<n>", attribute name
    int FieldType = ftInt; // fields and attributes
    CoreValue Default;    // attributes: the value before anything was written
    int Parent = -1;      // index of the parent node; -1 for nodes directly under the instance
    int Page = -1;        // index of the enclosing page (itself for a page), -1 at instance level
    int Endless = -1;     // index of the enclosing endless block (itself for one), -1 when none
    int Role = brNone;    // attributes: the built-in role, if any
    QString Caption;      // pages: the tab caption ("#Modal" for a modal page)
    std::vector<int> Children;
    int Site = -1;        // attributes with a formula: the index in Schema::Sites()
};

struct SchemaForm
{
    QString Id;           // upper case, without the "B" of path texts
    int Number = -1;
    int FirstInstance = 1;
    int LastInstance = 32767;
    std::vector<SchemaNode> Nodes;
    std::vector<int> TopLevel;     // indexes of the nodes directly under an instance
    QHash<int, int> IndexByNumber; // node number -> index in Nodes
    QList<QStringList> Requires;   // groups of form ids, from the "requires" clauses
    QStringList Excludes;          // form ids of the "excludes" clause
    QHash<QString, std::shared_ptr<const Handler>> Events; // lower-cased event name -> handler
    std::vector<std::vector<Dependent>> Dependents; // by node index: the formulas that read the node
    std::vector<int> Watchers; // formulas that read this form's nodes in other instances
    // Formulas that read other instances of this form only through aggregates that test the same
    // key first, or only through the instance one of their own values names: an instance that
    // comes or goes concerns only the readers of its key or its number.
    std::vector<Dependent> KeyedWatchers;
    std::vector<int> Sites;    // the formulas of this form, in calculation order

    // The built-in attribute with that role directly below the node (the instance when owner is
    // -1); -1 when there is none.
    int BuiltinOf(int owner, int role) const;

    const SchemaNode* NodeByNumber(int number) const;
    int IndexOf(int number) const { return IndexByNumber.value(number, -1); }
    // The node's field type, or ftInt for nodes that have none.
    int FieldTypeOf(int index) const;
    // The child of `owner` (the instance when -1) that a path word names. Groups, endless blocks
    // and fields may be named without their containers; -1 when nothing has that name.
    int FindChild(int owner, const QString& word) const;
    // Attributes under an endless block's fields and groups hold one value per row; the block's
    // own attributes hold one value for the whole block.
    bool IsPerRow(int index) const;
};

// The definitions of every form the core knows. The text format is described in README.md of
// this folder.
class Schema
{
public:
    static Schema Parse(const QString& text);
    static Schema Load(const QString& fileName);

    const std::vector<SchemaForm>& Forms() const { return m_forms; }
    const SchemaForm* FormByNumber(int number) const;
    const SchemaForm* FormById(const QString& id) const;
    // Index in Forms(); -1 for an unknown form.
    int FormIndexById(const QString& id) const { return m_byId.value(id.toUpper(), -1); }
    int FormIndexByNumber(int number) const { return m_byNumber.value(number, -1); }
    // Every formula, each after the formulas it reads.
    const std::vector<FormulaSite>& Sites() const { return m_sites; }

    // "Int", "EnclNo", ... "Enum"; -1 for an unknown name.
    static int FieldTypeByName(const QString& name);

    // CRC-32 of a canonical text of every definition: the same for every schema that defines the
    // same forms, whatever its layout and comments.
    quint32 Fingerprint() const;

private:
    friend class SchemaParser;
    friend class CalcPlanBuilder;
    std::vector<SchemaForm> m_forms;
    std::vector<FormulaSite> m_sites;
    QHash<int, int> m_byNumber;
    QHash<QString, int> m_byId;
};

// The value a field type keeps for an incoming value, or nothing when it cannot be coerced.
// Nothing and Undefined pass for every type.
std::optional<CoreValue> CoerceToFieldType(const CoreValue& value, int fieldType);
// As CoerceToFieldType, but nothing when the coercion would lose part of the value: a text whose
// number has a fraction, for a whole-number type. For values read from a file saved by other forms.
std::optional<CoreValue> CoerceLosslessly(const CoreValue& value, int fieldType);
// A text as values carry it: "<<...>>" around the text is taken off ("<<>>" is the empty text).
QString Decoded(const QString& text);
// The engine's number text: 15 significant digits, '.' and no grouping.
QString EngineNumberText(double value);
// The plain date form "year-month-day" without leading zeros, and back.
QString PlainDateText(const QDate& date);
std::optional<QDate> PlainDateFromText(const QString& text);

} // namespace vn::duzo
