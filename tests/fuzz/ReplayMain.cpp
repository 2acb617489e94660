// The plain form of the fuzz targets, all in one program: "fuzz_replay TARGET FILE-OR-FOLDER..."
// feeds every file named (or found in a folder named) to the target once and exits 0 when each
// was handled. A file the target cannot handle ends the program with a finding.
#include "FuzzSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

// FuzzTargets.inc is included twice with different meanings of this macro: here it declares the
// entry function of each target, below it fills the table. A name added to the list therefore
// reaches both, and linking fails unless a function vnFuzzTarget_ plus that name exists.
#define VN_FUZZ_TARGET(name) extern "C" int vnFuzzTarget_##name(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef VN_FUZZ_TARGET

namespace {

struct TFuzzTarget
{
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

// The name is also turned into text, so the list entry is exactly what must be typed on the
// command line.
#define VN_FUZZ_TARGET(name) {#name, vnFuzzTarget_##name},
constexpr TFuzzTarget kFuzzTargets[] = {
#include "FuzzTargets.inc"
};
#undef VN_FUZZ_TARGET

const TFuzzTarget* FindFuzzTarget(const char* name)
{
    for (const TFuzzTarget& target : kFuzzTargets)
        if (std::strcmp(target.name, name) == 0)
            return &target;
    return nullptr;
}

int Usage(const char* program)
{
    std::fprintf(stderr, "usage: %s TARGET FILE-OR-FOLDER...\ntargets:", program);
    for (const TFuzzTarget& target : kFuzzTargets)
        std::fprintf(stderr, " %s", target.name);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // A missing and an unknown target both give null here and end in the usage text with exit code
    // 2.
    const TFuzzTarget* target = argc > 1 ? FindFuzzTarget(argv[1]) : nullptr;
    if (!target)
        return Usage(argv[0]);
    vn::fuzz::Prepare();
    QStringList files;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(arg);
        if (info.isDir()) {
            QStringList found;
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                found << it.next();
            // Directory iteration has no fixed order, so each folder is sorted to make runs
            // repeatable. The arguments themselves keep the order they were given in.
            found.sort();
            files << found;
        } else if (info.isFile()) {
            files << arg;
        } else {
            std::fprintf(stderr, "%s: no such file or folder: %s\n", argv[0], argv[i]);
            return 2;
        }
    }
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], qPrintable(name));
            return 2;
        }
        const QByteArray data = file.readAll();
        // Set before the run, without the folder part, so the target can ask for it while it
        // handles this input.
        vn::fuzz::SetReplayedName(QFileInfo(name).fileName());
        // The return value is not needed: a target reports a finding by aborting, so coming back
        // means the input was handled.
        target->run(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
    }
    std::printf("%s %s: %lld inputs handled\n", argv[0], target->name, static_cast<long long>(files.size()));
    return 0;
}
