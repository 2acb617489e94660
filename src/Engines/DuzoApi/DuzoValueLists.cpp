// The texts of the engine's lists, tuples and instance ranges.
#include "Engines/DuzoApi/DuzoValues.h"

QString StripSquareBrackets(const QString& text)
{
    // One pair at most is removed, so "[[1]]" gives "[1]"; the size test keeps a lone bracket from
    // counting as both ends.
    if (text.size() >= 2 && text.startsWith(u'[') && text.endsWith(u']'))
        return text.mid(1, text.size() - 2);
    return text;
}

namespace {

// The text up to the next "," or "-" read as decimal; 0 when it is no number.
int RangeNumber(const QString& text, qsizetype& pos, bool sixteenBit)
{
    const qsizetype start = pos;
    // Stops on the separator without passing it, so the caller can see from pos whether a range or
    // a new item follows.
    while (pos < text.size() && text[pos] != u',' && text[pos] != u'-')
        ++pos;
    bool ok = false;
    qint64 number = text.mid(start, pos - start).trimmed().toLongLong(&ok);
    if (!ok)
        number = 0;
    // Keeps the low sixteen bits: 70000 becomes 4464, and 65536 becomes 0, which the caller drops
    // like an unreadable number.
    return sixteenBit ? int(quint64(number) % 65536) : int(number);
}

} // namespace

// Adds the numbers of a text such as "3-5,9" to the list, here 3, 4, 5 and 9; what the list
// already holds stays.
void ParseInstanceRange(const QString& text, TDuzoInstanceList& list, bool sixteenBit)
{
    qsizetype pos = 0;
    while (pos < text.size()) {
        const int first = RangeNumber(text, pos, sixteenBit);
        int last = first;
        if (pos < text.size() && text[pos] == u'-') {
            ++pos;
            last = RangeNumber(text, pos, sixteenBit);
        }
        if (pos < text.size() && text[pos] == u'-') {
            // A third number in one item ends it here; the rest of the item is skipped.
            while (pos < text.size() && text[pos] != u',')
                ++pos;
        }
        ++pos; // past the ","
        // Skips items without a usable start and ranges that run backwards: "7-3" adds nothing,
        // and neither does "5-", whose missing end reads as 0.
        if (first == 0 || last < first)
            continue;
        for (int number = first; number <= last; ++number)
            list.Add(number);
    }
}

QString FormatInstanceRange(const TDuzoInstanceList& list)
{
    QStringList items;
    // Each pass takes the longest run of consecutive numbers from i to j, which relies on the list
    // being sorted and free of duplicates. The items 1, 2, 3, 7 give "1-3,7"; an empty list gives
    // an empty text.
    for (int i = 0; i < list.Count();) {
        int j = i;
        while (j + 1 < list.Count() && list.Item(j + 1) == list.Item(j) + 1)
            ++j;
        items << (j > i ? QStringLiteral("%1-%2").arg(list.Item(i)).arg(list.Item(j)) : QString::number(list.Item(i)));
        i = j + 1;
    }
    return items.join(u',');
}

QString NormalizeInstanceRange(const QString& text)
{
    // The sorted list does the work: "5,3-4,4" comes back as "3-5".
    TDuzoInstanceList list;
    ParseInstanceRange(text, list, true);
    return FormatInstanceRange(list);
}

namespace {

// The outer pair belongs to the kind of text being split, the inner pair to the other kind, whose
// commas must not separate items.
struct Brackets
{
    QChar OuterOpen, OuterClose, InnerOpen, InnerClose;
};

void AddItem(QStringList& list, QString item, bool unquote, bool nothingAsEmpty)
{
    // Trailing blanks must go before the comparisons below, which look at the whole item and at
    // its last character.
    while (!item.isEmpty() && item.back() == u' ')
        item.chop(1);
    // Tested before unquoting, so that the quoted form is recognised as well. The emptied item is
    // still added, which keeps the positions of the items after it.
    if (nothingAsEmpty && (item == QLatin1String("Nothing") || item == QLatin1String("\"Nothing\"")))
        item.clear();
    if (unquote && item.size() >= 2 && item.startsWith(u'"') && item.endsWith(u'"'))
        item = item.mid(1, item.size() - 2);
    list << item;
}

// The index of the outer closing bracket that matches the opening one at `open`; -1 when none.
qsizetype MatchingOuter(const QString& text, qsizetype open, const Brackets& b)
{
    // The bracket at `open` is already counted. Outer brackets inside an inner pair are ignored:
    // in "[a,(])]" opened at 0, the "]" at 4 is passed over and 6 is returned.
    int depth = 1;
    int inner = 0;
    bool quoted = false;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\')
            ++i;
        else if (quoted)
            quoted = c != u'"';
        else if (c == u'"')
            quoted = true;
        else if (c == b.InnerOpen)
            ++inner;
        else if (c == b.InnerClose && inner > 0)
            --inner;
        else if (inner == 0 && c == b.OuterOpen)
            ++depth;
        else if (inner == 0 && c == b.OuterClose && --depth == 0)
            return i;
    }
    return -1;
}

// Works on its own copy of the text and consumes it from the front: i scans the current item, and
// once that item is added, it is cut off and i returns to 0. The results are appended to the list
// without clearing it.
void Split(QStringList& list, QString text, bool unquote, bool nothingAsEmpty, const Brackets& b)
{
    if (text.size() >= 2 && text.startsWith(b.OuterOpen) && text.endsWith(b.OuterClose))
        text = text.mid(1, text.size() - 2);
    bool atStart = true;
    bool quoted = false;
    int depth = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (atStart) {
            // Blanks are removed from the text itself, not just skipped, so that they do not end
            // up in the item. This also happens after a closing quote or inner bracket.
            while (i < text.size() && text[i] == u' ')
                text.remove(i, 1);
            atStart = false;
            if (i >= text.size())
                break;
        }
        const QChar c = text[i];
        // Tested before the quote state, so an escaped quote neither opens nor closes a quoted
        // part.
        if (c == u'\\') {
            i += 2;
        } else if (quoted) {
            if (c == u'"') {
                quoted = false;
                atStart = true;
            }
            ++i;
        } else if (c == u'"') {
            quoted = true;
            ++i;
        } else if (c == b.InnerOpen) {
            ++depth;
            ++i;
        } else if (c == b.InnerClose && depth > 0) {
            atStart = --depth == 0;
            ++i;
        } else if (depth == 0 && c == u',') {
            // Two commas in a row give an empty item here, whereas a text that ends in a comma
            // gets no empty last item.
            AddItem(list, text.left(i), unquote, nothingAsEmpty);
            text.remove(0, i + 1);
            i = 0;
            atStart = true;
        } else if (depth == 0 && c == b.OuterOpen) {
            // A nested list of the same kind is taken whole: with "[2,3],4" left, close is 4,
            // "[2,3]" is added and "4" remains. Without a matching bracket the opening one counts
            // as an ordinary character.
            const qsizetype close = MatchingOuter(text, i, b);
            if (close < 0) {
                ++i;
                continue;
            }
            AddItem(list, text.left(close + 1), unquote, nothingAsEmpty);
            const qsizetype comma = text.indexOf(u',', close + 1);
            text.remove(0, comma < 0 ? text.size() : comma + 1);
            i = 0;
            atStart = true;
        } else {
            ++i;
        }
    }
    if (!text.isEmpty())
        AddItem(list, text, unquote, nothingAsEmpty);
}

// The two kinds differ only in which pair is outer and which is inner.
const Brackets kList{u'[', u']', u'(', u')'};
const Brackets kTuple{u'(', u')', u'[', u']'};

} // namespace

void SplitDuzoList(QStringList& list, const QString& text, bool unquote, bool nothingAsEmpty)
{
    Split(list, text, unquote, nothingAsEmpty, kList);
}

void SplitDuzoTuple(QStringList& list, const QString& text, bool unquote, bool nothingAsEmpty)
{
    Split(list, text, unquote, nothingAsEmpty, kTuple);
}

std::unique_ptr<QStringList> NewSplitDuzoList(const QString& text, bool unquote, bool nothingAsEmpty)
{
    auto list = std::make_unique<QStringList>();
    SplitDuzoList(*list, text, unquote, nothingAsEmpty);
    return list;
}

std::unique_ptr<QStringList> NewSplitDuzoTuple(const QString& text, bool unquote, bool nothingAsEmpty)
{
    auto list = std::make_unique<QStringList>();
    SplitDuzoTuple(*list, text, unquote, nothingAsEmpty);
    return list;
}
