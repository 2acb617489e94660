/*
 * Drives the serious-error dialog as a user would and checks its texts, heights, results and
 * printout. One case goes through ShowSeriousError, which blocks, so a queued callback does the
 * clicking while the dialog is up. Other cases show a form of their own without blocking and
 * replace its hooks for quitting, for the date and for the choice of printer, which keeps the test
 * process alive and the printed page the same on each run. The message file must be loaded before
 * the cases run, since the printed labels are compared with texts read from it.
 */
#include "common/TestSupport.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ui/BaseUiLibrary.h"
#include "System/Base/ui/DCErrorMessageForm.h"
#include "System/Base/ui/ScreenCursor.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Shows the dialog through the logic layer's entry and runs `act` on it once it is up; false when
// no serious-error form came up.
bool ShowSeriousErrorWith(const QString& text, std::function<void(TDCErrorMessageForm&)> act)
{
    bool acted = false;
    // Queued before the blocking call below, because nothing after that call runs while the dialog
    // is up; the event loop of the modal dialog fires the timer.
    QTimer::singleShot(0, qApp, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* form = qobject_cast<TDCErrorMessageForm*>(modal)) {
            acted = true;
            act(*form);
        }
        // A modal widget of another class is closed here too, without `act`, so the call returns
        // and the caller sees false. `act` may already have ended the form, as Escape does, hence
        // the check for visibility.
        if (modal && modal->isVisible())
            modal->close();
    });
    ShowSeriousError(text);
    return acted;
}

// Reads the PDF back as text: -layout keeps the lines as they stand on the page and "-" sends them
// to standard output. Gives an empty string when the tool doesn't start or takes more than 30
// seconds, which makes the caller's comparisons fail.
QString PdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TstDCErrorMessageForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        RegisterBaseUi();
        InitMessages(QStringLiteral("VN"), 1044, false);
        QVERIFY(IsMessageFileLoaded());
    }
    void cleanupTestCase()
    {
        UnloadMessageFile();
        SetMessageDialogs(nullptr);
    }

    void detailLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // The first field is dropped only when there is a separator: "x;a;b" gives a and b, while
        // a text without one stays whole. A separator at the end still yields an empty last line.
        QTest::newRow("three fields") << "x;a;b" << QStringList{"a", "b"};
        QTest::newRow("no separator") << "engine stopped" << QStringList{"engine stopped"};
        QTest::newRow("ends with a separator") << "x;a;" << QStringList{"a", ""};
    }
    void detailLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TDCErrorMessageForm::DetailLines(text), lines);
    }

    void shownFromBelowWithTheDetailsFoldedAway()
    {
        QString title, memo;
        QList<int> heights;
        QString captionAfterOnce, captionAfterTwice;
        int result = -1;
        QVERIFY(ShowSeriousErrorWith(QStringLiteral("x;a;b"),
                                      [&](TDCErrorMessageForm& form) {
                                          // Everything is copied out while the dialog is still up;
                                          // the form belongs to ShowSeriousError and can't be
                                          // relied on after that returns.
                                          title = form.windowTitle();
                                          memo = form.Memo()->toPlainText();
                                          heights << form.height();
                                          QTest::mouseClick(form.InfoButton(), Qt::LeftButton);
                                          heights << form.height();
                                          captionAfterOnce = form.InfoButton()->text();
                                          QTest::mouseClick(form.InfoButton(), Qt::LeftButton);
                                          heights << form.height();
                                          captionAfterTwice = form.InfoButton()->text();
                                          QTest::keyClick(&form, Qt::Key_Escape);
                                          result = form.result();
                                      }));
        QCOMPARE(title, QStringLiteral("Serious error"));
        QCOMPARE(memo, QStringLiteral("a\nb"));
        // Folded, unfolded, folded again: the details add 316 - 173 = 143 pixels, and the second
        // click must take off exactly as much.
        QCOMPARE(heights, (QList<int>{173, 316, 173}));
        QCOMPARE(captionAfterOnce.trimmed(), QStringLiteral("<< Details"));
        QCOMPARE(captionAfterTwice.trimmed(), QStringLiteral("Details >>"));
        QCOMPARE(result, int(QDialog::Rejected)); // Escape is Ignore
    }

    void enterQuitsTheProgram()
    {
        TDCErrorMessageForm form;
        int terminations = 0;
        // Stands in for the real quit, which would end the test run; the counter also shows that
        // Enter asks for it once, not twice.
        form.TerminateApplication = [&] { ++terminations; };
        form.show();
        QTest::keyClick(&form, Qt::Key_Return);
        QCOMPARE(form.result(), TDCErrorMessageForm::kQuitResult);
        QCOMPARE(terminations, 1);
        QVERIFY(!form.isVisible());
    }

    void printsHeadingDateVersionAndLines()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is installed by scripts/setup");
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("details.pdf"));
        TDCErrorMessageForm form;
        form.SetErrorText(QStringLiteral("EDcEngineException;Node 4711 missing;Engine state 3"));
        // A fixed day, so that the printed date can be compared as the literal 15.03.2024.
        form.Today = [] { return QDate(2024, 3, 15); };
        bool cancel = true;
        // `cancel` is captured by reference, so this one hook refuses the first click and accepts
        // the second. The PDF output is set in both, which makes the absence of the file after the
        // first click meaningful.
        form.ChoosePrinter = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return !cancel;
        };
        form.show();
        QTest::mouseClick(form.PrintButton(), Qt::LeftButton);
        QVERIFY(!QFile::exists(pdf)); // cancelled: nothing printed

        cancel = false;
        QTest::mouseClick(form.PrintButton(), Qt::LeftButton);
        const QStringList lines = PdfText(pdf).split(u'\n');
        // value(0) gives an empty string for an empty list, so an unreadable PDF ends in a failed
        // comparison and not in an access out of range.
        QCOMPARE(lines.value(0).trimmed(), GetMessageText(10402));
        // contains() compares whole lines: label, one space and value must stand alone on the
        // line, with no indent. Only the heading is trimmed.
        QVERIFY2(lines.contains(GetMessageText(10404) + QStringLiteral(" 15.03.2024")), qPrintable(lines.join('|')));
        QVERIFY(lines.contains(GetMessageText(10405) + QStringLiteral(" 2021.1")));
        QVERIFY(lines.indexOf(QStringLiteral("Node 4711 missing")) > 0);
        QCOMPARE(lines.indexOf(QStringLiteral("Engine state 3")), lines.indexOf(QStringLiteral("Node 4711 missing")) + 1);
        QVERIFY(form.isVisible());
    }

    void handCursorsAreRegistered()
    {
        QCOMPARE(RegisteredCursor(1), Qt::PointingHandCursor);
        QCOMPARE(RegisteredCursor(2), Qt::OpenHandCursor);
        QCOMPARE(RegisteredCursor(3), Qt::ClosedHandCursor);
        QCOMPARE(RegisteredCursor(4), Qt::ArrowCursor);
    }
};

VN_TEST_CLASS(TstDCErrorMessageForm);
#include "tst_DCErrorMessageForm.moc"
