#pragma once

#include "Engines/DuzoApi/DuzoMessages.h"
#include "System/Base/DateTimeValue.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class ITupleBuilder;

// Functions that formulas of the forms-engine core call by name. The core reports each call as
// notification 401 while an engine command runs; the dispatcher looks the name up in the
// process-wide registry, runs the function and leaves its result in the same message, which goes
// back to the core as the answer.

// One call: the notification's parameter 0 is the function's name, parameters 1..n its
// arguments. A result setter replaces the whole parameter list by the single result, so a
// function reads every argument before it sets its result.
class TDuzoExternalParamAndResult
{
public:
    explicit TDuzoExternalParamAndResult(TBinMsgArgObj& message);

    // The function's name as the core sent it.
    const QString& Name() const { return m_name; }
    bool ResultSet() const { return m_resultSet; }
    TBinMsgArgObj& Message() { return m_message; }

    // Reading arguments after the result was set raises EDuzoException (a fault of the function).
    int ParamCount() const;
    // Argument index (0-based), i.e. message parameter index + 1.
    const TBinParamObj& GetParam(int index) const;
    // True when there is one argument per type and each has that value type or is Nothing.
    bool ValidParameters(std::initializer_list<int> types) const;
    // The address of the formula that made the call.
    const TBinPathObj& CallerPath() const { return m_message.Path(); }
    // The caller's form id, read from the text path of the caller's address (command 500); empty
    // when the path names no form.
    QString CallerFormId() const;

    void SetResultNothing();
    void SetResultBoolean(bool value);
    void SetResultInteger(qint32 value);
    void SetResultDouble(double value);
    void SetResultString(const QString& text);
    // An encoded value with its type: the meta names kind Type, the field type and type name.
    void SetResultTyped(const QString& text, quint8 fieldType, const QString& typeName);
    void SetResultDate(TDateTime value);
    void SetResultSsn(const QString& text);
    void SetResultTuple(const ITupleBuilder& tuple);

private:
    void CheckParams(const char* what) const;
    TBinParamObj& NewResult();

    TBinMsgArgObj& m_message;
    QString m_name;
    bool m_resultSet = false;
};

class TDuzoExternalFunction
{
public:
    // The name is kept upper-cased.
    explicit TDuzoExternalFunction(const QString& name);
    virtual ~TDuzoExternalFunction() = default;
    TDuzoExternalFunction(const TDuzoExternalFunction&) = delete;
    TDuzoExternalFunction& operator=(const TDuzoExternalFunction&) = delete;

    const QString& Name() const { return m_name; }
    virtual void Execute(TDuzoExternalParamAndResult& call) = 0;

private:
    QString m_name;
};

// A function whose work is a handler; several names may share one handler and tell themselves
// apart by the name or by the shape of the arguments.
class TExternalFunctionEvent final : public TDuzoExternalFunction
{
public:
    using THandler = std::function<void(const QString& name, TDuzoExternalParamAndResult& call)>;

    TExternalFunctionEvent(const QString& name, THandler handler)
        : TDuzoExternalFunction(name), Handler(std::move(handler))
    {
    }
    void Execute(TDuzoExternalParamAndResult& call) override;

    THandler Handler;
};

// The registry and dispatcher; one per process. Names are matched without regard to case.
class TDuzoExternalFunctionManager
{
public:
    using TTraceHook = std::function<void(int rootId, const QString& functionName, bool after, int elapsedMs)>;

    // Raises EListError when the name is registered already.
    void Register(std::unique_ptr<TDuzoExternalFunction> function);
    void RegisterHandler(const QString& name, TExternalFunctionEvent::THandler handler);
    // Frees the function; an unknown name does nothing.
    void Unregister(const QString& name);
    // -1 when the name is not registered.
    int IndexOf(const QString& name) const;
    int Count() const { return int(m_functions.size()); }
    TDuzoExternalFunction& GetFunction(int index) const { return *m_functions.at(size_t(index)); }

    // Runs the function the message names and leaves its result in the message. A call from an
    // instance numbered 0 answers Nothing; an unknown name shows message 10339 (unless silent) and
    // answers Nothing. A function that sets no result raises EDuzoException.
    void HandleCall(TBinMsgArgObj& message, bool silent);

    // Trace hooks around each call that runs a function (the engine debug window lists them).
    TTraceHook OnBeforeCall;
    TTraceHook OnAfterCall;

private:
    // Sorted by name, upper-cased.
    std::vector<std::unique_ptr<TDuzoExternalFunction>> m_functions;
};

TDuzoExternalFunctionManager& GetDuzoExternalFunctionManager();
