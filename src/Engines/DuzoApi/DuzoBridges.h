#pragma once

#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoCore/Core.h"

#include <exception>

// The engine mode of the first line of "RootMode.txt" in the program folder; 0 when the file is
// missing or the line is no number.
int ReadDuzoRootMode();

// The schema file of the in-process core in the program folder.
QString DuzoSchemaFileName();

// The core's shared library of engine mode 125 in the program folder.
QString DuzoLibraryFileName();

// The bridge for an engine mode (less 1000 when given as 1000 or more): mode 125 the core's shared
// library, started at once (with its log when the session logs the bridge); mode 123 no bridge, so
// every command fails quietly; mode 124 (the call recorder) is not available and raises
// EDcEngineException "TDuzoInterface.Create: Engine mode 124 is not available.". Every other mode,
// those of the Java bridge, runs the in-process core, loaded with the schema file when the program
// folder has one, and says so in the log. The library loads the same schema file at its start.
std::unique_ptr<IDuzoEngineInterface> CreateDuzoBridge(int mode, TDuzoInterface& session);

// Runs the core in the program's own process. Messages are converted field by field; exceptions
// raised by the program while it handles a notification are held while the core finishes the
// command and raised again when the core has returned, so they never unwind through the core.
class TDuzoInProcessBridge final : public IDuzoEngineInterface, private vn::duzo::IEngineHost
{
public:
    TDuzoInProcessBridge(TDuzoInterface& session, std::unique_ptr<vn::duzo::Core> core);
    ~TDuzoInProcessBridge() override;

    int ExecuteBinCommand(int command, TBinMsgArgObj& message) override;
    int ExecutePathCommand(int command, TStrToBinMsgArgObj& message) override;

    vn::duzo::Core& GetCore() { return *m_core; }

private:
    int RunCommand(int command, TBinMsgArgObj& message);
    void Notify(vn::duzo::CoreMessage& message) noexcept override;
    bool Convert(vn::duzo::CoreMessage& message) noexcept override;

    TDuzoInterface& m_session;
    std::unique_ptr<vn::duzo::Core> m_core;
    std::exception_ptr m_pending;
};

// The core behind the session's bridge when it runs in-process, else null.
vn::duzo::Core* DuzoInProcessCore(TDuzoInterface& session);

// Field-by-field conversion between the program's messages and the core's.
vn::duzo::CoreMessage ToCoreMessage(const TBinMsgArgObj& message);
void FromCoreMessage(const vn::duzo::CoreMessage& source, TBinMsgArgObj& message);
