#pragma once

// Registers what this library offers: the printing, print dialog and spreadsheet export of the
// group tables, which the tables library reaches through its print services.
// Called once from the main block, in layer order.
void RegisterReportsGroup();
