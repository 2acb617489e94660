#pragma once

// Registers the windows of the tables library: the worksheet window for document types 21 and 22
// and the visual style the layout rows are drawn with. Called once from the main block, after
// RegisterTables.
void RegisterTablesUi();
