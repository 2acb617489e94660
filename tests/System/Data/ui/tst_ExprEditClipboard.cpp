/*
 * Drives cut, copy and paste of whole expressions between two line edits, by key and by context
 * menu. Each box is hooked to a slot, a unique_ptr that may be empty, and the hook moves the
 * slot's expression with its bindings through the clipboard under a format of its own. Where no
 * expression is involved, the box's normal text handling applies. init() gives the first box an
 * expression, leaves the second slot empty and clears the clipboard, so each test can compare the
 * box text, the slot and the clipboard afterwards.
 */
#include "common/TestSupport.h"
#include "System/Data/NaZolAddress.h"
#include "System/Data/ReportDataLibrary.h"
#include "System/Data/ZolReportExprEval.h"
#include "System/Data/ui/ExprEditClipboard.h"
#include "System/Data/ui/ReportDataUiLibrary.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Gives an empty string for an unbound id, for a null address and for an address of another kind.
QString BoundName(const TZolReportExprEval& expression, const QString& id)
{
    const auto named = std::dynamic_pointer_cast<TNaZolAddress>(expression.FindAddress(id));
    return named ? named->Name() : QString();
}

bool ClipboardHoldsExpression()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(kExprClipboardFormat);
}

} // namespace

// Two edit boxes of a form, each showing the expression held in its slot.
class TstExprEditClipboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_form;
    // Both boxes are children of m_form and are deleted with it.
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
    // The hooks work on these slots themselves, so a paste may fill, replace or empty them. They
    // have to outlive the hooked boxes.
    std::unique_ptr<TZolReportExprEval> m_firstExpression;
    std::unique_ptr<TZolReportExprEval> m_secondExpression;

    void Key(QLineEdit* edit, QKeySequence::StandardKey command)
    {
        // Takes the platform's own shortcut for the command, so the tests do not depend on a fixed
        // key combination.
        const QKeySequence sequence(command);
        QTest::keySequence(edit, sequence);
    }

    // Opens the box's context menu as a right click does and chooses the command of that text.
    void ChooseFromMenu(QLineEdit* edit, const QString& actionName, bool* enabled = nullptr)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        // sendEvent() returns after the box has handled the event, so the menu can be looked up at
        // once among its children.
        QApplication::sendEvent(edit, &event);
        auto* menu = edit->findChild<QMenu*>();
        QVERIFY(menu);
        QAction* action = nullptr;
        for (QAction* candidate : menu->actions()) {
            // Drops the shortcut after the tab and the mnemonic mark: "&Copy\tCtrl+C" is compared
            // as "Copy".
            if (candidate->text().section(u'\t', 0, 0).remove(u'&') == actionName)
                action = candidate;
        }
        QVERIFY(action);
        // Read before the trigger, since the command itself may change what the box offers. A
        // disabled action would do nothing when triggered.
        if (enabled)
            *enabled = action->isEnabled();
        action->trigger();
        menu->close();
        // Deleted at once, so that the next call for the same box cannot find this menu instead of
        // its new one.
        delete menu;
    }

private slots:
    void initTestCase()
    {
        RegisterReportData();
        RegisterReportDataUi();
    }
    void cleanupTestCase() { UnregisterReportData(); }

    void init()
    {
        m_form = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_form.get());
        m_first = new QLineEdit(m_form.get());
        m_second = new QLineEdit(m_form.get());
        layout->addWidget(m_first);
        layout->addWidget(m_second);
        m_firstExpression = std::make_unique<TZolReportExprEval>(QStringLiteral("GetFloatData('A1', 0.0) * 2"));
        auto sales = std::make_shared<TNaZolAddress>();
        sales->SetName(QStringLiteral("Sales"));
        m_firstExpression->AddAddress(QStringLiteral("A1"), sales);
        m_first->setText(m_firstExpression->GetExpr());
        // An earlier test may have pasted into this slot, and the tests count on it being empty.
        m_secondExpression.reset();
        HookExprEditClipboard(m_first, m_firstExpression);
        HookExprEditClipboard(m_second, m_secondExpression);
        m_form->show();
        // The clipboard outlives the form, so content of one test would otherwise be found by the
        // next.
        QGuiApplication::clipboard()->clear();
    }
    // Destroys the boxes while the slots still exist. Left to the destructor, the slots would go
    // first, as they are declared after the form.
    void cleanup() { m_form.reset(); }

    // Copy in one box and paste in the other moves the expression with its bindings.
    void copyAndPasteKeepBindings()
    {
        // No text is selected, so a normal copy would have nothing to take.
        Key(m_first, QKeySequence::Copy);
        QVERIFY(ClipboardHoldsExpression());
        Key(m_second, QKeySequence::Paste);
        // The slot was empty, so the paste has created the expression.
        QVERIFY(m_secondExpression);
        QCOMPARE(m_second->text(), QStringLiteral("GetFloatData('A1', 0.0) * 2"));
        QCOMPARE(m_secondExpression->GetExpr(), m_second->text());
        QCOMPARE(BoundName(*m_secondExpression, QStringLiteral("A1")), QStringLiteral("Sales"));
        // The pasted expression has an address object of its own.
        QVERIFY(m_secondExpression->FindAddress(QStringLiteral("A1")) != m_firstExpression->FindAddress(QStringLiteral("A1")));
    }

    // Cut empties the expression and the box; pasting back restores both.
    void cutAndPasteBack()
    {
        Key(m_first, QKeySequence::Cut);
        // The slot keeps an expression after a cut, emptied of text and bindings, whereas pasting
        // plain text clears the slot itself.
        QVERIFY(m_firstExpression);
        QCOMPARE(m_firstExpression->GetExpr(), QString());
        QCOMPARE(m_firstExpression->GetAddressCount(), 0);
        QCOMPARE(m_first->text(), QString());
        Key(m_first, QKeySequence::Paste);
        QCOMPARE(m_first->text(), QStringLiteral("GetFloatData('A1', 0.0) * 2"));
        QCOMPARE(BoundName(*m_firstExpression, QStringLiteral("A1")), QStringLiteral("Sales"));
    }

    // Plain text on the clipboard: the box's expression is discarded and the text pasted.
    void plainTextDiscardsTheExpression()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral(" + 1"));
        // Puts the cursor at the end without selecting, so the pasted text is appended and
        // replaces nothing.
        m_first->end(false);
        Key(m_first, QKeySequence::Paste);
        QVERIFY(!m_firstExpression);
        QCOMPARE(m_first->text(), QStringLiteral("GetFloatData('A1', 0.0) * 2 + 1"));
    }

    // A box without an expression copies its selected text as any box does.
    void withoutExpressionTheBoxCopiesText()
    {
        m_second->setText(QStringLiteral("plain words"));
        // Normal copying takes only the selected text, so the selection is needed here, unlike
        // with an expression.
        m_second->selectAll();
        Key(m_second, QKeySequence::Copy);
        QVERIFY(!ClipboardHoldsExpression());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("plain words"));
        QVERIFY(!m_secondExpression);
    }

    // The context menu's Cut, Copy and Paste go the same way as the keys, and are offered for an
    // expression with no text selected.
    void contextMenu()
    {
        bool enabled = false;
        ChooseFromMenu(m_first, QStringLiteral("Copy"), &enabled);
        QVERIFY(enabled);
        QVERIFY(ClipboardHoldsExpression());
        ChooseFromMenu(m_second, QStringLiteral("Paste"), &enabled);
        QVERIFY(enabled);
        QVERIFY(m_secondExpression);
        QCOMPARE(BoundName(*m_secondExpression, QStringLiteral("A1")), QStringLiteral("Sales"));
        // The slot still holds an expression after this cut, which is why it can be read below.
        ChooseFromMenu(m_second, QStringLiteral("Cut"), &enabled);
        QVERIFY(enabled);
        QCOMPARE(m_second->text(), QString());
        QCOMPARE(m_secondExpression->GetAddressCount(), 0);
    }

    // A block under the format that does not read keeps the expression held and pastes nothing.
    void damagedBlockKeepsTheExpression()
    {
        auto* data = new QMimeData;
        data->setData(kExprClipboardFormat, QByteArray("TPF0 broken"));
        // The clipboard takes ownership of the data object, so the test does not delete it.
        QGuiApplication::clipboard()->setMimeData(data);
        Key(m_first, QKeySequence::Paste);
        QVERIFY(m_firstExpression);
        QCOMPARE(m_first->text(), QStringLiteral("GetFloatData('A1', 0.0) * 2"));
        QCOMPARE(m_firstExpression->GetAddressCount(), 1);
        // With an empty slot the failed read leaves it empty, and the text box stays empty too.
        Key(m_second, QKeySequence::Paste);
        QVERIFY(!m_secondExpression);
        QCOMPARE(m_second->text(), QString());
    }

    void otherMessagesAreNotHandled()
    {
        // The result false means the message was not dealt with. That goes for a message other
        // than the clipboard commands, even with an expression held, and for copy and cut when the
        // slot is empty.
        QVERIFY(!HandleExprEditClipboard(m_firstExpression, m_first, 771));
        QVERIFY(!HandleExprEditClipboard(m_secondExpression, m_second, kWmCopy));
        QVERIFY(!HandleExprEditClipboard(m_secondExpression, m_second, kWmCut));
    }
};

VN_TEST_CLASS(TstExprEditClipboard);
#include "tst_ExprEditClipboard.moc"
