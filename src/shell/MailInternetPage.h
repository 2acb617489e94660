#pragma once

// Shows the mail library's Internet page in the settings dialog, whose OK stores it.
void RegisterMailInternetPage();
void UnregisterMailInternetPage();
