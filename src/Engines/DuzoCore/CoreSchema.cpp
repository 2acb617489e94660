#include "Engines/DuzoCore/CoreSchema.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <zlib.h>

namespace vn::duzo {

namespace {

const char* const kFieldTypeNames[kFieldTypeCount] = {"Int",    "EnclNo", "InstanceNo", "Amount",
                                                      "Bool",   "Double", "Share",      "Percent",
                                                      "Currency", "String", "Date",     "Ssn",
                                                      "Encoded", "List",  "Tuple",      "Enum"};

struct Token
{
    enum Kind { Word, Text, Open, Close, Equals, End } kind = End;
    QString text;
    int line = 0;
};

std::vector<Token> Tokenize(const QString& source)
{
    std::vector<Token> tokens;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = source.size();
    auto fail = [&](const QString& what) {
        throw ESchemaError(QStringLiteral("Schema line %1: %2").arg(line).arg(what));
    };
    while (i < n) {
        const QChar c = source[i];
        if (c == u'\n') {
            ++line;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == u'/' && i + 1 < n && source[i + 1] == u'/') {
            while (i < n && source[i] != u'\n')
                ++i;
        } else if (c == u'{' || c == u'}' || c == u'=') {
            tokens.push_back({c == u'{' ? Token::Open : c == u'}' ? Token::Close : Token::Equals,
                              QString(c), line});
            ++i;
        } else if (c == u'"') {
            QString text;
            ++i;
            while (true) {
                if (i >= n || source[i] == u'\n')
                    fail(QStringLiteral("unterminated text"));
                if (source[i] == u'"')
                    break;
                if (source[i] == u'\\' && i + 1 < n)
                    ++i;
                text += source[i++];
            }
            ++i;
            tokens.push_back({Token::Text, text, line});
        } else {
            const qsizetype start = i;
            while (i < n && !source[i].isSpace() && source[i] != u'{' && source[i] != u'}'
                   && source[i] != u'=' && source[i] != u'"')
                ++i;
            tokens.push_back({Token::Word, source.mid(start, i - start), line});
        }
    }
    tokens.push_back({Token::End, QString(), line});
    return tokens;
}

bool IsReservedWord(const QString& name)
{
    static const QRegularExpression numbered(QStringLiteral("^(sid|F)[0-9]+$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return numbered.match(name).hasMatch();
}

} // namespace

// Reads the tokens into a schema; every check that a path lookup later relies on is made here.
class SchemaParser
{
public:
    explicit SchemaParser(const QString& text) : m_tokens(Tokenize(text)) {}

    Schema Run()
    {
        Expect(QStringLiteral("duzoschema"));
        if (Number(QStringLiteral("format version")) != 1)
            Fail(QStringLiteral("unknown format version"));
        while (Peek().kind != Token::End) {
            Expect(QStringLiteral("form"));
            ParseForm();
        }
        CheckRequiredForms();
        return std::move(m_schema);
    }

private:
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    Schema m_schema;
    SchemaForm* m_form = nullptr;
    QHash<QString, int> m_pageNames; // per page: lower-cased names of groups, endless blocks, fields

    const Token& Peek() const { return m_tokens[m_pos]; }
    const Token& Next() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }

    [[noreturn]] void Fail(const QString& what) const
    {
        throw ESchemaError(QStringLiteral("Schema line %1: %2").arg(Peek().line).arg(what));
    }

    void Expect(const QString& word)
    {
        if (Peek().kind != Token::Word || Peek().text != word)
            Fail(QStringLiteral("\"%1\" expected").arg(word));
        Next();
    }

    void ExpectKind(Token::Kind kind, const char* what)
    {
        if (Peek().kind != kind)
            Fail(QStringLiteral("%1 expected").arg(QLatin1String(what)));
        Next();
    }

    QString Word(const char* what)
    {
        if (Peek().kind != Token::Word)
            Fail(QStringLiteral("%1 expected").arg(QLatin1String(what)));
        return Next().text;
    }

    int Number(const QString& what)
    {
        bool ok = false;
        const int value = Peek().kind == Token::Word ? Peek().text.toInt(&ok) : 0;
        if (!ok)
            Fail(QStringLiteral("%1 expected").arg(what));
        Next();
        return value;
    }

    int NodeNumber()
    {
        bool ok = false;
        const QString& word = Peek().text;
        const int value = Peek().kind == Token::Word && word.startsWith(u'#') ? word.mid(1).toInt(&ok) : 0;
        if (!ok || value < 0)
            Fail(QStringLiteral("node number \"#<n>\" expected"));
        Next();
        return value;
    }

    QString Name(const char* what)
    {
        static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        const QString name = Word(what);
        if (!pattern.match(name).hasMatch() || IsReservedWord(name))
            Fail(QStringLiteral("\"%1\" is no valid name").arg(name));
        return name;
    }

    int TypeName()
    {
        const int type = Schema::FieldTypeByName(Peek().kind == Token::Word ? Peek().text : QString());
        if (type < 0)
            Fail(QStringLiteral("field type expected"));
        Next();
        return type;
    }

    void ParseForm();
    void ParseFormIds(QStringList& ids);
    void ParseEvent();
    EventOperand ParseOperand();
    void AddBuiltins();
    void AddBuiltin(int owner, int role, const char* name, int fieldType, const CoreValue& value);
    void CheckRequiredForms() const;
    void ParseItems(int parent, bool inPage, bool inEndless);
    int AddNode(SchemaNode node, int parent);
    void ParsePage(int parent);
    void ParseContainer(int kind, int parent, bool inEndless);
    void ParseField(int parent);
    int ParseAttribute(int parent, QString name = {}, int fieldType = -1);
    CoreValue ParseDefault(int fieldType);
};

void SchemaParser::ParseForm()
{
    SchemaForm form;
    form.Id = Word("form id").toUpper();
    if (m_schema.m_byId.contains(form.Id))
        Fail(QStringLiteral("form %1 defined twice").arg(form.Id));
    form.Number = NodeNumber();
    if (m_schema.m_byNumber.contains(form.Number))
        Fail(QStringLiteral("form number %1 used twice").arg(form.Number));
    if (Peek().kind == Token::Word && Peek().text == QLatin1String("instances")) {
        Next();
        const QStringList range = Word("instance range").split(u'-');
        bool ok1 = false, ok2 = true;
        form.FirstInstance = range.value(0).toInt(&ok1);
        form.LastInstance = range.size() > 1 ? range[1].toInt(&ok2) : form.FirstInstance;
        if (!ok1 || !ok2 || range.size() > 2 || form.FirstInstance < 1 || form.LastInstance < form.FirstInstance)
            Fail(QStringLiteral("instance range \"<first>-<last>\" expected"));
    }
    m_schema.m_byId.insert(form.Id, int(m_schema.m_forms.size()));
    m_schema.m_byNumber.insert(form.Number, int(m_schema.m_forms.size()));
    m_schema.m_forms.push_back(std::move(form));
    m_form = &m_schema.m_forms.back();
    ExpectKind(Token::Open, "\"{\"");
    while (Peek().kind != Token::Close) {
        const QString word = Word("\"attribute\", \"page\", \"requires\", \"excludes\" or \"on\"");
        if (word == QLatin1String("attribute"))
            ParseAttribute(-1);
        else if (word == QLatin1String("page"))
            ParsePage(-1);
        else if (word == QLatin1String("requires"))
            ParseFormIds(m_form->Requires.emplace_back());
        else if (word == QLatin1String("excludes"))
            ParseFormIds(m_form->Excludes);
        else if (word == QLatin1String("on"))
            ParseEvent();
        else
            Fail(QStringLiteral("\"%1\" is not allowed directly in a form").arg(word));
    }
    Next();
    AddBuiltins();
}

// "{ <form id> ... }": one group of required forms, or the excluded forms.
void SchemaParser::ParseFormIds(QStringList& ids)
{
    ExpectKind(Token::Open, "\"{\"");
    while (Peek().kind != Token::Close)
        ids << Word("form id").toUpper();
    Next();
    if (ids.isEmpty())
        Fail(QStringLiteral("form id expected"));
}

// "on <event> { set <path words> = <operand>  call <name> <operands> ... }"
void SchemaParser::ParseEvent()
{
    const QString name = Word("event name");
    if (m_form->Events.contains(name.toLower()))
        Fail(QStringLiteral("event %1 handled twice").arg(name));
    QList<EventStatement> statements;
    ExpectKind(Token::Open, "\"{\"");
    while (Peek().kind != Token::Close) {
        EventStatement statement;
        const QString word = Word("\"set\" or \"call\"");
        if (word == QLatin1String("set")) {
            QStringList path;
            while (Peek().kind == Token::Word)
                path << Next().text;
            if (path.isEmpty())
                Fail(QStringLiteral("path expected"));
            ExpectKind(Token::Equals, "\"=\"");
            statement.Target = path.join(u' ');
            statement.Operands << ParseOperand();
        } else if (word == QLatin1String("call")) {
            statement.Kind = EventStatement::Call;
            statement.Target = Name("function name");
            while (Peek().kind == Token::Text
                   || (Peek().kind == Token::Word && Peek().text != QLatin1String("set")
                       && Peek().text != QLatin1String("call")))
                statement.Operands << ParseOperand();
        } else {
            Fail(QStringLiteral("\"%1\" is not allowed in an event handler").arg(word));
        }
        statements << statement;
    }
    Next();
    m_form->Events.insert(name.toLower(), statements);
}

EventOperand SchemaParser::ParseOperand()
{
    static const QRegularExpression argument(QStringLiteral("^arg([1-9][0-9]*)$"));
    EventOperand operand;
    const QRegularExpressionMatch match =
        Peek().kind == Token::Word ? argument.match(Peek().text) : QRegularExpressionMatch();
    if (match.hasMatch()) {
        operand.Argument = match.captured(1).toInt();
        Next();
    } else {
        operand.Literal = ParseDefault(-1);
    }
    return operand;
}

// The attributes the program relies on: an attribute of that name that the form declares takes
// the role (and must have the role's type); a missing one is added with the next free number.
void SchemaParser::AddBuiltin(int owner, int role, const char* name, int fieldType, const CoreValue& value)
{
    const std::vector<int>& siblings = owner >= 0 ? m_form->Nodes[owner].Children : m_form->TopLevel;
    for (int index : siblings) {
        SchemaNode& node = m_form->Nodes[index];
        if (node.Kind != akAttribute || node.Name.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
            continue;
        if (node.FieldType != fieldType)
            Fail(QStringLiteral("attribute %1 of form %2 must be of type %3")
                     .arg(QLatin1String(name), m_form->Id, QLatin1String(kFieldTypeNames[fieldType])));
        node.Role = role;
        // A declared default wins, except over the "requires" and "excludes" clauses, which may not
        // be combined with one.
        const bool fromClauses = role == brRequires || role == brExcludes;
        if (fromClauses && value.Type != vtNothing && node.Default.Type != vtNothing)
            Fail(QStringLiteral("%1 of form %2 given twice").arg(QLatin1String(name), m_form->Id));
        if (node.Default.Type == vtNothing)
            node.Default = value;
        return;
    }
    int number = 0;
    for (const SchemaNode& node : m_form->Nodes)
        number = std::max(number, node.Number + 1);
    SchemaNode node;
    node.Kind = akAttribute;
    node.Name = QLatin1String(name);
    node.Number = number;
    node.FieldType = fieldType;
    node.Default = value;
    node.Role = role;
    AddNode(std::move(node), owner);
}

namespace {

QString QuotedList(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items)
        quoted << u'"' + item + u'"';
    return u'[' + quoted.join(u',') + u']';
}

} // namespace

void SchemaParser::AddBuiltins()
{
    // Page captions in page-number order; a page number that the form leaves out gets an empty entry.
    QMap<int, QString> captions;
    for (int index : std::vector<int>(m_form->TopLevel))
        if (m_form->Nodes[index].Kind == akPage)
            captions.insert(m_form->Nodes[index].Name.mid(3).toInt(), m_form->Nodes[index].Caption);
    QStringList tabs;
    for (int page = 1; !captions.isEmpty() && page <= captions.lastKey(); ++page)
        tabs << captions.value(page);
    QStringList groups;
    for (const QStringList& group : m_form->Requires) {
        QStringList ids;
        for (const QString& id : group)
            ids << u'B' + id;
        groups << QuotedList(ids);
    }
    QStringList excluded;
    for (const QString& id : m_form->Excludes)
        excluded << u'B' + id;
    const CoreValue none = CoreValue::MakeNothing();
    AddBuiltin(-1, brTabCaption, "TabCaption", ftEncoded, CoreValue::MakeEncoded(QuotedList(tabs)));
    AddBuiltin(-1, brRequires, "Requires", ftEncoded,
               groups.isEmpty() ? none : CoreValue::MakeEncoded(u'[' + groups.join(u',') + u']'));
    AddBuiltin(-1, brExcludes, "Excludes", ftEncoded,
               excluded.isEmpty() ? none : CoreValue::MakeEncoded(QuotedList(excluded)));
    for (size_t index = 0; index < m_form->Nodes.size(); ++index) {
        const int kind = m_form->Nodes[index].Kind;
        if (kind == akPage) {
            AddBuiltin(int(index), brCurrField, "CurrField", ftInt, CoreValue::MakeInteger(0));
            AddBuiltin(int(index), brPageIsVisible, "PageIsVisible", ftBool, CoreValue::MakeBoolean(false));
            AddBuiltin(int(index), brPageIsFocused, "PageIsFocused", ftBool, CoreValue::MakeBoolean(false));
            AddBuiltin(int(index), brFieldNotes, "FieldNotes", ftEncoded, none);
        } else if (kind == akEndless) {
            AddBuiltin(int(index), brRowCount, "RowCount", ftInt, CoreValue::MakeInteger(0));
            AddBuiltin(int(index), brCurrRow, "CurrRow", ftInt, CoreValue::MakeInteger(0));
        }
    }
}

void SchemaParser::CheckRequiredForms() const
{
    for (const SchemaForm& form : m_schema.m_forms)
        for (const QStringList& group : form.Requires)
            for (const QString& id : group)
                if (!m_schema.m_byId.contains(id))
                    throw ESchemaError(
                        QStringLiteral("Schema: form %1 requires the unknown form %2").arg(form.Id, id));
}

int SchemaParser::AddNode(SchemaNode node, int parent)
{
    if (m_form->IndexByNumber.contains(node.Number))
        Fail(QStringLiteral("node number %1 used twice in form %2").arg(node.Number).arg(m_form->Id));
    const int index = int(m_form->Nodes.size());
    node.Parent = parent;
    if (parent >= 0) {
        const SchemaNode& up = m_form->Nodes[parent];
        node.Page = up.Page;
        node.Endless = up.Endless;
    }
    if (node.Kind == akPage)
        node.Page = index;
    if (node.Kind == akEndless)
        node.Endless = index;
    // Names are looked up case-insensitively: among one owner's children, and page-wide for
    // groups, endless blocks and fields, which a path may name without their containers.
    const QString key = node.Name.toLower();
    const std::vector<int>& siblings = parent >= 0 ? m_form->Nodes[parent].Children : m_form->TopLevel;
    for (int sibling : siblings)
        if (m_form->Nodes[sibling].Name.toLower() == key)
            Fail(QStringLiteral("\"%1\" defined twice").arg(node.Name));
    if (node.Kind != akAttribute && node.Kind != akPage) {
        if (m_pageNames.contains(key))
            Fail(QStringLiteral("\"%1\" defined twice on one page").arg(node.Name));
        m_pageNames.insert(key, index);
    }
    m_form->IndexByNumber.insert(node.Number, index);
    m_form->Nodes.push_back(std::move(node));
    (parent >= 0 ? m_form->Nodes[parent].Children : m_form->TopLevel).push_back(index);
    return index;
}

void SchemaParser::ParsePage(int parent)
{
    SchemaNode node;
    node.Kind = akPage;
    const int pageNo = Number(QStringLiteral("page number"));
    if (pageNo < 0)
        Fail(QStringLiteral("page number expected"));
    node.Name = QStringLiteral("sid%1").arg(pageNo);
    node.Number = NodeNumber();
    if (Peek().kind == Token::Text) {
        node.Caption = Next().text;
        // The caption list is read back with the engine's list syntax, which has no escapes.
        if (node.Caption.contains(u'"') || node.Caption.contains(u'\\'))
            Fail(QStringLiteral("a page caption may not hold '\"' or '\\'"));
    }
    if (Peek().kind == Token::Word && Peek().text == QLatin1String("modal")) {
        Next();
        node.Caption = QStringLiteral("#Modal");
    }
    m_pageNames.clear();
    const int index = AddNode(std::move(node), parent);
    ExpectKind(Token::Open, "\"{\"");
    ParseItems(index, true, false);
}

void SchemaParser::ParseContainer(int kind, int parent, bool inEndless)
{
    SchemaNode node;
    node.Kind = kind;
    node.Name = Name(kind == akGroup ? "group name" : "endless name");
    node.Number = NodeNumber();
    const int index = AddNode(std::move(node), parent);
    ExpectKind(Token::Open, "\"{\"");
    ParseItems(index, true, inEndless || kind == akEndless);
}

// Items of a page, group or endless block, up to and including the closing brace.
void SchemaParser::ParseItems(int parent, bool inPage, bool inEndless)
{
    Q_UNUSED(inPage);
    while (Peek().kind != Token::Close) {
        const QString word = Word("\"attribute\", \"group\", \"endless\" or \"field\"");
        if (word == QLatin1String("attribute"))
            ParseAttribute(parent);
        else if (word == QLatin1String("field"))
            ParseField(parent);
        else if (word == QLatin1String("group"))
            ParseContainer(akGroup, parent, inEndless);
        else if (word == QLatin1String("endless") && !inEndless)
            ParseContainer(akEndless, parent, inEndless);
        else
            Fail(QStringLiteral("\"%1\" is not allowed here").arg(word));
    }
    Next();
}

void SchemaParser::ParseField(int parent)
{
    SchemaNode node;
    node.Kind = akField;
    const int fieldNo = Number(QStringLiteral("field number"));
    if (fieldNo < 0)
        Fail(QStringLiteral("field number expected"));
    node.Name = QStringLiteral("F%1").arg(fieldNo);
    node.Number = NodeNumber();
    node.FieldType = TypeName();
    const int type = node.FieldType;
    const int index = AddNode(std::move(node), parent);
    Expect(QStringLiteral("value"));
    ParseAttribute(index, QStringLiteral("value"), type);
    if (Peek().kind == Token::Open) {
        Next();
        while (Peek().kind != Token::Close) {
            Expect(QStringLiteral("attribute"));
            ParseAttribute(index);
        }
        Next();
    }
}

// "attribute <name> #<n> <type> [= <default>]"; the value attribute of a field comes with its
// name and type already known.
int SchemaParser::ParseAttribute(int parent, QString name, int fieldType)
{
    SchemaNode node;
    node.Kind = akAttribute;
    node.Name = name.isEmpty() ? Name("attribute name") : name;
    node.Number = NodeNumber();
    node.FieldType = fieldType >= 0 ? fieldType : TypeName();
    if (Peek().kind == Token::Equals) {
        Next();
        node.Default = ParseDefault(node.FieldType);
    }
    return AddNode(std::move(node), parent);
}

CoreValue SchemaParser::ParseDefault(int fieldType)
{
    const Token token = Peek();
    CoreValue literal;
    if (token.kind == Token::Text)
        literal = CoreValue::MakeString(token.text);
    else if (token.kind != Token::Word)
        Fail(QStringLiteral("default value expected"));
    else if (token.text == QLatin1String("True") || token.text == QLatin1String("False"))
        literal = CoreValue::MakeBoolean(token.text == QLatin1String("True"));
    else if (token.text == QLatin1String("Nothing"))
        literal = CoreValue::MakeNothing();
    else if (token.text == QLatin1String("Undefined"))
        literal = CoreValue::MakeUndefined();
    else {
        bool ok = false;
        const qint64 whole = token.text.toLongLong(&ok);
        if (ok)
            literal = CoreValue::MakeInteger(whole);
        else {
            const double number = token.text.toDouble(&ok); // QString::toDouble is locale-free
            if (!ok)
                Fail(QStringLiteral("\"%1\" is no default value").arg(token.text));
            literal = CoreValue::MakeDouble(number);
        }
    }
    Next();
    if (fieldType < 0)
        return literal;
    std::optional<CoreValue> value = CoerceToFieldType(literal, fieldType);
    if (!value)
        Fail(QStringLiteral("default value does not fit the field type"));
    value->Locked = 0;
    return *value;
}

const SchemaNode* SchemaForm::NodeByNumber(int number) const
{
    const int index = IndexOf(number);
    return index >= 0 ? &Nodes[index] : nullptr;
}

int SchemaForm::BuiltinOf(int owner, int role) const
{
    const std::vector<int>& children = owner >= 0 ? Nodes[owner].Children : TopLevel;
    for (int child : children)
        if (Nodes[child].Role == role)
            return child;
    return -1;
}

int SchemaForm::FieldTypeOf(int index) const
{
    const SchemaNode& node = Nodes[index];
    return node.Kind == akField || node.Kind == akAttribute ? node.FieldType : ftInt;
}

Schema Schema::Parse(const QString& text)
{
    return SchemaParser(text).Run();
}

Schema Schema::Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ESchemaError(QStringLiteral("Schema.Load: cannot open %1").arg(fileName));
    return Parse(QString::fromUtf8(file.readAll()));
}

const SchemaForm* Schema::FormByNumber(int number) const
{
    const int index = m_byNumber.value(number, -1);
    return index >= 0 ? &m_forms[index] : nullptr;
}

const SchemaForm* Schema::FormById(const QString& id) const
{
    const int index = m_byId.value(id.toUpper(), -1);
    return index >= 0 ? &m_forms[index] : nullptr;
}

int Schema::FieldTypeByName(const QString& name)
{
    for (int i = 0; i < kFieldTypeCount; ++i)
        if (name == QLatin1String(kFieldTypeNames[i]))
            return i;
    return -1;
}

} // namespace vn::duzo

namespace vn::duzo {

namespace {

QString ValueText(const CoreValue& value)
{
    return QStringLiteral("%1:%2:%3:%4")
        .arg(value.Type)
        .arg(value.Integer)
        .arg(QString::number(value.Number, 'g', QLocale::FloatingPointShortest), value.Text);
}

} // namespace

quint32 Schema::Fingerprint() const
{
    QStringList lines{QStringLiteral("duzoschema 1")};
    for (const SchemaForm& form : m_forms) {
        lines << QStringLiteral("form %1 %2 %3-%4").arg(form.Id).arg(form.Number).arg(form.FirstInstance).arg(form.LastInstance);
        for (const QStringList& group : form.Requires)
            lines << QStringLiteral("requires ") + group.join(u' ');
        lines << QStringLiteral("excludes ") + form.Excludes.join(u' ');
        for (const SchemaNode& node : form.Nodes)
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                         .arg(node.Number)
                         .arg(node.Kind)
                         .arg(node.Name)
                         .arg(node.FieldType)
                         .arg(node.Parent >= 0 ? form.Nodes[node.Parent].Number : -1)
                         .arg(node.Role)
                         .arg(ValueText(node.Default), node.Caption);
        QStringList events = form.Events.keys();
        events.sort();
        for (const QString& name : events)
            for (const EventStatement& statement : form.Events[name]) {
                QString line = QStringLiteral("on %1 %2 %3").arg(name).arg(int(statement.Kind)).arg(statement.Target);
                for (const EventOperand& operand : statement.Operands)
                    line += QStringLiteral(" %1/%2").arg(operand.Argument).arg(ValueText(operand.Literal));
                lines << line;
            }
    }
    const QByteArray bytes = lines.join(u'\n').toUtf8();
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

} // namespace vn::duzo
