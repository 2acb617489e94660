/*
 * Gives a line edit cut, copy and paste of whole expressions, with their bindings, next to its
 * ordinary text clipboard. An event filter turns shortcut keys and the context menu into the
 * kWmCut, kWmCopy and kWmPaste messages and passes them to HandleExprEditClipboard. That function
 * works on the caller's expression slot; true means the command is done, false leaves it to the
 * box's own text handling. The slot is shared by reference, so pasting can fill or empty it.
 */
#include "System/Data/ui/ExprEditClipboard.h"

#include "platform/Log.h"
#include "System/Data/ZolReportExprEval.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace {

// Looks at the format alone; whether the block can be read shows when it is pasted.
bool ClipboardHoldsExpression()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(kExprClipboardFormat);
}

bool PasteIntoSlot(std::unique_ptr<TZolReportExprEval>& expression, QLineEdit* edit)
{
    const bool held = bool(expression);
    // Reading needs a target, so an empty slot gets a temporary expression, which is dropped again
    // below if nothing is pasted.
    if (!held)
        expression = std::make_unique<TZolReportExprEval>();
    try {
        if (PasteExprFromClipboard(*expression)) {
            edit->setText(expression->GetExpr());
            return true;
        }
    } catch (const Exception& error) {
        vn::LogLine(QStringLiteral("Pasting an expression failed: ") + error.Message());
        // The block under our format is not readable: an expression held stays, and nothing else
        // is pasted over it.
        if (held)
            return true;
    }
    // Reached when the clipboard has no expression, or when an unreadable one met an empty slot.
    // The slot ends up empty, even if it held an expression before, and false lets the box paste
    // plain text.
    expression.reset();
    return false;
}

// Offers the box's clipboard commands to HandleExprEditClipboard before the box sees them.
class TExprEditClipboardHook : public QObject
{
public:
    // The box is the parent and frees the hook. The slot is kept as a reference, so it must
    // outlive the box.
    TExprEditClipboardHook(QLineEdit* edit, std::unique_ptr<TZolReportExprEval>& expression)
        : QObject(edit), m_edit(edit), m_expression(expression)
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_edit)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const std::uint32_t message = MessageOfKey(*static_cast<QKeyEvent*>(event));
            // True stops the key from reaching the box; false lets the box handle it as usual.
            return message != 0 && Handle(message);
        }
        if (event->type() == QEvent::ContextMenu) {
            ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return false;
    }

private:
    static std::uint32_t MessageOfKey(const QKeyEvent& key)
    {
        // QKeySequence matching follows the platform's standard shortcuts, including alternative
        // ones. The result 0 stands for no clipboard command.
        if (key.matches(QKeySequence::Cut))
            return kWmCut;
        if (key.matches(QKeySequence::Copy))
            return kWmCopy;
        if (key.matches(QKeySequence::Paste))
            return kWmPaste;
        return 0;
    }

    // The box's menu names its commands with its own translated texts, followed by a tab and
    // the shortcut.
    static std::uint32_t MessageOfAction(const QAction& action)
    {
        // For example, "&Copy", a tab and "Ctrl+C" give "&Copy". The comparisons below need the
        // same context and source texts as Qt's own menu, or translated menus would not match.
        const QString text = action.text().section(u'\t', 0, 0);
        if (text == QCoreApplication::translate("QLineEdit", "Cu&t"))
            return kWmCut;
        if (text == QCoreApplication::translate("QLineEdit", "&Copy"))
            return kWmCopy;
        if (text == QCoreApplication::translate("QLineEdit", "&Paste"))
            return kWmPaste;
        return 0;
    }

    // A read-only box takes no cut or paste, of an expression either.
    bool Handle(std::uint32_t message)
    {
        if (m_edit->isReadOnly() && message != kWmCopy)
            return false;
        return HandleExprEditClipboard(m_expression, m_edit, message);
    }

    // The menu actions have lost their original connections, so a command that Handle declines
    // must be passed to the box explicitly.
    void Run(std::uint32_t message)
    {
        if (Handle(message))
            return;
        if (message == kWmCut)
            m_edit->cut();
        else if (message == kWmCopy)
            m_edit->copy();
        else
            m_edit->paste();
    }

    // The box's own menu, whose Cut, Copy and Paste go the same way as the keys. They are also
    // offered when an expression is held, or on the clipboard, without any text selected.
    void ShowMenu(const QPoint& position)
    {
        QMenu* menu = m_edit->createStandardContextMenu();
        // The menu belongs to the caller, and popup returns while it is still open, so it frees
        // itself on closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const bool writable = !m_edit->isReadOnly();
        for (QAction* action : menu->actions()) {
            const std::uint32_t message = MessageOfAction(*action);
            if (message == 0)
                continue;
            // Without this the box's own command would run in addition to ours.
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, this, [this, message] { Run(message); });
            // Actions are enabled here but not disabled, so what the box offers for selected or
            // plain text stays available.
            if (message == kWmCopy && m_expression)
                action->setEnabled(true);
            else if (message == kWmCut && m_expression && writable)
                action->setEnabled(true);
            else if (message == kWmPaste && writable && ClipboardHoldsExpression())
                action->setEnabled(true);
        }
        menu->popup(position);
    }

    QLineEdit* m_edit;
    std::unique_ptr<TZolReportExprEval>& m_expression;
};

} // namespace

void CopyExprToClipboard(const TZolReportExprEval& expression)
{
    auto* data = new QMimeData;
    data->setData(kExprClipboardFormat, TZolReportExprEval::TCB_Component::Write(expression));
    // The clipboard takes ownership of the data. It carries our format without a plain text form.
    QGuiApplication::clipboard()->setMimeData(data);
}

// False means that the clipboard holds no expression; a block that cannot be read raises instead,
// and the caller has to handle that.
bool PasteExprFromClipboard(TZolReportExprEval& expression)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kExprClipboardFormat))
        return false;
    TZolReportExprEval::TCB_Component::Read(data->data(kExprClipboardFormat), expression);
    return true;
}

bool HandleExprEditClipboard(std::unique_ptr<TZolReportExprEval>& expression, QLineEdit* edit,
                             std::uint32_t message)
{
    switch (message) {
    case kWmCut:
        if (!expression)
            return false;
        // The copy must come before Clear, which empties the text and bindings. The slot keeps the
        // emptied object, and the whole expression is cut whatever part of the text is selected.
        CopyExprToClipboard(*expression);
        expression->Clear();
        edit->clear();
        return true;
    case kWmCopy:
        if (!expression)
            return false;
        CopyExprToClipboard(*expression);
        return true;
    case kWmPaste: return PasteIntoSlot(expression, edit);
    default: return false;
    }
}

void HookExprEditClipboard(QLineEdit* edit, std::unique_ptr<TZolReportExprEval>& expression)
{
    new TExprEditClipboardHook(edit, expression);
}
