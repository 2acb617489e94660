#include "common/RecordingDialogs.h"
#include "common/TestSupport.h"
#include "System/Base/MessageService.h"
#include "group/GroupLibrary.h"
#include "group/GroupMessages.h"

#include <QTest>

namespace {

// Records the text of each question as the user would read it.
class QuestionTexts : public vntest::RecordingDialogs
{
public:
    QStringList texts;
    int QuestionDialog(const QString& caption, const QString& text, const QString& detail, bool& dontAsk, bool offer,
                       int defaultButton, TZOLQuestionButtons buttons, const QString& help) override
    {
        texts << text;
        return RecordingDialogs::QuestionDialog(caption, text, detail, dontAsk, offer, defaultButton, buttons, help);
    }
};

} // namespace

// The group's questions in the texts of the program's message file.
class TstGroupQuestions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        InitMessages(QStringLiteral("VN"), 1044, false);
        RegisterGroup();
    }
    void cleanupTestCase() { SetMessageDialogs(nullptr); }

    // Asked with an empty parameter, as before the balances of the companies are updated, the
    // text keeps no bare placeholder.
    void placeholdersAreFilled_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << ""
                               << QString::fromUtf8("Saldoene for konsernselskapene oppdateres fra filene deres. "
                                                    "Vil du fortsette?");
        QTest::newRow("given") << " (2 selskaper)"
                               << QString::fromUtf8("Saldoene for konsernselskapene oppdateres fra filene deres. "
                                                    "Vil du fortsette? (2 selskaper)");
    }
    void placeholdersAreFilled()
    {
        QFETCH(QString, parameter);
        QuestionTexts dialogs;
        SetMessageDialogs(&dialogs);
        AskGroupQuestion(37, parameter);
        SetMessageDialogs(nullptr);
        QCOMPARE(dialogs.texts.size(), 1);
        QTEST(dialogs.texts.first(), "text");
    }
};

VN_TEST_CLASS(TstGroupQuestions);
#include "tst_GroupQuestions.moc"
