/*
 * Writes small band layout stores into zip files and supplies a data provider whose company rows a
 * loop can walk. CompanyItem hands out a CompanyLoop for the named loop, and while that loop is on
 * top of the iterator stack the item answers from the loop's current row. The current row is
 * chosen inside Eof, so a walk calls Eof first, reads the row, then calls Next. Sort and filter
 * expressions see a row the same way, which is why the loop selects it before evaluating them.
 */
#pragma once

#include "reports/ForestManager.h"
#include "reports/ReportPage.h"
#include "System/Data/LoopIteratorStack.h"
#include "System/Data/NamedValues.h"
#include "System/Data/ZolExprEval.h"
#include "System/Base/storage/ZipFile.h"

#include <QBuffer>
#include <algorithm>
#include <utility>
#include <vector>

// Small band layout stores written by the tests, and a provider item whose loop the band run
// walks.

// A store at path with the word and the entries (name, content) in order.
inline void WriteForeStore(const QString& path, const QString& word,
                           const std::vector<std::pair<QString, QByteArray>>& entries)
{
    std::unique_ptr<IZipFile> store = OpenZipFile(path);
    store->SetPassword(word);
    for (const auto& [name, content] : entries) {
        // QBuffer takes a pointer to a non-const array while the entries are const, so each
        // content is copied. The copy is declared before the buffer and so outlives it.
        QByteArray bytes = content;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        store->AddStream(buffer, name);
    }
    store->Close();
}

// One report element of metadata.xml; an empty page leaves the element out.
inline QByteArray ForeMetadataReport(const QString& id, const QString& page, bool quick, bool detail,
                                     const QString& fileName, const QString& quickText = {},
                                     const QString& detailText = {})
{
    // The texts go in without XML escaping, so callers must pass text that is already valid inside
    // an element.
    QString xml = QStringLiteral("<report><reportid>%1</reportid>").arg(id);
    if (!page.isEmpty())
        xml += QStringLiteral("<page>%1</page>").arg(page);
    // The flags are spelled differently on purpose of variety in the data: quick true and detail
    // false give "T" and "false", the opposite pair "f" and "t". Passing all texts in one arg call
    // keeps a "%1" inside a text from being replaced.
    xml += QStringLiteral("<description-quick>%1</description-quick><description-detail>%2</description-detail>"
                          "<is-quick>%3</is-quick><is-detail>%4</is-detail><filename>%5</filename></report>")
               .arg(quickText, detailText, quick ? "T" : "f", detail ? "t" : "false", fileName);
    return xml.toUtf8();
}

// Takes the report elements already joined together; an empty array gives an empty report-list.
inline QByteArray ForeMetadata(const QByteArray& reports)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><reports><report-list>" + reports + "</report-list></reports>";
}

// A text value in the quotes of the layout text form.
inline QString ForeQuoted(const QString& text)
{
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added, so O'Neil becomes 'O''Neil'.
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// The rows of a company loop: a name and an amount.
struct CompanyRow
{
    QString Name;
    double Amount;
};

// The loop over the rows; sorting and filtering evaluate the section's expressions on each row.
class CompanyLoop : public IZolAddressIterator
{
public:
    explicit CompanyLoop(std::vector<CompanyRow> rows) : m_rows(std::move(rows))
    {
        // Starts as the identity order. Sorting rearranges only these indexes, so m_rows stays as
        // given and pointers into it remain good.
        for (int i = 0; i < int(m_rows.size()); ++i)
            m_order.push_back(i);
    }

    const CompanyRow& Current() const { return m_rows.at(std::size_t(m_current)); }

    void Next() override { ++m_position; }
    // Not a plain test: it moves past rows the filter rejects and makes the first accepted one
    // current. With three rows and the first rejected, the first call leaves m_position at 1 and
    // returns false. Calling it again without Next stays on that row.
    bool Eof() override
    {
        for (; m_position < int(m_order.size()); ++m_position) {
            m_current = m_order[std::size_t(m_position)];
            if (!m_filter)
                return false;
            m_filter->Evaluate();
            // A filter result that is not boolean rejects the row, just as false does.
            if (m_filter->GetResultType() == ttBoolean && m_filter->AsBoolean())
                return false;
        }
        return true;
    }
    // Makes each row current in turn to compute its numeric key. Starting from the present m_order
    // means a second sort keeps the earlier order among equal keys.
    void SetSort(TZolExprEval* evaluator, TDataProviderSortOrder order) override
    {
        std::vector<std::pair<double, int>> keys;
        for (const int row : m_order) {
            m_current = row;
            evaluator->Evaluate();
            keys.emplace_back(evaluator->AsFloat(), row);
        }
        // Stable, so amounts 5, 9, 5 sorted decreasing give the row order 1, 0, 2. Any order value
        // other than dpsoDecreasing sorts upwards.
        std::stable_sort(keys.begin(), keys.end(), [order](const auto& a, const auto& b) {
            return order == dpsoDecreasing ? a.first > b.first : a.first < b.first;
        });
        for (std::size_t i = 0; i < keys.size(); ++i)
            m_order[i] = keys[i].second;
        m_position = 0;
    }
    // The evaluator is borrowed and must live as long as the loop is walked; null lets every row
    // through again.
    void SetFilter(TZolExprEval* evaluator) override { m_filter = evaluator; }
    QString GetLoopPageId() override { return {}; }
    TZolAddressRef GetLoopAddress() override { return {}; }
    void Apply(const TZolAddressRef&) override {}

private:
    std::vector<CompanyRow> m_rows;
    std::vector<int> m_order;
    int m_position = 0;
    int m_current = 0;
    TZolExprEval* m_filter = nullptr;
};

// Serves the named loop "Companies" and, inside it, "Name" and "Amount" of the current row;
// other names as TNamedValues does.
class CompanyItem : public TNamedValues
{
public:
    std::vector<CompanyRow> Rows;

    int ValueType(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address) override
    {
        const QString name = NameOf(address);
        if (Row(iterators) && (name == u"Name" || name == u"Amount"))
            return name == u"Name" ? dvtString : dvtFloat;
        return TNamedValues::ValueType(iterators, defaults, address);
    }
    QString ValueAsString(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                          const TZolAddressRef& address) override
    {
        const CompanyRow* row = Row(iterators);
        return row && NameOf(address) == u"Name" ? row->Name
                                                 : TNamedValues::ValueAsString(iterators, defaults, address);
    }
    double ValueAsFloat(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                        const TZolAddressRef& address) override
    {
        const CompanyRow* row = Row(iterators);
        return row && NameOf(address) == u"Amount" ? row->Amount
                                                   : TNamedValues::ValueAsFloat(iterators, defaults, address);
    }
    // Inside a company loop the answer is true for any address, whatever its name.
    bool AnythingIn(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, bool setCounts,
                    const TZolAddressRef& address) override
    {
        return Row(iterators) || TNamedValues::AnythingIn(iterators, defaults, setCounts, address);
    }
    std::shared_ptr<IZolAddressIterator> GetLoopIterator(TLoopIteratorStack*, TProviderDefaultList*,
                                                         const TZolAddressRef& address) override
    {
        // Each call copies Rows into a new loop, so later changes to Rows do not reach a loop
        // already handed out.
        return NameOf(address) == u"Companies" ? std::make_shared<CompanyLoop>(Rows) : nullptr;
    }

private:
    static QString NameOf(const TZolAddressRef& address)
    {
        // A null address or one of another type gives an empty name, which matches none of the
        // names compared here.
        const auto* named = dynamic_cast<const TNaZolAddress*>(address.get());
        return named ? named->Name() : QString();
    }
    // Looks only at the top of the stack, so a different loop nested inside hides the company row.
    // The pointer refers into the loop's own rows and lasts only as long as the loop.
    static const CompanyRow* Row(TLoopIteratorStack* iterators)
    {
        if (!iterators || iterators->Count() == 0)
            return nullptr;
        const auto* loop = dynamic_cast<const CompanyLoop*>(iterators->Peek().get());
        return loop ? &loop->Current() : nullptr;
    }
};
