/*
 * Checks the dialog base class, the info window, the input dialog and the helpers for texts and
 * positions. InputDialog() returns only when its dialog is closed, so a test first hands
 * OnInputDialog() what the user would do, and that code runs from the event loop while the dialog
 * is open. It must end by closing the dialog, or the call does not come back. What it sees is
 * copied into locals and compared after the call.
 */
#include "common/TestSupport.h"
#include "System/Base/HistoryStore.h"
#include "System/Base/ui/InfoForm.h"
#include "System/Base/ui/InputDlg.h"
#include "System/Base/ui/ScreenCursor.h"
#include "System/Base/ui/UIHelpMethods.h"
#include "System/Base/ui/UiDlgForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include "MemoryHistory.h"

#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <map>

namespace {

using vntest::MemoryHistory;

// Runs `act` on the input dialog once it is shown.
void OnInputDialog(std::function<void(TInputDlg&)> act)
{
    // The observer keeps its own copy of act, as it outlives this call. The zero timer puts the
    // work off to the event loop, and with the dialog as context object the call is dropped if the
    // dialog is destroyed first.
    SetInputDialogObserver([act](TInputDlg& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, act] { act(dialog); });
    });
}

} // namespace

class TstSmallForms : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { SetInputDialogObserver(nullptr); SetHistoryStore(nullptr); }

    void defaultButtonLosesItsAccelerator()
    {
        TUiDlgForm form;
        auto* ok = new QPushButton(QStringLiteral("&OK"), &form);
        ok->setDefault(true);
        form.show();
        QCOMPARE(ok->text(), QStringLiteral("OK"));
    }

    void dialogShowsTheNormalCursorAndRestoresTheBusyOne()
    {
        PushScreenCursor(Qt::WaitCursor);
        {
            TUiDlgForm form;
            form.show();
            QCOMPARE(ScreenCursor(), Qt::ArrowCursor);
        }
        // The form was destroyed at the end of the block, which brings the wait cursor back and
        // leaves just the one push to pop.
        QCOMPARE(ScreenCursor(), Qt::WaitCursor);
        PopScreenCursor();
        QCOMPARE(ScreenCursor(), Qt::ArrowCursor);
    }

    void enterActsAsTab()
    {
        TUiDlgForm form;
        form.SetEnterAsTab(true);
        auto* layout = new QVBoxLayout(&form);
        auto* first = new QLineEdit(&form);
        auto* second = new QLineEdit(&form);
        auto* memo = new QPlainTextEdit(&form);
        auto* button = new QPushButton(QStringLiteral("&OK"), &form);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(memo);
        layout->addWidget(button);
        button->setDefault(true);
        QSignalSpy pressed(button, &QPushButton::clicked);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        first->setFocus();
        // Enter moves on to the second edit and must not reach the button that was the default.
        // The click count of 1 at the end confirms it, as the space key accounts for that one
        // click.
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(form.focusWidget(), second);
        QCOMPARE(button->text(), QStringLiteral("&OK")); // keeps its accelerator, is no longer the default
        // A memo needs Enter for its line breaks, so the key keeps its meaning there.
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(pressed.count(), 1);
    }

    void infoWindowIsClosedByANewDialog()
    {
        ShowInfoWindow(QStringLiteral("Arbeider ..."));
        QVERIFY(InfoWindow());
        QCOMPARE(InfoWindow()->InfoLabel()->text(), QStringLiteral("Arbeider ..."));
        QVERIFY(InfoWindow()->testAttribute(Qt::WA_ShowWithoutActivating));
        { TUiDlgForm dialog; }
        // Constructing a dialog is enough to close the info window; this one was not even shown.
        QVERIFY(!InfoWindow());
        ShowInfoWindow(QStringLiteral("igjen"));
        FreeInfoWindow();
        QVERIFY(!InfoWindow());
    }

    void inputHistoryAddsCaseDifferentText()
    {
        MemoryHistory history;
        history.texts[3] = {QStringLiteral("ABC")};
        SetHistoryStore(&history);
        QStringList offered;
        OnInputDialog([&](TInputDlg& dialog) {
            // With a history the combo box takes the place of the plain edit. isVisibleTo() tells
            // whether the edit itself is hidden, apart from the state of the dialog.
            QVERIFY(!dialog.InputEdit()->isVisibleTo(&dialog));
            for (int i = 0; i < dialog.InputComboBox()->count(); ++i)
                offered << dialog.InputComboBox()->itemText(i);
            dialog.InputComboBox()->setEditText(QStringLiteral("abc"));
            dialog.OKButton()->click();
        });
        QString value;
        QVERIFY(InputDialog(QStringLiteral("Navn"), QStringLiteral("Skriv:"), value, 0, nullptr, 3, 0));
        QCOMPARE(offered, QStringList{QStringLiteral("ABC")});
        QCOMPARE(value, QStringLiteral("abc"));
        // The new text differs from the old one in case only and still becomes an entry of its
        // own, after it.
        QCOMPARE(history.texts[3], (QStringList{QStringLiteral("ABC"), QStringLiteral("abc")}));

        OnInputDialog([](TInputDlg& dialog) { dialog.OKButton()->click(); });
        // value still holds "abc" from the first round and comes back unchanged with OK, so the
        // history meets a text it already has.
        QVERIFY(InputDialog(QStringLiteral("Navn"), QStringLiteral("Skriv:"), value, 0, nullptr, 3, 0));
        QCOMPARE(history.texts[3].size(), 2); // an exact repeat is not added
    }

    void inputWithoutCancelCannotBeClosedOtherwise()
    {
        // The three flags start as the opposite of what is expected, so the test also fails if the
        // code on the dialog does not run.
        bool cancelHidden = false, closeHint = true, stillOpen = false;
        int okRight = 0, dialogWidth = 0;
        OnInputDialog([&](TInputDlg& dialog) {
            cancelHidden = dialog.CancelButton()->isHidden();
            closeHint = dialog.windowFlags() & Qt::WindowCloseButtonHint;
            okRight = dialog.OKButton()->geometry().right();
            dialogWidth = dialog.width();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            stillOpen = dialog.isVisible();
            dialog.OKButton()->click();
        });
        QString value = QStringLiteral("x");
        QVERIFY(InputDialog(QStringLiteral("Passord"), QStringLiteral("Passord:"), value, kInputNoCancel, nullptr, 0, 0));
        QVERIFY(cancelHidden);
        QVERIFY(!closeHint);
        QVERIFY(stillOpen);
        QVERIFY(okRight > dialogWidth - 20);
    }

    void inputValidationAndMasking()
    {
        int calls = 0;
        bool masked = false, stayedOpen = false;
        OnInputDialog([&](TInputDlg& dialog) {
            masked = dialog.InputEdit()->echoMode() == QLineEdit::Password;
            // The check answers false for the empty text, and the dialog stays open. It trims the
            // second text to "hemmelig", and that changed text is what the caller gets, after two
            // calls in all.
            dialog.InputEdit()->setText(QString());
            dialog.OKButton()->click(); // refused: empty
            stayedOpen = dialog.isVisible();
            dialog.InputEdit()->setText(QStringLiteral(" hemmelig "));
            dialog.OKButton()->click();
        });
        QString value;
        const bool ok = InputDialog(QStringLiteral("Kode"), QStringLiteral("Kode:"), value, kInputPassword,
                                    [&calls](QString& text) {
                                        ++calls;
                                        text = text.trimmed();
                                        return !text.isEmpty();
                                    },
                                    0, 20);
        QVERIFY(ok);
        QVERIFY(masked);
        QVERIFY(stayedOpen);
        QCOMPARE(calls, 2);
        QCOMPARE(value, QStringLiteral("hemmelig"));
    }

    void longPromptMakesTheDialogTaller()
    {
        int shortHeight = 0, longHeight = 0, extra = 0;
        OnInputDialog([&](TInputDlg& dialog) {
            shortHeight = dialog.height();
            dialog.reject();
        });
        QString value;
        InputDialog(QStringLiteral("A"), QStringLiteral("Kort"), value, 0, nullptr, 0, 0);
        OnInputDialog([&](TInputDlg& dialog) {
            longHeight = dialog.height();
            // A label height of 14 is the base for a single line; what three lines add to it has
            // to be the whole difference between the two dialogs.
            extra = dialog.InputLabel()->height() - 14;
            dialog.reject();
        });
        QVERIFY(!InputDialog(QStringLiteral("A"), QStringLiteral("Linje en\nLinje to\nLinje tre"), value, 0, nullptr, 0, 0));
        QVERIFY(extra > 0);
        QCOMPARE(longHeight - shortHeight, extra);
    }

    void tildeToAmpersand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The first tilde becomes the ampersand, the second is dropped and the third stays.
        QTest::newRow("both tildes") << "~File~" << "&File";
        QTest::newRow("one tilde") << "Save ~As" << "Save &As";
        QTest::newRow("three tildes") << "a~b~c~d" << "a&bc~d";
        QTest::newRow("none") << "Plain" << "Plain";
    }
    void tildeToAmpersand()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TUIHelpMethods::TildeToAmpersand(text), expected);
    }

    void taskBarIsCutOffItsSide_data()
    {
        QTest::addColumn<QRect>("taskBar");
        QTest::addColumn<QRect>("area");
        const QRect monitor(0, 0, 1920, 1080);
        // Each of the first four bars lies along one edge, and the area loses just that strip: at
        // the bottom 1080 - 40 leaves 1040, while a bar of 30 at the top also moves the area down
        // to y 30.
        QTest::newRow("bottom") << QRect(0, 1040, 1920, 40) << QRect(0, 0, 1920, 1040);
        QTest::newRow("top") << QRect(0, 0, 1920, 30) << QRect(0, 30, 1920, 1050);
        QTest::newRow("left") << QRect(0, 0, 60, 1080) << QRect(60, 0, 1860, 1080);
        QTest::newRow("right") << QRect(1860, 0, 60, 1080) << QRect(0, 0, 1860, 1080);
        QTest::newRow("elsewhere") << QRect(3000, 0, 60, 1080) << monitor;
    }
    void taskBarIsCutOffItsSide()
    {
        QFETCH(QRect, taskBar);
        QFETCH(QRect, area);
        QCOMPARE(TUIHelpMethods::CutTaskBar(QRect(0, 0, 1920, 1080), taskBar), area);
    }

    void centredWindowStaysInsideTheWorkArea()
    {
        const QRect area(0, 0, 1920, 1040);
        // Centred on the lower strip the window would begin at 900 + (180 - 400) / 2 = 790 and end
        // at 1190, so it is moved up to end at 1040. Across there is room: (1920 - 600) / 2 = 660.
        const QPoint p = TUIHelpMethods::CenteredPosition(QSize(600, 400), QRect(0, 900, 1920, 180), area);
        QCOMPARE(p.y() + 400, 1040);
        QCOMPARE(p.x(), 660);
        // The centre lies at -450 both ways, so the window is held at the corner of the area.
        const QPoint q = TUIHelpMethods::CenteredPosition(QSize(600, 400), QRect(-500, -500, 100, 100), area);
        QCOMPARE(q, QPoint(0, 0));
        // With kDefaultPosition as its far corner the rectangle is not used for centring; the area
        // is: (1040 - 400) / 2 = 320 down.
        const QPoint d = TUIHelpMethods::CenteredPosition(
            QSize(600, 400), QRect(QPoint(0, 0), QPoint(TUIHelpMethods::kDefaultPosition, TUIHelpMethods::kDefaultPosition)), area);
        QCOMPARE(d, QPoint(660, 320));
    }
};

VN_TEST_CLASS(TstSmallForms);
#include "tst_SmallForms.moc"
