/*
 * Tests the way of a message from its number to the user: text and detail come from the message
 * file, parameters are filled in, a caption is built, and a dialog or handler is called unless a
 * stored "don't show again" answer settles the matter first. FakeDialogs and FakeHandler stand at
 * the end of that way and record what reaches them. Much of the state is process-wide, so init
 * sets it up afresh before each test and cleanup takes the fakes out. Language modules and the
 * table of Qt's texts are tested here as well.
 */
#include "common/TestSupport.h"
#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageFileWriter.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "platform/FolderRoles.h"
#include "platform/FormatSettings.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// What GetMessageText gives when a number cannot be looked up. It is compared whole, so it must
// match the service's wording to the letter.
const QString kInternalError = QStringLiteral("Internal error: Error message doesn't exist.");

// Installed in the global object to turn debug mode on, which makes MessageCaption add the message
// number.
class DebugInstallation : public TZOLInstallationData
{
public:
    bool IsDebugMode() const override { return true; }
};

// Records what the message service asks the dialogs to show and answers with a set result.
class FakeDialogs : public IMessageDialogs
{
public:
    // One call to the dialogs. "what" tells the calls apart: "kind0" to "kind2" for messages by
    // their kind, "question" for questions and "plain" for bare texts.
    struct Shown
    {
        QString what, caption, text, detail;
        bool offer = false;
    };
    std::vector<Shown> shown;
    int questionResult = kMrYes;
    bool tick = false;
    // Windows opened since the last close; a single close sets it to 0 however many were opened.
    int infoWindows = 0;

    int MessageDialog(TZOLMessageKind kind, const QString& caption, const QString& text, const QString& detail,
                      bool& ticked, bool offer, const QString&) override
    {
        shown.push_back({QStringLiteral("kind%1").arg(int(kind)), caption, text, detail, offer});
        ticked = tick;
        return kMrOk;
    }
    int QuestionDialog(const QString& caption, const QString& text, const QString& detail, bool& ticked, bool offer,
                       int, TZOLQuestionButtons, const QString&) override
    {
        shown.push_back({QStringLiteral("question"), caption, text, detail, offer});
        ticked = tick;
        return questionResult;
    }
    void ShowInfoWindow(const QString&) override { ++infoWindows; }
    void CloseInfoWindow() override { infoWindows = 0; }
    void ShowPlainMessage(const QString& text) override { shown.push_back({QStringLiteral("plain"), {}, text, {}}); }
    // The dialogs offer no handler of their own; the one in use is the FakeHandler that init
    // passes to SetMessageHandler.
    std::shared_ptr<IZOLMessages> CreateMessageInterface() override { return nullptr; }
    std::shared_ptr<IZOLMessages> CreateDefaultHandler() override { return nullptr; }
};

// A handler that counts its calls and answers as told.
class FakeHandler : public IZOLMessages
{
public:
    int shows = 0, asks = 0;
    // Plays the user's tick in the "don't show again" box. It is copied to the caller's ticked on
    // each call, and with the offer made the service then stores the answer.
    bool tick = false;
    TZOLAnswer answer = TZOLAnswer::Yes;
    void ShowMsg(TZOLMessageKind, int, const QString&, const QString&, const QString&, bool, bool& ticked) override
    {
        ++shows;
        ticked = tick;
    }
    TZOLAnswer AskMsg(int, const QString&, const QString&, TZOLQuestionButtons, const QString&, TZOLDefaultAnswer,
                      bool, bool& ticked) override
    {
        ++asks;
        ticked = tick;
        return answer;
    }
};

// Imitates a new start of the program within one process. The global is freed first, so the
// application code has to be set again on the new one. Stored answers outlive this, which
// tickedAnswersSurviveARestart relies on; tests that store or expect answers therefore use message
// numbers of their own.
void RestartMessages()
{
    FreeZOLGlobal();
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
}

} // namespace

class TstMessageService : public QObject
{
    Q_OBJECT
private:
    FakeDialogs m_dialogs;
    // Shared with the service, so a test can set the answer beforehand and read the counts
    // afterwards.
    std::shared_ptr<FakeHandler> m_handler;

    // The name is the one MessageFileName gives for "VN" and 1044. The file stays in the program
    // directory between tests, so a test that depends on its content writes it before calling
    // InitMessages.
    void WriteProgramMessageFile(const QByteArray& data)
    {
        msgtest::WriteFile(vn::ProgramDir() + QStringLiteral("/VNERR.NOR"), data);
    }

private slots:
    void init()
    {
        RestartMessages();
        // Clears what the previous test recorded; the tests count entries in shown from zero.
        m_dialogs = FakeDialogs();
        SetMessageDialogs(&m_dialogs);
        m_handler = std::make_shared<FakeHandler>();
        SetMessageHandler(m_handler);
        // Without this and the next line, a message file or language module loaded by an earlier
        // test could still answer in this one.
        UnloadMessageFile();
        TLocalizationUtils::UnloadLanguageModule();
    }
    void cleanup()
    {
        SetMessageDialogs(nullptr);
        SetMessageHandler(nullptr);
        UnloadMessageFile();
        TLocalizationUtils::UnloadLanguageModule();
        // The format locale is process-wide and englishWithoutForceLoadsNoModule leaves it at
        // 1033, so it goes back to Norwegian here.
        vn::FormatSettings::SetCurrentLcid(1044);
    }

    void messageFileIsNamedByApplicationAndLanguage()
    {
        QCOMPARE(QFileInfo(MessageFileName(QStringLiteral("VN"), 1044)).fileName(), QStringLiteral("VNERR.NOR"));
        QCOMPARE(QFileInfo(MessageFileName(QStringLiteral("VN"), 1053)).fileName(), QStringLiteral("VNERR.SVE"));
        // The primary language sits in the low ten bits and the sublanguage above them: 20 + 1 *
        // 1024 = 1044, and sort order 0 adds nothing.
        QCOMPARE(MakeLcid(MakeLangId(20, 1), 0), 1044);
    }

    void missingNumbersAndFilesGiveTheInternalError_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("number");
        const QByteArray good = msgtest::BuildMessageFile({{"433", {"Programmet kjører", "Lukk det andre"}}});
        QTest::newRow("number not in file") << good << 434;
        QTest::newRow("no file") << QByteArray() << 433;
        QTest::newRow("truncated file") << good.left(good.size() - 2) << 433;
    }
    // A missing number, a missing file and a damaged file look the same to the caller: the
    // internal error as text and an empty detail. No exception may escape from InitMessages or
    // GetMessageText.
    void missingNumbersAndFilesGiveTheInternalError()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, number);
        // Empty data stands for "no file". An earlier row or test may have left one behind, so it
        // has to be removed, not merely left unwritten.
        if (file.isEmpty())
            QFile::remove(MessageFileName(QStringLiteral("VN"), 1044));
        else
            WriteProgramMessageFile(file);
        InitMessages(QStringLiteral("VN"), 1044, false);
        // Starts out filled to show that a failed lookup clears the detail and does not just leave
        // it alone.
        QString text, detail = QStringLiteral("x");
        GetMessageText(number, {}, -1, detail, text);
        QCOMPARE(text, kInternalError);
        QVERIFY(detail.isEmpty());
    }

    void messagesShowByTheirTagLetter_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("shown");
        QTest::newRow("F error") << "F0823" << "kind0";
        QTest::newRow("V warning") << "V2549" << "kind1";
        QTest::newRow("i information, any case") << "i3700" << "kind2";
        QTest::newRow("other letter shows nothing") << "X0001" << "";
    }
    void messagesShowByTheirTagLetter()
    {
        QFETCH(QString, tag);
        QFETCH(QString, shown);
        WriteProgramMessageFile(msgtest::BuildMessageFile({{"64", {"Firma %1 finnes", "Velg et annet"}}}));
        QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
        InitMessages(QStringLiteral("VN"), 1044, false);
        bool dontShow = false;
        // The text is looked up by 64, not by the digits of the tag, which goes into the caption
        // as written. The last argument is the highest parameter index: 0 lets %1 become "123".
        ShowMessageByTag(tag, 64, {QStringLiteral("123")}, dontShow, false, QString(), 0);
        if (shown.isEmpty()) {
            QVERIFY(m_dialogs.shown.empty());
            return;
        }
        QCOMPARE(m_dialogs.shown.size(), size_t(1));
        QCOMPARE(m_dialogs.shown[0].what, shown);
        QCOMPARE(m_dialogs.shown[0].text, QStringLiteral("Firma 123 finnes"));
        QCOMPARE(m_dialogs.shown[0].detail, QStringLiteral("Velg et annet"));
        QCOMPARE(m_dialogs.shown[0].caption, ApplicationTitle() + QStringLiteral("   ") + tag);
    }

    // The caption is the title, three blanks and the tag. The title is the application name until
    // a title source is set, and the source then takes precedence; it is removed at the end so
    // that later tests see the application name again.
    void captionsCarryTheInstalledTitle()
    {
        QCoreApplication::setApplicationName(QStringLiteral("vantrel"));
        QCOMPARE(MessageCaption(QStringLiteral("F0823"), 1), QStringLiteral("vantrel   F0823"));
        SetApplicationTitleSource([] { return QStringLiteral("Vantrel Konsern"); });
        QCOMPARE(MessageCaption(QStringLiteral("F0823"), 1), QStringLiteral("Vantrel Konsern   F0823"));
        SetApplicationTitleSource(nullptr);
    }

    void debugModeAddsTheNumberToTheCaption()
    {
        GetZOLGlobal().SetInstallationData(std::make_unique<DebugInstallation>());
        QCOMPARE(MessageCaption(QStringLiteral("F0823"), 10516),
                 ApplicationTitle() + QStringLiteral("   F0823  [10516]"));
    }

    // The enums travel through the table as ints, so the numbers in the rows must follow the
    // values of TZOLQuestionButtons and TZOLDefaultAnswer. Automatic (0) gives the agreeing answer
    // of the button set: Yes for yes/no, Ok for ok/cancel and for ok alone.
    void startingAnswers_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<int>("expected");
        QTest::newRow("automatic yes/no") << 0 << 0 << int(TZOLAnswer::Yes);
        QTest::newRow("automatic ok/cancel") << 2 << 0 << int(TZOLAnswer::Ok);
        QTest::newRow("automatic ok") << 3 << 0 << int(TZOLAnswer::Ok);
        QTest::newRow("no") << 1 << 2 << int(TZOLAnswer::No);
        QTest::newRow("cancel") << 2 << 4 << int(TZOLAnswer::Cancel);
    }
    void startingAnswers()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultAnswer);
        QFETCH(int, expected);
        QCOMPARE(int(StartingAnswer(TZOLQuestionButtons(buttons), TZOLDefaultAnswer(defaultAnswer))), expected);
    }

    void storedAnswerIsReturnedWithoutAsking()
    {
        // Answers are kept under the message number as key, and 1 is read back as No.
        TZOLSettings::GetInstance().WriteInteger(kDontAgainSection, QStringLiteral("433"), false, 1);
        QCOMPARE(AskMsgEx(433, QStringLiteral("?"), TZOLQuestionButtons::YesNo, {}, {}, TZOLDefaultAnswer::Automatic,
                          true),
                 TZOLAnswer::No);
        QCOMPARE(m_handler->asks, 0);
        // Without the offer the question is always asked.
        AskMsg(433, QStringLiteral("?"), TZOLQuestionButtons::YesNo);
        QCOMPARE(m_handler->asks, 1);
    }

    // With the offer made and the box ticked, both a question and a plain message are remembered.
    // The handler is kept across the restart, so its counts staying at 1 show that the second
    // round was settled from the settings alone.
    void tickedAnswersSurviveARestart()
    {
        m_handler->tick = true;
        m_handler->answer = TZOLAnswer::No;
        QCOMPARE(AskMsgEx(97, QStringLiteral("Endre?"), TZOLQuestionButtons::YesNo, {}, {},
                          TZOLDefaultAnswer::Automatic, true),
                 TZOLAnswer::No);
        ShowMsgEx(TZOLMessageKind::Information, 352, QStringLiteral("Merk"), {}, {}, true);
        QCOMPARE(m_handler->shows, 1);

        RestartMessages();
        QVERIFY(HasDontAgainValue(97));
        QCOMPARE(GetDontAgainValue(97), TZOLAnswer::No);
        QString text;
        // The question's text is stored beside the answer, under "s" and the number.
        TZOLSettings::GetInstance().ReadString(kDontAgainSection, QStringLiteral("s97"), text, false, QString());
        QCOMPARE(text, QStringLiteral("Endre?"));
        QCOMPARE(AskMsgEx(97, QStringLiteral("Endre?"), TZOLQuestionButtons::YesNo, {}, {},
                          TZOLDefaultAnswer::Automatic, true),
                 TZOLAnswer::No);
        ShowMsgEx(TZOLMessageKind::Information, 352, QStringLiteral("Merk"), {}, {}, true);
        QCOMPARE(m_handler->asks, 1);
        QCOMPARE(m_handler->shows, 1);
    }

    // A stored 7 is no known answer. HasDontAgainValue treats it as not stored, but
    // GetDontAgainValue throws on it, so a caller has to ask the first before the second. The
    // question is then put again, and the ticked answer replaces the 7.
    void corruptStoredAnswerIsAskedAgainAndOverwritten()
    {
        TZOLSettings::GetInstance().WriteInteger(kDontAgainSection, QStringLiteral("50"), false, 7);
        QVERIFY(!HasDontAgainValue(50));
        QVERIFY_THROWS_EXCEPTION(EArgumentError, GetDontAgainValue(50));
        m_handler->tick = true;
        m_handler->answer = TZOLAnswer::Yes;
        AskMsgEx(50, QStringLiteral("Erstatte?"), TZOLQuestionButtons::YesNo, {}, {}, TZOLDefaultAnswer::Automatic,
                 true);
        QCOMPARE(m_handler->asks, 1);
        QCOMPARE(GetDontAgainValue(50), TZOLAnswer::Yes);
    }

    // A module opens with the checksum of the program's texts. If it differs, the module is
    // refused with a message and LangText returns the source text, but the language itself is
    // still selected.
    void languageModuleChecksumMustMatch()
    {
        const QString module = TLocalizationUtils::LanguageModuleFileName(1044);
        msgtest::WriteFile(module, "TKLANGCRC32 DEADBEEF\nQuestion\tSpørsmål\n");
        TLocalizationUtils::SelectLanguage(1044, false);
        QCOMPARE(m_dialogs.shown.size(), size_t(1));
        QCOMPARE(m_dialogs.shown[0].what, QStringLiteral("plain"));
        // Both arguments go into one arg call, so a "%2" within the module's path would not be
        // taken for a placeholder.
        QCOMPARE(m_dialogs.shown[0].text, QStringLiteral("Error loading translation file.\r\nTranslationfile %1 is older than %2")
                                              .arg(module, QCoreApplication::applicationFilePath()));
        QCOMPARE(LangText(QStringLiteral("Question")), QStringLiteral("Question"));
        QCOMPARE(GetZOLGlobal().Language(), 1044);

        // The checksum is written as eight hex digits with leading zeros, so 0x1A2B would stand as
        // 00001a2b. Selecting the same language again must read the module anew.
        msgtest::WriteFile(module, QStringLiteral("TKLANGCRC32 %1\nQuestion\tSpørsmål\n")
                                       .arg(ProgramTextsChecksum(), 8, 16, QLatin1Char('0'))
                                       .toUtf8());
        TLocalizationUtils::SelectLanguage(1044, false);
        QCOMPARE(LangText(QStringLiteral("Question")), QString::fromUtf8("Spørsmål"));
    }

    // A line holds context, source and translation, parted by tabs. A file that yields no usable
    // line counts as not loaded.
    void qtTextTableReadsItsLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected"); // empty: Qt's own text stays
        QTest::addColumn<bool>("loaded");
        QTest::newRow("plain") << QByteArray("QFileDialog\tLook in:\tSe i:\n") << "QFileDialog" << "Look in:"
                               << "Se i:" << true;
        QTest::newRow("escaped line breaks")
            << QByteArray("QFileDialog\t%1\\nFile not found.\tFant ikke %1\\nfilen.\r\n") << "QFileDialog"
            << "%1\nFile not found." << "Fant ikke %1\nfilen." << true;
        QTest::newRow("another context") << QByteArray("QFileDialog\tOpen\t\xc3\x85pne\n") << "QPlatformTheme"
                                         << "Open" << "" << true;
        // Nothing usable is left here: a comment, a line without a translation and a line without
        // a context.
        QTest::newRow("comments and broken lines")
            << QByteArray("# QFileDialog\tOpen\t\xc3\x85pne\nQFileDialog\tOpen\n\tOpen\t\xc3\x85pne\n")
            << "QFileDialog" << "Open" << "" << false;
        // The first line is valid, but the size alone makes the whole file refused.
        QTest::newRow("larger than 1 MB") << QByteArray("QFileDialog\tOpen\t\xc3\x85pne\n# ") + QByteArray(1024 * 1024, 'x')
                                          << "QFileDialog" << "Open" << "" << false;
    }
    // The program's table of Qt's texts: a line per text, escapes as in a language module; what
    // it lacks or cannot read leaves Qt's text to the translators before it.
    void qtTextTableReadsItsLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QFETCH(bool, loaded);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("qtbase_nb.txt"));
        msgtest::WriteFile(file, content);
        TQtTextTable table;
        QCOMPARE(table.LoadTable(file), loaded);
        QCOMPARE(table.isEmpty(), !loaded);
        QCOMPARE(table.translate(context.toUtf8().constData(), source.toUtf8().constData()), expected);
    }

    // The broken module serves as a tripwire: any attempt to load it shows a message. Without
    // force, English is selected and the locale changed with no message; with force the module is
    // read and one message appears.
    void englishWithoutForceLoadsNoModule()
    {
        msgtest::WriteFile(TLocalizationUtils::LanguageModuleFileName(1033), "broken");
        TLocalizationUtils::SelectLanguage(1033, false);
        QVERIFY(m_dialogs.shown.empty());
        QCOMPARE(vn::FormatSettings::Current().Lcid, 1033);
        TLocalizationUtils::SelectLanguage(1033, true);
        QCOMPARE(m_dialogs.shown.size(), size_t(1));
    }

    // An LCID that is not accepted is reported, and the language set before the call stays in
    // force.
    void unknownLocaleChangesNothing()
    {
        GetZOLGlobal().SetLanguage(1044);
        TLocalizationUtils::SelectLanguage(1031, false);
        QCOMPARE(m_dialogs.shown.at(0).text, QStringLiteral("Error selecting language. LCID 1031 not valid."));
        QCOMPARE(GetZOLGlobal().Language(), 1044);
    }
};

VN_TEST_CLASS(TstMessageService);
#include "tst_MessageService.moc"
