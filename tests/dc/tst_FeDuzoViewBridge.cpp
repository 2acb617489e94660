/*
 * Checks how TFeDuzoViewBridge lets a view work with a form of the older kind. The tests fill the
 * module double with neighbours and field bytes, call the bridge, and compare its answer or the
 * calls the module noted as texts. Reads turn stored bytes into values, while number, date and
 * text stores are passed on to the module. Pages are addressed by their index in the form's page
 * list, which differs from the page number, so SetPage has to come before anything that depends on
 * the current page.
 */
#include "DcTestSupport.h"
#include "LegacyFormDoubles.h"

#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"
#include "dc/FeDuzoViewBridge.h"

#include <QTest>

using namespace legacytest;

namespace {

// Notes the data-change requests the main window offers to the other windows.
class RequestRecorder : public IMessageWindow
{
public:
    // The request id is in the low 16 bits of WParam, hence the mask. LParam is read as a pointer
    // to a record only after this test, because other messages may carry something else there.
    void WndProc(TMessage& message) override
    {
        if (message.Msg != kPlatformRequestMessage || (message.WParam & 0xFFFF) != kRequestDataChanged)
            return;
        const auto& record = *reinterpret_cast<const TRequestRecord*>(message.LParam);
        seen << QStringLiteral("kind %1 root %2 field %3").arg(record.Kind).arg(record.RootId).arg(record.Argument);
    }
    QStringList seen;
};

// The bridge of the module's form, on the page at index 2 (page number 3).
struct Bridged
{
    // SetPage takes an index: in the page order 1, 3, 2 index 2 is page 3. The empty braces stand
    // for no command callback.
    explicit Bridged(bool quiet = false) : bridge(*module.form, {}, quiet) { bridge.SetPage(2); }
    // Must stay declared above the bridge. Members are initialized in this order, and the bridge
    // is constructed from the module's form; on destruction the bridge goes first.
    Module module;
    TFeDuzoViewBridge bridge;
};

TControlDataHandle Handle(int fieldNo)
{
    return TControlDataHandle(nullptr, fieldNo);
}

} // namespace

class TstFeDuzoViewBridge : public QObject
{
    Q_OBJECT
private slots:
    // The form's pages are 1, 3 and 2; the module names a page's neighbour, here the page itself
    // unless a row says otherwise.
    void firstAndLastPagesSkipHiddenOnes_data()
    {
        // The expected first and last are indexes into the order 1, 3, 2. With page 2 hidden the
        // last is therefore 2, the index of page 3. An index of 0 means that there is no such
        // page.
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<int>("neighbourOfPage1");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("none hidden") << QList<int>{} << 1 << 1 << 3;
        QTest::newRow("first hidden") << QList<int>{1} << 1 << 2 << 3;
        QTest::newRow("last hidden") << QList<int>{2} << 1 << 1 << 2;
        QTest::newRow("all hidden") << QList<int>{1, 2, 3} << 1 << 0 << 0;
        // Page 9 is not among the three pages, so the search runs off the list and gives 3 + 1 =
        // 4. A caller must not take such a result for a valid index.
        QTest::newRow("neighbour not listed: one past the list") << QList<int>{} << 9 << 4 << 3;
        // The 0 makes the test leave out the entry for page 1. The first page is then 0, while the
        // last is still found as 3.
        QTest::newRow("no neighbour") << QList<int>{} << 0 << 0 << 3;
    }
    void firstAndLastPagesSkipHiddenOnes()
    {
        QFETCH(QList<int>, hidden);
        QFETCH(int, neighbourOfPage1);
        QFETCH(int, first);
        QFETCH(int, last);
        Bridged b;
        for (int page : hidden)
            b.module.form->PageObject(std::uint8_t(page)).hidden = true;
        // The key is a page number and a direction, 1 for forward and -1 for back; the value is a
        // page number too.
        if (neighbourOfPage1)
            b.module.neighbours[{1, 1}] = neighbourOfPage1;
        b.module.neighbours[{3, 1}] = 3;
        b.module.neighbours[{2, 1}] = 2;
        QCOMPARE(b.bridge.GetFirstPage(), first);
        QCOMPARE(b.bridge.GetLastPage(), last);
    }

    void stepsAskTheModuleForTheNeighbour()
    {
        Bridged b;
        // Index 2 is page 3, whose neighbour backwards is page 1, at index 1. Index 7 is outside
        // the list, so page 0 is asked for and names page 2, at index 3. Page 1 has no forward
        // entry, which gives 0.
        b.module.neighbours[{3, -1}] = 1;
        b.module.neighbours[{0, 1}] = 2;
        QCOMPARE(b.bridge.GetAdjacentPage(2, false), 1);
        // An index outside the list asks with page 0.
        QCOMPARE(b.bridge.GetAdjacentPage(7, true), 3);
        QCOMPARE(b.bridge.GetAdjacentPage(1, true), 0);
        bool back = false, forward = false;
        b.bridge.GetPageButtonsState(back, forward);
        // Forward is on at index 2 although no forward neighbour of page 3 was set up. At index 3,
        // the end of the list, it goes off.
        QVERIFY(back && forward);
        b.bridge.SetPage(3);
        b.bridge.GetPageButtonsState(back, forward);
        QVERIFY(back && !forward);
        QStringList captions;
        b.bridge.GetPageCaptions(captions);
        QCOMPARE(captions, (QStringList{"Side 1", "Side 3", "Side 2"}));
    }

    // The shown instance on the current page is the target, whatever the form number says.
    void targetIsTheInstanceOnTheCurrentPage()
    {
        Bridged b;
        QVERIFY(b.bridge.IsTargetForm(-1, 3, 3));
        // Only the low byte of the last argument counts as the page: 0x103 is 259, and its low
        // byte is 3. The form number 77 plays no part.
        QVERIFY(b.bridge.IsTargetForm(77, 3, 0x103));
        QVERIFY(!b.bridge.IsTargetForm(-1, 3, 1));
        QVERIFY(!b.bridge.IsTargetForm(-1, 2, 3));
        QVERIFY(b.bridge.IsSameInstance(5, 3));
        QCOMPARE(b.bridge.GetPageKey(), QStringLiteral("LEG-3"));
    }

    void changedFieldsAreAnnouncedUnlessQuiet()
    {
        // Locals are destroyed in reverse order, so the bridges and the recorder go before the
        // application, and the application before its environment.
        dctest::DcEnvironment environment;
        auto app = TProtoPlatForm::Create<dctest::TestBaseApp>(true);
        RequestRecorder recorder;
        Bridged loud;
        loud.bridge.FieldChanged(7);
        QCOMPARE(loud.module.calls, QStringList{"changed 3 3 7"});
        QCOMPARE(recorder.seen, QStringList{"kind 1 root 42 field 7"});
        Bridged quiet(true);
        // A quiet bridge still tells its module about the change. Only the announcement to other
        // windows is left out, so the recorder stays at one entry.
        quiet.bridge.FieldChanged(8);
        QCOMPARE(quiet.module.calls, QStringList{"changed 3 3 8"});
        QCOMPARE(recorder.seen.size(), 1);
    }

    void whatOlderFormsCannotAnswerIsRefused_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("GetEnclNo") << "GetEnclNo";
        QTest::newRow("GetEnclCon") << "GetEnclCon";
        QTest::newRow("GetCurrentFormId") << "GetCurrentFormId";
        QTest::newRow("GetCurrentField") << "GetCurrentField";
    }
    void whatOlderFormsCannotAnswerIsRefused()
    {
        QFETCH(QString, operation);
        Bridged b;
        TBinParamObj parameter;
        IDuzoAddressPtr address;
        QString text;
        const QString raised = vntest::RaisedText([&] {
            // The last branch takes whatever has no name of its own. A new row without a new
            // branch would call GetCurrentField and fail on the name in the raised text.
            if (operation == QLatin1String("GetEnclNo"))
                b.bridge.GetEnclNo(parameter);
            else if (operation == QLatin1String("GetEnclCon"))
                b.bridge.GetEnclCon(parameter);
            else if (operation == QLatin1String("GetCurrentFormId"))
                b.bridge.GetCurrentFormId(address, text);
            else
                b.bridge.GetCurrentField(address);
        });
        QCOMPARE(raised, QStringLiteral("TFeDuzoViewBridge.%1: not implemented.").arg(operation));
    }

    // A long text ends at its first zero byte and is never read past the field's size.
    void longTextsStayWithinTheField_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        // The length 7 has to be given, because QByteArray would otherwise end the literal at its
        // zero byte and the row would test nothing.
        QTest::newRow("ends at the zero byte") << QByteArray("abc\0def", 7) << 7 << "abc";
        QTest::newRow("size cuts the text") << QByteArray("abcdef") << 3 << "abc";
        QTest::newRow("no zero byte within the size") << QByteArray("abcdef") << 6 << "abcdef";
        QTest::newRow("size 0") << QByteArray("abc") << 0 << "";
    }
    void longTextsStayWithinTheField()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, size);
        QFETCH(QString, text);
        Bridged b;
        // The size is given apart from the bytes, so a row can make the field shorter than its
        // data. The handle below finds the field by the number 4.
        b.module.fields[4] = std::make_unique<Field>(stored, size);
        const TControlDataHandle handle = Handle(4);
        QCOMPARE(b.bridge.GetStringValue(&handle), text);
    }

    // Fields hold raw bytes: 8 for a double, 4 for an integer, and a leading length byte for a
    // short text. Field 3 claims 9 characters but has only 4, so "Oslo" is read.
    void fieldValuesInTheirStoredForms()
    {
        // Loaded first, because the date text expected below, 09.02.2024, follows the rules of
        // this locale.
        GetDateRules().Load(1044, vntest::BuildProgramDir());
        Bridged b;
        const double amount = 1234.5;
        const std::int32_t number = -17;
        b.module.fields[1] = std::make_unique<Field>(QByteArray(reinterpret_cast<const char*>(&amount), 8));
        b.module.fields[2] = std::make_unique<Field>(QByteArray(reinterpret_cast<const char*>(&number), 4));
        // A length byte beyond the data reads what is there.
        b.module.fields[3] = std::make_unique<Field>(QByteArray("\x09Oslo", 5));
        b.module.fields[5] = std::make_unique<Field>(TLegacyDate{2024, 2, 9}.ToStored());
        // Field 6 is not put into the module, so h6 stands for a field the page lacks. Reading it
        // gives 0, and a null handle gives an empty text.
        const TControlDataHandle h1 = Handle(1), h2 = Handle(2), h3 = Handle(3), h5 = Handle(5), h6 = Handle(6);
        QCOMPARE(b.bridge.GetDouble(&h1), amount);
        QCOMPARE(b.bridge.GetInteger(&h2), -17);
        QCOMPARE(b.bridge.GetString(&h3), QStringLiteral("Oslo"));
        QCOMPARE(b.bridge.GetDateText(&h5, 1), QStringLiteral("09.02.2024"));
        // A field the page does not have reads as nothing.
        QCOMPARE(b.bridge.GetDouble(&h6), 0.0);
        QCOMPARE(b.bridge.GetString(nullptr), QString());
        // Comes after the check of the amount, since it works on the same field 1.
        b.bridge.SetBoolean(&h1, true);
        QVERIFY(b.bridge.GetBoolean(&h1));
        QCOMPARE(b.bridge.GetNumericChars(), QStringLiteral("0123456789,-"));
    }

    // The stores go to the module by field number; the handle only carries the number.
    void storesGoToTheModule()
    {
        Bridged b;
        const TControlDataHandle handle = Handle(6);
        b.bridge.SetDouble(&handle, 12.5, false);
        TZolDate date;
        date.SetDate(2024, 2, 9);
        b.bridge.SetDate(&handle, date.AsDateTime(), false);
        // A value outside the calendar is not refused but stored as the empty date 0-0-0.
        b.bridge.SetDate(&handle, 1e9, true); // no calendar date
        b.bridge.SetIntegerText(&handle, QStringLiteral(" 42 "));
        // The text is cut to 255 of its 300 characters, and the module notes the length it
        // received.
        b.bridge.SetFieldText(&handle, QString(300, u'x'));
        // A copy, so that the refused "4x" can be shown to have added no call. The accepted " 42 "
        // loses its blanks and is stored as a number like the double.
        const QStringList stored = b.module.calls;
        QCOMPARE(stored, (QStringList{"number 3 3 6 = 12.5", "date 3 3 6 = 2024-2-9", "date 3 3 6 = 0-0-0",
                                      "number 3 3 6 = 42", "text 3 3 6 = 255"}));
        // A text that is no whole number stores nothing.
        QVERIFY(!vntest::RaisedText([&] { b.bridge.SetIntegerText(&handle, QStringLiteral("4x")); }).isEmpty());
        QCOMPARE(b.module.calls, stored);
    }

    void withoutAModuleTheFormStillAnswers()
    {
        // With no module the bridge must still answer: the page search gives 0, deleting a row
        // reports success, and a page command goes to the form as its own event.
        Form lone;
        TFeDuzoViewBridge bridge(lone, {}, false);
        bridge.SetPage(1);
        const TControlDataHandle handle = Handle(1);
        QVERIFY(bridge.DeleteEndlessRow(&handle, 0));
        QCOMPARE(bridge.GetBridgeLevel(), 0);
        QCOMPARE(bridge.GetFirstPage(), 0);
        QVERIFY(!bridge.IsEngineBridge());
        QVERIFY(!bridge.GetFieldNoteList());
        bridge.PageCommand(5);
        QCOMPARE(lone.events, QStringList{"page event 1 5"});
    }

    // A command key goes to the monitor's command handler; a handler that clears the id took it.
    void commandKeysGoToTheCallback()
    {
        Module module;
        // Declared before the bridge, whose callback keeps a reference to it.
        QStringList seen;
        TFeDuzoViewBridge bridge(*module.form, [&](TMessage& message) {
            seen << reinterpret_cast<const TCommandKeyTexts*>(message.LParam)->First;
            // Clearing WParam marks the command as taken, and HandleCommand then returns false.
            // The untouched 0x7001 gives true, so true means that the command is still open.
            if (CommandId(message) == 0x7002)
                message.WParam = 0;
        }, false);
        QVERIFY(bridge.HandleCommand(0x7001, QStringLiteral("PF4"), nullptr));
        QVERIFY(!bridge.HandleCommand(0x7002, QStringLiteral("PF5"), nullptr));
        QCOMPARE(seen, (QStringList{"PF4", "PF5"}));
    }
};

VN_TEST_CLASS(TstFeDuzoViewBridge);
#include "tst_FeDuzoViewBridge.moc"
