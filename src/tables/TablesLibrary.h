#pragma once

// Registers what this library offers: the worksheet factory of the statement layouts. Called once
// from the main block, in layer order.
void RegisterTables();
