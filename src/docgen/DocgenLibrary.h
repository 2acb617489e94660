#pragma once

// Installs what the document generator's model offers the layers below it: the special-field
// address list that nodes and the compile create.
void RegisterDocgen();
