/*
 * Sends commands to the engine through the library bridge and checks what comes back, above all
 * for messages longer than its 15000-byte buffer. init links the real library into the program
 * folder, opens a session over it and creates root 0 with one form. The tests then go through the
 * session with Write and Read or call the bridge directly, and some read duzo.log to see how a
 * message was split. One test replaces the library by four scripted functions, which reach their
 * replies through g_script, so that pointer must be set before the bridge is called.
 */
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoCppCliBridge.h"
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoMessageStream.h"
#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoCore/CoreSchema.h"
#include "platform/FolderRoles.h"
#include "platform/Log.h"

#include <QFile>
#include <QTest>
#include <cstring>

#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

// A library stand-in whose replies the test scripts: each ExecuteDcCommand answers the next reply,
// laid out as the library lays out its messages (size = the whole message).
struct ScriptedLibrary
{
    // Taken from the front, one for each command. A test has to queue as many as the commands it
    // causes, because takeFirst must not meet an empty list.
    QList<QByteArray> replies;
    QList<int> commands;
    // The part of the latest reply that did not fit the buffer. The next command replaces it, so
    // it has to be fetched before then.
    QByteArray heldBack;
    // The buffer as the latest command brought it in; earlier ones are not kept.
    QByteArray received;
};
// The entry points are plain functions without a context argument, so they find the script here.
// It points at a local variable of the test, and cleanup sets it back to null.
ScriptedLibrary* g_script = nullptr;

// The buffer and the size serve both ways. Coming in, the size counts the bytes present in the
// buffer; going out, it is the length of the whole reply, also when part of it is held back.
std::int32_t ScriptedExecute(std::int32_t command, unsigned char* buffer, std::int32_t* size, std::int32_t* overflow)
{
    g_script->commands << command;
    // Copied first, since the reply is written over the same buffer below.
    g_script->received = QByteArray(reinterpret_cast<const char*>(buffer), *size);
    const QByteArray reply = g_script->replies.takeFirst();
    // A reply of 20000 bytes puts 15000 in the buffer, reports size 20000 and overflow 5000, and
    // holds back the last 5000. One that fits reports overflow 0 and leaves heldBack empty.
    const int inBuffer = qMin(int(reply.size()), TDuzoEngineCppCliNetInterface::kBufferSize);
    std::memcpy(buffer, reply.constData(), size_t(inBuffer));
    *size = std::int32_t(reply.size());
    *overflow = std::int32_t(reply.size() - inBuffer);
    g_script->heldBack = reply.mid(inBuffer);
    return 0;
}

std::int32_t ScriptedOverflow(unsigned char* memory, std::int32_t count)
{
    // The caller must ask for exactly the overflow it was told of; with another count the memory
    // stays untouched and the answer is 1.
    if (count != g_script->heldBack.size())
        return 1;
    std::memcpy(memory, g_script->heldBack.constData(), size_t(count));
    return 0;
}

// The scripted case converts no paths. This and the next function fill the remaining entry points,
// answer 1 and write nothing to their outputs.
std::int32_t NoStrToBin(const char*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*)
{
    return 1;
}

std::int32_t NoBinToStr(unsigned char*, std::int32_t*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                        std::int32_t)
{
    return 1;
}

// Builds a reply with the same writer the messages to the engine use. The command inside the reply
// matters: cmdSendAgain keeps the bridge asking, another one ends the exchange.
QByteArray Reply(int command, const QString& text)
{
    TBinMsgArgObj message;
    message.Command = command;
    message.Params().Add().SetAsString(text);
    return WriteDuzoMessage(message);
}

QString LibraryLogText()
{
    QFile file(vn::LogFolder() + QStringLiteral("/duzo.log"));
    // A log that cannot be opened gives an empty text, the same as a log without lines.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The library log's texts without their times.
QStringList LibraryLogLines()
{
    QStringList lines;
    for (const QString& line : LibraryLogText().split(u'\n', Qt::SkipEmptyParts))
        lines << line.mid(line.indexOf(QStringLiteral(" >> ")) + 4);
    return lines;
}

// The line after the first that is `line`; empty when there is none.
QString LineAfter(const QStringList& lines, const QString& line)
{
    // Takes the first match, so a test deletes the log just before the command it wants to look
    // at; otherwise it could find the line of an earlier one.
    const qsizetype at = lines.indexOf(line);
    return at >= 0 && at + 1 < lines.size() ? lines[at + 1] : QString();
}

} // namespace

// The bridge of engine mode 125 over the core's shared library of the build tree, and over a
// scripted stand-in where the core cannot be made to answer as a case needs.
class TstDuzoCppCliBridge : public QObject
{
    Q_OBJECT

    TBinPathObj ValuePath(int field)
    {
        // Field 3 gives "0 BK1 1 sid1 F3 value", the same path the conversion test turns into
        // numbers.
        TBinPathObj path;
        path.SetFromText(QStringLiteral("0 BK1 1 sid1 F%1 value").arg(field));
        return path;
    }
    bool Write(int field, const QString& text)
    {
        TBinMsgArgObj message;
        const TBinPathObj at = ValuePath(field);
        message.SetPath(&at);
        message.Params().Add().SetAsString(text);
        return GetDuzoInterface().Execute(cmdSetData, message);
    }
    // A refused command gives the text "failed" instead of a value, so it shows up as a difference
    // in the caller's comparison.
    QString Read(int field)
    {
        TBinMsgArgObj message;
        const TBinPathObj at = ValuePath(field);
        message.SetPath(&at);
        return GetDuzoInterface().Execute(cmdGetData, message) ? message.Params().Item(0).AsText() : QString("failed");
    }
    TDuzoEngineCppCliNetInterface& Bridge()
    {
        // Holds only while the session runs over the library: with another bridge the cast is null
        // and must not be dereferenced.
        return *dynamic_cast<TDuzoEngineCppCliNetInterface*>(GetDuzoInterface().Bridge());
    }

private slots:
    void init()
    {
        // QFile::link does not replace an existing file, so the link of the test before has to go
        // first.
        QFile::remove(vn::ProgramDir() + "/" DUZO_CPPCLI_LIBRARY_NAME);
        QVERIFY(QFile::link(vntest::BuildProgramDir() + "/" DUZO_CPPCLI_LIBRARY_NAME, DuzoLibraryFileName()));
        QVERIFY(vntest::WriteFileBytes(vn::ProgramDir() + "/DuzoSchema.txt",
                                       vntest::FixtureText("duzo/library.dzs").toUtf8()));
        QFile::remove(vn::LogFolder() + "/duzo.log");
        // The session logs its bridge: mode 1125.
        TDuzoInterface& session = GetDuzoInterface(1125);
        // Shows that the mode really chose the library; the tests would otherwise run against
        // another engine.
        QVERIFY(dynamic_cast<TDuzoEngineCppCliNetInterface*>(session.Bridge()));
        QVERIFY(session.LogBridge());
        TBinMsgArgObj root;
        root.Path().Root = 0;
        QVERIFY(session.Execute(cmdCreateRoot, root));
        // F2 of the form is computed through this function: it answers F3 followed by the
        // argument, which is F1. With F3 "kept" and F1 "Året" the result is "keptÅret".
        GetDuzoExternalFunctionManager().RegisterHandler("Echo", [this](const QString&, TDuzoExternalParamAndResult& call) {
            const QString argument = call.GetParam(0).AsText();
            // A command of its own while the core waits for the answer, with a reply beyond the buffer.
            call.SetResultString(Read(3) + argument);
        });
        TBinMsgArgObj form;
        // The numbers are root, form, attribute, instance and row; -1 leaves the attribute and the
        // row open, as the path of a whole form needs.
        form.Path().SetPathRec({0, 1, -1, 1, -1});
        QVERIFY(session.Execute(cmdCreateForm, form));
    }
    void cleanup()
    {
        // The session goes before the handler, so the core is gone when the function it calls is
        // taken out.
        FreeDuzoInterface();
        // The manager outlives the test, and registering a name twice raises, so a leftover Echo
        // would stop the next init.
        GetDuzoExternalFunctionManager().Unregister("Echo");
        g_script = nullptr;
    }

    void messagesBeyondTheBufferGoOutAndComeBack_data()
    {
        // One byte below the buffer, exactly the buffer, and far beyond it. The first two must not
        // overflow; the last one leaves 40000 - 15000 = 25000 bytes over.
        QTest::addColumn<int>("bytes");
        QTest::newRow("14999") << 14999;
        QTest::newRow("15000") << 15000;
        QTest::newRow("40000") << 40000;
    }
    void messagesBeyondTheBufferGoOutAndComeBack()
    {
        QFETCH(int, bytes);
        const int overflow = qMax(0, bytes - 15000);
        // Out: a 317 of exactly that many bytes.
        TBinMsgArgObj write;
        const TBinPathObj at = ValuePath(3);
        write.SetPath(&at);
        write.Command = cmdSetData;
        write.Params().Add().SetAsString(QString());
        // The message is first measured with an empty text and then filled up with one-byte
        // characters. The check of the size below proves that neither the longer text nor the lock
        // changed the rest of the message.
        const QString text(bytes - int(WriteDuzoMessage(write).size()), u'q');
        write.Params().Item(0).SetAsString(text);
        write.Params().Item(0).SetLocked(1);
        QCOMPARE(int(WriteDuzoMessage(write).size()), bytes);
        QFile::remove(vn::LogFolder() + "/duzo.log");
        QVERIFY(GetDuzoInterface().Execute(cmdSetData, write));
        QStringList log = LibraryLogLines();
        // The line for sending names the part in the buffer: 40000 bytes are logged as 15000
        // followed by an overflow of 25000.
        QString next = LineAfter(log, QString("Buffer size sent to engine is %1").arg(qMin(bytes, 15000)));
        QVERIFY2(overflow > 0 ? next == QString("Buffer overflow count %1").arg(overflow)
                              : !next.startsWith("Buffer overflow count"),
                 qPrintable(log.join(u'|')));

        // Back: a reply of exactly that many bytes.
        TBinMsgArgObj probe;
        probe.SetPath(&at);
        QVERIFY(GetDuzoInterface().Execute(cmdGetData, probe));
        // A reply has an overhead of its own, so it is measured on a real one: the whole message
        // less the text written above.
        const int replyOverhead = int(WriteDuzoMessage(probe).size()) - int(text.size());
        QVERIFY(Write(3, QString(bytes - replyOverhead, u'r')));
        // Deleted after the write, so that the log holds the reading alone.
        QFile::remove(vn::LogFolder() + "/duzo.log");
        QCOMPARE(Read(3), QString(bytes - replyOverhead, u'r'));
        log = LibraryLogLines();
        // Unlike the line for sending, this one names the whole message: 40000, followed by the
        // overflow of 25000. When the reply fits, the next line is already the end of the command.
        next = LineAfter(log, QString("Buffer size returned from engine is %1").arg(bytes));
        QCOMPARE(next, overflow > 0 ? QString("Buffer overflow count %1").arg(overflow)
                                    : QString("ExecuteDcCommand done, result = 0"));
    }

    // The library's core and the in-process core answer the same checksum for the same forms, and
    // each reads the roots the other saved: a file written in one engine mode opens in the other
    // (the document check compares the checksum before the forms data are read).
    void bothModesShareChecksumAndRoots_data()
    {
        QTest::addColumn<int>("savingMode");
        QTest::newRow("library to in-process") << 1125;
        QTest::newRow("in-process to library") << 0;
    }
    void bothModesShareChecksumAndRoots()
    {
        QFETCH(int, savingMode);
        const int loadingMode = savingMode == 0 ? 1125 : 0;
        const QString file = vn::EnsureTempRootDir() + QStringLiteral("/root.dat");
        // Replaces the session by one in the given mode with an empty root 0. The checks in here
        // return from the lambda only: a failure is recorded, but the test method goes on.
        const auto useMode = [](int mode) {
            FreeDuzoInterface();
            TRootIdManager::Reset();
            TDuzoInterface& session = GetDuzoInterface(mode);
            // The in-process core exists exactly when the library is not used, so this proves
            // which engine answers.
            QCOMPARE(DuzoInProcessCore(session) == nullptr, mode == 1125);
            TBinMsgArgObj root;
            root.Path().Root = 0;
            QVERIFY(session.Execute(cmdCreateRoot, root));
        };
        useMode(savingMode);
        const QString savingCrc = TRootIdManager::GetRootCrc(QString());
        TBinMsgArgObj form;
        form.Path().SetPathRec({0, 1, -1, 1, -1});
        QVERIFY(GetDuzoInterface().Execute(cmdCreateForm, form));
        // A letter outside ASCII shows that both engines agree on the encoding in the file.
        QVERIFY(Write(1, QString::fromUtf8("Året")));
        QVERIFY(Write(3, "kept"));
        QVERIFY(GetDuzoInterface().SaveRoot(0, "2021.1", file));

        // No form is created in the new session, so the values read below can come only from the
        // file.
        useMode(loadingMode);
        const QString loadingCrc = TRootIdManager::GetRootCrc(QString());
        // The fingerprint is compared as a signed 32-bit number, so its text can begin with a
        // minus.
        QCOMPARE(loadingCrc, savingCrc);
        // The fingerprint of the forms, not a stand-in for a core that cannot be asked.
        QCOMPARE(savingCrc, QString::number(qint32(Schema::Parse(vntest::FixtureText("duzo/library.dzs")).Fingerprint())));
        QString version = "2021.1";
        TDuzoValuesLeftOut leftOut;
        QVERIFY(GetDuzoInterface().LoadRoot(0, version, file, &leftOut));
        QCOMPARE(version, QString("2021.1"));
        QCOMPARE(leftOut.Count, 0);
        QCOMPARE(Read(1), QString::fromUtf8("Året"));
        QCOMPARE(Read(3), QString("kept"));
        // Computed again on loading, through a call into the program.
        QCOMPARE(Read(2), QString::fromUtf8("keptÅret"));
    }

    void callBacksInsideACommandKeepTheirOwnMessages()
    {
        // F3 is longer than the buffer: the call-back's answer and the nested reply both overflow.
        const QString big(20000, u'b');
        QVERIFY(Write(3, big));
        QVERIFY(Write(1, "-tail"));
        // Echo reads 20000 characters from F3 and answers 20005, so both messages pass the buffer
        // while an outer command is still under way. If they shared its message or its held-back
        // bytes, this text would come out damaged.
        QCOMPARE(Read(2), big + "-tail");
        QCOMPARE(Read(1), QString("-tail"));
        const QString log = LibraryLogText();
        QVERIFY(log.contains("NotifyApp enter") && log.contains("NotifyApp exit"));
    }

    void pathConversionsAndCommandsOutsideTheRange()
    {
        TDuzoInterface& session = GetDuzoInterface();
        TStrToBinMsgArgObj toBin;
        toBin.TextPath = "0 BK1 1 sid1 F3 value";
        // The text path has no place for the package, so it has to survive the conversion on its
        // own.
        toBin.Param.Meta.Path().Package = "pkg";
        QVERIFY(session.Execute(cmdStrToBin, toBin));
        QCOMPARE(toBin.Param.Meta.Path().NumbersText(), QString("0 1 17 1 -1"));
        QCOMPARE(toBin.Param.Meta.Path().Package, QString("pkg"));
        TStrToBinMsgArgObj toText;
        toText.Param.Meta.Path().SetPathRec({0, 1, 17, 1, -1});
        QVERIFY(session.Execute(cmdBinToStr, toText));
        QCOMPARE(toText.TextPath, QString("0 BK1 1 sid1 F3 value"));

        // Form K9 is unknown. The failure also sets the command to -1, the mark of a refused
        // command.
        TStrToBinMsgArgObj unknown;
        unknown.TextPath = "0 BK9";
        QCOMPARE(Bridge().ExecutePathCommand(cmdStrToBin, unknown), int(rcFailure));
        QCOMPARE(unknown.Command, -1);
        TStrToBinMsgArgObj nothing;
        // An old text must not remain after a failure, where a caller could take it for the
        // answer.
        nothing.TextPath = "stale";
        nothing.Param.Meta.Path().SetPathRec({0, 77, 1, 1, -1});
        QCOMPARE(Bridge().ExecutePathCommand(cmdBinToStr, nothing), int(rcFailure));
        QVERIFY(nothing.TextPath.isEmpty());

        TBinMsgArgObj message;
        QCOMPARE(Bridge().ExecuteBinCommand(cmdNoOp, message), int(rcSuccess));
        QCOMPARE(Bridge().ExecutePathCommand(cmdNoOp, toText), int(rcSuccess));
        // A number the bridge does not accept has a result of its own, apart from rcFailure.
        QCOMPARE(Bridge().ExecuteBinCommand(300, message), int(rcUnknownCommand));
        QCOMPARE(Bridge().ExecuteBinCommand(399, message), int(rcUnknownCommand));
        // A command the core refuses answers Command -1: a quiet failure.
        message.Path().SetPathRec({0, 1, -1, 42, -1});
        QVERIFY(!session.Execute(cmdDeleteForm, message));
    }

    void debugLogWithOrWithoutAFileName()
    {
        TDuzoInterface& session = GetDuzoInterface();
        TBinMsgArgObj on;
        on.Params().Add().SetAsString("ON");
        QVERIFY(session.Execute(cmdDebugLog, on)); // no file name: the trace only
        const QString file = vn::TempRootDir() + "/trace.dbg";
        QVERIFY(session.SetDebugLog(true, file));
        // Nothing was written to F1, so the value is empty; the reading is done for the trace line
        // of command 301 checked below.
        QCOMPARE(Read(1), QString());
        // Logging is still on here, so the line must have reached the file without the log being
        // closed first.
        QFile trace(file);
        QVERIFY(trace.open(QIODevice::ReadOnly));
        QVERIFY(trace.readAll().contains("Command 301 result 0"));
    }

    void repliesAskedBackAreSentUntilTheCoreIsDone()
    {
        // The session over the real library goes first; the rest runs on a session and a bridge
        // made here.
        FreeDuzoInterface();
        ScriptedLibrary script;
        g_script = &script;
        const QByteArray longReply = Reply(cmdSendAgain, QString(19919, u'x'));
        // Guards the 19919 above: with 81 bytes of overhead the message is 20000 long. If the
        // message layout changes, this fails before the checks that build on it.
        QCOMPARE(longReply.size(), 20000);
        script.replies = {Reply(cmdSendAgain, "first"), longReply, Reply(cmdGetData, "done")};
        TDuzoCppCliEntryPoints entries;
        entries.ExecuteDcCommand = ScriptedExecute;
        entries.GetCppCliOwerflowBuffer = ScriptedOverflow;
        entries.StrToBin = NoStrToBin;
        entries.BinToStr = NoBinToStr;
        TDuzoInterface session;
        TDuzoEngineCppCliNetInterface bridge(session, entries);
        TBinMsgArgObj message;
        QCOMPARE(bridge.ExecuteBinCommand(cmdGetData, message), int(rcSuccess));
        // Both replies with cmdSendAgain are sent back under that command, and the third reply
        // ends the loop. Its content is what the caller gets.
        QCOMPARE(script.commands, (QList<int>{cmdGetData, cmdSendAgain, cmdSendAgain}));
        QCOMPARE(message.Params().Item(0).AsText(), QString("done"));
        // The second reply came as 15000 bytes in the buffer and 5000 fetched; sent back, it fills the
        // buffer again.
        QCOMPARE(script.received, longReply.left(15000));
    }
};

VN_TEST_CLASS(TstDuzoCppCliBridge);
#include "tst_DuzoCppCliBridge.moc"
