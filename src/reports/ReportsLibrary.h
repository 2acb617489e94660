#pragma once

// Registers what this library offers: the report generator's set-up of every group document root
// and the export methods.
// Called once from the main block, in layer order.
void RegisterReports();
// Frees the report generator manager and its printer before the application object goes.
void UnregisterReports();
