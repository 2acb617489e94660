// The program's entry: the libraries' registrations, then the main block.
#include "framework/ui/FrameworkApplication.h"
#include "shell/VnMainBlock.h"

int main(int argc, char* argv[])
{
    TFrameworkApplication app(argc, argv);
    RegisterLibraries();
    const int exitCode = RunMainBlock(ProgramParameters(), [](const QStringList& parameters) {
        return TProtoPlatForm::Create<TVnApp>(parameters);
    });
    UnregisterLibraries();
    return exitCode;
}
