#pragma once

// The functions the group model offers to the formulas of the consolidation forms: "UpdateTable",
// "TaBortFormular", "RRMinusBR", "GetCurrencyDiff", "GetReservesWithoutCurrencyDiff" and
// "GetRate". Each works on the current group document.

// Registers them with the process-wide registry; called once at start-up.
void RegisterConsolidationFunctions();
// Removes exactly these names; called at program end.
void UnregisterConsolidationFunctions();
