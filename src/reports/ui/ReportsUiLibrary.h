#pragma once

// Installs the report engine's windows (print-job window, save dialogs). Called once from the main
// block after the report engine's registration.
void RegisterReportsUi();
