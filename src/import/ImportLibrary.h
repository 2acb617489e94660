#pragma once

// Registers what this library offers: the company-file reader and the SIE folder list behind the
// company list's hooks. Called once from the main block, in layer order.
void RegisterImport();
