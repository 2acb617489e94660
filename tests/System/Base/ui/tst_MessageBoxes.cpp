/*
 * Tests of the message and question dialogs: captions, tag label, button sets, defaults, Escape,
 * remembered answers and growth with long texts. A call such as ShowMessageByTag returns only when
 * its form has closed, so a test first hands OnNextForm a lambda that runs during the call, copies
 * what it needs into locals and closes the form. The checks follow after the call. Other tests
 * build a form themselves and show it without blocking, which lets them inspect it directly.
 */
#include "common/TestSupport.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/BaseUiLibrary.h"
#include "System/Base/ui/InfoForm.h"
#include "System/Base/ui/MessageBoxSetup.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/MsgDlgForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The texts keep their "&" marks and follow the order of VisibleButtons().
QStringList ButtonTexts(const TBaseMsgDlgForm& form)
{
    QStringList texts;
    for (QPushButton* b : form.VisibleButtons())
        texts << b->text();
    return texts;
}

// Gives the first visible default button, or an empty text if there is none. It does not notice a
// second one, so the question test counts them separately.
QString DefaultButtonText(const TBaseMsgDlgForm& form)
{
    for (QPushButton* b : form.VisibleButtons())
        if (b->isDefault())
            return b->text();
    return {};
}

// Lets `inspect` look at the next message form once it is on screen, then `finish` closes it.
void OnNextForm(std::function<void(TBaseMsgDlgForm&)> inspect)
{
    // The observer only starts a zero timer, so inspect runs from the event loop, after the form
    // has had the chance to appear. The form is the timer's context object: should it be destroyed
    // first, the call is dropped. inspect is copied into both lambdas because OnNextForm has
    // returned by then.
    SetMessageFormObserver([inspect](TBaseMsgDlgForm& form) {
        QTimer::singleShot(0, &form, [&form, inspect] { inspect(form); });
    });
}

} // namespace

class TstMessageBoxes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        vntest::StartMessageBoxes();
        // The tests below look messages up by number, so they depend on the loaded message file.
        QVERIFY(IsMessageFileLoaded());
    }
    // The observer holds lambdas that refer to locals of the finished test, so it must not stay
    // set for the next one.
    void cleanup() { SetMessageFormObserver(nullptr); }
    void cleanupTestCase() { vntest::StopMessageBoxes(); }

    void titleIsTheDisplayName()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Vantrel Konsern"));
        const QString title = ApplicationTitle();
        // The display name is global to the application. It is put back before the comparison,
        // because a failing QCOMPARE leaves the function at once.
        QApplication::setApplicationDisplayName(QStringLiteral("Vantrel"));
        QCOMPARE(title, QStringLiteral("Vantrel Konsern"));
    }

    void numberedMessageShowsOffscreen()
    {
        QString text, title, tag;
        QStringList buttons;
        // Each flag starts with the opposite of the expected value, so the test fails if the
        // lambda never runs.
        bool printEnabled = true, checkVisible = true, shown = false;
        OnNextForm([&](TBaseMsgDlgForm& form) {
            shown = form.isVisible();
            text = form.TextMemo()->toPlainText();
            title = form.windowTitle();
            tag = form.TagLabel()->text();
            buttons = ButtonTexts(form);
            // The cast is unchecked and relies on this message being shown in a TMsgDlgForm.
            printEnabled = static_cast<TMsgDlgForm&>(form).PrintButton()->isEnabled();
            checkVisible = form.CheckBox()->isVisibleTo(&form);
            // Closes the form; until then ShowMessageByTag does not return.
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        bool dontShow = false;
        // The parameter is filled into the text of message 64. The label still shows the tag
        // I6223, not that number.
        ShowMessageByTag(QStringLiteral("I6223"), 64, {QStringLiteral("987654321")}, dontShow, false,
                         QStringLiteral("INFO_64"), 0);
        QVERIFY(shown);
        QCOMPARE(text, QStringLiteral("Et firma med organisasjonsnummer 987654321 finnes allerede i konsernet."));
        QCOMPARE(title, QStringLiteral("Information"));
        QCOMPARE(tag, QStringLiteral("I6223"));
        QCOMPARE(buttons, (QStringList{"Close", "&Print", "&Help"}));
        QVERIFY(!printEnabled);
        QVERIFY(!checkVisible);
    }

    // The label under the icon names the message: a tag with a place of its own shows as it is;
    // a tag of zeros (a message with no place of its own, as the SIE import's 10868 and the
    // open-year note) once showed "I0000" for each of them, and shows the message's number.
    void messageTagNamesTheMessage_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no place, five digits") << "I0000" << 10868 << "I10868";
        // The letter of the tag is kept and only the zeros give way to the number: F0000 with 1109
        // becomes F1109.
        QTest::newRow("no place, four digits") << "F0000" << 1109 << "F1109";
        QTest::newRow("place of its own") << "I6223" << 64 << "I6223";
        // A leading zero does not make it a tag of zeros, so F0823 stays and 10516 is not shown.
        QTest::newRow("place with zeros") << "F0823" << 10516 << "F0823";
    }
    void messageTagNamesTheMessage()
    {
        QFETCH(QString, tag);
        QFETCH(int, number);
        QFETCH(QString, shown);
        QString label;
        bool fits = false;
        OnNextForm([&](TBaseMsgDlgForm& form) {
            label = form.TagLabel()->text();
            // Measured in the label's own font, since a five-digit number makes the text longer
            // than an ordinary tag: I10868 has six characters.
            fits = form.TagLabel()->fontMetrics().horizontalAdvance(label) <= form.TagLabel()->width();
            // Saves a picture of the form for viewing, in the folder named by the variable or else
            // in the temporary one. The result of save is not checked, so the test does not depend
            // on it.
            const QString folder = qEnvironmentVariable("VANTREL_GRAB_DIR", QDir::tempPath());
            form.grab().save(QDir(folder).filePath(QStringLiteral("message-tag-%1.png").arg(number)));
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        bool dontShow = false;
        ShowMessageByTag(tag, number, {QStringLiteral("1"), QStringLiteral("2")}, dontShow, false, QString(), 1);
        QCOMPARE(label, shown);
        QVERIFY(fits);
    }

    // Message 1259 has a detail text and comes in a form with a detail memo. Message 1714 has
    // none, and there DetailMemo() is null, which is why the pointer is tested before use.
    void detailUsesTheFormWithTheActionArea()
    {
        bool hasDetailMemo = false;
        QString detail;
        OnNextForm([&](TBaseMsgDlgForm& form) {
            hasDetailMemo = form.DetailMemo() != nullptr;
            detail = hasDetailMemo ? form.DetailMemo()->toPlainText() : QString();
            form.reject();
        });
        bool dontShow = false;
        ShowMessageByTag(QStringLiteral("I1259"), 1259, {}, dontShow, false, QString(), -1);
        QVERIFY(hasDetailMemo);
        QVERIFY(detail.startsWith(QStringLiteral("If you want to edit")));

        // hasDetailMemo is still true from the first message, so a false value afterwards proves
        // that this lambda ran.
        OnNextForm([&](TBaseMsgDlgForm& form) {
            hasDetailMemo = form.DetailMemo() != nullptr;
            form.reject();
        });
        ShowMessageByTag(QStringLiteral("I1714"), 1714, {}, dontShow, false, QString(), -1);
        QVERIFY(!hasDetailMemo);
    }

    // buttons is cast to TZOLQuestionButtons: 0 is yes/no, 1 yes/no/cancel, 2 ok/cancel and 3 ok
    // alone. For defaultButton, 0 leaves the choice to the form, 2 is No, 3 OK and 4 Cancel.
    void questionButtonSetsAndDefaults_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<int>("escapeResult");
        // Escape on a Yes/No question answers No, whichever button is the default.
        QTest::newRow("yes/no, form's default") << 0 << 0 << QStringList{"&Yes", "&No"} << "&Yes" << kMrNo;
        QTest::newRow("yes/no, default no") << 0 << 2 << QStringList{"&Yes", "&No"} << "&No" << kMrNo;
        QTest::newRow("yes/no/cancel") << 1 << 4 << QStringList{"&Yes", "&No", "Cancel"} << "Cancel" << kMrCancel;
        QTest::newRow("ok/cancel") << 2 << 3 << QStringList{"OK", "Cancel"} << "OK" << kMrCancel;
        // With OK as the only button, Escape answers OK, as there is no other answer to give.
        QTest::newRow("ok only") << 3 << 0 << QStringList{"OK"} << "OK" << kMrOk;
    }
    void questionButtonSetsAndDefaults()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(QStringList, visible);
        QFETCH(QString, defaultText);
        QFETCH(int, escapeResult);
        TQuestionDlgForm form;
        form.SetButtons(TZOLQuestionButtons(buttons), defaultButton);
        form.Setup(TBaseMsgDlgForm::dkQuestion, QStringLiteral("Vantrel"), QStringLiteral("Spørsmål?"), QString(),
                   false, false, QString());
        form.show();
        // Showing a dialog drops the accelerator of its default button.
        QCOMPARE(ButtonTexts(form).join(u'|').remove(u'&'), visible.join(u'|').remove(u'&'));
        defaultText.remove(u'&');
        QCOMPARE(DefaultButtonText(form), defaultText);
        const auto shown = form.VisibleButtons();
        // Exactly one visible button may be the default; the text check above would pass even with
        // two.
        QCOMPARE(std::count_if(shown.begin(), shown.end(), [](QPushButton* b) { return b->isDefault(); }), 1);
        // The focus must be on the default button too. The null test comes first because a form
        // may have no focus widget.
        QVERIFY(form.focusWidget() && static_cast<QPushButton*>(form.focusWidget())->text() == defaultText);
        // The visible buttons are centred, 8 pixels apart.
        const int left = shown.front()->x();
        const int right = form.width() - (shown.back()->x() + shown.back()->width());
        // An odd number of free pixels cannot be split evenly: 101 would leave 50 on one side and
        // 51 on the other.
        QVERIFY(qAbs(left - right) <= 1);
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), escapeResult);
        // The window has a close button only where Cancel is among the answers, so neither yes/no
        // nor ok alone gets one.
        QCOMPARE(bool(form.windowFlags() & Qt::WindowCloseButtonHint), visible.contains("Cancel"));
        // OK alone keeps the title given to Setup; the sets with a real choice replace it with
        // "Question".
        QCOMPARE(form.windowTitle(), buttons == 3 ? QStringLiteral("Vantrel") : QStringLiteral("Question"));
    }

    void askAnswersAndRemembersTickedAnswer()
    {
        OnNextForm([](TBaseMsgDlgForm& form) {
            QVERIFY(form.CheckBox()->isVisibleTo(&form));
            QCOMPARE(form.CheckBox()->text(), QStringLiteral("&Don't ask me again"));
            form.CheckBox()->setChecked(true);
            static_cast<TQuestionDlgForm&>(form).Button(kMrNo)->click();
        });
        // The first call shows the form, where the box is ticked and No is clicked. No other test
        // here uses message 97, so the stored answer does not disturb them.
        QCOMPARE(AskMsgEx(97, GetMessageText(97), TZOLQuestionButtons::YesNo, {}, {}, TZOLDefaultAnswer::Automatic, true),
                 TZOLAnswer::No);
        bool asked = false;
        OnNextForm([&](TBaseMsgDlgForm& form) {
            asked = true;
            form.reject();
        });
        // Closing a yes/no form with reject would give No as well. The result alone therefore
        // proves nothing, and asked tells whether the answer was remembered.
        QCOMPARE(AskMsgEx(97, GetMessageText(97), TZOLQuestionButtons::YesNo, {}, {}, TZOLDefaultAnswer::Automatic, true),
                 TZOLAnswer::No);
        QVERIFY(!asked);
    }

    void longTextGrowsTheForm()
    {
        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines << QStringLiteral("Linje %1").arg(i);
        TMsgDlgForm form;
        form.Setup(TBaseMsgDlgForm::dkMessage, QStringLiteral("Vantrel   F0001"), lines.join(u'\n'), QString(), false,
                   false, QString());
        // Taken after Setup but before show, because the form grows while it is being shown.
        const int before = form.height();
        form.show();
        // Twelve lines add nine line heights, so three lines already fit in the form's normal
        // height.
        QCOMPARE(form.height() - before, 9 * form.LineHeight());
        QCOMPARE(form.TextMemo()->height(), 12 * form.LineHeight());
    }

    void captionParsing_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("bracket");
        // The tag follows the title after three blanks, and a number in brackets may come after
        // it. A bare number such as 433 in the tag's place is taken as the tag, and the bracket
        // text keeps its brackets.
        QTest::newRow("tag") << "Vantrel   F0823" << "F0823" << "";
        QTest::newRow("tag and number") << "Vantrel   F0823  [10516]" << "F0823" << "[10516]";
        QTest::newRow("handler caption with number") << "Vantrel   433" << "433" << "";
        QTest::newRow("title only") << "Vantrel" << "" << "";
    }
    void captionParsing()
    {
        QFETCH(QString, caption);
        QFETCH(QString, tag);
        QFETCH(QString, bracket);
        QString t, b;
        ParseMessageCaption(caption, t, b);
        QCOMPARE(t, tag);
        QCOMPARE(b, bracket);
    }

    void messagesCloseTheInformationWindow()
    {
        ShowInfoWindow(QStringLiteral("Lagrer ..."));
        QVERIFY(InfoWindow());
        // The window has to be there first, or its absence after the message would prove nothing.
        QVERIFY(InfoWindow()->isVisible());
        OnNextForm([](TBaseMsgDlgForm& form) { form.reject(); });
        bool dontShow = false;
        ShowMessageByTag(QStringLiteral("V0001"), 61, {QStringLiteral("Startdatoen")}, dontShow, false, {}, 0);
        // InfoWindow() is null now, so the message did not merely hide the window.
        QVERIFY(!InfoWindow());
    }
};

VN_TEST_CLASS(TstMessageBoxes);
#include "tst_MessageBoxes.moc"
