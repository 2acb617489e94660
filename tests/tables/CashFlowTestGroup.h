#pragma once

// The group of the acquisition tests with its cash-flow statement: last year's group figures typed
// into the balance worksheet, the items typed on a company's page "Kontantstrøm", and the
// statement's lines as its table shows them.

#include "AcquisitionTestGroup.h"

#include "group/Broadcast.h"
#include "tables/GridManager.h"
#include "tables/VnCashFlowRowManager.h"

#include <cmath>
#include <vector>

namespace acqgroup {

class CashFlowTestGroup : public AcquisitionTestGroup
{
public:
    TVnCashflowRowManager* Statement() { return dynamic_cast<TVnCashflowRowManager*>(m_root->CashFlow()); }

    // The shown amount of the statement's table row with that caption, after a pass.
    double Line(const QString& caption)
    {
        TVnCashflowRowManager* layout = Statement();
        if (!layout)
            return std::nan("");
        layout->BeginUpdate();
        layout->EndUpdate();
        for (int row = 0; row < layout->TableRowCount(); ++row)
            if (layout->RowAtTableRow(row)->Caption() == caption)
                return layout->RowAtTableRow(row)->GetUB();
        return std::nan("");
    }

    // Last year's group figures (by the captions of balance rows) typed into a new period column
    // of the balance worksheet for the year `year`.
    void TypeLastYear(int year, const std::vector<std::pair<const char*, double>>& figures)
    {
        TbcEditTableRefPeriod column;
        column.Action = 2;
        column.Header = QString::number(year);
        column.Period = QStringLiteral("0101%1-3112%1").arg(year);
        TBroadcast::Send(m_root, kbcEditTableRefPeriod, &column);
        auto* grid = dynamic_cast<TGridManager*>(Balance()->GridManager());
        QVERIFY(grid && grid->TotalColumnCount() >= 3);
        for (const auto& [caption, value] : figures) {
            const TVnRMRow* row = RowOf(Balance(), QString::fromUtf8(caption));
            QVERIFY2(row, caption);
            grid->SetTotalValue(2, row->TableRowIndex(), value);
        }
    }

    // An amount typed on the company's page "Kontantstrøm" (KOMPKF).
    void SetCompanyAmount(const QString& companyId, const QString& field, int value)
    {
        TValuePath path;
        QVERIFY2(DcChildPath(CompanyForm(companyId, QStringLiteral("KOMPKF")), field + QStringLiteral(" value"), path),
                 qPrintable(companyId));
        QVERIFY(DcSetInteger(path, value));
    }
};

} // namespace acqgroup
