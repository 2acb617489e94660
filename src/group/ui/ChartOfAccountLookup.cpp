/*
 * Finds an account in one of two charts of accounts, by its number or by the user's choice from a
 * list, and copies the row into a plain record. Both functions open the chart through TChartList,
 * which sorts it by account and hands it back to the manager at the end of the scope. The row must
 * therefore be copied before the function returns, and a caller never holds anything of the chart
 * itself.
 */
#include "group/ui/ChartOfAccountLookup.h"

#include "framework/StructuredInfoManager.h"
#include "framework/ui/StructuredInfoForm.h"
#include "platform/Log.h"

namespace {

const QString kAccountColumn = QStringLiteral("account");

// A chart opened for one lookup and released after it (the manager's cache keeps it open).
class TChartList
{
public:
    // Info() stays null for an unknown selection, for a list that fails to load and for one
    // without an account column, so callers need a single test.
    explicit TChartList(int selection)
    {
        const QString name = ChartListName(selection);
        if (name.isEmpty())
            return;
        try {
            m_info = GetStructuredInfoManager().GetInfo(name, nullptr, true);
        } catch (const Exception& e) {
            // Without its chart the account is keyed in by hand, as the dialog allows anyway.
            vn::LogLine(QStringLiteral("Chart of accounts: %1").arg(e.Message()));
        }
        if (m_info && m_info->ColumnIndex(kAccountColumn) < 0)
            Release();
        if (m_info) {
            // Searched, and shown, by account in ascending order, whatever a former choice left.
            m_info->SetAscending(true);
            m_info->SetSortColumn(m_info->ColumnIndex(kAccountColumn));
        }
    }
    ~TChartList() { Release(); }
    TChartList(const TChartList&) = delete;
    TChartList& operator=(const TChartList&) = delete;

    TStructuredInfo* Info() const { return m_info; }

private:
    // Clearing the pointer keeps the destructor from handing back the same list again after the
    // constructor has released it.
    void Release()
    {
        GetStructuredInfoManager().ReleaseInfo(m_info, false);
        m_info = nullptr;
    }
    TStructuredInfo* m_info = nullptr;
};

QString CellText(const TStructuredInfoRow& row, const QString& column)
{
    QString text;
    row.GetText(row.Info().ColumnIndex(column), text);
    return text.trimmed();
}

// Overwrites all four fields. It runs only once a row is in hand, so a failed lookup or a
// cancelled choice leaves the caller's record as it was. For the codes toInt gives 0 on empty or
// unreadable text: "72x" becomes 0.
void FillEntry(const TStructuredInfoRow& row, TChartOfAccountRec& entry)
{
    entry.Account = CellText(row, kAccountColumn);
    entry.Name = CellText(row, QStringLiteral("account-name"));
    // A code that is not a number is no code.
    entry.Sru1 = CellText(row, QStringLiteral("sru1")).toInt();
    entry.Sru2 = CellText(row, QStringLiteral("sru2")).toInt();
}

} // namespace

QString ChartListName(int selection)
{
    switch (selection) {
    case 0: return QStringLiteral("chart-of-accounts96AB.xml");
    case 1: return QStringLiteral("chart-of-accountsAB.xml");
    default: return {};
    }
}

bool LookupChartAccount(int selection, const QString& text, TChartOfAccountRec& entry)
{
    TChartList chart(selection);
    if (!chart.Info())
        return false;
    int index = -1;
    const TStructuredInfoRow* row = chart.Info()->FindRow(text, index);
    if (!row)
        return false;
    FillEntry(*row, entry);
    return true;
}

bool ChooseChartAccount(int selection, const QString& text, TChartOfAccountRec& entry)
{
    TChartList chart(selection);
    if (!chart.Info())
        return false;
    int index = -1;
    chart.Info()->FindRow(text, index);
    TStructuredInfoForm::TOptions options;
    options.Caption = QStringLiteral("Kontoförteckning");
    // An index still at -1 after the search becomes 0, and the list opens on its first row.
    options.InitialIndex = std::max(0, index);
    options.ShowSearchBox = true;
    const TStructuredInfoRow* row = ShowStructuredInfoDialog(*chart.Info(), options);
    if (!row)
        return false;
    FillEntry(*row, entry);
    return true;
}
