// The platform requests of the other documents and the menu commands, turned into steps on the
// data-entry monitor's form view.
#include "dc/ui/FormManager.h"

#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"
#include "System/Base/MessageDialogs.h"
#include "framework/ProtoForm.h"
#include "framework/ProtoRoot.h"
#include "dc/FeDuzoViewBridge.h"

#include <QApplication>
#include <QRect>

namespace {

// Carries out platform requests and window commands on the current form view. WndProc lets the
// base class handle each message first, then passes requests to BroadCast and commands to
// HandleWindowCommand. BroadCast works in two stages: a request that matches the target goes to
// CarryOutTargetCode, which tries CarryOutFieldCode first, and afterwards CarryOutActivePageCode
// runs whether or not the target matched. Answers return through message.Result or through the
// record's Reference pointer, whose type depends on the code alone, so sender and switch must
// agree on it.
constexpr std::uint16_t kPageForward = 5226;
constexpr std::uint16_t kPageBack = 5227;
// The command ids of the page's buttons "PF4", "PF5", "PF8" and "evCtrlI".
constexpr int kCommandPF4 = 28673;
constexpr int kMaxCaption = 255;

// The clipboard message of a window command; 0 for other commands.
const char* ClipboardSlot(std::uint16_t command)
{
    switch (command) {
    case 2007:
    case 5244: return "cut";
    case 2008:
    case 5243: return "copy";
    case 2009:
    case 5245: return "paste";
    default: return nullptr;
    }
}

} // namespace

void TFormManager::WndProc(TMessage& message)
{
    TProtoMonitor::WndProc(message);
    // The shown form said that it goes away (the monitor let go of it as its group): it is no
    // longer there to release or to ask.
    if (m_shownForm && Group() != m_shownForm) {
        // The pointer is dropped without touching the form, which may already be gone. The path is
        // invalidated with it so that the two never disagree.
        m_shownForm = nullptr;
        m_shownPath.Words[0] = -1;
    }
    if (message.Msg == kPlatformRequestMessage)
        BroadCast(message);
    else if (message.Msg == kWmCommand)
        HandleWindowCommand(message);
}

bool TFormManager::HoldsTarget(const TRequestRecord& record)
{
    // Must not be null when there is no TFeDuzoViewBridge, as it is used unchecked below;
    // BroadCast has returned by then if no bridge exists.
    IDuzoViewBridge* bridge = Bridge();
    // A path names the form in word 1 and the instance in word 3, and the page is then 0. Without
    // a path the form is -1 and the record supplies instance and page.
    const int form = record.Path ? record.Path->Words[1] : -1;
    const int instance = record.Path ? record.Path->Words[3] : record.Instance;
    const int page = record.Path ? 0 : record.Page;
    // This bridge also compares the page; the other kind decides on form and instance alone.
    if (TFeDuzoViewBridge* fe = FeBridge())
        return fe->IsTargetForm(form, instance, page);
    return bridge->IsSameInstance(form, instance);
}

void TFormManager::BroadCast(TMessage& message)
{
    // Zero is what the sender sees when no step below gives an answer.
    message.Result = 0;
    // Only the low 16 bits hold the code: 0x11416 is read as 0x1416, which is 5142.
    const auto code = std::uint16_t(message.WParam & 0xFFFF);
    const auto* record = reinterpret_cast<const TRequestRecord*>(message.LParam);
    IDuzoViewBridge* bridge = Bridge();
    if (!record || !bridge)
        return;
    if (MatchesTarget(*record, std::uint8_t(bridge->GetBridgeLevel()))) {
        if (code == kPageForward || code == kPageBack) {
            // Page steps go through the window command, so they skip the form and instance check.
            // The 1 set there belongs to the new message; this one keeps 0.
            SendMessage(this, kWmCommand, code, 0);
        } else {
            if (HoldsTarget(*record))
                CarryOutTargetCode(code, *record);
            // Tabs are rebuilt for a matching target even when HoldsTarget said no, since this
            // test stands outside that condition.
            if (code == 5149 || code == 5150)
                if (TDuzoView* view = CurrentView())
                    view->FeCommands().RebuildTabs();
        }
    }
    // A field command may have replaced the view; the step below asks the one shown now.
    CarryOutActivePageCode(code, *record, message);
}

void TFormManager::CarryOutTargetCode(std::uint16_t code, const TRequestRecord& record)
{
    TDuzoView* view = CurrentView();
    // Field codes are tried first; one that is carried out there never reaches the switch.
    if (!view || CarryOutFieldCode(code, record))
        return;
    switch (code) {
    case 409:
        if (auto* state = static_cast<TFieldCommandState*>(record.Reference)) {
            // The four ids are consecutive: 28673 for PF4, 28674 for PF5, 28675 for PF8 and 28676
            // for CtrlI.
            state->PF4 = view->Commands().IsCommandEnabled(kCommandPF4);
            state->PF5 = view->Commands().IsCommandEnabled(kCommandPF4 + 1);
            state->PF8 = view->Commands().IsCommandEnabled(kCommandPF4 + 2);
            state->CtrlI = view->Commands().IsCommandEnabled(kCommandPF4 + 3);
        }
        break;
    case 5143:
        if (const auto* text = static_cast<const QString*>(record.Reference))
            view->Commands().SetEndlessHeader(record.Argument & 0xFFFF, *text);
        break;
    case 5154:
        // Titles are cut when set and again when read under 5155, so a text of 300 characters
        // comes back as 255.
        if (const auto* text = static_cast<const QString*>(record.Reference))
            setWindowTitle(text->left(kMaxCaption));
        break;
    case 5155:
        if (auto* text = static_cast<QString*>(record.Reference))
            *text = windowTitle().left(kMaxCaption);
        break;
    case 5159: view->Commands().GotoField(record.Argument); break;
    case 5173:
        view->FeCommands().RefreshAll();
        view->update();
        break;
    case 5183:
        if (const auto* command = static_cast<const std::uint16_t*>(record.Reference))
            view->Commands().ClickCommand(*command);
        break;
    // These codes are listed to keep them out of the default branch, which would show a message.
    // BroadCast itself finishes 5149 and 5150 after this method returns.
    case 5149:
    case 5150:
    case 5153:
    case 5156:
    case 5161:
    case 5162:
    case 5163:
    case 5164:
    case 5165:
    case 5167:
    // Answered below for the active page; not a code to complain about here.
    case 5166:
    case 5172:
    case 5174: break;
    default:
        if (IMessageDialogs* dialogs = GetMessageDialogs())
            dialogs->ShowPlainMessage(QStringLiteral("Command %1 not implemented in TFormManager.WMevBroadCast").arg(code));
        break;
    }
}

// The codes that send one control command to the field's control; false for the others.
bool TFormManager::CarryOutFieldCode(std::uint16_t code, const TRequestRecord& record)
{
    // The view is not checked here; CarryOutTargetCode has already made sure there is one.
    TDuzoViewFeCommands& commands = CurrentView()->FeCommands();
    // Most codes want only the field number in the low word. GotoCell and ScrollToRow get the
    // whole Argument, so its upper bits must not be stripped for them.
    const int field = record.Argument & 0xFFFF;
    switch (code) {
    case 5139: commands.RefreshField(field); break;
    case 5140: commands.RefreshRows(field); break;
    case 5141: commands.RowAdded(field); break;
    case 5142: commands.RowDeleted(field); break;
    case 5145: commands.ResetRows(field); break;
    case 5146: commands.GotoCell(record.Argument); break;
    case 5147:
    case 5148: commands.UpdateFieldState(field); break;
    case 5157:
    // Both codes share one call: 5157 makes the field visible, 5158 hides it.
    case 5158: commands.SetFieldVisible(field, code == 5157); break;
    case 5160: commands.UpdateFieldState2(field); break;
    case 5170: commands.ScrollToRow(record.Argument); break;
    case 5171: commands.ScrollRowsToEnd(field); break;
    default: return false;
    }
    return true;
}

void TFormManager::CarryOutActivePageCode(std::uint16_t code, const TRequestRecord& record, TMessage& message)
{
    TDuzoView* view = CurrentView();
    IDuzoViewBridge* bridge = Bridge();
    if (!view || !bridge)
        return;
    TFeDuzoViewBridge* fe = FeBridge();
    // A page that is not active answers no request. It only passes on word of changed data, and
    // only through a TFeDuzoViewBridge.
    if (!bridge->IsActivePage()) {
        if (code == kRequestDataChanged && fe)
            fe->DataChangedElsewhere(nullptr);
        return;
    }
    switch (code) {
    case 5153: view->CommitEdit(); break;
    case 5161:
        // The note is shown for an engine bridge only, yet the result is 1 for either kind.
        if (bridge->IsEngineBridge())
            view->Commands().ShowFieldNote(bridge->GetCurrentFieldNo());
        message.Result = 1;
        break;
    case 5156: message.Result = (view->Commands().IsEditing() ? 1 : 0) & 0x7F; break;
    case 5166:
        // Reference may be null, in which case only the result tells the sender that the request
        // was answered.
        if (auto* answer = static_cast<bool*>(record.Reference))
            *answer = false;
        message.Result = 1;
        break;
    case 5172:
        view->Commands().Zoom();
        message.Result = 1;
        break;
    case 5174:
        if (auto* rectangle = static_cast<QRect*>(record.Reference))
            *rectangle = view->Commands().GetFieldScreenRect(record.Argument);
        message.Result = 1;
        break;
    case 5162:
        // Codes 5162 to 5165 return a pointer as an integer, and the result stays 0 when the view
        // has another kind of bridge. The sender gets a bare pointer and no ownership is handed
        // over here.
        if (fe)
            message.Result = reinterpret_cast<std::intptr_t>(fe->FindFieldObject(fe->GetCurrentFieldNo()));
        break;
    case 5163:
        if (fe)
            message.Result = reinterpret_cast<std::intptr_t>(fe->FocusedPage());
        break;
    case 5164:
        if (fe)
            message.Result = reinterpret_cast<std::intptr_t>(m_shownForm);
        break;
    case 5165:
        if (fe)
            message.Result = reinterpret_cast<std::intptr_t>(fe->FocusedModule());
        break;
    default: break;
    }
}

bool TFormManager::HandleWindowCommand(TMessage& message)
{
    const std::uint16_t command = CommandId(message);
    TDuzoView* view = CurrentView();
    // Clipboard commands are taken before the view is checked, so they also work without one.
    if (const char* slot = ClipboardSlot(command)) {
        QWidget* focused = QApplication::focusWidget();
        // The command goes to the widget with the focus, which may be an editor inside the view.
        // The monitor itself is skipped, and the command still counts as handled.
        if (focused && focused != this)
            QMetaObject::invokeMethod(focused, slot);
        return true;
    }
    if (!view)
        return false;
    TDuzoViewCommands& commands = view->Commands();
    switch (command) {
    case 5222: commands.EditField(); break;
    // The four page commands set the result to 1; the other commands leave it as it was.
    case kPageForward: commands.StepPage(true); message.Result = 1; break;
    case kPageBack: commands.StepPage(false); message.Result = 1; break;
    case 5228: commands.LastPage(); message.Result = 1; break;
    case 5229: commands.FirstPage(); message.Result = 1; break;
    case 5233:
        // The pending edit is committed before the mode changes, and the refresh comes last so
        // that the fields are redrawn in the new mode.
        commands.CommitEdit();
        commands.ToggleBrowseMode();
        view->FeCommands().RefreshAll();
        break;
    case 5234: commands.ToggleIdentMode(); break;
    case 5238: commands.DeleteKey(); break;
    case 5239: commands.InsertKey(); break;
    default: return false;
    }
    return true;
}
