/*
 * Tests the message routines at two levels. TstTvMessages installs hooks from a Recorder, so each
 * call ends in recorded arguments and a preset answer, with no message service involved.
 * TstTvMessageService starts the real service and message file and replaces just the dialogs
 * behind them, which shows that numbers, parameters and button codes arrive as finished text and
 * dialog settings. Hooks, dialogs, the LCID and the status switch are shared by the whole process,
 * so both classes put them back when done.
 */
#include "framework/GloClass.h"
#include "framework/TvBasic.h"

#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "common/TestSupport.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"

#include <QTest>

namespace {

// What the message service was handed, and the answers it gives.
struct Recorder
{
    QString what;
    QString tag;
    int number = 0;
    QStringList parameters;
    // Starts at -2 because -1 is a real value, passed on when a message has no parameters. A test
    // can thus tell a call without parameters from no call at all.
    int highestIndex = -2;
    QString helpTopic;
    bool offer = false;
    int defaultButton = -1;
    int buttons = -1;
    int calls = 0;

    // Ask returns this number unchanged, so a test can check that the answer travels back through
    // the routine to its caller.
    int answer = 7;
    bool tick = false;

    // The lambdas capture this, so the hooks are valid only while the Recorder lives and stays in
    // place. Tests keep it as a local variable, and cleanup removes the hooks after each test.
    TTvMessageHooks Hooks()
    {
        TTvMessageHooks hooks;
        hooks.ShowByTag = [this](const QString& t, int n, const QStringList& p, bool&, bool o, const QString& h,
                                 int high) {
            Note(QStringLiteral("show"), n, p, high);
            tag = t;
            offer = o;
            helpTopic = h;
        };
        hooks.Ask = [this](int n, const QStringList& p, int high, bool& dontAsk, bool o, int d, const QString& h,
                           int b) {
            Note(QStringLiteral("ask"), n, p, high);
            offer = o;
            defaultButton = d;
            helpTopic = h;
            buttons = b;
            // Writes through the reference, which is how a ticked box gets back to the variable
            // the caller passed in.
            dontAsk = tick;
            return answer;
        };
        hooks.Text = [this](int n, const QStringList& p, int high, QString& detail, QString& text) {
            Note(QStringLiteral("text"), n, p, high);
            detail = QStringLiteral("detail");
            text = QStringLiteral("text %1").arg(n);
        };
        hooks.StatusText = [this](int n, const QStringList& p, int high) { Note(QStringLiteral("status"), n, p, high); };
        hooks.CloseStatus = [this] { Note(QStringLiteral("close"), 0, {}, -2); };
        return hooks;
    }

    void Note(const QString& w, int n, const QStringList& p, int high)
    {
        what = w;
        number = n;
        parameters = p;
        highestIndex = high;
        // Counts every hook call, which lets a test prove that nothing was sent on.
        ++calls;
    }
};

// The dialogs behind the message service: records what they were asked to show.
class FakeDialogs : public IMessageDialogs
{
public:
    // Each dialog call overwrites these fields, so they describe the latest call. They are not
    // reset between tests, so a test has to make its own call before reading them.
    QString kind, caption, text, helpTopic, infoText;
    int defaultButton = -1;
    TZOLQuestionButtons buttons = TZOLQuestionButtons::Ok;
    int questionResult = kMrNo;

    int MessageDialog(TZOLMessageKind k, const QString& c, const QString& t, const QString&, bool&, bool,
                      const QString& h) override
    {
        // The message kind is kept as its number in text form, so the same field can also hold the
        // word question for QuestionDialog.
        kind = QString::number(int(k));
        caption = c;
        text = t;
        helpTopic = h;
        return kMrOk;
    }
    int QuestionDialog(const QString& c, const QString& t, const QString&, bool&, bool, int d, TZOLQuestionButtons b,
                       const QString& h) override
    {
        kind = QStringLiteral("question");
        caption = c;
        text = t;
        defaultButton = d;
        buttons = b;
        helpTopic = h;
        return questionResult;
    }
    void ShowInfoWindow(const QString& t) override { infoText = t; }
    // Clearing the text lets a test see a closed window as an empty infoText.
    void CloseInfoWindow() override { infoText.clear(); }
    void ShowPlainMessage(const QString&) override {}
    std::shared_ptr<IZOLMessages> CreateMessageInterface() override { return nullptr; }
    std::shared_ptr<IZOLMessages> CreateDefaultHandler() override { return nullptr; }
};

} // namespace

class TstTvMessages : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Removes hooks that point into the Recorder of the finished test, which no longer exists
        // by now.
        SetTvMessageHooks({});
        FreeGloClass();
        vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian);
    }

    void showMessages()
    {
        Recorder r;
        SetTvMessageHooks(r.Hooks());

        // Covers string, integer, character and floating-point parameters in one call. The double
        // becomes 1,5 because it follows the Norwegian settings, and four parameters give a
        // highest index of 3.
        TvShowMsgFmt("F0823", 10516, {QStringLiteral("Entry"), 42, QChar(u'x'), 1.5});
        QCOMPARE(r.what, QStringLiteral("show"));
        QCOMPARE(r.tag, QStringLiteral("F0823"));
        QCOMPARE(r.number, 10516);
        QCOMPARE(r.parameters, QStringList({"Entry", "42", "x", "1,5"}));
        QCOMPARE(r.highestIndex, 3);
        QVERIFY(!r.offer);
        QCOMPARE(r.helpTopic, QString());

        // No parameters: highest index -1 leaves the placeholders; the tag is cut to 5 characters.
        TvShowMsg("V1234extra", 77);
        QCOMPARE(r.tag, QStringLiteral("V1234"));
        QCOMPARE(r.parameters, QStringList());
        QCOMPARE(r.highestIndex, -1);

        TvShowMsgEx("I0001", 10079, "INFO_10079");
        QCOMPARE(r.helpTopic, QStringLiteral("INFO_10079"));
        TvShowMsgFmtEx("I0001", 10079, {7}, "INFO_10079");
        QCOMPARE(r.helpTopic, QStringLiteral("INFO_10079"));
        QCOMPARE(r.highestIndex, 0);
    }

    void doubleParameterFollowsFormatSettings()
    {
        vn::FormatSettings::SetCurrentLcid(vn::kLcidEnglish);
        // The decimal separator follows the current settings, but no thousands separator is added.
        QCOMPARE(TvMsgParam(-1234.25).Text(), QStringLiteral("-1234.25"));
        vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian);
        // The sum is slightly above 0.3 in binary (0.30000000000000004), so the text must be made
        // with fewer digits than full precision for the noise to disappear.
        QCOMPARE(TvMsgParam(0.1 + 0.2).Text(), QStringLiteral("0,3"));
    }

    void messageTexts()
    {
        Recorder r;
        SetTvMessageHooks(r.Hooks());
        // The hook fills in both a detail and a text; this proves that the text is the one
        // returned.
        QCOMPARE(TvGetMsgText(10262), QStringLiteral("text 10262"));
        QCOMPARE(r.highestIndex, -1);
        QCOMPARE(TvGetMsgTextFmt2(10313, {QStringLiteral("doc")}), QStringLiteral("text 10313"));
        QCOMPARE(r.parameters, QStringList({"doc"}));
        QCOMPARE(r.highestIndex, 0);
    }

    void buttonSets_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("handedOn");
        QTest::newRow("Yes and No") << 0 << 0;
        QTest::newRow("Yes, No and Cancel") << 1 << 1;
        QTest::newRow("OK and Cancel") << 2 << 2;
        QTest::newRow("OK") << 3 << 3;
        // Codes 0 to 3 are handed on as they are. Anything outside that range, above or below,
        // becomes 3, so an unknown code still gives a question that can be answered.
        QTest::newRow("any other is OK") << 9 << 3;
        QTest::newRow("negative is OK") << -1 << 3;
    }
    void buttonSets()
    {
        QFETCH(int, buttons);
        QFETCH(int, handedOn);
        Recorder r;
        SetTvMessageHooks(r.Hooks());
        QCOMPARE(TvAskMsg(10001, buttons, 2), 7);
        QCOMPARE(r.buttons, handedOn);
        QCOMPARE(r.defaultButton, 2);
        QCOMPARE(r.highestIndex, -1);
    }

    void askForms()
    {
        Recorder r;
        r.answer = 6;
        SetTvMessageHooks(r.Hooks());

        // One empty parameter still counts as a parameter, so the highest index is 0 and not -1.
        QCOMPARE(TvAskMsgFmt(10746, {QString()}, 1, 1), 6);
        QCOMPARE(r.parameters, QStringList({QString()}));
        QCOMPARE(r.highestIndex, 0);
        QCOMPARE(r.buttons, 1);
        QCOMPARE(r.defaultButton, 1);

        // Mind the argument order: here the button set comes before the help topic and the default
        // button after it.
        TvAskMsgEx(10002, 0, "QUES_10002", 2);
        QCOMPARE(r.helpTopic, QStringLiteral("QUES_10002"));
        QCOMPARE(r.defaultButton, 2);
        QCOMPARE(r.buttons, 0);

        // This form is the other way round from TvAskMsgEx, with the default button before the
        // topic and the button set last. Both are plain ints, so swapping them compiles without
        // complaint.
        TvAskMsgFmtEx(10001, {QStringLiteral("05.03.2021 09:07")}, 1, "QUES_10001", 0);
        QCOMPARE(r.helpTopic, QStringLiteral("QUES_10001"));
        QVERIFY(!r.offer);
    }

    void askWithCheck()
    {
        Recorder r;
        r.tick = true;
        SetTvMessageHooks(r.Hooks());
        bool checked = false;
        // The 3 is the default button and the final 2 the button set, the same order as in
        // TvAskMsgFmtEx. The variable starts as false, so the tick seen below can only have come
        // from the hook.
        TvAskMsgWithCheck(10714, {}, 3, checked, true, "QUES_10714", 2);
        QVERIFY(r.offer);
        QVERIFY(checked);
        QCOMPARE(r.defaultButton, 3);
        QCOMPARE(r.buttons, 2);
    }

    void statusFollowsTheSwitch()
    {
        Recorder r;
        SetTvMessageHooks(r.Hooks());
        GetGloClass().SetStatusDisplay(false);
        TvShowStatusMsg(10069);
        TvShowStatusMsgFmt(10069, {1});
        // With the status display off, the routines must stop before the hook, for both the plain
        // and the parameter form.
        QCOMPARE(r.calls, 0);

        GetGloClass().SetStatusDisplay(true);
        TvShowStatusMsgFmt(10069, {1});
        QCOMPARE(r.what, QStringLiteral("status"));
        QCOMPARE(r.parameters, QStringList({"1"}));
        TvHideStatusMsg();
        QCOMPARE(r.what, QStringLiteral("close"));
    }

    void beforeTheMessageService()
    {
        if (MessageHooks().ShowByTag)
            QSKIP("the message service was started by an earlier test");
        SetTvMessageHooks({});
        // With no hooks set, calls that only show or hide something must return quietly, and a
        // text request gives an empty string.
        TvShowMsg("F0001", 1);
        TvShowStatusMsg(1);
        TvHideStatusMsg();
        QCOMPARE(TvGetMsgText(1), QString());
        // Questions still need an answer without a service, and it depends on the button set: 6
        // for set 0 and 1 for set 2. Code 5 is unknown, is treated as OK and gives 1 too.
        QCOMPARE(TvAskMsg(1, 0, 0), 6);
        QCOMPARE(TvAskMsg(1, 2, 0), 1);
        QCOMPARE(TvAskMsg(1, 5, 0), 1);
    }
};

// The routines reach the program's own message service and message file.
class TstTvMessageService : public QObject
{
    Q_OBJECT
    FakeDialogs m_dialogs;

private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        FreeZOLGlobal();
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        SetMessageDialogs(&m_dialogs);
        InitMessages(QStringLiteral("VN"), vn::kLcidNorwegian, false);
        // If this check fails, Qt Test skips the tests of the class, so a missing message file
        // shows up as one clear failure here.
        QVERIFY(IsMessageFileLoaded());
    }
    void cleanupTestCase()
    {
        // Withdraws the pointer to m_dialogs while the object still exists; nothing may reach it
        // after the class is destroyed.
        SetMessageDialogs(nullptr);
        UnloadMessageFile();
        TLocalizationUtils::UnloadLanguageModule();
        FreeGloClass();
        vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian);
    }

    void showsWithParameters()
    {
        TvShowMsgFmt("F0823", 10516, {QStringLiteral("Observer"), QStringLiteral("boom")});
        QCOMPARE(m_dialogs.kind, QString::number(int(TZOLMessageKind::Error)));
        // The tag is shown at the end of the caption, after three spaces.
        QVERIFY2(m_dialogs.caption.endsWith(QStringLiteral("   F0823")), qPrintable(m_dialogs.caption));
        QCOMPARE(m_dialogs.text, QString::fromUtf8("Feil ved varsling av Observer:\r\nboom"));
        // Without parameters the placeholders stay in the text, as the highest index of -1
        // demands. The call above filled the same message with %1 as Observer and %2 as boom.
        QCOMPARE(TvGetMsgText(10516), QString::fromUtf8("Feil ved varsling av %1:\r\n%2"));
    }

    void asksWithButtonsAndTopic()
    {
        // Differs from the initial kMrNo, so the result below must come from this dialog call.
        m_dialogs.questionResult = kMrYes;
        QCOMPARE(TvAskMsgFmtEx(10001, {QStringLiteral("05.03.2021 09:07")}, 1, "QUES_10001", 0), kMrYes);
        QCOMPARE(m_dialogs.kind, QStringLiteral("question"));
        QVERIFY(m_dialogs.text.contains(QStringLiteral("05.03.2021 09:07")));
        QCOMPARE(m_dialogs.buttons, TZOLQuestionButtons::YesNo);
        QCOMPARE(m_dialogs.defaultButton, 1);
        QCOMPARE(m_dialogs.helpTopic, QStringLiteral("QUES_10001"));
        // Button code 7 is outside 0 to 3, so it should reach the dialog as a plain OK, the rule
        // that buttonSets checks at the hook level.
        TvAskMsg(10464, 7, 0);
        QCOMPARE(m_dialogs.buttons, TZOLQuestionButtons::Ok);
    }

    void statusWindow()
    {
        // The switch is tried off first: infoText has to stay empty before the same call, with the
        // switch on, fills it from the message file.
        GetGloClass().SetStatusDisplay(false);
        TvShowStatusMsg(10069);
        QCOMPARE(m_dialogs.infoText, QString());
        GetGloClass().SetStatusDisplay(true);
        TvShowStatusMsg(10069);
        QCOMPARE(m_dialogs.infoText, QString::fromUtf8("Lagrer automatisk sikkerhetskopi ..."));
        TvHideStatusMsg();
        QCOMPARE(m_dialogs.infoText, QString());
    }
};

VN_TEST_CLASS(TstTvMessages);
VN_TEST_CLASS(TstTvMessageService);
#include "tst_TvMessages.moc"
