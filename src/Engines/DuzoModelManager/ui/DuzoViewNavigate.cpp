/*
 * Moves the focus between the controls of a form page and reports where it went. Navigate turns a
 * key kind into a target through NavigateTarget, which may scroll the page on the way, and hands
 * the target to ActivateField. ActivateField deactivates the old control, activates the new one
 * and then informs the overview, the field-change handler and the hint handler. The shared state
 * is m_currentControl, which may be null after any activation, so code that needs it must test it
 * again. FieldChanged takes change messages, follows a new current field and has the page redrawn.
 */
#include "Engines/DuzoModelManager/ui/DuzoView.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/WindowExternalFunctions.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/Navigator.h"
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"

#include <QScrollBar>

namespace {

// Cell positions carry the endless row in the high 16 bits; the navigator knows fields only.
int CellField(int cell)
{
    return cell & 0xFFFF;
}


} // namespace

// False is returned only for a field that cannot be selected. True does not promise a focused
// control: callers that need one look at m_currentControl afterwards.
bool TDuzoView::ActivateField(IDuzoControl* control, int field)
{
    // Activating or deactivating a control can lead back here; the nested call is answered as
    // done, so the outer one finishes undisturbed.
    if (m_inActivate)
        return true;
    m_inActivate = true;
    BeginFieldChange();
    // Clears the flag and ends the field change on each of the return paths below.
    struct Reset { bool& flag; ~Reset() { flag = false; EndFieldChange(); } } reset{m_inActivate};
    if (field != 0 && !m_navigator->IsSelectableField(CellField(field)))
        return false;
    IDuzoControl* oldControl = nullptr;
    int oldField = 0;
    // A call with neither control nor field remembers no old control, so nothing is reactivated
    // below. ShowPage uses this to let go of the current control.
    if (control || field) {
        oldControl = m_currentControl;
        oldField = m_bridge ? m_bridge->GetCurrentFieldNo() : 0;
    }
    if (m_currentControl)
        m_currentControl->Execute(dcDeactivateControl, nullptr);
    m_currentControl = nullptr;
    if (!isVisible())
        return true;
    if (!control && field)
        control = m_navigator->GetControl(CellField(field));
    if (!control) {
        control = oldControl;
        field = oldField;
    }
    if (!control)
        return true;
    TActivateControlParam param(field);
    control->Execute(dcActivateControl, &param);
    // A control that refuses leaves param.Control null. The old control is then activated again
    // with its old field, and if it refuses too, there is no current control. With no old control
    // to return to, the new one stays current but none of the reports below are made.
    if (param.Control || !oldControl) {
        m_currentControl = control;
    } else {
        TActivateControlParam again(oldField);
        oldControl->Execute(dcActivateControl, &again);
        m_currentControl = again.Control ? oldControl : nullptr;
        return true;
    }
    if (!param.Control)
        return true;
    // Only a widget inside the page is scrolled to; one placed elsewhere has no position in the
    // scroll area.
    if (auto* widget = qobject_cast<QWidget*>(param.Control); widget && m_proxy && m_proxy->Page()->isAncestorOf(widget))
        m_proxy->ensureWidgetVisible(widget, 0, 0);
    // The number is read back from the control instead of using the requested one. The overview
    // gets the field alone, the handler also gets the row.
    const int current = m_currentControl->GetFieldNo();
    if (m_options->QueryOverview)
        m_options->QueryOverview->Select(m_pageNo, current & 0xFFFF);
    if (m_options->OnCurrentFieldChange && m_model)
        m_options->OnCurrentFieldChange(*m_model, m_pageNo, current);
    if (m_options->OnShowHint) {
        TStringObject hint;
        m_currentControl->Execute(dcGetHint, &hint);
        m_options->OnShowHint(hint.Value.isEmpty() && m_proxy ? m_proxy->FSHHint() : hint.Value, *m_options);
    }
    return true;
}

void TDuzoView::FocusFirst()
{
    const TNavigateTarget first = m_navigator->FindFirst();
    if (first)
        ActivateField(first.Control, first.FieldNo);
}

void TDuzoView::ScrollLines(bool vertical, int lines)
{
    if (!m_proxy)
        return;
    QScrollBar* bar = vertical ? m_proxy->verticalScrollBar() : m_proxy->horizontalScrollBar();
    bar->setValue(bar->value() + lines * bar->singleStep());
}

// Returns the field number and puts its control into target, which stays null when there is
// nowhere to go. The plain scroll kinds never find a target.
int TDuzoView::NavigateTarget(int field, int kind, IDuzoControl*& target)
{
    const bool wrap = m_options->WrapNavigation;
    const int f = CellField(field);
    QScrollBar* v = m_proxy ? m_proxy->verticalScrollBar() : nullptr;
    TNavigateTarget found;
    switch (kind) {
    case nkEnter: case nkTab: found = m_navigator->FindNext(f, true, wrap, kind == nkTab); break;
    case nkBack: case nkShiftTab: found = m_navigator->FindNext(f, false, wrap, kind == nkShiftTab); break;
    case nkUp: case nkDown:
        found = m_navigator->FindVertical(f, kind == nkUp ? -1 : 1);
        // The page scrolls by one line only when no field lies in that direction.
        if (!found)
            ScrollLines(true, kind == nkUp ? -1 : 1);
        break;
    case nkLeft: case nkRight: found = m_navigator->FindHorizontal(f, kind == nkLeft); break;
    case nkScrollUp: case nkScrollDown: ScrollLines(true, kind == nkScrollUp ? -1 : 1); break;
    case nkScrollLeft: case nkScrollRight: ScrollLines(false, kind == nkScrollLeft ? -1 : 1); break;
    case nkPageUp: case nkPageDown: {
        if (!v)
            break;
        const int before = v->value();
        v->triggerAction(kind == nkPageUp ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
        // An unchanged bar means the page was already at its end, so the outermost field is taken.
        // Otherwise the search covers the distance scrolled: from 300 to 700 it looks 400 further
        // down.
        found = v->value() == before ? m_navigator->FindEdge(kind == nkPageUp)
                                     : m_navigator->FindVertical(f, v->value() - before);
        break;
    }
    case nkHome: case nkEnd:
        if (v)
            v->setValue(kind == nkHome ? v->minimum() : v->maximum());
        found = m_navigator->FindEdge(kind == nkHome);
        break;
    default: break;
    }
    target = found.Control;
    return found.FieldNo;
}

void TDuzoView::Navigate(int field, int kind)
{
    if (!m_currentControl)
        return;
    PushNavigationGuard();
    BeginFieldChange();
    struct Pop { ~Pop() { PopNavigationGuard(); EndFieldChange(); } } pop;
    // Activating the edited control again first deactivates it, which takes it out of editing
    // before a target is sought. The guard is tested afterwards, since this can set off other
    // actions.
    if (m_currentControl->Execute(dcIsEditing, nullptr))
        ActivateField(m_currentControl, field);
    if (NavigationGuardHolds()) {
        IDuzoControl* target = nullptr;
        int targetField = NavigateTarget(field, kind, target);
        const bool stepKind = kind >= nkEnter && kind <= nkShiftTab;
        // If the control is still editing and the step found no target, the focus goes back to
        // that control.
        if (stepKind && !target && m_currentControl && m_currentControl->Execute(dcIsEditing, nullptr)) {
            target = m_currentControl;
            targetField = field;
        }
        const bool pageStep = kind == nkEnter || kind == nkBack || kind == nkTab || kind == nkShiftTab;
        // In a query document a step that finds nothing, or only the field it started from, goes
        // on to the neighbouring page.
        if (pageStep && IsQueryDocument() && (!target || CellField(targetField) == CellField(field)))
            StepPage(kind == nkEnter || kind == nkTab);
        else if (target)
            ActivateField(target, targetField);
    }
    UpdatePageButtons();
}

void TDuzoView::FieldChanged(TBinMsgArgObj& message)
{
    if (!m_proxy)
        return;
    const int field = message.Path().Attr;
    if (field < m_proxy->AttrFirst() || field > m_proxy->AttrLast())
        return;
    // A change of the attribute that holds the current field carries the new field as its first
    // parameter, and the focus follows it.
    if (field == m_proxy->CurrentField() && message.Params().Count() > 0)
        m_commands->GotoField(message.Params().Item(0).DataInt32());
    TRedrawParam redraw(&message);
    if (m_proxy->BroadcastToPage(dcRedraw, &redraw) == 0)
        UpdatePageButtons();
}
