// The language's own functions: lists and tuples, rounding, dates and texts.
#include "Engines/DuzoCore/FormulaEvaluator.h"

#include "System/Base/DecimalRounding.h"

#include <cmath>

namespace vn::duzo {

namespace {

// Whole months from `from` up to and including the day `to`: 1 April to 31 December is 9 months,
// 15 January to 14 February one month; negative when `to` lies before `from`.
int WholeMonths(const QDate& from, const QDate& to)
{
    // The swapped call has its dates in order, so this recurses once at most: 31 December to 1
    // April gives -9.
    if (to < from)
        return -WholeMonths(to, from);
    // Counting to the day after `to` makes the last day count. 31 January to 28 February 2023 ends
    // on 1 March: 2 calendar months, less one because day 1 lies before day 31, gives 1.
    const QDate end = to.addDays(1);
    int months = (end.year() - from.year()) * 12 + end.month() - from.month();
    if (end.day() < from.day())
        --months;
    return months;
}

} // namespace

// Evaluates the arguments in order and passes them to the group the function belongs to. The
// number of arguments is not checked here or in those groups, so the expression must already have
// the right count.
CalcValue FormulaEvaluator::Function(const Expr& expr)
{
    if (expr.Op == fnInstance)
        return CalcValue::MakeInteger(m_scope.Instance);
    // Row numbers start at 0 and -1 means outside rows, where the result is Nothing rather than an
    // error.
    if (expr.Op == fnRow)
        return m_scope.Row >= 0 ? CalcValue::MakeInteger(m_scope.Row) : CalcValue();
    std::vector<CalcValue> args;
    args.reserve(expr.Args.size());
    for (const auto& arg : expr.Args)
        args.push_back(Evaluate(*arg));
    // Must stand before the test for Undefined below: an Undefined argument gives false here, not
    // Undefined.
    if (expr.Op == fnIsNothing)
        return CalcValue::MakeBoolean(args[0].Type == CalcValue::Nothing);
    // The first Undefined argument becomes the result, so the functions below need not handle that
    // kind. A tuple with one Undefined item is therefore Undefined as a whole.
    for (const CalcValue& arg : args)
        if (arg.Type == CalcValue::Undefined)
            return arg;
    switch (expr.Op) {
    case fnTuple: return CalcValue::MakeList(CalcValue::Tuple, std::move(args));
    case fnLength:
    case fnItem:
    case fnFind: return SequenceFunction(expr.Op, args[0], args.size() > 1 ? args[1] : CalcValue());
    case fnRound: return Round(args);
    case fnMonths:
    case fnYear:
    case fnMonth:
    case fnDay:
    case fnDate: return DateFunction(expr.Op, args);
    default: return TextFunction(expr.Op, args);
    }
}

// length counts items or characters; item counts from 1; find gives the first tuple (or list)
// whose first item equals the key, Nothing when there is none.
CalcValue FormulaEvaluator::SequenceFunction(quint8 op, const CalcValue& sequence, const CalcValue& key)
{
    // A missing sequence is no error: its length is 0, and item and find give Nothing without
    // looking at the key.
    if (sequence.Type == CalcValue::Nothing)
        return op == fnLength ? CalcValue::MakeInteger(0) : CalcValue();
    if (op == fnLength && !sequence.IsSequence()) {
        if (sequence.Type == CalcValue::Text || sequence.Type == CalcValue::Encoded)
            return CalcValue::MakeInteger(PlainText(sequence).size());
        return Error(QStringLiteral("length of a %1").arg(QLatin1String(KindName(sequence.Type))));
    }
    if (!sequence.IsSequence())
        return Error(QStringLiteral("%1 of a %2").arg(QLatin1String(op == fnItem ? "item" : "find"),
                                                      QLatin1String(KindName(sequence.Type))));
    const std::vector<CalcValue>& items = sequence.Elements();
    if (op == fnLength)
        return CalcValue::MakeInteger(qint64(items.size()));
    // Gives the whole matching entry, not the value beside the key: key 2 in ((1, "a"), (2, "b"))
    // yields (2, "b"), and item 2 of that is "b". Entries that are empty or no sequence are passed
    // over.
    if (op == fnFind) {
        for (const CalcValue& item : items)
            if (item.IsSequence() && !item.Elements().empty() && SameCalcValue(item.Elements().front(), key))
                return item;
        return CalcValue();
    }
    const std::optional<qint64> index = WholeNumber(key, "item");
    if (!index)
        return CalcValue::MakeUndefined();
    // Tested while still signed, before the cast to size_t: with three items, 0 and 4 are errors
    // and 3 reads the element at index 2.
    if (*index < 1 || *index > qint64(items.size()))
        return Error(QStringLiteral("item %1 of %2 items").arg(*index).arg(items.size()));
    return items[size_t(*index - 1)];
}

// round(x) and round(x, decimals): halves to the even neighbour, through the program's decimal
// rounding; a result without decimals is a whole number.
CalcValue FormulaEvaluator::Round(const std::vector<CalcValue>& args)
{
    const std::optional<double> value = NumberOf(args[0]);
    if (!value)
        return Error(QStringLiteral("round of a %1").arg(QLatin1String(KindName(args[0].Type))));
    std::optional<qint64> decimals = 0;
    if (args.size() > 1)
        decimals = WholeNumber(args[1], "decimals");
    // Two cases leave here: decimals that are no whole number give Undefined, and those outside
    // -15 to 15 are traced as an error.
    if (!decimals || *decimals < -15 || *decimals > 15)
        return decimals ? Error(QStringLiteral("round to %1 decimals").arg(*decimals)) : CalcValue::MakeUndefined();
    // Whole values have nothing to round at 0 or more decimals, and returning them directly keeps
    // digits a double could lose above 2^53. With negative decimals they go on: round(1250, -2) is
    // 1200, the even hundred.
    if (args[0].Type != CalcValue::Float && *decimals >= 0)
        return CalcValue::MakeInteger(args[0].Whole);
    const double rounded = RoundHalfEven(int(*decimals), *value);
    // Below 9e15, which is under 2^53, a double holds every whole number exactly and the cast is
    // in range. Larger results, and NaN, stay floats.
    if (*decimals <= 0 && std::fabs(rounded) < 9e15)
        return CalcValue::MakeInteger(qint64(rounded));
    return CalcValue::MakeFloat(rounded);
}

CalcValue FormulaEvaluator::DateFunction(quint8 op, const std::vector<CalcValue>& args)
{
    // Handled apart because it takes year, month and day as numbers, while the loop further down
    // accepts only dates.
    if (op == fnDate) {
        std::optional<qint64> ymd[3];
        for (int i = 0; i < 3; ++i)
            if (!(ymd[i] = WholeNumber(args[i], "date")))
                return CalcValue::MakeUndefined();
        const QDate date{int(*ymd[0]), int(*ymd[1]), int(*ymd[2])};
        // QDate does not roll over: 2023-2-29 is invalid and gives Undefined with a trace line.
        if (!date.isValid())
            return Error(QStringLiteral("%1-%2-%3 is no date").arg(*ymd[0]).arg(*ymd[1]).arg(*ymd[2]));
        return CalcValue::MakeDate(date);
    }
    // Arguments are judged in order, so a Nothing in first place gives Nothing before the second
    // is looked at.
    for (const CalcValue& arg : args) {
        if (arg.Type == CalcValue::Nothing)
            return CalcValue();
        if (arg.Type != CalcValue::Date)
            return Error(QStringLiteral("a %1 is no date").arg(QLatin1String(KindName(arg.Type))));
    }
    const QDate date = args[0].AsDate();
    switch (op) {
    case fnYear: return CalcValue::MakeInteger(date.year());
    case fnMonth: return CalcValue::MakeInteger(date.month());
    case fnDay: return CalcValue::MakeInteger(date.day());
    default: return CalcValue::MakeInteger(WholeMonths(date, args[1].AsDate()));
    }
}

// Texts work on the plain text of any value: Nothing is the empty text.
CalcValue FormulaEvaluator::TextFunction(quint8 op, const std::vector<CalcValue>& args)
{
    const QString text = PlainText(args[0]);
    // These functions take one argument and must return before args[1] is read below.
    switch (op) {
    case fnText: return CalcValue::MakeText(text);
    case fnUpper: return CalcValue::MakeText(text.toUpper());
    case fnLower: return CalcValue::MakeText(text.toLower());
    case fnTrim: return CalcValue::MakeText(text.trimmed());
    default: break;
    }
    const std::optional<qint64> first = WholeNumber(args[1], op == fnMid ? "start" : "length");
    // -1 is QString::mid's sign for "up to the end", used when mid has no length argument.
    std::optional<qint64> count = -1;
    if (op == fnMid && args.size() > 2)
        count = WholeNumber(args[2], "length");
    if (!first || !count)
        return CalcValue::MakeUndefined();
    // A -1 written in the formula must not pass for that sign: mid("abc", 2) is "bc", but
    // mid("abc", 2, -1) is an error. left and right accept 0, which gives the empty text, while
    // mid starts at 1 or later.
    if (*first < (op == fnMid ? 1 : 0) || *count < -1 || (op == fnMid && args.size() > 2 && *count < 0))
        return Error(QStringLiteral("the text has no characters there"));
    switch (op) {
    case fnLeft: return CalcValue::MakeText(text.left(qsizetype(*first)));
    case fnRight: return CalcValue::MakeText(text.right(qsizetype(*first)));
    // Formulas count characters from 1 and QString from 0: mid("formula", 3, 2) reads from
    // position 2 and gives "rm". A start beyond the end gives an empty text, not an error.
    default: return CalcValue::MakeText(text.mid(qsizetype(*first - 1), qsizetype(*count)));
    }
}

} // namespace vn::duzo
