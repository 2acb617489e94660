/*
 * Tests the standard and window external functions through the dispatcher. Run turns a call
 * written as text into a message, lets it be answered and turns the answer back into text, which
 * CheckRow compares with the table along with the messages shown. For each row init builds a fresh
 * in-process core with the fixture's forms, root 0 and instance 1 of form K, and cleanup takes it
 * down. Functions that create, delete or renumber forms only queue their work, so their tests let
 * another command run before they look at the result.
 */
#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoStackObjects.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoApi/StandardExternalFunctions.h"
#include "Engines/DuzoApi/WindowExternalFunctions.h"
#include "Engines/DuzoApi/DcHooks.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolMessages.h"
#include "platform/FormatSettings.h"
#include "platform/Log.h"

#include <QFile>
#include <QTest>

#include "common/RecordingMessages.h"
#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

// One argument written as "S:text" (String), "E:text" (Encoded), "I:n", "D:x", "B:true" or "N"
// (Nothing).
void AddArgument(TBinMsgArgObj& message, const QString& text)
{
    TBinParamObj& param = message.Params().Add();
    // For "N" this is an empty string that nobody reads. A letter not listed below becomes Nothing
    // as well, so a typing error in a row shows up as a wrong answer.
    const QString value = text.mid(2);
    switch (text.at(0).unicode()) {
    case 'S': param.SetAsString(value); break;
    case 'E': param.SetAsEncoded(value); break;
    case 'I': param.SetAsInteger(value.toInt()); break;
    case 'D': param.SetAsDouble(value.toDouble()); break;
    case 'B': param.SetAsBoolean(value == QLatin1String("true")); break;
    default: param.SetNothing(); break;
    }
}

// A call written "Name(arg; arg; ...)" from the caller's address, answered by the dispatcher.
// The answer as text: "Nothing", "Boolean True", "Integer 2", "Double 1.5", "String abc", a typed
// value as its type name and text ("SSN <<...>>"), or "raises" and the exception's text.
QString Run(const QString& callText, const TBinPathObj& caller)
{
    TBinMsgArgObj message;
    message.Command = ntfExternalFunction;
    message.SetPath(&caller);
    const qsizetype open = callText.indexOf(u'(');
    message.Params().Add().SetAsString(callText.left(open));
    // Cuts off the first and the last bracket only, so that brackets inside, as in "E:[(1,true)]",
    // remain. For "PnrOk(N)" the size is 8 and open is 5, which takes 8 - 5 - 2 = 1 character from
    // position 6.
    const QString inner = callText.mid(open + 1, callText.size() - open - 2);
    // Splitting an empty text would give one empty argument, and AddArgument would then ask for
    // its first character. "PnrOk()" must add no argument at all.
    if (!inner.isEmpty())
        for (const QString& argument : inner.split(QStringLiteral("; ")))
            AddArgument(message, argument);
    try {
        GetDuzoExternalFunctionManager().HandleCall(message, false);
    } catch (const Exception& e) {
        return QStringLiteral("raises ") + e.Message();
    }
    // An answered call leaves one parameter, the result, in place of the name and the arguments.
    // Another count is returned as text, so the row fails with a readable reason.
    if (message.Params().Count() != 1)
        return QStringLiteral("%1 parameters").arg(message.Params().Count());
    const TBinParamObj& result = message.Params().Item(0);
    switch (result.GetValueType()) {
    case vtNothing: return QStringLiteral("Nothing");
    case vtBoolean: return QStringLiteral("Boolean ") + result.AsText();
    case vtInteger: return QStringLiteral("Integer ") + result.AsText();
    case vtDouble: return QStringLiteral("Double ") + result.AsText();
    case vtString: return QStringLiteral("String ") + result.GetAsString();
    // Typed answers differ only in the type kept in Meta, so one without it is marked "untyped".
    // The name can be a tuple: GetShares answers type "(BOOLEAN, DOUBLE)" with the text "(True,
    // 0.25)".
    case vtEncoded:
        if (result.Meta.Kind != akType || result.Meta.Type().FieldType != ftEncoded)
            return QStringLiteral("untyped ") + result.Value.Text;
        return result.Meta.Type().TypeName + u' ' + result.Value.Text;
    default: return QStringLiteral("value type %1").arg(result.GetValueType());
    }
}

IDuzoAddressPtr AddressAt(const QString& textPath)
{
    // A text that cannot be parsed gives null. The helpers and tests below dereference the result
    // unchecked, so they have to pass well-formed paths.
    TBinPathObj path;
    return path.SetFromText(textPath) ? NewDuzoAddressFromBinPath(path, true) : nullptr;
}

// The answer of Run when a function accepts the call but leaves no result. "raises " is Run's own
// prefix of seven characters, which createFormFromAHandler cuts off to compare the bare exception
// text.
const QString kNoResult = QStringLiteral("raises Internal error: External function \"%1\" do not set a result");

} // namespace

// The standard external functions through the dispatcher, with the in-process core holding the
// forms of tests/fixtures/duzo/functions.dzs in root 0 and the caller in instance 1 of form K.
// Each table row is a call, its answer and the message the user sees.
class TstStandardExternalFunctions : public QObject
{
    Q_OBJECT

    std::shared_ptr<vntest::RecordingMessages> m_messages;
    // The address the calls come from. GotoPage with a page alone takes form and instance from it.
    TBinPathObj m_caller;

    void AddColumns()
    {
        // The names and types must match what CheckRow fetches. Tables with further columns add
        // them after this call, so their values come last in the row.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
    }

    void CheckRow()
    {
        QFETCH(QString, call);
        QFETCH(QString, message);
        // A failed comparison leaves only this helper. A slot that continues after CheckRow, such
        // as createForm or deleteForm, still runs its remaining lines, so later failures in the
        // same row may be mere consequences.
        QTEST(Run(call, m_caller), "answer");
        QCOMPARE(m_messages->shown.join(u'|'), message);
    }

    // The text and locked state of each row's field of the block Rows of K(1).
    QStringList RowTexts(int field)
    {
        QStringList texts;
        // The count is read once, before the loop, because the rows do not change while their
        // texts are collected.
        const int count = GetDuzoInteger(*AddressAt("0 BK 1 sid1 Rows RowCount"));
        for (int row = 0; row < count; ++row) {
            const IDuzoAddressPtr value = AddressAt(QStringLiteral("0 BK 1 sid1 Rows %1 F%2 value").arg(row).arg(field));
            // A star marks a locked value: a text that was entered reads "b*", while a number left
            // by a handler reads "1".
            texts << GetDuzoValueText(*value, false) + (IsDuzoValueLocked(*value) ? QStringLiteral("*") : QString());
        }
        return texts;
    }

    void AddRow(const QString& text, int computed, const QString& notes = QString())
    {
        IDuzoAddressPtr block = AddressAt("0 BK 1 sid1 Rows");
        QVERIFY(EndlessAddRow(block.get()));
        // The address names only the block when it is made. EndlessAddRow moves it to the new row,
        // so the row number can be read only after that call.
        const int row = block->GetBinPath().Row;
        QVERIFY(SetDuzoString(*AddressAt(QStringLiteral("0 BK 1 sid1 Rows %1 F1 value").arg(row)), text));
        const IDuzoAddressPtr number = AddressAt(QStringLiteral("0 BK 1 sid1 Rows %1 F2 value").arg(row));
        // Unlocking comes after writing and makes the number look computed by the form. The text
        // above is left locked, as if the user had entered it.
        QVERIFY(SetDuzoInteger(*number, computed) && SetDuzoLocked(*number, false));
        // Notes are optional; with an empty text the attribute is never written, so the row reads
        // back without a note.
        if (!notes.isEmpty())
            QVERIFY(SetDuzoValueText(*AddressAt(QStringLiteral("0 BK 1 sid1 Rows %1 F1 FieldNotes").arg(row)), notes));
    }

private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir(); // message file and date rules
        InitMessages(QStringLiteral("VN"), 1044, false);
        // Locale 1044 is Norwegian. The rows rely on its decimal comma, its no-break space between
        // thousands and its order of day, month and year.
        vn::FormatSettings::SetCurrentLcid(1044);
        RegisterStandardExternalFunctions();
        RegisterWindowExternalFunctions();
        // Stand-in number rules: eleven digits are valid and written with a blank after six; a
        // number converted to kind 2 gets an "O" in front.
        SetSsnNormalizer([](QString& number, int) {
            // Eleven digits can exceed 32 bits, hence toLongLong. A text with other characters
            // converts to 0 and so counts as invalid.
            const bool valid = number.size() == 11 && number.toLongLong() > 0;
            // 01019010046 becomes "010190 10046". An invalid number is emptied, so a caller cannot
            // go on with the old text by mistake.
            number = valid ? number.left(6) + u' ' + number.mid(6) : QString();
            return valid;
        });
        SetSsnConverter([](const QString& number, int kind) { return kind == 2 ? u'O' + number : QString(); });
    }
    void cleanupTestCase()
    {
        // Both sets of functions are taken back in reverse order of registration. The number rules
        // were set for the whole program and are cleared too, so that they do not outlast this
        // class.
        UnregisterWindowExternalFunctions();
        UnregisterStandardExternalFunctions();
        SetSsnNormalizer({});
        SetSsnConverter({});
    }

    void init()
    {
        // A new recorder for each row keeps messages of an earlier row out of the comparison.
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
        // The paths in the tests name root 0. Resetting the numbering first is what lets the root
        // created below get that number in each row.
        TRootIdManager::Reset();
        // Only the address is handed over, so the object has to outlive init. It stays alive while
        // cleanup sets the pointer back to null.
        static TDuzoFormOperations forms;
        SetDuzoFormOperations(&forms);
        TDuzoInterface& session = GetDuzoInterface(0);
        // The schema has to be loaded before an instance of K can be created from it.
        DuzoInProcessCore(session)->LoadSchemaText(vntest::FixtureText("duzo/functions.dzs"));
        int root = -1;
        QVERIFY(TRootIdManager::CreateRoot(QString(), root));
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "K", 1));
        QVERIFY(m_caller.SetFromText("0 BK 1 sid1"));
        // sessionState sets a user name that would otherwise remain for later rows. With an empty
        // name GetUserId answers "MASTER".
        GetZOLGlobal().SetUserName(QString());
    }
    void cleanup()
    {
        // The session is released first, while the message handler and the form operations it was
        // used with are still installed.
        FreeDuzoInterface();
        SetMessageHandler(nullptr);
        SetDuzoFormOperations(nullptr);
    }

    void pnrOk_data()
    {
        AddColumns();
        // A field that is not filled in counts as correct, both as empty encoded text and as
        // Nothing. A String is refused even when its digits are valid, because the function wants
        // the encoded type.
        QTest::newRow("empty encoded text") << "PnrOk(E:<<>>)" << "Boolean True" << "";
        QTest::newRow("nothing") << "PnrOk(N)" << "Boolean True" << "";
        QTest::newRow("valid number") << "PnrOk(E:<<01019010046>>)" << "Boolean True" << "";
        QTest::newRow("invalid number") << "PnrOk(E:<<0101901>>)" << "Boolean False" << "";
        QTest::newRow("plain string") << "PnrOk(S:01019010046)" << "Boolean False" << "";
        QTest::newRow("no argument") << "PnrOk()" << "Boolean False" << "";
        QTest::newRow("two arguments") << "PnrOk(N; N)" << "Boolean False" << "";
    }
    void pnrOk() { CheckRow(); }

    void dateOk_data()
    {
        AddColumns();
        // 2024 is a leap year and 2023 is not, so the calendar is checked and not just the
        // pattern. The order year-month-day is required, whatever format the user has chosen.
        QTest::newRow("engine date") << "DateOk(E:<<2024-2-29>>)" << "Boolean True" << "";
        QTest::newRow("no such day") << "DateOk(E:<<2023-2-29>>)" << "Boolean False" << "";
        QTest::newRow("user's format") << "DateOk(E:<<29.02.2024>>)" << "Boolean False" << "";
        QTest::newRow("nothing") << "DateOk(N)" << "Boolean True" << "";
        QTest::newRow("string") << "DateOk(S:2024-2-29)" << "Boolean False" << "";
    }
    void dateOk() { CheckRow(); }

    void strToInt_data()
    {
        AddColumns();
        QTest::newRow("number") << "StrToInt(S:-42)" << "Integer -42" << "";
        // Text that is not a whole number gives Nothing: "4,2" is not cut down to 4. An Integer
        // argument is refused too, since only a String is converted.
        QTest::newRow("decimals") << "StrToInt(S:4,2)" << "Nothing" << "";
        QTest::newRow("text") << "StrToInt(S:abc)" << "Nothing" << "";
        QTest::newRow("integer argument") << "StrToInt(I:4)" << "Nothing" << "";
        QTest::newRow("nothing") << "StrToInt(N)" << "Nothing" << "";
    }
    void strToInt() { CheckRow(); }

    void strToFloat_data()
    {
        AddColumns();
        QTest::newRow("user's decimal comma") << "StrToFloat(S:1\u00A0234,5)" << "Double 1234.5" << "";
        // Unlike DuzoStrToFloat, this function follows the user's format. The point is no decimal
        // sign there, and reading "1.5" as 15 would be worse than answering Nothing.
        QTest::newRow("engine point is no decimal") << "StrToFloat(S:1.5)" << "Nothing" << "";
        QTest::newRow("text") << "StrToFloat(S:x)" << "Nothing" << "";
        QTest::newRow("two arguments") << "StrToFloat(S:1; S:2)" << "Nothing" << "";
    }
    void strToFloat() { CheckRow(); }

    void getShares_data()
    {
        AddColumns();
        QTest::newRow("percent") << "GetShares(S:25%)" << "(BOOLEAN, DOUBLE) (True, 0.25)" << "";
        // 1.5 / 100 gives 0.015. The comma is read by the user's rules, while the answer is
        // written with the engine's point.
        QTest::newRow("decimal comma") << "GetShares(S:1,5%)" << "(BOOLEAN, DOUBLE) (True, 0.015)" << "";
        QTest::newRow("fraction") << "GetShares(E:<<1/4>>)" << "(BOOLEAN, DOUBLE) (True, 0.25)" << "";
        // The first part of the tuple tells whether the text could be read, so a zero divisor
        // gives False with 0 and raises nothing.
        QTest::newRow("division by zero") << "GetShares(S:3/0)" << "(BOOLEAN, DOUBLE) (False, 0)" << "";
        QTest::newRow("text") << "GetShares(S:abc)" << "(BOOLEAN, DOUBLE) (False, 0)" << "";
        // An empty text and Nothing are answered with Nothing. Leaving the argument out sets no
        // result at all, which the dispatcher raises.
        QTest::newRow("empty") << "GetShares(S:)" << "Nothing" << "";
        QTest::newRow("nothing") << "GetShares(N)" << "Nothing" << "";
        QTest::newRow("no argument") << "GetShares()" << kNoResult.arg("GetShares") << "";
    }
    void getShares() { CheckRow(); }

    void stringToSsn_data()
    {
        AddColumns();
        // With true the number goes through the rule set in initTestCase and comes back with its
        // blank. With false the text is taken over unchecked, so even "0101" becomes an SSN.
        QTest::newRow("normalised") << "StringToSSN(S:01019010046; B:true)" << "SSN <<010190 10046>>" << "";
        QTest::newRow("invalid") << "StringToSSN(S:0101; B:true)" << "Nothing" << "";
        QTest::newRow("as given") << "StringToSSN(S:0101; B:false)" << "SSN <<0101>>" << "";
        QTest::newRow("flag no Boolean") << "StringToSSN(S:0101; S:x)" << "Nothing" << "";
        QTest::newRow("one argument") << "StringToSSN(S:0101)" << "Nothing" << "";
    }
    void stringToSsn() { CheckRow(); }

    void convertSsnToRule_data()
    {
        AddColumns();
        QTest::newRow("converted") << "ExternalConvertSsnToRule(S:123; I:2)" << "String O123" << "";
        // The converter set above knows kind 2 only and returns an empty text for others. The
        // answer is then an empty String, the same as for arguments of the wrong type.
        QTest::newRow("not convertible") << "ExternalConvertSsnToRule(S:123; I:1)" << "String " << "";
        QTest::newRow("arguments do not match") << "ExternalConvertSsnToRule(I:123; I:2)" << "String " << "";
    }
    void convertSsnToRule() { CheckRow(); }

    void numToString_data()
    {
        AddColumns();
        QTest::newRow("double, thousands") << "NumToString(D:1234567.891; I:2)" << "String 1\u00A0234\u00A0567,89" << "";
        QTest::newRow("integer") << "NumToString(I:-1234; I:1)" << "String -1\u00A0234,0" << "";
        // The half is not rounded up: 2.5 without decimals is written as 2.
        QTest::newRow("no decimals") << "NumToString(D:2.5; I:0)" << "String 2" << "";
        // Nothing counts as the number 0 and gets its two decimals. Arguments that do not match
        // give a bare "0" instead, so the two cases can be told apart.
        QTest::newRow("nothing value") << "NumToString(N; I:2)" << "String 0,00" << "";
        QTest::newRow("text value") << "NumToString(S:5; I:2)" << "String 0" << "";
        QTest::newRow("one argument") << "NumToString(D:5)" << "String 0" << "";
    }
    void numToString() { CheckRow(); }

    void stringToDate_data()
    {
        AddColumns();
        // Leading zeros disappear in the engine's form: 09.02 becomes 2-9, the ninth of February.
        QTest::newRow("user's format") << "StringToDate(S:09.02.2024)" << "DATE <<2024-2-9>>" << "";
        QTest::newRow("compact") << "StringToDate(S:09022024)" << "DATE <<2024-2-9>>" << "";
        QTest::newRow("no such day") << "StringToDate(S:30.02.2024)" << "Nothing" << "";
        QTest::newRow("empty") << "StringToDate(S:)" << "Nothing" << "";
        // Only a String is read as a date in the user's format; the same text as an encoded value
        // gives Nothing.
        QTest::newRow("encoded") << "StringToDate(E:<<09.02.2024>>)" << "Nothing" << "";
    }
    void stringToDate() { CheckRow(); }

    void createForm_data()
    {
        AddColumns();
        QTest::newRow("queued, upper-cased") << "CreateForm(S:b10; I:2)" << "Integer 2" << "";
        // Arguments of the right type with unusable values are reported with message 10338 as well
        // as answered with 0. In the last row the form id is an Integer, and that gives 0 without
        // a message.
        QTest::newRow("empty id") << "CreateForm(S:; I:1)" << "Integer 0"
                                  << "10338 warning Funksjonen CreateForm ble kalt med feil argumenter.";
        QTest::newRow("instance nothing") << "CreateForm(S:B10; N)" << "Integer 0"
                                          << "10338 warning Funksjonen CreateForm ble kalt med feil argumenter.";
        QTest::newRow("check fails") << "CreateForm(I:10; I:2)" << "Integer 0" << "";
    }
    void createForm()
    {
        CheckRow();
        // Only a request that was answered with its instance number waits on the stack.
        QFETCH(QString, answer);
        // Counted before another command can run, because that would empty the queue. A refused
        // request must leave nothing waiting.
        QCOMPARE(GetDuzoInterface().DeferredCount(), answer == "Integer 2" ? 1 : 0);
        if (answer != "Integer 2")
            return;
        // The form appears once a command has returned, not during the call.
        QVERIFY(!TDuzoForms::FormExists(QString(), 0, "B10", 2)); // the check runs before the stack
        // The first FormExists is itself a command: it is answered before the queue runs and
        // creates the form on its way out. The same question therefore gets the opposite answer
        // now, and the two lines must keep their order with no command before them.
        QVERIFY(TDuzoForms::FormExists(QString(), 0, "B10", 2));
    }

    void deleteForm_data()
    {
        AddColumns();
        // -1 stands for all instances and is also the answer; otherwise the answer is the instance
        // number. 0 and numbers below -1 are refused with a message, and a missing argument
        // without one.
        QTest::newRow("every instance") << "DeleteForm(S:B10; I:-1)" << "Integer -1" << "";
        QTest::newRow("one instance") << "DeleteForm(S:b10; I:3)" << "Integer 3" << "";
        QTest::newRow("below -1") << "DeleteForm(S:B10; I:-2)" << "Integer 0"
                                  << "10338 warning Funksjonen DeleteForm ble kalt med feil argumenter.";
        QTest::newRow("instance 0") << "DeleteForm(S:B10; I:0)" << "Integer 0"
                                    << "10338 warning Funksjonen DeleteForm ble kalt med feil argumenter.";
        QTest::newRow("check fails") << "DeleteForm(S:B10)" << "Integer 0" << "";
    }
    void deleteForm()
    {
        // Instance 2 is left out, so deletion has to work on a numbering with a gap.
        for (int instance : {1, 3, 4})
            QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "B10", instance));
        CheckRow();
        QFETCH(QString, answer);
        TDuzoInterface& session = GetDuzoInterface();
        session.UpdateRoot(0); // any command runs the queued deletion
        // Three outcomes are told apart: -1 removes all three instances, 3 removes that one only,
        // and a refused call leaves them all in place.
        QCOMPARE(TDuzoForms::FormExists(QString(), 0, "B10", 1), answer != "Integer -1");
        QCOMPARE(TDuzoForms::FormExists(QString(), 0, "B10", 3), answer == "Integer 0");
        QCOMPARE(TDuzoForms::FormExists(QString(), 0, "B10", 4), answer != "Integer -1");
    }

    void changeInstanceNoRenumbersOnceTheCommandReturned()
    {
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "B10", 1));
        QCOMPARE(Run("ChangeInstanceNo(S:B10; I:1; I:4)", m_caller), QString("Boolean True"));
        // The answer True means that the change was accepted. The old number stays valid until the
        // next command has returned.
        QCOMPARE(GetDuzoInterface().DeferredCount(), 1);
        GetDuzoInterface().UpdateRoot(0);
        QVERIFY(!TDuzoForms::FormExists(QString(), 0, "B10", 1));
        QVERIFY(TDuzoForms::FormExists(QString(), 0, "B10", 4));
    }

    // Functions whose answer depends on no state of the core, by argument list.
    void argumentLists_data()
    {
        AddColumns();
        // MuteMode takes a Boolean only. Other types set no result, and the dispatcher turns that
        // into an exception.
        QTest::newRow("MuteMode integer") << "MuteMode(I:1)" << kNoResult.arg("MuteMode") << "";
        QTest::newRow("MuteMode nothing") << "MuteMode(N)" << kNoResult.arg("MuteMode") << "";
        QTest::newRow("IsEvalOn none") << "IsEvalOn()" << kNoResult.arg("IsEvalOn") << "";
        // One argument has to be there, but its type does not matter. "IsEvalOn()" sets no result.
        QTest::newRow("IsEvalOn any") << "IsEvalOn(S:x)" << "Boolean True" << "";
        QTest::newRow("Timer text") << "Timer(S:x)" << "Nothing" << "";
        QTest::newRow("Timer none") << "Timer()" << "Nothing" << "";
        QTest::newRow("GetUserId single user") << "GetUserId(B:true)" << "String MASTER" << "";
        QTest::newRow("GetUserId nothing") << "GetUserId(N)" << "String MASTER" << "";
        QTest::newRow("GetUserId integer") << "GetUserId(I:1)" << kNoResult.arg("GetUserId") << "";
        QTest::newRow("InConversionMode") << "InConversionMode(B:false)" << "Boolean False" << "";
        QTest::newRow("InConversionMode none") << "InConversionMode()" << kNoResult.arg("InConversionMode") << "";
        QTest::newRow("ChangeInstanceNo text") << "ChangeInstanceNo(S:B10; S:1; I:2)"
                                               << kNoResult.arg("ChangeInstanceNo") << "";
        QTest::newRow("EnableUndo any") << "EnableUndo(S:x)" << "Boolean True" << "";
        // An instance of 0 or a missing argument is reported with 10338. A field that does not
        // exist is found out later, and the row for field 99 expects a plain False.
        QTest::newRow("EndlessAdd instance 0") << "EndlessAdd(S:K; I:0; I:1; I:1; I:0)" << "Boolean False"
                                               << "10338 warning Funksjonen EndlessAdd ble kalt med feil argumenter.";
        QTest::newRow("EndlessAdd four") << "EndlessAdd(S:K; I:1; I:1; I:1)" << "Boolean False"
                                         << "10338 warning Funksjonen EndlessAdd ble kalt med feil argumenter.";
        QTest::newRow("EndlessAdd no field") << "EndlessAdd(S:K; I:1; I:1; I:99; I:0)" << "Boolean False" << "";
        QTest::newRow("DeleteEndlessRow text row") << "DeleteEndlessRow(I:1; S:Rows; S:0)" << "Boolean False" << "";
        // init leaves the block Rows empty, so even row 0 does not exist yet and the answer is
        // False, not an exception.
        QTest::newRow("DeleteEndlessRow no row") << "DeleteEndlessRow(I:1; S:Rows; I:0)" << "Boolean False" << "";
        // The sort keys must be an encoded value. The same list as a String is refused.
        QTest::newRow("EndlessSort keys as text") << "EndlessSort(I:1; S:Rows; S:[(1,true)])" << "Boolean False" << "";
        // An unknown name is shown to the user and answered with Nothing, so the calling form can
        // go on.
        QTest::newRow("unknown") << "ShowPlanet(I:2)" << "Nothing"
                                 << "10339 error Function ShowPlanet is not supported. Check "
                                    "OP\\Engines\\DuzoApi\\DuzoExternalFunctionUnit.";
        // This name has no function here that computes a result, yet it is known: the answer is
        // Nothing without message 10339.
        QTest::newRow("answered by the data API") << "PrintPageExternal()" << "Nothing" << "";
    }
    void argumentLists() { CheckRow(); }

    // Questions, messages and page requests; "effect" lists the pages asked for and the questions
    // put, in order.
    void windowFunctions_data()
    {
        AddColumns();
        QTest::addColumn<bool>("mute");
        QTest::addColumn<QString>("effect");
        // A single Integer is a page of the caller's own form and instance, hence K(1). With three
        // arguments the order is form, instance, page.
        QTest::newRow("page of its own instance") << "GotoPage(I:3)" << "Boolean True" << "" << false << "K(1) page 3";
        QTest::newRow("page of another form") << "GotoPage(S:VARDE; I:101; I:1)" << "Boolean True" << "" << false
                                              << "VARDE(101) page 1";
        // Nothing means 1 both for the instance and for the page.
        QTest::newRow("page and instance nothing") << "GotoPage(S:ACQ; N; N)" << "Boolean True" << "" << false
                                                   << "ACQ(1) page 1";
        // In mute mode the call still answers True, so a form's handler does not notice that no
        // page was shown.
        QTest::newRow("page in mute mode") << "GotoPage(I:2)" << "Boolean True" << "" << true << "";
        QTest::newRow("page as text") << "GotoPage(S:2)" << kNoResult.arg("GotoPage") << "" << false << "";
        QTest::newRow("replacing page") << "GotoPageReplace(S:B10; I:2; I:1)" << "Boolean True" << "" << false
                                        << "B10(2) page 1 replace";
        // Instance 0 is answered with True but asks for no page, whereas a call with the wrong
        // number of arguments gives False.
        QTest::newRow("replacing instance 0") << "GotoPageReplace(S:B10; I:0; I:1)" << "Boolean True" << "" << false << "";
        QTest::newRow("replacing, two arguments") << "GotoPageReplace(I:1; I:2)" << "Boolean False" << "" << false << "";
        QTest::newRow("information") << "Msg(S:i; S:Ferdig; S:Alt er med)" << "Boolean True" << "0 information Ferdig"
                                     << false << "";
        QTest::newRow("error") << "Msg(S:F; S:Feil; S:)" << "Boolean True" << "0 error Feil" << false << "";
        QTest::newRow("other kind letter") << "Msg(S:x; S:Se her; S:)" << "Boolean True" << "0 warning Se her" << false << "";
        QTest::newRow("message in mute mode") << "Msg(S:I; S:Lagret; S:)" << "Boolean True" << "" << true << "";
        // A last argument of true overrides mute mode here, and false in the row after next keeps
        // a message back outside it.
        QTest::newRow("message shown in mute mode") << "MsgInMuteMode(S:I; S:Lagret; S:; B:true)" << "Boolean True"
                                                    << "0 information Lagret" << true << "";
        QTest::newRow("message not shown") << "Msg(S:I; S:Lagret; S:; B:false)" << "Boolean True" << "" << false << "";
        QTest::newRow("message of two texts") << "Msg(S:I; S:Lagret)" << "Boolean True" << "" << false << "";
        QTest::newRow("question") << "Ask(S:Slette?; S:; I:1)" << "Boolean False" << "" << false << "asked 0";
        // A question that is not put counts as answered with yes, so a handler running mute
        // carries on.
        QTest::newRow("question in mute mode") << "Ask(S:Slette?; S:; I:1)" << "Boolean True" << "" << true << "";
        QTest::newRow("question asked in mute mode") << "AskInMuteMode(S:Slette?; S:; B:true)" << "Boolean False" << ""
                                                     << true << "asked 0";
        QTest::newRow("question not shown") << "Ask(S:Slette?; S:; B:false)" << "Boolean True" << "" << false << "";
        QTest::newRow("question of one text") << "Ask(S:Slette?)" << kNoResult.arg("Ask") << "" << false << "";
    }
    void windowFunctions()
    {
        QFETCH(bool, mute);
        QStringList effect;
        // The handler refers to the local list, so it has to be removed before this slot ends.
        SetGotoPageHandler([&effect](const QString& form, int instance, bool replace, int page) {
            effect << QStringLiteral("%1(%2) page %3%4").arg(form).arg(instance).arg(page).arg(replace ? " replace" : "");
        });
        // With No as the recorded answer, False proves that the question was put and True that it
        // was skipped.
        m_messages->answer = TZOLAnswer::No;
        TDuzoInterface& session = GetDuzoInterface();
        // The flag is set or cleared explicitly for each row, and the other session flags are
        // kept.
        session.SetStateFlags(mute ? session.Flags() | dsfMuteMode : session.Flags() & ~quint16(dsfMuteMode));
        CheckRow();
        session.SetStateFlags(session.Flags() & ~quint16(dsfMuteMode));
        SetGotoPageHandler({});
        // Questions are recorded apart from the messages shown, so they are added to the effects
        // only here.
        for (int number : m_messages->asked)
            effect << QStringLiteral("asked %1").arg(number);
        QTEST(effect.join(u'|'), "effect");
    }

    // A page asked for before the program installed its page display is told, not lost silently.
    void pageWithoutDisplay()
    {
        // No page handler is installed at this point, since windowFunctions removes its own after
        // each row. The calling form still gets True.
        QCOMPARE(Run("GotoPage(I:2)", m_caller), QString("Boolean True"));
        QCOMPARE(m_messages->shown, QStringList{"0 warning TGotoPageExternalFunction.DispatchFunction: "
                                                "TGotoPageExternalFunction.OnGotoPage not initialized."});
    }

    // A message or question shown while the form view moves stops the move.
    void messagesStopTheNavigation()
    {
        // The second call puts no question because of its last argument, and yet it has to release
        // the guard too.
        for (const char* call : {"Msg(S:I; S:Lagret; S:)", "Ask(S:Slette?; S:; B:false)"}) {
            PushNavigationGuard();
            QVERIFY(NavigationGuardHolds());
            Run(QLatin1String(call), m_caller);
            QVERIFY2(!NavigationGuardHolds(), call);
            PopNavigationGuard();
        }
        // With the pushed guards gone the state is as before, so a stopped move does not affect
        // the next one.
        QVERIFY(NavigationGuardHolds());
    }

    void sessionState()
    {
        TDuzoInterface& session = GetDuzoInterface();
        // The answer is the state before the call: False when mute mode is switched on, True when
        // it is switched off again. A handler can use it to restore the old state.
        QCOMPARE(Run("MuteMode(B:true)", m_caller), QString("Boolean False"));
        QVERIFY(session.Flags() & dsfMuteMode);
        QCOMPARE(Run("MuteMode(B:false)", m_caller), QString("Boolean True"));
        QVERIFY(!(session.Flags() & dsfMuteMode));

        // Evaluation is on after init, as the table above expects True. The flag is cleared by
        // hand to reach the other answer.
        session.SetStateFlags(session.Flags() & ~quint16(dsfEvalOn));
        QCOMPARE(Run("IsEvalOn(N)", m_caller), QString("Boolean False"));

        GetZOLGlobal().SetUserName("KARI");
        QCOMPARE(Run("GetUserId(B:false)", m_caller), QString("String KARI"));
        int conversion = 0;
        // Only whether a conversion is set matters here. The pointer leads to a local int and must
        // not be used as a converter, so it is taken back right after the call.
        GetZOLGlobal().SetRunningConversion(reinterpret_cast<TProtoConvert*>(&conversion));
        QCOMPARE(Run("InConversionMode(B:true)", m_caller), QString("Boolean True"));
        GetZOLGlobal().SetRunningConversion(nullptr);

        QVERIFY(!DuzoInProcessCore(session)->DebugLog());
        QCOMPARE(Run("DebugOn()", m_caller), QString("Nothing"));
        QVERIFY(DuzoInProcessCore(session)->DebugLog());

        // The timer counts from its last reset.
        const auto milliseconds = [this](const QString& call) {
            // Cuts the eight characters of "Integer " from the answer. Another kind of answer
            // becomes -1 and fails the range checks below.
            const QString answer = Run(call, m_caller);
            return answer.startsWith("Integer ") ? answer.mid(8).toInt() : -1;
        };
        const int running = milliseconds("Timer(B:false)");
        // Timer(B:true) answers the time run so far and only then starts again. The reading after
        // it must therefore be no larger, while beforeReset cannot be below running.
        const int beforeReset = milliseconds("Timer(B:true)");
        const int afterReset = milliseconds("Timer(N)");
        QVERIFY(running >= 0 && beforeReset >= running && afterReset >= 0 && afterReset <= beforeReset);
    }

    void enableUndoMarksTheLevelBeforeTheChanges()
    {
        TDuzoInterface& session = GetDuzoInterface();
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "B10", 1));
        // Written before undo is switched on, so 1 is the value that must come back at the end.
        QVERIFY(SetDuzoInteger(*AddressAt("0 BB10 1 sid1 F1 value"), 1));
        QCOMPARE(Run("EnableUndo(B:true)", m_caller), QString("Boolean True"));
        QVERIFY(session.Flags() & dsfUndoOn);
        // Reading the level also uses up the mark that EnableUndo set, which is why
        // MarkedUndoLevel is 0 afterwards.
        const int level = session.GetUndoLevel(0);
        QCOMPARE(level, 1);
        QCOMPARE(session.MarkedUndoLevel(), 0); // taken once
        QVERIFY(SetDuzoInteger(*AddressAt("0 BB10 1 sid1 F1 value"), 2));
        // Level 1 was marked before the change to 2. Going back to 1 - 1 = 0 undoes that change
        // and brings back the 1.
        QVERIFY(session.UndoTo(0, level - 1));
        QCOMPARE(GetDuzoInteger(*AddressAt("0 BB10 1 sid1 F1 value")), 1);
    }

    void endlessRowsAddAndDelete()
    {
        // The block is found through one of its fields: 1 and 2 both lie in Rows, so these two
        // calls add to the same block. The small "k" is accepted as form K, and Nothing works like
        // 0 in the last place.
        QCOMPARE(Run("EndlessAdd(S:K; I:1; I:1; I:1; I:0)", m_caller), QString("Boolean True"));
        QCOMPARE(Run("EndlessAdd(S:k; I:1; I:1; I:2; N)", m_caller), QString("Boolean True"));
        AddRow("c", 3);
        QVERIFY(SetDuzoString(*AddressAt("0 BK 1 sid1 Rows 1 F1 value"), "b"));
        // Row 0 was added but never written, so it has neither a text nor a star.
        QCOMPARE(RowTexts(1), (QStringList{"", "b*", "c*"}));
        QCOMPARE(Run("DeleteEndlessRow(I:1; S:Rows; N)", m_caller), QString("Boolean True")); // Nothing is row 0
        QCOMPARE(RowTexts(1), (QStringList{"b*", "c*"}));
        // Rows move up after a deletion: "c" was row 2 and is now row 1. CurrRow has to end on row
        // 0, the one that is left.
        QCOMPARE(Run("DeleteEndlessRow(I:1; S:Rows; I:1)", m_caller), QString("Boolean True"));
        QCOMPARE(RowTexts(1), QStringList{"b*"});
        QCOMPARE(GetDuzoInteger(*AddressAt("0 BK 1 sid1 Rows CurrRow")), 0);
        QCOMPARE(Run("DeleteEndlessRow(I:2; S:Rows; I:0)", m_caller), QString("Boolean False")); // no page 2
    }

    void endlessSort_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("numbers");
        // The rows start as b 1, a 3, c 2. Sorted by text they become a 3, b 1, c 2, so the
        // numbers must read 3, 1, 2 if whole rows are moved.
        QTest::newRow("ascending") << "<<[(1,true)]>>" << "Boolean True" << QStringList{"a*", "b*", "c*"}
                                   << QStringList{"3", "1", "2"};
        // The key list is accepted with or without the enclosing angle brackets; false means
        // descending.
        QTest::newRow("descending") << "[(1,false)]" << "Boolean True" << QStringList{"c*", "b*", "a*"}
                                    << QStringList{"2", "1", "3"};
        QTest::newRow("true in capitals") << "[(1, TRUE)]" << "Boolean True" << QStringList{"a*", "b*", "c*"}
                                          << QStringList{"3", "1", "2"};
        QTest::newRow("by the computed column") << "[(2,true)]" << "Boolean True" << QStringList{"b*", "c*", "a*"}
                                                << QStringList{"1", "2", "3"};
        // Columns count from 1. A refused key must leave the rows in the order in which they were
        // added.
        QTest::newRow("column 0") << "[(0,true)]" << "Boolean False" << QStringList{"b*", "a*", "c*"}
                                  << QStringList{"1", "3", "2"};
        // An empty list is valid and changes nothing, which sets its True apart from the False for
        // column 0.
        QTest::newRow("no keys") << "[]" << "Boolean True" << QStringList{"b*", "a*", "c*"}
                                 << QStringList{"1", "3", "2"};
    }
    void endlessSort()
    {
        QFETCH(QString, keys);
        // Texts entered (locked) with a note on "b"; numbers written by a handler (unlocked).
        AddRow("b", 1, "<<note b>>");
        AddRow("a", 3);
        AddRow("c", 2);
        // The blank in "[(1, TRUE)]" does no harm, because Run separates arguments only at a
        // semicolon with a blank.
        QTEST(Run(QStringLiteral("EndlessSort(I:1; S:Rows; E:%1)").arg(keys), m_caller), "answer");
        QTEST(RowTexts(1), "texts");
        QTEST(RowTexts(2), "numbers");
        // The note travels with its row.
        const int rowOfB = RowTexts(1).indexOf("b*");
        // The two rows without a note are checked as well, since a note left behind or copied
        // along would show up there.
        for (int row = 0; row < 3; ++row)
            QCOMPARE(GetDuzoEncodedText(*AddressAt(QStringLiteral("0 BK 1 sid1 Rows %1 F1 FieldNotes").arg(row))),
                     row == rowOfB ? QString("<<note b>>") : QString());
    }

    void emptyValuesComeFirst()
    {
        AddRow("b", 2);
        IDuzoAddressPtr block = AddressAt("0 BK 1 sid1 Rows");
        QVERIFY(EndlessAddRow(block.get())); // row 1: never written
        AddRow("a", 1);
        // An empty value sorts below a text, so it comes first in ascending order and last in
        // descending order.
        QCOMPARE(Run("EndlessSort(I:1; S:Rows; E:[(1,true)])", m_caller), QString("Boolean True"));
        QCOMPARE(RowTexts(1), (QStringList{"", "a*", "b*"}));
        QCOMPARE(Run("EndlessSort(I:1; S:Rows; E:[(1,false)])", m_caller), QString("Boolean True"));
        QCOMPARE(RowTexts(1), (QStringList{"b*", "a*", ""}));
    }

    // Through the core: a form handler's call queues the creation, which runs when the injecting
    // command has returned.
    void createFormFromAHandler()
    {
        TDuzoInterface& session = GetDuzoInterface();
        QStringList created;
        session.AddPostCreateFormHandler([&created](const QString& formId, const IDuzoAddress& address) {
            created << QStringLiteral("%1(%2)").arg(formId).arg(address.GetInstance());
        });
        // Sends an event to form K, instance 1, as a handler's trigger would arrive. By the time
        // Execute returns, the requests queued by the handler have been carried out.
        const auto inject = [&session](const QString& event) {
            TBinMsgArgObj message;
            QVERIFY(message.Path().SetFromText("0 BK 1"));
            message.Params().Add().SetAsString(event);
            QVERIFY(session.Execute(cmdInjectEvent, message));
        };
        inject("evCreate");
        QVERIFY(TDuzoForms::FormExists(QString(), 0, "B10", 2));
        QCOMPARE(created, QStringList{"B10(2)"});

        // Two requests of one evaluation run last-pushed first.
        created.clear();
        // The order is reversed because the waiting requests form a stack: B11 is created first
        // although it was asked for after B10.
        inject("evOrder");
        QCOMPARE(created, (QStringList{"B11(1)", "B10(1)"}));

        // A creation the core refuses is not shown, but logged.
        inject("evOutOfRange");
        QVERIFY(!TDuzoForms::FormExists(QString(), 0, "B10", 7));
        // The refusal comes after the handler's call was answered, so the log is the only place
        // where this test finds it.
        QVERIFY(m_messages->shown.isEmpty());
        QFile log(vn::LogFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains("Deferred creation of form B10 instance 7 in root 0 was refused"));

        // An unknown name is shown and answered with Nothing; the handler goes on.
        inject("evUnknown");
        QCOMPARE(m_messages->shown.size(), 1);
        QVERIFY(m_messages->shown[0].startsWith("10339 error Function ShowPlanet is not supported."));

        // A function that sets no result is raised once the core has returned.
        TBinMsgArgObj message;
        // Built by hand and not with inject, because Execute is expected to raise here and the
        // exception has to be caught in this slot.
        QVERIFY(message.Path().SetFromText("0 BK 1"));
        message.Params().Add().SetAsString("evNoResult");
        try {
            session.Execute(cmdInjectEvent, message);
            QFAIL("no exception");
        } catch (const EDuzoException& e) {
            // mid(7) removes the "raises " that belongs to the answers of Run.
            QCOMPARE(e.Message(), kNoResult.arg("MuteMode").mid(7));
        }
        // The exception must not leave the session counted as inside a command. The question after
        // it shows that commands still work and that the form is intact.
        QCOMPARE(session.Nesting(), 0);
        QVERIFY(TDuzoForms::FormExists(QString(), 0, "K", 1));
    }
};

VN_TEST_CLASS(TstStandardExternalFunctions);
#include "tst_StandardExternalFunctions.moc"
