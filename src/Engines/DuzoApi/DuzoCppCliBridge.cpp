/*
 * Carries commands to the core in a shared library and answers the library's call-backs. A message
 * is written to bytes, laid into a fixed buffer with any excess held back, and the reply is
 * collected and read back into the same message object. Call-backs arrive at static functions,
 * which find the bridge through a process-wide pointer and pass on to CallBack. Crossing the
 * border in either direction also switches the floating-point environment, so Init has to run
 * before commands: it records both environments. Program exceptions wait in m_pending until the
 * library has returned.
 */
#include "Engines/DuzoApi/DuzoCppCliBridge.h"

#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoMessageStream.h"
#include "platform/FolderRoles.h"
#include "platform/Log.h"
#include "platform/Text8.h"

#include <QDir>
#include <QFile>
#include <cstring>

using namespace vn::duzo;

namespace {

// The call-backs carry no context argument, so this is their only way to the bridge. It does not
// own the object; the bridge constructed last takes it over.
TDuzoEngineCppCliNetInterface* g_cppCliBridge = nullptr;

// Puts one floating-point environment in force for a scope and the one before it back afterwards,
// also when the scope is left by an exception.
class FloatEnvironmentScope
{
public:
    explicit FloatEnvironmentScope(const std::fenv_t& environment)
    {
        std::fegetenv(&m_saved);
        std::fesetenv(&environment);
    }
    ~FloatEnvironmentScope() { std::fesetenv(&m_saved); }
    // A copy would restore the saved environment a second time, at the end of its own life.
    FloatEnvironmentScope(const FloatEnvironmentScope&) = delete;
    FloatEnvironmentScope& operator=(const FloatEnvironmentScope&) = delete;

private:
    std::fenv_t m_saved{};
};

template <typename T>
T Resolve(QLibrary& library, const char* name)
{
    // Gives null for a missing symbol. The cast cannot check the signature, so the function types
    // must match the library's exports exactly.
    return reinterpret_cast<T>(library.resolve(name));
}

QString ExceptionText(const std::exception& error)
{
    // The program's own exceptions carry their text as a QString; using it directly avoids a
    // detour through the local 8-bit encoding.
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

TDuzoEngineCppCliNetInterface::TDuzoEngineCppCliNetInterface(TDuzoInterface& session, const QString& libraryFile)
    : m_session(session), m_library(libraryFile), m_buffer(size_t(kBufferSize))
{
    if (!m_library.load())
        throw EDcEngineException(QStringLiteral("TDuzoInterface.Create: ") + m_library.errorString());
    m_entries.ExecuteDcCommand = Resolve<TExecuteDcCommand>(m_library, "ExecuteDcCommand");
    m_entries.StrToBin = Resolve<TStrToBin>(m_library, "StrToBin");
    m_entries.BinToStr = Resolve<TBinToStr>(m_library, "BinToStr");
    m_entries.GetCppCliOwerflowBuffer = Resolve<TGetCppCliOwerflowBuffer>(m_library, "GetCppCliOwerflowBuffer");
    if (!m_entries.ExecuteDcCommand || !m_entries.StrToBin || !m_entries.BinToStr ||
        !m_entries.GetCppCliOwerflowBuffer) {
        // The destructor does not run for a constructor that throws, and QLibrary does not unload
        // by itself, so the library is released here.
        m_library.unload();
        throw EDcEngineException(QStringLiteral("TDuzoInterface.Create: %1 lacks an entry point").arg(libraryFile));
    }
    // These may stay null; each place that calls them tests first.
    m_entries.Init = Resolve<TDuzoLibraryInit>(m_library, "Init");
    m_entries.Done = Resolve<TDuzoLibraryDone>(m_library, "Done");
    m_entries.SetLog = Resolve<TDuzoLibrarySetLog>(m_library, "SetLog");
    m_entries.Log = Resolve<TDuzoLibraryLog>(m_library, "Log");
    // Set last, so that a failed construction leaves no pointer to a dead object.
    g_cppCliBridge = this;
}

TDuzoEngineCppCliNetInterface::TDuzoEngineCppCliNetInterface(TDuzoInterface& session,
                                                             const TDuzoCppCliEntryPoints& entries)
    : m_session(session), m_entries(entries), m_buffer(size_t(kBufferSize))
{
    // m_library stays empty here, so the destructor's isLoaded test skips the unload.
    g_cppCliBridge = this;
}

TDuzoEngineCppCliNetInterface::~TDuzoEngineCppCliNetInterface()
{
    // Done runs while the global pointer is still set, so call-backs the library makes during
    // shutdown still reach the bridge. The entry points are cleared before unloading, because they
    // would then point into unmapped code.
    if (m_entries.Done)
        m_entries.Done();
    if (g_cppCliBridge == this)
        g_cppCliBridge = nullptr;
    m_entries = TDuzoCppCliEntryPoints();
    if (m_library.isLoaded())
        m_library.unload();
}

void TDuzoEngineCppCliNetInterface::Init(bool log)
{
    // Recorded before anything changes it: CallBack puts this environment in force whenever the
    // library calls into the program.
    std::fegetenv(&m_programEnv);
    // All exceptions masked and rounding to nearest, as the library expects to start.
    std::fesetenv(FE_DFL_ENV);
    // Starts as a failure, so a library without an Init entry point ends in the exception below.
    std::int32_t result = 1;
    if (log) {
        QDir().mkpath(vn::LogFolder());
        // Comes before the library's Init, so its log is already open while it starts.
        SetLog(vn::LogFolder() + QStringLiteral("/duzo.log"), 1, 1, 0, 0);
    }
    if (m_entries.Init) {
        const QByteArray folder = QFile::encodeName(vn::ProgramDir() + u'/');
        result = m_entries.Init(folder.constData(), kBufferSize, &NotifyApp, &NotifyAppCnv, &GetOverflow);
    }
    // Whatever Init left in force becomes the engine's environment for later calls. The program's
    // is restored before the result is tested, so the exception leaves with it in place.
    std::fegetenv(&m_engineEnv);
    std::fesetenv(&m_programEnv);
    if (result != 0)
        throw EDcEngineException(QStringLiteral("Error in init C++/CLI delfinterface"));
}

void TDuzoEngineCppCliNetInterface::SetLog(const QString& fileName, quint8 logLines, quint8 commandLines,
                                           quint8 reserved1, quint8 reserved2)
{
    if (!m_entries.SetLog)
        return;
    m_entries.SetLog(QFile::encodeName(fileName).constData(), logLines, commandLines, reserved1, reserved2);
    // Set only when the entry point exists, so Log stays silent until a log file has been named.
    m_logging = true;
}

void TDuzoEngineCppCliNetInterface::Log(const QString& text)
{
    if (m_logging && m_entries.Log)
        m_entries.Log(text.toUtf8().constData());
}

int TDuzoEngineCppCliNetInterface::ExecuteBinCommand(int command, TBinMsgArgObj& message)
{
    // The core may ask for its reply to be sent back as often as it likes.
    int result = Execute(command, message);
    while (result == rcSendAgain)
        result = Execute(message.Command, message);
    return result;
}

int TDuzoEngineCppCliNetInterface::Execute(int command, TBinMsgArgObj& message)
{
    if (command == cmdNoOp)
        return rcSuccess;
    if (command < cmdGetData || command > 398)
        return rcUnknownCommand;
    // The slot is emptied for this command and refilled with the outer one's exception afterwards,
    // since a call-back may itself send commands. The rethrow comes after ExecuteLibraryCommand
    // has finished its clean-up.
    const std::exception_ptr outer = std::exchange(m_pending, nullptr);
    const int result = ExecuteLibraryCommand(command, message);
    const std::exception_ptr raised = std::exchange(m_pending, outer);
    if (raised)
        std::rethrow_exception(raised);
    return result;
}

int TDuzoEngineCppCliNetInterface::ExecuteLibraryCommand(int command, TBinMsgArgObj& message)
{
    // The log file name of 327 is the library's business; without one only the trace is switched.
    QString logFile;
    if (command == cmdDebugLog && message.Params().Count() > 1) {
        logFile = message.Params().Item(1).AsText();
        // Removed before the message is written, so the library does not see the file name as a
        // parameter; it is applied through SetLog once the command is through.
        message.Params().Delete(1);
    }
    // Commands nest through call-backs, so entries below this mark may belong to outer messages
    // still under way. Only what this command added is dropped at the end.
    const size_t heldBefore = m_heldBack.size();
    int result = rcFailure;
    try {
        Log(QStringLiteral("preparing ExecuteDcCommand"));
        Lay(WriteDuzoMessage(message), m_buffer.data(), &m_sizeCell, &m_overflowCell);
        // Copied now because the library overwrites both cells with the sizes of its reply.
        m_sentSize = m_sizeCell;
        m_sentOverflow = m_overflowCell;
        {
            // The block limits the engine's environment to the library call and the collecting of
            // its reply; the code after it runs in the program's again.
            const FloatEnvironmentScope engine(m_engineEnv);
            Log(QStringLiteral("Buffer size sent to engine is %1").arg(m_sizeCell));
            if (m_overflowCell > 0)
                Log(QStringLiteral("Buffer overflow count %1").arg(m_overflowCell));
            result = m_entries.ExecuteDcCommand(command, m_buffer.data(), &m_sizeCell, &m_overflowCell);
            Log(QStringLiteral("Buffer size returned from engine is %1").arg(m_sizeCell));
            if (m_overflowCell > 0)
                Log(QStringLiteral("Buffer overflow count %1").arg(m_overflowCell));
            // The reply is read only on result 0; otherwise message keeps its contents apart from
            // a removed log file name.
            if (result == 0)
                ReadDuzoMessage(Take(m_buffer.data(), m_sizeCell, m_overflowCell), message);
        }
        // A library result of 0 does not settle the outcome: the reply's Command can still turn it
        // into a failure or into another round for the loop in ExecuteBinCommand.
        if (message.Command == cmdFailed)
            result = rcFailure;
        else if (message.Command == cmdSendAgain)
            result = rcSendAgain;
        if (command == cmdDebugLog && !logFile.isEmpty())
            SetLog(logFile, 0, 0, 0, 0);
    } catch (const std::exception& e) {
        Log(QStringLiteral("ExecuteDcCommand exception: ") + ExceptionText(e));
        result = rcFailure;
    }
    // Bytes the library did not fetch belong to no later message.
    m_heldBack.resize(heldBefore);
    Log(QStringLiteral("ExecuteDcCommand done, result = %1").arg(result));
    return result;
}

int TDuzoEngineCppCliNetInterface::ExecutePathCommand(int command, TStrToBinMsgArgObj& message)
{
    TBinPathObj& path = message.Param.Meta.Path();
    if (command == cmdNoOp)
        return rcSuccess;
    if (command == cmdStrToBin) {
        std::int32_t cells[5] = {-1, -1, -1, -1, -1};
        const QByteArray text = vn::ToText8(message.TextPath);
        const FloatEnvironmentScope engine(m_engineEnv);
        if (m_entries.StrToBin(text.constData(), &cells[0], &cells[1], &cells[2], &cells[3], &cells[4]) != 0) {
            // The path itself is left as it was; only the command tells of the failure.
            message.Command = cmdFailed;
            return rcFailure;
        }
        const QString package = path.Package;
        path.SetPathRec({cells[0], cells[1], cells[2], cells[3], cells[4]});
        path.Package = package;
        return rcSuccess;
    }
    if (command == cmdBinToStr) {
        std::int32_t length = 0;
        int result = rcFailure;
        {
            const FloatEnvironmentScope engine(m_engineEnv);
            // Borrows m_buffer for the text, which overwrites whatever message bytes it held.
            result = m_entries.BinToStr(m_buffer.data(), &length, path.Root, path.Form, path.Attr, path.Inst, path.Row);
        }
        // The reported length is clamped to the buffer: -3 reads nothing and 20000 reads 15000
        // bytes.
        message.TextPath = result == 0 ? vn::FromText8(reinterpret_cast<const char*>(m_buffer.data()),
                                                       qBound(0, int(length), kBufferSize))
                                       : QString();
        // Empty text counts as a failure even when the library reported 0.
        return message.TextPath.isEmpty() ? rcFailure : result;
    }
    return rcUnknownCommand;
}

void TDuzoEngineCppCliNetInterface::Lay(const QByteArray& bytes, unsigned char* buffer, std::int32_t* size,
                                        std::int32_t* overflow)
{
    // A message of 20000 bytes puts 15000 into the buffer, sets size to 15000 and overflow to
    // 5000, and holds back the last 5000. One that fits sets overflow to 0 and holds back nothing,
    // so GetOverflow has nothing to give for it.
    const int inBuffer = qMin(int(bytes.size()), kBufferSize);
    std::memcpy(buffer, bytes.constData(), size_t(inBuffer));
    *size = inBuffer;
    *overflow = std::int32_t(bytes.size() - inBuffer);
    if (*overflow > 0)
        m_heldBack.push_back(bytes.mid(inBuffer));
}

QByteArray TDuzoEngineCppCliNetInterface::Take(const unsigned char* buffer, std::int32_t size, std::int32_t overflow)
{
    // Incoming sizes are taken to include the overflow: size 20000 with overflow 5000 reads 15000
    // bytes from the buffer. This differs from Lay, whose size counts the buffer part alone.
    const int inBuffer = qBound(0, int(size - qMax(0, int(overflow))), kBufferSize);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), inBuffer);
    if (overflow <= 0)
        return bytes;
    QByteArray rest(overflow, '\0');
    int fetched = 1;
    {
        // Take is also reached from CallBack, where the program's environment is in force, so the
        // engine's has to be set for this call into the library.
        const FloatEnvironmentScope engine(m_engineEnv);
        fetched = m_entries.GetCppCliOwerflowBuffer(reinterpret_cast<unsigned char*>(rest.data()), overflow);
    }
    // Anything but 0 means the fetch failed; the zero-filled rest is then dropped and only the
    // buffer part is returned.
    if (fetched == 0)
        bytes.append(rest);
    return bytes;
}

void TDuzoEngineCppCliNetInterface::NotifyApp(std::int32_t command, unsigned char* buffer, std::int32_t* size,
                                              std::int32_t* overflow)
{
    if (g_cppCliBridge)
        g_cppCliBridge->CallBack(false, command, buffer, size, overflow);
    else
        *size = 0;
}

std::int32_t TDuzoEngineCppCliNetInterface::NotifyAppCnv(std::int32_t command, unsigned char* buffer,
                                                         std::int32_t* size, std::int32_t* overflow)
{
    if (g_cppCliBridge)
        return g_cppCliBridge->CallBack(true, command, buffer, size, overflow);
    *size = 0;
    return 1;
}

void TDuzoEngineCppCliNetInterface::GetOverflow(unsigned char* memory)
{
    if (!g_cppCliBridge || g_cppCliBridge->m_heldBack.empty())
        return;
    // The last entry belongs to the innermost message, the one the library is asking about. The
    // memory must hold as many bytes as Lay reported in overflow, since no size is passed here.
    // Taking the entry off lets the outer message's rest be found next.
    const QByteArray bytes = std::move(g_cppCliBridge->m_heldBack.back());
    g_cppCliBridge->m_heldBack.pop_back();
    std::memcpy(memory, bytes.constData(), size_t(bytes.size()));
}

std::int32_t TDuzoEngineCppCliNetInterface::CallBack(bool conversion, std::int32_t command, unsigned char* buffer,
                                                     std::int32_t* size, std::int32_t* overflow)
{
    // The destructor brings back the environment the library was using when it called.
    const FloatEnvironmentScope program(m_programEnv);
    const QString name = conversion ? QStringLiteral("LocNotifyAppCnv") : QStringLiteral("NotifyApp");
    Log(name + QStringLiteral(" enter"));
    Log(QStringLiteral("Buffer in bin size is %1").arg(*size));
    Log(QStringLiteral("Buffer in overflow is %1").arg(*overflow));
    std::int32_t result = 0;
    try {
        // A message of its own: a command sent while this one is answered cannot touch it.
        TBinMsgArgObj message;
        ReadDuzoMessage(Take(buffer, *size, *overflow), message);
        if (!conversion) {
            m_session.Notify(MapNotifyCommand(command), message);
        } else if (m_session.DoConversionCallback(MapConversionCommand(command), message)) {
            // The same shift of Root as in the in-process bridge's Convert marks an accepted
            // conversion. It must come before Lay, which writes the path out.
            message.Path().Root += 10000;
            result = 1;
        }
        // The answer goes into the buffer and cells the library passed in, replacing the request.
        Lay(WriteDuzoMessage(message), buffer, size, overflow);
    } catch (...) {
        QString text = QStringLiteral("unknown error");
        try {
            // Rethrown only to learn its text for the log. Once the inner handlers are done,
            // current_exception again means the exception caught by the outer handler, which is
            // what m_pending receives below.
            throw;
        } catch (const std::exception& e) {
            text = ExceptionText(e);
        } catch (...) {
        }
        Log(name + QStringLiteral(" exception: ") + text);
        *size = 0;
        *overflow = 0;
        // The library gets an empty answer and an ordinary return value; Execute raises the stored
        // exception after the library has returned.
        result = conversion ? 1 : 0;
        if (!m_pending)
            m_pending = std::current_exception();
    }
    Log(QStringLiteral("Buffer result bin size is %1").arg(*size));
    Log(QStringLiteral("Buffer result overflow is %1").arg(*overflow));
    Log(QStringLiteral("NotifyApp exit"));
    return result;
}
