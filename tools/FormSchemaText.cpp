/*
 * Turns the forms' texts into one schema text in which the attributes that the core adds by itself
 * are written out with their numbers. WriteSchemaWithBuiltins has the core parse the joined texts,
 * then WithBuiltins inserts the added nodes into each form at the block positions found by
 * ScanBlocks. The completed texts are parsed again, and a difference in node count, number or name
 * stops the compile. Parse errors are translated from lines of the joined text to a form's file.
 */
#include "FormSchemaText.h"

#include "Engines/DuzoCore/CoreSchema.h"
#include "FormCompiler.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

using namespace vn::duzo;

namespace {

const QString kSchemaHeader = QStringLiteral("duzoschema 1\n");

// Where the blocks of one form's text open: the built-in attributes of a block go right behind
// its "{".
struct BlockPositions
{
    int Form = -1;
    QHash<int, int> Pages;       // page number -> position
    QHash<QString, int> Endless; // "<page> <lower-case name>" -> position
    int HighestNumber = -1;      // the highest node number the text declares
};

enum class Frame { Top, Form, Page, Group, Endless, Other };

// Scans the text with the schema's token rules (words, quoted texts, braces, "//" comments). Only
// the structure matters: formulas, handlers and clauses are skipped as nested blocks.
BlockPositions ScanBlocks(const QString& text)
{
    BlockPositions positions;
    // Nested blocks inherit page, so an endless block inside a group still knows its page; -1
    // means outside a page.
    struct Open { Frame kind; int page; };
    std::vector<Open> stack{{Frame::Top, -1}};
    QString pending;     // the structural keyword of the statement under way
    QString pendingName; // the name after it
    QString previous;
    const QStringList named = {"form", "page", "group", "endless", "attribute", "field", "on"};
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'/' && text.mid(i, 2) == QLatin1String("//")) {
            while (i < text.size() && text[i] != u'\n')
                ++i;
        } else if (c == u'"') {
            for (++i; i < text.size() && text[i] != u'"'; ++i)
                if (text[i] == u'\\')
                    ++i;
            ++i;
            previous.clear();
        } else if (c == u'{') {
            ++i;
            const Open top = stack.back();
            Frame kind = Frame::Other;
            int page = top.page;
            // A block inside Other is Other as well, so a word such as page in a handler registers
            // no position.
            if (top.kind != Frame::Other) {
                if (pending == QLatin1String("form")) {
                    kind = Frame::Form;
                    positions.Form = i;
                } else if (pending == QLatin1String("page")) {
                    kind = Frame::Page;
                    page = pendingName.toInt();
                    positions.Pages.insert(page, i);
                } else if (pending == QLatin1String("group")) {
                    kind = Frame::Group;
                } else if (pending == QLatin1String("endless")) {
                    kind = Frame::Endless;
                    // The page is part of the key, so equal names on two pages stay apart: "Lines"
                    // on page 3 gives "3 lines".
                    positions.Endless.insert(QStringLiteral("%1 %2").arg(page).arg(pendingName.toLower()), i);
                }
            }
            stack.push_back({kind, page});
            pending.clear();
            pendingName.clear();
            previous.clear();
        } else if (c == u'}') {
            ++i;
            // The Top frame is never removed, so stack.back() stays valid even after a surplus
            // "}".
            if (stack.size() > 1)
                stack.pop_back();
            pending.clear();
            previous.clear();
        } else if (c == u'=') {
            ++i;
            // Marks the next word as a value, so that one spelled like a keyword starts no
            // statement.
            previous = QStringLiteral("=");
        } else {
            const int start = i;
            while (i < text.size() && !text[i].isSpace() && text[i] != u'{' && text[i] != u'}' && text[i] != u'"' &&
                   text[i] != u'=')
                ++i;
            const QString word = text.mid(start, i - start);
            // Counted at any depth, skipped blocks included, because WithBuiltins takes a node
            // above the highest number as one the core added.
            if (word.startsWith(u'#'))
                positions.HighestNumber = std::max(positions.HighestNumber, word.mid(1).toInt());
            // The word right after a keyword is its name, even if spelled like a keyword: in
            // "attribute page #3" the name is page. The words requires, excludes and calc replace
            // the pending keyword, so that the block behind them becomes Other and not a page or
            // group.
            if (stack.back().kind != Frame::Other) {
                if (named.contains(previous) && !pending.isEmpty() && pendingName.isEmpty())
                    pendingName = word;
                else if (!named.contains(previous) && previous != QLatin1String("="))
                    if (named.contains(word) || word == QLatin1String("requires") || word == QLatin1String("excludes") ||
                        word == QLatin1String("calc"))
                        pending = word, pendingName.clear();
            }
            previous = word;
        }
    }
    return positions;
}

// The table is indexed by the core's number for the type, so it must keep the core's order, and
// fieldType must lie between 0 and 15.
QString TypeName(int fieldType)
{
    static const char* const names[] = {"Int",    "EnclNo", "InstanceNo", "Amount", "Bool",    "Double",
                                        "Share",  "Percent", "Currency",  "String", "Date",    "Ssn",
                                        "Encoded", "List",   "Tuple",     "Enum"};
    return QLatin1String(names[fieldType]);
}

// The form's text with the attributes the core added written out.
QString WithBuiltins(const TFormSchemaText& source, const SchemaForm& form)
{
    const BlockPositions positions = ScanBlocks(source.Text);
    std::vector<std::pair<int, QString>> inserts;
    for (const SchemaNode& node : form.Nodes) {
        // If the text declares numbers up to 40, a node #41 with a role is the core's and gets
        // written out.
        if (node.Number <= positions.HighestNumber || node.Role == brNone)
            continue;
        int at = positions.Form;
        if (node.Parent >= 0) {
            const SchemaNode& owner = form.Nodes[size_t(node.Parent)];
            if (owner.Kind == akPage) {
                // A page node is named sid and its number, so mid(3) turns "sid4" into 4, the key
                // under which ScanBlocks stored the page.
                at = positions.Pages.value(owner.Name.mid(3).toInt(), -1);
            } else {
                const int page = form.Nodes[size_t(owner.Page)].Name.mid(3).toInt();
                at = positions.Endless.value(QStringLiteral("%1 %2").arg(page).arg(owner.Name.toLower()), -1);
            }
        }
        if (at < 0)
            throw EFormCompileError(QStringLiteral("%1: cannot place the attribute %2 of form %3").arg(source.File, node.Name, form.Id));
        // Inserted without a line break, so that errors of the second parse still give the right
        // line of the form's text.
        inserts.emplace_back(at, QStringLiteral(" attribute %1 #%2 %3").arg(node.Name).arg(node.Number).arg(TypeName(node.FieldType)));
    }
    // Back to front, so that earlier positions stay valid; equal positions keep the core's order.
    std::stable_sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QString text = source.Text;
    std::vector<std::pair<int, QString>> reversedTies;
    for (size_t i = 0; i < inserts.size();) {
        // Attributes for the same block are joined first and inserted together; inserting them
        // singly at one position would reverse their order.
        size_t j = i;
        QString joined;
        while (j < inserts.size() && inserts[j].first == inserts[i].first)
            joined += inserts[j++].second;
        text.insert(inserts[i].first, joined);
        i = j;
    }
    return text;
}

// Each form's first line in the joined text, to point errors at the form's own file.
[[noreturn]] void RethrowInFile(const ESchemaError& error, const std::vector<TFormSchemaText>& forms,
                                const std::vector<int>& firstLines)
{
    static const QRegularExpression line(QStringLiteral("^Schema line (\\d+): (.*)$"), QRegularExpression::DotMatchesEverythingOption);
    const auto match = line.match(error.Message());
    if (match.hasMatch()) {
        const int at = match.captured(1).toInt();
        for (size_t i = forms.size(); i-- > 0;)
            if (at >= firstLines[i])
                throw EFormCompileError(QStringLiteral("%1:%2: %3").arg(forms[i].File).arg(at - firstLines[i] + 1).arg(match.captured(2)));
    }
    throw EFormCompileError(error.Message());
}

Schema ParseJoined(const std::vector<TFormSchemaText>& forms, const std::vector<QString>& texts)
{
    QString joined = kSchemaHeader;
    std::vector<int> firstLines;
    for (const QString& text : texts) {
        // Counted before the text is added. The line break supplied below, where it is missing,
        // makes the next form start on a line of its own.
        firstLines.push_back(int(joined.count(u'\n')) + 1);
        joined += text;
        if (!joined.endsWith(u'\n'))
            joined += u'\n';
    }
    try {
        return Schema::Parse(joined);
    } catch (const ESchemaError& error) {
        RethrowInFile(error, forms, firstLines);
    }
}

} // namespace

QString WriteSchemaWithBuiltins(const std::vector<TFormSchemaText>& forms)
{
    std::vector<QString> texts;
    for (const TFormSchemaText& form : forms)
        texts.push_back(form.Text);
    const Schema parsed = ParseJoined(forms, texts);
    for (size_t i = 0; i < forms.size(); ++i) {
        const SchemaForm* form = parsed.FormById(forms[i].Id);
        if (!form)
            throw EFormCompileError(QStringLiteral("%1: defines no form %2").arg(forms[i].File, forms[i].Id));
        texts[i] = WithBuiltins(forms[i], *form);
    }
    // The written-out attributes must land where the core put them: same nodes, same numbers.
    const Schema check = ParseJoined(forms, texts);
    for (const SchemaForm& form : parsed.Forms()) {
        const SchemaForm* again = check.FormById(form.Id);
        if (!again || again->Nodes.size() != form.Nodes.size())
            throw EFormCompileError(QStringLiteral("form %1: the built-in attributes did not come out as numbered").arg(form.Id));
        for (const SchemaNode& node : form.Nodes) {
            const SchemaNode* same = again->NodeByNumber(node.Number);
            if (!same || same->Name.compare(node.Name, Qt::CaseInsensitive) != 0)
                throw EFormCompileError(QStringLiteral("form %1: node #%2 changed when written out").arg(form.Id).arg(node.Number));
        }
    }
    // Must be joined in the same way as in ParseJoined, so that the text returned is the one just
    // checked.
    QString joined = kSchemaHeader;
    for (const QString& text : texts) {
        joined += text;
        if (!joined.endsWith(u'\n'))
            joined += u'\n';
    }
    return joined;
}
