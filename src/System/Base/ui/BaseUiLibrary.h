#pragma once

// Installs the dialogs behind the message service (message boxes, information window, plain
// messages) and the help window. Called once from the main block after RegisterBase.
void RegisterBaseUi();
