// The conditions of field-data template sections: tokens, postfix order and evaluation.
#include "wordproc/older/BigCollection.h"

#include "docgen/WpSettings.h"
#include "platform/Exception.h"
#include "platform/Text8.h"

#include <algorithm>

namespace {

// Results go back into the item list as these words, and OperandValue passes them through
// unchanged because they begin with neither a quote nor a bracket.
const QByteArray kWpCondTrue = QByteArrayLiteral("$TRUE$");
const QByteArray kWpCondFalse = QByteArrayLiteral("$FALSE$");
// Greater-or-equal and less-or-equal as the template editor stores them.
constexpr char kWpCondGreaterEqual = char(0xF2);
constexpr char kWpCondLessEqual = char(0xF3);

// A quoted '<' is no operator, since its token keeps the quotes and is three bytes long.
bool WpCondIsOperator(const QByteArray& token)
{
    static const QByteArray operators("&<=>|\xF2\xF3");
    return token.size() == 1 && operators.contains(token[0]);
}

// Comparisons bind loosest, after "&" and "|", so joined comparisons are written in brackets:
// "([A] = 1) AND ([B] = 2)".
int WpCondPrecedence(const QByteArray& token)
{
    if (token == "&")
        return 3;
    if (token == "|")
        return 2;
    return token == "(" ? 0 : 1;
}

bool WpCondEndsWord(char c)
{
    return c == ' ' || c == ')' || c == '<' || c == '=' || c == '>' || c == kWpCondGreaterEqual || c == kWpCondLessEqual;
}

QList<QByteArray> WpCondTokens(const QByteArray& condition)
{
    QList<QByteArray> tokens;
    const qsizetype size = condition.size();
    qsizetype i = 0;
    while (i < size) {
        const char c = condition[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        // Quoted text and field references keep their delimiters and may hold spaces or operators.
        // Without a closing mark, the token takes the rest of the condition.
        if (c == '\'' || c == '[') {
            const qsizetype close = condition.indexOf(c == '\'' ? '\'' : ']', i + 1);
            end = close < 0 ? size : close + 1;
        } else if (!(c == '(' || WpCondEndsWord(c))) {
            while (end < size && !WpCondEndsWord(condition[end]))
                ++end;
        }
        QByteArray token = condition.mid(i, end - i);
        // The words match in any letter case; a quoted 'and' still has its quotes and stays an
        // operand.
        const QByteArray upper = token.toUpper();
        if (upper == "AND")
            token = "&";
        else if (upper == "OR")
            token = "|";
        tokens.push_back(token);
        i = end;
    }
    return tokens;
}

// Compares bytes as unsigned, so those above 0x7F sort after ASCII. Numbers are compared as text
// too: "10" is less than "9".
bool WpCondLess(const QByteArray& a, const QByteArray& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uchar(x) < uchar(y); });
}

// For "&" and "|", an operand other than the true word counts as false. The default case is
// less-or-equal, the one operator left.
bool WpCondApply(const QByteArray& op, const QByteArray& a, const QByteArray& b)
{
    switch (op[0]) {
    case '&': return a == kWpCondTrue && b == kWpCondTrue;
    case '|': return a == kWpCondTrue || b == kWpCondTrue;
    case '=': return a == b;
    case '<': return WpCondLess(a, b);
    case '>': return WpCondLess(b, a);
    case kWpCondGreaterEqual: return !WpCondLess(a, b);
    default: return !WpCondLess(b, a);
    }
}

} // namespace

// Operators wait on a stack until one that binds no tighter, or a closing bracket, releases them:
// "(a = b) OR c" becomes a b = c |.
QList<QByteArray> WpConditionPostfix(const QByteArray& condition)
{
    QList<QByteArray> output;
    QList<QByteArray> stack{QByteArray("(")};
    for (const QByteArray& token : WpCondTokens(condition)) {
        if (WpCondIsOperator(token)) {
            // Releasing equal precedence as well makes such operators group from the left.
            while (!stack.isEmpty() && stack.back() != "(" && WpCondPrecedence(stack.back()) >= WpCondPrecedence(token))
                output.push_back(stack.takeLast());
            stack.push_back(token);
        } else if (token == "(") {
            stack.push_back(token);
        } else if (token == ")") {
            while (!stack.isEmpty() && stack.back() != "(")
                output.push_back(stack.takeLast());
            if (stack.isEmpty())
                throw EWpException(QStringLiteral("Unbalanced \")\" in the condition \"%1\".").arg(vn::FromText8(condition)));
            stack.removeLast();
        } else {
            output.push_back(token);
        }
    }
    while (!stack.isEmpty() && stack.back() != "(")
        output.push_back(stack.takeLast());
    return output;
}

// Repeatedly replaces the first operator that follows two operands, together with them, by its
// result. With a equal to b, a b = c | becomes $TRUE$ c | and then $TRUE$. An empty condition
// gives no result.
std::optional<bool> TBigCollection::EvaluateCondition(const QByteArray& condition)
{
    QList<QByteArray> items = WpConditionPostfix(condition);
    if (items.isEmpty())
        return std::nullopt;
    for (;;) {
        // An operator needs two items before it, so the search starts at the third.
        qsizetype at = 2;
        while (at < items.size()
               && !(WpCondIsOperator(items[at]) && !WpCondIsOperator(items[at - 1]) && !WpCondIsOperator(items[at - 2])))
            ++at;
        if (at >= items.size())
            break;
        const bool result = WpCondApply(items[at], OperandValue(items[at - 2]), OperandValue(items[at - 1]));
        // Each round shortens the list by two, so the loop ends.
        items.remove(at - 2, 3);
        items.insert(at - 2, result ? kWpCondTrue : kWpCondFalse);
    }
    // An operator left without two operands gives no result.
    if (std::any_of(items.begin(), items.end(), WpCondIsOperator))
        return std::nullopt;
    // Anything but a single false word counts as true, so a lone operand holds without being
    // looked up.
    return !(items.size() == 1 && items.front() == kWpCondFalse);
}

// Strips the quotes from literals and fetches field references: "[NAME,3]" asks for field 3 of
// NAME, "[NAME]" for field 1.
QByteArray TBigCollection::OperandValue(const QByteArray& token)
{
    if (token.startsWith('\''))
        return token.mid(1, token.size() >= 2 && token.endsWith('\'') ? token.size() - 2 : token.size() - 1);
    if (!token.startsWith('['))
        return token;
    const QByteArray inner = token.mid(1, token.endsWith(']') ? token.size() - 2 : token.size() - 1);
    const qsizetype comma = inner.indexOf(',');
    const QByteArray name = comma < 0 ? inner : inner.left(comma);
    bool ok = false;
    int number = comma < 0 ? 0 : inner.mid(comma + 1).trimmed().toInt(&ok);
    // Reached without a comma and also when the number cannot be read.
    if (!ok)
        number = 1;
    if (!m_source)
        return QByteArray();
    TWpFieldRequest request;
    request.Name = vn::FromText8(name).left(22);
    // Instance and line are looked up under the full name, while the request carries at most 22
    // characters of it.
    request.Instance = StackInstance(name);
    request.FieldNumber = qint16(number);
    request.Line = StackLine(name);
    QString extra;
    QString text;
    // A field that gives no text compares equal to ''.
    if (!m_source->GetText(request, 0, extra, text))
        return QByteArray();
    return vn::ToText8(text);
}
