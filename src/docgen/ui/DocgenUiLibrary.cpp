#include "docgen/ui/DocgenUiLibrary.h"

void RegisterDocgenUi()
{
    // The generator's editors and dialogs install their hooks here as they are added.
}
