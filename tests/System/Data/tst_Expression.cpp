/*
 * Pins down the expression language by running texts through ParseExpression and the EvalAs
 * functions. Most cases are rows of one table, each with a text, the expected outcome and a locale
 * id; Outcome folds the type and value, or the class and message of a failure, into one string to
 * compare. Names in a text are answered by a resolver, TestResolver for the table and a local one
 * where a test watches the calls. The current locale id and the default QLocale are global, so
 * init and cleanup reset them around each case.
 */
#include "common/TestSupport.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"
#include "System/Data/Expression.h"

#include <QLocale>
#include <QTest>

namespace {

// Names the test's resolver knows: identifiers (upper-cased by the parser) and addresses (as
// written); every other name is unknown to it.
TExpressionRef TestResolver(const QString& name, TParameterListRef)
{
    if (name == QLatin1String("ORDER"))
        return std::make_unique<TIntegerLiteral>(10);
    // ORDER and ANDY begin with the operators OR and AND, so they show that a word is read whole
    // before it is judged.
    if (name == QLatin1String("ANDY"))
        return std::make_unique<TIntegerLiteral>(20);
    if (name == QLatin1String("Sales 2024"))
        return std::make_unique<TFloatLiteral>(1250.5);
    // Known by its length alone: 256 characters is the longest address the parser lets through.
    if (name.size() == 256)
        return std::make_unique<TStringLiteral>(QStringLiteral("long address"));
    // Null means unknown. The parser turns it into "Unknown Identifier" or "Unknown Address",
    // depending on how the name was written.
    return nullptr;
}

// The value with its type, or the failure with its class and text, as the evaluator of a report
// would meet them: the type is asked first, then the value read in that type.
QString Outcome(const QString& text, const TExprResolver& resolver)
{
    // Parsing, asking the type and reading the value can all fail, so all three stand inside the
    // try. An exception of a class not listed below leaves this function and fails the test.
    try {
        const TExpressionRef root = ParseExpression(text, resolver);
        switch (root->ExprType()) {
        case ttString: return QStringLiteral("String ") + EvalAsString(*root);
        // QString::number pays no heed to the locale, so the expected texts use "." here even
        // where the language itself writes a comma. The shortest form gives just the digits needed
        // to read the same double back, without an exponent: 100000 and not 1e+05.
        case ttFloat:
            return QStringLiteral("Float ") + QString::number(EvalAsFloat(*root), 'f', QLocale::FloatingPointShortest);
        case ttInteger: return QStringLiteral("Integer ") + QString::number(EvalAsInteger(*root));
        case ttBoolean: return EvalAsBoolean(*root) ? QStringLiteral("Boolean TRUE") : QStringLiteral("Boolean FALSE");
        }
    } catch (const EExpression& e) {
        return QStringLiteral("EExpression: ") + e.Message();
    } catch (const EZeroDivide& e) {
        return QStringLiteral("EZeroDivide: ") + e.Message();
    } catch (const EInvalidOp& e) {
        return QStringLiteral("EInvalidOp: ") + e.Message();
    } catch (const EOverflow& e) {
        return QStringLiteral("EOverflow: ") + e.Message();
    } catch (const EConvertError& e) {
        return QStringLiteral("EConvertError: ") + e.Message();
    }
    // Reached only when the type is none of the four above; the empty text matches no row, as each
    // expected outcome starts with a type or a class.
    return QString();
}

void Row(const char* name, const QString& text, const QString& expected, int lcid = vn::kLcidNorwegian)
{
    QTest::newRow(name) << text << expected << lcid;
}

} // namespace

class TstExpression : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after each test function and each data row, also when a
    // row fails, so a row in English cannot affect the next.
    void init() { vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian); }
    void cleanup()
    {
        vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian);
        QLocale::setDefault(QLocale::c());
    }

    void language_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("lcid");
        // Two families of failure: the division operators report an EExpression at the end of the
        // evaluation, while functions such as LN raise the floating-point classes.
        const QString divideByZero = QStringLiteral("EExpression: Divide by zero");
        const QString fpZeroDivide = QStringLiteral("EZeroDivide: Floating point division by zero");
        const QString fpInvalid = QStringLiteral("EInvalidOp: Invalid floating point operation");
        const QString fpOverflow = QStringLiteral("EOverflow: Floating point overflow");
        const QString badNumber = QStringLiteral("EExpression: Bad numeric format");

        // Precedence and associativity: each binary level is read from the left.
        Row("mult before plus", "1 + 2 * 3", "Integer 7");
        Row("parentheses", "(1 + 2) * 3", "Integer 9");
        // (2 ^ 3) ^ 2 is 8 ^ 2 = 64; read from the right it would be 2 ^ 9 = 512. The result is
        // Float although the operands are integers.
        Row("power from the left", "2 ^ 3 ^ 2", "Float 64");
        // The minus is applied first, so this is (-2) ^ 2 and fails like any power of a negative
        // base, instead of giving -4.
        Row("unary minus binds to its factor", "-2 ^ 2", fpInvalid);
        // (1 - 2) - 3 is -4; read from the right it would be 2.
        Row("minus from the left", "1 - 2 - 3", "Integer -4");
        // (NOT FALSE) AND FALSE is FALSE; a NOT over the whole text would give TRUE.
        Row("NOT binds to its factor", "NOT FALSE AND FALSE", "Boolean FALSE");
        Row("relation lowest", "1 + 1 = 2", "Boolean TRUE");
        // The literal is split because a hex escape takes in every hex digit that follows: "\x012"
        // would be one character and the 2 would be lost.
        Row("blanks of any control code", "\t1\r\n+\x01" "2", "Integer 3");

        // Integer division and wrapping arithmetic.
        Row("div", "7 DIV 2", "Integer 3");
        // Rounds toward zero: -3.5 becomes -3, not -4. MOD fits with it, as -3 * 2 + -1 = -7.
        Row("div negative", "-7 DIV 2", "Integer -3");
        Row("mod sign of left", "-7 MOD 2", "Integer -1");
        Row("divide gives Float", "7 / 2", "Float 3.5");
        Row("divide whole", "6 / 3", "Float 2");
        // $80000000 is -2147483648, whose negative does not fit in 32 bits. In C++ this int
        // division is undefined and often traps, so it needs handling apart from the ordinary
        // case.
        Row("lowest div minus one wraps", "$80000000 DIV -1", "Integer -2147483648");
        Row("lowest mod minus one", "$80000000 MOD -1", "Integer 0");
        Row("plus wraps", "2147483647 + 1", "Integer -2147483648");
        // -2147483649 lies one below the lowest integer and comes round to the highest.
        Row("minus wraps", "-2147483647 - 2", "Integer 2147483647");
        // 2^30 * 4 is 2^32, whose low 32 bits are all zero.
        Row("mult wraps", "$40000000 * 4", "Integer 0");
        Row("negate lowest", "-$80000000", "Integer -2147483648");
        // Only the shift count modulo 32 matters: 33 acts as 1.
        Row("shl modulo 32", "1 SHL 33", "Integer 2");
        // -1 has all 32 bits set; shifted by 28, four ones remain, which is 15. A shift that kept
        // the sign would give -1.
        Row("shr zero-filled", "-1 SHR 28", "Integer 15");
        // 12 and 10 is 8, 8 or 1 is 9, and 9 xor 3 is 10.
        Row("bitwise words any case", "12 and 10 Or 1 xor 3", "Integer 10");

        // Division by zero: flagged, reported at the end, never from a branch not taken.
        Row("float divide by zero", "1 / 0", divideByZero);
        Row("div by zero", "1 DIV 0", divideByZero);
        Row("mod by zero", "1 MOD 0", divideByZero);
        // The left side has settled the answer, so the division is not evaluated and sets no flag.
        Row("and skips its right side", "FALSE AND (1 DIV 0 = 1)", "Boolean FALSE");
        Row("or skips its right side", "TRUE OR (1 DIV 0 = 1)", "Boolean TRUE");
        // TRUE on the left settles nothing, so the right side is read and its division counts.
        Row("and reads a deciding right side", "TRUE AND (1 DIV 0 = 1)", divideByZero);
        Row("if skips the else branch", "IF(TRUE, 1, 1 DIV 0)", "Integer 1");
        Row("if skips the then branch", "IF(FALSE, 1 DIV 0, 2)", "Integer 2");
        // The OR would be TRUE whichever way the comparison went, but the flag set by the division
        // still makes the whole evaluation fail.
        Row("flag survives a later true", "(1 / 0 > 0) OR TRUE", divideByZero);

        // Texts and numbers mixed work in the lower type.
        Row("text plus number", "'a' + 1", "String a1");
        Row("text plus float by locale", "'Total ' + 1.5", "String Total 1,5");
        // The number becomes a text, and "10" sorts before "9" by its first character. Compared as
        // numbers the answer would be FALSE.
        Row("text relation", "'10' < 9", "Boolean TRUE");
        Row("text minus", "'a' - 'b'", "EExpression: Operator opMinus incompatible with String");
        Row("integer plus float", "1 + 2.5", "Float 3.5");
        // B has code 66 and a has 97; ignoring case would turn the answer round.
        Row("texts by code, case-sensitive", "'B' < 'a'", "Boolean TRUE");
        Row("prefix sorts first", "'ab' < 'abc'", "Boolean TRUE");

        // Booleans.
        Row("boolean equality", "TRUE = FALSE", "Boolean FALSE");
        Row("boolean inequality", "TRUE <> FALSE", "Boolean TRUE");
        Row("boolean order", "TRUE < FALSE", "EExpression: cannot apply opLT to boolean operands");
        Row("boolean plus", "TRUE + FALSE", "EExpression: Operator opPlus incompatible with Boolean");
        // The lower of Boolean and Integer is Integer, so TRUE counts as 1.
        Row("boolean plus integer", "TRUE + 1", "Integer 2");
        // NOT on an integer flips every bit: 5 becomes -6.
        Row("not integer", "NOT 5", "Integer -6");
        Row("not float", "NOT 1.5", "EExpression: Operator opNot incompatible with Float");
        Row("unary plus on text", "+'a'", "EExpression: Cannot read String as String");
        Row("unary minus on text", "-'a'", "EExpression: Operator opMinus incompatible with String");

        // Hexadecimal numbers: a 32-bit pattern.
        Row("hex", "$FF", "Integer 255");
        Row("hex lower case", "$ff", "Integer 255");
        // All 32 bits set is -1 in two's complement; the pattern is not widened to 4294967295.
        Row("hex all bits", "$FFFFFFFF", "Integer -1");
        // Nine digits are accepted because the value fits; it is the value and not the number of
        // digits that must stay within 32 bits.
        Row("hex leading zeros", "$000000001", "Integer 1");
        // 254 zeros and a 1 make 255 digits, the longest form accepted; the next row has one more.
        Row("hex 255 digits", "$" + QString(254, u'0') + "1", "Integer 1");
        Row("hex 256 digits", "$" + QString(255, u'0') + "1", "EExpression: Hex string too long");
        Row("hex without digits", "$", "EExpression: Invalid char in hex number");
        // A value too large is reported with the same text as a character that is no hex digit.
        Row("hex beyond 32 bits", "$100000000", "EExpression: Invalid char in hex number");

        // Number forms.
        Row("exponent is Float", "1e5", "Float 100000");
        Row("negative exponent", "1E-2", "Float 0.01");
        Row("fraction and exponent", "1.25e2", "Float 125");
        // An exponent may carry a minus, as in 1E-2 above, but not a plus.
        Row("plus in exponent", "1e+5", badNumber);
        Row("second point", "1.2.3", badNumber);
        Row("point after exponent", "1e5.0", badNumber);
        Row("second exponent", "1e5e2", badNumber);
        Row("exponent without digit", "1e-", badNumber);
        // Ten digits, the point and 17 digits make 28 characters, the limit; one more digit fails.
        // The value shown is shorter because a double does not hold that many digits.
        Row("28 characters", "1234567890.12345678901234567", "Float 1234567890.1234567");
        Row("29 characters", "1234567890.123456789012345678", badNumber);
        Row("largest integer", "2147483647", "Integer 2147483647");
        // A whole number beyond 32 bits does not turn into a Float, and the failure comes as
        // EConvertError, not as EExpression.
        Row("integer too large", "2147483648", "EConvertError: '2147483648' is not a valid integer value");
        Row("leading point", ".5", "EExpression: Syntax error");

        // Quotes and lengths.
        Row("doubled single quote", "'it''s'", "String it's");
        Row("single quote inside double", "\"it's\"", "String it's");
        Row("doubled double quote", "\"say \"\"hi\"\"\"", "String say \"hi\"");
        Row("unterminated", "'abc", "EExpression: Unterminated string");
        // The limit of 256 counts the characters between the quotes, and one more fails. Addresses
        // in brackets have the same limit.
        Row("256 characters", "'" + QString(256, u'x') + "'", "String " + QString(256, u'x'));
        Row("257 characters", "'" + QString(257, u'x') + "'", "EExpression: String too long");
        Row("address as written", "[Sales 2024] * 2", "Float 2501");
        Row("address of 256", "[" + QString(256, u'a') + "]", "String long address");
        Row("address of 257", "[" + QString(257, u'a') + "]", "EExpression: String too long");
        Row("unterminated address", "[Sales", "EExpression: Unterminated address");

        // Syntax errors.
        Row("empty", "", "EExpression: Unexpected end of factor");
        Row("missing operand", "1 +", "EExpression: Unexpected end of factor");
        // A complete expression was read but text remains, and the message shows the text up to
        // and including the token that did not fit.
        Row("two numbers", "1 2", "EExpression: 1 2 not appropriate");
        Row("stray parenthesis", "1 )", "EExpression: 1 ) not appropriate");
        Row("missing parenthesis", "(1 + 2", "EExpression:  ) expected");
        Row("unclosed parameters", "POS('a', 'b'", "EExpression: Incorrectly formed parameters");
        Row("empty parameters", "UPPER()", "EExpression: Unexpected end of factor");
        // Words of two or three letters such as OR are operators, and an operator cannot stand
        // where a value is due.
        Row("operator as factor", "OR 1", "EExpression: opOr not allowed here");
        Row("relation as factor", "= 1", "EExpression: opEq not allowed here");
        Row("other character", "1 + #", "EExpression: Syntax error");

        // Words of four letters or more are names, never operators.
        Row("ORDER is a name", "ORDER", "Integer 10");
        // The resolver knows only ORDER and ANDY in capitals, so 10 + 20 = 30 also shows that
        // names arrive upper-cased.
        Row("names upper-cased", "order + Andy", "Integer 30");
        Row("unknown function", "foo(1)", "EExpression: Unknown Identifier FOO");
        Row("unknown address", "[nobody]", "EExpression: Unknown Address nobody");

        // Casts read their first parameter; read as another type they read it as that type.
        Row("string of float by locale", "STRING(1.5)", "String 1,5");
        // The same text as the row before under another locale id: the separator changes from a
        // comma to a point.
        Row("string of float in English", "STRING(1.5)", "String 1.5", vn::kLcidEnglish);
        Row("string of large float", "STRING(1e20)", "String 1E20");
        Row("float of integer", "FLOAT(2)", "Float 2");
        Row("integer of boolean", "INTEGER(TRUE)", "Integer 1");
        Row("integer of float", "INTEGER(1.5)", "EExpression: Cannot read Float as prInteger");
        Row("boolean of integer", "BOOLEAN(1)", "EExpression: Cannot read Integer as boolean");
        // The sum is a text, so the cast is read as text too and gives "2" without decimals.
        Row("cast read as text", "FLOAT(2) + 'x'", "String 2x");
        Row("cast ignores more parameters", "STRING(1, 'x')", "String 1");
        // Without parentheses the cast is still recognised, but has no parameter to read.
        Row("cast without parameter", "STRING", "EExpression: Invalid parameter to STRING");

        // Numeric functions.
        Row("round half to even down", "ROUND(2.5)", "Integer 2");
        // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
        Row("round half to even up", "ROUND(3.5)", "Integer 4");
        Row("round negative half", "ROUND(-2.5)", "Integer -2");
        Row("trunc toward zero", "TRUNC(-1.7)", "Integer -1");
        // The range is judged after the fraction is cut off: -2147483648.9 becomes -2147483648,
        // which still fits.
        Row("trunc lowest", "TRUNC(-2147483648.9)", "Integer -2147483648");
        Row("trunc beyond range", "TRUNC(3000000000.0)", "EExpression: Invalid parameter to TRUNC");
        // The half rounds up to the even 2147483648, one more than an integer holds.
        Row("round beyond range", "ROUND(2147483647.5)", "EExpression: Invalid parameter to ROUND");
        Row("abs", "ABS(-2.5)", "Float 2.5");
        Row("abs read as integer", "INTEGER(ABS(-3))", "Integer 3");
        Row("sqrt of boolean", "SQRT(TRUE)", "Float 1");
        // INT keeps the sign and drops the fraction: -2 * 10 + 0.75 = -19.25.
        Row("int and frac", "INT(-2.75) * 10 + FRAC(2.75)", "Float -19.25");
        Row("pi without parentheses", "PI", "Float 3.141592653589793");
        Row("power", "POWER(2, 10)", "Float 1024");
        Row("sqrt of text", "SQRT('a')", "EExpression: Invalid parameter to SQRT");
        Row("sqrt of two", "SQRT(1, 2)", "EExpression: Invalid parameter to SQRT");

        // Floating-point failures.
        Row("ln of zero", "LN(0)", fpZeroDivide);
        // The operator and POWER fail in the same way as LN does on their base: zero counts as a
        // division by zero, a negative base as an invalid operation, even with a whole exponent.
        Row("zero to a power", "0 ^ 2", fpZeroDivide);
        Row("power of zero", "POWER(0, 2)", fpZeroDivide);
        Row("ln of negative", "LN(-1)", fpInvalid);
        Row("sqrt of negative", "SQRT(-1)", fpInvalid);
        Row("power of negative", "POWER(-2, 2)", fpInvalid);
        // The largest double is about 1.8e308; e to the 1000th lies far beyond it, and the
        // overflow is raised instead of giving infinity.
        Row("exp overflow", "EXP(1000)", fpOverflow);
        Row("mult overflow", "1e308 * 10", fpOverflow);

        // Text functions count characters.
        Row("copy", "COPY('abcdef', 2, 3)", "String bcd");
        // A start below 1 is moved up to 1 and the count is kept, so two characters come back, not
        // one.
        Row("copy from below one", "COPY('abc', 0, 2)", "String ab");
        Row("copy past the end", "COPY('abc', 4, 1)", "String ");
        Row("copy of none", "COPY('abc', 2, 0)", "String ");
        // TRUE serves as position 1, in line with its value in sums. A text as position is
        // refused, even when it holds a digit.
        Row("copy by boolean", "COPY('abc', TRUE, 2)", "String ab");
        Row("copy position as text", "COPY('abc', '1', 2)", "EExpression: Invalid parameter to COPY");
        Row("pos", "POS('c', 'abc')", "Integer 3");
        // An empty text is not found anywhere, so the answer is 0 and not 1.
        Row("pos of empty", "POS('', 'abc')", "Integer 0");
        Row("pos absent", "POS('x', 'abc')", "Integer 0");
        Row("length of empty", "LENGTH('')", "Integer 0");
        Row("length in characters", "LENGTH('æøå')", "Integer 3");
        // The mapping may change the length: one ß becomes two letters.
        Row("upper by unicode", "UPPER('straße æ')", "String STRASSE Æ");
        Row("lower by unicode", "LOWER('ÆØÅ')", "String æøå");
        Row("upper of float", "UPPER(1.5)", "String 1,5");
        Row("upper of two", "UPPER('a', 'b')", "EExpression: Invalid parameter to UPPER");
        Row("if with integer condition", "IF(1, 2, 3)", "EExpression: Invalid parameters to If");
        Row("if with two parameters", "IF(TRUE, 2)", "EExpression: Invalid parameters to If");
        // The branch taken is a text, so the IF counts as String and + 1 appends instead of
        // adding.
        Row("if typed by its branch", "IF(1 < 2, 'a', 3) + 1", "String a1");

        // Outside input must fail as an expression, not exhaust the stack.
        Row("nesting too deep", QString(5000, u'(') + "1" + QString(5000, u')'),
            "EExpression: Expression nested too deep");
        // Each plus puts another level on the tree, as a chain is read from the left, so a long
        // flat sum needs the depth limit just as nested parentheses do. The row after it, with 400
        // plus signs, stays below the limit.
        Row("chain too long", "1" + QString("+1").repeated(5000), "EExpression: Expression nested too deep");
        Row("chain within limits", "1" + QString("+1").repeated(400), "Integer 401");
    }

    // Under a process locale with "." as separator, numbers in texts still follow the locale id.
    void language()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, lcid);
        // The two settings disagree on purpose for the Norwegian rows: a result such as "1,5" can
        // only come from the locale id, since the default QLocale would write "1.5".
        vn::FormatSettings::SetCurrentLcid(lcid);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(Outcome(text, &TestResolver), expected);
    }

    // Having no resolver is allowed and acts like one that answers null to each name, with
    // separate messages for identifiers and addresses.
    void withoutResolverEveryNameIsUnknown()
    {
        QCOMPARE(Outcome(QStringLiteral("ORDER"), nullptr), QStringLiteral("EExpression: Unknown Identifier ORDER"));
        QCOMPARE(Outcome(QStringLiteral("[A1]"), nullptr), QStringLiteral("EExpression: Unknown Address A1"));
    }

    // The resolver sees identifiers upper-cased (with no list without parentheses) and addresses
    // as written (with an empty list); the node it answers takes the list.
    void resolverReceivesNamesAndLists()
    {
        QStringList calls;
        const TExprResolver resolver = [&](const QString& name, TParameterListRef parameters) -> TExpressionRef {
            // The list is null when the name had no parentheses, so it is tested before its count
            // is read.
            calls << name + (parameters ? QStringLiteral("/%1").arg(parameters->Count()) : QStringLiteral("/none"));
            return std::make_unique<TIntegerLiteral>(1);
        };
        const TExpressionRef root = ParseExpression(QStringLiteral("order + Sum ( 1, 2 ) + [Sales a1]"), resolver);
        // Compared before anything is evaluated: the names are resolved during parsing, in reading
        // order, and blanks between a name and its parenthesis do not matter. Each name then
        // counts as 1, which gives the sum 3.
        QCOMPARE(calls, QStringList({"ORDER/none", "SUM/2", "Sales a1/0"}));
        QCOMPARE(EvalAsInteger(*root), 3);
    }

    // A type error surfaces while the tree is built, before later names are resolved or any
    // value computed.
    void typeErrorsBeforeValues()
    {
        QStringList resolved;
        const TExprResolver resolver = [&](const QString& name, TParameterListRef) -> TExpressionRef {
            resolved << name;
            return std::make_unique<TIntegerLiteral>(1);
        };
        // Nothing here evaluates the tree, so the failure must come from ParseExpression itself.
        // LATER stands to the right of the faulty minus, and the empty list shows that parsing
        // stopped before reaching it.
        const QString error = vntest::RaisedText(
            [&] { ParseExpression(QStringLiteral("('a' - 'b') * 2 + LATER"), resolver); });
        QCOMPARE(error, QStringLiteral("Operator opMinus incompatible with String"));
        QVERIFY(resolved.isEmpty());
    }

    // A tree evaluates again with a fresh flag each time: one division by zero does not stick.
    void treeEvaluatesRepeatedly()
    {
        int divisor = 0;
        const TExprResolver resolver = [&](const QString&, TParameterListRef) -> TExpressionRef {
            // The divisor is read when D is resolved, that is during parsing; the literal then
            // carries the 0 in the tree, so both evaluations below meet the same division.
            return std::make_unique<TIntegerLiteral>(divisor);
        };
        const TExpressionRef failing = ParseExpression(QStringLiteral("10 DIV D"), resolver);
        // The second reading must fail exactly like the first: evaluating changes nothing in the
        // tree, and the flag is raised anew.
        QCOMPARE(vntest::RaisedText([&] { EvalAsInteger(*failing); }), QStringLiteral("Divide by zero"));
        QCOMPARE(vntest::RaisedText([&] { EvalAsInteger(*failing); }), QStringLiteral("Divide by zero"));
        const TExpressionRef plain = ParseExpression(QStringLiteral("7 * 6"), resolver);
        // One tree read in three types: the Integer result is converted for the text and the
        // float, and the type asked for first does not bind the later ones.
        QCOMPARE(EvalAsInteger(*plain), 42);
        QCOMPARE(EvalAsString(*plain), QStringLiteral("42"));
        QCOMPARE(EvalAsFloat(*plain), 42.0);
    }
};

VN_TEST_CLASS(TstExpression);
#include "tst_Expression.moc"
