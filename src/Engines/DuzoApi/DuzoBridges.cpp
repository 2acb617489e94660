/*
 * Chooses and builds the engine bridge for a numeric mode, and implements the one that runs the
 * core inside the program. A command enters through ExecuteBinCommand, is converted to a core
 * message, executed, and converted back into the caller's own message object. While it runs, the
 * core calls back through Notify and Convert, which do the same conversion in the other direction
 * and hand the message to the session. Both directions share m_pending, the slot that carries a
 * program exception past the core.
 */
#include "Engines/DuzoApi/DuzoBridges.h"

#include "Engines/DuzoApi/DuzoCppCliBridge.h"
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "platform/FolderRoles.h"
#include "platform/Log.h"

#include <QCoreApplication>

#include <QFile>
#include <QFileInfo>

using namespace vn::duzo;

int ReadDuzoRootMode()
{
    QFile file(vn::ProgramDir() + QStringLiteral("/RootMode.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    bool ok = false;
    // readLine keeps the line break, so the text is trimmed before parsing. Text such as "12a"
    // clears ok and gives 0, the same as a missing file.
    const int mode = QString::fromLatin1(file.readLine()).trimmed().toInt(&ok);
    return ok ? mode : 0;
}

QString DuzoSchemaFileName()
{
    return vn::ProgramDir() + QStringLiteral("/DuzoSchema.txt");
}

QString DuzoLibraryFileName()
{
    return vn::ProgramDir() + QStringLiteral("/" DUZO_CPPCLI_LIBRARY_NAME);
}

namespace {

// The engine modes of the Java bridge run the core in-process; the Java debugging switches have
// nothing to act on.
void LogInProcessMode(int engineMode)
{
    vn::LogLine(QStringLiteral("TDuzoInterface.Create: engine mode %1 uses the in-process forms-engine core")
                    .arg(engineMode));
    const QStringList arguments = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].toUpper().contains(QStringLiteral("/VMDEBUG")))
            vn::LogLine(QStringLiteral("TDuzoInterface.Create: %1 is ignored: there is no Java VM to debug")
                            .arg(arguments[i]));
    }
}

} // namespace

std::unique_ptr<IDuzoEngineInterface> CreateDuzoBridge(int mode, TDuzoInterface& session)
{
    // Modes 1000 apart select the same bridge: 1125 becomes 125, and 1000 becomes 0, which runs
    // in-process.
    const int engineMode = mode >= 1000 ? mode - 1000 : mode;
    if (engineMode == 123)
        return nullptr;
    if (engineMode == 124) {
        const QString text = QStringLiteral("TDuzoInterface.Create: Engine mode 124 is not available.");
        vn::LogLine(text);
        throw EDcEngineException(text);
    }
    if (engineMode == 125) {
        auto bridge = std::make_unique<TDuzoEngineCppCliNetInterface>(session, DuzoLibraryFileName());
        // If Init raises, the unique_ptr destroys the half-started bridge on the way out, which
        // unloads the library again.
        bridge->Init(session.LogBridge());
        return bridge;
    }
    LogInProcessMode(engineMode);
    auto core = std::make_unique<Core>();
    if (QFileInfo::exists(DuzoSchemaFileName())) {
        try {
            // A schema that fails to load stops creation; the core's exception is turned into
            // EDcEngineException so callers have one type to catch for every bridge.
            core->LoadSchemaFile(DuzoSchemaFileName());
        } catch (const Exception& e) {
            throw EDcEngineException(QStringLiteral("TDuzoInterface.Create: ") + e.Message());
        }
    }
    return std::make_unique<TDuzoInProcessBridge>(session, std::move(core));
}

Core* DuzoInProcessCore(TDuzoInterface& session)
{
    // The cast also yields null when the session has no bridge at all, as in mode 123.
    auto* bridge = dynamic_cast<TDuzoInProcessBridge*>(session.Bridge());
    return bridge ? &bridge->GetCore() : nullptr;
}

TDuzoInProcessBridge::TDuzoInProcessBridge(TDuzoInterface& session, std::unique_ptr<Core> core)
    : m_session(session), m_core(std::move(core))
{
    m_core->SetHost(this);
}

TDuzoInProcessBridge::~TDuzoInProcessBridge()
{
    // Detaches the host in the destructor body, before m_core is destroyed as a member, so the
    // core's own teardown cannot call into a half-destroyed bridge.
    m_core->SetHost(nullptr);
}

int TDuzoInProcessBridge::ExecuteBinCommand(int command, TBinMsgArgObj& message)
{
    int result = RunCommand(command, message);
    // RunCommand has already written the core's reply into message, so each round sends that reply
    // back under the command it now carries.
    while (result == rcSendAgain)
        result = RunCommand(message.Command, message);
    return result;
}

int TDuzoInProcessBridge::RunCommand(int command, TBinMsgArgObj& message)
{
    if (command == cmdNoOp)
        return rcSuccess;
    if (command < cmdGetData || command > 398)
        return rcUnknownCommand;
    // The log file name is the bridge's business; the core keeps no log file of its own.
    if (command == cmdDebugLog && message.Params().Count() > 1)
        message.Params().Delete(1);
    CoreMessage request = ToCoreMessage(message);
    // The argument decides which command runs, whatever message.Command held.
    request.Command = command;
    // A notification handler may issue another command on this bridge, so RunCommand can nest.
    // Each level starts with an empty slot and puts the outer level's exception back afterwards;
    // otherwise an inner command would raise an error that belongs to the outer one.
    const std::exception_ptr outer = std::exchange(m_pending, nullptr);
    const int result = m_core->Execute(request);
    const std::exception_ptr raised = std::exchange(m_pending, outer);
    // The reply is copied back before any rethrow, so message reflects what the core did even when
    // the call ends in an exception.
    FromCoreMessage(request, message);
    if (raised)
        std::rethrow_exception(raised);
    if (result == rcSuccess && message.Command == cmdSendAgain)
        return rcSendAgain;
    return result;
}

int TDuzoInProcessBridge::ExecutePathCommand(int command, TStrToBinMsgArgObj& message)
{
    TBinPathObj& path = message.Param.Meta.Path();
    if (command == cmdNoOp)
        return rcSuccess;
    if (command == cmdBinToStr) {
        QString text;
        const CorePath numbers{path.Root, path.Form, path.Attr, path.Inst, path.Row};
        if (!m_core->PathToText(numbers, text)) {
            message.TextPath.clear();
            return rcFailure;
        }
        message.TextPath = text;
        return rcSuccess;
    }
    if (command == cmdStrToBin) {
        CorePath numbers;
        int kind = akNone;
        int fieldType = ftInt;
        if (!m_core->TextToPath(message.TextPath, numbers, &kind, &fieldType)) {
            path.SetPathRec(TDuzoPathRec());
            message.Command = cmdFailed;
            return rcFailure;
        }
        // Package has no counterpart in CorePath, so it is saved and put back around SetPathRec.
        const QString package = path.Package;
        path.SetPathRec({numbers.Root, numbers.Form, numbers.Attr, numbers.Inst, numbers.Row});
        path.Package = package;
        message.Param.Meta.Kind = quint8(kind);
        message.Param.Meta.Type().FieldType = quint8(fieldType);
        return rcSuccess;
    }
    return rcUnknownCommand;
}

void TDuzoInProcessBridge::Notify(CoreMessage& message) noexcept
{
    try {
        TBinMsgArgObj notification;
        FromCoreMessage(message, notification);
        m_session.Notify(MapNotifyCommand(message.Command), notification);
        // Assigned last: if the session raises, the core goes on with its message unchanged. Only
        // the first exception of a command is kept, since later ones are often consequences of it.
        message = ToCoreMessage(notification);
    } catch (...) {
        if (!m_pending)
            m_pending = std::current_exception();
    }
}

bool TDuzoInProcessBridge::Convert(CoreMessage& message) noexcept
{
    try {
        TBinMsgArgObj request;
        FromCoreMessage(message, request);
        const bool accepted = m_session.DoConversionCallback(MapConversionCommand(message.Command), request);
        // An accepted conversion is marked in the path itself by shifting Root, for example 7
        // becomes 10007. The library bridge's CallBack applies the same shift, so the two must
        // change together.
        if (accepted)
            request.Path().Root += 10000;
        message = ToCoreMessage(request);
        return accepted;
    } catch (...) {
        if (!m_pending)
            m_pending = std::current_exception();
        // To the core, a conversion that raised looks like one that was declined; the exception
        // surfaces when RunCommand returns.
        return false;
    }
}
