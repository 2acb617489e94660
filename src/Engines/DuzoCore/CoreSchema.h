#pragma once

#include "Engines/DuzoCore/CoreMessage.h"
#include "platform/Exception.h"

#include <QHash>
#include <QString>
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

// One statement of an event handler: "set <path> = <operand>" or "call <name> <operands...>".
// An operand is a default-like literal or "arg<n>", the n-th argument of the event (1-based).
struct EventOperand
{
    int Argument = 0; // > 0: the argument with that number; 0: Literal
    CoreValue Literal;
};

struct EventStatement
{
    enum Kind { Set, Call } Kind = Set;
    QString Target; // Set: the path below the instance ("sid1 F10 value"); Call: the function name
    QList<EventOperand> Operands;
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
    QHash<QString, QList<EventStatement>> Events; // lower-cased event name -> handler

    // The built-in attribute with that role directly below the node (the instance when owner is
    // -1); -1 when there is none.
    int BuiltinOf(int owner, int role) const;

    const SchemaNode* NodeByNumber(int number) const;
    int IndexOf(int number) const { return IndexByNumber.value(number, -1); }
    // The node's field type, or ftInt for nodes that have none.
    int FieldTypeOf(int index) const;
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

    // "Int", "EnclNo", ... "Enum"; -1 for an unknown name.
    static int FieldTypeByName(const QString& name);

    // CRC-32 of a canonical text of every definition: the same for every schema that defines the
    // same forms, whatever its layout and comments.
    quint32 Fingerprint() const;

private:
    friend class SchemaParser;
    std::vector<SchemaForm> m_forms;
    QHash<int, int> m_byNumber;
    QHash<QString, int> m_byId;
};

// The value a field type keeps for an incoming value, or nothing when it cannot be coerced.
// Nothing and Undefined pass for every type.
std::optional<CoreValue> CoerceToFieldType(const CoreValue& value, int fieldType);
// A text as values carry it: "<<...>>" around the text is taken off ("<<>>" is the empty text).
QString Decoded(const QString& text);

} // namespace vn::duzo
