#pragma once

// Registers the forms-engine model manager, its document entries, the engine checksum of the
// document check and the model lookup of framework forms. Called once from the main block, in
// layer order.
void RegisterDuzoModelManager();
// Removes what RegisterDuzoModelManager registered; called at program end.
void UnregisterDuzoModelManager();
