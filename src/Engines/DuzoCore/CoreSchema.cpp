/*
 * Reads the text of a form schema into forms and their trees of nodes, answers lookups on the
 * result, and reduces it to a checksum. The scanner hands out one token at a time, or the raw text
 * of a whole brace block; the parser descends through forms, pages, containers, fields and
 * attributes and stores nodes through one function, which sets their index and inherited page and
 * block. Formula and handler texts are only gathered on the way, with the index of their form, and
 * compiled after the last form is read. The parser keeps its current form and the names of the
 * current page as shared state, so its methods depend on being called in source order. Failed
 * checks end the whole parse with an ESchemaError.
 */
#include "Engines/DuzoCore/CoreSchema.h"

#include "Engines/DuzoCore/FormulaGraph.h"
#include "Engines/DuzoCore/FormulaScanner.h"
#include "Engines/DuzoCore/FormulaSyntax.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <zlib.h>

namespace vn::duzo {

namespace {

// The position in this table is the field type's number: FieldTypeByName returns it, and
// AddBuiltin indexes the table with a type. The order must therefore match the ft constants.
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

// Splits the schema into words, quoted texts, braces and "=" as the parser asks for them, so that
// the parser can take the text of a formula or handler between braces as it stands.
class SchemaScanner
{
public:
    explicit SchemaScanner(const QString& source) : m_source(source) {}

    // Scans at most once per token. The reference points into the read-ahead token and is valid
    // only until Next() or Block() drops it.
    const Token& Peek()
    {
        if (!m_peeked)
            m_peeked = Scan();
        return *m_peeked;
    }

    // Returns a copy, because the reset destroys the buffered token.
    Token Next()
    {
        Token token = Peek();
        // The end token stays buffered, so further calls keep returning it instead of scanning
        // past the end of the source.
        if (token.kind != Token::End)
            m_peeked.reset();
        return token;
    }

    // The text between the opening brace that Peek() shows and its closing brace; braces inside
    // texts and comments do not count. Gives the text and the line it starts on.
    std::pair<QString, int> Block()
    {
        if (Peek().kind != Token::Open)
            Fail(QStringLiteral("\"{\" expected"));
        // The opening brace was the last thing scanned, so with it dropped, m_pos stands on the
        // first character of the block. This holds because no more than one token is ever read
        // ahead.
        m_peeked.reset();
        const int firstLine = m_line;
        const qsizetype start = m_pos;
        int depth = 1;
        while (true) {
            SkipBlanks(m_source, m_pos, m_line);
            if (m_pos >= m_source.size())
                break;
            const QChar c = m_source[m_pos];
            // Skipping a quoted text as a whole keeps a brace inside it from changing the depth.
            if (c == u'"') {
                ScanQuotedText(m_source, m_pos, m_line);
                continue;
            }
            // For "{ a { b } c }" the depth runs 1, 2, 1, 0. At 0, m_pos is already behind the
            // closing brace, hence the "- 1" in the length, and the result is " a { b } c "
            // without the outer braces. The next Peek() then scans what follows the block.
            ++m_pos;
            if (c == u'{')
                ++depth;
            else if (c == u'}' && --depth == 0)
                return {m_source.mid(start, m_pos - 1 - start), firstLine};
        }
        Fail(QStringLiteral("\"}\" missing"));
    }

private:
    QString m_source;
    qsizetype m_pos = 0;
    int m_line = 1;
    // While this is set, m_pos is already behind the token it holds.
    std::optional<Token> m_peeked;

    [[noreturn]] void Fail(const QString& what) const
    {
        throw ESchemaError(QStringLiteral("Schema line %1: %2").arg(m_line).arg(what));
    }

    // A word ends only at white space, a brace, "=" or a quote. So "a=5" gives three tokens, while
    // "#12" and "1-3" are one word each and are taken apart by the parser.
    Token Scan()
    {
        const qsizetype n = m_source.size();
        SkipBlanks(m_source, m_pos, m_line);
        if (m_pos >= n)
            return {Token::End, QString(), m_line};
        const QChar c = m_source[m_pos];
        if (c == u'{' || c == u'}' || c == u'=') {
            ++m_pos;
            return {c == u'{' ? Token::Open : c == u'}' ? Token::Close : Token::Equals, QString(c), m_line};
        }
        if (c == u'"')
            return {Token::Text, ScanQuotedText(m_source, m_pos, m_line), m_line};
        const qsizetype start = m_pos;
        while (m_pos < n && !m_source[m_pos].isSpace() && m_source[m_pos] != u'{' && m_source[m_pos] != u'}'
               && m_source[m_pos] != u'=' && m_source[m_pos] != u'"')
            ++m_pos;
        return {Token::Word, m_source.mid(start, m_pos - start), m_line};
    }
};

// ParsePage and ParseField generate names of the form "sid<n>" and "F<n>"; refusing them for
// declared names keeps the two kinds from clashing. The test ignores case and covers the whole
// name: "f12" is reserved, "F12a" is not.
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
    explicit SchemaParser(const QString& text) : m_scanner(text) {}

    // Any number of forms may follow the header. The schema is moved out at the end, so a parser
    // is good for one run only.
    Schema Run()
    {
        Expect(QStringLiteral("duzoschema"));
        if (Number(QStringLiteral("format version")) != 1)
            Fail(QStringLiteral("unknown format version"));
        while (Peek().kind != Token::End) {
            Expect(QStringLiteral("form"));
            ParseForm();
        }
        // A form may require one that is defined further down, so this has to wait until all forms
        // are read.
        CheckRequiredForms();
        CalcPlanBuilder(m_schema).Build(m_formulas, m_handlers);
        return std::move(m_schema);
    }

private:
    SchemaScanner m_scanner;
    Schema m_schema;
    std::vector<PendingFormula> m_formulas;
    std::vector<PendingHandler> m_handlers;
    // Points into m_schema.m_forms, which may move its elements when it grows. ParseForm therefore
    // sets it anew for each form, and pending formulas and handlers keep a form index instead of a
    // pointer.
    SchemaForm* m_form = nullptr;
    QHash<QString, int> m_pageNames; // per page: lower-cased names of groups, endless blocks, fields

    const Token& Peek() { return m_scanner.Peek(); }
    Token Next() { return m_scanner.Next(); }

    // Reports the line of the next unread token. Expect, Word and Number check before they call
    // Next(), so for them this is the line of the offending token.
    [[noreturn]] void Fail(const QString& what)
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

    // Accepts a sign, so callers that need a range, such as those for page and field numbers, test
    // it themselves. A number too large for int fails here.
    int Number(const QString& what)
    {
        bool ok = false;
        const int value = Peek().kind == Token::Word ? Peek().text.toInt(&ok) : 0;
        if (!ok)
            Fail(QStringLiteral("%1 expected").arg(what));
        Next();
        return value;
    }

    // "#12" gives 12; "#", "#-1" and "12" are refused.
    int NodeNumber()
    {
        bool ok = false;
        // This refers to the buffered token, so it must not be used after the Next() below.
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

    // Type names are matched with their exact case: "Int" gives 0, "int" fails.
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
    void ParseCalc(int node);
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
    // Ids are kept in upper case, here as in the lists of required and excluded forms, so that
    // they compare equal however the schema writes them.
    form.Id = Word("form id").toUpper();
    if (m_schema.m_byId.contains(form.Id))
        Fail(QStringLiteral("form %1 defined twice").arg(form.Id));
    form.Number = NodeNumber();
    if (m_schema.m_byNumber.contains(form.Number))
        Fail(QStringLiteral("form number %1 used twice").arg(form.Number));
    if (Peek().kind == Token::Word && Peek().text == QLatin1String("instances")) {
        Next();
        // "2-5" gives instances 2 to 5, and "3" gives 3 to 3. "1-2-3" fails on the number of
        // parts, "5-2" on the order, and "0-4" because instances start at 1.
        const QStringList range = Word("instance range").split(u'-');
        bool ok1 = false, ok2 = true;
        form.FirstInstance = range.value(0).toInt(&ok1);
        form.LastInstance = range.size() > 1 ? range[1].toInt(&ok2) : form.FirstInstance;
        if (!ok1 || !ok2 || range.size() > 2 || form.FirstInstance < 1 || form.LastInstance < form.FirstInstance)
            Fail(QStringLiteral("instance range \"<first>-<last>\" expected"));
    }
    // The size before the push_back is the index that the form is about to get, so both maps must
    // be filled first.
    m_schema.m_byId.insert(form.Id, int(m_schema.m_forms.size()));
    m_schema.m_byNumber.insert(form.Number, int(m_schema.m_forms.size()));
    m_schema.m_forms.push_back(std::move(form));
    m_form = &m_schema.m_forms.back();
    ExpectKind(Token::Open, "\"{\"");
    // If the source ends before the closing brace, Word() fails on the end token, so the loop
    // cannot run on.
    while (Peek().kind != Token::Close) {
        const QString word = Word("\"attribute\", \"page\", \"requires\", \"excludes\" or \"on\"");
        // A parent of -1 stands for the form itself; such nodes go into TopLevel.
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
    // Has to come after the closing brace: only then are all declared attributes known, which may
    // take a role, and all "requires" and "excludes" clauses, which become default values.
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

// "on <event> { <statements> }": compiled with the formulas once every form is known.
void SchemaParser::ParseEvent()
{
    const QString name = Word("event name");
    const int form = int(m_form - m_schema.m_forms.data());
    // The form index is part of the test, so different forms may each handle the same event;
    // within one form, names that differ only in case count as the same event.
    for (const PendingHandler& handler : m_handlers)
        if (handler.Form == form && handler.Event == name.toLower())
            Fail(QStringLiteral("event %1 handled twice").arg(name));
    // The opening brace must not have been consumed yet, since Block() starts from it.
    const auto [text, line] = m_scanner.Block();
    m_handlers.push_back({form, name.toLower(), text, line});
}

// The attributes the program relies on: an attribute of that name that the form declares takes
// the role (and must have the role's type); a missing one is added with the next free number.
void SchemaParser::AddBuiltin(int owner, int role, const char* name, int fieldType, const CoreValue& value)
{
    // This reference may dangle once AddNode has made Nodes grow, so it is used only in the search
    // below, which returns before any node is added.
    const std::vector<int>& siblings = owner >= 0 ? m_form->Nodes[owner].Children : m_form->TopLevel;
    for (int index : siblings) {
        SchemaNode& node = m_form->Nodes[index];
        // A group or other node with this name is passed over here, and AddNode then refuses the
        // added attribute as defined twice.
        if (node.Kind != akAttribute || node.Name.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
            continue;
        if (node.FieldType != fieldType)
            Fail(QStringLiteral("attribute %1 of form %2 must be of type %3")
                     .arg(QLatin1String(name), m_form->Id, QLatin1String(kFieldTypeNames[fieldType])));
        node.Role = role;
        const int form = int(m_form - m_schema.m_forms.data());
        // The attribute's formula, if it has one, is still waiting in m_formulas, so it is looked
        // up there by form and node index.
        const bool computed = std::any_of(m_formulas.begin(), m_formulas.end(), [&](const PendingFormula& f) {
            return f.Form == form && f.Node == index;
        });
        // The core writes these two itself whenever rows change, so a formula would compete with
        // it for the value.
        if (computed && (role == brRowCount || role == brCurrRow))
            Fail(QStringLiteral("%1 of form %2 is kept by the core and has no formula").arg(QLatin1String(name), m_form->Id));
        // A declared default wins, except over the "requires" and "excludes" clauses, which may not
        // be combined with one.
        const bool fromClauses = role == brRequires || role == brExcludes;
        if (fromClauses && value.Type != vtNothing && node.Default.Type != vtNothing)
            Fail(QStringLiteral("%1 of form %2 given twice").arg(QLatin1String(name), m_form->Id));
        // A declared attribute without a default gets the built-in one, so declaring CurrField
        // alone still starts it at 0.
        if (node.Default.Type == vtNothing)
            node.Default = value;
        return;
    }
    // With numbers 3 and 7 in use the new node gets 8; a form without nodes starts at 0. The
    // numbers thus depend on the order in which AddBuiltins asks for the attributes, and changing
    // that order renumbers them.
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

// Gives ["A","B"] for A and B, and [] for an empty list. Nothing is escaped, so the items must not
// hold quotes: ParsePage refuses them in captions, and a form id cannot hold one because the
// scanner ends a word there.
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
    // The page number is read back from the generated name by skipping the three letters of "sid".
    for (int index : std::vector<int>(m_form->TopLevel))
        if (m_form->Nodes[index].Kind == akPage)
            captions.insert(m_form->Nodes[index].Name.mid(3).toInt(), m_form->Nodes[index].Caption);
    QStringList tabs;
    // Pages 1 and 3 with captions A and C give ["A","","C"]. Counting starts at 1, so a page 0 has
    // no entry. The empty test comes first because lastKey() needs a map with at least one key.
    for (int page = 1; !captions.isEmpty() && page <= captions.lastKey(); ++page)
        tabs << captions.value(page);
    QStringList groups;
    // The groups "{ X Y }" and "{ Z }" become [["BX","BY"],["BZ"]]. Each group is already a
    // finished list, so the groups are joined without further quoting.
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
    // AddBuiltin appends to Nodes during this loop, so it runs by index and reads the size anew
    // each time. The added nodes are attributes, which match neither kind below, so the loop ends.
    for (size_t index = 0; index < m_form->Nodes.size(); ++index) {
        // Copied rather than referenced, because the first added attribute may already move the
        // nodes.
        const int kind = m_form->Nodes[index].Kind;
        if (kind == akPage) {
            AddBuiltin(int(index), brCurrField, "CurrField", ftInt, CoreValue::MakeInteger(0));
            AddBuiltin(int(index), brPageIsVisible, "PageIsVisible", ftBool, CoreValue::MakeBoolean(false));
            AddBuiltin(int(index), brPageIsFocused, "PageIsFocused", ftBool, CoreValue::MakeBoolean(false));
            AddBuiltin(int(index), brFieldNotes, "FieldNotes", ftEncoded, none);
        } else if (kind == akEndless) {
            // Both start at 0, which fits a block without rows. SetRowState later finds them by
            // their role, not by their name.
            AddBuiltin(int(index), brRowCount, "RowCount", ftInt, CoreValue::MakeInteger(0));
            AddBuiltin(int(index), brCurrRow, "CurrRow", ftInt, CoreValue::MakeInteger(0));
        }
    }
}

// Covers only the required forms; an excluded form may be unknown to the schema. The message has
// no line because parsing is over by then.
void SchemaParser::CheckRequiredForms() const
{
    for (const SchemaForm& form : m_schema.m_forms)
        for (const QStringList& group : form.Requires)
            for (const QString& id : group)
                if (!m_schema.m_byId.contains(id))
                    throw ESchemaError(
                        QStringLiteral("Schema: form %1 requires the unknown form %2").arg(form.Id, id));
}

// The one place where nodes enter a form. It keeps Nodes, IndexByNumber and the owner's child list
// in step, and makes all its checks before it changes the form.
int SchemaParser::AddNode(SchemaNode node, int parent)
{
    if (m_form->IndexByNumber.contains(node.Number))
        Fail(QStringLiteral("node number %1 used twice in form %2").arg(node.Number).arg(m_form->Id));
    const int index = int(m_form->Nodes.size());
    node.Parent = parent;
    // The parent is complete at this point, so copying its two indexes is enough for any depth: a
    // field in a group in an endless block gets the block's index through the group.
    if (parent >= 0) {
        const SchemaNode& up = m_form->Nodes[parent];
        node.Page = up.Page;
        node.Endless = up.Endless;
    }
    if (node.Kind == akPage)
        node.Page = index;
    // A block counts as its own endless block, so code that asks whether a node lies inside one
    // must also look at the kind, as IsPerRow does.
    if (node.Kind == akEndless)
        node.Endless = index;
    // Names are looked up case-insensitively: among one owner's children, and page-wide for
    // groups, endless blocks and fields, which a path may name without their containers.
    const QString key = node.Name.toLower();
    const std::vector<int>& siblings = parent >= 0 ? m_form->Nodes[parent].Children : m_form->TopLevel;
    for (int sibling : siblings)
        if (m_form->Nodes[sibling].Name.compare(node.Name, Qt::CaseInsensitive) == 0)
            Fail(QStringLiteral("\"%1\" defined twice").arg(node.Name));
    // Two fields F5 in different groups of one page clash; on different pages they do not.
    // Attributes stay out, as every field has one called "value".
    if (node.Kind != akAttribute && node.Kind != akPage) {
        if (m_pageNames.contains(key))
            Fail(QStringLiteral("\"%1\" defined twice on one page").arg(node.Name));
        m_pageNames.insert(key, index);
    }
    m_form->IndexByNumber.insert(node.Number, index);
    // This may move the nodes and leave the sibling list above dangling, so the child list is
    // fetched afresh for the last step.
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
    // "modal" replaces a caption given before it.
    if (Peek().kind == Token::Word && Peek().text == QLatin1String("modal")) {
        Next();
        node.Caption = QStringLiteral("#Modal");
    }
    // Must happen before the page's items are read, or names from the previous page would count as
    // duplicates.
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
    // Once inside an endless block the flag stays set for everything below it, so a group cannot
    // be used to nest a second block.
    ParseItems(index, true, inEndless || kind == akEndless);
}

// Items of a page, group or endless block, up to and including the closing brace.
void SchemaParser::ParseItems(int parent, bool inPage, bool inEndless)
{
    Q_UNUSED(inPage);
    while (Peek().kind != Token::Close) {
        const QString word = Word("\"attribute\", \"group\", \"endless\" or \"field\"");
        // An "endless" inside another block does not match its branch and ends in the failure at
        // the bottom.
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
    // Saved now because the node is moved away in the next step.
    const int type = node.FieldType;
    const int index = AddNode(std::move(node), parent);
    // The value attribute is mandatory and takes the field's type: "field 12 #40 Amount value #41
    // = 0" creates the field F12 with number 40 and its child "value" with number 41, both of type
    // Amount.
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

// "attribute <name> #<n> <type> [= <default>] [calc { <formula> }]"; the value attribute of a
// field comes with its name and type already known.
int SchemaParser::ParseAttribute(int parent, QString name, int fieldType)
{
    SchemaNode node;
    node.Kind = akAttribute;
    // A name passed in comes from ParseField and skips the checks of Name(), which would otherwise
    // read a word from the source.
    node.Name = name.isEmpty() ? Name("attribute name") : name;
    node.Number = NodeNumber();
    node.FieldType = fieldType >= 0 ? fieldType : TypeName();
    if (Peek().kind == Token::Equals) {
        Next();
        node.Default = ParseDefault(node.FieldType);
    }
    // The node must exist before "calc" is read, because the pending formula refers to it by
    // index.
    const int index = AddNode(std::move(node), parent);
    if (Peek().kind == Token::Word && Peek().text == QLatin1String("calc")) {
        Next();
        const auto [text, line] = m_scanner.Block();
        m_formulas.push_back({int(m_form - m_schema.m_forms.data()), index, text, line});
    }
    return index;
}

CoreValue SchemaParser::ParseDefault(int fieldType)
{
    // A copy, as the text is still needed after further calls to the scanner.
    const Token token = Peek();
    CoreValue literal;
    // Quotes decide the kind: "True" in quotes is a string, the bare word True a Boolean.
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
        // Whole numbers are tried first, so 5 becomes an integer and 5.5 a double. A whole number
        // beyond the range of qint64 falls through and becomes a double as well.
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
    // The literal's kind need not be the field's; whatever cannot be converted to the field type
    // is refused.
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

// An owner of -1 searches the form's own attributes. The result is -1 if no child has the role,
// which UpdateInteger takes as nothing to do.
int SchemaForm::BuiltinOf(int owner, int role) const
{
    const std::vector<int>& children = owner >= 0 ? Nodes[owner].Children : TopLevel;
    for (int child : children)
        if (Nodes[child].Role == role)
            return child;
    return -1;
}

// Pages, groups and endless blocks have no type of their own and count as Int.
int SchemaForm::FieldTypeOf(int index) const
{
    const SchemaNode& node = Nodes[index];
    return node.Kind == akField || node.Kind == akAttribute ? node.FieldType : ftInt;
}

// Direct children win over nested ones. From a page, "F12" is found even inside a group, but
// "RowCount" is not found through its block, since attributes are reachable only from their direct
// owner. Pages are not searched from the form.
int SchemaForm::FindChild(int owner, const QString& word) const
{
    const std::vector<int>& children = owner >= 0 ? Nodes[owner].Children : TopLevel;
    for (int child : children)
        if (Nodes[child].Name.compare(word, Qt::CaseInsensitive) == 0)
            return child;
    for (int child : children) {
        const SchemaNode& node = Nodes[child];
        if (node.Kind != akGroup && node.Kind != akEndless)
            continue;
        const int found = FindChild(child, word);
        // An attribute found in a container is dropped, and the search goes on with the next
        // container.
        if (found >= 0 && Nodes[found].Kind != akAttribute)
            return found;
    }
    return -1;
}

// Fields and groups in an endless block, with their attributes, exist once per row. The block
// itself and its direct attributes, such as RowCount, exist once for all rows.
bool SchemaForm::IsPerRow(int index) const
{
    const SchemaNode& node = Nodes[index];
    if (node.Endless < 0 || node.Kind == akEndless)
        return false;
    return !(node.Kind == akAttribute && node.Parent == node.Endless);
}

Schema Schema::Parse(const QString& text)
{
    return SchemaParser(text).Run();
}

// The file is read as UTF-8. A file that cannot be opened raises the same exception type as a
// syntax error.
Schema Schema::Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ESchemaError(QStringLiteral("Schema.Load: cannot open %1").arg(fileName));
    return Parse(QString::fromUtf8(file.readAll()));
}

// The pointer leads into the schema's own list of forms, so it must not outlive the schema. An
// unknown number gives null.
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
    // The shortest form that still reads back as the same double keeps the text exact and
    // independent of the locale. Number and text go into one arg() call, so a "%1" inside the text
    // is not taken for a place to fill.
    return QStringLiteral("%1:%2:%3:%4")
        .arg(value.Type)
        .arg(value.Integer)
        .arg(QString::number(value.Number, 'g', QLocale::FloatingPointShortest), value.Text);
}

} // namespace

// Takes the CRC-32 of a normalised listing of the schema, so the layout of the source outside
// formulas and handlers plays no part. Forms and nodes are listed in stored order, so moving a
// declaration changes the result, as does any change to the wording of these lines.
quint32 Schema::Fingerprint() const
{
    QStringList lines{QStringLiteral("duzoschema 1")};
    for (const SchemaForm& form : m_forms) {
        lines << QStringLiteral("form %1 %2 %3-%4").arg(form.Id).arg(form.Number).arg(form.FirstInstance).arg(form.LastInstance);
        for (const QStringList& group : form.Requires)
            lines << QStringLiteral("requires ") + group.join(u' ');
        lines << QStringLiteral("excludes ") + form.Excludes.join(u' ');
        for (const SchemaNode& node : form.Nodes) {
            // The parent is given by its node number, with -1 for top-level nodes. Default and
            // caption share one arg() call so that a "%" in either is left alone.
            QString line = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                               .arg(node.Number)
                               .arg(node.Kind)
                               .arg(node.Name)
                               .arg(node.FieldType)
                               .arg(node.Parent >= 0 ? form.Nodes[node.Parent].Number : -1)
                               .arg(node.Role)
                               .arg(ValueText(node.Default), node.Caption);
            // Only computed nodes have a site; their formula enters in its canonical form, not as
            // written.
            if (node.Site >= 0)
                line += QStringLiteral(" calc ") + m_sites[node.Site].Code->Canonical;
            lines << line;
        }
        // Sorted so that the result does not depend on the order in which the container returns
        // its keys.
        QStringList events = form.Events.keys();
        events.sort();
        for (const QString& name : events)
            lines << QStringLiteral("on %1 %2").arg(name, form.Events[name]->Code.Canonical);
    }
    const QByteArray bytes = lines.join(u'\n').toUtf8();
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

} // namespace vn::duzo
