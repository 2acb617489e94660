/*
 * Checks what Core keeps over many commands: rows of endless blocks, undo levels, roots saved to
 * files and read back, events, and the compact storage of single values. Each test row starts with
 * a new core on forms.dzs, where root 0 holds instance 1 of form A. The file tests save from that
 * core and mostly read into a second one under another root number, so a value found there must
 * have come through the file. Three hosts take part: one records notifications, the other two
 * answer Convert by editing the storage path inside the message. Damaged files are written by hand
 * as XML.
 */
#include "Engines/DuzoCore/Core.h"

#include <QTemporaryDir>
#include <bit>
#include <QTest>

#include "common/TestSupport.h"

using namespace vn::duzo;

// Lets storedValuesKeepEveryPart use CoreValue as a column type of its test data. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(vn::duzo::CoreValue)

namespace {

class ChangeRecordingHost : public IEngineHost
{
public:
    QList<CoreMessage> seen;
    void Notify(CoreMessage& message) noexcept override { seen.append(message); }
    bool Convert(CoreMessage&) noexcept override { return true; }
    // "text path = value text" of every 402, in order.
    QStringList Changes(Core& core) const
    {
        // The paths become text when the list is asked for, not when the message came in, so the
        // core passed here must be the one that sent the messages.
        QStringList list;
        for (const CoreMessage& m : seen)
            if (m.Command == ntfFieldChanged) {
                QString text;
                core.PathToText(m.Path, text);
                // An integer is printed from Integer and any other type from Text. The number of a
                // changed Double or Boolean therefore does not show in the list, and neither does
                // the lock.
                list << text + " = " + (m.Params[0].Value.Type == vtInteger ? QString::number(m.Params[0].Value.Integer)
                                                                            : m.Params[0].Value.Text);
            }
        return list;
    }
};

// Answers the conversion call-backs of a load: the version is accepted, instance 2 of A is
// refused, field 1 of A moves to field 30 on page 3, field 5 is dropped; everything is recorded.
class MovingHost : public IEngineHost
{
public:
    // Holds 405 with the version text, or the command with form, instance and field, as in "317 BA
    // 1 1".
    QStringList asked;
    void Notify(CoreMessage&) noexcept override {}
    bool Convert(CoreMessage& message) noexcept override
    {
        // Points into the message itself, or is null when there is no parameter or no storage
        // path. It is const: changes are made through the message below.
        const CoreStoragePath* path =
            message.Params.isEmpty() || !message.Params[0].Storage ? nullptr : &*message.Params[0].Storage;
        // Handled before the path is looked at, because this message brings the version as the
        // text of its first parameter.
        if (message.Command == ntfConversion) {
            asked << QStringLiteral("405 ") + message.Params.value(0).Value.Text;
            return true;
        }
        if (!path)
            return true;
        // Recorded before anything is changed, so the list shows the address the value has in the
        // file.
        asked << QStringLiteral("%1 %2 %3 %4").arg(message.Command).arg(path->Form).arg(path->Inst).arg(path->Field);
        // False keeps the instance out of the loaded root. Here that is instance 2, whatever the
        // form.
        if (message.Command == cmdCreateForm)
            return path->Inst != 2;
        // False drops this one value, and the load goes on with the next.
        if (path->Field == 5)
            return false;
        // Page and field are replaced and the rest of the path stays, so the value lands in the
        // same instance at sid3 F30.
        if (path->Field == 1) {
            message.Params[0].Storage->Page = 3;
            message.Params[0].Storage->Field = 30;
        }
        return true;
    }
};

// Moves row 1 of the block of A to row 4 and records the rows asked about.
class RowMovingHost : public IEngineHost
{
public:
    QStringList asked;
    void Notify(CoreMessage&) noexcept override {}
    bool Convert(CoreMessage& message) noexcept override
    {
        // Lets the version and the creation of instances pass unchanged, since just the values
        // matter here.
        if (message.Command != cmdSetData || message.Params.isEmpty() || !message.Params[0].Storage)
            return true;
        // A reference, so the edits below reach the core through the message.
        CoreStoragePath& path = *message.Params[0].Storage;
        // A value outside an endless block has a negative row.
        if (path.Row < 0)
            return true;
        asked << QStringLiteral("%1 %2 %3 %4 %5").arg(path.Form).arg(path.Inst).arg(path.Endless).arg(path.Row).arg(path.Field);
        // The name of the block is cleared along with the move, so the core has to find the block
        // again from page and field.
        if (path.Row == 1) {
            path.Row = 4;
            path.Endless.clear();
        }
        return true;
    }
};

CoreParam StateParamOf(const CoreValue& value)
{
    CoreParam p;
    p.Value = value;
    return p;
}

} // namespace

// Endless rows, undo levels, saved roots, named events and the built-in attributes.
class TstDuzoCoreState : public QObject
{
    Q_OBJECT

    std::unique_ptr<Core> m_core;
    ChangeRecordingHost m_host;

    // Without a core given, the path is looked up in m_core. Paths for a second core must name it,
    // since its instances and rows are its own.
    CorePath PathOf(const QString& text, Core* core = nullptr)
    {
        CorePath path;
        if (!(core ? core : m_core.get())->TextToPath(text, path))
            qWarning("no path for %s", qPrintable(text));
        return path;
    }
    int Run(CoreMessage& m, Core* core = nullptr) { return (core ? core : m_core.get())->Execute(m); }
    // Each value becomes one parameter, in the order given. The message is local, so commands that
    // answer in their parameters need the other overload.
    int Run(int command, const CorePath& path, QList<CoreValue> values = {}, Core* core = nullptr)
    {
        CoreMessage m;
        m.Command = command;
        m.Path = path;
        for (const CoreValue& v : values)
            m.Params << StateParamOf(v);
        return Run(m, core);
    }
    // Replaces the lock of the value passed in. Values are locked unless the caller says
    // otherwise, so the tests that need an unlocked one pass false.
    int Write(const QString& path, CoreValue value, bool locked = true)
    {
        value.Locked = locked ? 1 : 0;
        return Run(cmdSetData, PathOf(path), {value});
    }
    // A path that names nothing and a read that fails both give Undefined, without the warning
    // that PathOf prints. Reading something that may be missing is therefore quiet.
    CoreValue Read(const QString& text, Core* core = nullptr)
    {
        CoreMessage m;
        m.Command = cmdGetData;
        if (!(core ? core : m_core.get())->TextToPath(text, m.Path) || Run(m, core) != rcSuccess)
            return CoreValue::MakeUndefined();
        return m.Params[0].Value;
    }
    // Returns Integer whatever the type is, so it suits paths that are known to hold whole
    // numbers.
    qint64 ReadInt(const QString& text) { return Read(text).Integer; }
    // True when the text can be resolved, which needs the root, the instance and a named row to be
    // there. It does not say that a value was ever written.
    bool Exists(const QString& text, Core* core = nullptr)
    {
        CorePath path;
        return (core ? core : m_core.get())->TextToPath(text, path);
    }

private slots:
    void init()
    {
        m_core = std::make_unique<Core>(Schema::Parse(vntest::FixtureText("duzo/forms.dzs")));
        m_host = ChangeRecordingHost();
        m_core->SetHost(&m_host);
        QCOMPARE(Run(cmdCreateRoot, CorePath{0}), int(rcSuccess));
        // Form 1 is A, written BA in text paths. Form 2 is B, written BB.
        QCOMPARE(Run(cmdCreateForm, CorePath{0, 1, -1, 1}), int(rcSuccess));
    }

    void builtinAttributes()
    {
        // Page captions in page order, a modal page marked; required and excluded forms as the
        // program's list texts.
        QCOMPARE(Read("0 BA 1 TabCaption").Text, QString("[\"Start\",\"#Modal\",\"End\"]"));
        // Requires is a list of lists and Excludes a flat one, so the brackets differ.
        QCOMPARE(Read("0 BA 1 Requires").Text, QString("[[\"BB\"]]"));
        QCOMPARE(Read("0 BA 1 Excludes").Text, QString("[\"BX\"]"));
        // Nobody has written these attributes yet, but those the core must answer with a value
        // already have one of the right type.
        QCOMPARE(Read("0 BA 1 sid2 PageIsVisible").Type, int(vtBoolean));
        QCOMPARE(Read("0 BA 1 sid3 CurrField").Type, int(vtInteger));
        QCOMPARE(Read("0 BA 1 sid1 FieldNotes").Type, int(vtNothing));
        QCOMPARE(Read("0 BA 1 sid2 Rows RowCount").Integer, 0);
        // With no rows CurrRow is 0, just as it is when the first row is current. RowCount tells
        // the two cases apart.
        QCOMPARE(Read("0 BA 1 sid2 Rows CurrRow").Integer, 0);
    }

    void rowsKeepCountAndCurrentRowInStep()
    {
        const CorePath block = PathOf("0 BA 1 sid2 Rows");
        // The message is built anew in each round, because the command writes the number of the
        // new row into its path.
        for (int i = 0; i < 3; ++i) {
            CoreMessage add;
            add.Command = cmdEndlessAddRow;
            add.Path = PathOf("0 BA 1 sid2 F20 value"); // any node inside the block will do
            QCOMPARE(Run(add), int(rcSuccess));
            // Rows count from 0, so the first row added is row 0, and it can be written to at
            // once.
            QCOMPARE(add.Path.Row, i);
            QCOMPARE(Write(QStringLiteral("0 BA 1 sid2 Rows %1 F20 value").arg(i), CoreValue::MakeString(QString("r%1").arg(i))), int(rcSuccess));
        }
        QCOMPARE(ReadInt("0 BA 1 sid2 Rows RowCount"), 3);
        // Each added row becomes the current one, so after three it is row 2.
        QCOMPARE(ReadInt("0 BA 1 sid2 Rows CurrRow"), 2);

        // Inserting before row 1 shifts rows 1 and 2 down and makes the new row current.
        m_host.seen.clear();
        // Copied from the block's path, which has no row. The rest of the test changes just Row.
        CorePath at = block;
        at.Row = 1;
        QCOMPARE(Run(cmdEndlessInsertRow, at), int(rcSuccess));
        // The order matters too: the count goes from 3 to 4 first, then the current row from 2 to
        // 1.
        QCOMPARE(m_host.Changes(*m_core), (QStringList{"0 BA 1 sid2 Rows RowCount = 4", "0 BA 1 sid2 Rows CurrRow = 1"}));
        // The rows now hold r0, nothing, r1 and r2. The new row starts empty and does not copy a
        // neighbour.
        QCOMPARE(Read("0 BA 1 sid2 Rows 1 F20 value").Type, int(vtNothing));
        QCOMPARE(Read("0 BA 1 sid2 Rows 2 F20 value").Text, QString("r1"));
        // The block may be left out before the row, as the other containers may.
        QCOMPARE(Read("0 BA 1 sid2 2 F20 value").Text, QString("r1"));
        // Both spellings give the same numbers, so a path that leaves the block out is no separate
        // address.
        QCOMPARE(PathOf("0 BA 1 sid2 2 F20 value"), PathOf("0 BA 1 sid2 Rows 2 F20 value"));
        CorePath outside;
        QVERIFY(!m_core->TextToPath(QStringLiteral("0 BA 1 sid1 0 F1 value"), outside)); // not in a block

        // Deleting the last row moves the current row onto the new last row.
        QCOMPARE(Write("0 BA 1 sid2 Rows CurrRow", CoreValue::MakeInteger(3)), int(rcSuccess));
        at.Row = 3;
        // Row 3 held r2 and was current. With the count down to 3 the current row moves from 3 to
        // 2.
        QCOMPARE(Run(cmdEndlessDeleteRow, at), int(rcSuccess));
        QCOMPARE(ReadInt("0 BA 1 sid2 Rows RowCount"), 3);
        QCOMPARE(ReadInt("0 BA 1 sid2 Rows CurrRow"), 2);
        QCOMPARE(Read("0 BA 1 sid2 Rows 2 F20 value").Text, QString("r1"));
        QVERIFY(!Exists("0 BA 1 sid2 Rows 3 F20 value"));

        // Rows that do not exist cannot be deleted or inserted after.
        at.Row = 3;
        // Rows 0 to 2 are left, so there is no row 3 to delete.
        QCOMPARE(Run(cmdEndlessDeleteRow, at), int(rcFailure));
        // A row put in at 4 would leave a gap at 3.
        at.Row = 4;
        QCOMPARE(Run(cmdEndlessInsertRow, at), int(rcFailure));
        QCOMPARE(Run(cmdEndlessAddRow, PathOf("0 BA 1 sid1 F1 value")), int(rcFailure)); // not in a block

        // Writing RowCount drops rows at the end and clamps the current row.
        QCOMPARE(Write("0 BA 1 sid2 Rows RowCount", CoreValue::MakeInteger(1)), int(rcSuccess));
        // The current row was 2, and with one row left the nearest that exists is 0.
        QCOMPARE(ReadInt("0 BA 1 sid2 Rows CurrRow"), 0);
        QVERIFY(!Exists("0 BA 1 sid2 Rows 1 F20 value"));
        // One above the limit is refused as a whole and not cut down to it.
        QCOMPARE(Write("0 BA 1 sid2 Rows RowCount", CoreValue::MakeInteger(Core::kMaxRows + 1)), int(rcFailure));

        // Deleting the only row leaves the current row as it was.
        at.Row = 0;
        QCOMPARE(Run(cmdEndlessDeleteRow, at), int(rcSuccess));
        QCOMPARE(ReadInt("0 BA 1 sid2 Rows RowCount"), 0);
        // It stays 0 although row 0 is gone, the same state as in a block that never had a row.
        QCOMPARE(ReadInt("0 BA 1 sid2 Rows CurrRow"), 0);
    }

    void undoRestoresValuesLocksRowsAndInstances()
    {
        // Value 1, locked, and one row are the state that the undo has to bring back.
        QCOMPARE(Write("0 BA 1 sid1 F1 value", CoreValue::MakeInteger(1)), int(rcSuccess));
        QCOMPARE(Run(cmdEndlessAddRow, PathOf("0 BA 1 sid2 Rows")), int(rcSuccess));
        QCOMPARE(Run(cmdBeginUndo, CorePath{0}), int(rcSuccess));
        // A message of its own, because the level comes back in its first parameter.
        CoreMessage level;
        level.Command = cmdGetUndoLevel;
        level.Path = CorePath{0};
        QCOMPARE(Run(level), int(rcSuccess));
        QCOMPARE(level.Params[0].Value.Integer, 1);

        // Level 1 changes the value and drops its lock, adds a second row with a text, and creates
        // an instance of form B.
        QCOMPARE(Write("0 BA 1 sid1 F1 value", CoreValue::MakeInteger(2), false), int(rcSuccess));
        QCOMPARE(Run(cmdEndlessAddRow, PathOf("0 BA 1 sid2 Rows")), int(rcSuccess));
        QCOMPARE(Write("0 BA 1 sid2 Rows 1 F20 value", CoreValue::MakeString("new")), int(rcSuccess));
        QCOMPARE(Run(cmdCreateForm, CorePath{0, 2, -1, 1}), int(rcSuccess));
        QCOMPARE(Run(cmdBeginUndo, CorePath{0}), int(rcSuccess)); // a nested level
        // Level 2 deletes the instance that level 1 changed. The undo has to bring the instance
        // back before it can restore the older values in it.
        QCOMPARE(Run(cmdDeleteForm, PathOf("0 BA 1")), int(rcSuccess));

        // Undo to a level at or above the current one changes nothing.
        QCOMPARE(Run(cmdUndoTo, CorePath{0}, {CoreValue::MakeInteger(2)}), int(rcSuccess));
        // Two levels are open, so going back to level 2 is no step at all and the instance stays
        // deleted.
        QVERIFY(!Exists("0 BA 1"));

        m_host.seen.clear();
        // Unwinds both levels in one command, the deletion first and then the changes below it.
        QCOMPARE(Run(cmdUndoTo, CorePath{0}, {CoreValue::MakeInteger(0)}), int(rcSuccess));
        QCOMPARE(Read("0 BA 1 sid1 F1 value").Integer, 1);
        QCOMPARE(Read("0 BA 1 sid1 F1 value").Locked, 1);
        QCOMPARE(ReadInt("0 BA 1 sid2 Rows RowCount"), 1);
        // The row added in level 1 is gone together with its text, and so is the instance of form
        // B.
        QVERIFY(!Exists("0 BA 1 sid2 Rows 1 F20 value"));
        QVERIFY(!Exists("0 BB 1"));
        // The restored values are announced, the instance they belong to once.
        const QStringList changes = m_host.Changes(*m_core);
        // Looks for single entries and not for a whole list, so the order of the restored values
        // is left open.
        QVERIFY2(changes.contains("0 BA 1 sid1 F1 value = 1"), qPrintable(changes.join("; ")));
        QVERIFY(changes.contains("0 BA 1 sid2 Rows RowCount = 1"));
        QCOMPARE(m_host.seen.last().Command, int(ntfInstanceChanged));

        // The message still holds the earlier answer. The command replaces the first parameter and
        // does not append, so Params[0] is the new level.
        QCOMPARE(Run(level), int(rcSuccess));
        QCOMPARE(level.Params[0].Value.Integer, 0);
        QCOMPARE(Run(cmdUndoTo, CorePath{0}, {CoreValue::MakeInteger(-1)}), int(rcFailure));
        // No level is open any more, and ending one still succeeds.
        QCOMPARE(Run(cmdEndUndo, CorePath{0}), int(rcSuccess));
        QCOMPARE(Run(cmdBeginUndo, CorePath{7}), int(rcFailure)); // no such root
    }

    void savedRootLoadsWithEqualValues()
    {
        // The writes below refer to these paths by index, so a new path belongs at the end. Index
        // 10, the current row, is not written: adding three rows has set it to 2.
        const QStringList paths{"0 BA 1 sid1 F1 value", "0 BA 1 sid1 F2 value", "0 BA 1 sid1 F3 value",
                                "0 BA 1 sid1 F4 value", "0 BA 1 sid1 F5 value", "0 BA 1 sid1 F6 value",
                                "0 BA 1 sid1 F7 value", "0 BA 1 sid1 F8 value", "0 BA 1 sid2 Rows 0 F20 value",
                                "0 BA 1 sid2 Rows 2 F21 value", "0 BA 1 sid2 Rows CurrRow", "0 BA 3 sid1 F2 value",
                                "0 BA 1 sid3 F30 value", "0 BA 1 sid1 FieldNotes"};
        // Instance 2 is left out on purpose, so a loader that numbered instances one after another
        // would be noticed.
        QCOMPARE(Run(cmdCreateForm, CorePath{0, 1, -1, 3}), int(rcSuccess));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Run(cmdEndlessAddRow, PathOf("0 BA 1 sid2 Rows")), int(rcSuccess));
        QCOMPARE(Write(paths[0], CoreValue::MakeInteger(-7)), int(rcSuccess));
        QCOMPARE(Write(paths[1], CoreValue::MakeString("nothing")), int(rcSuccess)); // reads like the marker
        // A leap day, given as plain text to a date field.
        QCOMPARE(Write(paths[2], CoreValue::MakeString("2024-2-29")), int(rcSuccess));
        QCOMPARE(Write(paths[3], CoreValue::MakeString("01017012345")), int(rcSuccess));
        // The sum is 0.30000000000000004 and not 0.3. It survives only if the file holds 17
        // significant digits.
        QCOMPARE(Write(paths[4], CoreValue::MakeDouble(0.1 + 0.2)), int(rcSuccess));
        QCOMPARE(Write(paths[5], CoreValue::MakeDouble(0.25), false), int(rcSuccess)); // unlocked
        QCOMPARE(Write(paths[6], CoreValue::MakeBoolean(true)), int(rcSuccess));
        QCOMPARE(Write(paths[7], CoreValue::MakeEncoded("[a, \"b, c\"]")), int(rcSuccess));
        // A letter outside ASCII, angle brackets, an ampersand and quotes: characters that XML
        // must encode or escape.
        QCOMPARE(Write(paths[8], CoreValue::MakeString("første <rad> & \"mer\"")), int(rcSuccess));
        QCOMPARE(Write(paths[9], CoreValue::MakeInteger(12)), int(rcSuccess));
        // Spaces at both ends are lost if the reader trims the text.
        QCOMPARE(Write(paths[11], CoreValue::MakeString("  spaced  ")), int(rcSuccess));
        QCOMPARE(Write(paths[12], CoreValue::MakeNothing()), int(rcSuccess)); // a locked Nothing
        QCOMPARE(Write(paths[13], CoreValue::MakeUndefined()), int(rcSuccess));

        // The directory is deleted at the end of the scope, so the file has to be loaded before
        // this function returns.
        QTemporaryDir dir;
        const QString file = dir.filePath("root.xml");
        QCOMPARE(Run(cmdSaveRoot, CorePath{0}, {CoreValue::MakeString(file), CoreValue::MakeString("2024.1")}),
                 int(rcSuccess));

        // Has the same definitions but its own state. Root 5 instead of 0 shows that the number in
        // the file does not decide where the values go.
        Core fresh(Schema::Parse(vntest::FixtureText("duzo/forms.dzs")));
        QCOMPARE(Run(cmdCreateRoot, CorePath{5}, {}, &fresh), int(rcSuccess));
        CoreMessage load;
        load.Command = cmdLoadRoot;
        load.Path = CorePath{5};
        // The second text is the version of the program that loads, which differs from the version
        // that saved.
        load.Params << StateParamOf(CoreValue::MakeString(file)) << StateParamOf(CoreValue::MakeString("2025.1"));
        QCOMPARE(Run(load, &fresh), int(rcSuccess));
        // The first parameter went in as the file name and comes back as the version written when
        // the file was saved.
        QCOMPARE(load.Params.value(0).Value.Text, QString("2024.1"));
        for (const QString& path : paths) {
            const CoreValue saved = Read(path);
            // Replaces the first character, the root number, so "0 BA 1 ..." is read as "5 BA 1
            // ..." in the other core.
            const CoreValue loaded = Read(QString(path).replace(0, 1, "5"), &fresh);
            // The lock is compared on its own as well, since it too has to survive the file.
            QVERIFY2(saved.SameValue(loaded) && saved.Locked == loaded.Locked, qPrintable(path));
        }
        QCOMPARE(Read("5 BA 1 sid2 Rows RowCount", &fresh).Integer, 3);
        QVERIFY(Exists("5 BA 3", &fresh));
        QVERIFY(!Exists("5 BA 2", &fresh));
    }

    // The same file is loaded with and without the conversion command, which shows that the host
    // is asked because of that command and not because the file is old.
    void convertedRootsHandTheirValuesToTheProgram_data()
    {
        QTest::addColumn<bool>("converting");
        QTest::newRow("converted") << true;
        QTest::newRow("not converted") << false;
    }
    void convertedRootsHandTheirValuesToTheProgram()
    {
        QFETCH(bool, converting);
        // This instance holds no values. The host refuses it, and it must still be in the file to
        // be asked about.
        QCOMPARE(Run(cmdCreateForm, CorePath{0, 1, -1, 2}), int(rcSuccess));
        QCOMPARE(Write("0 BA 1 sid1 F1 value", CoreValue::MakeInteger(7)), int(rcSuccess));
        QCOMPARE(Write("0 BA 1 sid1 F5 value", CoreValue::MakeDouble(1.5)), int(rcSuccess));
        QCOMPARE(Write("0 BA 1 sid1 F2 value", CoreValue::MakeString("kept")), int(rcSuccess));
        QTemporaryDir dir;
        const QString file = dir.filePath("old.xml");
        QCOMPARE(Run(cmdSaveRoot, CorePath{0}, {CoreValue::MakeString(file), CoreValue::MakeString("2013.1")}),
                 int(rcSuccess));

        Core fresh(Schema::Parse(vntest::FixtureText("duzo/forms.dzs")));
        MovingHost host;
        fresh.SetHost(&host);
        QCOMPARE(Run(cmdCreateRoot, CorePath{5}, {}, &fresh), int(rcSuccess));
        // Must come before the load, since the core asks the host while it reads.
        if (converting)
            QCOMPARE(Run(cmdBeginConversion, CorePath{5}, {}, &fresh), int(rcSuccess));
        QCOMPARE(Run(cmdLoadRoot, CorePath{5}, {CoreValue::MakeString(file)}, &fresh), int(rcSuccess));
        // Succeeds also when no conversion was begun.
        QCOMPARE(Run(cmdEndConversion, CorePath{5}, {}, &fresh), int(rcSuccess));
        // F1 held 7. With the conversion it is found at F30 and F1 reads 0; without it the two are
        // the other way round.
        QCOMPARE(Read("5 BA 1 sid3 F30 value", &fresh).Integer, converting ? 7 : 0);
        QCOMPARE(Read("5 BA 1 sid1 F1 value", &fresh).Integer, converting ? 0 : 7);
        // The dropped field is as if never written, so it reads as Nothing and not as 0.0.
        QCOMPARE(Read("5 BA 1 sid1 F5 value", &fresh).Type, converting ? int(vtNothing) : int(vtDouble));
        QCOMPARE(Read("5 BA 1 sid1 F2 value", &fresh).Text, QString("kept"));
        QCOMPARE(Exists("5 BA 2", &fresh), !converting);
        QCOMPARE(host.asked.contains("405 2013.1"), converting);
        // The address before the move: command 317 for field 1 of instance 1.
        QCOMPARE(host.asked.contains("317 BA 1 1"), converting);
        // The question about an instance names no field, which shows as -1.
        QCOMPARE(host.asked.contains("302 BA 2 -1"), converting);
    }

    // A file saved by 322 in which instance 1 and 3 of A hold values, instance 1 two rows.
    QString SaveLendingRoot(const QTemporaryDir& dir)
    {
        // The results are not checked here: QCOMPARE leaves the function with a plain return,
        // which one that returns a value cannot contain. A failure shows later as a wrong value in
        // the calling test.
        Run(cmdCreateForm, CorePath{0, 1, -1, 3});
        for (int i = 0; i < 2; ++i)
            Run(cmdEndlessAddRow, PathOf("0 BA 1 sid2 Rows"));
        Write("0 BA 1 sid1 F1 value", CoreValue::MakeInteger(11));
        Write("0 BA 1 sid2 Rows 1 F20 value", CoreValue::MakeString("second row"));
        Write("0 BA 3 sid1 F1 value", CoreValue::MakeInteger(33));
        // Left unlocked, so the file holds a value without a lock as well.
        Write("0 BA 3 sid1 F5 value", CoreValue::MakeDouble(2.5), false);
        const QString file = dir.filePath("lending.xml");
        Run(cmdSaveRoot, CorePath{0}, {CoreValue::MakeString(file), CoreValue::MakeString("2013.1")});
        return file;
    }
    // The first parameter carries two things, the name of the file and the place in it. The path
    // of the message names the root of the core that asks, which may have another number than the
    // root in the file.
    CoreMessage FileMessage(int command, int root, const QString& file, const CoreStoragePath& storage)
    {
        CoreMessage m;
        m.Command = command;
        m.Path = CorePath{root};
        m.Params << StateParamOf(CoreValue::MakeString(file)) << StateParamOf(CoreValue::MakeString("2025.1"));
        m.Params[0].Storage = storage;
        return m;
    }

    // The columns are the instance asked for, those the target already has, the number the copy
    // should get (-1 for a refusal) and the value its F1 should hold.
    void formsAreTakenOverFromAnotherFile_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<int>("created");
        QTest::addColumn<int>("firstField");
        // Number 3 is free in the target, so the copy keeps it, and its F1 is 33.
        QTest::newRow("its own number") << 3 << QList<int>{1} << 3 << 33;
        // Number 1 is taken, so the copy becomes 2, but what is read is still instance 1 with 11.
        QTest::newRow("number taken: the lowest free") << 1 << QList<int>{1} << 2 << 11;
        // The first instance of the form in the file is 1. Numbers 1 and 2 are taken in the
        // target, so the copy becomes 3.
        QTest::newRow("0 takes the form's first") << 0 << QList<int>{1, 2} << 3 << 11;
        QTest::newRow("not in the file") << 7 << QList<int>{1} << -1 << 0;
    }
    void formsAreTakenOverFromAnotherFile()
    {
        QFETCH(int, wanted);
        QFETCH(QList<int>, present);
        QFETCH(int, created);
        QFETCH(int, firstField);
        QTemporaryDir dir;
        const QString file = SaveLendingRoot(dir);
        Core other(Schema::Parse(vntest::FixtureText("duzo/forms.dzs")));
        ChangeRecordingHost host;
        other.SetHost(&host);
        Run(cmdCreateRoot, CorePath{7}, {}, &other);
        for (int inst : present) {
            Run(cmdCreateForm, CorePath{7, 1, -1, inst}, {}, &other);
            // The 5 differs from the 11 and 33 in the file, so a copy that overwrote an existing
            // instance would show below.
            QCOMPARE(Run(cmdSetData, PathOf(QStringLiteral("7 BA %1 sid1 F1 value").arg(inst), &other),
                         {CoreValue::MakeInteger(5)}, &other),
                     int(rcSuccess));
        }
        host.seen.clear();
        CoreStoragePath storage;
        // The root inside the file, as it was saved. The target is root 7.
        storage.Root = 0;
        storage.Form = QStringLiteral("BA");
        storage.Inst = wanted;
        CoreMessage read = FileMessage(cmdReadFormFromFile, 7, file, storage);
        // A negative number in the column stands for a refused command.
        QCOMPARE(Run(read, &other), created < 0 ? int(rcFailure) : int(rcSuccess));
        for (int inst : present)
            QCOMPARE(Read(QStringLiteral("7 BA %1 sid1 F1 value").arg(inst), &other).Integer, 5);
        if (created < 0) {
            // A refused copy announces nothing. The checks after this need an instance that was
            // created.
            QVERIFY(host.seen.isEmpty());
            return;
        }
        const QString at = QStringLiteral("7 BA %1 ").arg(created);
        QCOMPARE(Read(at + "sid1 F1 value", &other).Integer, firstField);
        QVERIFY(!host.seen.isEmpty());
        // The new instance is announced before any of its values, so a host knows it when the
        // values arrive.
        QCOMPARE(host.seen.first().Command, int(ntfInstanceCreated));
        QCOMPARE(host.seen.first().Path, (CorePath{7, 1, -1, created, -1}));
        // A first field of 11 means that instance 1 was copied, the one with two rows. Otherwise
        // it was instance 3, which holds 2.5 in F5.
        if (firstField == 11) {
            QCOMPARE(Read(at + "sid2 Rows RowCount", &other).Integer, 2);
            QCOMPARE(Read(at + "sid2 Rows 1 F20 value", &other).Text, QString("second row"));
        } else {
            QCOMPARE(Read(at + "sid1 F5 value", &other).Number, 2.5);
        }
    }

    void valuesAndInstancesOfAnotherFileAreRead()
    {
        QTemporaryDir dir;
        const QString file = SaveLendingRoot(dir);
        Core other(Schema::Parse(vntest::FixtureText("duzo/forms.dzs")));
        Run(cmdCreateRoot, CorePath{7}, {}, &other);
        // A type of -1 means that the read should be refused. The text is then not looked at.
        struct Case
        {
            CoreStoragePath path;
            int type;
            QString text;
        };
        // After the form come instance, page, row and field. The third entry is thus row 1 of
        // field 20 on page 2 in instance 1, and a row of -1 is a field outside a block.
        const Case cases[] = {
            {{QString(), 0, "BA", 3, 1, -1, 1, {}, {}, "value"}, vtInteger, "33"},
            {{QString(), 0, "BA", 3, 1, -1, 5, {}, {}, "value"}, vtDouble, "2.5"},
            {{QString(), 0, "BA", 1, 2, 1, 20, {}, {}, "value"}, vtString, "second row"},
            {{QString(), 0, "BA", 3, 1, -1, 2, {}, {}, "value"}, -1, {}},  // never written
            {{QString(), 0, "BB", 1, 1, -1, 1, {}, {}, "value"}, -1, {}},  // no such form in the file
        };
        for (const Case& c : cases) {
            // A new message for each case, since the answer is written into its parameters.
            CoreMessage read = FileMessage(cmdReadValueFromFile, 7, file, c.path);
            const int result = Run(read, &other);
            QCOMPARE(result, c.type < 0 ? int(rcFailure) : int(rcSuccess));
            if (c.type < 0)
                continue;
            const CoreValue& value = read.Params.value(0).Value;
            QCOMPARE(value.Type, c.type);
            // Each type is turned into text from the member it uses, so one text column serves
            // them all.
            QCOMPARE(value.Type == vtString ? value.Text
                     : value.Type == vtDouble ? QString::number(value.Number)
                                              : QString::number(value.Integer),
                     c.text);
        }
        // A file that does not exist is refused like a value that is not there.
        CoreMessage missing = FileMessage(cmdReadValueFromFile, 7, dir.filePath("none.xml"), cases[0].path);
        QCOMPARE(Run(missing, &other), int(rcFailure));

        CoreMessage list;
        list.Command = cmdListFileForms;
        list.Path = CorePath{7};
        list.Params << StateParamOf(CoreValue::MakeString(file)) << StateParamOf(CoreValue::MakeString("2025.1"));
        QCOMPARE(Run(list, &other), int(rcSuccess));
        QStringList listed;
        // Each instance in the file gives one parameter: Storage has its name and number in the
        // file, and Path has the number of the form in this core.
        for (const CoreParam& p : list.Params) {
            QCOMPARE(p.Kind, int(akInstance));
            QVERIFY(p.Storage);
            listed << QStringLiteral("%1 %2 %3").arg(p.Storage->Form).arg(p.Storage->Inst).arg(p.Path.Form);
        }
        // Instance 2 was never created, so the list goes from 1 to 3.
        QCOMPARE(listed, (QStringList{"BA 1 1", "BA 3 1"}));
    }

    // While a root is converted, values in endless rows go to the program as well; one moved to a
    // row its block lacks makes the row.
    void convertedRowValuesFollowTheProgram()
    {
        QTemporaryDir dir;
        const QString file = SaveLendingRoot(dir);
        Core fresh(Schema::Parse(vntest::FixtureText("duzo/forms.dzs")));
        RowMovingHost host;
        fresh.SetHost(&host);
        Run(cmdCreateRoot, CorePath{5}, {}, &fresh);
        // Without this the host would not be asked and row 1 would stay where it is.
        Run(cmdBeginConversion, CorePath{5}, {}, &fresh);
        QCOMPARE(Run(cmdLoadRoot, CorePath{5}, {CoreValue::MakeString(file)}, &fresh), int(rcSuccess));
        // The question names the block and the old row. The host clears the name after recording
        // it.
        QVERIFY(host.asked.contains("BA 1 Rows 1 20"));
        QCOMPARE(Read("5 BA 1 sid2 Rows 4 F20 value", &fresh).Text, QString("second row"));
        // The file has two rows. A value in row 4 needs rows 0 to 4, so the count becomes 5.
        QCOMPARE(Read("5 BA 1 sid2 Rows RowCount", &fresh).Integer, 5);
        // Row 1 still exists but has lost its text, so the value was moved and not copied.
        QCOMPARE(Read("5 BA 1 sid2 Rows 1 F20 value", &fresh).Type, int(vtNothing));
    }

    void damagedFilesLeaveTheRootAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no XML") << QByteArray("not xml at all");
        // Well-formed XML with the wrong outermost element.
        QTest::newRow("other document") << QByteArray("<other><root>0</root></other>");
        QTest::newRow("instance that is no number")
            << QByteArray("<dcxml><root>0<form>A<instance>one</instance></form></root></dcxml>");
    }
    void damagedFilesLeaveTheRootAlone()
    {
        QFETCH(QByteArray, content);
        // Written first, so that a load which cleared the root before reading the file would be
        // noticed.
        QCOMPARE(Write("0 BA 1 sid1 F1 value", CoreValue::MakeInteger(9)), int(rcSuccess));
        QTemporaryDir dir;
        QFile file(dir.filePath("bad.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out what is still buffered. The core opens the file by its name and has
        // to find it complete.
        file.close();
        // Loads into the root that holds the value, not into a new one.
        QCOMPARE(Run(cmdLoadRoot, CorePath{0}, {CoreValue::MakeString(file.fileName())}), int(rcFailure));
        QCOMPARE(ReadInt("0 BA 1 sid1 F1 value"), 9);
    }

    // A file makes no more rows than a block may have or the file has bytes, and is no deeper
    // than the writer nests: a small file asking for rows in every instance, or nested a hundred
    // thousand levels deep, is refused and leaves the root as it was.
    void rootFilesThatAskTooMuchAreRefused()
    {
        QCOMPARE(Write("0 BA 1 sid1 F1 value", CoreValue::MakeInteger(9)), int(rcSuccess));
        QTemporaryDir dir;
        // Writes the content over the same file each time and returns the result of loading it
        // into root 0.
        const auto load = [&](const QByteArray& content) {
            QFile file(dir.filePath("asks.xml"));
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(content);
            file.close();
            return Run(cmdLoadRoot, CorePath{0}, {CoreValue::MakeString(file.fileName())});
        };
        QByteArray instances;
        // Nine instances with 65535 rows each make 589815 rows, asked for by a file of less than
        // 1000 bytes. Each block alone keeps within its limit, so the limit must hold for the file
        // as a whole.
        for (int i = 1; i <= 9; ++i)
            instances += "<instance>" + QByteArray::number(i) + "<page>2<a>BA " + QByteArray::number(i) +
                         " sid2 Rows RowCount<v>65535</v></a></page></instance>";
        QCOMPARE(load("<dcxml><root>0<form>A" + instances + "</form></root></dcxml>"), int(rcFailure));
        // The refusal came before the root was changed.
        QCOMPARE(ReadInt("0 BA 1 sid1 F1 value"), 9);
        QCOMPARE(load(QByteArray("<dcxml>") + QByteArray("<x>").repeated(100000) + "</dcxml>"), int(rcFailure));
        QCOMPARE(ReadInt("0 BA 1 sid1 F1 value"), 9);
        // One block of the most rows a block may have is read.
        QCOMPARE(load("<dcxml><root>0<form>A<instance>1<page>2<a>BA 1 sid2 Rows RowCount<v>65535</v></a>"
                      "</page></instance></form></root></dcxml>"),
                 int(rcSuccess));
        // The whole limit of one block is granted even though the file has far fewer bytes than
        // rows.
        QCOMPARE(ReadInt("0 BA 1 sid2 Rows RowCount"), 65535);
    }

    void unknownPathsInAFileAreLeftOut()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("old.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three values and one form test what is skipped: a field that does not exist, a text that
        // is no whole number, a good value, and a form the schema lacks.
        file.write("<dcxml><meta/><root>0<form>A<instance>2<page>1"
                   "<a>BA 2 sid1 F99 value<v>1</v></a>"
                   "<a>BA 2 sid1 F1 value<v>no number</v></a>"
                   "<a>BA 2 sid1 F2 value<v>kept</v></a></page></instance></form>"
                   "<form>GONE<instance>1</instance></form></root></dcxml>");
        file.close();
        // The load succeeds although three parts of the file had no place.
        QCOMPARE(Run(cmdLoadRoot, CorePath{0}, {CoreValue::MakeString(file.fileName())}), int(rcSuccess));
        // Loading replaces the contents of the root. Instance 1 from init is not in the file and
        // is gone afterwards.
        QVERIFY(!Exists("0 BA 1"));
        QCOMPARE(Read("0 BA 2 sid1 F2 value").Text, QString("kept"));
        QCOMPARE(Read("0 BA 2 sid1 F1 value").Type, int(vtNothing));
    }

    // A file saved with these very forms (its schema fingerprint is the core's) that holds a value
    // they have no place for is damaged: the value is left out as damage, not as saved with other
    // forms, and the rest is read. The same value in a file of other forms is left out as saved
    // with them; a field written twice is damage whatever the forms, and its first value stays.
    void damagedValuesAreToldApartFromOtherForms_data()
    {
        // The columns are the XML put into the file, whether the file names this core's
        // fingerprint, the two counts expected, and the text of the first damaged value listed.
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<bool>("sameSchema");
        QTest::addColumn<int>("otherForms");
        QTest::addColumn<int>("damaged");
        QTest::addColumn<QString>("listed");
        const std::pair<const char*, QByteArray> cases[] = {
            {"nan as a double", "<a>BA 1 sid1 F5 value<v>nan</v></a>"},
            {"inf as a double", "<a>BA 1 sid1 F5 value<v>inf</v></a>"},
            {"abc as a double", "<a>BA 1 sid1 F5 value<v>abc</v></a>"},
            {"1e400 as a double", "<a>BA 1 sid1 F5 value<v>1e400</v></a>"},
            {"7 as a yes or no", "<a>BA 1 sid1 F7 value<v>7</v></a>"},
            {"tomorrow as a date", "<a>BA 1 sid1 F3 value<v>tomorrow</v></a>"},
            {"a field the forms lack", "<a>BA 1 sid1 F99 value<v>1</v></a>"},
        };
        // Matched to the cases by position, so a case that is added or moved needs its reason at
        // the same index.
        const QString reasons[] = {"BA 1 sid1 F5 value (not of the field's type)", "BA 1 sid1 F5 value (not of the field's type)",
                                   "BA 1 sid1 F5 value (not of the field's type)", "BA 1 sid1 F5 value (not of the field's type)",
                                   "BA 1 sid1 F7 value (not of the field's type)", "BA 1 sid1 F3 value (not of the field's type)",
                                   "BA 1 sid1 F99 value (no such value)"};
        // Each case makes two rows. With this core's fingerprint the value counts as damage and is
        // listed; with another one the same value counts under other forms and the damage count
        // stays 0.
        for (size_t i = 0; i < std::size(cases); ++i) {
            QTest::addRow("%s, these forms", cases[i].first) << cases[i].second << true << 0 << 1 << reasons[i];
            QTest::addRow("%s, other forms", cases[i].first) << cases[i].second << false << 1 << 0 << QString();
        }
        // Its first value (7) stays.
        for (bool same : {true, false})
            QTest::addRow("a field written twice, %s", same ? "these forms" : "other forms")
                << QByteArray("<a>BA 1 sid1 F1 value<v>8</v></a>") << same << 0 << 1
                << QString("BA 1 sid1 F1 value (written twice)");
        // The fragment first closes the page, instance and form of A, then opens those of GONE and
        // leaves them open. The fixed text after the values closes them, so the file is still well
        // formed.
        QTest::newRow("an unknown form, these forms")
            << QByteArray("</page></instance></form><form>GONE<instance>1<page>1<a>BGONE 1 sid1 F1 value<v>1</v></a>")
            << true << 0 << 1 << QString("BGONE 1 (no such form)");
        // An instance of it with no value is said too.
        QTest::newRow("an unknown form without values, these forms")
            << QByteArray("</page></instance></form><form>GONE<instance>3</instance><instance>4<page>1")
            << true << 0 << 2 << QString("BGONE 3 (no such form)");
        QTest::newRow("an unknown form, other forms")
            << QByteArray("</page></instance></form><form>GONE<instance>1<page>1<a>BGONE 1 sid1 F1 value<v>1</v></a>")
            << false << 1 << 0 << QString();
    }
    void damagedValuesAreToldApartFromOtherForms()
    {
        QFETCH(QByteArray, values);
        QFETCH(bool, sameSchema);
        QFETCH(int, otherForms);
        QFETCH(int, damaged);
        QFETCH(QString, listed);
        // The file holds the fingerprint as a signed 32-bit number. The other number stands for a
        // file saved with different definitions.
        const QByteArray schema = sameSchema ? QByteArray::number(qint32(m_core->SchemaFingerprint())) : "12345";
        QTemporaryDir dir;
        QFile file(dir.filePath("damaged.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The values go in after a good value of form A and before form B. Reading 7 and 5 at the
        // end shows that the load went on past the damage and kept what came before it.
        file.write("<dcxml><meta format=\"1\" schema=\"" + schema + "\" version=\"2022.10\"/><root>0<form>A<instance>1<page>1"
                   "<a>BA 1 sid1 F1 value<v>7</v></a>" + values + "</page></instance></form>"
                   "<form>B<instance>1<page>1<a>BB 1 sid1 F1 value<v>5</v></a></page></instance></form></root></dcxml>");
        file.close();
        CoreMessage load;
        load.Command = cmdLoadRoot;
        load.Path = CorePath{0};
        load.Params << StateParamOf(CoreValue::MakeString(file.fileName()));
        // Damage does not make the load fail. The caller learns of it from the parameters alone.
        QCOMPARE(Run(load), int(rcSuccess));
        // The version, the two counts, how many of the first are listed, then the listed values.
        QCOMPARE(load.Params.value(0).Value.Text, QString("2022.10"));
        QCOMPARE(load.Params.value(1).Value.Integer, otherForms);
        QCOMPARE(load.Params.value(2).Value.Integer, damaged);
        QCOMPARE(load.Params.value(3).Value.Integer, otherForms);
        // Four fixed parameters, then one text for each value left out, those of other forms
        // first. With one damaged value the size is 4 + 0 + 1 = 5 and its text is at index 4.
        QCOMPARE(load.Params.size(), 4 + otherForms + damaged);
        if (damaged > 0)
            QCOMPARE(load.Params.value(4 + otherForms).Value.Text, listed);
        // The rest is read.
        QCOMPARE(ReadInt("0 BA 1 sid1 F1 value"), 7);
        QCOMPARE(ReadInt("0 BB 1 sid1 F1 value"), 5);
    }

    void namedEvents()
    {
        // The first value is the name of the event and the rest are its arguments.
        const auto inject = [this](const QString& path, QList<CoreValue> values) {
            return Run(cmdInjectEvent, PathOf(path), values);
        };
        const CoreValue fill = CoreValue::MakeString("EVFILL"); // names compare without case
        // The event is injected at field F7, but its handler writes F1 and F2: the address does
        // not limit what a handler may change. F2 gets the argument.
        QCOMPARE(inject("0 BA 1 sid1 F7", {fill, CoreValue::MakeString("from event")}), int(rcSuccess));
        QCOMPARE(ReadInt("0 BA 1 sid1 F1 value"), 42);
        QCOMPARE(Read("0 BA 1 sid1 F2 value").Text, QString("from event"));

        // Leaves just the messages of the next event to count.
        m_host.seen.clear();
        QCOMPARE(inject("0 BA 1", {CoreValue::MakeString("evCall"), CoreValue::MakeInteger(5)}), int(rcSuccess));
        QCOMPARE(m_host.seen.size(), 1);
        // Refers to an entry of the list, so it is used before the next command can append to it.
        const CoreMessage& function = m_host.seen[0];
        QCOMPARE(function.Command, int(ntfExternalFunction));
        // The name of the function comes first, then what the handler passes: the fixed text x and
        // the argument 5.
        QCOMPARE(function.Params.size(), 3);
        QCOMPARE(function.Params[0].Value.Text, QString("Beep"));
        QCOMPARE(function.Params[1].Value.Text, QString("x"));
        QCOMPARE(function.Params[2].Value.Integer, 5);

        // A handler stops at the first statement that fails; an event without handler does nothing.
        QCOMPARE(inject("0 BA 1", {CoreValue::MakeString("evBad")}), int(rcFailure));
        QCOMPARE(Read("0 BA 1 sid1 F2 value").Text, QString("from event"));
        QCOMPARE(inject("0 BA 1", {CoreValue::MakeString("evCloseModalPage")}), int(rcSuccess));
        // The same event succeeded above with its argument. Without it the handler fails, while an
        // event that has no handler succeeds.
        QCOMPARE(inject("0 BA 1", {fill}), int(rcFailure)); // arg1 missing
        QCOMPARE(inject("0 BA", {fill}), int(rcSuccess));    // no instance: nothing to handle it
        QCOMPARE(inject("0 BA 1", {CoreValue::MakeInteger(1)}), int(rcFailure)); // no name
    }

    void fingerprintFollowsTheDefinitions()
    {
        const Schema schema = Schema::Parse(vntest::FixtureText("duzo/forms.dzs"));
        QString relaidOut = vntest::FixtureText("duzo/forms.dzs");
        // Doubles the line breaks, indents the lines and adds a comment. The fingerprint may
        // depend on the definitions and not on how the text is laid out.
        relaidOut.replace("\n", "\n\n  ").append("// a comment\n");
        QCOMPARE(Schema::Parse(relaidOut).Fingerprint(), schema.Fingerprint());
        // A changed caption is enough for another fingerprint, although no number or type differs.
        QVERIFY(Schema::Parse(QString(vntest::FixtureText("duzo/forms.dzs")).replace("\"End\"", "\"Slutt\"")).Fingerprint()
                != schema.Fingerprint());
    }

    // A stored value comes back with every part it went in with, whether it fits the small cell
    // or needs a block of its own; copies (undo levels) keep theirs when the original changes.
    void storedValuesKeepEveryPart_data()
    {
        QTest::addColumn<CoreValue>("value");
        // Takes the value as a copy and returns it with the lock and the two reserved words set.
        const auto with = [](CoreValue value, qint16 locked, qint16 reserved1, qint16 reserved2) {
            value.Locked = locked;
            value.Reserved1 = reserved1;
            value.Reserved2 = reserved2;
            return value;
        };
        // Integer and Number are both set, more than a value of one type normally uses, and
        // neither may be lost.
        CoreValue both = CoreValue::MakeInteger(7);
        both.Number = 2.5;
        // Equal to 0.0 when compared as a number, so the test has to compare its bits.
        CoreValue negativeZero = CoreValue::MakeDouble(-0.0);
        CoreValue unknownType = CoreValue::MakeInteger(3);
        unknownType.Type = 0x7001;
        // Too large for 32 bits, and negative.
        QTest::newRow("whole number") << CoreValue::MakeInteger(-123456789012345);
        QTest::newRow("locked whole number") << with(CoreValue::MakeInteger(5), 1, 0, 0);
        QTest::newRow("float") << CoreValue::MakeDouble(0.1);
        QTest::newRow("negative zero") << negativeZero;
        QTest::newRow("whole number and float") << both;
        QTest::newRow("reserved words") << with(CoreValue::MakeDouble(1.5), 1, 3, -4);
        QTest::newRow("Boolean") << CoreValue::MakeBoolean(true);
        // Empty but not null. The two are told apart below, so storing must not turn one into the
        // other.
        QTest::newRow("empty text") << CoreValue::MakeString(QString(""));
        QTest::newRow("text") << with(CoreValue::MakeEncoded("<<2024-1-2>>"), 1, 0, 0);
        QTest::newRow("Nothing") << CoreValue::MakeNothing();
        QTest::newRow("Undefined") << CoreValue::MakeUndefined();
        QTest::newRow("type beyond the cell") << unknownType;
    }
    void storedValuesKeepEveryPart()
    {
        QFETCH(CoreValue, value);
        // Lists each member as text so that a failed comparison shows which one differs. The bits
        // of Number are used because -0.0 and 0.0 compare as equal.
        const auto parts = [](const CoreValue& v) {
            return QStringList{QString::number(v.Type), QString::number(v.Locked), QString::number(v.Reserved1),
                               QString::number(v.Reserved2), QString::number(v.Integer),
                               QString::number(std::bit_cast<quint64>(v.Number)), v.Text.isNull() ? "null" : v.Text};
        };
        CoreValueMap map;
        // The keys go in out of order, and 20 then lands between 10 and 30, so the map has to find
        // the right place for it.
        for (int number : {40, 10, 30})
            map.insert(number, CoreValue::MakeInteger(number));
        map.insert(20, value);
        // Taken before the changes below, as an undo level would be.
        const CoreValueMap copy = map;
        // The same value is read back in two ways, by key with a fallback and through find.
        QCOMPARE(parts(map.value(20, CoreValue())), parts(value));
        QCOMPARE(parts(map.find(20)->Value()), parts(value));
        CompactValue kept(value);
        const CompactValue assigned = kept;
        // Overwrites the original after it was copied. The copy must keep its own value, including
        // one that needed a block of its own.
        kept.Keep(CoreValue::MakeInteger(1));
        QCOMPARE(parts(assigned.Value()), parts(value));

        map.insert(20, CoreValue::MakeInteger(99));
        // A new key between 20 and 30 moves the entries behind it, and 30 and 40 are checked below
        // for that.
        map.insert(25, value);
        QCOMPARE(parts(copy.value(20, CoreValue())), parts(value));
        QCOMPARE(parts(map.value(25, CoreValue())), parts(value));
        // Replaced in the map, while the copy still gives the earlier value for the same key.
        QCOMPARE(map.value(20, CoreValue()).Integer, qint64(99));
        for (int number : {10, 30, 40})
            QCOMPARE(map.value(number, CoreValue()).Integer, qint64(number));
        // The copy has 10, 20, 30 and 40. Key 25 was added to the map alone.
        QCOMPARE(copy.size(), qsizetype(4));
    }
};

VN_TEST_CLASS(TstDuzoCoreState);
#include "tst_DuzoCoreState.moc"
