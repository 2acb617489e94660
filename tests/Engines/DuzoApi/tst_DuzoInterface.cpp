/*
 * Tests the engine session: how it hands commands to a bridge, counts nesting, runs deferred
 * operations, turns return codes into exceptions or plain failures, and passes notifications to
 * observers. Tests of the session's own rules build a local TDuzoInterface, mostly with a
 * FakeBridge that the test scripts. The others go through Engine(), the process-wide session with
 * a real core and the small.dzs schema. cleanup frees that session after each test, so the next
 * call of Engine() starts again from one root and one form instance.
 */
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoStackObjects.h"
#include "Engines/DuzoCore/DuzoCppCliInterface.h"
#include "platform/FolderRoles.h"

#include <QTest>

#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

// A bridge whose answer the test decides; it sees the session's nesting count.
class FakeBridge : public IDuzoEngineInterface
{
public:
    // Commands in order of arrival, nested ones included; an empty list proves that the session
    // stopped a command before the bridge.
    QList<int> commands;
    // Gives the return code the session then judges. It may also throw or run further commands on
    // the session; when it is empty, each command succeeds.
    std::function<int(int, TBinMsgArgObj&)> answer;
    int ExecuteBinCommand(int command, TBinMsgArgObj& message) override
    {
        commands << command;
        return answer ? answer(command, message) : rcSuccess;
    }
    // Path commands get one fixed text, so a path text that came from this bridge and not from the
    // process-wide session would show by its root 7.
    int ExecutePathCommand(int command, TStrToBinMsgArgObj& message) override
    {
        commands << command;
        message.TextPath = QStringLiteral("7 BK1 1");
        return rcSuccess;
    }
};

// A deferred operation that writes its name into a log when it runs.
class LogOperation : public TDuzoStackObject
{
public:
    // Keeps a reference to the log, so the test's list must still exist when the operation runs.
    LogOperation(QStringList& log, QString name, std::function<void()> action = {})
        : m_log(log), m_name(std::move(name)), m_action(std::move(action))
    {
    }
    bool Execute() override
    {
        // The name goes in before the action, so an operation that throws or runs commands of its
        // own is still logged, and ahead of whatever its action causes.
        m_log << m_name;
        if (m_action)
            m_action();
        return true;
    }

private:
    QStringList& m_log;
    QString m_name;
    std::function<void()> m_action;
};

class RecordingObserver : public INotifyAppObserver
{
public:
    QList<QPair<int, TBinMsgArgObj>> seen;
    std::function<void(quint8, TBinMsgArgObj&)> inside;
    void Notify(quint8 kind, TBinMsgArgObj& message) override
    {
        // Recorded before the call-back runs, so a notification counts even when the call-back
        // throws.
        seen.append({kind, message});
        if (inside)
            inside(kind, message);
    }
};

// The form operations the deferred objects use, done directly with engine commands.
class SimpleFormOperations : public IDuzoFormOperations
{
public:
    QStringList calls;
    TBinPathObj Path(int root, const QString& formId, int instance)
    {
        TBinPathObj path;
        path.SetFromText(QStringLiteral("%1 B%2 %3").arg(root).arg(formId).arg(instance));
        return path;
    }
    bool CreateFormInstance(const QString&, int root, const QString& formId, int instance) override
    {
        calls << QStringLiteral("create %1 %2").arg(formId).arg(instance);
        TBinMsgArgObj message;
        // The text stops at the form because the new instance cannot be looked up yet; its number
        // is filled in afterwards. For root 0, form K1 and instance 10 the text is "0 BK1" and
        // Inst becomes 10.
        message.Path().SetFromText(QStringLiteral("%1 B%2").arg(root).arg(formId));
        message.Path().Inst = instance;
        return GetDuzoInterface().Execute(cmdCreateForm, message);
    }
    bool DeleteFormInstance(const QString&, int root, const QString& formId, int instance) override
    {
        calls << QStringLiteral("delete %1 %2").arg(formId).arg(instance);
        TBinMsgArgObj message;
        const TBinPathObj at = Path(root, formId, instance);
        message.SetPath(&at);
        return GetDuzoInterface().Execute(cmdDeleteForm, message);
    }
    bool FormExists(const QString&, int root, const QString& formId, int instance) override
    {
        calls << QStringLiteral("exists %1 %2").arg(formId).arg(instance);
        TBinPathObj path;
        // Existence is whether the text path resolves: "0 BK1 10" is accepted while that instance
        // is there and refused once it has been deleted.
        return path.SetFromText(QStringLiteral("%1 B%2 %3").arg(root).arg(formId).arg(instance));
    }
    int GetFirstInstanceNo(const QString&, int, const QString&) override { return first; }
    int GetLastInstanceNo(const QString&, int, const QString&) override { return last; }
    bool ChangeInstanceNo(const QString&, int, const QString&, int, int) override { return false; }
    // The range a test wants the delete operation to walk through; both numbers are given out as
    // they are, whether or not such instances exist.
    int first = 0;
    int last = 0;
};

} // namespace

// Runs in the engine mode of RootMode.txt: once with the in-process core, once more with the core's
// shared library (mode 125), which must give the same replies and notifications.
class TstDuzoInterface : public QObject
{
    Q_OBJECT

public:
    // With any mode but 0, initTestCase sets up the program folder for that mode and modes() is
    // skipped.
    explicit TstDuzoInterface(int mode = 0) : m_mode(mode) {}

private:
    int m_mode;

    // The process-wide session of the program folder's engine mode, one root 0 and K1 instance 1.
    TDuzoInterface& Engine()
    {
        // An existing session is returned untouched, so values written earlier in the same test
        // are kept; only the first call creates the root and the form.
        if (TDuzoInterface* session = FindDuzoInterface())
            return *session;
        TDuzoInterface& session = GetDuzoInterface(ReadDuzoRootMode());
        {
            TBinMsgArgObj root;
            root.Path().Root = 0;
            session.Execute(cmdCreateRoot, root);
            TBinMsgArgObj form;
            // The numeric form of a path: root 0, form number 1 (K1) and, in fourth place,
            // instance 1. The parts left at -1 are not given.
            form.Path().SetPathRec({0, 1, -1, 1, -1});
            session.Execute(cmdCreateForm, form);
        }
        return session;
    }

    TBinPathObj ValuePath(int field)
    {
        // Field 4 becomes F4 on sid1 of K1 instance 1. The names are resolved against the
        // session's schema and form, so Engine() has to be called first.
        TBinPathObj path;
        if (!path.SetFromParts("", 0, "value", QStringLiteral("F%1").arg(field), -1, "sid1", 1, "K1"))
            qWarning("no value path for field %d", field);
        return path;
    }

private slots:
    void initTestCase()
    {
        // Written before the first test calls Engine(), so that the schema is in the program
        // folder when the session starts.
        QVERIFY(vntest::WriteFileBytes(vn::ProgramDir() + "/DuzoSchema.txt",
                                       vntest::FixtureText("duzo/small.dzs").toUtf8()));
        if (m_mode == 0)
            return;
        // Engine() picks its mode from this file through ReadDuzoRootMode, which gives 0 when
        // there is none; the in-process run therefore returns above without writing it. The
        // library must be linked as well, since mode 125 cannot start without it in the program
        // folder.
        QVERIFY(vntest::WriteFileBytes(vn::ProgramDir() + "/RootMode.txt", QByteArray::number(m_mode) + "\n"));
        QVERIFY(QFile::link(vntest::BuildProgramDir() + "/" DUZO_CPPCLI_LIBRARY_NAME, DuzoLibraryFileName()));
    }
    void cleanup()
    {
        // The operations object is a local of its test and is gone by now, also when a failed
        // check left the test early, so the pointer to it has to be cleared.
        SetDuzoFormOperations(nullptr);
        FreeDuzoInterface();
    }

    void commandsThatAreNotSentStillRunDeferredOperations_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("336") << 336;
        QTest::newRow("502") << 502;
        QTest::newRow("300") << 300;
    }
    void commandsThatAreNotSentStillRunDeferredOperations()
    {
        QFETCH(int, command);
        TDuzoInterface session;
        auto bridge = std::make_unique<FakeBridge>();
        // The session takes over the bridge in the next line; this plain pointer stays usable for
        // as long as the session keeps it.
        FakeBridge* fake = bridge.get();
        session.SetBridge(std::move(bridge));
        QStringList log;
        session.PushDeferred(std::make_unique<LogOperation>(log, "a"));
        TBinMsgArgObj message;
        QVERIFY(!session.Execute(command, message));
        QVERIFY(fake->commands.isEmpty());
        // Refusing a command does not skip the end of Execute: the waiting operation has run
        // although the call returned false.
        QCOMPARE(log, QStringList{"a"});
    }

    void deferredOperationsRunInReverseAfterTheOutermostCommand()
    {
        TDuzoInterface session;
        auto bridge = std::make_unique<FakeBridge>();
        FakeBridge* fake = bridge.get();
        session.SetBridge(std::move(bridge));
        QStringList log;
        QList<int> nestingInside;
        fake->answer = [&](int command, TBinMsgArgObj&) {
            // Read from inside the bridge, which shows that the count goes up before the bridge is
            // called.
            nestingInside << session.Nesting();
            if (command == cmdSetData) {
                session.PushDeferred(std::make_unique<LogOperation>(log, "first"));
                session.PushDeferred(std::make_unique<LogOperation>(log, "second"));
                // A command from inside a call-back: nested, so nothing runs yet.
                TBinMsgArgObj nested;
                session.Execute(cmdGetData, nested);
                log << "nested returned";
            }
            return rcSuccess;
        };
        TBinMsgArgObj message;
        QVERIFY(session.Execute(cmdSetData, message));
        // 1 for cmdSetData and 2 for the cmdGetData it runs from inside.
        QCOMPARE(nestingInside, (QList<int>{1, 2}));
        // The operations form a stack, so "second" comes off before "first". Had the nested
        // cmdGetData emptied it, both would stand before "nested returned".
        QCOMPARE(log, (QStringList{"nested returned", "second", "first"}));
        QCOMPARE(session.Nesting(), 0);
        QCOMPARE(session.DeferredCount(), 0);
    }

    void operationsPushedByADeferredOperationRunWhenItsCommandReturns()
    {
        TDuzoInterface session;
        session.SetBridge(std::make_unique<FakeBridge>());
        QStringList log;
        session.PushDeferred(std::make_unique<LogOperation>(log, "outer", [&] {
            session.PushDeferred(std::make_unique<LogOperation>(log, "pushed by outer"));
            TBinMsgArgObj inner;
            session.Execute(cmdGetData, inner); // an outermost command: drains the stack
            log << "outer done";
        }));
        TBinMsgArgObj message;
        session.Execute(cmdGetData, message);
        // The inner command runs when the nesting is back at 0, so it drains what was pushed since
        // "outer" began. If it counted as nested, "pushed by outer" would come after "outer done".
        QCOMPARE(log, (QStringList{"outer", "pushed by outer", "outer done"}));

        // An operation that was already waiting runs after the running one, not inside its command,
        // also when that operation raises.
        log.clear();
        session.PushDeferred(std::make_unique<LogOperation>(log, "waiting"));
        session.PushDeferred(std::make_unique<LogOperation>(log, "failing", [&] {
            TBinMsgArgObj inner;
            session.Execute(cmdGetData, inner);
            throw EDuzoException("operation failed");
        }));
        // "failing" lies on top and runs first. Its inner command must leave "waiting" alone, and
        // the exception then passes out through Execute.
        QVERIFY_THROWS_EXCEPTION(EDuzoException, session.Execute(cmdGetData, message));
        QCOMPARE(log, QStringList{"failing"});
        // The exception did not empty the stack: "waiting" is still there and runs after the next
        // command.
        session.Execute(cmdGetData, message);
        QCOMPARE(log, (QStringList{"failing", "waiting"}));
    }

    void exceptionsKeepTheNestingRight()
    {
        TDuzoInterface session;
        auto bridge = std::make_unique<FakeBridge>();
        FakeBridge* fake = bridge.get();
        session.SetBridge(std::move(bridge));
        QStringList log;
        fake->answer = [&](int, TBinMsgArgObj&) -> int {
            // Pushed before the throw, so the test can see what becomes of an operation whose
            // command fails.
            session.PushDeferred(std::make_unique<LogOperation>(log, "waiting"));
            throw EDuzoException("bridge failed");
        };
        TBinMsgArgObj message;
        QVERIFY_THROWS_EXCEPTION(EDuzoException, session.Execute(cmdGetData, message));
        // A count left at 1 would make later commands look nested, and their deferred operations
        // would never run.
        QCOMPARE(session.Nesting(), 0);
        QVERIFY(log.isEmpty()); // the failed command runs no deferred operation
        fake->answer = {};
        QVERIFY(session.Execute(cmdGetData, message));
        QCOMPARE(log, QStringList{"waiting"});
    }

    void errorCodesRaiseWithThePathText()
    {
        TDuzoInterface session;
        auto bridge = std::make_unique<FakeBridge>();
        FakeBridge* fake = bridge.get();
        session.SetBridge(std::move(bridge));
        fake->answer = [](int, TBinMsgArgObj&) { return int(rcNoReply); };
        // The error text converts the path with 500 on the process-wide session.
        TDuzoInterface& engine = Engine();
        Q_UNUSED(engine);
        TBinMsgArgObj message;
        message.Path().SetPathRec({0, 1, -1, 1, -1});
        try {
            session.Execute(cmdGetData, message);
            QFAIL("no exception");
        } catch (const EDuzoUnknownException& e) {
            // 2 is rcNoReply and 301 is cmdGetData; the path numbers 0, 1 and 1 come out as root
            // 0, form K1 and instance 1.
            QCOMPARE(e.Message(), QString("Unknown error in DC; Errorcode: 2; Command: 301; StrPath: 0 BK1 1 ."));
        }
        int seenCode = 0;
        // With a handler set, an error code goes to it and Execute returns false instead of
        // throwing. Code 1 also gives false but does not reach the handler, which is why it is
        // tried while seenCode is still 0; code 7 does.
        session.OnError = [&](int code, int, const QString&, const TBinMsgArgObj*, const TStrToBinMsgArgObj*) {
            seenCode = code;
        };
        fake->answer = [](int, TBinMsgArgObj&) { return 1; };
        QVERIFY(!session.Execute(cmdGetData, message));
        QCOMPARE(seenCode, 0); // a quiet failure is no error
        fake->answer = [](int, TBinMsgArgObj&) { return 7; };
        QVERIFY(!session.Execute(cmdGetData, message));
        QCOMPARE(seenCode, 7);
    }

    void sessionOperations()
    {
        TDuzoInterface session;
        auto bridge = std::make_unique<FakeBridge>();
        FakeBridge* fake = bridge.get();
        session.SetBridge(std::move(bridge));
        // Scripts the two answers the checks depend on: the undo level is 4, and a request for
        // meta data fails.
        fake->answer = [](int command, TBinMsgArgObj& m) {
            if (command == cmdGetUndoLevel)
                m.Params().Add().SetAsInteger(4);
            return command == cmdGetMeta ? int(rcFailure) : int(rcSuccess);
        };
        TBinPathObj path;
        // The failed meta request does not raise; the type falls back to ftString and the address
        // kind to akNone.
        QCOMPARE(session.GetFieldType(path), int(ftString));
        QCOMPARE(session.GetAddressKind(path), int(akNone));

        session.SetMarkedUndoLevel(9);
        // A marked level is good for one call: the first gives 9 without using the engine's
        // answer, the second gives the engine's 4.
        QCOMPARE(session.GetUndoLevel(0), 9);
        QCOMPARE(session.GetUndoLevel(0), 4);

        QVERIFY(session.BeginUndo(0));
        // While dsfUndoOn is set a second BeginUndo is refused; EndUndo clears the flag again.
        QVERIFY(!session.BeginUndo(0));
        QVERIFY(session.Flags() & dsfUndoOn);
        QVERIFY(session.EndUndo(0));
        QVERIFY(!(session.Flags() & dsfUndoOn));

        // Without this flag EndConversion has to give up before it reaches the bridge. The command
        // list is cleared first, so that earlier commands do not hide one sent here.
        session.SetStateFlags(session.Flags() & ~dsfEndConversionAllowed);
        fake->commands.clear();
        QVERIFY(!session.EndConversion(path));
        QVERIFY(fake->commands.isEmpty());
        QVERIFY(session.BeginConversion(path));
        QCOMPARE(session.Flags() & 3, 1);

        TBinMsgArgObj setData;
        setData.Params().Add().SetAsInteger(3);
        setData.Params().Add().SetAsString("x");
        QVERIFY(session.Execute(cmdSetData, setData));
        // Execute works on the caller's own message: after cmdSetData its parameters are locked
        // and Command holds the number sent.
        QVERIFY(setData.Params().Item(0).IsLocked() && setData.Params().Item(1).IsLocked());
        QCOMPARE(setData.Command, int(cmdSetData));
    }

    void modes()
    {
        if (m_mode != 0)
            QSKIP("the modes are the in-process run's business");
        // 1000 on top of a mode asks for bridge logging and is taken off again, so 1000 means mode
        // 0 with LogBridge on.
        TDuzoInterface logging(1000);
        QCOMPARE(logging.Mode(), 0);
        QVERIFY(logging.LogBridge());
        TDuzoInterface none(123);
        // Mode 123 yields no bridge and no exception; a session without one answers commands with
        // false. Mode 124 raises instead, and its text also goes to the log.
        QVERIFY(!CreateDuzoBridge(123, none));
        TBinMsgArgObj message;
        QVERIFY(!none.Execute(cmdCreateRoot, message));
        QCOMPARE(vntest::RaisedText([&] { CreateDuzoBridge(124, none); }),
                 QString("TDuzoInterface.Create: Engine mode 124 is not available."));
        QVERIFY(vntest::LogTexts().contains("TDuzoInterface.Create: Engine mode 124 is not available."));
        // Without the library in the program folder mode 125 cannot start.
        QVERIFY_THROWS_EXCEPTION(EDcEngineException, CreateDuzoBridge(125, none));
        // The Java bridge's modes run the core in-process and say so.
        QVERIFY(dynamic_cast<TDuzoInProcessBridge*>(CreateDuzoBridge(1000, logging).get()));
        QVERIFY(dynamic_cast<TDuzoInProcessBridge*>(CreateDuzoBridge(7, logging).get()));
        QVERIFY(vntest::LogTexts().contains("TDuzoInterface.Create: engine mode 7 uses the in-process forms-engine core"));

        QCOMPARE(ReadDuzoRootMode(), 0);
        QFile file(vn::ProgramDir() + "/RootMode.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the first line counts, and the number is returned whole, 1125 and not 125. A line
        // that is no number gives 0, the same as a missing file.
        file.write("1125\nrest\n");
        file.close();
        QCOMPARE(ReadDuzoRootMode(), 1125);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("abc\n");
        file.close();
        QCOMPARE(ReadDuzoRootMode(), 0);
        // Leaves the program folder as initTestCase set it up for the tests that follow.
        QVERIFY(file.remove());
    }

    void valuesComeBackWithTypesAndLocks()
    {
        TDuzoInterface& session = Engine();
        QCOMPARE(DuzoInProcessCore(session) == nullptr, m_mode == 125);
        // text and valueType are what a read must give back, which is not always what set stored.
        struct Case { int field; std::function<void(TBinParamObj&)> set; QString text; int valueType; };
        // The field decides the type that comes back: the currency in field 9 returns as a double,
        // and the string written to field 12 as an encoded value. The date in field 11 loses its
        // leading zero, from 02 to 2.
        const QList<Case> cases{
            {1, [](TBinParamObj& p) { p.SetAsInteger(-17); }, "-17", vtInteger},
            {5, [](TBinParamObj& p) { p.SetAsBoolean(true); }, "True", vtBoolean},
            {6, [](TBinParamObj& p) { p.SetAsDouble(2.25); }, "2.25", vtDouble},
            {9, [](TBinParamObj& p) { p.SetAsCurrency(10.5L); }, "10.5", vtDouble},
            {10, [](TBinParamObj& p) { p.SetAsString(QString::fromUtf8("Ærø")); }, QString::fromUtf8("Ærø"), vtString},
            {11, [](TBinParamObj& p) { p.SetAsEncoded("<<2024-02-29>>"); }, "2024-2-29", vtEncoded},
            {12, [](TBinParamObj& p) { p.SetAsString("01017012345"); }, "01017012345", vtEncoded},
        };
        for (const Case& c : cases) {
            TBinMsgArgObj write;
            { const TBinPathObj at = ValuePath(c.field); write.SetPath(&at); }
            c.set(write.Params().Add());
            QVERIFY2(session.Execute(cmdSetData, write), qPrintable(QString::number(c.field)));
            TBinMsgArgObj read;
            { const TBinPathObj at = ValuePath(c.field); read.SetPath(&at); }
            QVERIFY(session.Execute(cmdGetData, read));
            QCOMPARE(read.Params().Count(), 1);
            const TBinParamObj& value = read.Params().Item(0);
            QCOMPARE(value.GetValueType(), c.valueType);
            QCOMPARE(value.AsText(), c.text);
            // The write sent no lock of its own, yet the value comes back locked, because
            // cmdSetData locks what it writes.
            QVERIFY(value.IsLocked());
        }
        TBinMsgArgObj unlock;
        { const TBinPathObj at = ValuePath(1); unlock.SetPath(&at); }
        // False removes the lock but must keep the value: field 1 still holds the -17 of the first
        // case.
        unlock.Params().Add().SetAsBoolean(false);
        QVERIFY(session.Execute(cmdSetLocked, unlock));
        TBinMsgArgObj read;
        { const TBinPathObj at = ValuePath(1); read.SetPath(&at); }
        QVERIFY(session.Execute(cmdGetData, read));
        QVERIFY(!read.Params().Item(0).IsLocked());
        QCOMPARE(read.Params().Item(0).GetAsInteger(), -17);
        QCOMPARE(session.GetFieldTypeName(ValuePath(11)), QString("Date"));
        QCOMPARE(session.GetAddressKindName(ValuePath(11)), QString("Attribute"));
    }

    void notificationsReachObserversAndMayNestCommands()
    {
        TDuzoInterface& session = Engine();
        RecordingObserver observer;
        session.Observers().Add(&observer);
        QStringList log;
        QList<int> nestingInside;
        observer.inside = [&](quint8 kind, TBinMsgArgObj& m) {
            // Noted before the kind is checked, so the second notification is counted too.
            nestingInside << session.Nesting();
            if (kind != 1)
                return;
            session.PushDeferred(std::make_unique<LogOperation>(log, "deferred"));
            TBinMsgArgObj read; // read back inside the notification
            read.SetPath(&m.Path());
            // The new value is already stored when the observer is told, so this nested read gives
            // 250 and not the old value.
            session.Execute(cmdGetData, read);
            log << "read " + read.Params().Item(0).AsText();
        };
        TBinMsgArgObj write;
        { const TBinPathObj at = ValuePath(4); write.SetPath(&at); }
        write.Params().Add().SetAsInteger(250);
        QVERIFY(session.Execute(cmdSetData, write));
        log << "returned";
        // Taken out before the checks below, because a failing check ends the function and the
        // observer with it, while the session lives on until cleanup.
        session.Observers().Remove(&observer);

        QCOMPARE(observer.seen.size(), 2);
        QCOMPARE(observer.seen[0].first, 1); // 402
        QCOMPARE(observer.seen[0].second.Command, int(ntfFieldChanged));
        QCOMPARE(observer.seen[0].second.Header, 991);
        QVERIFY(observer.seen[0].second.Path().IsEqual(ValuePath(4)));
        QCOMPARE(observer.seen[0].second.Params().Item(0).GetAsInteger(), 250);
        QCOMPARE(observer.seen[1].first, 5); // 407
        // The second notification concerns the form and not the field: root 0, form 1, instance 1,
        // and -1 where a field would stand.
        QCOMPARE(observer.seen[1].second.Path().NumbersText(), QString("0 1 -1 1 -1"));
        // Both notifications arrive while cmdSetData is still running, and the nested read causes
        // none of its own.
        QCOMPARE(nestingInside, (QList<int>{1, 1}));
        // The deferred operation waits past the nested read but runs before the outer Execute
        // returns to the caller.
        QCOMPARE(log, (QStringList{"read 250", "deferred", "returned"}));
    }

    void anExceptionInAnObserverDoesNotUnwindThroughTheCore()
    {
        TDuzoInterface& session = Engine();
        RecordingObserver observer;
        session.Observers().Add(&observer);
        observer.inside = [](quint8 kind, TBinMsgArgObj&) {
            if (kind == 1)
                throw EDuzoException("observer failed");
        };
        TBinMsgArgObj write;
        { const TBinPathObj at = ValuePath(1); write.SetPath(&at); }
        write.Params().Add().SetAsInteger(99);
        // The exception is kept until the core is done and only then leaves Execute.
        QVERIFY_THROWS_EXCEPTION(EDuzoException, session.Execute(cmdSetData, write));
        session.Observers().Remove(&observer);
        QCOMPARE(session.Nesting(), 0);
        QCOMPARE(observer.seen.size(), 2); // the core finished its command: 407 still came
        TBinMsgArgObj read;
        { const TBinPathObj at = ValuePath(1); read.SetPath(&at); }
        QVERIFY(session.Execute(cmdGetData, read));
        // The value was stored in spite of the exception, so a caller must not take the exception
        // to mean that nothing was written.
        QCOMPARE(read.Params().Item(0).GetAsInteger(), 99);
    }

    void debugLogWithoutParametersIsAccepted()
    {
        TDuzoInterface& session = Engine();
        TBinMsgArgObj message;
        message.Header = 991;
        QVERIFY(session.Execute(cmdDebugLog, message));
        // There is no in-process core to ask in mode 125, so there only the command's result is
        // checked.
        if (Core* core = DuzoInProcessCore(session))
            QVERIFY(core->DebugLog());
        QVERIFY(session.SetDebugLog(false, "/nowhere/log.dbg"));
        if (Core* core = DuzoInProcessCore(session))
            QVERIFY(!core->DebugLog());
        // The last argument chooses between the fixed MASTER and the given name. A missing slash
        // after the folder is added, and an existing one is not doubled.
        QCOMPARE(DefaultDuzoDebugLogName("/tmp/x", "VN", "ole", false), QString("/tmp/x/VNMASTER.dbg"));
        QCOMPARE(DefaultDuzoDebugLogName("/tmp/x/", "VN", "ole", true), QString("/tmp/x/VNole.dbg"));
    }

    void formInstancesOfARoot()
    {
        TDuzoInterface& session = Engine();
        // Created out of order on purpose: the list must come back sorted by form and then by
        // instance, together with the K1 instance 1 that Engine() made.
        for (int instance : {5, 3}) {
            TBinMsgArgObj form;
            form.Path().SetPathRec({0, 1, -1, instance, -1});
            QVERIFY(session.Execute(cmdCreateForm, form));
        }
        TBinMsgArgObj k2;
        k2.Path().SetPathRec({0, 2, -1, 1, -1});
        QVERIFY(session.Execute(cmdCreateForm, k2));
        const auto list = session.GetFormInstances(0, true);
        QStringList seen;
        for (int i = 0; i < list->Count(); ++i)
            seen << QStringLiteral("%1(%2)").arg(list->Item(i).FormId).arg(list->Item(i).Address->GetInstance());
        QCOMPARE(seen, (QStringList{"K1(1)", "K1(3)", "K1(5)", "K2(1)"}));
    }

    void deferredFormOperations()
    {
        TDuzoInterface& session = Engine();
        SimpleFormOperations forms;
        SetDuzoFormOperations(&forms);
        RecordingObserver observer;
        session.Observers().Add(&observer);
        // Two creations requested during one evaluation run after it, the later one first.
        observer.inside = [&](quint8 kind, TBinMsgArgObj&) {
            if (kind != 1)
                return;
            session.PushDeferred(std::make_unique<TDuzoCreateFormStackObject>(0, "K1", 10));
            session.PushDeferred(std::make_unique<TDuzoCreateFormStackObject>(0, "K1", 11));
            // The core is still evaluating here, so neither creation may have reached the form
            // operations.
            QCOMPARE(forms.calls, QStringList());
        };
        TBinMsgArgObj write;
        { const TBinPathObj at = ValuePath(1); write.SetPath(&at); }
        write.Params().Add().SetAsInteger(1);
        QVERIFY(session.Execute(cmdSetData, write));
        session.Observers().Remove(&observer);
        QCOMPARE(forms.calls, (QStringList{"create K1 11", "create K1 10"}));
        QVERIFY(forms.FormExists("", 0, "K1", 10) && forms.FormExists("", 0, "K1", 11));

        // Deleting every instance tries only the numbers from the first to the last.
        forms.calls.clear();
        forms.first = 10;
        forms.last = 12;
        // Instance -1 asks for all instances. The range comes from first and last, here 10 to 12:
        // 10 and 11 exist and are deleted, while 12 is only asked for. Instance 1 lies outside the
        // range and is not touched.
        session.PushDeferred(std::make_unique<TDuzoDeleteFormStackObject>(0, "K1", -1));
        TBinMsgArgObj any;
        // Any outermost command would do; it is sent only to make the deferred deletion run.
        session.Execute(cmdRootUpdated, any);
        QCOMPARE(forms.calls, (QStringList{"exists K1 10", "delete K1 10", "exists K1 11", "delete K1 11",
                                           "exists K1 12"}));
        // FormExists logs a call of its own, so this check has to come after the comparison of the
        // call list.
        QVERIFY(!forms.FormExists("", 0, "K1", 10));

        // The current field: high word times 65536 plus the field number.
        QVERIFY(TDuzoChangeCurrFieldObject(0, "K1", 1, 1, 7, 3).Execute());
        TBinMsgArgObj read;
        read.Path().SetFromText("0 BK1 1 sid1 CurrField");
        QVERIFY(session.Execute(cmdGetData, read));
        // 3 * 65536 + 7 = 196615, from the last two arguments above: field 7 and high word 3.
        QCOMPARE(read.Params().Item(0).GetAsInteger(), 196615);
        QVERIFY(!TDuzoChangeCurrFieldObject(0, "K1", 1, 3, 7, 0).Execute()); // there is no page 3
    }
};

VN_TEST_CLASS(TstDuzoInterface);
// Registers the same class under a second name while the program's static objects are set up,
// because the plain registration cannot pass a mode.
static const bool vn_registered_TstDuzoInterfaceLibrary = vntest::RegisterTestClass(
    "TstDuzoInterfaceLibrary", [] { return std::unique_ptr<QObject>(new TstDuzoInterface(125)); });
#include "tst_DuzoInterface.moc"
