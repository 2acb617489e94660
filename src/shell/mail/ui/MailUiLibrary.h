#pragma once

// Installs the mail dialogs: the compose form behind the send commands and the SMTP client's
// message review and settings dialogs.
void RegisterMailUi();
void UnregisterMailUi();
