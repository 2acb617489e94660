#include "common/DialogTesting.h"
#include "common/TestSupport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTest>

// The tests' watch for a dialog: a step that waits for one dialog while another stands in its
// place fails at once and names both, instead of waiting behind it until the test's time runs out
// and taking the tests after it down.
class TstDialogWatch : public QObject
{
    Q_OBJECT
private slots:
    void anotherDialogInItsPlaceFailsAtOnce()
    {
        QElapsedTimer clock;
        clock.start();
        bool acted = false;
        vntest::WhenModal<QFileDialog>([&acted](QFileDialog&) { acted = true; });
        // A question the step did not expect, which nothing answers.
        QDialog question;
        question.setWindowTitle(QStringLiteral("Lagre endringene?"));
        QEXPECT_FAIL("", "the file dialog awaited does not come: a question stands in its place", Continue);
        const int result = question.exec();
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!acted);
        QVERIFY(!question.isVisible());
        QVERIFY2(clock.elapsed() < 3 * vntest::kOtherModalWaitMs, qPrintable(QString::number(clock.elapsed())));
    }

    // A step in which no dialog should come (a close whose question goes through the message hooks)
    // fails at once when one comes, and the dialog is closed.
    void dialogInAStepWithoutDialogsFailsAtOnce()
    {
        QElapsedTimer clock;
        clock.start();
        int result = -1;
        QDialog question;
        question.setWindowTitle(QStringLiteral("Lagre endringene?"));
        QEXPECT_FAIL("", "a question comes as a dialog, which nothing answers", Continue);
        vntest::WithoutModal([&] { result = question.exec(); });
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!question.isVisible());
        QVERIFY2(clock.elapsed() < 3 * vntest::kOtherModalWaitMs, qPrintable(QString::number(clock.elapsed())));
    }

    void awaitedDialogIsActedOn()
    {
        bool acted = false;
        vntest::WhenModal<QDialog>([&acted](QDialog& dialog) {
            acted = true;
            dialog.accept();
        });
        QDialog dialog;
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(acted);
    }
};

VN_TEST_CLASS(TstDialogWatch);
#include "tst_DialogWatch.moc"
