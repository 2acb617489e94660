/*
 * Makes the named-address factory create TNaZolAddressFrame widgets as its editing frames.
 */
#include "System/Data/ui/ReportDataUiLibrary.h"

#include "System/Data/NaZolAddress.h"
#include "System/Data/ui/NaZolAddressFrame.h"

void RegisterReportDataUi()
{
    TNaZolAddressFactory::SetFrameMaker([](QWidget* owner) { return new TNaZolAddressFrame(owner); });
}
