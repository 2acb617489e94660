/*
 * Registers the named-address factory and the expression evaluator's component class, and takes
 * both back; the factory is removed by its kind key.
 */
#include "reports/data/ReportDataLibrary.h"

#include "reports/data/NaZolAddress.h"
#include "reports/data/ZolReportExprEval.h"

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
