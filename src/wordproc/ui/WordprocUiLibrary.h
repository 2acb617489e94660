#pragma once

// Installs the word-processor dialogs where the documents ask for them: the user-field dialog of
// generator documents.
void RegisterWordprocUi();
