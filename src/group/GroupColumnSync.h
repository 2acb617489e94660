#pragma once

#include <functional>

class IVnGridManager;

// Brings the group columns of the two statement worksheets of an old group file together (the
// worksheets library installs it). It answers false when the user gave up, and the file is then
// closed again after loading.
using TGroupColumnSync = std::function<bool(IVnGridManager& income, IVnGridManager& balance)>;

// Installs the synchronisation and answers the previous one.
TGroupColumnSync SetGroupColumnSync(TGroupColumnSync sync);
// False without a synchronisation or without either worksheet: such a file cannot be shown.
bool SyncGroupColumnsOf(IVnGridManager* income, IVnGridManager* balance);
