// Scanner and recursive-descent parser of the expression language.
#include "System/Data/ExprFunctions.h"
#include "System/Data/ExprOperators.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

// Longest string literal or address, and most characters of a number.
constexpr int kMaxStringLength = 256;
constexpr int kMaxNumberLength = 28;
// A 256th hexadecimal digit is refused.
constexpr int kMaxHexDigits = 255;
// Nesting and tree height the evaluator's recursion can take; stored layouts are outside input,
// and a crafted expression must fail as one rather than exhaust the stack.
constexpr int kMaxDepth = 500;

// ASCII only, so an accented letter cannot start or continue an identifier; it is accepted only
// inside quotes or a bracketed address.
bool IsAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsWordCharacter(QChar c)
{
    return IsAsciiLetter(c) || IsDigit(c) || c == u'_';
}

QChar AsciiUpper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

bool IsHexDigit(QChar c)
{
    const QChar u = AsciiUpper(c);
    return IsDigit(c) || (u >= u'A' && u <= u'F');
}

struct TWordOperator
{
    const char* word;
    TExprOperator op;
};

// ReadWordOperator filters by first letter and by length before it searches here. A new word needs
// two or three characters and a first letter listed in that filter, or it is never found.
constexpr TWordOperator kWordOperators[] = {
    {"NOT", opNot}, {"DIV", opDiv}, {"MOD", opMod}, {"AND", opAnd},
    {"SHL", opShl}, {"SHR", opShr}, {"OR", opOr},   {"XOR", opXor},
};

// Recursive descent with one method per precedence level, loosest first: Expression,
// SimpleExpression, Term, Power, Factor. They share m_pos, and each leaves it at the first
// character it did not use. An instance serves one text, as the position is never reset.
class TExprParser
{
public:
    // The appended null character lets Cur() be read at the end of the text without a bounds
    // check; m_length does not count it. The resolver is kept by reference and must outlive the
    // parser.
    TExprParser(const QString& text, const TExprResolver& resolver)
        : m_text(text + QChar(0)), m_length(text.size()), m_resolver(resolver)
    {
    }

    TExpressionRef Parse()
    {
        TExpressionRef root = Expression();
        // Expression stops quietly at anything that cannot continue it, so leftovers are caught
        // here: "1 2" and "1)" both end up with characters unread.
        if (m_pos < m_length)
            throw EExpression(QStringLiteral("%1 not appropriate").arg(m_text.left(m_length)));
        return root;
    }

private:
    using TLevel = TExpressionRef (TExprParser::*)();

    QChar Cur() const { return m_text[m_pos]; }
    bool AtEnd() const
    {
        // A closing parenthesis and a comma end an expression too, which hands control back to
        // Parenthesised or Parameters.
        const QChar c = Cur();
        return c == QChar(0) || c == u')' || c == u',';
    }
    void SkipBlanks()
    {
        // The lower bound of 1 keeps the loop from running over the terminating null.
        while (Cur().unicode() >= 1 && Cur().unicode() <= 32)
            ++m_pos;
    }

    // Limits the height of the finished tree, which m_nesting does not see: in 1 + 1 + 1 each
    // further operator adds a level without deeper nesting. A sum of 500 literals passes, one of
    // 501 is refused.
    static TExpressionRef Checked(TExpressionRef node)
    {
        if (node->Height() > kMaxDepth)
            throw EExpression(QStringLiteral("Expression nested too deep"));
        return node;
    }

    // Reads the operator at the position and moves past it; leaves the position and answers none
    // when no operator stands there.
    std::optional<TExprOperator> ReadOperator()
    {
        switch (Cur().unicode()) {
        case '*': ++m_pos; return opMult;
        case '/': ++m_pos; return opDivide;
        case '+': ++m_pos; return opPlus;
        case '-': ++m_pos; return opMinus;
        case '^': ++m_pos; return opExp;
        case '=': ++m_pos; return opEq;
        case '<':
            ++m_pos;
            // A second character is consumed only when it completes <= or <>; otherwise it stays
            // for the operand.
            if (Cur() == u'=' || Cur() == u'>')
                return m_text[m_pos++] == u'=' ? opLTE : opNEQ;
            return opLT;
        case '>':
            ++m_pos;
            if (Cur() != u'=')
                return opGT;
            ++m_pos;
            return opGTE;
        default: return ReadWordOperator();
        }
    }

    // A word of four characters or more is never an operator: ORDER, ANDY and NOTE are names.
    std::optional<TExprOperator> ReadWordOperator()
    {
        if (!QStringLiteral("ADMNOSX").contains(AsciiUpper(Cur())))
            return std::nullopt;
        QString word;
        // Four characters are enough to show that a word is too long. Digits count as part of it,
        // so 7 DIV 2 has an operator but 7 DIV2 has none.
        for (qsizetype i = m_pos; word.size() < 4 && IsWordCharacter(m_text[i]); ++i)
            word += AsciiUpper(m_text[i]);
        if (word.size() < 2 || word.size() > 3)
            return std::nullopt;
        for (const TWordOperator& entry : kWordOperators) {
            if (word == QLatin1String(entry.word)) {
                // The position moves only on a match, so a name such as MAX is still unread for
                // Identifier.
                m_pos += word.size();
                return entry.op;
            }
        }
        return std::nullopt;
    }

    // One left-associative level: operands of the next level joined by the level's operators.
    TExpressionRef Level(TLevel next, std::initializer_list<TExprOperator> operators)
    {
        TExpressionRef left = (this->*next)();
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                return left;
            // ReadOperator consumes whatever operator it finds, so the start is kept to give back
            // one of another level. In 2 * 3 + 4, Term reads the +, does not own it and steps
            // back, and SimpleExpression reads it again.
            const qsizetype start = m_pos;
            const std::optional<TExprOperator> op = ReadOperator();
            if (!op || std::find(operators.begin(), operators.end(), *op) == operators.end()) {
                m_pos = start;
                return left;
            }
            TExpressionRef right = (this->*next)();
            // The tree so far becomes the left child, which groups from the left: 10 - 4 - 3 is 3,
            // and 2 ^ 3 ^ 2 means (2 ^ 3) ^ 2.
            if (IsRelationalOperator(*op))
                left = Checked(std::make_unique<TRelationalOp>(*op, std::move(left), std::move(right)));
            else
                left = Checked(std::make_unique<TBinaryOp>(*op, std::move(left), std::move(right)));
        }
    }

    // Comparisons bind loosest, looser than AND and OR. So A = 1 AND B = 2 groups as (A = (1 AND
    // B)) = 2, and joined conditions need parentheses: (A = 1) AND (B = 2).
    TExpressionRef Expression()
    {
        return Level(&TExprParser::SimpleExpression, {opEq, opNEQ, opLT, opGT, opLTE, opGTE});
    }
    TExpressionRef SimpleExpression() { return Level(&TExprParser::Term, {opPlus, opMinus, opOr, opXor}); }
    TExpressionRef Term()
    {
        return Level(&TExprParser::Power, {opMult, opDivide, opDiv, opMod, opAnd, opShl, opShr});
    }
    TExpressionRef Power() { return Level(&TExprParser::Factor, {opExp}); }

    TExpressionRef Factor()
    {
        // Bounds the parser's own recursion, since parentheses, parameters and unary operators all
        // come back through here. Checked cannot do it: parentheses add no node, so ((1)) has
        // height 1. With 499 parentheses around a literal the text still parses, with 500 it is
        // refused.
        if (++m_nesting > kMaxDepth)
            throw EExpression(QStringLiteral("Expression nested too deep"));
        TExpressionRef factor = FactorAt();
        // Not reached when FactorAt throws, which does no harm because the exception ends the
        // whole parse.
        --m_nesting;
        return factor;
    }

    TExpressionRef FactorAt()
    {
        SkipBlanks();
        // Tried before identifiers, so NOT is read as an operator and words such as DIV or OR can
        // never be names.
        if (const std::optional<TExprOperator> op = ReadOperator()) {
            if (*op != opNot && *op != opPlus && *op != opMinus)
                throw EExpression(QStringLiteral("%1 not allowed here").arg(ExprOperatorName(*op)));
            // The operand is a Factor, so a unary operator binds tighter than any binary one. -2 ^
            // 2 means (-2) ^ 2, whose negative base ExprPower refuses, and NOT A = B means (NOT A)
            // = B.
            return Checked(std::make_unique<TUnaryOp>(*op, Factor()));
        }
        const QChar c = Cur();
        if (IsDigit(c))
            return Number();
        if (c == u'$')
            return HexNumber();
        if (c == u'\'' || c == u'"')
            return std::make_unique<TStringLiteral>(QuotedString());
        if (c == u'(')
            return Parenthesised();
        if (c == u'[')
            return Address();
        if (IsAsciiLetter(c) || c == u'_')
            return Identifier();
        // "1 +" and "()" report the unexpected end; a stray character such as # is a syntax error.
        throw EExpression(AtEnd() ? QStringLiteral("Unexpected end of factor") : QStringLiteral("Syntax error"));
    }

    TExpressionRef Number();
    TExpressionRef HexNumber();
    QString QuotedString();
    TExpressionRef Parenthesised();
    TExpressionRef Address();
    TExpressionRef Identifier();
    TParameterListRef Parameters();

    QString m_text;
    qsizetype m_length;
    // Index of the next unread character, from 0 up to the terminator at m_length.
    qsizetype m_pos = 0;
    // Calls of Factor currently open.
    int m_nesting = 0;
    const TExprResolver& m_resolver;
};

TExpressionRef TExprParser::Number()
{
    const auto badFormat = [] { return EExpression(QStringLiteral("Bad numeric format")); };
    QString text;
    bool point = false;
    bool exponent = false;
    for (;;) {
        const QChar c = Cur();
        if (c == u'.') {
            if (point || exponent)
                throw badFormat();
            point = true;
        } else if (c == u'e' || c == u'E') {
            // An E directly after the digits always starts an exponent, so 2E without a digit is
            // refused and not taken as 2 followed by a name.
            if (exponent)
                throw badFormat();
            exponent = true;
            text += c;
            ++m_pos;
            // Only a minus sign is accepted here; 1e+5 is a bad format.
            if (Cur() == u'-') {
                text += Cur();
                ++m_pos;
            }
            if (!IsDigit(Cur()))
                throw badFormat();
            continue;
        } else if (!IsDigit(c)) {
            break;
        }
        text += c;
        ++m_pos;
        if (text.size() > kMaxNumberLength)
            throw badFormat();
    }
    if (text.size() > kMaxNumberLength)
        throw badFormat();
    bool ok = false;
    if (!point && !exponent) {
        const qlonglong value = text.toLongLong(&ok);
        // Parsed in 64 bits so that values just past the int range are recognised. A minus sign is
        // a separate operator, so -2147483648 cannot be written in decimal; $80000000 gives that
        // value.
        if (!ok || value > 2147483647)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return std::make_unique<TIntegerLiteral>(int(value));
    }
    // Always "." as decimal separator, whatever the locale: the C conversion.
    const double value = text.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return std::make_unique<TFloatLiteral>(value);
}

TExpressionRef TExprParser::HexNumber()
{
    ++m_pos;
    QString digits;
    while (IsHexDigit(Cur())) {
        if (digits.size() >= kMaxHexDigits)
            throw EExpression(QStringLiteral("Hex string too long"));
        digits += Cur();
        ++m_pos;
    }
    // A 32-bit pattern: leading zeros aside, at most eight digits ($FFFFFFFF is -1).
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    bool ok = false;
    // More than eight digits, or none after the $, leave ok false and are refused below. The loop
    // above keeps one digit, so $000 is still 0.
    const uint value = digits.size() <= 8 ? digits.toUInt(&ok, 16) : 0;
    if (!ok)
        throw EExpression(QStringLiteral("Invalid char in hex number"));
    return std::make_unique<TIntegerLiteral>(int(value));
}

// Either quote character opens a string, and the same one closes it; the other is ordinary text
// inside. A doubled quote stands for one: 'it''s' gives it's.
QString TExprParser::QuotedString()
{
    const QChar quote = Cur();
    ++m_pos;
    QString text;
    for (;;) {
        const QChar c = Cur();
        if (c == QChar(0))
            throw EExpression(QStringLiteral("Unterminated string"));
        ++m_pos;
        if (c == quote) {
            if (Cur() != quote)
                return text;
            ++m_pos;
        }
        // Counts characters of the result, so a doubled quote uses up one of the 256.
        if (text.size() >= kMaxStringLength)
            throw EExpression(QStringLiteral("String too long"));
        text += c;
    }
}

TExpressionRef TExprParser::Parenthesised()
{
    ++m_pos;
    TExpressionRef inner = Expression();
    // Expression has already skipped trailing blanks, so "(1 )" closes here, while "(1, 2)" stops
    // at the comma and is refused.
    if (Cur() != u')')
        throw EExpression(QStringLiteral(" ) expected"));
    ++m_pos;
    return inner;
}

TExpressionRef TExprParser::Address()
{
    ++m_pos;
    QString name;
    // Everything up to the first ] belongs to the name, with blanks and case kept, so a name
    // cannot contain ] itself.
    while (Cur() != u']') {
        if (Cur() == QChar(0))
            throw EExpression(QStringLiteral("Unterminated address"));
        if (name.size() >= kMaxStringLength)
            throw EExpression(QStringLiteral("String too long"));
        name += Cur();
        ++m_pos;
    }
    ++m_pos;
    // The resolver is tested first because calling an empty std::function throws
    // std::bad_function_call.
    TExpressionRef node = m_resolver ? m_resolver(name, std::make_unique<TParameterList>()) : nullptr;
    if (!node)
        throw EExpression(QStringLiteral("Unknown Address %1").arg(name));
    return Checked(std::move(node));
}

TParameterListRef TExprParser::Parameters()
{
    ++m_pos;
    auto parameters = std::make_unique<TParameterList>();
    for (;;) {
        // Each round needs an expression, so F() and F(1,) both fail with the unexpected end of a
        // factor; a call without parameters is written without parentheses.
        parameters->Add(Expression());
        if (Cur() == u')') {
            ++m_pos;
            return parameters;
        }
        if (Cur() != u',')
            throw EExpression(QStringLiteral("Incorrectly formed parameters"));
        ++m_pos;
    }
}

TExpressionRef TExprParser::Identifier()
{
    QString name;
    while (IsWordCharacter(Cur())) {
        name += AsciiUpper(Cur());
        ++m_pos;
    }
    // Decided before looking for a parenthesis, so neither word can name a function or reach the
    // resolver.
    if (name == QLatin1String("TRUE") || name == QLatin1String("FALSE"))
        return std::make_unique<TBooleanLiteral>(name == QLatin1String("TRUE"));
    SkipBlanks();
    TParameterListRef parameters = Cur() == u'(' ? Parameters() : nullptr;
    // Built-in names win over the resolver's. The list is passed without a move because the
    // resolver still needs it when no built-in answers.
    TExpressionRef node = CreateBuiltInFunction(name, parameters);
    if (!node && m_resolver)
        node = m_resolver(name, std::move(parameters));
    if (!node)
        throw EExpression(QStringLiteral("Unknown Identifier %1").arg(name));
    return Checked(std::move(node));
}

} // namespace

TExpressionRef ParseExpression(const QString& text, const TExprResolver& resolver)
{
    return TExprParser(text, resolver).Parse();
}
