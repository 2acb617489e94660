/*
 * Serves function calls made by engine formulas. HandleCall wraps the message in a call object,
 * looks up the name, runs the function between the two trace hooks and insists that a result was
 * set. Arguments and result share the message's one parameter list, so setting the result discards
 * the arguments, and later reads are refused. The registry is a vector sorted by upper-cased name;
 * lookup and insertion both use binary search and must keep the same ordering.
 */
#include "Engines/DuzoApi/DuzoExternalFunction.h"

#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoTupleBuilder.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "System/Base/BaseObject.h"
#include "System/Base/ZolMessages.h"

#include <QElapsedTimer>
#include <algorithm>

using namespace vn::duzo;

namespace {
constexpr int kUnknownFunctionMessage = 10339;
}

// --- call object --------------------------------------------------------------------------------

TDuzoExternalParamAndResult::TDuzoExternalParamAndResult(TBinMsgArgObj& message) : m_message(message)
{
    // The name is kept as a member because NewResult clears the list it comes from, while error
    // texts and the after hook still need it. A message without parameters leaves it empty.
    if (message.Params().Count() > 0)
        m_name = message.Params().Item(0).AsText();
}

// Without this guard a late read would see the result in the place of the function name, and
// ParamCount would report 0 arguments.
void TDuzoExternalParamAndResult::CheckParams(const char* what) const
{
    if (m_resultSet)
        throw EDuzoException(QStringLiteral("Internal error: %1 in External functions is called, but params are "
                                            "already removed (%2)")
                                 .arg(QLatin1String(what), m_name));
}

int TDuzoExternalParamAndResult::ParamCount() const
{
    CheckParams("ParameterCount");
    // Parameter 0 is the name and does not count; the maximum turns the -1 of an empty message
    // into 0.
    return std::max(0, m_message.Params().Count() - 1);
}

const TBinParamObj& TDuzoExternalParamAndResult::GetParam(int index) const
{
    CheckParams("Parameters");
    // With the name and two arguments the count is 3, so index 1 passes and index 2 raises.
    if (index < 0 || index + 1 >= m_message.Params().Count())
        throw EDuzoException(QStringLiteral("Internal error: External function %1 has no argument %2")
                                 .arg(m_name)
                                 .arg(index));
    return m_message.Params().Item(index + 1);
}

bool TDuzoExternalParamAndResult::ValidParameters(std::initializer_list<int> types) const
{
    CheckParams("ValidParameters");
    // An empty type list matches a message that holds only the name; a message without even a name
    // gives -1 and matches no list.
    if (m_message.Params().Count() - 1 != int(types.size()))
        return false;
    int index = 1;
    for (const int type : types) {
        const int actual = m_message.Params().Item(index++).GetValueType();
        // Nothing passes for each type, so a function must still expect Nothing arguments after
        // this check succeeded.
        if (actual != type && actual != vtNothing)
            return false;
    }
    return true;
}

QString TDuzoExternalParamAndResult::CallerFormId() const
{
    return TDuzoForms::FormIdFromTextPath(CallerPath().GetAsText());
}

// Do not use references obtained from GetParam after this call. Setting a result twice is allowed;
// the later one replaces the earlier.
TBinParamObj& TDuzoExternalParamAndResult::NewResult()
{
    m_message.Params().Clear();
    m_resultSet = true;
    return m_message.Params().Add();
}

void TDuzoExternalParamAndResult::SetResultNothing()
{
    NewResult().SetNothing();
}

void TDuzoExternalParamAndResult::SetResultBoolean(bool value)
{
    NewResult().SetAsBoolean(value);
}

void TDuzoExternalParamAndResult::SetResultInteger(qint32 value)
{
    NewResult().SetAsInteger(value);
}

void TDuzoExternalParamAndResult::SetResultDouble(double value)
{
    NewResult().SetAsDouble(value);
}

void TDuzoExternalParamAndResult::SetResultString(const QString& text)
{
    NewResult().SetAsString(text);
}

// The text is stored without adding an enclosure, so callers pass it ready encoded, as
// SetResultSsn does through EncloseEncoded.
void TDuzoExternalParamAndResult::SetResultTyped(const QString& text, quint8 fieldType, const QString& typeName)
{
    TBinParamObj& result = NewResult();
    result.SetAsEncoded(text);
    result.Meta.Kind = akType;
    result.Meta.Type().FieldType = fieldType;
    result.Meta.Type().TypeName = typeName;
}

void TDuzoExternalParamAndResult::SetResultDate(TDateTime value)
{
    SetResultTyped(EncodeDuzoDate(DuzoDateTimeToDate(value), 0), ftEncoded, QStringLiteral("DATE"));
}

void TDuzoExternalParamAndResult::SetResultSsn(const QString& text)
{
    SetResultTyped(EncloseEncoded(text), ftEncoded, QStringLiteral("SSN"));
}

void TDuzoExternalParamAndResult::SetResultTuple(const ITupleBuilder& tuple)
{
    SetResultTyped(tuple.GetValueText(), ftEncoded, tuple.GetTypeText());
}

// --- functions ----------------------------------------------------------------------------------

TDuzoExternalFunction::TDuzoExternalFunction(const QString& name) : m_name(name.toUpper())
{
}

// The handler receives the registered upper-case name, while call.Name() keeps the core's
// spelling. With an empty handler no result is set, and HandleCall raises.
void TExternalFunctionEvent::Execute(TDuzoExternalParamAndResult& call)
{
    if (Handler)
        Handler(Name(), call);
}

// --- registry and dispatcher --------------------------------------------------------------------

int TDuzoExternalFunctionManager::IndexOf(const QString& name) const
{
    const QString key = name.toUpper();
    const auto found = std::lower_bound(m_functions.begin(), m_functions.end(), key,
                                        [](const auto& function, const QString& k) { return function->Name() < k; });
    // The search yields the first name not below the key, so equality must still be tested: with
    // ABS and SUM registered, "max" lands on SUM and gives -1.
    return found != m_functions.end() && (*found)->Name() == key ? int(found - m_functions.begin()) : -1;
}

void TDuzoExternalFunctionManager::Register(std::unique_ptr<TDuzoExternalFunction> function)
{
    if (!function)
        return;
    // Checked before the insertion, so a duplicate leaves the registry unchanged.
    if (IndexOf(function->Name()) >= 0)
        throw EListError(QStringLiteral("String list does not allow duplicates (%1)").arg(function->Name()));
    const auto place = std::lower_bound(m_functions.begin(), m_functions.end(), function->Name(),
                                        [](const auto& f, const QString& k) { return f->Name() < k; });
    // Later entries move up by one, so an index from IndexOf holds only until the next
    // registration or removal.
    m_functions.insert(place, std::move(function));
}

void TDuzoExternalFunctionManager::RegisterHandler(const QString& name, TExternalFunctionEvent::THandler handler)
{
    Register(std::make_unique<TExternalFunctionEvent>(name, std::move(handler)));
}

void TDuzoExternalFunctionManager::Unregister(const QString& name)
{
    const int index = IndexOf(name);
    // The erase destroys the object, so a function must not unregister itself while its Execute is
    // running.
    if (index >= 0)
        m_functions.erase(m_functions.begin() + index);
}

void TDuzoExternalFunctionManager::HandleCall(TBinMsgArgObj& message, bool silent)
{
    TDuzoExternalParamAndResult call(message);
    // A formula outside any form instance has nothing to act on.
    if (message.Path().Inst == 0) {
        call.SetResultNothing();
        return;
    }
    const int index = IndexOf(call.Name());
    if (index < 0) {
        if (!silent)
            ShowMsg(TZOLMessageKind::Error, kUnknownFunctionMessage,
                    QStringLiteral("Function %1 is not supported. Check OP\\Engines\\DuzoApi\\DuzoExternalFunctionUnit.")
                        .arg(call.Name()));
        call.SetResultNothing();
        return;
    }
    // Read before the function runs, because the function can reach the message and both hooks
    // should report the same root.
    const int root = message.Path().Root;
    QElapsedTimer timer;
    // The timer starts only with a before hook, and its time includes that hook; with an after
    // hook alone the elapsed time is reported as 0.
    if (OnBeforeCall) {
        timer.start();
        OnBeforeCall(root, call.Name(), false, 0);
    }
    // An exception from the function goes straight to the caller, and the after hook is then not
    // called.
    GetFunction(index).Execute(call);
    if (OnAfterCall)
        OnAfterCall(root, call.Name(), true, timer.isValid() ? int(timer.elapsed()) : 0);
    // Tested after the after hook, so a call that forgot its result is still traced.
    if (!call.ResultSet())
        throw EDuzoException(
            QStringLiteral("Internal error: External function \"%1\" do not set a result").arg(call.Name()));
}

TDuzoExternalFunctionManager& GetDuzoExternalFunctionManager()
{
    static TDuzoExternalFunctionManager manager;
    return manager;
}
