// References: path words joined by ".", resolved against the schema when it loads.
#include "Engines/DuzoCore/FormulaParser.h"

#include <QRegularExpression>

namespace vn::duzo {

namespace {

bool IsPageWord(const QString& word)
{
    static const QRegularExpression page(QStringLiteral("^sid[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    return page.match(word).hasMatch();
}

// "B" followed by a letter or digit: a form word, whether the schema knows the form or not.
bool LooksLikeFormWord(const QString& word)
{
    return word.size() > 1 && (word[0] == u'B' || word[0] == u'b');
}

// A form this schema does not have (yet): the value is Undefined, not a load failure, so that a
// schema may name forms that an edition leaves out.
std::unique_ptr<Expr> UnknownForm(const QString& word)
{
    auto failure = std::make_unique<Expr>();
    failure->Kind = ExprKind::Failure;
    failure->Literal = CalcValue::MakeText(QStringLiteral("unknown form ") + word);
    return failure;
}

} // namespace

// <word>[(<instance>|*)][\[<row>\]] { . <word>[\[<row>\]] }
FormulaParser::ExprPtr FormulaParser::ParseReference()
{
    const int start = int(m_pos);
    std::vector<Word> words;
    words.push_back(ParseWord());
    if (Peek().Is("(")) {
        Next();
        if (Peek().Is("*") && Peek(1).Is(")")) {
            Next();
            words[0].Star = true;
        } else {
            words[0].Instance = ParseExpression();
        }
        Expect(")");
        if (Peek().Is("["))
            Fail(QStringLiteral("an instance has no rows"));
    }
    if (Peek().Is("[")) {
        Next();
        words[0].Row = ParseExpression();
        Expect("]");
    }
    while (Peek().Is(".")) {
        Next();
        words.push_back(ParseWord());
        if (Peek().Is("(")) {
            Fail(QStringLiteral("only a form word takes an instance in parentheses"));
        }
        if (Peek().Is("[")) {
            Next();
            words.back().Row = ParseExpression();
            Expect("]");
        }
    }
    QStringList written;
    for (int i = start; i < int(m_pos); ++i)
        written << m_tokens[i].Chars;
    return Bind(words, written.join(QString()));
}

FormulaParser::Word FormulaParser::ParseWord()
{
    Word word;
    word.Name = ExpectName("name");
    return word;
}

// The node a reference's first word names. In the formula's own form a word is looked for on the
// formula's page first, then among the instance's attributes and pages; a field, group or block
// named without its page must be on one page only when the formula has no page of its own.
int FormulaParser::FirstNode(int form, bool own, const QString& word) const
{
    const SchemaForm& target = m_schema.Forms()[form];
    if (own && m_page >= 0 && !IsPageWord(word)) {
        const int found = target.FindChild(m_page, word);
        if (found >= 0)
            return found;
    }
    const int found = target.FindChild(-1, word);
    if (found >= 0 || IsPageWord(word) || (own && m_page >= 0))
        return found;
    int unique = -1;
    for (int index : target.TopLevel) {
        if (target.Nodes[index].Kind != akPage)
            continue;
        const int child = target.FindChild(index, word);
        if (child < 0 || target.Nodes[child].Kind == akAttribute)
            continue;
        if (unique >= 0)
            Fail(QStringLiteral("\"%1\" is on more than one page of form %2; name its page").arg(word, target.Id));
        unique = child;
    }
    return unique;
}

FormulaParser::ExprPtr FormulaParser::Bind(std::vector<Word>& words, const QString& text)
{
    Reference ref;
    ref.Text = text;
    const int known = LooksLikeFormWord(words[0].Name) ? m_schema.FormIndexById(words[0].Name.mid(1)) : -1;
    const bool formWord = known >= 0 || words[0].Star || words[0].Instance;
    if (formWord && known < 0) {
        if (!LooksLikeFormWord(words[0].Name))
            Fail(QStringLiteral("unknown function %1").arg(words[0].Name));
        return UnknownForm(words[0].Name);
    }
    ref.Form = formWord ? known : m_formIndex;
    size_t first = 0;
    if (formWord) {
        BindInstance(ref, words[0]);
        first = 1;
    }
    const SchemaForm& form = m_schema.Forms()[ref.Form];
    int node = -1;
    int rowBlock = -1;
    ExprPtr rowIndex;
    for (size_t i = first; i < words.size(); ++i) {
        node = i == first ? FirstNode(ref.Form, !formWord, words[i].Name) : form.FindChild(node, words[i].Name);
        if (node < 0 && i == first && !formWord && words.size() > 1 && LooksLikeFormWord(words[0].Name))
            return UnknownForm(words[0].Name);
        if (node < 0)
            Fail(QStringLiteral("\"%1\" names nothing in form %2").arg(text, form.Id));
        if (words[i].Row) {
            if (form.Nodes[node].Kind != akEndless || i + 1 == words.size())
                Fail(QStringLiteral("\"%1\": only an endless block takes a row in brackets").arg(text));
            rowBlock = node;
            rowIndex = std::move(words[i].Row);
        }
    }
    if (words.size() == first) {
        if (ref.Instances != Reference::AnyInstance)
            Fail(QStringLiteral("\"%1\" names an instance, not a value").arg(text));
        ref.Node = -1;
    } else if (form.Nodes[node].Kind == akField) {
        node = form.FindChild(node, QStringLiteral("value"));
    } else if (form.Nodes[node].Kind != akAttribute && form.Nodes[node].Kind != akEndless) {
        Fail(QStringLiteral("\"%1\" names no value").arg(text));
    }
    if (words.size() > first)
        ref.Node = node;
    const int index = int(m_formula.Refs.size());
    m_formula.Refs.push_back(std::move(ref));
    BindRows(m_formula.Refs[index], rowBlock, std::move(rowIndex));
    auto expr = std::make_unique<Expr>();
    const bool alone = m_formula.Refs[index].Node < 0 || form.Nodes[m_formula.Refs[index].Node].Kind == akEndless;
    expr->Kind = alone ? ExprKind::Visit : ExprKind::Reference;
    expr->Index = index;
    if (alone && m_formula.Refs[index].Node >= 0)
        m_formula.Refs[index].RowFrame = BindColumn(index, m_formula.Refs[index].Form, m_formula.Refs[index].Node);
    return expr;
}

// B<ID>: instance 1; B<ID>(<number>); B<ID>(<expression>); B<ID>(*): every instance, visited by
// the enclosing aggregate.
void FormulaParser::BindInstance(Reference& ref, Word& first)
{
    if (first.Row)
        Fail(QStringLiteral("an instance has no rows"));
    if (first.Star) {
        ref.Instances = Reference::AnyInstance;
        ref.Frame = BindWildcard(ref.Form);
    } else if (first.Instance && first.Instance->Kind == ExprKind::Literal) {
        if (first.Instance->Literal.Type != CalcValue::Integer || first.Instance->Literal.Whole < 1
            || first.Instance->Literal.Whole > 32767)
            Fail(QStringLiteral("instance number expected"));
        ref.Instances = Reference::FixedInstance;
        ref.Instance = int(first.Instance->Literal.Whole);
    } else if (first.Instance) {
        ref.Instances = Reference::ComputedInstance;
        ref.InstanceExpr = std::move(first.Instance);
    } else {
        ref.Instances = Reference::FixedInstance;
        ref.Instance = 1;
    }
}

// A per-row value is read in a row named in brackets, in the evaluating row (a formula of the same
// block, or an event handler), or as a column that an aggregate visits.
void FormulaParser::BindRows(Reference& ref, int rowBlock, ExprPtr rowIndex)
{
    const SchemaForm& form = m_schema.Forms()[ref.Form];
    if (ref.Node < 0 || form.Nodes[ref.Node].Kind == akEndless)
        return;
    if (!form.IsPerRow(ref.Node)) {
        if (rowIndex)
            Fail(QStringLiteral("\"%1\" holds one value for the whole block").arg(ref.Text));
        return;
    }
    ref.Block = form.Nodes[ref.Node].Endless;
    const int index = int(&ref - m_formula.Refs.data());
    if (rowIndex) {
        Q_ASSERT(rowBlock == ref.Block);
        ref.Rows = Reference::IndexedRow;
        ref.RowExpr = std::move(rowIndex);
        m_formula.UsesRowPosition = true;
    } else if (!m_aggregates.empty()) {
        ref.Rows = Reference::ColumnRow;
        ref.RowFrame = BindColumn(index, ref.Form, ref.Block);
    } else if (ref.Instances == Reference::OwnInstance && (IsHandler() || m_block == ref.Block)) {
        ref.Rows = Reference::SameRow;
    } else {
        const QString block = form.Nodes[ref.Block].Name;
        Fail(QStringLiteral("\"%1\" is a column: read it through sum, count, min, max, list, product or %2[i]")
                 .arg(ref.Text, block));
    }
}

// A wildcard belongs to the innermost aggregate that does not visit the instances of another
// form already.
int FormulaParser::BindWildcard(int form)
{
    for (auto it = m_aggregates.rbegin(); it != m_aggregates.rend(); ++it) {
        AggregateFrame& frame = m_formula.Frames[*it];
        if (frame.WildcardForm == form)
            return *it;
        if (frame.WildcardForm < 0) {
            frame.WildcardForm = form;
            return *it;
        }
    }
    Fail(QStringLiteral("B%1(*) is read only inside sum, count, min, max, list or product").arg(m_schema.Forms()[form].Id));
}

// A column belongs to the innermost aggregate that does not visit the rows of another block
// already; the first column decides in which instance the rows are walked.
int FormulaParser::BindColumn(int ref, int form, int block)
{
    for (auto it = m_aggregates.rbegin(); it != m_aggregates.rend(); ++it) {
        AggregateFrame& frame = m_formula.Frames[*it];
        if (frame.BlockForm == form && frame.Block == block)
            return *it;
        if (frame.Block < 0) {
            frame.BlockForm = form;
            frame.Block = block;
            frame.BlockRef = ref;
            return *it;
        }
    }
    Fail(QStringLiteral("\"%1\" is read only inside sum, count, min, max, list or product").arg(m_formula.Refs[ref].Text));
}

} // namespace vn::duzo
