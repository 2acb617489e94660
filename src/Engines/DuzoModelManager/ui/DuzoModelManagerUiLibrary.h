#pragma once

// Installs the desktop's colours for the visual styles, the page control classes and the folder
// of page background pictures. Called once from the main block, in layer order.
void RegisterDuzoModelManagerUi();
// Removes what RegisterDuzoModelManagerUi registered; called at program end.
void UnregisterDuzoModelManagerUi();
