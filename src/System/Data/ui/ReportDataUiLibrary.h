#pragma once

// Installs the editing frames of the address kinds of the report data library. Called once from
// the main block after RegisterReportData.
void RegisterReportDataUi();
