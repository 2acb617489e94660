#pragma once

class TVnResourceDataModule;
struct TImportCompaniesShell;

// Attaches the handlers of the shell's own commands (recent files, imports) to the data module;
// the module runs it as it is made.
void WireShellActionHandlers(TVnResourceDataModule& module);
// What the import operations leave to the shell: the period notice, the company list queued, and
// closing everything back to the start page.
TImportCompaniesShell ImportCompaniesShell(TVnResourceDataModule& module);
