#include "reports/data/ReportDataLibrary.h"

#include "reports/data/NaZolAddress.h"

void RegisterReportData()
{
    GetZolAddressManager().RegisterFactory(std::make_unique<TNaZolAddressFactory>(kNaAddressDescription));
}

void UnregisterReportData()
{
    GetZolAddressManager().UnregisterFactory(kNaAddressKind);
}
