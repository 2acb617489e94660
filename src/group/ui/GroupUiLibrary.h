#pragma once

// Installs the dialogs that the group model asks for through its hooks.
void RegisterGroupUi();
