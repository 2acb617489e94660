/*
 * Drives the password prompt from inside its own modal loop. RequestDocumentPassword blocks until
 * the dialog closes, so the timer is queued before the call and fires once that loop runs; it
 * checks the texts, types a password and clicks OK or Cancel.
 */
#include "common/TestSupport.h"

#include "framework/DefaultStorageManager.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "framework/ui/NoRequestPasswordForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TstNoRequestPasswordForm : public QObject
{
    Q_OBJECT
private slots:
    void prompt_data()
    {
        QTest::addColumn<bool>("opening");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("opening, confirmed") << true << true;
        QTest::newRow("saving, cancelled") << false << false;
    }
    void prompt()
    {
        QFETCH(bool, opening);
        QFETCH(bool, confirm);
        RegisterFrameworkUi();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* form = dynamic_cast<TNoRequestPasswordForm*>(QApplication::activeModalWidget());
            // Leaving here keeps seen false, so the check after the call fails instead of passing
            // with nothing tested.
            if (!form)
                return;
            seen = true;
            QCOMPARE(form->windowTitle(), QStringLiteral("Passordbeskyttelse"));
            QCOMPARE(form->OpeningTextLabel->isVisibleTo(form), opening);
            QCOMPARE(form->SavingTextLabel->isVisibleTo(form), !opening);
            QTest::keyClicks(form->PasswordEdit, QStringLiteral("secret99"));
            (confirm ? form->OKButton : form->CancelButton)->click();
        });
        QString password;
        QCOMPARE(RequestDocumentPassword(opening, password), confirm);
        QVERIFY(seen);
        // Eight characters are typed but only the first six come back: secret99 gives secret.
        // After Cancel the password stays empty.
        QCOMPARE(password, confirm ? QStringLiteral("secret") : QString());
    }
};

VN_TEST_CLASS(TstNoRequestPasswordForm);
#include "tst_NoRequestPasswordForm.moc"
