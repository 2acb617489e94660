/*
 * Hands the named-address factory a function that creates its frame widget.
 */
#include "reports/data/ui/ReportDataUiLibrary.h"

#include "reports/data/NaZolAddress.h"
#include "reports/data/ui/NaZolAddressFrame.h"

void RegisterReportDataUi()
{
    TNaZolAddressFactory::SetFrameMaker([](QWidget* owner) { return new TNaZolAddressFrame(owner); });
}
