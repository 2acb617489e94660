#pragma once

// Registers what this library offers by name. Called once from the main block, in layer order.
void RegisterDuzoApi();
// Removes what RegisterDuzoApi registered; called at program end.
void UnregisterDuzoApi();
