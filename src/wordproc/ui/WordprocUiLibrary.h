#pragma once

// Installs the word-processor dialogs and views where the documents ask for them: the user-field
// dialog of generator documents and the rich-text view of word-processor documents.
void RegisterWordprocUi();
