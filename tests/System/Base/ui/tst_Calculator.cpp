/*
 * Works the calculator dialog by clicked buttons, typed keys, paste and the closing buttons, and
 * checks the display, the tape, the messages and the value handed back. Clicks through Press take
 * effect at once, while typed and pasted keys wait behind a flash of their button, so
 * FinishTypedKeys has to run before a result is read. Tests that go through ShowCalculator put
 * their input on a timer first, because the call returns only when the dialog is closed. The beep
 * and message handlers are global, and cleanup resets them after each test.
 */
#include "common/TestSupport.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ui/CalculationView.h"
#include "System/Base/ui/NoCalcDialog.h"
#include "System/Base/ui/UIHelpMethods.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// The display parts groups of three digits with a no-break space. Expected texts either contain it
// or are written with plain spaces that are replaced before the comparison.
const QChar kCalculatorNbsp(0x00A0);

// Clicks the keys of a sequence: digits, ",", "+", "-", "x", "/", "%", "=", "s" (change sign),
// "<" (back) and "C" (clear).
void Press(TNoCalcDialog& calculator, const QString& keys)
{
    static const QMap<QChar, QString> names{
        {u',', QStringLiteral("DecimalButton")},  {u'+', QStringLiteral("PlusButton")},
        {u'-', QStringLiteral("MinusButton")},    {u'x', QStringLiteral("MultiplyButton")},
        {u'/', QStringLiteral("DivideButton")},   {u'%', QStringLiteral("PercentButton")},
        {u'=', QStringLiteral("EqualButton")},    {u's', QStringLiteral("ChangeSignButton")},
        {u'<', QStringLiteral("BackButton")},     {u'C', QStringLiteral("ClearButton")}};
    for (QChar key : keys) {
        // A digit names its own button, such as Button7; the other keys go through the table.
        const QString name = key.isDigit() ? QStringLiteral("Button") + key : names.value(key);
        QPushButton* button = calculator.Button(name);
        // A failure here is recorded for the running test but leaves only Press; the calling test
        // goes on.
        QVERIFY2(button, qPrintable(name));
        button->click();
    }
}

// Runs the waiting keys to the end without waiting for real time. It has to loop because several
// keys can be queued, as after typing "12*3".
void FinishTypedKeys(TNoCalcDialog& calculator)
{
    while (calculator.KeyFlashPending())
        calculator.FinishKeyFlash();
}

// Keeps the text of each message in place of a box that would wait for an answer. Questions are
// answered Ok and are not recorded, so shown counts messages only.
class RecordingMessages : public IZOLMessages
{
public:
    QStringList shown;
    void ShowMsg(TZOLMessageKind, int, const QString& text, const QString&, const QString&, bool, bool&) override
    {
        shown << text;
    }
    TZOLAnswer AskMsg(int, const QString&, const QString&, TZOLQuestionButtons, const QString&, TZOLDefaultAnswer,
                      bool, bool&) override
    {
        return TZOLAnswer::Ok;
    }
};

// Shows the calculator through ShowCalculator, presses the keys and then the closing button.
double RunCalculator(const QString& keys, const QString& closeWith, bool& confirmed, QString& text)
{
    // Queued before ShowCalculator, which blocks until the dialog closes; the timer then finds the
    // dialog as the active modal widget. The closing button must come last, as it ends the dialog
    // the keys work on.
    QTimer::singleShot(0, [&] {
        auto* calculator = qobject_cast<TNoCalcDialog*>(QApplication::activeModalWidget());
        if (!calculator)
            return;
        Press(*calculator, keys);
        calculator->Button(closeWith)->click();
    });
    return ShowCalculator(confirmed, text, true);
}

} // namespace

class TstCalculator : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, failed ones too, so a beep
    // handler that counts in a test's local variable is not carried into the next test.
    void cleanup()
    {
        TUIHelpMethods::SetBeepHandler(nullptr);
        SetMessageHandler(nullptr);
    }

    void keySequences_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("display");
        // Worked from left to right: (2 + 3) x 4 = 20, where precedence would give 14.
        QTest::newRow("no precedence") << "2+3x4=" << "20";
        // 15 % of the 200 entered before is 30. The percent key finishes the calculation with that
        // share; it is not added to give 230.
        QTest::newRow("percent of the running total") << "200+15%" << "30";
        QTest::newRow("negative result") << "5-8=" << "-3";
        QTest::newRow("four decimals") << "1/3=" << "0,3333";
        // 299996 / 100000 = 2.99996, which is 3.0000 with four decimals and is shown without the
        // zeros.
        QTest::newRow("rounded to four decimals") << "299996/100000=" << "3";
        QTest::newRow("negative total grouped") << "0-123456=" << QStringLiteral("-123") + kCalculatorNbsp + "456";
        QTest::newRow("negative entry grouped") << "123456s" << QStringLiteral("-123") + kCalculatorNbsp + "456";
        QTest::newRow("decimal comma read back") << "5,25s=" << "-5,25";
        QTest::newRow("negative below one keeps its sign") << "0,5s=" << "-0,5";
        // 10^8 x 10^7 = 10^15 has 16 digits, one more than the 15 an entry can hold.
        QTest::newRow("10^15 is too large") << "100000000x10000000=" << "ERROR";
        QTest::newRow("leading zero adds nothing") << "0" << "0";
        // The first back takes the 5, the second the comma; the lone 0 that is left counts as an
        // empty entry.
        QTest::newRow("back to zero empties") << "0,5<<" << "0";
        // After "=" there is no entry, so the key turns the total, 5, into -5.
        QTest::newRow("change sign of the total") << "2+3=s" << "-5";
    }
    void keySequences()
    {
        QFETCH(QString, keys);
        QFETCH(QString, display);
        TNoCalcDialog calculator;
        Press(calculator, keys);
        QCOMPARE(calculator.DisplayText(), display);
    }

    void tapeLinesUpTheDecimals()
    {
        TNoCalcDialog calculator;
        Press(calculator, QStringLiteral("1/3="));
        const TCalculationView* tape = calculator.Tape();
        // Four rows: 1 without a symbol, 3 with "/", 0,3333 with "=", and the rule. The figures
        // are filled up to the longest fraction, four decimals, so that the commas stand under
        // each other.
        QCOMPARE(tape->RowCount(), 4);
        QCOMPARE(tape->FractionDigits(), 4);
        QCOMPARE(tape->RowText(0), QStringLiteral("1,0000"));
        QCOMPARE(TCalculationView::Symbol(tape->Row(0).Code), QString());
        QCOMPARE(tape->RowText(1), QStringLiteral("3,0000"));
        QCOMPARE(TCalculationView::Symbol(tape->Row(1).Code), QStringLiteral("/"));
        QCOMPARE(tape->RowText(2), QStringLiteral("0,3333"));
        QCOMPARE(TCalculationView::Symbol(tape->Row(2).Code), QStringLiteral("="));
        QVERIFY(tape->IsRule(3));
        // Drawn: the result is followed by a double rule, two lines 2 pixels apart.
        calculator.ExpandCollapseAction()->trigger();
        calculator.show();
        const QImage paper = tape->viewport()->grab().toImage();
        const QColor ink = tape->palette().color(QPalette::Text);
        // The rule is row 3, so its top is three row heights down. The first line lies one pixel
        // above the middle of the row and the second one pixel below it, with paper showing
        // between.
        const int ruleTop = 3 * TCalculationView::kRowHeight + TCalculationView::kRowHeight / 2 - 1;
        QCOMPARE(paper.pixelColor(20, ruleTop), ink);
        QVERIFY(paper.pixelColor(20, ruleTop + 1) != ink);
        QCOMPARE(paper.pixelColor(20, ruleTop + 2), ink);
        QVERIFY(!tape->verticalScrollBar()->isEnabled());
        // C empties the tape first, so row 0 is 200 again. The percent is written as a
        // multiplication: the + typed before it is shown as "*" beside "15%".
        Press(calculator, QStringLiteral("C200+15%"));
        QCOMPARE(tape->RowText(1), QStringLiteral("15%"));
        QCOMPARE(TCalculationView::Symbol(tape->Row(1).Code), QStringLiteral("*"));
        // A long tape scrolls to its end.
        for (int i = 0; i < 10; ++i)
            Press(calculator, QStringLiteral("1="));
        QVERIFY(tape->verticalScrollBar()->isEnabled());
        // The bar counts rows, not pixels: its value is the first row in view, and at the end that
        // is all rows less those that fit.
        QCOMPARE(tape->verticalScrollBar()->value(), tape->RowCount() - tape->VisibleRows());
    }

    void tooManyDigitsBeep()
    {
        int beeps = 0;
        TUIHelpMethods::SetBeepHandler([&] { ++beeps; });
        TNoCalcDialog calculator;
        Press(calculator, QStringLiteral("1,23456"));
        // Four decimals are allowed, so the fifth, the 6, is refused with a beep and the entry
        // stays as it was.
        QCOMPARE(beeps, 1);
        QCOMPARE(calculator.Entry(), QStringLiteral("1,2345"));
        Press(calculator, QStringLiteral("C1234567890123456"));
        // 16 digits are typed after the C; the first 15 are taken and the last gives the second
        // beep.
        QCOMPARE(beeps, 2);
        QCOMPARE(calculator.Entry(), QStringLiteral("123456789012345"));
        QCOMPARE(calculator.DisplayText(), QStringLiteral("123 456 789 012 345").replace(u' ', kCalculatorNbsp));
    }

    void divisionByZeroKeepsTheCalculation()
    {
        auto messages = std::make_shared<RecordingMessages>();
        SetMessageHandler(messages);
        TNoCalcDialog calculator;
        // A lone 0 is never typed (no leading zeros): the divisor is 0,0.
        Press(calculator, QStringLiteral("5/0,0="));
        QCOMPARE(messages->shown, QStringList{QStringLiteral("Division by zero")});
        // The failed "=" changes nothing: the total 5, the waiting division, the one tape row and
        // the entry all stay, so the divisor can be corrected.
        QCOMPARE(double(calculator.Accumulator()), 5.0);
        QCOMPARE(calculator.PendingOperator(), std::uint8_t(coDivide));
        QCOMPARE(calculator.Tape()->RowCount(), 1);
        QCOMPARE(calculator.Entry(), QStringLiteral("0,0"));
        // Two backs turn "0,0" into "0,", and then into an empty entry; the 2 becomes the new
        // divisor and 5 / 2 = 2,5.
        Press(calculator, QStringLiteral("<<2="));
        QCOMPARE(calculator.DisplayText(), QStringLiteral("2,5"));
    }

    void typedKeysFlashTheirButtonFirst()
    {
        TNoCalcDialog calculator;
        calculator.show();
        QTest::keyClicks(&calculator, QStringLiteral("12*3"));
        // The first key still holds its button down and the others wait behind it, so nothing has
        // reached the display yet.
        QVERIFY(calculator.Button(QStringLiteral("Button1"))->isDown());
        QCOMPARE(calculator.DisplayText(), QStringLiteral("0"));
        QCOMPARE(calculator.KeyFlashTime(), 100);
        FinishTypedKeys(calculator);
        QVERIFY(!calculator.Button(QStringLiteral("Button1"))->isDown());
        // Backspace takes the 3 of 12 x 3 away and 5 replaces it: 12 x 5 = 60.
        QTest::keyClick(&calculator, Qt::Key_Backspace);
        QTest::keyClick(&calculator, Qt::Key_5);
        QTest::keyClick(&calculator, Qt::Key_Return);
        FinishTypedKeys(calculator);
        QCOMPARE(calculator.DisplayText(), QStringLiteral("60"));
        // Delete does what the C button does: the display goes to 0 and the tape is emptied.
        QTest::keyClick(&calculator, Qt::Key_Delete);
        FinishTypedKeys(calculator);
        QCOMPARE(calculator.DisplayText(), QStringLiteral("0"));
        QCOMPARE(calculator.Tape()->RowCount(), 0);
    }

    void pasteTypesANumber()
    {
        TNoCalcDialog calculator;
        Press(calculator, QStringLiteral("7+"));
        QApplication::clipboard()->setText(QStringLiteral("tolv"));
        calculator.PasteAction()->trigger();
        // Text that is no number queues no keys at all, so there is nothing to finish and the 7
        // stays.
        QVERIFY(!calculator.KeyFlashPending());
        QCOMPARE(calculator.DisplayText(), QStringLiteral("7"));
        QApplication::clipboard()->setText(QStringLiteral("1234,5"));
        calculator.PasteAction()->trigger();
        // Pasted keys flash for half the time of typed ones; the normal 100 is back once the last
        // of them is done.
        QCOMPARE(calculator.KeyFlashTime(), 50);
        FinishTypedKeys(calculator);
        QCOMPARE(calculator.KeyFlashTime(), 100);
        QCOMPARE(calculator.DisplayText(), QStringLiteral("1") + kCalculatorNbsp + "234,5");
        // The pasted number starts a new calculation: the + typed after 7 no longer waits for a
        // second figure.
        QCOMPARE(calculator.PendingOperator(), std::uint8_t(coNone));
    }

    // Ctrl+V in the calculator takes the figure an amount field reads from the same text, not its
    // characters one by one: "12.500" is twelve thousand five hundred (it once showed 12,500),
    // "1.234,5" is 1 234,5 (it once showed 1,2345), "0.880" is 0,88. What is no figure leaves
    // the display as it was (7).
    void ctrlVPastesTheFigureRead_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        // Tells whether a message is expected. Text that cannot be read gets one; an empty
        // clipboard does not.
        QTest::addColumn<bool>("said");
        QTest::newRow("50375,78") << u"50375,78"_qs << u"50 375,78"_qs << false;
        QTest::newRow("50 375,78") << u"50 375,78"_qs << u"50 375,78"_qs << false;
        QTest::newRow("50375.78") << u"50375.78"_qs << u"50 375,78"_qs << false;
        QTest::newRow("-1.234,5") << u"-1.234,5"_qs << u"-1 234,5"_qs << false;
        QTest::newRow("1.234,5") << u"1.234,5"_qs << u"1 234,5"_qs << false;
        QTest::newRow("12.500") << u"12.500"_qs << u"12 500"_qs << false;
        // A lone point with three digits after it parts thousands, so this is 1234, while two
        // digits after it, as in "50375.78", make it the decimal sign. After a lone 0 it is the
        // decimal sign even before three digits.
        QTest::newRow("1.234") << u"1.234"_qs << u"1 234"_qs << false;
        QTest::newRow("0.880") << u"0.880"_qs << u"0,88"_qs << false;
        QTest::newRow("12,5") << u"12,5"_qs << u"12,5"_qs << false;
        QTest::newRow("abc") << u"abc"_qs << u"7"_qs << true;
        QTest::newRow("empty") << QString() << u"7"_qs << false;
    }
    void ctrlVPastesTheFigureRead()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(bool, said);
        auto messages = std::make_shared<RecordingMessages>();
        SetMessageHandler(messages);
        TNoCalcDialog calculator;
        calculator.show();
        calculator.activateWindow();
        // Qt matches shortcuts against the active window, so Ctrl+V is sent only when the
        // calculator is active.
        QVERIFY(QTest::qWaitForWindowActive(&calculator));
        // A 7 is entered first so that a display left alone can be told from an empty one, which
        // shows 0.
        QTest::keyClick(&calculator, Qt::Key_7);
        FinishTypedKeys(calculator);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(&calculator, Qt::Key_V, Qt::ControlModifier);
        FinishTypedKeys(calculator);
        QCOMPARE(calculator.DisplayText(), QString(shown).replace(u' ', kCalculatorNbsp));
        // What is no figure is said, naming the text; nothing pasted changes nothing and says nothing.
        QCOMPARE(messages->shown.size(), said ? 1 : 0);
        if (said)
            QVERIFY2(messages->shown.first().contains(u"«abc»"_qs), qPrintable(messages->shown.first()));
    }

    // A figure typed on the keyboard reads as the same text pasted, by the reading of an amount
    // field, and a "-" typed first is its sign: "12.500" is twelve thousand five hundred (typed it
    // once was 12,5), "-5" minus five (the "-" was once taken as the operator, and Transfer gave
    // 5). Each is typed, then pasted into a fresh calculator, then "x2=" doubles it.
    void typedFigureReadsAsPasted_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("doubled");
        QTest::newRow("12.500") << u"12.500"_qs << u"25 000"_qs;          // 12 500 x 2
        QTest::newRow("1.234.567") << u"1.234.567"_qs << u"2 469 134"_qs; // 1 234 567 x 2
        QTest::newRow("1.234,5") << u"1.234,5"_qs << u"2 469"_qs;         // 1 234,5 x 2
        QTest::newRow("50375.78") << u"50375.78"_qs << u"100 751,56"_qs;  // a lone point before two digits
        QTest::newRow("0.880") << u"0.880"_qs << u"1,76"_qs;              // a point after a lone 0
        QTest::newRow("12.5") << u"12.5"_qs << u"25"_qs;
        QTest::newRow("-5") << u"-5"_qs << u"-10"_qs;
        QTest::newRow("-1.234,5") << u"-1.234,5"_qs << u"-2 469"_qs;
        QTest::newRow("-0,5") << u"-0,5"_qs << u"-1"_qs;
    }
    void typedFigureReadsAsPasted()
    {
        QFETCH(QString, figure);
        QFETCH(QString, doubled);
        const QString expected = QString(doubled).replace(u' ', kCalculatorNbsp);
        QString typedTotal;
        // Both ways must meet the same expected total, so a difference between typing and pasting
        // fails one of the two rounds.
        for (const bool paste : {false, true}) {
            TNoCalcDialog calculator;
            calculator.show();
            calculator.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&calculator));
            if (paste) {
                QApplication::clipboard()->setText(figure);
                QTest::keyClick(&calculator, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(&calculator, figure);
            }
            FinishTypedKeys(calculator);
            // Doubling uses the figure as it was read, not the characters in the display: "12.500"
            // taken as 12,5 would give 25 here instead of 25 000, and a lost sign would show as
            // well.
            QTest::keyClicks(&calculator, u"*2"_qs);
            QTest::keyClick(&calculator, Qt::Key_Return);
            FinishTypedKeys(calculator);
            QVERIFY2(calculator.DisplayText() == expected,
                     qPrintable((paste ? u"pasted: "_qs : u"typed: "_qs) + calculator.DisplayText()));
        }
    }

    // A "-" after a figure is the operator (3 - 5 = -2), and a second point where the first did not
    // end a group of three is refused with a beep, as an extra digit is: "12.5." keeps "12.5".
    // Keys typed that read as no figure all the same ("1234.567", a first group of four) are said
    // at "=", and the calculation stays as it was.
    void typedMarksThatReadAsNoFigure()
    {
        auto messages = std::make_shared<RecordingMessages>();
        SetMessageHandler(messages);
        int beeps = 0;
        TUIHelpMethods::SetBeepHandler([&] { ++beeps; });
        TNoCalcDialog calculator;
        calculator.show();
        calculator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&calculator));
        // Finishes the keys after each text, so the checks that follow see their full effect.
        const auto type = [&calculator](const QString& keys) {
            QTest::keyClicks(&calculator, keys);
            FinishTypedKeys(calculator);
        };
        // The 3 is already there, so the "-" cannot be a sign and subtracts.
        type(u"3-5"_qs);
        QTest::keyClick(&calculator, Qt::Key_Return);
        FinishTypedKeys(calculator);
        QCOMPARE(calculator.DisplayText(), u"-2"_qs);
        QTest::keyClick(&calculator, Qt::Key_Delete);
        type(u"12.5."_qs);
        // The second point comes after a single digit, which is no group of three, so the key is
        // refused and the entry keeps its first point.
        QCOMPARE(beeps, 1);
        QCOMPARE(calculator.Entry(), u"12.5"_qs);
        QTest::keyClick(&calculator, Qt::Key_Delete);
        // The + makes the calculator read the entry. The point is followed by three digits and so
        // would part thousands, but 1234 is too long for a first group. The message names the
        // text, the entry stays, and nothing is written on the tape.
        type(u"1234.567+"_qs);
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY2(messages->shown.first().contains(u"«1234.567»"_qs), qPrintable(messages->shown.first()));
        QCOMPARE(calculator.Entry(), u"1234.567"_qs);
        QCOMPARE(calculator.Tape()->RowCount(), 0);
    }

    void copyTakesWhatIsShown()
    {
        TNoCalcDialog calculator;
        Press(calculator, QStringLiteral("12,5"));
        // While a figure is being entered the copy is that entry; after "=" it is the total, 12,5
        // x 2 = 25.
        calculator.CopyAction()->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12,5"));
        Press(calculator, QStringLiteral("x2="));
        calculator.CopyAction()->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("25"));
    }

    void tapeIsShownBesideTheKeys()
    {
        TNoCalcDialog calculator;
        const int narrow = calculator.width();
        // The dialog is never shown in this test, so isVisible would be false in both states;
        // isHidden tells whether the tape itself has been put away.
        QVERIFY(calculator.Tape()->isHidden());
        calculator.ExpandCollapseAction()->trigger();
        // The dialog grows by 214 pixels for the tape and gives the same amount back when the tape
        // is folded in.
        QCOMPARE(calculator.width(), narrow + 214);
        QVERIFY(!calculator.Tape()->isHidden());
        calculator.ExpandCollapseAction()->trigger();
        QCOMPARE(calculator.width(), narrow);
        QVERIFY(calculator.Tape()->isHidden());
        QCOMPARE(calculator.windowTitle(), QStringLiteral("Kalkulator"));
        QCOMPARE(calculator.Button(QStringLiteral("DecimalButton"))->text(), QStringLiteral(","));
        QCOMPARE(calculator.Button(QStringLiteral("TransferButton"))->toolTip(), QStringLiteral("Overfør resultatet"));
    }

    void transferHandsBackTheResult_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("closeWith");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The text handed back has a decimal point and no group spaces, unlike the display with
        // its comma.
        QTest::newRow("entry") << "12,5" << "TransferButton" << true << 12.5 << "12.5";
        QTest::newRow("total") << "1/4=" << "TransferButton" << true << 0.25 << "0.25";
        QTest::newRow("large total without grouping") << "1234567x10=" << "TransferButton" << true << 12345670.0
                                                      << "12345670";
        // C empties the entry, and Transfer still confirms, with the value 0 and the text "0".
        QTest::newRow("empty entry") << "12C" << "TransferButton" << true << 0.0 << "0";
        // Closing gives the value 0 too, so a caller has to look at confirmed to know whether a
        // result was transferred.
        QTest::newRow("closed") << "12,5" << "CloseButton" << false << 0.0 << "";
    }
    void transferHandsBackTheResult()
    {
        QFETCH(QString, keys);
        QFETCH(QString, closeWith);
        QFETCH(bool, confirmed);
        QFETCH(double, value);
        QFETCH(QString, text);
        // Both start with values the call must overwrite, so the row "closed" also proves that
        // confirmed is set to false and the text emptied.
        bool gotConfirmed = !confirmed;
        QString gotText = QStringLiteral("unchanged");
        QCOMPARE(RunCalculator(keys, closeWith, gotConfirmed, gotText), value);
        QCOMPARE(gotConfirmed, confirmed);
        QCOMPARE(gotText, text);
    }

    // Transfer hands back the figure typed as it reads: typed "-5" gives -5 (it once gave 5),
    // "12.500" gives 12 500 ("12500"), not 12,5.
    void transferHandsBackTheTypedFigure_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("-5") << u"-5"_qs << -5.0 << u"-5"_qs;
        QTest::newRow("12.500") << u"12.500"_qs << 12500.0 << u"12500"_qs;
        QTest::newRow("-0,25") << u"-0,25"_qs << -0.25 << u"-0.25"_qs;
    }
    void transferHandsBackTheTypedFigure()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, text);
        QTimer::singleShot(0, [typed] {
            auto* calculator = qobject_cast<TNoCalcDialog*>(QApplication::activeModalWidget());
            if (!calculator)
                return;
            // Typed on the keyboard, not sent through RunCalculator, because Press clicks buttons
            // and its table has none for a point.
            QTest::keyClicks(calculator, typed);
            // Transfer may be clicked only after the waiting keys are done; before that the figure
            // is not complete.
            FinishTypedKeys(*calculator);
            calculator->Button(QStringLiteral("TransferButton"))->click();
        });
        // Starts false, so the check below passes only if the call set it.
        bool confirmed = false;
        QString handed;
        QCOMPARE(ShowCalculator(confirmed, handed, true), value);
        QVERIFY(confirmed);
        QCOMPARE(handed, text);
    }
};

VN_TEST_CLASS(TstCalculator);
#include "tst_Calculator.moc"
