#pragma once

#include <QString>

namespace vn {

// The program's folders. Each can be overridden by an environment variable, which every test sets
// to fresh temporary folders:
//   program folder  VANTREL_PROGRAM_DIR  (else the executable's folder)
//   config folder   VANTREL_CONFIG_DIR   (else $XDG_CONFIG_HOME/Tarvesk, or ~/.config/Tarvesk)
//   temp root       VANTREL_TEMP_DIR     (else a private per-user folder under the system temp)
// Paths are returned without a trailing separator.
QString ProgramDir();
QString ConfigDir();
QString TempRootDir();

// Creates the config folder (mode 0700) when missing and returns it.
QString EnsureConfigDir();

// Creates the temp root when missing, with mode 0700, and refuses one that is not ours or that
// others can read or write (returns an empty string then).
QString EnsureTempRootDir();

} // namespace vn
