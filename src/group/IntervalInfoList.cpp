/*
 * Turns an account-set text such as "+1000-1999,(30)" into a sorted list of intervals and prefix
 * groups, tests accounts against it and writes it back as text. ParseIntervals cuts the text at
 * its commas, ParseItem reads one piece, and AddInfo hands the item to AddGroup or AddInterval,
 * which join it with what is present or pass it to InsertSorted. A listed item that has to change
 * is taken out, changed and added again, because its start and kind are part of the sort key that
 * the binary search relies on. Syntax errors travel as exceptions and end in ParseIntervals.
 */
#include "group/IntervalInfoList.h"

#include "group/AccountIntervals.h"

#include <QtGlobal>

namespace {

// A syntax error of an interval text; ends ParseIntervals.
VN_DECLARE_EXCEPTION(EIntervalSyntax, Exception);

// Takes ASCII digits only; digits of other scripts are refused. An empty text passes, so the
// missing stop of "5-" is caught by the length check in ParseItem instead.
bool AllDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Sort key order: groups first (by id, then kind), then intervals (by start length, start, kind).
int CompareItems(const TCustomIntervalInfo& a, const TCustomIntervalInfo& b)
{
    const auto* ga = dynamic_cast<const TGroupIntervalInfo*>(&a);
    const auto* gb = dynamic_cast<const TGroupIntervalInfo*>(&b);
    if (ga && !gb)
        return -1;
    if (!ga && gb)
        return 1;
    int c = 0;
    if (ga) {
        c = QString::compare(ga->Id(), gb->Id());
    } else {
        const auto& ia = static_cast<const TIntervalInfo&>(a);
        const auto& ib = static_cast<const TIntervalInfo&>(b);
        // Length before text gives numeric order: "999" comes before "1000", which plain text
        // order would reverse.
        c = int(ia.Start().size()) - int(ib.Start().size());
        if (c == 0)
            c = QString::compare(ia.Start(), ib.Start());
    }
    // Kind is the last key, so two items count as equal only when their kinds agree too.
    if (c == 0)
        c = int(a.Kind()) - int(b.Kind());
    return c;
}

QString KindAttribute(quint8 kind)
{
    return kind == 1 ? QStringLiteral("+") : kind == 2 ? QStringLiteral("-") : QString();
}

// The empty text is kind 0 and "+" is 1; whatever else stands there reads as 2.
quint8 KindFromAttribute(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return text == QLatin1String("+") ? 1 : 2;
}

// Takes a token off the front of Text: it ends at "(", ")", "," or "-".
QString TakeToken(QString& text)
{
    // The delimiter stays in the text, so the caller sees what ended the token: "1000-1999" gives
    // "1000" and leaves "-1999". An empty rest means that the text ran out.
    qsizetype i = 0;
    while (i < text.size() && !QStringLiteral("(),-").contains(text.at(i)))
        ++i;
    const QString token = text.left(i);
    text.remove(0, i);
    return token;
}

// Has to run before TakeToken, for which "-" ends a token: "-1000" gives 2 here and leaves "1000",
// while TakeToken alone would return an empty token.
quint8 TakeSign(QString& text)
{
    if (text.startsWith(QLatin1Char('+'))) {
        text.remove(0, 1);
        return 1;
    }
    if (text.startsWith(QLatin1Char('-'))) {
        text.remove(0, 1);
        return 2;
    }
    return 0;
}

[[noreturn]] void Fail(const QString& text)
{
    throw EIntervalSyntax(text);
}

} // namespace

// One hook for all lists. While it is unset, a failed parse shows nothing and is known only by the
// false result.
std::function<void(int, const QString&)> TIntervalInfoList::ShowErrorHook;

// ---------------------------------------------------------------------------------------------
// Items

bool TCustomIntervalInfo::SameAs(const TCustomIntervalInfo& other) const
{
    // The class test must come first: SameTexts casts the other item to its own class without a
    // check.
    return qstrcmp(ClassName(), other.ClassName()) == 0 && m_kind == other.m_kind && SameTexts(other);
}

QString TCustomIntervalInfo::SignText() const
{
    return KindAttribute(m_kind);
}

void TCustomIntervalInfo::LoadFromXml(const AttributeReader& read)
{
    m_kind = KindFromAttribute(read(QStringLiteral("kind")));
}

void TCustomIntervalInfo::SaveToXml(const AttributeWriter& write) const
{
    // Kind 0 writes no attribute, which matches KindFromAttribute reading an empty text as 0.
    if (m_kind != 0)
        write(QStringLiteral("kind"), KindAttribute(m_kind));
}

bool TIntervalInfo::Contains(const QString& account) const
{
    // With equal lengths, text order of digits is numeric order. Accounts of another length never
    // match: "200" is outside "1000-3000".
    if (account.size() != m_start.size() || account < m_start || account > m_stop)
        return false;
    // The text comparison alone would let "10A0" into "1000-1999"; the conversion keeps out what
    // is no number.
    bool ok = false;
    account.toLongLong(&ok);
    return ok;
}

QString TIntervalInfo::GetText() const
{
    // The sign goes in front of the start and a single account is written once. "-1000-1999" reads
    // back rightly because ParseItem takes the leading "-" as the sign before it looks for the one
    // between the accounts.
    QString text = SignText() + m_start;
    if (m_stop != m_start)
        text += QLatin1Char('-') + m_stop;
    return text;
}

void TIntervalInfo::LoadFromXml(const AttributeReader& read)
{
    TCustomIntervalInfo::LoadFromXml(read);
    m_start = read(QStringLiteral("startid"));
    m_stop = read(QStringLiteral("stopid"));
}

void TIntervalInfo::SaveToXml(const AttributeWriter& write) const
{
    TCustomIntervalInfo::SaveToXml(write);
    write(QStringLiteral("type"), QStringLiteral("interval"));
    write(QStringLiteral("startid"), m_start);
    write(QStringLiteral("stopid"), m_stop);
}

bool TIntervalInfo::SameTexts(const TCustomIntervalInfo& other) const
{
    const auto& o = static_cast<const TIntervalInfo&>(other);
    return m_start == o.m_start && m_stop == o.m_stop;
}

bool TGroupIntervalInfo::Contains(const QString& account) const
{
    // A prefix test without regard to length: id "30" takes "30", "305" and "3010".
    return account.startsWith(m_id);
}

QString TGroupIntervalInfo::GetText() const
{
    return QLatin1Char('(') + SignText() + m_id + QLatin1Char(')');
}

void TGroupIntervalInfo::LoadFromXml(const AttributeReader& read)
{
    TCustomIntervalInfo::LoadFromXml(read);
    m_id = read(QStringLiteral("groupid"));
}

void TGroupIntervalInfo::SaveToXml(const AttributeWriter& write) const
{
    TCustomIntervalInfo::SaveToXml(write);
    write(QStringLiteral("type"), QStringLiteral("group"));
    write(QStringLiteral("groupid"), m_id);
}

bool TGroupIntervalInfo::SameTexts(const TCustomIntervalInfo& other) const
{
    return m_id == static_cast<const TGroupIntervalInfo&>(other).m_id;
}

// ---------------------------------------------------------------------------------------------
// The list

TIntervalInfoList::~TIntervalInfoList() = default;

std::unique_ptr<TCustomIntervalInfo> TIntervalInfoList::CreateInterval(const QString& start, const QString& stop,
                                                                       quint8 kind)
{
    return std::make_unique<TIntervalInfo>(start, stop, kind);
}

std::unique_ptr<TCustomIntervalInfo> TIntervalInfoList::CreateGroup(const QString& id, quint8 kind)
{
    return std::make_unique<TGroupIntervalInfo>(id, kind);
}

void TIntervalInfoList::InsertSorted(std::unique_ptr<TCustomIntervalInfo> item)
{
    // lower_bound needs the list sorted by CompareItems, so the start, id or kind of a listed item
    // must not be changed in place.
    auto pos = std::lower_bound(m_items.begin(), m_items.end(), item,
                                [](const auto& a, const auto& b) { return CompareItems(*a, *b) < 0; });
    if (pos != m_items.end() && CompareItems(**pos, *item) == 0)
        throw Exception(QStringLiteral("TSortedObjectList: Duplicate item (%1)")
                            .arg(QLatin1String(item->ClassName())));
    // The pointer is taken before the move, which empties `item`; ItemAdded then finds the item
    // already in its place.
    TCustomIntervalInfo* raw = item.get();
    m_items.insert(pos, std::move(item));
    ItemAdded(raw);
}

std::unique_ptr<TCustomIntervalInfo> TIntervalInfoList::Extract(int index)
{
    // at() throws on a bad index before anything has changed. ItemRemoved runs with the item out
    // of the list but its List() still set, and only then is the link cut.
    std::unique_ptr<TCustomIntervalInfo> item = std::move(m_items.at(size_t(index)));
    m_items.erase(m_items.begin() + index);
    ItemRemoved(item.get());
    item->SetList(nullptr);
    return item;
}

void TIntervalInfoList::DeleteItem(int index)
{
    Extract(index);
}

void TIntervalInfoList::Clear(bool notify)
{
    if (notify) {
        // Here the items are all still in the list while ItemRemoved runs, unlike in Extract,
        // where the item is already out.
        for (const auto& item : m_items)
            ItemRemoved(item.get());
    }
    m_items.clear();
}

void TIntervalInfoList::AddInfo(std::unique_ptr<TCustomIntervalInfo> item)
{
    if (dynamic_cast<TGroupIntervalInfo*>(item.get()))
        AddGroup(std::move(item));
    else
        AddInterval(std::move(item));
}

// Keeps one item for each id. The same id with the same kind drops the new item; with another kind
// the present one becomes kind 0, so "(+30),(-30)" ends as "(30)". Ids that merely share a prefix,
// such as "30" and "301", stand side by side.
void TIntervalInfoList::AddGroup(std::unique_ptr<TCustomIntervalInfo> item)
{
    const auto& id = static_cast<TGroupIntervalInfo&>(*item).Id();
    for (int i = 0; i < Count(); ++i) {
        auto* present = dynamic_cast<TGroupIntervalInfo*>(Items(i));
        if (!present || present->Id() != id)
            continue;
        if (present->Kind() != item->Kind()) {
            std::unique_ptr<TCustomIntervalInfo> taken = Extract(i);
            taken->SetKind(0);
            AddInfo(std::move(taken));
        }
        return;
    }
    InsertSorted(std::move(item));
}

// Works in two passes: first the new interval swallows the present ones inside it, then it is
// joined to a neighbour or dropped into an interval that covers it. The first pass may change the
// new item's kind, which the second compares, so their order matters. Intervals that only partly
// overlap, such as "1000-1500" and "1400-1999", are both kept.
void TIntervalInfoList::AddInterval(std::unique_ptr<TCustomIntervalInfo> item)
{
    auto& added = static_cast<TIntervalInfo&>(*item);
    // An interval at the edge of its length ("1000", "9999") has no neighbour on that side.
    const QString before = SteppedAccount(added.Start(), -1).value_or(QString());
    const QString after = SteppedAccount(added.Stop(), 1).value_or(QString());
    // Items the new one covers go into it; when one of them has another kind the new item takes
    // every kind, as an item that covers the new one does below. So the order of the items of a
    // text does not change what it reads as, and the text written reads back the same.
    for (int i = Count() - 1; i >= 0; --i) {
        // Counts down because Extract shifts the items behind it. An interval with the very same
        // bounds is left to the second pass, where it counts as covering the new one.
        auto* present = dynamic_cast<TIntervalInfo*>(Items(i));
        if (!present || present->Start().size() != added.Start().size() ||
            (present->Start() == added.Start() && present->Stop() == added.Stop()))
            continue;
        if (added.Contains(present->Start()) && added.Contains(present->Stop())) {
            if (present->Kind() != added.Kind())
                added.SetKind(0);
            Extract(i);
        }
    }
    for (int i = 0; i < Count(); ++i) {
        auto* present = dynamic_cast<TIntervalInfo*>(Items(i));
        if (!present || present->Start().size() != added.Start().size())
            continue;
        const bool followsNew = !after.isEmpty() && present->Start() == after;
        const bool precedesNew = !before.isEmpty() && present->Stop() == before;
        // Neighbours join only when their kinds agree. With "1000-1999" and "3000-3999" present,
        // adding "2000-2999" stretches the first to "1000-2999", and adding that again joins it
        // with the last to "1000-3999". Each such round starts with one item fewer in the list, so
        // it ends.
        if ((followsNew || precedesNew) && present->Kind() == added.Kind()) {
            std::unique_ptr<TCustomIntervalInfo> taken = Extract(i);
            auto& stretched = static_cast<TIntervalInfo&>(*taken);
            if (precedesNew)
                stretched.SetStop(added.Stop());
            else
                stretched.SetStart(added.Start());
            AddInfo(std::move(taken));
            return;
        }
        if (present->Contains(added.Start()) && present->Contains(added.Stop())) {
            // Adding "1500" to "+1000-1999" leaves "1000-1999" of kind 0. It goes through AddInfo
            // again because it may now fit a neighbour of kind 0.
            if (present->Kind() != added.Kind()) {
                std::unique_ptr<TCustomIntervalInfo> taken = Extract(i);
                taken->SetKind(0);
                AddInfo(std::move(taken));
            }
            return;
        }
    }
    InsertSorted(std::move(item));
}

void TIntervalInfoList::ParseItem(const QString& text)
{
    QString item = text;
    if (item.startsWith(QLatin1Char('('))) {
        item.remove(0, 1);
        if (item.isEmpty())
            Fail(QStringLiteral("Incorrect group definition."));
        const quint8 kind = TakeSign(item);
        const QString id = TakeToken(item);
        if (item.isEmpty())
            Fail(QStringLiteral("The character ) is missing."));
        // Only the closing bracket may remain, so "(30)1" and "(30-40)" are both refused.
        if (item != QLatin1String(")"))
            Fail(QStringLiteral("Wrong characters \"%1\".").arg(item));
        // An empty id would be a prefix of every account.
        if (id.isEmpty())
            Fail(QStringLiteral("Incorrect group definition."));
        AddInfo(CreateGroup(id, kind));
        return;
    }
    const quint8 kind = TakeSign(item);
    const QString start = TakeToken(item);
    if (item.isEmpty()) {
        // A single account is an interval with equal ends. It is not checked for digits; only a
        // real "start-stop" is.
        AddInfo(CreateInterval(start, start, kind));
        return;
    }
    if (item.at(0) != u'-')
        Fail(QStringLiteral("Wrong characters \"%1\".").arg(item.at(0)));
    const QString notNumeric = QStringLiteral("Accounts that are not numeric can not be included in an interval.");
    if (!AllDigits(start))
        Fail(notNumeric);
    item.remove(0, 1);
    const QString stop = TakeToken(item);
    if (!item.isEmpty())
        Fail(QStringLiteral("Wrong characters \"%1\".").arg(item.at(0)));
    if (!AllDigits(stop))
        Fail(notNumeric);
    // Must precede the order check below, which compares texts: "900" would count as higher than
    // "1000".
    if (start.size() != stop.size())
        Fail(QStringLiteral("In an interval the start and end account must have the same numbers of "
                            "characters. (%1-%2)")
                 .arg(start, stop));
    if (start > stop)
        Fail(QStringLiteral("In an interval the start account must be lower than the end account. (%1-%2)")
                 .arg(start, stop));
    AddInfo(CreateInterval(start, stop, kind));
}

bool TIntervalInfoList::ParseIntervals(const QString& text, bool showErrors)
{
    // Blanks go everywhere, even inside an account: "10 00" reads as "1000". The items are added
    // to those the list already holds, and an empty text succeeds without changing it.
    QString rest = text;
    rest.remove(QLatin1Char(' '));
    rest.remove(QLatin1Char('\r'));
    rest.remove(QLatin1Char('\n'));
    try {
        while (!rest.isEmpty()) {
            const qsizetype comma = rest.indexOf(QLatin1Char(','));
            const QString item = comma < 0 ? rest : rest.left(comma);
            rest = comma < 0 ? QString() : rest.mid(comma + 1);
            // Refuses ",1000" and "1000,,2000"; a comma at the very end passes, since the loop
            // stops once nothing is left.
            if (item.isEmpty())
                Fail(QStringLiteral("No account is defined between two \",\"."));
            ParseItem(item);
        }
    } catch (const Exception& e) {
        // Empties the whole list, including items from before this call. The handler takes the
        // base exception, so the duplicate error of InsertSorted ends here as well.
        Clear(true);
        if (showErrors && ShowErrorHook)
            ShowErrorHook(2700, e.Message());
        return false;
    }
    return true;
}

QString TIntervalInfoList::IntervalsText() const
{
    QStringList texts;
    for (const auto& item : m_items)
        texts.append(item->GetText());
    return texts.join(QLatin1Char(','));
}

// The first match in list order wins, so with groups included a group comes before an interval.
// The item still belongs to the list and is null when nothing matches.
bool TIntervalInfoList::FindMatch(const QString& account, TCustomIntervalInfo*& item, bool includeGroups) const
{
    for (const auto& candidate : m_items) {
        if (!includeGroups && dynamic_cast<const TGroupIntervalInfo*>(candidate.get()))
            continue;
        if (candidate->Contains(account)) {
            item = candidate.get();
            return true;
        }
    }
    item = nullptr;
    return false;
}

bool TIntervalInfoList::Matches(const QString& account, bool includeGroups) const
{
    TCustomIntervalInfo* item = nullptr;
    return FindMatch(account, item, includeGroups);
}
