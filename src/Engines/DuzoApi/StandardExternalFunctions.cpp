/*
 * Implements functions that formulas call by name and enters them in the external function
 * manager. Most are plain handlers in one table, which registration and removal both walk; the
 * timer is an object of its own because it keeps a start time between calls. A handler checks its
 * arguments on the call object and puts the answer back there. For a wrong argument list some
 * answer Nothing or a fixed value, while others return without setting a result. MuteMode and
 * EnableUndo also change the shared session.
 */
#include "Engines/DuzoApi/StandardExternalFunctions.h"

#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoTupleBuilder.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/ShowGraphicsFunction.h"
#include "Engines/DuzoApi/StandardFormFunctions.h"
#include "System/Base/DateRules.h"
#include "System/Base/FileUtils.h"
#include "System/Base/LocaleValueTexts.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolDate.h"
#include "System/Base/ZolFormatting.h"
#include "System/Base/ZolGlobal.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <optional>

using namespace vn::duzo;

namespace {

const QString kTimerName = QStringLiteral("Timer");

// Personal numbers are checked by the client register's rules, which reach this library through
// the base library's number hooks.
bool IsValidSsn(const QString& text)
{
    // CheckSsn gets a copy, so any change it makes to its argument stays away from the caller's
    // text.
    QString number = text;
    return CheckSsn(number, 0);
}

void DebugOn(const QString&, TDuzoExternalParamAndResult& call)
{
    // Without its two texts the command switches the core's debug output on.
    TBinMsgArgObj message;
    message.Header = kNotificationHeader;
    GetDuzoInterface().Execute(cmdDebugLog, message);
    call.SetResultNothing();
}

// Answers the state before the change, so a formula can restore it with a second call. A wrong
// argument list leaves the flags alone and sets no result.
void MuteMode(const QString&, TDuzoExternalParamAndResult& call)
{
    if (call.ParamCount() != 1 || call.GetParam(0).GetValueType() != vtBoolean)
        return;
    const bool on = call.GetParam(0).GetAsBoolean();
    TDuzoInterface& session = GetDuzoInterface();
    const bool before = session.Flags() & dsfMuteMode;
    // Only the mute bit is set or cleared; the other session flags are written back as they were
    // read.
    session.SetStateFlags(on ? session.Flags() | dsfMuteMode : session.Flags() & ~quint16(dsfMuteMode));
    call.SetResultBoolean(before);
}

// Nothing and an encoded empty text pass, so a number that was not filled in is not reported as
// wrong. Any other value type, a plain String included, gives false.
void PnrOk(const QString&, TDuzoExternalParamAndResult& call)
{
    bool ok = false;
    if (call.ParamCount() == 1) {
        const TBinParamObj& param = call.GetParam(0);
        if (param.GetValueType() == vtNothing) {
            ok = true;
        } else if (param.GetValueType() == vtEncoded) {
            const QString text = DecodeEncoded(param.Value.Text);
            ok = text.isEmpty() || IsValidSsn(text);
        }
    }
    call.SetResultBoolean(ok);
}

// Nothing passes as in PnrOk, but an empty text has no case of its own here: TryParseDuzoDate
// decides.
void DateOk(const QString&, TDuzoExternalParamAndResult& call)
{
    bool ok = false;
    if (call.ParamCount() == 1) {
        const TBinParamObj& param = call.GetParam(0);
        QDate date;
        ok = param.GetValueType() == vtNothing
            || (param.GetValueType() == vtEncoded && TryParseDuzoDate(DecodeEncoded(param.Value.Text), date));
    }
    call.SetResultBoolean(ok);
}

// The text of a single String argument; none for any other argument list.
std::optional<QString> SingleString(const TDuzoExternalParamAndResult& call)
{
    if (call.ParamCount() != 1 || call.GetParam(0).GetValueType() != vtString)
        return std::nullopt;
    return call.GetParam(0).GetAsString();
}

// The whole text must be a decimal number that fits an int: "12" gives 12, while "1.5", "12a" and
// "3000000000" give Nothing. Without a single String argument ok stays false, which leads to the
// same answer.
void StrToInt(const QString&, TDuzoExternalParamAndResult& call)
{
    const std::optional<QString> text = SingleString(call);
    bool ok = false;
    const int value = text ? text->toInt(&ok, 10) : 0;
    if (ok)
        call.SetResultInteger(value);
    else
        call.SetResultNothing();
}

void StrToFloat(const QString&, TDuzoExternalParamAndResult& call)
{
    const std::optional<QString> text = SingleString(call);
    double value = 0;
    if (text && TryStrToFloat(*text, value))
        call.SetResultDouble(value);
    else
        call.SetResultNothing();
}

// The argument may have any value type, since it is read as text. The answer is a tuple of success
// and share, and the share is meaningful only when the first part is true.
void GetShares(const QString&, TDuzoExternalParamAndResult& call)
{
    if (call.ParamCount() != 1)
        return;
    const QString text = call.GetParam(0).AsText();
    if (text.isEmpty()) {
        call.SetResultNothing();
        return;
    }
    double share = 0;
    const bool ok = ParseShareText(text, share);
    const ITupleBuilderPtr tuple = TupleBuilderFactory::CreateTupleBuilder();
    tuple->AddBoolean(ok).AddDouble(share);
    call.SetResultTuple(*tuple);
}

void IsEvalOn(const QString&, TDuzoExternalParamAndResult& call)
{
    if (call.ParamCount() == 1)
        call.SetResultBoolean(GetDuzoInterface().Flags() & dsfEvalOn);
}

// Milliseconds since the program started, or since the last call that asked for a reset.
class TTimerExternalFunction final : public TDuzoExternalFunction
{
public:
    // The clock starts on construction, which happens during registration, so the first call
    // already has a time to report.
    TTimerExternalFunction() : TDuzoExternalFunction(kTimerName) { m_start.start(); }

    void Execute(TDuzoExternalParamAndResult& call) override
    {
        bool reset = false;
        try {
            // A wrong count is thrown so that it shares the handler below with an EDuzoException
            // from reading the argument. Either way the answer is Nothing and the clock is not
            // restarted.
            if (call.ParamCount() != 1)
                throw EDuzoException(QStringLiteral("Timer: one argument expected"));
            reset = call.GetParam(0).GetAsBoolean();
        } catch (const EDuzoException&) {
            call.SetResultNothing();
            return;
        }
        // Read before the restart, so a resetting call still answers the interval it ends: 1500 ms
        // after the last reset it gives 1500, and the next call counts from 0.
        const qint64 elapsed = m_start.elapsed();
        if (reset)
            m_start.restart();
        call.SetResultInteger(qint32(elapsed));
    }

private:
    QElapsedTimer m_start;
};

void StringToSsn(const QString&, TDuzoExternalParamAndResult& call)
{
    QString text;
    bool normalise = false;
    try {
        if (call.ParamCount() != 2)
            throw EDuzoException(QStringLiteral("StringToSSN: two arguments expected"));
        text = call.GetParam(0).GetAsString();
        normalise = call.GetParam(1).GetAsBoolean();
    } catch (const EDuzoException&) {
        call.SetResultNothing();
        return;
    }
    // CheckSsn runs only when normalising is asked for, and the result is then the text as
    // CheckSsn left it in the variable. Otherwise the text is passed on as it came.
    if (normalise && !CheckSsn(text, 0))
        call.SetResultNothing();
    else
        call.SetResultSsn(text);
}

// An argument list other than String and Integer gives the empty text, not Nothing.
void ConvertSsnToRule(const QString&, TDuzoExternalParamAndResult& call)
{
    QString converted;
    if (call.ValidParameters({vtString, vtInteger}))
        converted = ConvertSsnKind(call.GetParam(0).GetAsString(), call.GetParam(1).GetAsInteger());
    call.SetResultString(converted);
}

void GetUserId(const QString&, TDuzoExternalParamAndResult& call)
{
    // The Boolean only has to be present; its value is not read. Other argument lists set no
    // result.
    if (!call.ValidParameters({vtBoolean}))
        return;
    const QString user = GetZOLGlobal().UserName();
    call.SetResultString(user.isEmpty() ? QStringLiteral("MASTER") : user);
}

void InConversionMode(const QString&, TDuzoExternalParamAndResult& call)
{
    if (call.ValidParameters({vtBoolean}))
        call.SetResultBoolean(GetZOLGlobal().RunningConversion() != nullptr);
}

// Integer and Double values share one formatting call, as a 32-bit integer fits a double exactly.
// The number of decimals is clamped, so -3 counts as 0 and 25 as 18.
void NumToString(const QString&, TDuzoExternalParamAndResult& call)
{
    double value = 0;
    if (call.ValidParameters({vtInteger, vtInteger}))
        value = call.GetParam(0).GetAsInteger();
    else if (call.ValidParameters({vtDouble, vtInteger}))
        value = call.GetParam(0).GetAsDouble();
    else {
        call.SetResultString(QStringLiteral("0"));
        return;
    }
    // Eighteen digits are the most a number text carries.
    const int decimals = std::clamp(int(call.GetParam(1).GetAsInteger()), 0, 18);
    call.SetResultString(FormatAmount(value, decimals, decimals, false, true, true));
}

void StringToDate(const QString&, TDuzoExternalParamAndResult& call)
{
    const std::optional<QString> text = SingleString(call);
    TZolDate date;
    // The text is tested first because an empty optional must not be dereferenced. The date must
    // also be valid after parsing, or the answer is Nothing.
    if (text && GetDateRules().ParseDate(date, *text) && date.IsValid())
        call.SetResultDate(date.AsDateTime());
    else
        call.SetResultNothing();
}

// Undo is begun only when the session does not have it on, but the marked level is set on each
// call with a Boolean argument. Other argument lists change nothing and still answer true.
void EnableUndo(const QString&, TDuzoExternalParamAndResult& call)
{
    if (call.ValidParameters({vtBoolean})) {
        TDuzoInterface& session = GetDuzoInterface();
        const int root = call.CallerPath().Root;
        if (!(session.Flags() & dsfUndoOn))
            session.BeginUndo(root);
        // The undo level a later cancel returns to is the one before the formula's changes.
        session.SetMarkedUndoLevel(session.ReadUndoLevel(root));
    }
    call.SetResultBoolean(true);
}

// The data API acts on these names before the dispatcher runs; the formula only needs an answer.
void AnswerNothing(const QString&, TDuzoExternalParamAndResult& call)
{
    call.SetResultNothing();
}

// Name is a plain pointer, so it must refer to text that outlives the table, as string literals
// do.
struct TNamedHandler
{
    const char* Name;
    TExternalFunctionEvent::THandler Handler;
};

// The names are those formulas use and may differ from the C++ names, as with
// ExternalConvertSsnToRule. An entry added here is both registered and unregistered without
// further changes.
const std::vector<TNamedHandler>& Handlers()
{
    static const std::vector<TNamedHandler> handlers{
        {"DebugOn", DebugOn},
        {"MuteMode", MuteMode},
        {"PnrOk", PnrOk},
        {"DateOk", DateOk},
        {"StrToInt", StrToInt},
        {"StrToFloat", StrToFloat},
        {"GetShares", GetShares},
        {"IsEvalOn", IsEvalOn},
        {"StringToSSN", StringToSsn},
        {"ExternalConvertSsnToRule", ConvertSsnToRule},
        {"DeleteEndlessRow", DeleteEndlessRowFunction},
        {"EndlessAdd", EndlessAddFunction},
        {"CreateForm", CreateFormFunction},
        {"DeleteForm", DeleteFormFunction},
        {"ShowGraphics", ShowGraphicsFunction},
        {"GetUserId", GetUserId},
        {"InConversionMode", InConversionMode},
        {"NumToString", NumToString},
        {"ChangeInstanceNo", ChangeInstanceNoFunction},
        {"StringToDate", StringToDate},
        {"EnableUndo", EnableUndo},
        {"EndlessSort", EndlessSortFunction},
        {"PrintPageExternal", AnswerNothing},
        {"ShowCalcExternal", AnswerNothing},
    };
    return handlers;
}

} // namespace

void RegisterStandardExternalFunctions()
{
    TDuzoExternalFunctionManager& manager = GetDuzoExternalFunctionManager();
    for (const TNamedHandler& entry : Handlers())
        manager.RegisterHandler(QLatin1String(entry.Name), entry.Handler);
    // The manager receives ownership of the timer. It is not in the table, so
    // UnregisterStandardExternalFunctions has to remove it by name.
    manager.Register(std::make_unique<TTimerExternalFunction>());
}

void UnregisterStandardExternalFunctions()
{
    TDuzoExternalFunctionManager& manager = GetDuzoExternalFunctionManager();
    for (const TNamedHandler& entry : Handlers())
        manager.Unregister(QLatin1String(entry.Name));
    manager.Unregister(kTimerName);
}
