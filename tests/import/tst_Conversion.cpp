/*
 * Checks how values, forms and notes of older documents are carried over with a conversion table.
 * The table tests load version entries straight into a TConvTable; the converter tests write them
 * to a file, build a TConvert on it and send it engine notifications: 0 with a version, 1 with a
 * value, 2 with a form or page to create. The handler answers true or false and changes the
 * message in place, so tests look at the answer, the message and the engine double's record. The
 * double must be set before a converter is built, because building one already calls the engine.
 */
#include "ConversionTestSupport.h"

#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "Engines/DuzoModelManager/DuzoFieldNote.h"
#include "System/Base/DateRules.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolMessages.h"
#include "import/ConvTable.h"
#include "import/Convert.h"
#include "import/ConvertStacks.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"

#include <QTemporaryDir>
#include <QTest>

using namespace convtest;
using namespace vn::duzo;

namespace {

// Records where the notes went instead of writing them into the engine.
class RecordingNoteCnv : public TFieldNoteCnv
{
public:
    using TFieldNoteCnv::TFieldNoteCnv;
    // One text per attached note, in the order of the calls, so a test can compare targets, order
    // and first amount at once.
    QStringList Attached;

protected:
    // Answers yes whatever the item is, so the note tests need no engine setup for the noted
    // fields.
    bool CanAddress(const TFieldNoteCnvObj&) override { return true; }
    // Clears before it records, so a cleared note shows the amount 0. The item itself remains,
    // which keeps "F15 0" apart from the -1 of a note without items.
    void AttachNote(const TFieldNoteCnvObj& item, bool clearLines) override
    {
        if (clearLines)
            item.Note->ClearItemValues();
        Attached << QStringLiteral("%1(%2) sid%3 F%4 %5")
                        .arg(item.FormId)
                        .arg(item.Instance)
                        .arg(item.Page)
                        .arg(item.Note->FieldNo())
                        .arg(item.Note->ItemCount() ? item.Note->Item(0).Value : -1);
    }
};

// Builds the text of a note with a single item, so the amount given here is the item 0 that
// RecordingNoteCnv reports.
QString NoteText(int field, double amount)
{
    TDuzoFieldNote note(field, nullptr);
    note.SetTitle(QStringLiteral("t"));
    note.AddItem({QStringLiteral("line"), amount});
    return note.AsText();
}

// Makes the value that TConvTable::Lookup rewrites in place. The engine field id is not set here;
// the table rows expect -1 for it where no record supplies one.
TConvLookup LookupOf(const QString& formId, int field, int pageKey = 1)
{
    TConvLookup value;
    value.FormId = formId;
    value.Field = field;
    value.PageKey = pageKey;
    value.PageByte = 'A';
    return value;
}

// Picks the setter from the wanted type, and the QVariant is converted to fit it. The type must be
// stated because the converter's result depends on it: 5 as an integer and 5 as a double are
// different cases.
TBinParamObj ParamOf(int type, const QVariant& value)
{
    TBinParamObj param;
    switch (type) {
    case vtInteger: param.SetAsInteger(value.toInt()); break;
    case vtDouble: param.SetAsDouble(value.toDouble()); break;
    case vtBoolean: param.SetAsBoolean(value.toBool()); break;
    case vtString: param.SetAsString(value.toString()); break;
    case vtEncoded: param.SetAsEncoded(value.toString()); break;
    // A type not listed above gives a parameter without a value, which ParamText shows as "N".
    default: param.SetNothing(); break;
    }
    return param;
}

// Puts a letter for the type before the value, so a comparison also fails when only the type is
// wrong: integer 5 is "I5", double 5 is "D5", text 5 is "S5".
QString ParamText(const TBinParamObj& param)
{
    switch (param.GetValueType()) {
    case vtInteger: return QStringLiteral("I%1").arg(param.GetAsInteger());
    case vtDouble: return QStringLiteral("D%1").arg(param.GetAsDouble());
    case vtBoolean: return param.GetAsBoolean() ? QStringLiteral("B1") : QStringLiteral("B0");
    case vtString: return QStringLiteral("S") + param.GetAsString();
    case vtEncoded: return QStringLiteral("E") + param.GetAsEncoded();
    case vtNothing: return QStringLiteral("N");
    // An unexpected type shows up with its number in the failure text instead of passing for one
    // of the known ones.
    default: return QStringLiteral("?%1").arg(param.GetValueType());
    }
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a slot from the one of the same
// name with _data. init and cleanup run around each row, so rows do not see each other's engine
// calls or messages.
class ConversionTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The converter reaches this object through the pointer set in init. Tests fill Types and
    // Values beforehand and read Calls and Values afterwards.
    EngineDouble m_engine;
    std::shared_ptr<vntest::RecordingMessages> m_messages;

    // Writes the versions to one fixed file name in the temporary directory and returns its path.
    // A later call replaces the file of an earlier one.
    QString Table(const QList<VersionRow>& versions)
    {
        const QString path = m_dir.filePath(QStringLiteral("VNCNVTAB.ARR"));
        QFile::remove(path);
        // The QVERIFY macros leave the function with a plain return, which a function returning a
        // QString cannot use, so a failed write ends the run here.
        if (!WriteTable(path, versions))
            qFatal("table not written");
        return path;
    }

    // Form A moves field 1 to field 2 (engine field id 2) with the flags; every request is on page 1.
    std::unique_ptr<TConvert> MovingConverter(const QByteArray& flags)
    {
        // The order is old field, new field, flags, form and engine field id. The last 2 is the
        // key under which tests enter the target's type in m_engine.Types.
        FieldRow row{1, 2, flags, QString(), 2};
        // The document version equals the table's one entry, so the move applies. The converter is
        // held by pointer so that a test decides when it ends, which the engine is told about.
        return std::make_unique<TConvert>(QStringLiteral("2004.1"), true, QStringLiteral("0"),
                                          Table({{QStringLiteral("2004.1"), false, {{QStringLiteral("A"), 1, 0, {row}}}}}),
                                          QStringLiteral("2004.1"));
    }

private slots:
    void initTestCase()
    {
        // Set once for the whole class: the rows further down use Norwegian forms such as "1
        // 234,50" and "31.12.2020".
        vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian);
        GetDateRules().Load(1044, vntest::BuildProgramDir());
        // Later than the versions in the tables used here, so no entry lies beyond the program's
        // own version. The table tests pass the same number to SetPositions by hand.
        GetZOLGlobal().SetShortVersion(QStringLiteral("2023.1"));
    }

    void init()
    {
        // Assigning a new value empties the recorded calls, types and values but keeps the
        // object's address. Tests such as lifetime compare the call list from its start and would
        // fail on leftovers.
        m_engine = EngineDouble();
        TConvert::SetEngine(&m_engine);
        // A new recorder per row lets the tests count the messages shown without subtracting
        // earlier ones.
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
    }

    void cleanup()
    {
        // The tests' converters are local and have ended by now, so their closing calls still
        // reached the engine. Clearing the pointer keeps it from outliving m_engine.
        TConvert::SetEngine(nullptr);
        SetMessageHandler(nullptr);
    }

    void tableWalk_data()
    {
        // A version entry holds its version, a break flag and its forms; a form holds its id,
        // page, kind and field records. The last three columns are what Lookup must leave in the
        // value.
        QTest::addColumn<QList<VersionRow>>("versions");
        QTest::addColumn<QString>("documentVersion");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("newField");
        QTest::addColumn<int>("engineFieldId");

        const QString a = QStringLiteral("A");
        // With flag "e" the record also catches later fields and moves them by the same distance,
        // 45 - 30 = 15, so 33 becomes 48. The engine field id 9 belongs to field 30 itself; a
        // shifted field gets -1.
        const FieldRow range{30, 45, "e", a, 9};
        QTest::newRow("range 30 to 45 sends 33 to 48")
            << QList<VersionRow>{{u"2004.1"_qs, false, {{a, 1, 0, {range}}}}} << u"2004.1"_qs << 33 << a << 48 << -1;
        QTest::newRow("range at its own field gives its field id")
            << QList<VersionRow>{{u"2004.1"_qs, false, {{a, 1, 0, {range}}}}} << u"2004.1"_qs << 30 << a << 45 << 9;
        // The first record that fits decides. Here 33 meets its own record before the range and
        // becomes 5 with id 3.
        QTest::newRow("an exact record before the range wins")
            << QList<VersionRow>{{u"2004.1"_qs, false, {{a, 1, 0, {{33, 5, "", a, 3}, range}}}}} << u"2004.1"_qs
            << 33 << a << 5 << 3;
        // The same two records in the other order: the range takes 33 first and gives 48, so the
        // order inside a form matters.
        QTest::newRow("an exact record after the range is never reached")
            << QList<VersionRow>{{u"2004.1"_qs, false, {{a, 1, 0, {range, {33, 5, "", a, 3}}}}}} << u"2004.1"_qs
            << 33 << a << 48 << -1;
        // The result of one version is the input of the next: A field 5 becomes B field 7, then B
        // field 7 becomes A field 9. The engine field id is that of the last step.
        QTest::newRow("two versions chain")
            << QList<VersionRow>{{u"2004.1"_qs, false, {{a, 1, 0, {{5, 7, "", u"B"_qs, 2}}}}},
                                 {u"2005.1"_qs, false, {{u"B"_qs, 1, 0, {{7, 9, "", a, 4}}}}}}
            << u"2004.1"_qs << 5 << a << 9 << 4;
        // The document starts at the 2005.1 entry, which has a record for field 7 but not for 5.
        // The move from 5 to 7 in 2004.1 is not applied, so 5 stays.
        QTest::newRow("a later document skips the earlier version")
            << QList<VersionRow>{{u"2004.1"_qs, false, {{a, 1, 0, {{5, 7, "", a, 2}}}}},
                                 {u"2005.1"_qs, false, {{a, 1, 0, {{7, 9, "", a, 4}}}}}}
            << u"2005.1"_qs << 5 << a << 5 << -1;
        // 2004.3 lies after 2004.1 and before 2005.1, so the first step applied is 5 to 8, not 5
        // to 7.
        QTest::newRow("unlisted document version starts at the next version")
            << QList<VersionRow>{{u"2004.1"_qs, false, {{a, 1, 0, {{5, 7, "", a, 2}}}}},
                                 {u"2005.1"_qs, false, {{a, 1, 0, {{5, 8, "", a, 4}}}}}}
            << u"2004.3"_qs << 5 << a << 8 << 4;
        QTest::newRow("unlisted field stays without a break")
            << QList<VersionRow>{{u"2004.1"_qs, false, {{a, 1, 0, {{5, 7, "", a, 2}}}}}} << u"2004.1"_qs << 6 << a
            << 6 << -1;
        // With the break flag set, a value without a record is lost, shown by a blank form id and
        // field 0. Without the flag, the row above keeps the same field 6.
        QTest::newRow("a break drops unlisted values")
            << QList<VersionRow>{{u"2004.1"_qs, true, {{a, 1, 0, {{5, 7, "", a, 2}}}}}} << u"2004.1"_qs << 6
            << u" "_qs << 0 << -1;
        QTest::newRow("a break keeps listed values")
            << QList<VersionRow>{{u"2004.1"_qs, true, {{a, 1, 0, {{5, 7, "", a, 2}}}}}} << u"2004.1"_qs << 5 << a
            << 7 << 2;
        // The form has no field records at all, yet field 6 survives the break, because kind 2
        // carries the form over unchanged.
        QTest::newRow("unchanged form kind 2 passes a break")
            << QList<VersionRow>{{u"2004.1"_qs, true, {{a, 1, 2, {}}}}} << u"2004.1"_qs << 6 << a << 6 << -1;
    }

    void tableWalk()
    {
        QFETCH(QList<VersionRow>, versions);
        QFETCH(QString, documentVersion);
        QFETCH(int, field);
        TConvTable table;
        table.LoadBytes(TableBytes(versions));
        // Must come before Lookup: the two positions decide which version entries the value passes
        // through.
        table.SetPositions(documentVersion, QStringLiteral("2023.1"));
        // Positions count from 1, so anything lower would mean that no starting point was found.
        QVERIFY(table.FilePosition() >= 1);
        TConvLookup value = LookupOf(QStringLiteral("A"), field);
        table.Lookup(value);
        QTEST(value.FormId, "form");
        QTEST(value.Field, "newField");
        QTEST(value.EngineFieldId, "engineFieldId");
    }

    void versionPositions_data()
    {
        // The table in the test has the entries 1998.4 and 2005.1. Position 1 or 2 is the entry to
        // start with, and 3 means past the last one.
        QTest::addColumn<QString>("documentVersion");
        QTest::addColumn<int>("filePosition");
        QTest::newRow("listed") << u"2005.1"_qs << 2;
        // Read as 1998.4 this equals the first entry. Taken as the year 98 it could not be told
        // from any other version before that entry, which also starts at 1.
        QTest::newRow("two-digit year reads 19xx") << u"98.4"_qs << 1;
        QTest::newRow("between two versions") << u"2004.3"_qs << 2;
        QTest::newRow("the program's own") << u"2023.1"_qs << 3;
        QTest::newRow("above every version") << u"2010.1"_qs << 3;
    }

    void versionPositions()
    {
        QFETCH(QString, documentVersion);
        TConvTable table;
        table.LoadBytes(TableBytes({{u"1998.4"_qs, false, {}}, {u"2005.1"_qs, false, {}}}));
        table.SetPositions(documentVersion, QStringLiteral("2023.1"));
        QTEST(table.FilePosition(), "filePosition");
        // The program's 2023.1 is later than both entries, so its position is 2 + 1 = 3. A
        // document that also stands at 3 has nothing left to convert.
        QCOMPARE(table.ProgramPosition(), 3);
    }

    void shortTableRaises()
    {
        TConvTable table;
        // The length is given because the literal contains zero bytes; without it QByteArray would
        // stop at the first of them.
        QVERIFY(!vntest::RaisedText([&] { table.LoadBytes(QByteArray("\x01\x00\x00\x00\x00\x00", 6)); }).isEmpty());
        const QString missing = m_dir.filePath(QStringLiteral("none.arr"));
        QVERIFY(!vntest::RaisedText([&] {
                     TConvert(u"2004.1"_qs, true, u"0"_qs, missing, u"2004.1"_qs);
                 }).isEmpty());
        // C++ runs no destructor for an object whose constructor throws, so a failed converter
        // cannot sign off later and must not be left registered.
        QCOMPARE(GetZOLGlobal().RunningConversion(), nullptr);
    }

    void numberReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("blank thousands, decimal comma") << u"1 234,50"_qs << true << 1234.5;
        QTest::newRow("no-break thousands") << u"1\u00A0234,5"_qs << true << 1234.5;
        // Blanks alone count as a readable 0, whereas the letters in the last row also give 0 but
        // report failure. The flag is therefore needed to tell the two apart.
        QTest::newRow("empty is 0") << u"  "_qs << true << 0.0;
        QTest::newRow("point") << u"-3.25"_qs << true << -3.25;
        QTest::newRow("letters") << u"12kr"_qs << false << 0.0;
    }

    void numberReading()
    {
        QFETCH(QString, text);
        // Starts at a value that no row expects, so a reader that leaves it untouched is noticed
        // even where 0 is the answer.
        double value = -1;
        QTEST(ReadConvNumber(text, value), "ok");
        QTEST(value, "value");
    }

    void doConvert_data()
    {
        // The answer is true when the version sent is the converter's 2004.1 or later. "98.4" must
        // be read as 1998.4, since 98 and 2004 are not compared as they stand.
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("answer");
        QTest::newRow("98.4 is 1998.4") << u"98.4"_qs << false;
        QTest::newRow("equal") << u"2004.1"_qs << true;
        QTest::newRow("later") << u"2010.2"_qs << true;
        QTest::newRow("earlier") << u"2003.2"_qs << false;
    }

    void doConvert()
    {
        QFETCH(QString, version);
        auto converter = MovingConverter("");
        TBinMsgArgObj message;
        message.Params().Add().SetAsString(version);
        QTEST(converter->HandleEngineNotification(0, message), "answer");
    }

    void lifetime()
    {
        {
            // The inner block ends the converter before the last two checks, which look at what
            // its destructor does.
            auto converter = MovingConverter("");
            QCOMPARE(GetZOLGlobal().RunningConversion(), converter.get());
            QCOMPARE(m_engine.Calls, (QStringList{u"running 1"_qs, u"begin 0"_qs}));
        }
        QCOMPARE(GetZOLGlobal().RunningConversion(), nullptr);
        // The closing calls come in the reverse order of the opening ones: the conversion ends
        // first, then the running flag goes off. mid(2) skips the two opening calls checked above.
        QCOMPARE(m_engine.Calls.mid(2), (QStringList{u"end 0"_qs, u"running 0"_qs}));
    }

    // Parameter type against target field type (form A field 1 moves to field 2).
    void valueMatrix_data()
    {
        // "param" is the message's value afterwards, written as ParamText does, and "stored" is
        // what the engine holds for the target field. In these rows the answer is false exactly
        // where "stored" is filled: there the converter has put the value into the engine itself,
        // and the message is not to be carried on.
        QTest::addColumn<int>("paramType");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("targetType");
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("errors");

        QTest::newRow("int to int") << int(vtInteger) << QVariant(5) << int(ftAmount) << QByteArray() << true << u"I5"_qs << u""_qs << 0;
        QTest::newRow("int to bool") << int(vtInteger) << QVariant(5) << int(ftBool) << QByteArray() << true << u"B1"_qs << u""_qs << 0;
        QTest::newRow("int to float") << int(vtInteger) << QVariant(5) << int(ftDouble) << QByteArray() << true << u"D5"_qs << u""_qs << 0;
        QTest::newRow("int to string") << int(vtInteger) << QVariant(5) << int(ftString) << QByteArray() << true << u"S5"_qs << u""_qs << 0;
        QTest::newRow("int to encoded") << int(vtInteger) << QVariant(5) << int(ftEncoded) << QByteArray() << true << u"N"_qs << u""_qs << 0;
        // Flag "l" adds to what the target holds. The test stores 10 there, so 10 + 5 = 15.
        QTest::newRow("int added") << int(vtInteger) << QVariant(5) << int(ftInt) << QByteArray("l") << true << u"I15"_qs << u""_qs << 0;
        // Flag "m" subtracts the incoming value from the stored one: 10 - 5 = 5.
        QTest::newRow("int subtracted") << int(vtInteger) << QVariant(5) << int(ftInt) << QByteArray("m") << true << u"I5"_qs << u""_qs << 0;
        // 2.5 lies midway between 2 and 3 and goes to the even one, 2.
        QTest::newRow("double rounds half to even") << int(vtDouble) << QVariant(2.5) << int(ftInt) << QByteArray() << true << u"I2"_qs << u""_qs << 0;
        // 3e9 is above 2147483647, the largest 32-bit integer, so the value becomes 0 and one
        // message is shown.
        QTest::newRow("double beyond an integer") << int(vtDouble) << QVariant(3e9) << int(ftAmount) << QByteArray() << true << u"I0"_qs << u""_qs << 1;
        QTest::newRow("double to percent") << int(vtDouble) << QVariant(0.25) << int(ftPercent) << QByteArray() << true << u"D0.25"_qs << u""_qs << 0;
        QTest::newRow("boolean to int") << int(vtBoolean) << QVariant(true) << int(ftInt) << QByteArray() << true << u"I1"_qs << u""_qs << 0;
        // This pair has no conversion: the value is emptied without a message, unlike unreadable
        // text for a number, which gives 0 and a message.
        QTest::newRow("boolean to string") << int(vtBoolean) << QVariant(true) << int(ftString) << QByteArray() << true << u"N"_qs << u""_qs << 0;
        QTest::newRow("string to float") << int(vtString) << QVariant(u"1 234,50"_qs) << int(ftCurrency) << QByteArray() << true << u"D1234.5"_qs << u""_qs << 0;
        QTest::newRow("string unreadable") << int(vtString) << QVariant(u"abc"_qs) << int(ftInt) << QByteArray() << true << u"I0"_qs << u""_qs << 1;
        QTest::newRow("string to bool") << int(vtString) << QVariant(u"x"_qs) << int(ftBool) << QByteArray() << true << u"N"_qs << u""_qs << 0;
        // For text, flag "l" joins with a blank: "old" and "new" give "old new". The engine gets
        // the joined text while the message keeps the "new" it came with.
        QTest::newRow("string appended") << int(vtString) << QVariant(u"new"_qs) << int(ftString) << QByteArray("l") << false << u"Snew"_qs << u"Sold new"_qs << 0;
        // The date reaches the engine as text in year-month-day order, and the message's own value
        // is emptied.
        QTest::newRow("string to date") << int(vtString) << QVariant(u"31.12.2020"_qs) << int(ftDate) << QByteArray() << false << u"N"_qs << u"S2020-12-31"_qs << 0;
        QTest::newRow("encoded to string") << int(vtEncoded) << QVariant(u"<<abc>>"_qs) << int(ftString) << QByteArray() << false << u"N"_qs << u"Sabc"_qs << 0;
        QTest::newRow("encoded to int") << int(vtEncoded) << QVariant(u"<<1>>"_qs) << int(ftInt) << QByteArray() << true << u"N"_qs << u""_qs << 0;
        // Flag "l" on lists appends the new elements inside one pair of brackets: [1,2] and [3]
        // give [1,2,3].
        QTest::newRow("encoded lists joined") << int(vtEncoded) << QVariant(u"[3]"_qs) << int(ftEncoded) << QByteArray("l") << false << u"E[3]"_qs << u"E[1,2,3]"_qs << 0;
    }

    void valueMatrix()
    {
        QFETCH(int, paramType);
        QFETCH(QVariant, value);
        QFETCH(int, targetType);
        QFETCH(QByteArray, flags);
        m_engine.Types.insert(2, targetType);
        // What the target holds before the conversion, in a type that suits it. These are the
        // starting values behind the joined, added and subtracted results.
        m_engine.Values.insert(u"A F2"_qs, targetType == ftString ? ParamOf(vtString, u"old"_qs)
                                   : targetType == ftEncoded ? ParamOf(vtEncoded, u"[1,2]"_qs)
                                                              : ParamOf(vtInteger, 10));
        auto converter = MovingConverter(flags);
        TBinMsgArgObj message = SetDataMessage(u"A"_qs, 1, 1, ParamOf(paramType, value));
        QTEST(converter->HandleEngineNotification(1, message), "answer");
        QTEST(ParamText(message.Params().Item(0)), "param");
        QFETCH(QString, stored);
        // An empty column means that the row makes no statement about the engine's value.
        if (!stored.isEmpty())
            QCOMPARE(ParamText(m_engine.Values.value(u"A F2"_qs)), stored);
        // The cast is needed because QTEST wants the same type as the column, which is int.
        QTEST(int(m_messages->shown.size()), "errors");
        // The path must name target field 2 in each row, also where the value was emptied or
        // stored by the converter.
        QCOMPARE(message.Params().Item(0).StoragePath()->Attr, u"#2"_qs);
    }

    void integerOverflowReportsKindSix()
    {
        m_engine.Types.insert(2, ftInt);
        auto converter = MovingConverter("");
        // One more than the largest 32-bit integer 2147483647, so this is the smallest whole
        // number that no longer fits.
        TBinMsgArgObj message = SetDataMessage(u"A"_qs, 1, 1, ParamOf(vtDouble, 2147483648.0));
        converter->HandleEngineNotification(1, message);
        QCOMPARE(m_messages->shown, QStringList{u"0 warning Error in conversion currency to amount. (A, 1, 2)"_qs});
        QCOMPARE(ParamText(message.Params().Item(0)), u"I0"_qs);
    }

    void periodSplit_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QStringList>("written");
        // The closing date gives the next period: it starts the day after, 2023-7-1, and ends a
        // year after the closing date, 2024-6-30. The start goes to target field 2 and the end to
        // the field after it.
        QTest::newRow("j mid-year") << QByteArray("j") << u"<<2023-6-30>>"_qs
                                    << QStringList{u"F2 E<<2023-7-1>>"_qs, u"F3 E<<2024-6-30>>"_qs};
        QTest::newRow("j year end") << QByteArray("j") << u"<<2020-12-31>>"_qs
                                    << QStringList{u"F2 E<<2021-1-1>>"_qs, u"F3 E<<2021-12-31>>"_qs};
        // Flag "k" writes the same dates and then two check values into the fields just before the
        // target, 2 - 2 = 0 and 2 - 1 = 1.
        QTest::newRow("k sets the check before") << QByteArray("k") << u"<<2023-6-30>>"_qs
                                                 << QStringList{u"F2 E<<2023-7-1>>"_qs, u"F3 E<<2024-6-30>>"_qs,
                                                                u"F0 B0"_qs, u"F1 B1"_qs};
        // Without a readable date both date fields are emptied and the two checks change places:
        // field 0 is true and field 1 false.
        QTest::newRow("k without a date") << QByteArray("k") << u"<<x>>"_qs
                                          << QStringList{u"F2 N"_qs, u"F3 N"_qs, u"F0 B1"_qs, u"F1 B0"_qs};
    }

    void periodSplit()
    {
        QFETCH(QByteArray, flags);
        QFETCH(QString, closing);
        m_engine.Types.insert(2, ftDate);
        auto converter = MovingConverter(flags);
        TBinMsgArgObj message = SetDataMessage(u"A"_qs, 1, 1, ParamOf(vtEncoded, closing));
        // False because the converter has written the fields itself; the single incoming value has
        // become several.
        QVERIFY(!converter->HandleEngineNotification(1, message));
        QStringList written;
        for (const QString& call : m_engine.Calls)
            if (call.startsWith(u"write "_qs)) {
                // A call reads "write A F2". Cutting the 6 characters of "write " leaves "A F2",
                // the key into Values, and the part after the blank is the field shown in the
                // result.
                const QString key = call.mid(6);
                // Takes the value the engine holds at the end, while the order follows the calls.
                written << key.section(u' ', 1) + u' ' + ParamText(m_engine.Values.value(key));
            }
        QTEST(written, "written");
    }

    void unchangedValuePassesAsItCame()
    {
        auto converter = MovingConverter("");
        // Field 5 has no record in the converter's table, which moves field 1, so both the path
        // and the value must come through untouched.
        TBinMsgArgObj message = SetDataMessage(u"A"_qs, 1, 5, ParamOf(vtInteger, 3));
        QVERIFY(converter->HandleEngineNotification(1, message));
        QCOMPARE(message.Params().Item(0).StoragePath()->Field, 5);
        QCOMPARE(ParamText(message.Params().Item(0)), u"I3"_qs);
    }

    void formCreation_data()
    {
        // Page 0 asks for the form itself, a higher number for one of its pages. Answer true
        // leaves the creation to the core; "created" tells whether the converter had the engine
        // create the form.
        QTest::addColumn<QList<VersionRow>>("versions");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("created");
        const QString a = QStringLiteral("A");
        const QList<VersionRow> listed{{u"2004.1"_qs, false, {{a, 1, 0, {{1, 2, "", a, 2}}}}}};
        QTest::newRow("not listed: the core creates it") << listed << u"B"_qs << 0 << true << false;
        QTest::newRow("listed: the converter creates it") << listed << a << 0 << false << true;
        QTest::newRow("kind 1 is never created")
            << QList<VersionRow>{{u"2004.1"_qs, false, {{a, 1, 1, {}}}}} << a << 0 << false << false;
        // The only record of form A leads to form B, so after the break nothing of A lives on in
        // A, and the form is not created.
        QTest::newRow("after a break only when it maps into itself")
            << QList<VersionRow>{{u"2004.1"_qs, true, {{a, 1, 0, {{1, 2, "", u"B"_qs, 2}}}}}} << a << 0 << false << false;
        QTest::newRow("page of an unlisted form") << listed << u"B"_qs << 3 << true << false;
        QTest::newRow("page of a listed form") << listed << a << 1 << false << false;
    }

    void formCreation()
    {
        QFETCH(QList<VersionRow>, versions);
        QFETCH(QString, form);
        QFETCH(int, page);
        TConvert converter(u"2004.1"_qs, true, u"0"_qs, Table(versions), u"2004.1"_qs);
        TBinMsgArgObj message = CreateFormMessage(form, page, 1);
        QTEST(converter.HandleEngineNotification(2, message), "answer");
        QTEST(m_engine.Calls.contains(QStringLiteral("create %1(1)").arg(form)), "created");
    }

    // A document's version is taken whole: one saved by 2021.10 is newer than the 2021.9 changes
    // of the table and takes none of them; cut to "2021.1" it would take them again.
    void documentVersionIsWhole_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("filePosition");
        QTest::addColumn<bool>("created");
        // The part after the point counts as a whole number, so 10 follows 9. Position 2 is past
        // the table's single entry, and the converter creates nothing.
        QTest::newRow("2021.10 after 2021.9") << u"2021.10"_qs << 2 << false;
        QTest::newRow("2021.11 after 2021.9") << u"2021.11"_qs << 2 << false;
        QTest::newRow("2021.8 before 2021.9") << u"2021.8"_qs << 1 << true;
    }
    void documentVersionIsWhole()
    {
        QFETCH(QString, version);
        const QString a = QStringLiteral("A");
        TConvert converter(version, true, u"0"_qs,
                           Table({{u"2021.9"_qs, false, {{a, 1, 0, {{1, 2, "", a, 2}}}}}}), u"2004.1"_qs);
        QCOMPARE(converter.DocumentVersion(), version);
        QTEST(converter.Table().FilePosition(), "filePosition");
        TBinMsgArgObj message = CreateFormMessage(a, 0, 1);
        converter.HandleEngineNotification(2, message);
        QTEST(m_engine.Calls.contains(u"create A(1)"_qs), "created");
    }

    void partialDataRenumbersTheInstance()
    {
        m_engine.Partial = true;
        // Instance 1 of form A is already in the engine, so the incoming one needs another number.
        m_engine.Instances.insert(u"A(1)"_qs);
        auto converter = MovingConverter("");
        TBinMsgArgObj create = CreateFormMessage(u"A"_qs, 0, 1);
        QVERIFY(!converter->HandleEngineNotification(2, create));
        QCOMPARE(converter->RenumberedInstance(), 7);
        QVERIFY(m_engine.Calls.contains(u"renumbered 7"_qs));
        QVERIFY(m_engine.Calls.contains(u"create A(7)"_qs));
        // The value still names instance 1 and must be redirected to 7. Field 5 has no record, so
        // the instance is what changes. It has to follow the form request, which sets the new
        // number.
        TBinMsgArgObj value = SetDataMessage(u"A"_qs, 1, 5, ParamOf(vtInteger, 3), 1);
        converter->HandleEngineNotification(1, value);
        QCOMPARE(value.Params().Item(0).StoragePath()->Inst, 7);
    }

    void isNotOnStack_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("pathField");
        QTest::addColumn<bool>("notOnStack");
        // The first two rows of numbers ask by module, code and field; those with module 0 ask by
        // engine path instead. A path field of -1 stands for no path.
        QTest::newRow("same module entry") << int('A') << 7 << int('n') << -1 << false;
        QTest::newRow("other field") << int('A') << 8 << int('n') << -1 << true;
        QTest::newRow("other code") << int('A') << 7 << int('h') << -1 << true;
        QTest::newRow("same engine path") << 0 << 0 << int('h') << 12 << false;
        QTest::newRow("other engine path") << 0 << 0 << int('h') << 13 << true;
    }

    void isNotOnStack()
    {
        QFETCH(int, module);
        QFETCH(int, field);
        QFETCH(int, code);
        QFETCH(int, pathField);
        auto converter = MovingConverter("");
        TLocalFldStack& stack = converter->Stack();
        const QString root = converter->RootId();
        QVERIFY(stack.IsNotOnStack(root, 'A', {-1, -1, -1, -1, -1}, 'n', 7, 1, 1));
        stack.PushEntry(root, 'A', {-1, -1, -1, -1, -1}, 'n', 7, 1, 1);
        // The last argument is 0 here but 1 in the question below, and the row "same engine path"
        // still expects the entry to be found.
        stack.PushEntry(root, 0, {0, 1, 12, 1, -1}, 'h', 0, 1, 0);
        const std::array<std::int32_t, 5> path =
            pathField < 0 ? std::array<std::int32_t, 5>{-1, -1, -1, -1, -1} : std::array<std::int32_t, 5>{0, 1, pathField, 1, -1};
        QTEST(stack.IsNotOnStack(root, std::uint8_t(module), path, std::uint8_t(code), std::uint32_t(field), 1, 1),
              "notOnStack");
        // An entry pushed after a question must be found too, so a search may not leave the stack
        // in a state that hides later entries.
        stack.PushEntry(root, 'B', {-1, -1, -1, -1, -1}, 'n', 1, 1, 1);
        QCOMPARE(stack.Count(), 3);
        QVERIFY(!stack.IsNotOnStack(root, 'B', {-1, -1, -1, -1, -1}, 'n', 1, 1, 1));
    }

    void notesFollowTheirValues_data()
    {
        QTest::addColumn<bool>("breakFlag");
        QTest::addColumn<QStringList>("attached");
        // Field 12 moves to 15; the note on field 20 belongs to a value the table never sees.
        QTest::newRow("no break: amounts kept") << false
                                                << QStringList{u"A(1) sid1 F15 150"_qs, u"A(1) sid1 F20 200"_qs};
        QTest::newRow("break: amounts cleared") << true
                                                << QStringList{u"A(1) sid1 F15 0"_qs, u"A(1) sid1 F20 0"_qs};
    }

    void notesFollowTheirValues()
    {
        QFETCH(bool, breakFlag);
        RecordingNoteCnv notes(u"0"_qs, breakFlag);
        // The notes arrive as one bracketed list with commas between them. Both belong to the same
        // instance and page and differ in field and amount.
        notes.CollectInstanceNotes(u"A"_qs, 1, u"["_qs + NoteText(12, 150) + u","_qs + NoteText(20, 200) + u"]"_qs, 1);
        QCOMPARE(notes.PendingCount(), 2);
        // The new field 15 comes before the old field 12. The note on field 20 is not moved by any
        // call, so Finish has to attach it to the field it came from.
        notes.MoveNotesOfValue(u"A"_qs, 1, 15, 12, 1);
        notes.Finish();
        QTEST(notes.Attached, "attached");
    }
};

VN_TEST_CLASS(ConversionTest);
#include "tst_Conversion.moc"
