#pragma once

// The group of the acquisition tests with its cash-flow statement: last year's group figures typed
// into the balance worksheet, the items typed on a company's page "Kontantstrøm", and the
// statement's lines as its table shows them.

#include "AcquisitionTestGroup.h"

#include "group/Broadcast.h"
#include "tables/GridManager.h"
#include "tables/VnCashFlowRowManager.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <memory>
#include <vector>

namespace acqgroup {

// Last year as "Nytt år" carries it for the statement: a company's closing rate, and its balances
// at last year's end per balance row, its own column and the group's columns of it. A company
// given no balances is not known.
class CarriedLastYear : public ICfLastYear
{
public:
    bool ClosingRate(const QString& companyId, const QString&, double& rate) const override
    {
        rate = Rates.value(companyId);
        return Rates.contains(companyId);
    }
    bool Balance(const QString& companyId, const QString& rowGuid, bool groupColumns, double& kroner) const override
    {
        kroner = Balances.value(Key(companyId, rowGuid, groupColumns));
        return Known.contains(companyId);
    }
    static QString Key(const QString& companyId, const QString& rowGuid, bool groupColumns)
    {
        return companyId + u'|' + rowGuid + (groupColumns ? QStringLiteral("|g") : QString());
    }
    QHash<QString, double> Rates;
    QHash<QString, double> Balances;
    QSet<QString> Known;
};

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

    // Every line of the statement with its amount (to the øre), and then its words, after a pass.
    QStringList StatementShown()
    {
        TVnCashflowRowManager* layout = Statement();
        if (!layout)
            return {};
        Line(QString());
        QStringList shown;
        for (int row = 0; row < layout->TableRowCount(); ++row)
            shown << layout->RowAtTableRow(row)->Caption() + u' ' + QString::number(layout->RowAtTableRow(row)->GetUB(), 'f', 2);
        return shown + layout->Notices();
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

    // Last year's closing rate of a foreign company (0: none) and its balances at last year's end
    // (by the captions of balance rows: its own column and the group's columns of it), as "Nytt
    // år" carries them; the statement reads them from then on.
    struct CarriedRow
    {
        const char* Caption;
        double Own;
        double Group;
    };
    void CarryLastYear(const QString& companyId, double closingRate, const std::vector<CarriedRow>& rows)
    {
        KnowLastRate(companyId, 0);
        if (closingRate > 0)
            m_carried->Rates.insert(companyId, closingRate);
        m_carried->Known.insert(companyId);
        for (const CarriedRow& row : rows) {
            const TVnRMRow* line = RowOf(Balance(), QString::fromUtf8(row.Caption));
            QVERIFY2(line, row.Caption);
            m_carried->Balances.insert(CarriedLastYear::Key(companyId, line->GUID(), false), row.Own);
            m_carried->Balances.insert(CarriedLastYear::Key(companyId, line->GUID(), true), row.Group);
        }
    }
    // Last year's closing rate of a foreign company alone (0: none), as typed on the page "Valutor"
    // in a year whose last year was typed in a period column: no company's balances are known.
    void KnowLastRate(const QString& companyId, double closingRate)
    {
        if (!m_carried) {
            m_carried = std::make_shared<CarriedLastYear>();
            std::shared_ptr<CarriedLastYear> carried = m_carried;
            SetCfLastYearSource([carried](IGroupRoot*) { return carried.get(); });
        }
        if (closingRate > 0)
            m_carried->Rates.insert(companyId, closingRate);
    }
    // Nothing carried: the next test starts from a group that knows no last year.
    void ForgetLastYear()
    {
        SetCfLastYearSource({});
        m_carried.reset();
    }

    // An amount typed on the company's page "Kontantstrøm" (KOMPKF).
    void SetCompanyAmount(const QString& companyId, const QString& field, int value)
    {
        TValuePath path;
        QVERIFY2(DcChildPath(CompanyForm(companyId, QStringLiteral("KOMPKF")), field + QStringLiteral(" value"), path),
                 qPrintable(companyId));
        QVERIFY(DcSetInteger(path, value));
    }

private:
    std::shared_ptr<CarriedLastYear> m_carried;
};

} // namespace acqgroup
