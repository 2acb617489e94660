#pragma once

#include <QString>
#include <vector>

namespace vn::duzo {

// One word of a formula or event handler.
struct FormulaToken
{
    enum Kind { End, Number, Text, Name, Symbol };

    Kind Type = End;
    QString Chars; // the number or name as written, the text without quotes and escapes, the symbol
    int Line = 0;  // line of the schema text

    bool Is(const char* symbol) const { return Type == Symbol && Chars == QLatin1String(symbol); }
    // Names and keywords compare without regard to case.
    bool IsWord(const char* word) const
    {
        return Type == Name && Chars.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
};

// Steps over blanks, line breaks (counted in line) and "//" comments from pos.
void SkipBlanks(const QString& text, qsizetype& pos, int& line);
// The text between the double quotes at pos ('\' takes the next character as it is); pos ends
// after the closing quote. Raises ESchemaError for a text that the line ends in.
QString ScanQuotedText(const QString& text, qsizetype& pos, int line);

// Splits the text between the braces of "calc { }" or "on <event> { }" into tokens; firstLine is
// the schema line the text starts on. Raises ESchemaError for a character the language does not
// know and for an unterminated text.
std::vector<FormulaToken> ScanFormula(const QString& text, int firstLine);

// The tokens joined by single blanks, texts quoted again: the same for every layout of a formula.
QString CanonicalFormulaText(const std::vector<FormulaToken>& tokens);

} // namespace vn::duzo
