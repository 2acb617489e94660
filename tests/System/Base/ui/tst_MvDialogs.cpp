/*
 * Drives two modal dialogs, one that asks for a choice among radio buttons and one that edits a
 * text. Showing them blocks the caller, so OnModal queues the test's steps first, and they run
 * inside the dialog's own event loop. The answer is compared after the dialog has closed. Layout
 * tests skip this: they call Prepare on a form that is never shown and read the geometry. The help
 * topic viewer is shared by the tests and is reset after each.
 */
#include "common/TestSupport.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/MvMemoEditForm.h"
#include "System/Base/ui/RadioButtonSelectionForm.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Runs `act` on the dialog of type T once it is shown modally; false when none came up.
template <class T>
void OnModal(bool& seen, std::function<void(T&)> act)
{
    // Call this before the blocking call, or the timer would fire only after the dialog has gone.
    // `seen` is held by reference and must live until then; it starts as false in the callers,
    // because it is set only when the timer runs.
    QTimer::singleShot(0, qApp, [&seen, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        seen = dialog != nullptr;
        if (dialog) {
            act(*dialog);
            // A failed check makes `act` return before it has closed the dialog. Rejecting it here
            // lets the blocking call return, so the test fails instead of hanging.
            if (dialog->isVisible())
                dialog->reject();
        }
    });
}

// Asks with two fixed options and gives the index of the chosen one, or -1 for none. -2 means that
// no dialog came up, so that this cannot pass for a cancelled one.
int Select(const QString& text, bool showCancel, const QString& helpTopic, int defaultIndex,
           std::function<void(TRadioButtonsSelectionForm&)> act)
{
    bool seen = false;
    OnModal<TRadioButtonsSelectionForm>(seen, std::move(act));
    const int answer = TRadioButtonsSelectionForm::SelectOption(QStringLiteral("Tabell"), text, showCancel, helpTopic,
                                                                defaultIndex, {QStringLiteral("Behold venstre kolonne"),
                                                                               QStringLiteral("Behold høyre kolonne")});
    return seen ? answer : -2;
}

} // namespace

class TstMvDialogs : public QObject
{
    Q_OBJECT
private slots:
    // helpGoesToTheHelpTopic installs a viewer that refers to a local list. It must not outlive
    // that test.
    void cleanup() { SetHelpTopicViewer(nullptr); }

    // `click` is the option to click, or -1 for no click. The answer -1 covers two cases: the
    // dialog was cancelled, or OK was pressed with nothing checked, as with default 5 among two
    // options.
    void choiceAnswers_data()
    {
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<int>("click");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("answer");
        QTest::newRow("default taken with OK") << 1 << -1 << "ok" << 1;
        QTest::newRow("out-of-range default checks none") << 5 << -1 << "ok" << -1;
        QTest::newRow("clicked option taken with Enter") << 0 << 1 << "enter" << 1;
        QTest::newRow("Escape cancels a choice") << 1 << 0 << "escape" << -1;
        QTest::newRow("Cancel button cancels") << 1 << -1 << "cancel" << -1;
    }
    void choiceAnswers()
    {
        QFETCH(int, defaultIndex);
        QFETCH(int, click);
        QFETCH(QString, close);
        QFETCH(int, answer);
        const int result = Select(QStringLiteral("Hvilken kolonne?"), true, QString(), defaultIndex,
                                  [&](TRadioButtonsSelectionForm& form) {
                                      int checked = -1;
                                      for (int i = 0; i < form.RadioButtons().size(); ++i) {
                                          if (form.RadioButtons().at(i)->isChecked())
                                              checked = i;
                                      }
                                      // Only 0 and 1 are valid defaults here; a default outside
                                      // the list checks nothing instead of falling back to the
                                      // first option.
                                      QCOMPARE(checked, defaultIndex < 2 ? defaultIndex : -1);
                                      // Focus starts on OK, not on a radio button.
                                      QCOMPARE(form.focusWidget(), form.OKButton());
                                      // The click is aimed near the left edge because a radio
                                      // button reacts only on its indicator and text, and the
                                      // centre of a wide one may miss both.
                                      if (click >= 0)
                                          QTest::mouseClick(form.RadioButtons().at(click), Qt::LeftButton,
                                                            Qt::NoModifier, QPoint(4, 8));
                                      if (close == QLatin1String("ok"))
                                          form.OKButton()->click();
                                      else if (close == QLatin1String("cancel"))
                                          form.CancelButton()->click();
                                      else
                                          QTest::keyClick(&form, close == QLatin1String("enter") ? Qt::Key_Return
                                                                                                 : Qt::Key_Escape);
                                  });
        QCOMPARE(result, answer);
    }

    void buttonsCloseUpToTheRight_data()
    {
        QTest::addColumn<bool>("showCancel");
        QTest::addColumn<QString>("helpTopic");
        QTest::addColumn<QString>("visible");
        QTest::newRow("all three") << true << "DLG_Select" << "OK Cancel Help";
        QTest::newRow("no help topic") << true << "" << "OK Cancel";
        QTest::newRow("no cancel") << false << "DLG_Select" << "OK Help";
        QTest::newRow("neither") << false << "" << "OK";
    }
    // Hidden buttons leave no gap: the visible ones stay in order, 5 pixels apart, with the last
    // one ending 7 pixels from the dialog's right edge.
    void buttonsCloseUpToTheRight()
    {
        QFETCH(bool, showCancel);
        QFETCH(QString, helpTopic);
        QFETCH(QString, visible);
        TRadioButtonsSelectionForm form;
        form.Prepare(QStringLiteral("Lagre"), QStringLiteral("Hvordan?"), showCancel, helpTopic, 0,
                     {QStringLiteral("Som kopi")});
        QStringList shown;
        int right = 0;
        for (QPushButton* button : {form.OKButton(), form.CancelButton(), form.HelpButton()}) {
            // The form itself is never shown, so isVisible would be false for all buttons.
            // isVisibleTo tells whether a button would appear along with the form.
            if (!button->isVisibleTo(&form))
                continue;
            shown << button->text().remove(u'&');
            // The first visible button has no neighbour on its left, so it is compared with itself
            // and passes. Its place is still fixed by the check of the last button's right edge.
            QCOMPARE(button->x(), right == 0 ? button->x() : right + 5);
            // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge
            // where the gap begins.
            right = button->geometry().right() + 1;
        }
        QCOMPARE(shown.join(u' '), visible);
        QCOMPARE(right, form.width() - 7);
        QCOMPARE(form.windowTitle(), QStringLiteral("Lagre"));
    }

    // The parts are stacked from the top: question, options 20 pixels apart, bevel, buttons. A
    // longer question pushes everything below it down, so the positions are checked relative to
    // each other for a short and a long one.
    void layoutFollowsTheQuestionAndTheOptions()
    {
        TRadioButtonsSelectionForm shortForm;
        shortForm.Prepare(QStringLiteral("Velg"), QStringLiteral("Kort?"), true, QString(), -1,
                          {QStringLiteral("En"), QStringLiteral("To")});
        TRadioButtonsSelectionForm longForm;
        longForm.Prepare(QStringLiteral("Velg"), QStringLiteral("Et langt spørsmål ").repeated(20), true, QString(), -1,
                         {QStringLiteral("En"), QStringLiteral("To")});
        QCOMPARE(shortForm.width(), 312);
        QVERIFY(longForm.height() > shortForm.height());
        for (const TRadioButtonsSelectionForm* form : {&shortForm, &longForm}) {
            const QLabel* label = form->TopTextLabel();
            QCOMPARE(label->geometry().topLeft(), QPoint(8, 11));
            const auto& radios = form->RadioButtons();
            QCOMPARE(radios.size(), 2);
            QCOMPARE(radios.at(0)->objectName(), QStringLiteral("RadioButton0"));
            QCOMPARE(radios.at(0)->x(), 24);
            QCOMPARE(radios.at(0)->y(), label->geometry().bottom() + 1 + 12);
            QCOMPARE(radios.at(1)->y(), radios.at(0)->y() + 20);
            QVERIFY(form->Bevel()->y() > radios.at(1)->geometry().bottom());
            QCOMPARE(form->OKButton()->y(), form->Bevel()->y() + 10);
            QCOMPARE(form->OKButton()->geometry().bottom() + 1, form->height() - 6);
        }
        // A long option widens the dialog, and no option is cut.
        TRadioButtonsSelectionForm wide;
        wide.Prepare(QStringLiteral("Velg"), QStringLiteral("?"), true, QString(), 0,
                     {QStringLiteral("Et svært langt svaralternativ som ikke får plass i den vanlige bredden")});
        const QRadioButton* radio = wide.RadioButtons().first();
        QVERIFY(wide.width() > 312);
        // A button narrower than its size hint would cut its text. Together with the next check
        // this shows that the dialog grew enough for the whole option.
        QVERIFY(radio->width() >= radio->sizeHint().width());
        QVERIFY(radio->geometry().right() < wide.width());
    }

    void helpGoesToTheHelpTopic()
    {
        QStringList topics;
        SetHelpTopicViewer([&](const QString& topic) { topics << topic; });
        // Of these three steps only two ask for help: F1 pressed on a child button and the Help
        // button. Shift+F1 must not, hence two topics and not three.
        Select(QStringLiteral("?"), true, QStringLiteral("DLG_Save"), 0, [](TRadioButtonsSelectionForm& form) {
            QTest::keyClick(&form, Qt::Key_F1, Qt::ShiftModifier);
            QTest::keyClick(form.OKButton(), Qt::Key_F1);
            form.HelpButton()->click();
        });
        QCOMPARE(topics, (QStringList{"DLG_Save", "DLG_Save"}));
        topics.clear();
        // Without a topic F1 must not call the viewer at all, not even with an empty text.
        Select(QStringLiteral("?"), true, QString(), 0,
               [](TRadioButtonsSelectionForm& form) { QTest::keyClick(&form, Qt::Key_F1); });
        QCOMPARE(topics, QStringList());
    }

    void textDialog_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("saved") << false << true << true << "Første linje\nandre linje";
        QTest::newRow("cancelled") << false << false << false << "Første linje";
        // Read-only, Enter leaves the dialog open; even an OK result leaves the text alone.
        QTest::newRow("read-only") << true << true << true << "Første linje";
    }
    void textDialog()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, save);
        QFETCH(bool, answer);
        QFETCH(QString, text);
        QString edited = QStringLiteral("Første linje");
        bool seen = false;
        // The lambda works on the open dialog, while `edited` is compared only after Execute has
        // returned.
        OnModal<TMvMemoEditForm>(seen, [&](TMvMemoEditForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Edit text"));
            QCOMPARE(form.size(), QSize(641, 493));
            QCOMPARE(form.Memo()->geometry(), QRect(8, 8, 625, 441));
            QCOMPARE(form.SaveButton()->geometry(), QRect(480, 460, 75, 25));
            QCOMPARE(form.CancelButton()->geometry(), QRect(560, 460, 75, 25));
            QCOMPARE(form.Memo()->isReadOnly(), readOnly);
            QCOMPARE(form.SaveButton()->isEnabled(), !readOnly);
            form.Memo()->setFocus();
            form.Memo()->moveCursor(QTextCursor::End);
            // Enter in the memo must start a new line and not press a default button, so the
            // dialog is expected to be still open. In the editable rows this is the line break in
            // the stored text.
            QTest::keyClick(form.Memo(), Qt::Key_Return);
            QVERIFY(form.isVisible());
            // Insertion from code works in a read-only memo too. The memo's text has then changed,
            // and the read-only row shows that Execute does not hand it back.
            form.Memo()->insertPlainText(QStringLiteral("andre linje"));
            // Save is disabled in a read-only dialog, and clicking a disabled button does nothing.
            // The row therefore accepts the dialog directly to get an OK result.
            if (readOnly && save)
                form.accept();
            else
                (save ? form.SaveButton() : form.CancelButton())->click();
        });
        QCOMPARE(TMvMemoEditForm::Execute(readOnly, edited), answer);
        // Without this, a dialog that never came up would skip the checks in the lambda unnoticed.
        QVERIFY(seen);
        QCOMPARE(edited, text);
    }
};

VN_TEST_CLASS(TstMvDialogs);
#include "tst_MvDialogs.moc"
