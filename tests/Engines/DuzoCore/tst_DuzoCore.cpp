/*
 * Checks the command interface of Core against the small.dzs fixture: schema parsing, text and
 * number paths, value coercion, notifications and result codes. Helpers resolve a text path to
 * numbers, put it with a value into a CoreMessage and hand that to Execute, which answers through
 * the return code and through the same message. What the core announces meanwhile is collected by
 * a recording host shared by the test functions. init rebuilds the core and empties the host
 * before each test row, so no test depends on what another one left behind.
 */
#include "Engines/DuzoCore/Core.h"

#include <QTest>

#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

// Records every notification; may run a command from inside one.
class RecordingHost : public IEngineHost
{
public:
    // Copies in order of arrival. A message is appended before the hook runs, so what a nested
    // command announces comes after the notification that set it off.
    QList<CoreMessage> seen;
    // Empty unless a test sets it. Notify is noexcept, so an exception that leaves this hook ends
    // the process.
    std::function<void(CoreMessage&)> inside;
    void Notify(CoreMessage& message) noexcept override
    {
        seen.append(message);
        if (inside)
            inside(message);
    }
    bool Convert(CoreMessage&) noexcept override { return true; }
};

CoreMessage Message(int command, CorePath path = {})
{
    CoreMessage m;
    m.Command = command;
    m.Path = path;
    return m;
}

CoreParam ParamOf(const CoreValue& value)
{
    CoreParam p;
    p.Value = value;
    return p;
}

} // namespace

class TstDuzoCore : public QObject
{
    Q_OBJECT

    std::unique_ptr<Core> m_core;
    // The core is given the address of this member, so init resets it by assignment, which keeps
    // the address the same.
    RecordingHost m_host;

    // A text that names nothing gives a warning and not a failed test, and the path is returned as
    // TextToPath left it. Tests that expect a text to fail therefore call TextToPath themselves.
    CorePath PathOf(const QString& text)
    {
        CorePath path;
        if (!m_core->TextToPath(text, path))
            qWarning("no path for %s", qPrintable(text));
        return path;
    }
    int Run(CoreMessage& m) { return m_core->Execute(m); }
    // Without a value the message has no parameters at all. The message is local, so an answer
    // written into it is lost; use the other overload when the answer matters.
    int Run(int command, CorePath path, std::optional<CoreValue> value = {})
    {
        CoreMessage m = Message(command, path);
        if (value)
            m.Params.append(ParamOf(*value));
        return Run(m);
    }
    // A failed read, or an answer that does not have exactly one parameter, comes back as
    // Undefined. A check of Type shows this, while a check of Integer alone may not.
    CoreValue Read(const QString& text)
    {
        CoreMessage m = Message(cmdGetData, PathOf(text));
        if (Run(m) != rcSuccess || m.Params.size() != 1)
            return CoreValue::MakeUndefined();
        return m.Params[0].Value;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init()
    {
        m_core = std::make_unique<Core>(Schema::Parse(vntest::FixtureText("duzo/small.dzs")));
        // This also drops the hook of an earlier test, which holds references to local variables
        // of that test.
        m_host = RecordingHost();
        m_core->SetHost(&m_host);
        // Neither creating the root nor creating the instance announces anything here:
        // changesAreNotified counts exactly two messages without clearing the list first.
        QCOMPARE(Run(cmdCreateRoot, CorePath{0}), int(rcSuccess));
        // The numbers are root, form, node, instance and row, with -1 for a part that is not
        // named. This one is root 0, form 1, no node, instance 1.
        QCOMPARE(Run(cmdCreateForm, CorePath{0, 1, -1, 1}), int(rcSuccess));
    }

    void schemaLoads()
    {
        const Schema& schema = m_core->GetSchema();
        QCOMPARE(int(schema.Forms().size()), 2);
        // Form ids are found without regard to case and without the B that text paths put before
        // them: BK1 in a path is k1 here.
        const SchemaForm* k1 = schema.FormById("k1");
        QVERIFY(k1);
        QCOMPARE(k1->Number, 1);
        QCOMPARE(k1->LastInstance, 99);
        QCOMPARE(schema.FormById("K2")->LastInstance, 1);
        // Node 54 is the value of field 20 in the endless block Rows, the same number that
        // containersMayBeLeftOut gets from the text path.
        const SchemaNode* rowField = k1->NodeByNumber(54);
        QCOMPARE(rowField->Kind, int(akAttribute));
        QCOMPARE(rowField->FieldType, int(ftString));
        // Endless is an index into Nodes and not a node number, so it is not looked up with
        // NodeByNumber.
        QCOMPARE(k1->Nodes[rowField->Endless].Name, QString("Rows"));
        QCOMPARE(k1->NodeByNumber(23)->Default.Type, int(vtDouble));
        QCOMPARE(k1->NodeByNumber(23)->Default.Number, 1.5);
        // The value nodes of the fields on page sid1 are two apart, so field N has type N - 1 and
        // its value is node 13 + 2 * (N - 1). F1 is node 13, F4 is 19 and F10 is 31. A change of
        // these numbers in the fixture breaks the tests that use them.
        for (int type = 0; type < kFieldTypeCount; ++type)
            QCOMPARE(k1->NodeByNumber(13 + 2 * type)->FieldType, type);
    }

    // Each text breaks one rule and is otherwise as small as possible. The test looks at the type
    // of the exception and not at its message, so a second mistake in a row would hide that the
    // intended one is no longer found.
    void schemaErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no header") << "form A #1 { }";
        // Page and field share one set of node numbers: 2 is already the page's.
        QTest::newRow("node number twice") << "duzoschema 1 form A #1 { page 1 #2 { field 1 #2 Int value #3 } }";
        QTest::newRow("unknown field type") << "duzoschema 1 form A #1 { page 1 #2 { field 1 #3 Money value #4 } }";
        QTest::newRow("default of wrong type") << "duzoschema 1 form A #1 { attribute X #2 Int = \"abc\" }";
        QTest::newRow("endless in endless")
            << "duzoschema 1 form A #1 { page 1 #2 { endless E #3 { endless F #4 { } } } }";
        // A group does not open a new set of field numbers. Field 1 inside G clashes with field 1
        // directly on the page.
        QTest::newRow("field number twice on a page")
            << "duzoschema 1 form A #1 { page 1 #2 { field 1 #3 Int value #4 group G #5 { field 1 #6 Int value #7 } } }";
        QTest::newRow("missing node number") << "duzoschema 1 form A { }";
        // CurrField is built in as an integer, so a schema may not declare it as String.
        QTest::newRow("built-in attribute of another type")
            << "duzoschema 1 form A #1 { page 1 #2 { attribute CurrField #3 String } }";
        QTest::newRow("required form unknown") << "duzoschema 1 form A #1 { requires { B } }";
        // The requires block and an attribute named Requires would both set the same list.
        QTest::newRow("requires twice")
            << "duzoschema 1 form B #2 { } form A #1 { requires { B } attribute Requires #3 Encoded = \"x\" }";
        QTest::newRow("caption with a quote") << "duzoschema 1 form A #1 { page 1 #2 \"a\\\"b\" { } }";
        QTest::newRow("event statement unknown") << "duzoschema 1 form A #1 { on evX { print } }";
        // In a text path F12 means field 12, so a group of that name could not be told from a
        // field.
        QTest::newRow("name like a field") << "duzoschema 1 form A #1 { page 1 #2 { group F12 #3 { } } }";
        QTest::newRow("unterminated text") << "duzoschema 1 form A #1 { attribute X #2 String = \"abc }";
        // The ids A and a count as the same form although the numbers 1 and 2 differ.
        QTest::newRow("form twice") << "duzoschema 1 form A #1 { } form a #2 { }";
        QTest::newRow("bad instance range") << "duzoschema 1 form A #1 instances 5-2 { }";
    }
    void schemaErrors()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(ESchemaError, Schema::Parse(text));
    }

    // The texts have the spelling that PathToText writes, with its case and with each container
    // named, because the test compares the result with the input.
    void textPathsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("root") << "0" << int(akRoot);
        QTest::newRow("form") << "0 BK1" << int(akForm);
        QTest::newRow("instance") << "0 BK1 1" << int(akInstance);
        QTest::newRow("instance attribute") << "0 BK1 1 Requires" << int(akAttribute);
        QTest::newRow("page") << "0 BK1 1 sid1" << int(akPage);
        QTest::newRow("field") << "0 BK1 1 sid1 F10" << int(akField);
        QTest::newRow("value") << "0 BK1 1 sid1 F10 value" << int(akAttribute);
        QTest::newRow("field attribute") << "0 BK1 1 sid1 F10 FieldNotes" << int(akAttribute);
        QTest::newRow("group") << "0 BK1 1 sid2 Lines" << int(akGroup);
        QTest::newRow("endless") << "0 BK1 1 sid2 Lines Rows" << int(akEndless);
        // Without a row number the path names the column and not a cell. It can be resolved, but
        // defaultsUntilWritten shows that reading it fails.
        QTest::newRow("endless value without row") << "0 BK1 1 sid2 Lines Rows F20 value" << int(akAttribute);
    }
    void textPathsRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        CorePath path;
        // Starts at a value that is none of the expected kinds, so a kind that is never filled in
        // is noticed.
        int gotKind = -1;
        QVERIFY(m_core->TextToPath(text, path, &gotKind));
        QCOMPARE(gotKind, kind);
        QString back;
        QVERIFY(m_core->PathToText(path, back));
        QCOMPARE(back, text);
    }

    void containersMayBeLeftOut()
    {
        CorePath shortPath;
        // Lower and upper case are mixed, and both the group Lines and the block Rows are missing.
        // The core finds them from page and field and writes them back in full.
        QVERIFY(m_core->TextToPath("0 bk1 1 SID2 f20 VALUE", shortPath));
        QString text;
        QVERIFY(m_core->PathToText(shortPath, text));
        QCOMPARE(text, QString("0 BK1 1 sid2 Lines Rows F20 value"));
        // Root 0, form 1, value node 54, instance 1 and no row.
        QCOMPARE(shortPath, (CorePath{0, 1, 54, 1, -1}));
    }

    void pathsThatNameNothingFail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("no root number") << "x BK1";
        QTest::newRow("root not created") << "7 BK1 1";
        QTest::newRow("unknown form") << "0 BK9";
        // Number 5 lies within the form's range, which ends at 99, but nobody created it. A text
        // path needs an instance that exists.
        QTest::newRow("instance not created") << "0 BK1 5";
        QTest::newRow("node without instance") << "0 BK1 sid1";
        QTest::newRow("unknown page") << "0 BK1 1 sid3";
        QTest::newRow("unknown field") << "0 BK1 1 sid1 F99 value";
        // F20 exists on sid2. A field is looked up on the page that is named and not in the whole
        // form.
        QTest::newRow("field of another page") << "0 BK1 1 sid1 F20 value";
        QTest::newRow("below an attribute") << "0 BK1 1 sid1 F10 value more";
        // The block has no rows after init, so even row 0 is missing.
        QTest::newRow("row that does not exist") << "0 BK1 1 sid2 Lines Rows 0 F20 value";
    }
    void pathsThatNameNothingFail()
    {
        QFETCH(QString, text);
        CorePath path;
        QVERIFY(!m_core->TextToPath(text, path));
    }

    void numbersThatNameNothingFail()
    {
        QString text;
        QVERIFY(!m_core->PathToText(CorePath{-1}, text));
        QVERIFY(!m_core->PathToText(CorePath{0, 9}, text));
        QVERIFY(!m_core->PathToText(CorePath{0, 1, 999, 1}, text));
        QVERIFY(!m_core->PathToText(CorePath{0, 1, 13, 1, 0}, text)); // row outside an endless block
        // Deleted instances can still be named.
        QVERIFY(m_core->PathToText(CorePath{0, 1, 13, 42}, text));
        // TextToPath would refuse instance 42 here, since it looks the instance up. PathToText
        // does not.
        QCOMPARE(text, QString("0 BK1 42 sid1 F1 value"));
    }

    void rootsAndInstances()
    {
        QCOMPARE(Run(cmdCreateRoot, CorePath{0}), int(rcFailure));
        QCOMPARE(Run(cmdCreateForm, CorePath{0, 1, -1, 1}), int(rcFailure)); // exists
        // Form 2 allows a single instance, as schemaLoads checks with LastInstance.
        QCOMPARE(Run(cmdCreateForm, CorePath{0, 2, -1, 2}), int(rcFailure)); // outside 1-1
        QCOMPARE(Run(cmdCreateForm, CorePath{0, 1, -1, 0}), int(rcFailure));
        QCOMPARE(Run(cmdCreateForm, CorePath{0, 1, -1, 3}), int(rcSuccess));
        // This value shows below that renumbering moves the contents along with the instance.
        QCOMPARE(Run(cmdSetData, PathOf("0 BK1 3 sid1 F1 value"), CoreValue::MakeInteger(33)), int(rcSuccess));

        CoreMessage renumber = Message(cmdChangeInstanceNo, PathOf("0 BK1 3"));
        renumber.Params.append(ParamOf(CoreValue::MakeInteger(1)));
        QCOMPARE(Run(renumber), int(rcFailure)); // 1 is taken
        // A refused command overwrites Command with cmdFailed. The message cannot be sent again as
        // it is, which is why it is built anew below.
        QCOMPARE(renumber.Command, int(cmdFailed));
        renumber = Message(cmdChangeInstanceNo, PathOf("0 BK1 3"));
        renumber.Params.append(ParamOf(CoreValue::MakeInteger(7)));
        QCOMPARE(Run(renumber), int(rcSuccess));
        QCOMPARE(Read("0 BK1 7 sid1 F1 value").Integer, 33);

        CoreMessage children = Message(cmdGetChildren, PathOf("0 BK1"));
        QCOMPARE(Run(children), int(rcSuccess));
        // The instances are now 1 and 7, and the renumbered one comes second.
        QCOMPARE(children.Params.size(), 2);
        QCOMPARE(children.Params[1].Path, (CorePath{0, 1, -1, 7, -1}));
        QCOMPARE(children.Params[1].Kind, int(akInstance));

        QCOMPARE(Run(cmdDeleteForm, PathOf("0 BK1 7")), int(rcSuccess));
        // The path is given in numbers because PathOf could no longer resolve the deleted instance
        // from text.
        QCOMPARE(Run(cmdDeleteForm, CorePath{0, 1, -1, 7}), int(rcFailure));
        // The root still holds instance 1. It need not be empty to be deleted.
        QCOMPARE(Run(cmdDeleteRoot, CorePath{0}), int(rcSuccess));
        QVERIFY(!m_core->HasRoot(0));
        QCOMPARE(Run(cmdDeleteRoot, CorePath{0}), int(rcFailure));
    }

    void childrenAndMeta()
    {
        CoreMessage root = Message(cmdGetChildren, CorePath{0});
        QCOMPARE(Run(root), int(rcSuccess));
        QCOMPARE(root.Params.size(), 1); // K2 has no instance
        QCOMPARE(root.Params[0].Kind, int(akForm));

        CoreMessage instance = Message(cmdGetChildren, PathOf("0 BK1 1"));
        QCOMPARE(Run(instance), int(rcSuccess));
        QList<int> kinds;
        for (const CoreParam& p : instance.Params)
            kinds << p.Kind;
        // Excludes, Requires, the pages, then the built-in TabCaption the schema left out.
        QCOMPARE(kinds, (QList<int>{akAttribute, akAttribute, akPage, akPage, akAttribute}));

        CoreMessage field = Message(cmdGetChildren, PathOf("0 BK1 1 sid1 F10"));
        QCOMPARE(Run(field), int(rcSuccess));
        QCOMPARE(field.Params.size(), 2);
        // The value comes before the notes. F10 has type 9, which gives node 13 + 2 * 9 = 31.
        QCOMPARE(field.Params[0].Path.Attr, 31);

        CoreMessage meta = Message(cmdGetMeta, PathOf("0 BK1 1 sid1 F11 value"));
        QCOMPARE(Run(meta), int(rcSuccess));
        QCOMPARE(meta.Params[0].Kind, int(akAttribute));
        QCOMPARE(meta.Params[0].FieldType, int(ftDate));
    }

    // What is sent and what should be stored are both written as text, and the type columns say
    // which member of CoreValue the text belongs in.
    void valuesAreCoercedToTheFieldType_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("sentType");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<QString>("stored");
        QTest::newRow("int from integer") << 1 << int(vtInteger) << "12" << int(vtInteger) << "12";
        // Rounding half up would give 3 here.
        QTest::newRow("int from double, half to even") << 1 << int(vtDouble) << "2.5" << int(vtInteger) << "2";
        QTest::newRow("amount from text") << 4 << int(vtString) << "-40" << int(vtInteger) << "-40";
        // True is stored as -1, so an integer 1 does not come back unchanged.
        QTest::newRow("bool from integer 1") << 5 << int(vtInteger) << "1" << int(vtBoolean) << "-1";
        QTest::newRow("double from integer") << 6 << int(vtInteger) << "3" << int(vtDouble) << "3";
        QTest::newRow("percent from text") << 8 << int(vtString) << "0.125" << int(vtDouble) << "0.125";
        QTest::newRow("string from double") << 10 << int(vtDouble) << "1.25" << int(vtString) << "1.25";
        QTest::newRow("string from encoded") << 10 << int(vtEncoded) << "<<x y>>" << int(vtString) << "x y";
        // The leading zeros of month and day are dropped, so equal dates are stored as equal
        // texts.
        QTest::newRow("date normalised") << 11 << int(vtEncoded) << "<<2021-02-03>>" << int(vtEncoded) << "<<2021-2-3>>";
        QTest::newRow("date from plain string") << 11 << int(vtString) << "2020-12-31" << int(vtEncoded) << "<<2020-12-31>>";
        QTest::newRow("empty date is nothing") << 11 << int(vtEncoded) << "<<>>" << int(vtNothing) << "";
        // A plain text gets the enclosing marks that the encoded form has.
        QTest::newRow("ssn enclosed") << 12 << int(vtString) << "01017012345" << int(vtEncoded) << "<<01017012345>>";
        QTest::newRow("encoded kept") << 13 << int(vtEncoded) << "[1, 2]" << int(vtEncoded) << "[1, 2]";
        QTest::newRow("nothing for any type") << 6 << int(vtNothing) << "" << int(vtNothing) << "";
    }
    void valuesAreCoercedToTheFieldType()
    {
        QFETCH(int, field);
        QFETCH(int, sentType);
        QFETCH(QString, sent);
        QFETCH(int, storedType);
        QFETCH(QString, stored);
        CoreValue value;
        value.Type = sentType;
        // The lock is set to check that it survives the change of type. A coercion that builds a
        // new value has to carry it over.
        value.Locked = 1;
        if (sentType == vtInteger)
            value.Integer = sent.toInt();
        else if (sentType == vtDouble)
            value.Number = sent.toDouble();
        else
            value.Text = sent;
        const QString path = QString("0 BK1 1 sid1 F%1 value").arg(field);
        QCOMPARE(Run(cmdSetData, PathOf(path), value), int(rcSuccess));
        const CoreValue back = Read(path);
        QCOMPARE(back.Type, storedType);
        QCOMPARE(back.Locked, qint16(1));
        // A Boolean keeps its -1 or 0 in Integer, so both types are compared through that member.
        if (storedType == vtInteger || storedType == vtBoolean)
            QCOMPARE(QString::number(back.Integer), stored);
        else if (storedType == vtDouble)
            QCOMPARE(back.Number, stored.toDouble());
        else
            QCOMPARE(back.Text, stored);
    }

    void valuesThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("int from words") << 1 << "twelve";
        QTest::newRow("bool from other text") << 5 << "yes";
        // The form of the date is right, but February has no day 30: the calendar is checked as
        // well as the pattern.
        QTest::newRow("date that does not exist") << 11 << "<<2021-2-30>>";
        QTest::newRow("double with comma") << 6 << "1,5";
    }
    void valuesThatDoNotFitAreRefused()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        const QString path = QString("0 BK1 1 sid1 F%1 value").arg(field);
        // Nothing has been written yet, so this is the default from the schema. A refused write
        // must leave even that as it was.
        const CoreValue before = Read(path);
        QCOMPARE(Run(cmdSetData, PathOf(path), CoreValue::MakeString(text)), int(rcFailure));
        QVERIFY(Read(path).SameValue(before));
        QVERIFY(m_host.seen.isEmpty());
    }

    void defaultsUntilWritten()
    {
        // The 5 and the text abc come from the schema. Reading a default does not lock it, and a
        // field without one, such as F4, reads as Nothing.
        QCOMPARE(Read("0 BK1 1 sid1 F1 value").Integer, 5);
        QCOMPARE(Read("0 BK1 1 sid1 F1 value").Locked, qint16(0));
        QCOMPARE(Read("0 BK1 1 sid1 F10 value").Text, QString("abc"));
        QCOMPARE(Read("0 BK1 1 sid1 F4 value").Type, int(vtNothing));
        // Values are addressed by attributes; an endless value needs its row.
        CoreMessage field = Message(cmdGetData, PathOf("0 BK1 1 sid1 F1"));
        // The path ends at the field itself. Its data is in the attribute named value below it.
        QCOMPARE(Run(field), int(rcFailure));
        CoreMessage rowless = Message(cmdGetData, PathOf("0 BK1 1 sid2 F20 value"));
        QCOMPARE(Run(rowless), int(rcFailure));
    }

    void changesAreNotified()
    {
        const CorePath value = PathOf("0 BK1 1 sid1 F1 value");
        CoreValue twelve = CoreValue::MakeInteger(12);
        twelve.Locked = 1;
        QCOMPARE(Run(cmdSetData, value, twelve), int(rcSuccess));
        // One write gives two messages, the changed value first and then the instance that holds
        // it.
        QCOMPARE(m_host.seen.size(), 2);
        QCOMPARE(m_host.seen[0].Command, int(ntfFieldChanged));
        QCOMPARE(m_host.seen[0].Path, value);
        QCOMPARE(m_host.seen[0].Params[0].Value.Integer, 12);
        QCOMPARE(m_host.seen[0].Params[0].Value.Locked, qint16(1));
        QCOMPARE(m_host.seen[1].Command, int(ntfInstanceChanged));
        QCOMPARE(m_host.seen[1].Path, (CorePath{0, 1, -1, 1, -1}));

        m_host.seen.clear();
        QCOMPARE(Run(cmdSetData, value, twelve), int(rcSuccess));
        QVERIFY(m_host.seen.isEmpty()); // nothing changed

        // Changing just the lock counts as a change and is announced in the same way, while the
        // stored 12 stays.
        QCOMPARE(Run(cmdSetLocked, value, CoreValue::MakeBoolean(false)), int(rcSuccess));
        QCOMPARE(m_host.seen.size(), 2);
        QCOMPARE(m_host.seen[0].Params[0].Value.Locked, qint16(0));
        QCOMPARE(Read("0 BK1 1 sid1 F1 value").Integer, 12);
    }

    void commandFromInsideANotification()
    {
        const CorePath first = PathOf("0 BK1 1 sid1 F1 value");
        const CorePath second = PathOf("0 BK1 1 sid1 F4 value");
        QList<qint64> readInside;
        CoreMessage nested = Message(cmdSetData, first);
        nested.Params.append(ParamOf(CoreValue::MakeInteger(8)));
        // The test on the path keeps this from calling itself without end: the write to the second
        // field announces a change too and runs this hook again.
        m_host.inside = [&](CoreMessage& m) {
            if (m.Command != ntfFieldChanged || m.Path != first)
                return;
            CoreMessage read = Message(cmdGetData, first);
            m_core->Execute(read);
            // The new value must already be stored when the host is told about it, so the read
            // inside the hook gives 8 and not the default 5.
            readInside << read.Params.value(0).Value.Integer;
            CoreMessage write = Message(cmdSetData, second);
            write.Params.append(ParamOf(CoreValue::MakeInteger(9)));
            m_core->Execute(write);
        };
        QCOMPARE(Run(nested), int(rcSuccess));
        QCOMPARE(readInside, QList<qint64>{8});
        QList<QPair<int, int>> order;
        for (const CoreMessage& m : m_host.seen)
            order << qMakePair(m.Command, m.Path.Attr);
        // The outer field, the nested command's field and instance, then the outer instance.
        const QList<QPair<int, int>> expected{{402, 13}, {402, 19}, {407, -1}, {407, -1}};
        // 13 and 19 are the value nodes of F1 and F4. An instance's path names no node, hence -1.
        QCOMPARE(order, expected);
        QCOMPARE(Read("0 BK1 1 sid1 F4 value").Integer, 9);
    }

    // Commands the core does not serve but answers with success, so a program that sends them
    // keeps working: they change nothing and announce nothing. This pins only that answer, not
    // what the commands mean to the program.
    void unservedCommandsSucceedWithoutEffect_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("307 address operation") << 307;
        QTest::newRow("319 call number") << 319;
        QTest::newRow("323 begin conversion") << 323;
        QTest::newRow("324 end conversion") << 324;
        QTest::newRow("328 root updated") << 328;
        QTest::newRow("338 pass text") << 338;
    }
    void unservedCommandsSucceedWithoutEffect()
    {
        QFETCH(int, command);
        QCOMPARE(Run(cmdSetData, PathOf("0 BK1 1 sid1 F1 value"), CoreValue::MakeInteger(5)), int(rcSuccess));
        // Forget what the write announced, so that a message seen below can come only from the
        // command under test.
        m_host.seen.clear();
        QCOMPARE(Run(command, CorePath{0}), int(rcSuccess));
        // The parameter 6 differs from the stored 5, so a command that took it as a value would
        // show in the last check.
        QCOMPARE(Run(command, PathOf("0 BK1 1 sid1 F1 value"), CoreValue::MakeInteger(6)), int(rcSuccess));
        QVERIFY(m_host.seen.isEmpty());
        QCOMPARE(Read("0 BK1 1 sid1 F1 value").Integer, 5);
    }

    // The value commands at an address that names no field (a root, a form, an instance) give
    // their error result and change nothing.
    void valueCommandsRefuseAddressesWithoutField_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("depth"); // 1 the root, 2 a form, 4 an instance
        const std::pair<const char*, int> places[] = {{"root", 1}, {"form", 2}, {"instance", 4}};
        for (const auto& [name, depth] : places) {
            QTest::addRow("read at a %s", name) << int(cmdGetData) << depth;
            QTest::addRow("write at a %s", name) << int(cmdSetData) << depth;
            QTest::addRow("lock at a %s", name) << int(cmdSetLocked) << depth;
        }
    }
    void valueCommandsRefuseAddressesWithoutField()
    {
        QFETCH(int, command);
        QFETCH(int, depth);
        // The depth is how many numbers the path has. For an instance the node in between must be
        // written as -1.
        const CorePath path = depth == 1 ? CorePath{0} : depth == 2 ? CorePath{0, 1} : CorePath{0, 1, -1, 1};
        // Each command gets a value of the kind it takes, so the refusal comes from the address
        // and not from the parameter.
        const CoreValue value = command == cmdSetLocked ? CoreValue::MakeBoolean(true) : CoreValue::MakeInteger(9);
        QCOMPARE(Run(command, path, value), int(rcFailure));
        QVERIFY(m_host.seen.isEmpty());
        QCOMPARE(Read("0 BK1 1 sid1 F1 value").Integer, 5);
    }

    void commandsAtTheRootWithoutParameters_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("result");
        // At the root's path and without parameters.
        for (int command : {326, 327, 333, 334})
            QTest::addRow("%d succeeds", command) << command << int(rcSuccess);
        for (int command : {306, 308, 309, 314, 316, 320, 322, 329, 330, 331})
            QTest::addRow("%d refused", command) << command << int(rcFailure);
        // These numbers give a result of their own, so a caller can tell a command the core does
        // not know from one it knows but refuses.
        for (int command : {310, 336, 399, 0})
            QTest::addRow("%d unknown", command) << command << int(rcUnknownCommand);
    }
    void commandsAtTheRootWithoutParameters()
    {
        QFETCH(int, command);
        QFETCH(int, result);
        QCOMPARE(Run(command, CorePath{0}), result);
        QVERIFY(m_host.seen.isEmpty());
    }
};

// The test class has Q_OBJECT in a .cpp file, so the moc output for it has to be included here,
// after the class.
VN_TEST_CLASS(TstDuzoCore);
#include "tst_DuzoCore.moc"
