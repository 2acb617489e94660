#pragma once

#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoCore/DuzoCppCliInterface.h"

#include <QByteArray>
#include <QLibrary>
#include <cfenv>
#include <exception>
#include <vector>

// The entry points of the core's shared library. The first four are needed; the others may be
// missing (Done, SetLog and Log are then skipped; without Init the library cannot start).
struct TDuzoCppCliEntryPoints
{
    TExecuteDcCommand ExecuteDcCommand = nullptr;
    TStrToBin StrToBin = nullptr;
    TBinToStr BinToStr = nullptr;
    TGetCppCliOwerflowBuffer GetCppCliOwerflowBuffer = nullptr;
    TDuzoLibraryInit Init = nullptr;
    TDuzoLibraryDone Done = nullptr;
    TDuzoLibrarySetLog SetLog = nullptr;
    TDuzoLibraryLog Log = nullptr;
};

// The bridge of engine mode 125: the core in the shared library "libDuzoCppCliInterface.so" of the
// program folder, reached through messages in the stream form and a fixed 15000-byte buffer. One
// instance per process; the library's call-backs find it. The floating-point environment the
// library set up at Init is in force while the library runs, the program's while the program does.
class TDuzoEngineCppCliNetInterface final : public IDuzoEngineInterface
{
public:
    static constexpr int kBufferSize = 15000;

    // Loads the library; raises EDcEngineException when it or one of the first four entry points
    // is missing.
    TDuzoEngineCppCliNetInterface(TDuzoInterface& session, const QString& libraryFile);
    // Over entry points given directly (tests).
    TDuzoEngineCppCliNetInterface(TDuzoInterface& session, const TDuzoCppCliEntryPoints& entries);
    ~TDuzoEngineCppCliNetInterface() override;

    // Starts the library with the program folder; with log, its log file "duzo.log" in the user's
    // log folder. Raises EDcEngineException "Error in init C++/CLI delfinterface" on failure.
    void Init(bool log);
    void SetLog(const QString& fileName, quint8 logLines, quint8 commandLines, quint8 reserved1, quint8 reserved2);
    void Log(const QString& text);
    bool Logging() const { return m_logging; }

    int ExecuteBinCommand(int command, TBinMsgArgObj& message) override;
    int ExecutePathCommand(int command, TStrToBinMsgArgObj& message) override;

    // The library's call-backs (C linkage, given to Init).
    static void NotifyApp(std::int32_t command, unsigned char* buffer, std::int32_t* size, std::int32_t* overflow);
    static std::int32_t NotifyAppCnv(std::int32_t command, unsigned char* buffer, std::int32_t* size,
                                     std::int32_t* overflow);
    static void GetOverflow(unsigned char* memory);

    // The sizes of the last command's message as the buffer cells held them: sent, then returned.
    std::int32_t SentSize() const { return m_sentSize; }
    std::int32_t SentOverflow() const { return m_sentOverflow; }

private:
    int Execute(int command, TBinMsgArgObj& message);
    int ExecuteLibraryCommand(int command, TBinMsgArgObj& message);
    // A message to the library: what fits into the buffer, the rest held back for GetOverflow.
    void Lay(const QByteArray& bytes, unsigned char* buffer, std::int32_t* size, std::int32_t* overflow);
    // A message from the library: the buffer's bytes and those the library held back.
    QByteArray Take(const unsigned char* buffer, std::int32_t size, std::int32_t overflow);
    std::int32_t CallBack(bool conversion, std::int32_t command, unsigned char* buffer, std::int32_t* size,
                          std::int32_t* overflow);

    TDuzoInterface& m_session;
    QLibrary m_library;
    TDuzoCppCliEntryPoints m_entries;
    std::vector<unsigned char> m_buffer;
    std::int32_t m_sizeCell = 0;
    std::int32_t m_overflowCell = 0;
    // Bytes of outgoing messages beyond the buffer, the latest last: each call-back's answer is
    // held apart from that of the command it runs in.
    std::vector<QByteArray> m_heldBack;
    std::fenv_t m_engineEnv{};
    std::fenv_t m_programEnv{};
    bool m_logging = false;
    std::int32_t m_sentSize = 0;
    std::int32_t m_sentOverflow = 0;
    // An exception of the program while it answered a call-back: raised again once the library has
    // returned, so that it never unwinds through the library.
    std::exception_ptr m_pending;
};
