#pragma once

// Registers the data-entry monitor for document types 7 (free-standing and docked) and 1 (docked)
// and answers the forms-engine layer's questions about the active form view through it.
void RegisterFrameworkDcUi();
void UnregisterFrameworkDcUi();
