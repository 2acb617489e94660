#pragma once

// Registers the framework's user-interface services (the typed-text history of the dialogs).
// Called once from the main block after RegisterFramework.
void RegisterFrameworkUi();
