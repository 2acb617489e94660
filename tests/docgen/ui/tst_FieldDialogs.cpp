/*
 * Drives the docgen field dialogs and their frames as a user would and compares what comes back
 * with expected texts, counts and messages. Dialog tests register a callback with WhenModal, then
 * call an Execute function; the callback fills in the form and usually presses OK, and the results
 * are read from the reference arguments afterwards. Frame tests work on a frame directly, without
 * a modal dialog. DialogWorld is created first in each test and records the messages shown, while
 * remembered inputs are read and written through the FieldSettings functions.
 */
#include "DocgenDialogTesting.h"
#include "common/TestSupport.h"
#include "System/Base/TextConvert.h"
#include "docgen/FieldFormat.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/XmlAddress.h"
#include "docgen/ui/EnumFieldDialog.h"
#include "docgen/ui/FieldDialogs.h"
#include "docgen/ui/FieldFormatFrame.h"
#include "docgen/ui/FieldSettingFrame.h"
#include "docgen/ui/HistoryComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace dgdui;

namespace {

// Imitates a user who enters the box, types and leaves it. sendEvent delivers both focus events
// synchronously, so no visible window or real keyboard focus is needed and the effects of leaving
// are complete on return. The text has to be set between the two events, because the history tests
// look at what leaving the box stores.
void FieldDialogsLeave(TTkHistoryComboBox* box, const QString& text)
{
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(box, &in);
    box->SetText(text);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
}

// Fills in a complete DC address in which only the page varies, so a refusal can be traced to the
// page alone. The kind is chosen and its change handler run before the edits are filled. With page
// 7 the resulting address reads {DC,F1,7,3,-1,-1}.
void FieldDialogsFillDc(TFieldSettingFrame& frame, const QString& page)
{
    frame.AddressKindCombobox()->setCurrentIndex(akDC);
    frame.AddressKindComboboxChange();
    frame.FormEdit()->SetText(QStringLiteral("F1"));
    frame.PageEdit()->SetText(page);
    frame.InstanceEdit()->SetText(QStringLiteral("-1"));
    frame.FieldEdit()->SetText(QStringLiteral("3"));
    frame.RowEdit()->SetText(QStringLiteral("-1"));
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name without that ending. The class has no data members, so the tests
// share nothing through it.
class TstFieldDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The rows lie on both sides of the limit: -1 and positive numbers are accepted, while 0,
    // anything below -1 and text that is no number are refused.
    void addressPageNumbers_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("minus two") << "-2" << false;
        QTest::newRow("no number") << "x" << false;
        QTest::newRow("minus one") << "-1" << true;
        QTest::newRow("seven") << "7" << true;
    }
    void addressPageNumbers()
    {
        QFETCH(QString, page);
        QFETCH(bool, accepted);
        DialogWorld world;
        QString description = QStringLiteral("Sales");
        std::unique_ptr<TXMLAddress> address;
        QString format;
        bool treatAsLabel = false;
        // The callback must be registered before the Execute call, which does not return until the
        // dialog has ended. It captures by reference, which works because the locals outlive that
        // call.
        vntest::WhenModal<TFieldSettingForm>([&](TFieldSettingForm& form) {
            FieldDialogsFillDc(*form.AddressFrame(), page);
            ClickOk(form);
        });
        QCOMPARE(ExecuteFieldSettingDialog(description, address, format, treatAsLabel), accepted);
        // A refusal must show exactly one message, and an accepted page none at all.
        QCOMPARE(world.dialogs.shown, accepted ? QStringList() : QStringList{QStringLiteral("Invalid page")});
        // The address starts out null and is dereferenced only after acceptance. The description
        // went in as plain Sales and comes back enclosed in hashes.
        if (accepted) {
            QCOMPARE(address->ToString(), QStringLiteral("{DC,F1,%1,3,-1,-1}").arg(page));
            QCOMPARE(description, QStringLiteral("#Sales#"));
        }
    }

    void newAddressTakesRememberedDefaults()
    {
        DialogWorld world;
        TFieldSettingFrame frame;
        // The settings are written after the frame was constructed, so the values found below must
        // have been read by SetAddress and not by the constructor.
        FieldSettingsWriteInteger(QStringLiteral("AddressKind"), akFE);
        FieldSettingsWriteString(QStringLiteral("Form"), QStringLiteral("F9,F8"));
        FieldSettingsWriteString(QStringLiteral("Page"), QStringLiteral("4,5"));
        // A null address stands for a new field. Each edit then takes the first entry of its
        // remembered list, so "F9,F8" gives F9 and "4,5" gives 4. With nothing remembered,
        // instance and row start at -1 and the field stays empty.
        frame.SetAddress(nullptr, false);
        QCOMPARE(frame.AddressKindCombobox()->currentText(), QStringLiteral("FE"));
        QCOMPARE(frame.FormEdit()->Text(), QStringLiteral("F9"));
        QCOMPARE(frame.PageEdit()->Text(), QStringLiteral("4"));
        QCOMPARE(frame.InstanceEdit()->Text(), QStringLiteral("-1"));
        QCOMPARE(frame.RowEdit()->Text(), QStringLiteral("-1"));
        QCOMPARE(frame.FieldEdit()->Text(), QString());
        // Confirming remembers the kind for the next new field.
        frame.AddressKindCombobox()->setCurrentIndex(akQ);
        frame.AddressKindComboboxChange();
        frame.QLongNameEdit()->SetText(QStringLiteral("Owner"));
        std::unique_ptr<TXMLAddress> address;
        // Starts as true so that the check below proves GetAddress wrote the flag.
        bool label = true;
        frame.GetAddress(address, label);
        QCOMPARE(address->ToString(), QStringLiteral("{Q,Owner}"));
        QVERIFY(!label);
        // The setting held akFE before, so reading akQ shows that GetAddress replaced it. The -9
        // matches no kind and would expose a missing entry.
        QCOMPARE(FieldSettingsReadInteger(QStringLiteral("AddressKind"), -9), int(akQ));
    }

    void historyKeepsTheLastTen()
    {
        DialogWorld world;
        TFieldSettingFrame frame;
        frame.SetAddress(nullptr, false);
        // Twelve texts for ten places: F1 and F2 drop out and F12 down to F3 remain, newest first.
        // Leaving F5 again then moves it to the front without a second entry, so F4 follows F6 in
        // the expected list and nothing more is lost.
        for (int i = 1; i <= 12; ++i)
            FieldDialogsLeave(frame.FormEdit(), QStringLiteral("F%1").arg(i));
        // Leaving a text already listed moves it first.
        FieldDialogsLeave(frame.FormEdit(), QStringLiteral("F5"));
        const QStringList stored = ParseCommaText(FieldSettingsReadString(QStringLiteral("Form")));
        QCOMPARE(stored, (QStringList{"F5", "F12", "F11", "F10", "F9", "F8", "F7", "F6", "F4", "F3"}));
        // Leaving the box empty must neither add an entry nor disturb the stored order.
        FieldDialogsLeave(frame.FormEdit(), QString());
        QCOMPARE(ParseCommaText(FieldSettingsReadString(QStringLiteral("Form"))), stored);
        // Each box keeps its own list.
        QVERIFY(FieldSettingsReadString(QStringLiteral("Page")).isEmpty());
    }

    // Hashes are stripped only as an enclosing pair. "Name#" has no opening hash, so it is shown
    // unchanged and gains a full pair on return, which makes "#Name##".
    void descriptionsBetweenHashes_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("returned");
        QTest::newRow("enclosed") << "#Name#" << "Name" << "#Name#";
        QTest::newRow("only at the end") << "Name#" << "Name#" << "#Name##";
        QTest::newRow("plain") << "Name" << "Name" << "#Name#";
    }
    void descriptionsBetweenHashes()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QFETCH(QString, returned);
        DialogWorld world;
        QString description = given;
        // An existing, complete address lets OK succeed without any input, so only the handling of
        // the description is tested.
        auto address = TXMLAddress::CreateFromDescription(QStringLiteral("{Q,Owner}"));
        QString format;
        bool treatAsLabel = false;
        QString seen;
        vntest::WhenModal<TFieldSettingForm>([&](TFieldSettingForm& form) {
            // Copied out while the form is open and compared after the call has returned.
            seen = form.DescriptionEdit()->text();
            ClickOk(form);
        });
        QVERIFY(ExecuteFieldSettingDialog(description, address, format, treatAsLabel));
        QCOMPARE(seen, shown);
        QCOMPARE(description, returned);
    }

    // The step is "add", "remove" or "level N", and expected is the number of levels afterwards.
    // The count stays within 1 to 10, so adding at ten and removing at one change nothing.
    // Choosing a level above the count raises it, as from 2 to 7, but choosing a lower one never
    // shrinks it: 4 levels stay 4 when level 2 is chosen.
    void enumerationLevels_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("expected");
        QTest::newRow("add") << 3 << "add" << 4;
        QTest::newRow("add at ten") << 10 << "add" << 10;
        QTest::newRow("remove") << 3 << "remove" << 2;
        QTest::newRow("remove at one") << 1 << "remove" << 1;
        QTest::newRow("level beyond the levels") << 2 << "level 7" << 7;
        QTest::newRow("level ten") << 1 << "level 10" << 10;
        QTest::newRow("level within") << 4 << "level 2" << 4;
    }
    void enumerationLevels()
    {
        QFETCH(int, levels);
        QFETCH(QString, step);
        QFETCH(int, expected);
        DialogWorld world;
        TTkXMLFieldFormatManager formats;
        // The format for series C is found under "incC". Its level count is set before the dialog
        // opens, because the grid must start with one row per level.
        formats.FindFormat(QStringLiteral("incC"))->SetLevelCount(levels);
        QString description;
        QString series = QStringLiteral("C");
        int level = 1;
        int rowsShown = 0;
        vntest::WhenModal<TEnumFieldForm>([&](TEnumFieldForm& form) {
            rowsShown = form.LevelGrid()->rowCount();
            // The buttons are found by object name, so renaming them in the form breaks this test.
            // In the last branch mid(6) cuts off "level " with its space, leaving "10" of "level
            // 10".
            if (step == QLatin1String("add"))
                QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("AddLevelButton")), Qt::LeftButton);
            else if (step == QLatin1String("remove"))
                QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("RemoveLevelButton")), Qt::LeftButton);
            else
                form.LevelComboBox()->setCurrentText(step.mid(6));
            // The grid must follow the step at once, before OK. A failing QCOMPARE returns only
            // from this lambda, so ClickOk is then skipped.
            QCOMPARE(form.LevelGrid()->rowCount(), expected);
            ClickOk(form);
        });
        QVERIFY(ExecuteEnumFieldDialog(description, series, level, formats));
        QCOMPARE(rowsShown, levels);
        QCOMPARE(formats.FindFormat(QStringLiteral("incC"))->GetLevelCount(), expected);
        QCOMPARE(series, QStringLiteral("C"));
        // Adding or removing levels leaves the chosen level at the 1 passed in; only the level
        // steps return another, for example 7 for "level 7".
        QCOMPARE(level, step.startsWith(QLatin1String("level")) ? step.mid(6).toInt() : 1);
    }

    void enumerationGridEditsAndCancel()
    {
        DialogWorld world;
        TTkXMLFieldFormatManager formats;
        QString description = QStringLiteral("#Note#");
        QString series = QStringLiteral("B");
        int level = 1;
        // Shared by the cancelled and the confirmed run, so both make the same edits. The level
        // must be added first, since row 1 does not exist before that. Columns 1, 2 and 3 hold
        // start, pattern and type; the type is a combo box placed in the cell, so it is reached
        // through cellWidget instead of item.
        const auto edit = [](TEnumFieldForm& form) {
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("AddLevelButton")), Qt::LeftButton);
            form.LevelGrid()->item(1, 1)->setText(QStringLiteral("5"));
            form.LevelGrid()->item(1, 2)->setText(QStringLiteral("%1-%2"));
            static_cast<QComboBox*>(form.LevelGrid()->cellWidget(1, 3))->setCurrentText(QStringLiteral("a"));
            // Not a number, or out of range: the cell keeps its value.
            form.LevelGrid()->item(0, 1)->setText(QStringLiteral("40000"));
        };
        // Makes the edits but never presses OK, so the call returns false. The format manager must
        // still have one level for series B, which shows that grid edits reach it only on
        // confirmation.
        vntest::WhenModal<TEnumFieldForm>([&](TEnumFieldForm& form) { edit(form); });
        QVERIFY(!ExecuteEnumFieldDialog(description, series, level, formats));
        QCOMPARE(formats.FindFormat(QStringLiteral("incB"))->GetLevelCount(), 1);
        QCOMPARE(description, QStringLiteral("#Note#"));
        vntest::WhenModal<TEnumFieldForm>([&](TEnumFieldForm& form) {
            QCOMPARE(form.DescriptionEdit()->text(), QStringLiteral("Note"));
            edit(form);
            ClickOk(form);
        });
        QVERIFY(ExecuteEnumFieldDialog(description, series, level, formats));
        const TFieldFormat* stored = formats.FindFormat(QStringLiteral("incB"));
        // One level from the untouched format plus the one added in this run. Had the cancelled
        // run leaked through, there would be three.
        QCOMPARE(stored->GetLevelCount(), 2);
        // Level indexes count from zero, like the grid rows. The first start is still 1 because
        // the 40000 typed into it was rejected.
        QCOMPARE(stored->GetLevelStart(0), 1);
        QCOMPARE(stored->GetLevelStart(1), 5);
        QCOMPARE(stored->GetLevelPattern(1), QStringLiteral("%1-%2"));
        QCOMPARE(stored->GetLevelType(1), QStringLiteral("a"));
    }

    // An empty message marks the row that must be accepted. Levels run from 1 to 9, and a number
    // outside them gives the same message as text that is no number. An entry of blanks counts as
    // empty, and blanks around a valid entry are removed.
    void tocEntryChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("message");
        QTest::newRow("level ten") << "Notes" << "10" << "I3007 3007";
        QTest::newRow("level not a number") << "Notes" << "x" << "I3007 3007";
        QTest::newRow("level zero") << "Notes" << "0" << "I3007 3007";
        QTest::newRow("empty entry") << "  " << "1" << "I3006 3006";
        QTest::newRow("valid") << " Notes " << "9" << "";
    }
    void tocEntryChecks()
    {
        QFETCH(QString, text);
        QFETCH(QString, level);
        QFETCH(QString, message);
        DialogWorld world;
        QString entry;
        int outline = 1;
        vntest::WhenModal<TTOCFieldForm>([&](TTOCFieldForm& form) {
            QCOMPARE(form.LevelEdit()->text(), QStringLiteral("1"));
            form.TextEdit()->setText(text);
            form.LevelEdit()->setText(level);
            ClickOk(form);
        });
        QCOMPARE(ExecuteTocFieldDialog(entry, outline), message.isEmpty());
        // These refusals are recorded in world.messages, whereas the address and separator checks
        // are recorded in world.dialogs.
        QCOMPARE(world.messages.entries, message.isEmpty() ? QStringList() : QStringList{message});
        if (message.isEmpty()) {
            QCOMPARE(entry, QStringLiteral("Notes"));
            QCOMPARE(outline, 9);
        }
    }

    // The page is enforced only while the address is in use. When it is unused, a valid address is
    // still returned, but a bad page is accepted silently and yields no address.
    void sumFieldAddressNumbers_data()
    {
        QTest::addColumn<bool>("useAddress");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("address");
        QTest::newRow("used, page no number") << true << "x" << false << "";
        QTest::newRow("used, valid") << true << "2" << true << "{DC,F1,2,3,-1,-1}";
        QTest::newRow("unused, valid: still returned") << false << "2" << true << "{DC,F1,2,3,-1,-1}";
        QTest::newRow("unused, page no number: none taken") << false << "x" << true << "";
    }
    void sumFieldAddressNumbers()
    {
        QFETCH(bool, useAddress);
        QFETCH(QString, page);
        QFETCH(bool, accepted);
        QFETCH(QString, address);
        DialogWorld world;
        QString format;
        // Starts as the opposite of the wanted state, so the single click in the callback brings
        // the check box to useAddress. The comparison at the end then also proves that the dialog
        // wrote the flag back.
        bool use = !useAddress;
        std::unique_ptr<TXMLAddress> result;
        bool treatAsLabel = false;
        vntest::WhenModal<TSumFieldForm>([&](TSumFieldForm& form) {
            // A new sum field shows the numeric default with the system's separators.
            QCOMPARE(form.FormatFrame()->DecimalEdit()->text(), QStringLiteral(","));
            QVERIFY(form.FormatFrame()->ShowZeroCheckBox()->isChecked());
            form.UseAddressCheckBox()->click();
            // The second tab is visible only while the address is in use. The address frame is
            // filled in either way, since its content matters even when hidden.
            QCOMPARE(form.Pages()->isTabVisible(1), useAddress);
            FieldDialogsFillDc(*form.AddressFrame(), page);
            ClickOk(form);
        });
        QCOMPARE(ExecuteSumFieldDialog(format, use, result, treatAsLabel), accepted);
        QCOMPARE(world.dialogs.shown, accepted ? QStringList() : QStringList{QStringLiteral("Invalid page")});
        // The result stays null when the dialog is refused or no address is taken, so it is tested
        // before use.
        QCOMPARE(result ? result->ToString() : QString(), address);
        if (accepted) {
            QCOMPARE(use, useAddress);
            QCOMPARE(TFieldFormat(format).Kind(), std::uint8_t(TFieldFormat::fkNumber));
        }
    }

    void formatFrameChecks()
    {
        DialogWorld world;
        TFieldFormatFrame frame;
        frame.SetFormatText(QString(), true);
        frame.TypeFormatComboBox()->setCurrentIndex(TFieldFormat::fkNumber);
        // An empty decimal separator is refused for numbers unless conversion to text is on, which
        // disables the edit and lifts the check. The second click turns the conversion off again,
        // so a separator has to be supplied before the thousand separator can be tested by itself.
        frame.DecimalEdit()->clear();
        QVERIFY(!frame.Validate());
        frame.ToTextCheckBox()->click();
        QVERIFY(!frame.DecimalEdit()->isEnabled());
        QVERIFY(frame.Validate());
        frame.ToTextCheckBox()->click();
        frame.DecimalEdit()->setText(QStringLiteral("."));
        frame.UseThousendCheckBox()->setChecked(true);
        frame.ThousendEdit()->clear();
        QVERIFY(!frame.Validate());
        // Two messages from three Validate calls: the one made with conversion to text on passed
        // without showing any.
        QCOMPARE(world.dialogs.shown,
                 (QStringList{QStringLiteral("Invalid decimal separator"), QStringLiteral("Invalid thousend separator")}));
        // The no-break space of the system separator is stored as a plain one.
        frame.ThousendEdit()->setText(QString(QChar(0x00A0)));
        frame.MaxDecimalsEdit()->setValue(2);
        // Parses the produced text back into a format, so the check covers what would be stored
        // and not merely what the edits show.
        const TFieldFormat read(frame.GetFormatText());
        QCOMPARE(read.ThousandSeparator(), QStringLiteral(" "));
        QCOMPARE(read.DecimalSeparator(), QStringLiteral("."));
        QCOMPARE(read.MaxDecimals(), 2);
    }
};

// Because the Q_OBJECT class is defined in a source file, its moc output has to be included here,
// after the class definition.
VN_TEST_CLASS(TstFieldDialogs);
#include "tst_FieldDialogs.moc"
