#pragma once

// Registers the named-address kind with the address manager. Called once from the main block, in
// layer order.
void RegisterReportData();
// Unregisters what RegisterReportData registered; called when the program ends.
void UnregisterReportData();
