/*
 * Tests reading, writing and formatting of form values through TDcBinApi and the Dc procedures,
 * along with what happens when forms are created, data changes or the engine reports an error.
 * Each test starts with a new EngineDocument and a new TDcBinApi, creates forms through Form and
 * reaches their values through Value or Child. Results are read back through the API or from what
 * NamingRoot and NamingApp recorded. Form views and running conversions are global settings that
 * point at objects local to a test, so cleanup clears them.
 */
#include "common/TestSupport.h"
#include "DataApiTestSupport.h"

#include "Engines/DuzoApi/DcBinApi.h"
#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "framework/GloClass.h"

#include <QTest>

using namespace vn::duzo;

namespace {

// A form view whose bridge talks to the engine, focused on field 12.
class EngineView : public IDcActiveFormView
{
public:
    bool IsModelActive() override { return true; }
    bool IsEngineBridge() override { return true; }
    bool HasPendingEdit() override { return false; }
    void CommitEdit() override {}
    int ActiveFieldPath(TValuePath&) override { return 0; }
    void ActivePagePath(TValuePath&, QString&) override {}
    void ActiveFormPath(TValuePath&, QString&) override {}
    // Differs from the -1 that DcActiveInstance gives without a view, so the test can tell the two
    // cases apart.
    int ActiveInstance() override { return 2; }
    void GetPageButtonsState(bool&, bool&) override {}
    // Ends up as the field number in the engine error text, where 0 stands when there is no view.
    int CurrentFieldNo() override { return 12; }
};

// A running conversion that refuses the engine's questions.
class RefusingConversion : public TProtoConvert, public IDcConversionAnswer
{
public:
    // The refusal must come back unchanged as the result of ConversionQuestion; kinds shows that
    // the question arrived here.
    bool HandleEngineNotification(int kind, TBinMsgArgObj&) override
    {
        kinds << kind;
        return false;
    }
    QList<int> kinds;
};

} // namespace

// The program's data API and the DC procedures over the in-process core, with an open document.
class TstDcBinApi : public QObject
{
    Q_OBJECT

    std::unique_ptr<dcapitest::EngineDocument> m_doc;
    // Declared after the document and therefore destroyed before it, the same order that cleanup
    // uses.
    std::unique_ptr<TDcBinApi> m_api;

    // Creates the instance when it does not exist yet and otherwise gives the path of the existing
    // one. Creation also fills in document ids and makes case children, so a call here has effects
    // beyond the returned path.
    TValuePath Form(const QString& formId, int instance)
    {
        TValuePath path;
        if (!DcLocateForm(m_doc->rootId, formId, instance, path))
            throw Exception(QStringLiteral("form %1(%2) not created").arg(formId).arg(instance));
        return path;
    }
    // The result of the lookup is not checked, so a test can ask for a field that does not exist,
    // such as 99, and see how the API answers its path.
    TValuePath Value(const QString& formId, int instance, int page, int field)
    {
        TValuePath path;
        DcLocateField(m_doc->rootId, formId, instance, page, field, path);
        return path;
    }
    TValuePath Child(const TValuePath& path, const QString& name)
    {
        TValuePath child;
        m_api->ChildPath(path, name, child);
        return child;
    }

private slots:
    void initTestCase()
    {
        // The program directory is set before InitMessages, which needs the message file from
        // there. The check at the end makes a missing file fail here and not later as wrong texts
        // in the formatting and error tests.
        vntest::UseBuildProgramDir(); // date rules and message file
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        InitMessages(QStringLiteral("VN"), 1044, false);
        QVERIFY(IsMessageFileLoaded());
    }
    void cleanupTestCase() { UnloadMessageFile(); }
    // Qt Test runs this before every data row too, so no row sees forms or values left by another.
    void init()
    {
        m_doc = std::make_unique<dcapitest::EngineDocument>();
        m_api = std::make_unique<TDcBinApi>();
    }
    void cleanup()
    {
        // The API object goes first because its destructor removes its hooks from the engine
        // session, which the document's destructor then frees.
        m_api.reset();
        m_doc.reset();
        // The provider and the conversion may still refer to locals of the finished test, so both
        // are cleared before the next one starts.
        SetDcActiveFormViewProvider({});
        GetZOLGlobal().SetRunningConversion(nullptr);
    }

    void formatValue_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("keepZeros");
        QTest::addColumn<int>("minimumDecimals");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("dateRule");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Int") << 1 << "-42" << 15 << false << 0 << 2 << 0 << 1 << "-42";
        QTest::newRow("Bool") << 3 << "True" << 15 << false << 0 << 2 << 0 << 1 << "True";
        // keepZeros is off and the minimum is 0, yet the zero stays: a Double shows the decimals
        // asked for, while the Currency rows below drop theirs.
        QTest::newRow("Double, decimals as asked") << 4 << "1.5" << 15 << false << 0 << 2 << 0 << 1 << "1,50";
        // A percent is stored as a fraction and shown times 100, so 0.125 becomes 12,5.
        QTest::newRow("Percent 0.125, 1 decimal") << 6 << "0.125" << 15 << false << 1 << 1 << 0 << 1 << "12,5";
        QTest::newRow("Currency, keep zeros") << 7 << "1234567.5" << 15 << true << 2 << 2 << 0 << 1 << "1 234 567,50";
        QTest::newRow("Currency, zeros dropped") << 7 << "1234567.5" << 15 << false << 0 << 2 << 0 << 1 << "1 234 567,5";
        // Both decimals are zeros, but the minimum of 1 keeps one of them.
        QTest::newRow("Currency, zeros dropped to minimum")
            << 7 << "1234567" << 15 << false << 1 << 2 << 0 << 1 << "1 234 567,0";
        QTest::newRow("Currency, negative") << 7 << "-1234.5" << 15 << true << 2 << 2 << 0 << 1 << "-1 234,50";
        QTest::newRow("Currency, option 0x04") << 7 << "1234567.5" << 15 << true << 2 << 2 << 4 << 1 << "1234567,50";
        // 0.125 is exact in binary and so a true tie between 0,12 and 0,13; the even digit wins.
        QTest::newRow("Share rounds halves to even") << 5 << "0.125" << 15 << true << 2 << 2 << 0 << 1 << "0,12";
        QTest::newRow("zero, option 0x02") << 7 << "0" << 15 << true << 2 << 2 << 2 << 1 << "";
        QTest::newRow("zero without option") << 7 << "0" << 15 << true << 2 << 2 << 0 << 1 << "0,00";
        // The full text "1 234 567,50" takes 12 characters. For width 10 the separators go, which
        // leaves exactly 10; for width 9 the last zero goes as well, which leaves 9.
        QTest::newRow("too wide: no separators") << 7 << "1234567.5" << 10 << true << 2 << 2 << 0 << 1 << "1234567,50";
        QTest::newRow("too wide: trailing zero goes") << 7 << "1234567.5" << 9 << true << 2 << 2 << 0 << 1 << "1234567,5";
        // Nothing more can be dropped to reach 5 characters, so the text of the message replaces
        // the number. It takes 3 characters, so at width 2 a single "?" is shown.
        QTest::newRow("overflow: message 10262") << 7 << "1234567.5" << 5 << true << 2 << 2 << 0 << 1 << "...";
        QTest::newRow("overflow: ? when the message is wider") << 7 << "1234567.5" << 2 << true << 2 << 2 << 0 << 1 << "?";
        QTest::newRow("Date, rule 1") << 9 << "2024-2-9" << 15 << false << 0 << 0 << 0 << 1 << "09.02.2024";
        QTest::newRow("Date, rule 3") << 9 << "2024-2-9" << 15 << false << 0 << 0 << 0 << 3 << "09022024";
        // The engine keeps this value as "<<01017012345>>"; formatting removes the marks.
        QTest::newRow("Ssn decoded") << 10 << "01017012345" << 15 << false << 0 << 0 << 0 << 1 << "01017012345";
        QTest::newRow("List is empty") << 12 << "[1,2]" << 15 << false << 0 << 0 << 0 << 1 << "";
    }
    void formatValue()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(int, width);
        QFETCH(bool, keepZeros);
        QFETCH(int, minimumDecimals);
        QFETCH(int, decimals);
        QFETCH(int, options);
        QFETCH(int, dateRule);
        QFETCH(QString, expected);
        Form("A", 1);
        const TValuePath path = Value("A", 1, 1, field);
        // SetText is used for all the field types here because SetString throws for a List.
        m_api->SetText(path, value);
        QCOMPARE(m_api->FormatValue(path, width, keepZeros, minimumDecimals, decimals, options, dateRule), expected);
    }

    void formatValueShortKeepsZerosByOption()
    {
        Form("A", 1);
        const TValuePath path = Value("A", 1, 1, 7);
        m_api->SetFloat(path, 2.5);
        // Option 0x10 keeps the zeros. Without it the minimum equals the 2 decimals asked for, so
        // 2.5 gives the same text either way.
        QCOMPARE(m_api->FormatValueShort(path, 15, 2, 0x10, 1), QString("2,50"));
        QCOMPARE(m_api->FormatValueShort(path, 15, 2, 0, 1), QString("2,50")); // minimum = decimals
        // A field that does not exist gives an empty string and no exception.
        QCOMPARE(m_api->FormatValueShort(Value("A", 1, 1, 99), 15, 2, 0, 1), QString());
    }

    void setStringByFieldType_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // the encoded or plain text the engine keeps
        QTest::addColumn<bool>("unset");
        QTest::newRow("String") << 8 << "Konsern AS" << "Konsern AS" << false;
        QTest::newRow("Date encoded") << 9 << "2024-2-9" << "<<2024-2-9>>" << false;
        // An empty date is not encoded as empty marks; the value is cleared, so it reads as unset.
        QTest::newRow("Date, empty stores Nothing") << 9 << "" << "" << true;
        QTest::newRow("Ssn encoded") << 10 << "01017012345" << "<<01017012345>>" << false;
        // Text that already has the marks is stored as it is and not wrapped a second time.
        QTest::newRow("Encoded as given") << 11 << "<<x>>" << "<<x>>" << false;
    }
    void setStringByFieldType()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(bool, unset);
        Form("A", 1);
        const TValuePath path = Value("A", 1, 1, field);
        m_api->SetString(path, QStringLiteral("2000-1-1")); // a value first, so clearing shows
        QVERIFY(m_api->SetString(path, text));
        // The plain String field is read with GetText; the date and encoded fields are read with
        // GetName, which shows the marks around the stored text.
        QCOMPARE(field == 8 ? m_api->GetText(path) : m_api->GetName(path), stored);
        QCOMPARE(m_api->IsUnset(path), unset);
    }
    void setStringRefusesOtherFieldTypes()
    {
        Form("A", 1);
        try {
            m_api->SetString(Value("A", 1, 1, 12), QStringLiteral("[1]"));
            // QFAIL returns from the test without throwing, so the handler below sees only what
            // SetString throws.
            QFAIL("no exception");
        } catch (const EDuzoSetDataException& e) {
            QCOMPARE(e.Message(), QString("SetXField called with adress to type List"));
        }
        // Reading has its own exception type; field 1 is an Int, which GetDisplayText does not
        // accept.
        QVERIFY_THROWS_EXCEPTION(EDuzoGetDataException, m_api->GetDisplayText(Value("A", 1, 1, 1)));
    }

    void unsetAndNothing()
    {
        Form("A", 1);
        const TValuePath path = Value("A", 1, 1, 1);
        QVERIFY(m_api->SetInteger(path, 5));
        QVERIFY(!m_api->IsUnset(path) && !m_api->IsNothing(path));
        QVERIFY(m_api->SetUndefined(path));
        QVERIFY(m_api->IsUnset(path));
        QVERIFY(!m_api->IsNothing(path)); // SetUndefined stores Nothing; IsNothing asks for Undefined
        // SetUndefined cannot produce a true Undefined, so the command is sent to the engine
        // directly. IsUnset holds for both Nothing and Undefined, IsNothing for Undefined alone.
        TBinMsgArgObj undefined;
        undefined.SetPath(&DcAddressOf(path)->GetBinPath());
        undefined.Params().Add().SetUndefined();
        QVERIFY(GetDuzoInterface().Execute(cmdSetData, undefined));
        QVERIFY(m_api->IsUnset(path) && m_api->IsNothing(path));
    }

    void fillWithFieldNumber_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("fieldItself"); // the path names the field, not its value
        QTest::addColumn<QString>("expected");
        QTest::newRow("Int") << 1 << true << "1";
        QTest::newRow("Amount") << 2 << true << "2";
        QTest::newRow("Double") << 4 << true << "4";
        // Field 6 gets 6 / 100 = 0.06, which a percent format shows as 6, its own number.
        QTest::newRow("Percent is the number / 100") << 6 << true << "0.06";
        QTest::newRow("String") << 8 << true << "F8";
        QTest::newRow("Bool is left alone (Nothing)") << 3 << true << "";
        QTest::newRow("path of the value") << 20 << false << "20";
    }
    void fillWithFieldNumber()
    {
        QFETCH(int, field);
        QFETCH(bool, fieldItself);
        QFETCH(QString, expected);
        Form("A", 1);
        // In form A the fields used here below 20 are on page 1 and field 20 is on page 2.
        const int page = field < 20 ? 1 : 2;
        TValuePath path;
        // An empty last argument gives the path of the field itself, "value" that of its value;
        // FillWithFieldNumber has to accept both.
        QVERIFY(DcLocateField(m_doc->rootId, "A", 1, page, field, path, fieldItself ? QString() : QString("value")));
        m_api->FillWithFieldNumber(path);
        // The result is read from the value's own path whichever path was filled. A field left at
        // Nothing reads as empty text.
        const auto value = QueryDuzoValue(*DcAddressOf(Value("A", 1, page, field)));
        QCOMPARE(value->Params().Item(0).AsText(), expected);
    }

    void newFormsGetTheirDocumentIds()
    {
        const TValuePath first = Form("A", 1);
        QCOMPARE(m_api->GetDocumentId(first), 42); // its "QDocumentName" names a document of the root
        QCOMPARE(m_api->GetVlmId(first), -1);      // no "QVLMName"
        // Each new form gets its own query-overview document, numbered from 0, so the second
        // instance below gets 1.
        QCOMPARE(m_api->GetQueryOverviewId(first), 0);
        // The single entry also shows that no VLM question was asked, as the form has no name to
        // ask about.
        QCOMPARE(m_doc->root->asked, QStringList{"document 5 Noter A"});
        // Drops what the first form caused, so the list compared below belongs to the second one
        // alone.
        m_doc->app->requests.clear();
        const TValuePath second = Form("A", 2);
        QCOMPARE(m_api->GetQueryOverviewId(second), 1);
        // The root told the main window of its new query-overview document, then of the new form;
        // writing the ids changed form data.
        QCOMPARE(m_doc->app->requests,
                 (QStringList{"command 5269", "5118 5217", "command 5269", "5118 5217"}));
        // A form without "QueryOverViewID" still has its root make a query-overview document.
        const TValuePath valuation = Form("VARDE", 1);
        // The document is made, but the form has no place to keep its id, so the API answers -1.
        QCOMPARE(m_api->GetQueryOverviewId(valuation), -1);
        QCOMPARE(m_doc->QovDocuments(), (QStringList{"0 7 A", "1 7 A", "2 7 VARDE"}));
        // An instance that exists already is not created again.
        QCOMPARE(Form("A", 1), first);
        QCOMPARE(m_doc->QovDocuments().size(), 3);
    }
    void aRunningConversionLeavesNewFormsAlone()
    {
        RefusingConversion conversion;
        GetZOLGlobal().SetRunningConversion(&conversion);
        const TValuePath form = Form("A", 1);
        // While a conversion runs, a new form is neither given a document id nor a query-overview
        // document, though the same form gets 42 and a document without one.
        QCOMPARE(m_api->GetDocumentId(form), -1);
        QVERIFY(m_doc->QovDocuments().isEmpty());
        TBinMsgArgObj question;
        QVERIFY(!m_api->ConversionQuestion(2, question));
        QCOMPARE(conversion.kinds, QList<int>{2});
        GetZOLGlobal().SetRunningConversion(nullptr);
        // With no conversion to ask, the answer is true.
        QVERIFY(m_api->ConversionQuestion(2, question));
    }

    void caseParentCreatesAndLinksItsChildren()
    {
        // The parent is instance 2 and its child instance 1, so a mix-up of the two numbers would
        // show in the checks below.
        const TValuePath parent = Form("P", 2);
        // "NOPE" is no form: its entry stays as it was.
        QCOMPARE(m_api->GetName(Child(parent, "QCaseChildList")), QString("[(\"K\",1),(\"NOPE\",0)]"));
        TValuePath child;
        // The test never creates K itself; the child exists because creating P made it.
        QVERIFY(m_api->FindFormAddress(m_doc->rootId, "K", 1, child));
        QVERIFY(m_api->GetBool(Child(child, "QIsCaseChild")));
        QCOMPARE(m_api->GetText(Child(child, "QCaseParent")), QString("P"));
        QCOMPARE(m_api->GetInteger(Child(child, "QCaseParentInstance")), 2);
        // A second parent takes the next free child.
        QCOMPARE(m_api->GetName(Child(Form("P", 1), "QCaseChildList")), QString("[(\"K\",2),(\"NOPE\",0)]"));

        // With no children to create, the list is still stored, which its status shows although
        // its text is just "[]".
        const TValuePath empty = Form("E", 1);
        const TValuePath list = Child(empty, "QCaseChildList");
        QCOMPARE(m_api->GetName(list), QString("[]"));
        QCOMPARE(m_api->GetValueStatus(list), 1); // written back
    }

    void engineErrorRaisesMessage10433()
    {
        const TValuePath form = Form("A", 1);
        TBinMsgArgObj message;
        message.SetPath(&DcAddressOf(form)->GetBinPath());
        const QString pathText = m_api->GetPathText(form);
        // Sends the failing command and compares the whole message, with only the field number
        // varying. The QTest macros return from the lambda alone, so a failure in the first call
        // does not stop the second.
        const auto expect = [&](int field) {
            try {
                GetDuzoInterface().Execute(310, message); // a command the core does not know: code 3
                QFAIL("no exception");
            } catch (const EDcEngineException& e) {
                QCOMPARE(e.Message(), QString::fromUtf8("Feil i skjemamotoren (kode 3, felt %1, kommando 310, "
                                                        "adresse %2):\r\n").arg(field).arg(pathText));
            }
        };
        // No view is set yet, so the field number is 0; with the view below it becomes 12, taken
        // from CurrentFieldNo.
        expect(0);
        EngineView view;
        SetDcActiveFormViewProvider([&view] { return &view; });
        expect(12);
        QCOMPARE(DcActiveInstance(), 2);
    }

    void changedDataRefreshesTheMainWindow()
    {
        Form("A", 1);
        m_doc->app->requests.clear();
        // Requests from creating the form were cleared above, so one changed value must give
        // exactly one refresh command.
        m_api->SetInteger(Value("A", 1, 1, 1), 3);
        QCOMPARE(m_doc->app->requests, QStringList{"command 5269"});
        // The engine session outlives the API object, so an observer or error handler left behind
        // would still be called. The reset in cleanup then finds nothing to do.
        m_api.reset(); // unhooks itself; the session stays
        QCOMPARE(GetDuzoInterface().Observers().Count(), 0);
        QVERIFY(!GetDuzoInterface().OnError);
    }

    void requestsAboutValuesReachTheMainWindow()
    {
        const TValuePath field = Value("A", 1, 1, 1);
        TValuePath elsewhere = field;
        // The first word of a path is its root id. The request must reach the main window even
        // when that root does not exist.
        elsewhere.Words[0] = m_doc->rootId + 100; // no such root
        m_doc->app->requests.clear();
        QCOMPARE(DcPostFieldRequest(field, 77), std::intptr_t(1));
        QCOMPARE(DcPostFieldRequest(elsewhere, 78), std::intptr_t(1));
        QCOMPARE(m_doc->app->requests, (QStringList{"5118 409", "5118 409"}));
        const TRequestRecord& record = m_doc->app->lastRecord;
        QCOMPARE(int(record.Kind), int(kRequestKindPath));
        QCOMPARE(record.RootId, -1);
        // 77 and 78 tell the two requests apart; the recorder keeps only the latest, so this is
        // the second.
        QCOMPARE(record.Data, 78);
        // The path is compared through the recorder's own copy, as the one in the record is valid
        // only during the request.
        QCOMPARE(m_doc->app->lastPath, elsewhere);

        EngineView view;
        SetDcActiveFormViewProvider([&view] { return &view; });
        QCOMPARE(DcRequestFieldNote(), std::intptr_t(1));
        QCOMPARE(m_doc->app->requests.last(), QString("5118 5161"));
        // A request about the active field carries the id of the current root, whereas the
        // requests made from a path above carry -1.
        QCOMPARE(m_doc->app->lastRecord.RootId, m_doc->rootId);
    }

    void proceduresAnswerNoneWithoutAView()
    {
        TValuePath path;
        // Starts with text so that the check below shows the procedure clears it.
        QString name = QStringLiteral("x");
        QCOMPARE(DcActiveInstance(), -1);
        DcActivePagePath(path, name);
        QVERIFY(name.isEmpty());
        QVERIFY(!DcHasActiveFormView());
        // Asking for an id on a form that has not been created gives -1.
        QCOMPARE(DcGetVlmId(m_doc->rootId, "A", 3), -1);
        // Instance 3 can be created without instances 1 and 2.
        Form("A", 3);
        QCOMPARE(DcGetDocumentId(m_doc->rootId, "A", 3), 42);
    }

    void fieldValuesOfTheCurrentRoot()
    {
        Form("A", 1);
        // The third argument is the field number and the fourth the value, so this writes 7 to
        // field 2. The final -1 selects the current root, which the document set when it opened.
        QVERIFY(DcSetFieldFloat("A", 1, 2, 7, 1, -1));
        QCOMPARE(DcGetFieldFloat("A", 1, 2, 1, -1), 7.0); // Amount, kept as a whole number
        QVERIFY(DcSetFieldFloat("A", 1, 4, 2.25, 1, -1));
        QCOMPARE(DcGetFieldFloat("A", 1, 4, 1, -1), 2.25);
        QVERIFY(DcSetFieldString("A", 1, 9, "2024-12-31", 1, -1));
        // The date comes back as day, month and year without separators, the same form as date
        // rule 3 in the formatting rows.
        QCOMPARE(DcGetFieldDateText("A", 1, 9, 1, -1), QString("31122024"));
        // For an unknown field writing reports false and reading gives 0.0; neither throws.
        QVERIFY(!DcSetFieldFloat("A", 1, 99, 1, 1, -1));
        QCOMPARE(DcGetFieldFloat("A", 1, 99, 1, -1), 0.0);
    }
};

VN_TEST_CLASS(TstDcBinApi);
#include "tst_DcBinApi.moc"
