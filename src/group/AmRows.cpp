/*
 * Keeps acquisition rows with the layout rows connected to them, turns them into the bracketed
 * list text and back, and holds the export fields in a vector sorted by path key. Reading takes
 * two steps: the list text is cut at its outer parentheses, then a forward-moving reader takes one
 * item field by field. Writing joins the texts of single rows into a list. Insertion and look-up
 * of export fields share one ordering, so a change to the key must be made in both comparisons.
 */
#include "group/AmRows.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/LocaleValueTexts.h"

#include <algorithm>

namespace {

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

bool SamePathKey(const TValuePath& a, const TValuePath& b)
{
    // The first word is left out of the key. This form of std::equal takes its length from a, so b
    // must hold at least as many words.
    return std::equal(a.Words.begin() + 1, a.Words.end(), b.Words.begin() + 1);
}

bool PathKeyLess(const TValuePath& a, const TValuePath& b)
{
    // Must skip the same word as SamePathKey; otherwise lower_bound could stop at a place where
    // the equality test misses a field that is there.
    return std::lexicographical_compare(a.Words.begin() + 1, a.Words.end(), b.Words.begin() + 1, b.Words.end());
}

// Reads the items of one list item in turn: whole numbers up to the next comma, and texts in one or
// two double quotes.
class TItemReader
{
public:
    // Keeps its own copy: readers are made from temporaries (an item without its first character).
    explicit TItemReader(QString text) : m_text(std::move(text)) {}

    bool ReadInteger(int32_t& value)
    {
        // A number must be followed by a comma; one that ends the text is refused and the position
        // stays where it was.
        const int comma = m_text.indexOf(u',', m_pos);
        if (comma < 0)
            return false;
        QString digits = m_text.mid(m_pos, comma - m_pos);
        digits.remove(u' ');
        bool ok = false;
        value = digits.toInt(&ok);
        m_pos = comma + 1;
        return ok;
    }

    bool ReadText(QString& value)
    {
        SkipBlanks();
        int quotes = 0;
        // The whole run of quotes counts as the opening, so "X" and ""X"" both read as X.
        while (m_pos < m_text.size() && m_text.at(m_pos) == u'"') {
            ++quotes;
            ++m_pos;
        }
        if (quotes == 0)
            return false;
        // An empty text: its opening and closing quotes make one run.
        if (m_pos >= m_text.size() || m_text.at(m_pos) == u',' || m_text.at(m_pos) == u')') {
            value.clear();
            m_pos = m_pos >= m_text.size() ? int(m_text.size()) : m_pos + 1;
            return true;
        }
        const int end = m_text.indexOf(u'"', m_pos);
        if (end < 0)
            return false;
        value = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        while (m_pos < m_text.size() && m_text.at(m_pos) == u'"')
            ++m_pos;
        // Whatever stands between the closing quotes and the comma is passed over. With no comma
        // left the position goes to the end, so a text that closes the item still reads.
        const int comma = m_text.indexOf(u',', m_pos);
        m_pos = comma < 0 ? int(m_text.size()) : comma + 1;
        return true;
    }

private:
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).unicode() < 33)
            ++m_pos;
    }

    const QString m_text;
    int m_pos = 0;
};

} // namespace

bool TAmRow::Connect(TAmLayout layout, const QString& guid)
{
    // The GUID alone decides, so a GUID connected for one layout is refused for the other too.
    for (const TAmConnection& c : Connections)
        if (c.Guid == guid)
            return false;
    Connections.push_back({layout, guid});
    return true;
}

const TAmConnection* TAmRow::MainConnection() const
{
    // The templates' "Annen egenkapital".
    static const QString otherEquity = QStringLiteral("{8BFB83DE-891C-4DF3-A4CA-65089AEA5B4F}");
    for (const TAmConnection& c : Connections)
        if (c.Layout == TAmLayout::Balance && c.Guid == otherEquity)
            return &c;
    // The pointer leads into Connections and is invalid once a connection is added or the list is
    // cleared.
    return Connections.empty() ? nullptr : &Connections.front();
}

void TAmRows::Add(std::unique_ptr<TAmRow> row)
{
    auto it = m_rows.find(row->Id);
    if (it == m_rows.end()) {
        m_rows.emplace(row->Id, std::move(row));
        return;
    }
    // The row object stays and takes the new values, so pointers handed out by Find and Rows
    // remain valid; the passed row is destroyed on return.
    it->second->Flags = row->Flags;
    it->second->Caption = row->Caption;
    it->second->RmType = row->RmType;
}

TAmRow* TAmRows::Find(int32_t id) const
{
    auto it = m_rows.find(id);
    return it == m_rows.end() ? nullptr : it->second.get();
}

std::vector<TAmRow*> TAmRows::Rows() const
{
    std::vector<TAmRow*> rows;
    for (const auto& [id, row] : m_rows)
        rows.push_back(row.get());
    return rows;
}

void TAmRows::ClearConnections()
{
    for (auto& [id, row] : m_rows)
        row->Connections.clear();
}

QString TAmRowListParser::AmountText(double amount)
{
    // Halves go to the even neighbour: 0.125 becomes 0.12 and 0.375 becomes 0.38.
    return FloatToStr(RoundHalfEven(2, amount), u'.');
}

QString TAmRowListParser::ItemText(const TAmRow& row, const std::vector<TAmCompanyAmount>& amounts)
{
    QStringList parts;
    for (const TAmCompanyAmount& a : amounts)
        parts << u'(' + Quoted(a.CompanyId) + u',' + AmountText(a.LayoutAmount) + u',' + AmountText(a.AccountAmount) + u')';
    // Row 211 with flags X, type 1, caption Eget and no amounts gives (211,"X",1,"Eget",[]).
    return u'(' + QString::number(row.Id) + u',' + Quoted(row.Flags) + u',' + QString::number(row.RmType) + u','
           + Quoted(row.Caption) + QStringLiteral(",[") + parts.join(u',') + QStringLiteral("])");
}

QString TAmRowListParser::ListText(const QStringList& items)
{
    return u'[' + items.join(u',') + u']';
}

QStringList TAmRowListParser::SplitItems(const QString& text)
{
    QStringList items;
    int depth = 0;
    int start = -1;
    // Begins after the opening bracket. A company's parentheses inside an item raise the depth to
    // 2, so their closing one does not end the item.
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'(') {
            if (depth++ == 0)
                start = i;
        } else if (c == u')' && depth > 0 && --depth == 0) {
            items << text.mid(start, i - start + 1);
        }
    }
    return items;
}

std::unique_ptr<TAmRow> TAmRowListParser::ReadItem(const QString& item)
{
    auto row = std::make_unique<TAmRow>();
    TItemReader reader(item.mid(1));
    int32_t rmType = 0;
    // The calls follow the order of the fields in the text, and the first failure stops the
    // reading.
    if (!reader.ReadInteger(row->Id) || !reader.ReadText(row->Flags) || !reader.ReadInteger(rmType)
        || !reader.ReadText(row->Caption))
        return nullptr;
    row->RmType = quint8(rmType);
    return row;
}

bool TExportFields::Add(const TExportField& field)
{
    auto it = std::lower_bound(m_fields.begin(), m_fields.end(), field.Path,
                               [](const TExportField& f, const TValuePath& p) { return PathKeyLess(f.Path, p); });
    if (it != m_fields.end() && SamePathKey(it->Path, field.Path))
        return false;
    // Inserting at the place lower_bound found keeps the vector sorted, but moves later fields: a
    // pointer from Find holds until the next change of the vector.
    m_fields.insert(it, field);
    return true;
}

// The fields are kept in key order (Add), so a look-up costs no more as the group grows.
TExportField* TExportFields::Find(const TValuePath& path)
{
    // The caller may change the Address of the field it gets, but not the Path, on which the order
    // rests.
    const auto it = std::lower_bound(m_fields.begin(), m_fields.end(), path,
                                     [](const TExportField& f, const TValuePath& p) { return PathKeyLess(f.Path, p); });
    return it != m_fields.end() && SamePathKey(it->Path, path) ? &*it : nullptr;
}

void TExportFields::RemoveForm(const TValuePath& formPath)
{
    // remove_if keeps the remaining fields in their order, so the vector needs no new sorting.
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(),
                                  [&formPath](const TExportField& f) {
                                      return f.Path.Words[0] == formPath.Words[0] && f.Path.Words[1] == formPath.Words[1]
                                             && f.Path.Instance() == formPath.Instance();
                                  }),
                   m_fields.end());
}

void TExportFields::ReplaceCompanyId(const QString& oldId, const QString& newId)
{
    // The company is no part of the key, so it can be changed in place.
    for (TExportField& f : m_fields)
        if (f.Address.CompanyId == oldId)
            f.Address.CompanyId = newId;
}
