#include "Engines/DuzoCore/CoreSchema.h"

#include <QFile>
#include <QRegularExpression>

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
        const QString word = Word("\"attribute\" or \"page\"");
        if (word == QLatin1String("attribute"))
            ParseAttribute(-1);
        else if (word == QLatin1String("page"))
            ParsePage(-1);
        else
            Fail(QStringLiteral("\"%1\" is not allowed directly in a form").arg(word));
    }
    Next();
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
