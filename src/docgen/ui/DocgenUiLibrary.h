#pragma once

// Registers the document generator's windows and dialogs with the layers that open them.
void RegisterDocgenUi();
