#pragma once

#include <QStringList>

namespace vn {

// The stack of the last exception the program's exception handler caught, noted where it caught
// it while tracking is on (the engine debug window turns it on while it exists).
void SetExceptionStackTracking(bool on);
bool ExceptionStackTracking();
// Notes the current stack as the last exception's; nothing while tracking is off.
void NoteExceptionStack();
// One line per frame of the noted stack, innermost first: the address, then as asked the module's
// file, the offset in the module and the function with the offset in it (where the module names
// it). Empty when none was noted.
QStringList LastExceptionStack(bool moduleName, bool addressOffset, bool procedureOffset);

} // namespace vn
