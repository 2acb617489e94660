#include "Engines/DuzoApi/WindowExternalFunctions.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "System/Base/ZolMessages.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace vn::duzo;

namespace {

std::vector<bool>& GuardStack()
{
    static std::vector<bool> stack;
    return stack;
}

struct TWaitingMessage
{
    TZOLMessageKind Kind;
    QString Text;
    QString Details;
    bool operator==(const TWaitingMessage& other) const
    {
        return Kind == other.Kind && Text == other.Text && Details == other.Details;
    }
    // The formula that raised it, to ask again whether it still does when the change ends.
    std::shared_ptr<TDuzoAddress> Caller;
};

// A message a field's formula raised while the field change went on is due only while that
// formula still raises it: a change later in the same entry (the rate proposed for the date just
// typed) may have taken its cause away. Such a formula reads true while it calls the message (the
// call answers true) and false once it no longer does; any other caller's message stays due.
bool StillDue(const TWaitingMessage& message)
{
    if (!message.Caller)
        return true;
    const std::unique_ptr<TBinMsgArgObj> reply = QueryDuzoValue(*message.Caller);
    if (!reply)
        return true;
    const TBinParamObj& value = reply->Params().Item(0);
    return value.GetValueType() != vtBoolean || value.DataInt16() != 0;
}

int& FieldChangeDepth()
{
    static int depth = 0;
    return depth;
}

std::vector<TWaitingMessage>& WaitingMessages()
{
    static std::vector<TWaitingMessage> messages;
    return messages;
}

bool MuteModeOn()
{
    return GetDuzoInterface().Flags() & dsfMuteMode;
}

// An Integer argument; Nothing reads as `nothing`.
int IntegerOr(const TBinParamObj& param, int nothing)
{
    return param.GetValueType() == vtNothing ? nothing : param.GetAsInteger();
}

bool BooleanOr(const TBinParamObj& param, bool nothing)
{
    return param.GetValueType() == vtNothing ? nothing : param.GetAsBoolean();
}

// (Question, Details, DefaultYes: Integer) asks unless mute mode is on; (Question, Details,
// Show: Boolean) asks when Show is true and defaults to Yes. A question not asked answers true.
void AskFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    bool skip = false;
    bool defaultYes = true;
    if (call.ValidParameters({vtString, vtString, vtInteger})) {
        defaultYes = IntegerOr(call.GetParam(2), 0) != 0;
        skip = MuteModeOn();
    } else if (call.ValidParameters({vtString, vtString, vtBoolean})) {
        skip = !BooleanOr(call.GetParam(2), false);
    } else {
        return;
    }
    bool answer = true;
    if (!skip) {
        const QString question = call.GetParam(0).GetAsString();
        const QString details = call.GetParam(1).GetAsString();
        answer = AskMsg(0, question, TZOLQuestionButtons::YesNo, details, QString(),
                        defaultYes ? TZOLDefaultAnswer::Yes : TZOLDefaultAnswer::No)
                 == TZOLAnswer::Yes;
    }
    call.SetResultBoolean(answer);
    StopNavigation();
}

TZOLMessageKind MessageKind(const QString& letter)
{
    const QString kind = letter.toUpper();
    if (kind == QLatin1String("I"))
        return TZOLMessageKind::Information;
    if (kind == QLatin1String("F"))
        return TZOLMessageKind::Error;
    return TZOLMessageKind::Warning;
}

// (Kind, Text, Details) shows the message unless mute mode is on; (Kind, Text, Details, Show)
// when Show is true. Kind "I" information, "F" error, anything else a warning. Always true.
void MsgFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    bool show = false;
    if (call.ValidParameters({vtString, vtString, vtString}))
        show = !MuteModeOn();
    else if (call.ValidParameters({vtString, vtString, vtString, vtBoolean}))
        show = BooleanOr(call.GetParam(3), false);
    if (!show) {
        call.SetResultBoolean(true);
        return;
    }
    TWaitingMessage message{MessageKind(call.GetParam(0).GetAsString()), call.GetParam(1).GetAsString(),
                            call.GetParam(2).GetAsString(), nullptr};
    call.SetResultBoolean(true);
    if (FieldChangeDepth() > 0) {
        // Shown when the field change ends; the navigation goes on meanwhile.
        std::vector<TWaitingMessage>& waiting = WaitingMessages();
        if (std::find(waiting.begin(), waiting.end(), message) == waiting.end()) {
            message.Caller = std::make_shared<TDuzoAddress>(call.CallerPath(), true);
            waiting.push_back(std::move(message));
        }
        return;
    }
    ShowMsg(message.Kind, 0, message.Text, message.Details);
    StopNavigation();
}

void RequestPage(const QString& formId, int instance, bool replace, int page)
{
    if (MuteModeOn())
        return;
    if (const TGotoPageHandler& handler = GotoPageHandler())
        handler(formId, instance, replace, page);
    else
        ShowMsg(TZOLMessageKind::Warning, 0,
                QStringLiteral("TGotoPageExternalFunction.DispatchFunction: TGotoPageExternalFunction.OnGotoPage not "
                               "initialized."));
}

// (Page) shows a page of the caller's own instance; (FormId, Instance, Page) one of another.
void GotoPageFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    if (call.ValidParameters({vtInteger})) {
        const int page = IntegerOr(call.GetParam(0), 1);
        RequestPage(call.CallerFormId(), call.CallerPath().Inst, false, page);
    } else if (call.ValidParameters({vtString, vtInteger, vtInteger})) {
        const QString formId = call.GetParam(0).GetAsString();
        const int instance = IntegerOr(call.GetParam(1), 1);
        RequestPage(formId, instance, false, IntegerOr(call.GetParam(2), 1));
    } else {
        return;
    }
    call.SetResultBoolean(true);
}

void GotoPageReplaceFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    if (!call.ValidParameters({vtString, vtInteger, vtInteger})) {
        call.SetResultBoolean(false);
        return;
    }
    const QString formId = call.GetParam(0).GetAsString();
    const int instance = IntegerOr(call.GetParam(1), 1);
    const int page = IntegerOr(call.GetParam(2), 1);
    if (instance > 0)
        RequestPage(formId, instance, true, page);
    call.SetResultBoolean(true);
}

struct TWindowFunction
{
    const char* Name;
    TExternalFunctionEvent::THandler Handler;
};

const std::vector<TWindowFunction>& WindowFunctions()
{
    static const std::vector<TWindowFunction> functions{
        {"GotoPage", GotoPageFunction}, {"GotoPageReplace", GotoPageReplaceFunction},
        {"Ask", AskFunction},           {"AskInMuteMode", AskFunction},
        {"Msg", MsgFunction},           {"MsgInMuteMode", MsgFunction},
    };
    return functions;
}

} // namespace

void RegisterWindowExternalFunctions()
{
    TDuzoExternalFunctionManager& manager = GetDuzoExternalFunctionManager();
    for (const TWindowFunction& function : WindowFunctions())
        manager.RegisterHandler(QLatin1String(function.Name), function.Handler);
}

void UnregisterWindowExternalFunctions()
{
    TDuzoExternalFunctionManager& manager = GetDuzoExternalFunctionManager();
    for (const TWindowFunction& function : WindowFunctions())
        manager.Unregister(QLatin1String(function.Name));
}

void PushNavigationGuard()
{
    GuardStack().push_back(true);
}

void PopNavigationGuard()
{
    if (!GuardStack().empty())
        GuardStack().pop_back();
}

bool NavigationGuardHolds()
{
    return GuardStack().empty() || GuardStack().back();
}

void StopNavigation()
{
    if (!GuardStack().empty())
        GuardStack().back() = false;
}

void BeginFieldChange()
{
    ++FieldChangeDepth();
}

void EndFieldChange()
{
    if (FieldChangeDepth() == 0 || FieldChangeDepth() > 1) {
        if (FieldChangeDepth() > 0)
            --FieldChangeDepth();
        return;
    }
    // Asked while the change still counts, so that a formula read again waits with the rest.
    std::vector<TWaitingMessage> due;
    for (TWaitingMessage& message : std::exchange(WaitingMessages(), {}))
        if (StillDue(message))
            due.push_back(std::move(message));
    for (TWaitingMessage& message : std::exchange(WaitingMessages(), {}))
        if (std::find(due.begin(), due.end(), message) == due.end())
            due.push_back(std::move(message));
    WaitingMessages() = std::move(due);
    --FieldChangeDepth();
    // A message may start another field change (its box moves the focus): take them all first.
    const std::vector<TWaitingMessage> waiting = std::exchange(WaitingMessages(), {});
    for (const TWaitingMessage& message : waiting)
        ShowMsg(message.Kind, 0, message.Text, message.Details);
}
