/*
 * Connects named addresses and the clipboard carrier to their registries; unregistering the kind
 * also drops its addresses from the manager's cache.
 */
#include "System/Data/ReportDataLibrary.h"

#include "System/Data/NaZolAddress.h"
#include "System/Data/ZolReportExprEval.h"

void RegisterReportData()
{
    GetZolAddressManager().RegisterFactory(std::make_unique<TNaZolAddressFactory>(kNaAddressDescription));
    vn::RegisterClass(TZolReportExprEval::TCB_Component::StaticClassInfo());
}

void UnregisterReportData()
{
    GetZolAddressManager().UnregisterFactory(kNaAddressKind);
    vn::UnregisterClass(TZolReportExprEval::TCB_Component::StaticClassInfo());
}
