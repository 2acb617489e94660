#pragma once

#include "framework/DataApi.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class TVnRMRow;
class TVnRowManager;
class IGroupRoot;

// The acquisition rows of a company's own equity, as the forms number them: its paid-in equity,
// its earned equity (other equity and the funds), the year's result on the balance sheet and its
// translation difference.
inline constexpr int32_t kPaidInEquityAmRow = 211;
inline constexpr int32_t kEarnedEquityAmRow = 212;
inline constexpr int32_t kYearResultAmRow = 213;
inline constexpr int32_t kTranslationAmRow = 215;

// Which layout a connection or an export field names.
enum class TAmLayout : quint8 { Income, Balance };

// A layout row connected to an acquisition row, kept by layout and GUID so that a rebuilt layout
// never leaves a stale row behind.
struct TAmConnection
{
    TAmLayout Layout = TAmLayout::Income;
    QString Guid;
};

// One acquisition row: a numbered placeholder the forms declare in "FMRows", with the layout rows
// the user connected to it.
class TAmRow
{
public:
    int32_t Id = 0;
    // "X" (any case) in it: the row accepts several layout rows.
    QString Flags;
    QString Caption;
    // Which layouts may connect: 0 both income layouts, 1 balance sheet, 2 function-divided income
    // statement only, 3 income statement by nature only.
    quint8 RmType = 0;
    std::vector<TAmConnection> Connections;

    bool IsMultiRow() const { return Flags.toUpper().contains(u'X'); }
    bool IsConnected() const { return !Connections.empty(); }
    // The connection that takes what belongs to none of the row's other layout rows (the year's
    // result on the other equity, what the eliminations hold beside each row's own): the layout's
    // other-equity row where the row is connected to it, above which the funds stand; otherwise
    // the first. nullptr when the row is connected to none.
    const TAmConnection* MainConnection() const;
    // False when a row with that GUID is connected already.
    bool Connect(TAmLayout layout, const QString& guid);
};

// The acquisition rows by Id.
class TAmRows
{
public:
    // A row with an existing Id updates that row's Flags, Caption and RmType (keeping its
    // connections); a new Id is inserted.
    void Add(std::unique_ptr<TAmRow> row);
    TAmRow* Find(int32_t id) const;
    int Count() const { return int(m_rows.size()); }
    // In Id order.
    std::vector<TAmRow*> Rows() const;
    void ClearConnections();
    void Clear() { m_rows.clear(); }

private:
    std::map<int32_t, std::unique_ptr<TAmRow>> m_rows;
};

// One company's sums of an acquisition row: the layout amount (translated, as the layout shows it)
// and the account amount (untranslated).
struct TAmCompanyAmount
{
    QString CompanyId;
    double LayoutAmount = 0;
    double AccountAmount = 0;
};

// The text of "FMRows": [(Id,"Flags",RmType,"Caption",[("company",layout,account),...]),...],
// without blanks, "." as the decimal separator and every amount rounded to hundredths (halves to
// even).
class TAmRowListParser
{
public:
    static QString AmountText(double amount);
    static QString ItemText(const TAmRow& row, const std::vector<TAmCompanyAmount>& amounts);
    static QString ListText(const QStringList& items);
    // The items of a list text: each "(...)" at the outer level, by counting parentheses.
    static QStringList SplitItems(const QString& text);
    // Id, Flags, RmType and Caption of an item (the amounts are not read back). Texts may be
    // enclosed in one or in two double quotes, and blanks may follow the commas. nullptr for an
    // item that does not read.
    static std::unique_ptr<TAmRow> ReadItem(const QString& item);
};

// Where an export field's value goes: the table (1 balance sheet, 0, 2, 3 income statement), the
// acquisition row whose first connected layout row gives the table row, the company (or the
// number of a special column) and the group-column kind.
struct TTableAddress
{
    quint8 Table = 0;
    int32_t AmRowId = 0;
    QString CompanyId;
    int32_t Column = 0;
};

struct TExportField
{
    TValuePath Path;
    TTableAddress Address;
};

// The export fields by value path (form, field, instance and row; not the root): a second field
// of one path is dropped.
class TExportFields
{
public:
    // False (and nothing added) when the path is there already.
    bool Add(const TExportField& field);
    TExportField* Find(const TValuePath& path);
    // Every field of the form instance of the path (root, form and instance).
    void RemoveForm(const TValuePath& formPath);
    void ReplaceCompanyId(const QString& oldId, const QString& newId);
    void Clear() { m_fields.clear(); }
    int Count() const { return int(m_fields.size()); }
    const std::vector<TExportField>& Fields() const { return m_fields; }

private:
    std::vector<TExportField> m_fields;
};
