#pragma once

// Registers the named-address kind with the address manager, and the carrier class of report
// expressions on the clipboard with the class registry. Called once from the main block, in
// layer order.
void RegisterReportData();
// Unregisters what RegisterReportData registered; called when the program ends.
void UnregisterReportData();
