#pragma once

// Installs the input box and the hourglass of the company-file import, the company data dialog
// and its printout for the group model and the print tree. Called once from the main block, right
// after RegisterImport.
void RegisterImportUi();
