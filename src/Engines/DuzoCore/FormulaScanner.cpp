/*
 * Cuts the text of a formula or handler into tokens and joins tokens back into one canonical
 * spelling. ScanFormula alternates SkipBlanks with reading one token, and the helpers move its
 * position and line number by reference, so tokens and errors carry schema lines. The list closes
 * with an End token, which the statement parser's loops use to stop.
 */
#include "Engines/DuzoCore/FormulaScanner.h"

#include "Engines/DuzoCore/CoreSchema.h"

namespace vn::duzo {

namespace {

bool StartsName(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool InName(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

[[noreturn]] void Fail(int line, const QString& what)
{
    throw ESchemaError(QStringLiteral("Schema line %1: %2").arg(line).arg(what));
}

} // namespace

void SkipBlanks(const QString& text, qsizetype& pos, int& line)
{
    const qsizetype n = text.size();
    while (pos < n) {
        // Counted before the blank test steps over the break. The comment branch below stops in
        // front of the break, so the line is counted once, on the next pass.
        if (text[pos] == u'\n')
            ++line;
        if (text[pos].isSpace()) {
            ++pos;
        } else if (text[pos] == u'/' && pos + 1 < n && text[pos + 1] == u'/') {
            while (pos < n && text[pos] != u'\n')
                ++pos;
        } else {
            return;
        }
    }
}

QString ScanQuotedText(const QString& text, qsizetype& pos, int line)
{
    QString chars;
    // The first step leaves the opening quote, so pos must stand on it when called.
    for (++pos;; ++pos) {
        if (pos >= text.size() || text[pos] == u'\n')
            Fail(line, QStringLiteral("unterminated text"));
        if (text[pos] == u'"')
            break;
        // An escaped quote is taken here as a plain character and does not end the text: a\"b
        // gives a"b.
        if (text[pos] == u'\\' && pos + 1 < text.size())
            ++pos;
        chars += text[pos];
    }
    ++pos;
    return chars;
}

std::vector<FormulaToken> ScanFormula(const QString& text, int firstLine)
{
    static const QLatin1String twoCharSymbols[] = {QLatin1String("<>"), QLatin1String("<="), QLatin1String(">=")};
    static const QString oneCharSymbols = QStringLiteral("()[]{}.,+-*/&=<>");
    std::vector<FormulaToken> tokens;
    int line = firstLine;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        SkipBlanks(text, i, line);
        if (i >= n)
            break;
        const QChar c = text[i];
        if (StartsName(c)) {
            const qsizetype start = i;
            while (i < n && InName(text[i]))
                ++i;
            tokens.push_back({FormulaToken::Name, text.mid(start, i - start), line});
        } else if (c.isDigit()) {
            const qsizetype start = i;
            while (i < n && text[i].isDigit())
                ++i;
            // The point joins the number only with a digit after it: "1.5" is one token, while
            // "2.x" gives 2, the symbol "." and x. A sign is a symbol of its own.
            if (i + 1 < n && text[i] == u'.' && text[i + 1].isDigit()) {
                ++i;
                while (i < n && text[i].isDigit())
                    ++i;
            }
            tokens.push_back({FormulaToken::Number, text.mid(start, i - start), line});
        } else if (c == u'"') {
            tokens.push_back({FormulaToken::Text, ScanQuotedText(text, i, line), line});
        } else {
            // Pairs are tried first, or "<=" would split into "<" and "=". At the last character
            // mid() returns one character, which matches no pair.
            const QString pair = text.mid(i, 2);
            const bool twoChars = std::find(std::begin(twoCharSymbols), std::end(twoCharSymbols), pair)
                                  != std::end(twoCharSymbols);
            if (!twoChars && !oneCharSymbols.contains(c))
                Fail(line, QStringLiteral("\"%1\" is not allowed in a formula").arg(c));
            tokens.push_back({FormulaToken::Symbol, twoChars ? pair : QString(c), line});
            i += twoChars ? 2 : 1;
        }
    }
    tokens.push_back({FormulaToken::End, QString(), line});
    return tokens;
}

QString CanonicalFormulaText(const std::vector<FormulaToken>& tokens)
{
    QStringList words;
    for (const FormulaToken& token : tokens) {
        if (token.Type == FormulaToken::End)
            continue;
        if (token.Type != FormulaToken::Text) {
            words << token.Chars;
            continue;
        }
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // added for a quote would be doubled too.
        QString escaped = token.Chars;
        escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
        words << u'"' + escaped + u'"';
    }
    return words.join(u' ');
}

} // namespace vn::duzo
