/*
 * Hands the number worked out in the calculator to whatever the user was filling in, once the
 * calculator is confirmed. One path pastes it into the focused control through the clipboard, the
 * other writes it straight into a field of the forms engine. The wiring offers the clipboard path
 * both to the menu action and to the company data dialog.
 */
#include "shell/VnCalculator.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "System/Base/ui/NoCalcDialog.h"
#include "group/VnDuzoForm.h"
#include "import/CompanyDataRules.h"
#include "shell/VnResourceDataModule.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPointer>

namespace {
constexpr int kKeptClipboardLength = 600;

// A control without a paste slot gets the paste keys.
void PasteInto(QWidget& target)
{
    // invokeMethod returns false when the control has no slot of that name, and only then are the
    // keys sent.
    if (QMetaObject::invokeMethod(&target, "paste"))
        return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(&target, &press);
    QApplication::sendEvent(&target, &release);
}
} // namespace

void PasteCalculatorResult()
{
    // Remembered before the calculator can take the focus. The pointer turns null if the control
    // is destroyed meanwhile, and the paste is then dropped.
    QPointer<QWidget> target = QApplication::focusWidget();
    bool confirmed = false;
    QString text;
    ShowCalculator(confirmed, text, true);
    if (!confirmed || !target)
        return;
    QClipboard* clipboard = QApplication::clipboard();
    const QString kept = clipboard->text().left(kKeptClipboardLength);
    clipboard->setText(text);
    PasteInto(*target);
    clipboard->setText(kept);
}

void CalculatorToField()
{
    bool confirmed = false;
    QString text;
    const double value = ShowCalculator(confirmed, text, true);
    if (!confirmed || !dynamic_cast<TVnDuzoForm*>(VnResourceDataModule().ActiveDocument()))
        return;
    // The answer is the field's number, 0 on a form that does not number its fields: the path tells.
    TValuePath field;
    DcActiveFieldPath(field);
    if (field.IsValid())
        DcSetFloat(field, value);
}

void WireCalculatorHandlers(TVnResourceDataModule& module)
{
    module.SetExecuteHandler(QStringLiteral("CalculatorActionExecute"), [](TVnAction&) { PasteCalculatorResult(); });
    // Copied, changed in one place and set back, so that the other services already registered
    // stay.
    TCompanyDataServices services = CompanyDataServices();
    services.PasteCalculatorResult = PasteCalculatorResult;
    SetCompanyDataServices(std::move(services));
}
