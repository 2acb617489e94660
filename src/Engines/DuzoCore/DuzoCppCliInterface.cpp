// The forms-engine core as a shared library: the entry points of DuzoCppCliInterface.h over one
// Core. Only these entry points are exported; everything else the library links stays inside it.

#include "Engines/DuzoCore/DuzoCppCliInterface.h"

#include "Engines/DuzoCore/Core.h"
#include "Engines/DuzoCore/CoreStream.h"
#include "platform/Text8.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <memory>

// C linkage keeps each name unmangled, so the program can look it up by its plain name.
#define DUZO_EXPORT extern "C" __attribute__((visibility("default")))

using namespace vn::duzo;

namespace {

// Joins the core to the program: commands arrive through Receive and leave through Send, while the
// core's own requests go out through Notify and Convert. Both directions share the one held-back
// tail.
class LibraryEngine final : public IEngineHost
{
public:
    LibraryEngine(int bufferSize, TDuzoNotifyApp notify, TDuzoNotifyAppCnv notifyCnv, TDuzoGetOverflow getOverflow)
        : m_bufferSize(bufferSize), m_notify(notify), m_notifyCnv(notifyCnv), m_getOverflow(getOverflow)
    {
        // The core is given this object's address, so the engine must stay where it was built;
        // g_engine therefore holds it by pointer.
        m_core.SetHost(this);
    }
    // Runs before the members are destroyed, so the core has no host left to call while it is torn
    // down.
    ~LibraryEngine() override { m_core.SetHost(nullptr); }

    Core& GetCore() { return m_core; }
    int BufferSize() const { return m_bufferSize; }

    // A message from the program: the buffer's bytes and those it held back.
    QByteArray Receive(const unsigned char* buffer, std::int32_t size, std::int32_t overflow)
    {
        // A negative size counts as 0 and one above the buffer is cut to it, so the copy stays
        // within the buffer.
        QByteArray bytes(reinterpret_cast<const char*>(buffer), qBound(0, int(size), m_bufferSize));
        if (overflow > 0) {
            QByteArray rest(overflow, '\0');
            // Only a pointer is passed, so the program must write exactly the overflow count it
            // announced. With a buffer of 64, a message of 100 bytes comes as size 64 and overflow
            // 36.
            m_getOverflow(reinterpret_cast<unsigned char*>(rest.data()));
            bytes.append(rest);
        }
        return bytes;
    }

    // A message to the program: what fits goes into the buffer, the rest waits for
    // GetCppCliOwerflowBuffer.
    void Send(const QByteArray& bytes, unsigned char* buffer, std::int32_t* size, std::int32_t* overflow)
    {
        // With a buffer of 64, a reply of 100 bytes puts 64 in the buffer, reports size 100 and
        // overflow 36, and keeps 36.
        const int inBuffer = qMin(int(bytes.size()), m_bufferSize);
        std::memcpy(buffer, bytes.constData(), size_t(inBuffer));
        *size = std::int32_t(bytes.size());
        *overflow = std::int32_t(bytes.size() - inBuffer);
        // Replaces the earlier tail, even with an empty one, so a tail has to be fetched before
        // the next Send.
        m_heldBack = bytes.mid(inBuffer);
    }

    bool TakeHeldBack(unsigned char* memory, std::int32_t count)
    {
        // The count must match the tail exactly. A wrong one copies nothing and leaves the tail in
        // place for another try.
        if (count != m_heldBack.size())
            return false;
        std::memcpy(memory, m_heldBack.constData(), size_t(count));
        m_heldBack.clear();
        return true;
    }

    // A line of the library's own, written while the core's debug flag or the command switch is on.
    void CommandLine(const QString& text);

private:
    // Each call-back has a buffer of its own, so a command the program sends while it answers
    // cannot overwrite the message the call-back carries.
    QByteArray CallBack(CoreMessage& message, bool conversion, std::int32_t& accepted) noexcept
    {
        // Both overrides are noexcept, so an exception that got past here would end the process;
        // it becomes an empty answer instead.
        try {
            std::vector<unsigned char> buffer(static_cast<size_t>(m_bufferSize));
            std::int32_t size = 0;
            std::int32_t overflow = 0;
            Send(WriteCoreMessage(message), buffer.data(), &size, &overflow);
            if (conversion)
                accepted = m_notifyCnv(message.Command, buffer.data(), &size, &overflow);
            else
                m_notify(message.Command, buffer.data(), &size, &overflow);
            // The program reports its answer in the same two variables that carried the outgoing
            // sizes.
            if (size <= 0)
                return QByteArray();
            return Receive(buffer.data(), size, overflow);
        } catch (...) {
            return QByteArray();
        }
    }

    void Notify(CoreMessage& message) noexcept override
    {
        std::int32_t accepted = 0;
        const QByteArray answer = CallBack(message, false, accepted);
        ReadAnswer(answer, message);
    }

    bool Convert(CoreMessage& message) noexcept override
    {
        std::int32_t accepted = 0;
        const QByteArray answer = CallBack(message, true, accepted);
        // The answer is read into the message whether or not the conversion was accepted; only the
        // return value tells the two apart.
        ReadAnswer(answer, message);
        return accepted == 1;
    }

    // A call-back the program could not answer (size 0) leaves the message as it was sent.
    void ReadAnswer(const QByteArray& answer, CoreMessage& message) noexcept
    {
        if (answer.isEmpty())
            return;
        try {
            ReadCoreMessage(answer, message);
        } catch (...) {
            CommandLine(QStringLiteral("An answer of the program could not be read"));
        }
    }

    // Declared first and so destroyed last, after the call-back pointers and the held-back bytes.
    Core m_core;
    int m_bufferSize;
    TDuzoNotifyApp m_notify;
    TDuzoNotifyAppCnv m_notifyCnv;
    TDuzoGetOverflow m_getOverflow;
    QByteArray m_heldBack;
};

// The log is set up before Init and outlives the engine.
struct LibraryLog
{
    QString FileName;
    bool LogLines = false;
    bool CommandLines = false;

    void Write(const QString& text) const
    {
        if (FileName.isEmpty())
            return;
        // Opened and closed for each line, so a line is handed over at once and a new FileName
        // takes effect with the next one.
        QFile file(FileName);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write((QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) +
                        QStringLiteral(" >> ") + text + u'\n')
                           .toUtf8());
    }
};

LibraryLog g_log;
// Null before a successful Init and after Done, which the entry points that need an engine check
// first. Declared after g_log, so at exit it is destroyed while the log still exists.
std::unique_ptr<LibraryEngine> g_engine;

// Defined down here because it needs g_log, which is declared after the class.
void LibraryEngine::CommandLine(const QString& text)
{
    if (g_log.CommandLines || m_core.DebugLog())
        g_log.Write(text);
}

} // namespace

DUZO_EXPORT std::int32_t Init(const char* programFolder, std::int32_t bufferSize, TDuzoNotifyApp notifyApp,
                              TDuzoNotifyAppCnv notifyAppCnv, TDuzoGetOverflow getOverflow)
{
    if (!programFolder || bufferSize < 64 || !notifyApp || !notifyAppCnv || !getOverflow)
        return 1;
    try {
        auto engine = std::make_unique<LibraryEngine>(bufferSize, notifyApp, notifyAppCnv, getOverflow);
        // The name is appended without a separator, so the folder must end with one. A missing
        // schema file does not make Init fail.
        const QString schema = QFile::decodeName(programFolder) + QStringLiteral("DuzoSchema.txt");
        if (QFileInfo::exists(schema))
            engine->GetCore().LoadSchemaFile(schema);
        // Replaced only once the new engine is complete; if anything above throws, the previous
        // engine stays in use.
        g_engine = std::move(engine);
        return 0;
    } catch (...) {
        return 1;
    }
}

DUZO_EXPORT void Done()
{
    // The log settings stay, so Log still writes afterwards, while commands return rcNoReply until
    // the next Init.
    g_engine.reset();
}

DUZO_EXPORT std::int32_t ExecuteDcCommand(std::int32_t command, unsigned char* buffer, std::int32_t* size,
                                          std::int32_t* overflow)
{
    if (!g_engine || !buffer || !size || !overflow)
        return rcNoReply;
    try {
        CoreMessage message;
        ReadCoreMessage(g_engine->Receive(buffer, *size, *overflow), message);
        // The command passed as an argument overrides whatever the stream held.
        message.Command = command;
        const int result = g_engine->GetCore().Execute(message);
        g_engine->CommandLine(QStringLiteral("Command %1 result %2").arg(command).arg(result));
        // Any other result goes back as the return value with nothing sent: buffer, size and
        // overflow stay as the program passed them. Success and failure both return 0 with a
        // reply.
        if (result != rcSuccess && result != rcFailure)
            return result;
        // A refused command answers with Command -1, which the program reads from the reply.
        g_engine->Send(WriteCoreMessage(message), buffer, size, overflow);
        return 0;
    } catch (...) {
        return rcNoReply;
    }
}

DUZO_EXPORT std::int32_t StrToBin(const char* textPath, std::int32_t* root, std::int32_t* form,
                                  std::int32_t* attr, std::int32_t* inst, std::int32_t* row)
{
    if (!g_engine || !textPath || !root || !form || !attr || !inst || !row)
        return 1;
    CorePath path;
    // The five outputs are written only after the whole path was read, so a failure leaves them
    // untouched.
    if (!g_engine->GetCore().TextToPath(vn::FromText8(QByteArray(textPath)), path))
        return 1;
    *root = path.Root;
    *form = path.Form;
    *attr = path.Attr;
    *inst = path.Inst;
    *row = path.Row;
    return 0;
}

DUZO_EXPORT std::int32_t BinToStr(unsigned char* buffer, std::int32_t* length, std::int32_t root,
                                  std::int32_t form, std::int32_t attr, std::int32_t inst, std::int32_t row)
{
    if (!g_engine || !buffer || !length)
        return 1;
    QString text;
    if (!g_engine->GetCore().PathToText(CorePath{root, form, attr, inst, row}, text))
        return 1;
    const QByteArray ansi = vn::ToText8(text);
    // A text as long as the buffer is refused too, as the closing zero needs a byte: a buffer of
    // 64 takes at most 63 characters.
    if (ansi.size() >= g_engine->BufferSize())
        return 1;
    // The extra byte is the zero that QByteArray keeps behind its data; the reported length leaves
    // it out.
    std::memcpy(buffer, ansi.constData(), size_t(ansi.size()) + 1);
    *length = std::int32_t(ansi.size());
    return 0;
}

DUZO_EXPORT std::int32_t GetCppCliOwerflowBuffer(unsigned char* memory, std::int32_t count)
{
    return g_engine && memory && g_engine->TakeHeldBack(memory, count) ? 0 : 1;
}

DUZO_EXPORT void SetLog(const char* fileName, std::uint8_t logLines, std::uint8_t commandLines, std::uint8_t,
                        std::uint8_t)
{
    const QString name = fileName ? QFile::decodeName(fileName) : QString();
    // An empty or null name keeps the current file, so the switches can be changed alone.
    if (!name.isEmpty())
        g_log.FileName = name;
    // Zero leaves the switch as it is, 1 turns it on and any other value turns it off.
    if (logLines)
        g_log.LogLines = logLines == 1;
    if (commandLines)
        g_log.CommandLines = commandLines == 1;
}

DUZO_EXPORT void Log(const char* text)
{
    // Needs no engine, so the program can log before Init; the command switch has no effect here.
    if (text && g_log.LogLines)
        g_log.Write(QString::fromUtf8(text));
}
