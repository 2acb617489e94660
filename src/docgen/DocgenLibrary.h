#pragma once

// Installs what the document generator's model offers the layers below it: the special-field
// address list that nodes and the compile create, and the bookmark actions of compiled documents.
void RegisterDocgen();
void UnregisterDocgen();
