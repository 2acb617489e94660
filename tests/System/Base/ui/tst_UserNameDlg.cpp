/*
 * Tests the dialogs that ask for a password, a user name or both, from the keystrokes to the
 * values handed back to the caller. The Ask functions block while their dialog is open, so each
 * test first registers with WhenModal what is to be done in it. The caller's variables change when
 * the dialog is accepted and keep their values when it is cancelled. The help test instead creates
 * the forms itself and shows them without blocking.
 */
#include "common/DialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "System/Base/ui/UserNameDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

using vntest::DialogLog;
using vntest::WhenModal;

// The old text is cleared first, because typed keys are added to what is already there. Real key
// events are used so that the edit's own input limits apply.
void Type(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

class TstUserNameDlg : public QObject
{
    Q_OBJECT
private slots:
    void passwordConfirmedInOtherCase()
    {
        DialogLog recorder;
        WhenModal<TPasswordDlgForm>([](TPasswordDlgForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Password"));
            QCOMPARE(form.PasswordEdit()->echoMode(), QLineEdit::Password);
            Type(form.PasswordEdit(), QStringLiteral("hemmelig"));
            Type(form.VerifieraPEdit(), QStringLiteral("HEMMELIG"));
            form.OKButton()->click();
        });
        QString password;
        QVERIFY(AskPassword(password));
        // The two entries may differ in case, and the result comes back in capitals.
        QCOMPARE(password, QStringLiteral("HEMMELIG"));
        QVERIFY(recorder.captions.isEmpty());
    }

    void passwordMismatchKeepsDialogOpen()
    {
        DialogLog recorder;
        WhenModal<TPasswordDlgForm>([&recorder](TPasswordDlgForm& form) {
            Type(form.PasswordEdit(), QStringLiteral("abc"));
            Type(form.VerifieraPEdit(), QStringLiteral("abd"));
            form.OKButton()->click();
            QVERIFY(form.isVisible());
            // The one message is checked while the dialog is still open. Both fields are emptied
            // after it, so the password has to be typed twice again.
            QCOMPARE(recorder.captions.size(), 1);
            QVERIFY(recorder.captions[0].endsWith(QStringLiteral("F3750")));
            QVERIFY(form.PasswordEdit()->text().isEmpty());
            QVERIFY(form.VerifieraPEdit()->text().isEmpty());
            form.CancelButton()->click();
        });
        QString password = QStringLiteral("OLD");
        QVERIFY(!AskPassword(password));
        // Cancelling leaves the caller's old password as it was.
        QCOMPARE(password, QStringLiteral("OLD"));
    }

    void userNameIsUpperCasedAndShort()
    {
        WhenModal<TNoUsernameDlgForm>([](TNoUsernameDlgForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Innlogging"));
            // The name passed in is shown as the starting text.
            QCOMPARE(form.NameEdit()->text(), QStringLiteral("KARI"));
            Type(form.NameEdit(), QStringLiteral("olanordmann"));
            // The field takes six characters and drops the rest: "olanordmann" becomes "olanor".
            // The text is still in small letters here; capitals appear in the result, where "ola"
            // comes back as "OLA".
            QCOMPARE(form.NameEdit()->text(), QStringLiteral("olanor"));
            Type(form.NameEdit(), QStringLiteral("ola"));
            form.OKButton()->click();
        });
        QString name = QStringLiteral("KARI");
        QVERIFY(AskUserName(name));
        QCOMPARE(name, QStringLiteral("OLA"));

        WhenModal<TNoUsernameDlgForm>([](TNoUsernameDlgForm& form) { form.CancelButton()->click(); });
        QVERIFY(!AskUserName(name));
        QCOMPARE(name, QStringLiteral("OLA"));
    }

    void userNameAndPassword()
    {
        auto handler = std::make_shared<vntest::RecordingMessages>();
        // The plain pointer stays valid because the test holds the shared handler until it ends.
        vntest::RecordingMessages* messages = handler.get();
        SetMessageHandler(handler);
        WhenModal<TNoUsernameAndPasswordForm>([messages](TNoUsernameAndPasswordForm& form) {
            // OK without a name keeps the dialog open and shows no message: the list checked below
            // holds only the one about the passwords.
            form.OKButton()->click(); // no name yet
            QVERIFY(form.isVisible());
            Type(form.NameEdit(), QStringLiteral("ola"));
            Type(form.PasswordEdit(), QStringLiteral("abc"));
            Type(form.VerifieraPEdit(), QStringLiteral("xyz"));
            form.OKButton()->click();
            QVERIFY(form.isVisible());
            QCOMPARE(messages->shown, QStringList{QStringLiteral("3750 error Confirmation differs, try again")});
            QVERIFY(form.PasswordEdit()->text().isEmpty() && form.VerifieraPEdit()->text().isEmpty());
            form.OKButton()->click(); // both empty: no protection
        });
        // The old value shows that an accepted empty password really overwrites what the caller
        // had.
        QString name, password = QStringLiteral("stale");
        QVERIFY(AskUserNameAndPassword(name, password));
        // Unlike AskUserName, this dialog returns the name as it was typed.
        QCOMPARE(name, QStringLiteral("ola"));
        QCOMPARE(password, QString());

        // No name is typed this time. The one from the first call is passed in again, and OK is
        // accepted with it.
        WhenModal<TNoUsernameAndPasswordForm>([](TNoUsernameAndPasswordForm& form) {
            Type(form.PasswordEdit(), QStringLiteral("Hemmelig"));
            Type(form.VerifieraPEdit(), QStringLiteral("HEMMELIG"));
            form.OKButton()->click();
        });
        QVERIFY(AskUserNameAndPassword(name, password));
        // Case is ignored in the comparison here too, but the first entry is returned unchanged
        // instead of in capitals.
        QCOMPARE(password, QStringLiteral("Hemmelig"));
        // Takes the recording handler out of use again, so that it does not serve later tests.
        SetMessageHandler(nullptr);
    }

    // Each row names a form, says whether F1 or the button is used, and lists the topics expected.
    // An empty list means that no help is asked for.
    void help_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("f1");
        QTest::addColumn<QStringList>("topics");
        QTest::newRow("password, button") << "password" << false << QStringList{"ChangePassword"};
        QTest::newRow("password, F1") << "password" << true << QStringList{"ChangePassword"};
        QTest::newRow("user name, F1") << "user" << true << QStringList{"UserName"};
        QTest::newRow("Norwegian user name, button") << "noUser" << false << QStringList{"UserName"};
        QTest::newRow("Norwegian user name, F1 does nothing") << "noUser" << true << QStringList{};
        QTest::newRow("name and password, F1") << "both" << true << QStringList{"UsernameAndPassword"};
    }
    void help()
    {
        QFETCH(QString, form);
        QFETCH(bool, f1);
        QFETCH(QStringList, topics);
        DialogLog recorder;
        // The dialog is declared after the recorder and is therefore destroyed before it. `help`
        // points to a button inside the dialog and is not owned here.
        std::unique_ptr<QDialog> dialog;
        QPushButton* help = nullptr;
        if (form == QLatin1String("password")) {
            auto* d = new TPasswordDlgForm;
            help = d->HelpButton();
            dialog.reset(d);
        } else if (form == QLatin1String("user") || form == QLatin1String("noUser")) {
            // The two forms can share one pointer because one class derives from the other.
            auto* d = form == QLatin1String("user") ? new TUserNameDlgForm : new TNoUsernameDlgForm;
            help = d->HelpButton();
            dialog.reset(d);
        } else {
            auto* d = new TUserNameAndPasswordForm;
            help = d->HelpButton();
            dialog.reset(d);
        }
        // show returns at once, unlike exec, so the test can press the key or the button itself.
        dialog->show();
        if (f1)
            QTest::keyClick(dialog.get(), Qt::Key_F1);
        else
            help->click();
        QCOMPARE(recorder.topics, topics);
    }
};

VN_TEST_CLASS(TstUserNameDlg);
#include "tst_UserNameDlg.moc"
