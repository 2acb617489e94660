/*
 * Drives the section, condition, expression and address dialogs through their widgets and checks
 * what they leave in the caller's variables. A dialog call blocks until the dialog closes, so a
 * test first queues a WhenModal handler and only then makes the call or click that opens the
 * dialog. When one dialog opens another, the inner handler is queued from within the outer one.
 * Handlers pass what they saw back to the test body through variables captured by reference.
 */
#include "DocgenDialogTesting.h"
#include "common/TestSupport.h"
#include "docgen/XmlAddress.h"
#include "docgen/ui/ExpressionDialogs.h"
#include "docgen/ui/FieldSettingFrame.h"
#include "docgen/ui/HistoryComboBox.h"
#include "docgen/ui/SectionDialogs.h"
#include "System/Data/ZolReportExprEval.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace dgdui;

namespace {

// Only the page varies, so a test can tell from the page number alone which address a dialog
// showed or wrote back.
QString SectionDialogsDcDescription(int page)
{
    TXMLAddress address;
    address.Kind = akDC;
    address.Form = QStringLiteral("F1");
    address.Page = page;
    address.Field = 5;
    address.Instance = 1;
    address.Row = -1;
    return address.ToString();
}

TZolAddressRef SectionDialogsNa(const QString& name)
{
    auto address = std::make_shared<TNaZolAddress>();
    address->SetName(name);
    return address;
}

// Adds a binding of a named address in the open expression dialog, through its address dialog.
void SectionDialogsAddBinding(TExpressionForm& form, const QString& id, const QString& name, bool notSet = false)
{
    // Queued before the click below, which opens the dialog and does not return until it is
    // closed. The lambda captures by value, so it holds its own copies of the id and name.
    vntest::WhenModal<TChangeAddressForm>([=](TChangeAddressForm& address) {
        address.AddressTypeComboBox()->setCurrentIndex(notSet ? 0 : 1);
        // The new type is applied before the frame is read, because which frame exists depends on
        // the type.
        address.AddressTypeChange();
        address.AddressIdEdit()->setText(id);
        // With notSet there is no frame: the cast gives null and the name is skipped.
        if (auto* frame = qobject_cast<TNaZolAddressFrame*>(address.AddressFrame()))
            frame->AddressEdit()->setText(name);
        ClickOk(address);
    });
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("AddButton")), Qt::LeftButton);
}

} // namespace

class TstSectionDialogs : public QObject
{
    Q_OBJECT

private slots:
    // A condition opens as an expression when it has text and no DC address in it. The DC row and
    // the empty row open as plain text, and of those two only the empty one can still reach the
    // expression editor.
    void conditionOpensAsExpressionOrText_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("expression");
        // "%1" stands for a named common address.
        QTest::newRow("common addresses only") << "%1 > 0" << true;
        QTest::newRow("no address") << "1 = 1" << true;
        QTest::newRow("a DC address") << SectionDialogsDcDescription(2) + QStringLiteral(" > 0") << false;
        QTest::newRow("empty") << "" << false;
    }
    void conditionOpensAsExpressionOrText()
    {
        QFETCH(QString, condition);
        QFETCH(bool, expression);
        DialogWorld world;
        // QString::arg warns when the text has no place marker, so only the row with "%1" goes
        // through it.
        if (condition.contains(QLatin1String("%1")))
            condition = condition.arg(NaDescription(QStringLiteral("Result")));
        bool removeIfEmpty = false;
        QString description = QStringLiteral("Part");
        // The dialog edits this copy; condition keeps the input for the comparisons at the end.
        QString result = condition;
        QString loop;
        bool expressionDialog = false;
        vntest::WhenModal<TSectionSettingForm>([&](TSectionSettingForm& form) {
            QCOMPARE(bool(form.Expression()), expression);
            const QString shown = form.ConditionEdit()->text();
            // Typing probes the mode: an expression's field ignores the key, so its text still
            // equals shown, while a text field takes the "x".
            QTest::keyClicks(form.ConditionEdit(), QStringLiteral("x"));
            QCOMPARE(form.ConditionEdit()->text() == shown, expression);
            // Takes the typed "x" out again. Left in, it would end up in the result, and the empty
            // row would no longer be empty when "..." is clicked.
            if (!expression)
                form.ConditionEdit()->setText(shown);
            if (expression || condition.isEmpty()) {
                // "..." edits the expression; an empty condition becomes one first.
                vntest::WhenModal<TExpressionForm>([&](TExpressionForm& editor) {
                    expressionDialog = true;
                    const QString text = editor.ExpressionEdit()->text();
                    QCOMPARE(text, shown);
                    // For example "1 = 1" becomes "1 = 1 or 1", and the empty row becomes "1".
                    editor.ExpressionEdit()->setText(text.isEmpty() ? QStringLiteral("1") : text + QStringLiteral(" or 1"));
                    ClickOk(editor);
                });
                QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ConditionButton")), Qt::LeftButton);
                QCOMPARE(form.ConditionEdit()->text(), shown.isEmpty() ? QStringLiteral("1") : shown + QStringLiteral(" or 1"));
            }
            ClickOk(form);
        });
        QVERIFY(ExecuteSectionSettingDialog(removeIfEmpty, description, result, true, loop));
        // Catches an editor that never opened: the checks inside its handler would then not have
        // run at all.
        QCOMPARE(expressionDialog, expression || condition.isEmpty());
        if (expression) {
            // The binding of the common address goes back as its description.
            QCOMPARE(result, condition + QStringLiteral(" or 1"));
        } else if (condition.isEmpty()) {
            QCOMPARE(result, QStringLiteral("1"));
        } else {
            // Only the DC row gets here. It was never sent to the editor, so the text must come
            // back exactly as it went in.
            QCOMPARE(result, condition);
        }
        QCOMPARE(description, QStringLiteral("Part"));
    }

    void selectedPartGoesToFieldData()
    {
        DialogWorld world;
        bool removeIfEmpty = true;
        QString description;
        QString condition = SectionDialogsDcDescription(2) + QStringLiteral(" > 0");
        QString loop = SectionDialogsDcDescription(4);
        QString offered;
        QString offeredLoop;
        vntest::WhenModal<TSectionSettingForm>([&](TSectionSettingForm& form) {
            // Selects just the address at the start and leaves " > 0" outside, so the field
            // dialog's answer may replace the address only.
            form.ConditionEdit()->setSelection(0, SectionDialogsDcDescription(2).size());
            vntest::WhenModal<TSectionFieldForm>([&](TSectionFieldForm& field) {
                offered = field.AddressFrame()->PageEdit()->Text();
                QVERIFY(!field.AddressFrame()->TreatAsLabelCheckBox()->isVisibleTo(&field));
                field.AddressFrame()->PageEdit()->SetText(QStringLiteral("3"));
                ClickOk(field);
            });
            // The condition holds a DC address and is plain text, so this button opens the field
            // dialog here, not the expression editor.
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ConditionButton")), Qt::LeftButton);
            vntest::WhenModal<TSectionFieldForm>([&](TSectionFieldForm& field) {
                offeredLoop = field.AddressFrame()->PageEdit()->Text();
                // Not a valid row: the dialog stays open with the frame's message and is cancelled.
                field.AddressFrame()->RowEdit()->SetText(QStringLiteral("0"));
                ClickOk(field);
            });
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("LoopButton")), Qt::LeftButton);
            ClickOk(form);
        });
        QVERIFY(ExecuteSectionSettingDialog(removeIfEmpty, description, condition, false, loop));
        QCOMPARE(offered, QStringLiteral("2"));
        QCOMPARE(offeredLoop, QStringLiteral("4"));
        // Page 2 became 3 inside the selection, and the unselected " > 0" is still there. The loop
        // below keeps page 4 because its dialog was cancelled.
        QCOMPARE(condition, SectionDialogsDcDescription(3) + QStringLiteral(" > 0"));
        QCOMPARE(loop, SectionDialogsDcDescription(4));
        // Exactly one message: the first field dialog was accepted without any.
        QCOMPARE(world.dialogs.shown, QStringList{QStringLiteral("Invalid row")});
        QVERIFY(removeIfEmpty);
    }

    // Reset has to clear the condition, the loop and the flag together, so all three start with a
    // value that differs from the cleared one.
    void resetDropsTheExpression()
    {
        DialogWorld world;
        bool removeIfEmpty = true;
        QString description = QStringLiteral("Part");
        QString condition = NaDescription(QStringLiteral("Result")) + QStringLiteral(" > 0");
        QString loop = SectionDialogsDcDescription(4);
        vntest::WhenModal<TSectionSettingForm>([&](TSectionSettingForm& form) {
            QVERIFY(form.Expression());
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ResetButton")), Qt::LeftButton);
            ClickOk(form);
        });
        QVERIFY(ExecuteConditionDialog(removeIfEmpty, condition, loop));
        QCOMPARE(condition, QString());
        QCOMPARE(loop, QString());
        QVERIFY(!removeIfEmpty);
    }

    void expressionBindings_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("cancel keeps the caller's expression") << false;
        QTest::newRow("ok takes the edits") << true;
    }
    void expressionBindings()
    {
        QFETCH(bool, ok);
        DialogWorld world;
        TZolReportExprEval expression(QStringLiteral("\"a\" > 1"));
        expression.AddAddress(QStringLiteral("a"), SectionDialogsNa(QStringLiteral("Sales")));
        vntest::WhenModal<TExpressionForm>([&](TExpressionForm& form) {
            QCOMPARE(form.AddressGrid()->item(0, 1)->text(), QStringLiteral("NA: Sales"));
            SectionDialogsAddBinding(form, QStringLiteral("b"), QStringLiteral("Costs"));
            // An answer without an address adds nothing.
            SectionDialogsAddBinding(form, QStringLiteral("c"), QString(), true);
            // "a" was there from the start and "b" was added; the answer without an address left
            // no third row.
            QCOMPARE(form.AddressGrid()->rowCount(), 2);
            // Makes the row of "a" current, the one that Delete is expected to remove; "b" then
            // moves up to row 0.
            form.AddressGrid()->setCurrentCell(0, 0);
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("DeleteButton")), Qt::LeftButton);
            QCOMPARE(form.AddressGrid()->item(0, 0)->text(), QStringLiteral("b"));
            form.ExpressionEdit()->setText(QStringLiteral("\"b\" > 2"));
            // Without this click the edits above are already made in the form, and the caller's
            // expression must still not show them.
            if (ok)
                ClickOk(form);
        });
        QCOMPARE(ExecuteExpressionDialog(expression), ok);
        QCOMPARE(expression.GetExpr(), ok ? QStringLiteral("\"b\" > 2") : QStringLiteral("\"a\" > 1"));
        // One address either way: "a" alone after a cancel, "b" alone after OK. The count cannot
        // tell the two apart, so the id and caption are checked as well.
        QCOMPARE(expression.GetAddressCount(), 1);
        QCOMPARE(expression.GetAddressId(0), ok ? QStringLiteral("b") : QStringLiteral("a"));
        QCOMPARE(expression.GetAddress(0)->GetCaption(), ok ? QStringLiteral("NA: Costs") : QStringLiteral("NA: Sales"));
    }

    void addressDialogNotSet()
    {
        DialogWorld world;
        QString id = QStringLiteral("x");
        TZolAddressRef address = SectionDialogsNa(QStringLiteral("Sales"));
        vntest::WhenModal<TChangeAddressForm>([&](TChangeAddressForm& form) {
            QCOMPARE(form.AddressTypeComboBox()->currentIndex(), 1);
            QVERIFY(!form.AddressIdEdit()->isVisibleTo(&form));
            form.AddressTypeComboBox()->setCurrentIndex(0);
            form.AddressTypeChange();
            QVERIFY(!form.AddressFrame());
            ClickOk(form);
        });
        // Accepting "not set" still returns true. The caller learns of it from the null address
        // and the emptied id, not from the return value.
        QVERIFY(EditZolAddress(false, id, false, address));
        QVERIFY(!address);
        QCOMPARE(id, QString());
    }
};

VN_TEST_CLASS(TstSectionDialogs);
#include "tst_SectionDialogs.moc"
