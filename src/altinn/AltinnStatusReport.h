#pragma once

#include "reports/ZolReport.h"

#include <QString>
#include <vector>

// The printed pages of the Altinn windows: a report with a data provider of its own that tells
// the Altinn manager when it is made, so the host can set it up.
class TAltinnBaseReport : public TZolReport
{
public:
    explicit TAltinnBaseReport(const QString& name);
    void AfterConstruction() override;
};

// One printed row of the shipment overview.
struct TShipmentData
{
    QString OrgNo, Name, Schema, Exported, Status;
};

// "Oversikt over forsendelser til Altinn" in landscape: one row per shipment under a title and
// the column titles, a rule and the page number at the foot of each page.
class TAltinnStatusReport : public TAltinnBaseReport
{
public:
    TAltinnStatusReport();

    void AddShipment(const QString& orgNo, const QString& name, const QString& schema, const QString& exported,
                     const QString& status);
    const std::vector<TShipmentData>& Shipments() const { return m_shipments; }
    // Through the report generator manager; false when it failed.
    static bool Print(const std::shared_ptr<TAltinnStatusReport>& report);
    static bool Preview(const std::shared_ptr<TAltinnStatusReport>& report);

    void PrintPageHeader(int page) override;
    void PrintBody() override;
    void PrintPageFooter(int page) override;

private:
    void PrintRule();

    std::vector<TShipmentData> m_shipments;
};
