#pragma once

// Installs the input box and the hourglass of the company-file import. Called once from the main
// block, right after RegisterImport.
void RegisterImportUi();
