/*
 * Keeps identifiers in one vector ordered by case-insensitive comparison, so lookup, insertion and
 * duplicate detection share a single binary search. Each entry holds its text together with the
 * object it owns, so both move and go together. Access by index raises EListError when out of
 * range, while lookup by text reports absence through its result.
 */
#include "System/Base/SortedIdObjectList.h"

#include "System/Base/SortedSearch.h"

TSortedIdObjectList::TSortedIdObjectList(QString id) : m_id(std::move(id))
{
}

TSortedIdObjectList::~TSortedIdObjectList()
{
    Clear();
}

int TSortedIdObjectList::AddObject(const QString& text, std::unique_ptr<TObject> object)
{
    int index = 0;
    if (Find(text, index))
        return index;
    // Find left index at the first entry not before text, so inserting there keeps the order
    // without a second search.
    m_entries.insert(m_entries.begin() + index, Entry{text, std::move(object)});
    return index;
}

bool TSortedIdObjectList::Find(const QString& text, int& index) const
{
    return SearchSorted(
        Count(), [&](int i) { return m_entries[size_t(i)].text.compare(text, Qt::CaseInsensitive); }, index);
}

int TSortedIdObjectList::IndexOf(const QString& text) const
{
    int index = 0;
    return Find(text, index) ? index : -1;
}

void TSortedIdObjectList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

const QString& TSortedIdObjectList::Strings(int index) const
{
    CheckIndex(index);
    return m_entries[size_t(index)].text;
}

TObject* TSortedIdObjectList::Objects(int index) const
{
    CheckIndex(index);
    return m_entries[size_t(index)].object.get();
}

TObject* TSortedIdObjectList::ObjectOf(const QString& text) const
{
    const int index = IndexOf(text);
    // nullptr can also mean an entry stored without an object; IndexOf tells the two apart.
    return index < 0 ? nullptr : m_entries[size_t(index)].object.get();
}

void TSortedIdObjectList::Delete(int index)
{
    CheckIndex(index);
    m_entries.erase(m_entries.begin() + index);
}

void TSortedIdObjectList::Clear()
{
    m_entries.clear();
}
