#pragma once

// Shared by the fuzz targets. A target reads its input with one of the program's readers; input
// the reader refuses with its own error is handled. What it read it writes with the program's
// writer and reads again; when the second reading differs, or anything else goes wrong, the run
// ends with a finding (the process aborts, which libFuzzer and CTest both report).

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vn::fuzz {

// Points the program, config and temp folders at fresh private folders (once per process) and
// selects the Norwegian format settings, so no target touches the real home.
void Prepare();

// The private folder of this process, without a trailing "/".
QString WorkFolder();

// Writes data to the file name in the private folder (replacing it) and returns its path.
QString WriteWorkFile(const QString& name, const QByteArray& data);

QByteArray ReadWholeFile(const QString& path);

// The name of the corpus file a replay feeds the target now ("seed-group.vtr"); empty under
// libFuzzer, whose inputs have none. A target may hold a seed the program wrote to more than any
// input: such a seed must be read.
QString ReplayedName();
void SetReplayedName(const QString& name);

// Ends the run: prints the target, what went wrong and the two readings, then aborts.
[[noreturn]] void Finding(const char* target, const QString& what, const QString& first = {},
                          const QString& second = {});

// A finding when the readings differ.
void CheckSame(const char* target, const QString& what, const QString& first, const QString& second);
void CheckSame(const char* target, const QString& what, const QByteArray& first, const QByteArray& second);

} // namespace vn::fuzz
