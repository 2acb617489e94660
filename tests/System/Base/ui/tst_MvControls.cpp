/*
 * Exercises controls bound by address to model nodes: edits, combo boxes, a check box, a memo,
 * pickers, a grid button and a numeric label. A typical test builds a form, sets nodes through Md,
 * binds a control with Add and compares what the control shows with what the node holds. Where
 * focus matters the form is shown first, keys are sent, and focus moves to form.other, because
 * leaving a control is what normally writes its text. Messages collect in form.dialogs.shown and
 * are awaited with QTRY_COMPARE. The current language is shared state, and the expected decimal
 * commas and dotted dates depend on it.
 */
#include "MvFormFixture.h"
#include "common/TestSupport.h"
#include "System/Base/ui/MvComboBoxes.h"
#include "System/Base/ui/MvControls.h"
#include "System/Base/ui/MvEdits.h"
#include "System/Base/ui/MvLabels.h"
#include "System/Base/ui/MvMemoEditForm.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Group separator expected in formatted numbers. It is built from its code point because in source
// it looks like an ordinary space, while QCOMPARE tells the two apart.
const QString kNoBreakSpace = QString(QChar(0x00A0));

// Types into a focused number edit: everything it held is selected on entering, so the keys
// replace it; "\b" is Backspace.
void TypeOver(QWidget* edit, const QString& keys)
{
    // The form must be shown before this runs. Without a real focus-in the old text is not
    // selected, and the keys would be added to it instead of replacing it.
    edit->setFocus();
    QTest::keyClicks(edit, keys);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class TstMvControls : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function and each data row, also when a failed QCOMPARE has returned
    // early. dateTimePicker switches the language halfway through, so without this reset a failure
    // there would change the number and date formats of the tests that follow.
    void cleanup() { vn::FormatSettings::SetCurrentLcid(1044); }

    // A row sets the node to `start`, types `keys`, then either leaves the edit or stays in it.
    // `value` and `defined` describe the node afterwards and `text` what the edit shows; a zero
    // needs both, since it can be defined and still be shown as empty.
    void numberEdits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("options");
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("defined");
        QTest::addColumn<QString>("text");
        QTest::newRow("typing 0 defines the zero, shown empty") << "int" << "" << 0.0 << "0" << "leave" << 0.0 << true << "";
        QTest::newRow("typing 0 defines the zero, ShowZero on") << "int" << "showZero" << 0.0 << "0" << "leave" << 0.0
                                                                << true << "0";
        // Entering selects the whole text, so one Backspace empties the edit. Empty is stored as
        // an undefined 0, unlike a typed 0, which is a defined one.
        QTest::newRow("clearing a decimal edit") << "float" << "" << 5.0 << "\b" << "leave" << 0.0 << false << "";
        // The second comma is dropped while typing, leaving "1,5". On leaving, the text is
        // formatted with two decimals as "1,50".
        QTest::newRow("second comma of a decimal swallowed") << "float" << "" << 0.0 << "1,,5" << "leave" << 1.5
                                                             << true << "1,50";
        QTest::newRow("full stop types the decimal separator") << "float" << "" << 0.0 << "2.5" << "leave" << 2.5
                                                               << true << "2,50";
        // An integer edit takes no separator at all, so the digits close up: "1,,5" becomes 15,
        // not 1.
        QTest::newRow("commas of an integer swallowed") << "int" << "" << 0.0 << "1,,5" << "leave" << 15.0 << true
                                                        << "15";
        // 1,005 lies midway between 1,00 and 1,01, and the even last digit wins. The rounded
        // number is also what the model gets: 1.0, not 1.005.
        QTest::newRow("third decimal rounds half to even") << "float" << "" << 0.0 << "1,005" << "leave" << 1.0
                                                           << true << "1,00";
        QTest::newRow("Enter writes") << "int" << "" << 0.0 << "42\r" << "stay" << 42.0 << true << "42";
        QTest::newRow("letters swallowed") << "int" << "" << 0.0 << "a1b2" << "leave" << 12.0 << true << "12";
        // The minus replaces the selected 7, but alone it is no number. Leaving therefore writes
        // nothing and the edit shows the model's 7 again.
        QTest::newRow("lone minus gives the model's value back") << "int" << "" << 7.0 << "-" << "leave" << 7.0
                                                                 << true << "7";
        QTest::newRow("minus swallowed without AllowNeg") << "int" << "noNeg" << 0.0 << "-5" << "leave" << 5.0
                                                          << true << "5";
        QTest::newRow("negative decimal") << "float" << "" << 0.0 << "-3,25" << "leave" << -3.25 << true << "-3,25";
    }
    void numberEdits()
    {
        QFETCH(QString, kind);
        QFETCH(QString, options);
        QFETCH(double, start);
        QFETCH(QString, keys);
        QFETCH(QString, finish);
        QFETCH(double, value);
        QFETCH(bool, defined);
        QFETCH(QString, text);
        MvForm form;
        // Both kinds of edit are driven through their common base, so the steps after this choice
        // are the same for integers and decimals.
        TNumMvEdit* edit = nullptr;
        if (kind == QLatin1String("int")) {
            form.Md<TIntMd>(QStringLiteral("count")).SetValue(int(start));
            edit = form.Add<TIntMvEdit>(QStringLiteral("count"));
        } else {
            form.Md<TFloatMd>(QStringLiteral("amount")).SetValue(start);
            edit = form.Add<TFloatMvEdit>(QStringLiteral("amount"));
        }
        edit->SetShowZero(options.contains(QLatin1String("showZero")));
        edit->SetAllowNeg(!options.contains(QLatin1String("noNeg")));
        QVERIFY(form.Show());
        TypeOver(edit, keys);
        // In the "stay" row focus is kept, so the value can have reached the model only through
        // the Enter in its keys.
        if (finish == QLatin1String("leave"))
            form.other->setFocus();
        auto& node = *form.manager.FindByPath(QStringLiteral("base/") + (kind == QLatin1String("int") ? "count" : "amount"));
        // One expression serves both node types because the accessor of the other type is expected
        // to give 0. An integer node holding 15 gives 15 + 0; if it also answered as a float, the
        // sum would be 30.
        QCOMPARE(node.AsInteger() + node.AsFloat(), value);
        QCOMPARE(dynamic_cast<TFldMd&>(node).GetDefined(), defined);
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->hasFocus(), finish == QLatin1String("stay"));
    }

    // ShowZero applies to a defined zero only. The value is 0 throughout; SetDefined alone turns
    // the text from empty to "0", and the edit follows that change without being told to update.
    void undefinedZeroShowsEmptyWhateverShowZero()
    {
        MvForm form;
        auto* edit = form.Add<TIntMvEdit>(QStringLiteral("count"));
        edit->SetShowZero(true);
        QCOMPARE(edit->text(), QString());
        form.Md<TIntMd>(QStringLiteral("count")).SetDefined(true);
        QCOMPARE(edit->text(), QStringLiteral("0"));
    }

    void thousandsSeparatorsOnlyWithoutFocus()
    {
        MvForm form;
        form.Md<TIntMd>(QStringLiteral("count")).SetValue(1234567);
        auto* edit = form.Add<TIntMvEdit>(QStringLiteral("count"));
        edit->SetThousandSep(true);
        QVERIFY(form.Show());
        QCOMPARE(edit->text(), QStringLiteral("1") + kNoBreakSpace + QStringLiteral("234") + kNoBreakSpace + QStringLiteral("567"));
        // Entering swaps the grouped text for plain digits and selects them, so that typing never
        // has to deal with separators.
        edit->setFocus();
        QCOMPARE(edit->text(), QStringLiteral("1234567"));
        QCOMPARE(edit->selectedText(), QStringLiteral("1234567"));
        // A value written with Enter stays typeable.
        QTest::keyClicks(edit, QStringLiteral("7654321\r8"));
        // The first key replaced the selection, Enter wrote 7654321, and the 8 was added at the
        // end. Had Enter selected the text again, only "8" would be left; had it put the
        // separators back, the text would not be plain digits.
        QCOMPARE(edit->text(), QStringLiteral("76543218"));
        form.other->setFocus();
        QCOMPARE(form.Md<TIntMd>(QStringLiteral("count")).GetValue(), 76543218);
        QCOMPARE(edit->text(), QStringLiteral("76") + kNoBreakSpace + QStringLiteral("543") + kNoBreakSpace + QStringLiteral("218"));
    }

    void minusFlipsTheSignInPlace()
    {
        MvForm form;
        form.Md<TIntMd>(QStringLiteral("count")).SetValue(12);
        auto* edit = form.Add<TIntMvEdit>(QStringLiteral("count"));
        QVERIFY(form.Show());
        edit->setFocus();
        // Placing the cursor also drops the selection made on entering. That matters here, because
        // over a selection the minus replaces the text instead of flipping the sign.
        edit->setCursorPosition(1);
        QTest::keyClick(edit, Qt::Key_Minus);
        QCOMPARE(edit->text(), QStringLiteral("-12"));
        // The cursor stays between the same two digits: the added sign moves it from 1 to 2, and
        // removing the sign moves it back to 1.
        QCOMPARE(edit->cursorPosition(), 2);
        QTest::keyClick(edit, Qt::Key_Minus);
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QCOMPARE(edit->cursorPosition(), 1);
        // Over a selection the minus is typed; on a text that is no number it does nothing.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Minus);
        QCOMPARE(edit->text(), QStringLiteral("-"));
        QTest::keyClick(edit, Qt::Key_Minus);
        QCOMPARE(edit->text(), QStringLiteral("-"));
    }

    // The decimal and the memo text hold something the control does not show as stored: 1.234 has
    // a third decimal, and Qt's text document keeps line breaks without the CR. Writing the shown
    // text back would change the model although nobody typed.
    void enteringWithoutTypingWritesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("decimal holding more decimals than shown") << "float";
        QTest::newRow("memo holding CR LF line breaks") << "memo";
        QTest::newRow("date edit") << "date";
    }
    void enteringWithoutTypingWritesNothing()
    {
        QFETCH(QString, kind);
        MvForm form;
        form.Md<TFloatMd>(QStringLiteral("amount")).SetValue(1.234);
        form.Md<TStrMd>(QStringLiteral("name")).SetValue(QStringLiteral("one\r\ntwo"));
        form.Md<TDateMd>(QStringLiteral("date")).SetValue(45000.5);
        // The SetValue calls above count as changes too. Clearing the flag before the control is
        // made means that binding, showing, entering and leaving are all covered by the check at
        // the end.
        form.manager.SetChanged(false);
        QWidget* control = nullptr;
        if (kind == QLatin1String("float"))
            control = form.Add<TFloatMvEdit>(QStringLiteral("amount"));
        else if (kind == QLatin1String("memo"))
            control = form.Add<TMvMemo>(QStringLiteral("name"));
        else
            control = form.Add<TDateMvEdit>(QStringLiteral("date"));
        QVERIFY(form.Show());
        control->setFocus();
        form.other->setFocus();
        QVERIFY(!form.manager.Changed());
        QCOMPARE(form.Md<TFloatMd>(QStringLiteral("amount")).GetValue(), 1.234);
    }

    void textEditWritesOnEnterAndOnLeaving()
    {
        MvForm form;
        auto* edit = form.Add<TStrMvEdit>(QStringLiteral("name"));
        // The conversion has to apply on both ways of writing, so the test types lower case twice:
        // "kari" is written by Enter and "per" by leaving, and both arrive in capitals.
        edit->OnConvertUiTextToMdText = [](const QString& text) { return text.toUpper(); };
        QVERIFY(form.Show());
        edit->setFocus();
        // A text edit does not select its content on entering as a number edit does, so the test
        // selects it before typing a replacement.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("kari\r"));
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("name")).GetValue(), QStringLiteral("KARI"));
        QVERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("per"));
        form.other->setFocus();
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("name")).GetValue(), QStringLiteral("PER"));
    }

    // A text edit can show an integer node but not write to it. The failed write leaves both sides
    // as they were: the model keeps 12 and the edit keeps the typed text.
    void textEditOnAnIntegerNodeReportsTheWrongType()
    {
        MvForm form;
        form.Md<TIntMd>(QStringLiteral("count")).SetValue(12);
        auto* edit = form.Add<TStrMvEdit>(QStringLiteral("count"));
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QVERIFY(form.Show());
        edit->setFocus();
        // Nothing is selected on entering, so the 3 is added to "12" and gives "123".
        QTest::keyClicks(edit, QStringLiteral("3"));
        form.other->setFocus();
        // The message need not be there when setFocus returns. QTRY_COMPARE keeps the event loop
        // running until it arrives or the wait times out.
        QTRY_COMPARE(form.dialogs.shown, QStringList{QStringLiteral("Wrong model type at this address base/count")});
        QCOMPARE(form.Md<TIntMd>(QStringLiteral("count")).GetValue(), 12);
        QCOMPARE(edit->text(), QStringLiteral("123"));
    }

    void unreadableDateIsReportedAfterTheModelsDateIsBack_data()
    {
        QTest::addColumn<bool>("withHandler");
        QTest::newRow("without OnError") << false;
        QTest::newRow("with OnError") << true;
    }
    void unreadableDateIsReportedAfterTheModelsDateIsBack()
    {
        QFETCH(bool, withHandler);
        MvForm form;
        auto& date = form.Md<TDateMd>(QStringLiteral("date"));
        date.SetValue(vn::FromQDate(QDate(2024, 12, 31)));
        auto* edit = form.Add<TDateMvEdit>(QStringLiteral("date"));
        QStringList handled;
        if (withHandler) {
            // The handler runs while the edit still shows the unreadable text, so it can read what
            // the user typed. By the time the focus change is over, the model's date is back in
            // the edit.
            edit->OnError = [&](QObject* sender, TDateMd* md) {
                QCOMPARE(sender, edit);
                handled << md->Name() + QStringLiteral(" ") + edit->text();
            };
        }
        QVERIFY(form.Show());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("31.02.2024"));
        form.other->setFocus();
        QCOMPARE(edit->text(), QStringLiteral("31.12.2024"));
        if (withHandler) {
            QCOMPARE(handled, QStringList{QStringLiteral("date 31.02.2024")});
            // A message that was merely waiting in the event loop would make the empty list below
            // pass too early, so pending events are handled first.
            QCoreApplication::processEvents();
            QCOMPARE(form.dialogs.shown, QStringList());
        } else {
            QTRY_COMPARE(form.dialogs.shown, QStringList{QStringLiteral("error: \"31.02.2024\" is not a correct date")});
        }
        // One or two digits for day and month; an empty text is no date.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1.2.2025"));
        form.other->setFocus();
        // The text is read with the day first, so "1.2.2025" is 1 February. The edit then shows it
        // again with two digits each.
        QCOMPARE(date.GetValue(), vn::FromQDate(QDate(2025, 2, 1)));
        QCOMPARE(edit->text(), QStringLiteral("01.02.2025"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        form.other->setFocus();
        // Emptying the edit resets the node to an undefined 0 instead of reporting an unreadable
        // date or restoring the old one.
        QCOMPARE(date.GetValue(), 0.0);
        QVERIFY(!date.GetDefined());
    }

    void comboBoxesWriteOnlyOnTheUsersChoice()
    {
        MvForm form;
        auto* combo = form.Add<TStrMvComboBox>(QStringLiteral("answer"));
        combo->addItems({QStringLiteral("Ja"), QStringLiteral("Nei")});
        // The items were added after the box was bound, so it must look up the model's text again.
        // The node holds "JA" and the item reads "Ja": the match ignores case.
        combo->UpdateFromModel();
        QCOMPARE(combo->currentIndex(), 0);
        // A selection made from code must not count as a choice, so the model keeps "JA". The key
        // press further down does count, and stores the item's own spelling.
        combo->setCurrentIndex(1);
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("answer")).GetValue(), QStringLiteral("JA"));
        QVERIFY(form.Show());
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("answer")).GetValue(), QStringLiteral("Nei"));
    }

    // The two boxes differ when the model holds a value that is not in their list. The text box
    // clears its selection, while the integer box goes on showing "2" although the model holds 3,
    // so its selection cannot be taken for the model's value.
    void unknownTextSelectsNothingWhileTheIntegerBoxKeepsItsSelection()
    {
        MvForm form;
        auto* text = form.Add<TStrMvComboBox>(QStringLiteral("answer"));
        text->addItems({QStringLiteral("JA"), QStringLiteral("NEI")});
        form.Md<TIntMd>(QStringLiteral("count")).SetValue(2);
        auto* number = form.Add<TIntMvComboBox>(QStringLiteral("count"));
        for (const QString& item : {QStringLiteral("1"), QStringLiteral("2")})
            number->AddItem(item);
        text->UpdateFromModel();
        number->UpdateFromModel();
        QCOMPARE(text->currentIndex(), 0);
        QCOMPARE(number->currentIndex(), 1);
        // There is no UpdateFromModel after these two writes: a bound box follows a change of its
        // node by itself.
        form.Md<TStrMd>(QStringLiteral("answer")).SetValue(QStringLiteral("kanskje"));
        form.Md<TIntMd>(QStringLiteral("count")).SetValue(3);
        QCOMPARE(text->currentIndex(), -1);
        QCOMPARE(number->currentIndex(), 1);
    }

    // A MaxLength of 0 means no limit: "-1" is refused for its sign, not for its length. The limit
    // itself is allowed, so "123" fits a MaxLength of 3. Negative items are refused unless
    // AllowNeg has been turned on.
    void integerComboBoxRefusesBadItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("error");
        QTest::newRow("no integer") << "1a" << 0
                                    << "Value sent to TIntMvComboBox.AddItem must be an string representing an integer. "
                                       "Item=1a";
        QTest::newRow("longer than MaxLength") << "1234" << 3 << "Value longer than MaxLength. Item=1234, Maxlength=3";
        QTest::newRow("negative without AllowNeg") << "-1" << 0
                                                   << "Not allowed to add negative values when AllowNeg is set to false.";
        QTest::newRow("fits") << "123" << 3 << "";
    }
    void integerComboBoxRefusesBadItems()
    {
        QFETCH(QString, item);
        QFETCH(int, maxLength);
        QFETCH(QString, error);
        TIntMvComboBox combo;
        combo.SetMaxLength(maxLength);
        QCOMPARE(vntest::RaisedText([&] { combo.AddItem(item); }), error);
        // A refused item must not be left in the list, so the check on the message is followed by
        // one on the count.
        QCOMPARE(combo.count(), error.isEmpty() ? 1 : 0);
    }

    // The box makes its own two items, false first and true second. Changing the true text must
    // rename the second item, not add a third, and choosing it must still store true.
    void booleanComboBoxStoresTrueForTheChangedTrueText()
    {
        MvForm form;
        auto* combo = form.Add<TBooleanMvComboBox>(QStringLiteral("flag"));
        combo->SetTrueText(QStringLiteral("Ja"));
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), QStringLiteral("Ja"));
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(form.Show());
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QVERIFY(form.Md<TBoolMd>(QStringLiteral("flag")).GetValue());
    }

    void checkBoxWritesBeforeTheClickIsHeard()
    {
        MvForm form;
        auto* box = form.Add<TMvCheckBox>(QStringLiteral("flag"));
        auto& flag = form.Md<TBoolMd>(QStringLiteral("flag"));
        QStringList heard;
        // The handler reads the flag from the model, not from the box. It hears the new value only
        // if the box has written before `clicked` is emitted.
        connect(box, &QCheckBox::clicked, this, [&] { heard << (flag.GetValue() ? "true" : "false"); });
        flag.SetValue(true);
        QCOMPARE(box->checkState(), Qt::Checked);
        flag.SetState(mbsGrey);
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        // Changes that come from the model move the check mark but are no clicks, so nothing has
        // been heard yet.
        QCOMPARE(heard, QStringList());
        // From grey, one click sets the flag; the next one clears it.
        box->click();
        QCOMPARE(heard, QStringList{"true"});
        QCOMPARE(flag.GetState(), int(mbsSet));
        box->click();
        QCOMPARE(heard, (QStringList{"true", "false"}));
    }

    void checkBoxOnATextNode()
    {
        MvForm form;
        auto* box = new TMvCheckBox(&form.window);
        // The texts are set before the address, so they are known when the box first reads its
        // node. "JA" in the model then matches "Ja" regardless of case, and the box starts
        // checked.
        box->SetModelTrueText(QStringLiteral("Ja"));
        box->SetModelFalseText(QStringLiteral("Nei"));
        box->SetAddress(QStringLiteral("answer"));
        QCOMPARE(box->checkState(), Qt::Checked);
        box->click();
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("answer")).GetValue(), QStringLiteral("Nei"));
        QCOMPARE(box->checkState(), Qt::Unchecked);
    }

    // Saving in the large editor changes only the memo's text. The model gets it when focus leaves
    // the memo, so it still holds "Ola" right after the editor has closed.
    void memoDoubleClickEditsTheTextInTheLargeEditor_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("stored");
        QTest::newRow("saved") << true << "Ola\nmore";
        QTest::newRow("cancelled") << false << "Ola";
    }
    void memoDoubleClickEditsTheTextInTheLargeEditor()
    {
        QFETCH(bool, save);
        QFETCH(QString, stored);
        MvForm form;
        auto* memo = form.Add<TMvMemo>(QStringLiteral("name"));
        QVERIFY(form.Show());
        memo->setFocus();
        QString shown;
        // The double click does not return until the modal editor is closed. The steps inside the
        // editor must therefore be queued beforehand, to run in its event loop.
        QTimer::singleShot(0, this, [&] {
            auto* editor = qobject_cast<TMvMemoEditForm*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            shown = editor->Memo()->toPlainText();
            editor->Memo()->appendPlainText(QStringLiteral("more"));
            (save ? editor->SaveButton() : editor->CancelButton())->click();
        });
        // The memo is a scroll area, which receives its mouse events through the viewport.
        QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("Ola"));
        // Coming back to the window neither writes nor reads: the edited text stays.
        QVERIFY(form.Show());
        QVERIFY(memo->hasFocus());
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("name")).GetValue(), QStringLiteral("Ola"));
        form.other->setFocus();
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("name")).GetValue(), stored);
    }

    // One picker is bound to a date node, the other to a text node holding a date in the short
    // format. Both follow their node, and a node whose text is no date, such as "Ola", is
    // displayed as empty.
    void dateTimePicker()
    {
        MvForm form;
        auto& date = form.Md<TDateMd>(QStringLiteral("date"));
        date.SetValue(vn::FromQDate(QDate(2024, 3, 5)));
        auto* picker = form.Add<TMvDateTimePicker>(QStringLiteral("date"));
        auto* textPicker = form.Add<TMvDateTimePicker>(QStringLiteral("answer"));
        form.Md<TStrMd>(QStringLiteral("answer")).SetValue(QStringLiteral("17.05.2023"));
        QCOMPARE(picker->date(), QDate(2024, 3, 5));
        QCOMPARE(picker->text(), QStringLiteral("05.03.2024"));
        QCOMPARE(textPicker->date(), QDate(2023, 5, 17));
        QCOMPARE(textPicker->DisplayText(FindNodeAt(form.view, QStringLiteral("name"))), QString());
        QVERIFY(form.Show());
        picker->setFocus();
        picker->setDate(QDate(2024, 4, 6));
        form.other->setFocus();
        QCOMPARE(date.GetValue(), vn::FromQDate(QDate(2024, 4, 6)));
        // The picker keeps its text a whole date; a text that no longer reads in the short date
        // format (here after a switch of language) is reported once the model's date is back.
        vn::FormatSettings::SetCurrentLcid(1053);
        picker->setFocus();
        picker->setDate(QDate(2024, 4, 7));
        form.other->setFocus();
        // Leaving has already tried to read "07.04.2024" in the other format and failed. The
        // language goes back now because the rest of the test expects dotted dates again.
        vn::FormatSettings::SetCurrentLcid(1044);
        QCOMPARE(picker->date(), QDate(2024, 4, 6));
        QCOMPARE(date.GetValue(), vn::FromQDate(QDate(2024, 4, 6)));
        QTRY_COMPARE(form.dialogs.shown, QStringList{QStringLiteral("error: \"07.04.2024\" is not a correct date")});
        textPicker->setDate(QDate(2022, 1, 2));
        // This picker never had focus, so setDate alone has written nothing; UpdateModel stores
        // the date as text.
        textPicker->UpdateModel();
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("answer")).GetValue(), QStringLiteral("02.01.2022"));
    }

    // The handler is called with the node when it is a text node, with null when the address leads
    // nowhere, and not at all when the node has another type. A handler must therefore be ready
    // for null.
    void textPickerHandsItsNodeToTheButtonHandler()
    {
        MvForm form;
        auto* picker = form.Add<TMvStrPicker>(QStringLiteral("name"));
        QCOMPARE(picker->size(), QSize(150, 21));
        QCOMPARE(picker->ButtonCaption(), QStringLiteral("..."));
        // The button takes the rightmost 20 of the 150 pixels, at full height: 150 - 20 = 130.
        QCOMPARE(picker->Button()->geometry(), QRect(130, 0, 20, 21));
        QCOMPARE(picker->Caption(), QStringLiteral("Ola"));
        QStringList clicks;
        picker->OnBtnClick = [&](QObject* sender, TStrMd* md) {
            QCOMPARE(sender, picker);
            clicks << (md ? md->GetValue() : QStringLiteral("none"));
        };
        // This click lands on the text part, which must not act as the button.
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(clicks, QStringList());
        picker->Button()->click();
        QCOMPARE(clicks, QStringList{"Ola"});
        picker->SetAddress(QStringLiteral("count"));
        picker->Button()->click();
        QCOMPARE(clicks, QStringList{"Ola"});
        picker->SetAddress(QStringLiteral("missing"));
        picker->Button()->click();
        QCOMPARE(clicks, (QStringList{"Ola", "none"}));
        picker->SetAddress(QStringLiteral("name"));
        // A caption set from code reaches the model only through UpdateModel; passing focus
        // through the picker does not write it.
        picker->SetCaption(QStringLiteral("valgt"));
        QVERIFY(form.Show());
        picker->setFocus();
        form.other->setFocus();
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("name")).GetValue(), QStringLiteral("Ola"));
        picker->UpdateModel();
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("name")).GetValue(), QStringLiteral("valgt"));
    }

    // The hidden button is painted into cells as a picture with a margin of one pixel on each
    // side: a cell of 100 x 24 gives a picture of 98 x 22.
    void buttonsInGridCellsArePicturesOfThemselves()
    {
        QWidget host;
        auto* button = new TMvButton(&host);
        button->setText(QStringLiteral("Velg"));
        button->SetDrawButtonOnlyOnFocusedLine(true);
        button->hide();
        QImage image(200, 30, QImage::Format_RGB32);
        // Starting from black shows that the white pixels found later were painted by PaintCell.
        image.fill(Qt::black);
        QPainter painter(&image);
        button->PaintCell(painter, QRect(0, 0, 100, 24), false, Qt::white);
        QCOMPARE(button->Snapshot().size(), QSize(98, 22));
        // With false as the third argument only the background is painted, although the picture
        // has been taken. The centre of the cell is therefore plain white.
        QCOMPARE(image.pixelColor(50, 12), QColor(Qt::white));
        button->PaintCell(painter, QRect(100, 0, 80, 30), true, Qt::white);
        painter.end();
        // A new width takes a new picture, as high as the last one.
        QCOMPARE(button->Snapshot().size(), QSize(78, 22));
        QVERIFY(button->isHidden());
        QCOMPARE(image.pixelColor(100, 12), QColor(Qt::white));
        // The cell starts at x = 100, so with the margin the picture starts at (101, 1). It is
        // converted first because images of different formats do not compare equal.
        QVERIFY(image.copy(101, 1, 78, 22) == button->Snapshot().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void numericLabel()
    {
        MvForm form;
        form.Md<TFloatMd>(QStringLiteral("amount")).SetValue(1234.5);
        auto* label = form.Add<TNumericMvLabel>(QStringLiteral("amount"));
        // Half to even: 1234.5 gives 1234.
        QCOMPARE(label->text(), QStringLiteral("1234"));
        // MinDec may not exceed MaxDec, so each setter pulls the other along: raising MinDec to 2
        // lifts MaxDec to 2, and lowering MaxDec to 1 brings MinDec down to 1.
        label->SetMinDec(2);
        QCOMPARE(label->MaxDec(), 2);
        label->SetThousandSep(true);
        QCOMPARE(label->text(), QStringLiteral("1") + kNoBreakSpace + QStringLiteral("234,50"));
        label->SetMaxDec(1);
        QCOMPARE(label->MinDec(), 1);
        QCOMPARE(label->text(), QStringLiteral("1") + kNoBreakSpace + QStringLiteral("234,5"));
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the output of moc has to be included after it
// for the class to link.
VN_TEST_CLASS(TstMvControls);
#include "tst_MvControls.moc"
