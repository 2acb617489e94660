/*
 * Runs the program's facade calls with reconnect and error check, so that callers get a result or
 * an exception. A basic or operation call goes through BureauProtocol: connect, run the operation,
 * ask the server for its error text, and on a failure perhaps once more after the handler has made
 * new facades. The two differ in whether an error text alone causes the second try. Status calls
 * connect and check their error but are not repeated. The talk objects share the one
 * BureauFacadeHandler, which holds the facades, the accepted user and the application id.
 */
#include "clientregister/BureauFacadeTalk.h"

#include "clientregister/BureauFacadeHandler.h"

namespace {

// Whether a failure is called again even when it was not a lost connection (an error text).
enum class BureauRepeat { OnLostConnection, Always };

// The call protocol of the basic and operation facades: `call` runs the facade operation and the
// error check and returns the result; `empty` is what a call without facades gives.
template <class Result, class Call>
Result BureauProtocol(Result empty, BureauRepeat repeat, Call call)
{
    // call runs at most twice. Suppose the first run raises an EOleException: the handler warns,
    // makes new facades and the second run gives the result. With a plain Exception the policy
    // decides: OnLostConnection passes it on at once, Always tries again without new facades.
    TBureauFacadeHandler& handler = BureauFacadeHandler();
    if (!handler.Connect(false))
        return empty;
    try {
        return call(handler);
    } catch (const Exception& e) {
        // True means the exception was taken for a lost connection, not that all facades are back;
        // hence the second Connect below.
        const bool reconnected = handler.HandleLostConnection(e);
        // A bare throw keeps the exception's own type, which throwing e by value would cut down to
        // Exception.
        if (!reconnected && repeat == BureauRepeat::OnLostConnection)
            throw;
    }
    if (!handler.Connect(false))
        return empty;
    // Outside the try, so a failure of the second run reaches the caller.
    return call(handler);
}

template <class Call>
void BureauProtocolVoid(BureauRepeat repeat, Call call)
{
    // The protocol needs a result, so the void call gets a dummy one. Since it is dropped, the
    // caller does not learn that a call was left out for want of facades.
    BureauProtocol<bool>(false, repeat, [&](TBureauFacadeHandler& handler) {
        call(handler);
        return true;
    });
}

// Basic facade: the operation, then its error check.
template <class Call>
auto BasicCall(Call call)
{
    using Result = decltype(call(*static_cast<IBureauBasicFacade*>(nullptr)));
    // With OnLostConnection a server error text goes to the caller after one run, so a refused
    // change is not sent twice.
    return BureauProtocol<Result>(Result{}, BureauRepeat::OnLostConnection, [&](TBureauFacadeHandler& handler) {
        Result result = call(*handler.BasicFacade());
        // Runs after the operation and before the return: a reported error discards the result. It
        // is inside the protocol, so a link lost while asking for the text repeats the operation
        // too.
        BasicFacadeTalk().CheckError();
        return result;
    });
}

// Operation facade: like BasicCall, but an error text also causes one more run. empty is what the
// caller gets without facades; it defaults to false, 0 or an empty value, and its type has to be
// the operation's result type.
template <class Call>
auto OperationCall(Call call, decltype(call(*static_cast<IBureauOperationFacade*>(nullptr))) empty = {})
{
    using Result = decltype(call(*static_cast<IBureauOperationFacade*>(nullptr)));
    return BureauProtocol<Result>(empty, BureauRepeat::Always, [&](TBureauFacadeHandler& handler) {
        Result result = call(*handler.OperationFacade());
        OperationFacadeTalk().CheckError();
        return result;
    });
}

template <class Call>
void OperationCallVoid(Call call)
{
    OperationCall([&](IBureauOperationFacade& facade) {
        call(facade);
        return true;
    });
}

// Status facade: one run, no second try. A lost connection goes to the caller as raised, with no
// warning and no new facades; the handler replaces them when a basic or operation call reconnects.
template <class Call>
auto StatusCall(Call call)
{
    using Result = decltype(call(*static_cast<IBureauOperationStatusFacade*>(nullptr)));
    TBureauFacadeHandler& handler = BureauFacadeHandler();
    if (!handler.Connect(false))
        return Result{};
    Result result = call(*handler.OperationStatusFacade());
    OperationStatusFacadeTalk().CheckError();
    return result;
}

template <class Call>
void StatusCallVoid(Call call)
{
    StatusCall([&](IBureauOperationStatusFacade& facade) {
        call(facade);
        return true;
    });
}

void RaiseBureauErrorText(const QString& text)
{
    // An empty text means no error. The raised type is plain Exception, so HandleLostConnection
    // does not take a server error text for a lost connection.
    if (!text.isEmpty())
        throw Exception(text);
}

} // namespace

TBureauBasicFacadeTalk& BasicFacadeTalk()
{
    static TBureauBasicFacadeTalk talk;
    return talk;
}

TBureauOperationFacadeTalk& OperationFacadeTalk()
{
    static TBureauOperationFacadeTalk talk;
    return talk;
}

TBureauOperationStatusFacadeTalk& OperationStatusFacadeTalk()
{
    static TBureauOperationStatusFacadeTalk talk;
    return talk;
}

// ---- basic facade ----

QString TBureauBasicFacadeTalk::GetLastError()
{
    // Asks the facade directly: BasicCall ends with CheckError, which comes here, and the two
    // would call each other without end.
    TBureauFacadeHandler& handler = BureauFacadeHandler();
    if (!handler.Connect(false))
        return {};
    return handler.BasicFacade()->GetLastError();
}

void TBureauBasicFacadeTalk::CheckError()
{
    RaiseBureauErrorText(GetLastError());
}

bool TBureauBasicFacadeTalk::CheckUser(const QString& userName, const QString& password)
{
    const bool accepted = BasicCall([&](IBureauBasicFacade& f) { return f.CheckUser(userName, password); });
    // Only an accepted name is remembered, for RestoreServerState to give to a new operation
    // facade. A refused login leaves the earlier name in place.
    if (accepted)
        BureauFacadeHandler().SetAcceptedUser(userName);
    return accepted;
}

bool TBureauBasicFacadeTalk::ClientExists(const QString& clientId)
{
    // False can also mean that there were no facades; the same holds for the other yes-or-no
    // calls.
    return BasicCall([&](IBureauBasicFacade& f) { return f.ClientExists(clientId); });
}

bool TBureauBasicFacadeTalk::ClientKeyExists(const QString& clientKey)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.ClientKeyExists(clientKey); });
}

bool TBureauBasicFacadeTalk::CountClients(const QString& displayName, const QString& number, const QString& third)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.CountClients(displayName, number, third); });
}

bool TBureauBasicFacadeTalk::CheckNumber(int number)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.CheckNumber(number); });
}

TBureauObject TBureauBasicFacadeTalk::GetPerson(const QString& clientId)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.GetPerson(clientId); });
}

std::vector<TBureauPersonSummary> TBureauBasicFacadeTalk::FindPersonsByNumber(const QString& number)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.FindPersonsByNumber(number); });
}

QString TBureauBasicFacadeTalk::FindClientId(const QString& displayName, const QString& number)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.FindClientId(displayName, number); });
}

QString TBureauBasicFacadeTalk::GetUserId(const QString& userName)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.GetUserId(userName); });
}

TBureauObject TBureauBasicFacadeTalk::GetPhoneNumber(const QString& clientId, int phoneType)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.GetPhoneNumber(clientId, phoneType); });
}

TBureauObject TBureauBasicFacadeTalk::GetAddress(const QString& clientId, int addressType)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.GetAddress(clientId, addressType); });
}

std::vector<TBureauObject> TBureauBasicFacadeTalk::GetClientOfficials(const QString& clientId, const QString& text)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.GetClientOfficials(clientId, text); });
}

bool TBureauBasicFacadeTalk::AddPerson(const TBureauObject& person)
{
    // Sent again only after a lost connection; an error text raises after the first run.
    return BasicCall([&](IBureauBasicFacade& f) { return f.AddPerson(person); });
}

bool TBureauBasicFacadeTalk::UpdatePerson(const TBureauObject& person, const QString& text)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.UpdatePerson(person, text); });
}

bool TBureauBasicFacadeTalk::RegisterCustomer(const QString& clientId, const QString& userId,
                                              const QString& customerNumber)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.RegisterCustomer(clientId, userId, customerNumber); });
}

bool TBureauBasicFacadeTalk::SavePhoneNumber(const QString& clientId, int phoneType, const TBureauObject& phoneNumber)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.SavePhoneNumber(clientId, phoneType, phoneNumber); });
}

bool TBureauBasicFacadeTalk::SaveAddress(const QString& clientId, int addressType, const TBureauObject& address)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.SaveAddress(clientId, addressType, address); });
}

bool TBureauBasicFacadeTalk::AddClientOfficial(const QString& clientId, const QString& text,
                                               const TBureauObject& official)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.AddClientOfficial(clientId, text, official); });
}

bool TBureauBasicFacadeTalk::RemoveClientOfficial(const QString& clientId, const QString& text,
                                                  const TBureauObject& official)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.RemoveClientOfficial(clientId, text, official); });
}

TBureauObject TBureauBasicFacadeTalk::GetPersonByKey(const QString& clientKey)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.GetPersonByKey(clientKey); });
}

bool TBureauBasicFacadeTalk::GetServerVersion(int& major, int& minor)
{
    return BasicCall([&](IBureauBasicFacade& f) {
        // Cleared inside the lambda, so a second run does not start from numbers of the first.
        // Without facades the lambda never runs and the caller's variables keep what they had.
        major = 0;
        minor = 0;
        return f.GetServerVersion(major, minor);
    });
}

bool TBureauBasicFacadeTalk::IsFeatureEnabled(const QString& featureName)
{
    return BasicCall([&](IBureauBasicFacade& f) { return f.IsFeatureEnabled(featureName); });
}

void TBureauBasicFacadeTalk::GetUserOffice(int userId, int& office, bool& flag)
{
    // Two out values and no result, so this uses the protocol directly, and with Always an error
    // text also brings a second run, which starts from 0 and false again.
    BureauProtocolVoid(BureauRepeat::Always, [&](TBureauFacadeHandler& handler) {
        office = 0;
        flag = false;
        handler.BasicFacade()->GetUserOffice(userId, office, flag);
        CheckError();
    });
}

void TBureauBasicFacadeTalk::SetApplicationId(int applicationId)
{
    // Remembered before the call, so a later reconnect can hand the id to new server objects even
    // if this call fails or finds no facades.
    BureauFacadeHandler().SetApplicationId(applicationId);
    BureauProtocolVoid(BureauRepeat::Always, [&](TBureauFacadeHandler& handler) {
        handler.BasicFacade()->SetApplicationId(applicationId);
        CheckError();
    });
}

// ---- operation facade ----

void TBureauOperationFacadeTalk::CheckError()
{
    // The operation facade has no error text of its own here; its failures are read from the basic
    // facade.
    BasicFacadeTalk().CheckError();
}

QString TBureauOperationFacadeTalk::GetClientPeriodId(const QString& clientId, int year, int month)
{
    return OperationCall([&](IBureauOperationFacade& f) { return f.GetClientPeriodId(clientId, year, month); });
}

int TBureauOperationFacadeTalk::GetOperationId(int serviceId, int stageId)
{
    // -1 tells missing facades apart from an answer; over the link an empty answer reads as 0.
    return OperationCall([&](IBureauOperationFacade& f) { return f.GetOperationId(serviceId, stageId); }, -1);
}

bool TBureauOperationFacadeTalk::HasOperation(const QString& clientId, const QString& periodId, int operationId)
{
    return OperationCall([&](IBureauOperationFacade& f) { return f.HasOperation(clientId, periodId, operationId); });
}

QString TBureauOperationFacadeTalk::GetClientFolder(const QString& clientId, const QString& periodId, int operationId)
{
    return OperationCall(
        [&](IBureauOperationFacade& f) { return f.GetClientFolder(clientId, periodId, operationId); });
}

bool TBureauOperationFacadeTalk::SaveOperation(const QString& clientId, const QString& fileName, int operationId,
                                               const QString& periodId, const QString& note, const QString& userId)
{
    // A second run sends the same values again, whether a lost connection or an error text ended
    // the first.
    return OperationCall([&](IBureauOperationFacade& f) {
        return f.SaveOperation(clientId, fileName, operationId, periodId, note, userId);
    });
}

QStringList TBureauOperationFacadeTalk::GetDocumentNames(const QString& a, const QString& b, const QString& c,
                                                         const QString& d)
{
    return OperationCall([&](IBureauOperationFacade& f) { return f.GetDocumentNames(a, b, c, d); });
}

std::vector<TBureauObject> TBureauOperationFacadeTalk::GetFileList(const QString& extensionFilter,
                                                                   const QString& organisationNumber,
                                                                   const QString& folder, int periodFilter)
{
    return OperationCall([&](IBureauOperationFacade& f) {
        return f.GetFileList(extensionFilter, organisationNumber, folder, periodFilter);
    });
}

bool TBureauOperationFacadeTalk::GetOperationState(const QString& clientId, const QString& periodId, int operationId)
{
    return OperationCall(
        [&](IBureauOperationFacade& f) { return f.GetOperationState(clientId, periodId, operationId); });
}

bool TBureauOperationFacadeTalk::IsRepositoryFile(const QString& path)
{
    return OperationCall([&](IBureauOperationFacade& f) { return f.IsRepositoryFile(path); });
}

void TBureauOperationFacadeTalk::NotifyDocumentOpened(const QString& clientId, const QString& path)
{
    // Nothing tells the caller when the notice was not sent for want of facades.
    OperationCallVoid([&](IBureauOperationFacade& f) { f.NotifyDocumentOpened(clientId, path); });
}

std::vector<TBureauObject> TBureauOperationFacadeTalk::GetFileListEx(const QString& extensionFilter,
                                                                     const QString& organisationNumber,
                                                                     const QString& folder, int periodFilter,
                                                                     const QString& searchText, int filterKind,
                                                                     const QString& userId)
{
    return OperationCall([&](IBureauOperationFacade& f) {
        return f.GetFileListEx(extensionFilter, organisationNumber, folder, periodFilter, searchText, filterKind,
                               userId);
    });
}

void TBureauOperationFacadeTalk::SetApplicationId(int applicationId)
{
    // The handler keeps one id for both talks, so the value set last, here or in the basic talk,
    // is the one restored.
    BureauFacadeHandler().SetApplicationId(applicationId);
    OperationCallVoid([&](IBureauOperationFacade& f) { f.SetApplicationId(applicationId); });
}

void TBureauOperationFacadeTalk::SetUser(const QString& userName)
{
    // Does not change the accepted user: after a later reconnect the server object gets the name
    // CheckUser stored.
    OperationCallVoid([&](IBureauOperationFacade& f) { f.SetUser(userName); });
}

// ---- operation-status facade ----

void TBureauOperationStatusFacadeTalk::CheckError()
{
    RaiseBureauErrorText(GetLastError());
}

QString TBureauOperationStatusFacadeTalk::GetLastError()
{
    // Goes around StatusCall, whose CheckError would lead back here.
    TBureauFacadeHandler& handler = BureauFacadeHandler();
    if (!handler.Connect(false))
        return {};
    return handler.OperationStatusFacade()->GetLastError();
}

void TBureauOperationStatusFacadeTalk::SetOrganisationNumber(const QString& number)
{
    StatusCallVoid([&](IBureauOperationStatusFacade& f) { f.SetOrganisationNumber(number); });
}

void TBureauOperationStatusFacadeTalk::SetUserName(const QString& userName)
{
    StatusCallVoid([&](IBureauOperationStatusFacade& f) { f.SetUserName(userName); });
}

std::vector<TBureauObject> TBureauOperationStatusFacadeTalk::GetOperationTypes()
{
    return StatusCall([](IBureauOperationStatusFacade& f) { return f.GetOperationTypes(); });
}

void TBureauOperationStatusFacadeTalk::SelectOperationType(int operationTypeId)
{
    // The handler does not keep this choice, so new facades start without it and have to be told
    // again.
    StatusCallVoid([&](IBureauOperationStatusFacade& f) { f.SelectOperationType(operationTypeId); });
}

std::vector<TBureauObject> TBureauOperationStatusFacadeTalk::GetOperations()
{
    return StatusCall([](IBureauOperationStatusFacade& f) { return f.GetOperations(); });
}

QString TBureauOperationStatusFacadeTalk::GetClientNumber()
{
    return StatusCall([](IBureauOperationStatusFacade& f) { return f.GetClientNumber(); });
}

QString TBureauOperationStatusFacadeTalk::GetClientName()
{
    return StatusCall([](IBureauOperationStatusFacade& f) { return f.GetClientName(); });
}

QString TBureauOperationStatusFacadeTalk::GetOrganisationNumber()
{
    return StatusCall([](IBureauOperationStatusFacade& f) { return f.GetOrganisationNumber(); });
}

bool TBureauOperationStatusFacadeTalk::SetPeriod(TDateTime start, TDateTime end)
{
    // False stands for a refused period and for missing facades alike; an error text raises
    // instead.
    return StatusCall([&](IBureauOperationStatusFacade& f) { return f.SetPeriod(start, end); });
}

QString TBureauOperationStatusFacadeTalk::GetFinancialYear()
{
    return StatusCall([](IBureauOperationStatusFacade& f) { return f.GetFinancialYear(); });
}

bool TBureauOperationStatusFacadeTalk::CanGoNextYear()
{
    return StatusCall([](IBureauOperationStatusFacade& f) { return f.CanGoNextYear(); });
}

bool TBureauOperationStatusFacadeTalk::CanGoPreviousYear()
{
    return StatusCall([](IBureauOperationStatusFacade& f) { return f.CanGoPreviousYear(); });
}

void TBureauOperationStatusFacadeTalk::NextYear()
{
    // Does not ask CanGoNextYear itself; the caller has to, if the step may be out of range.
    StatusCallVoid([](IBureauOperationStatusFacade& f) { f.NextYear(); });
}

void TBureauOperationStatusFacadeTalk::PreviousYear()
{
    StatusCallVoid([](IBureauOperationStatusFacade& f) { f.PreviousYear(); });
}

bool TBureauOperationStatusFacadeTalk::SetCompleted(int itemId, bool completed)
{
    return StatusCall([&](IBureauOperationStatusFacade& f) { return f.SetCompleted(itemId, completed); });
}

bool TBureauOperationStatusFacadeTalk::SetComment(int itemId, const QString& comment)
{
    return StatusCall([&](IBureauOperationStatusFacade& f) { return f.SetComment(itemId, comment); });
}

void TBureauOperationStatusFacadeTalk::SetApplicationId(int applicationId)
{
    // Reaches the status facade only; the id in the handler is set by the other two talks.
    StatusCallVoid([&](IBureauOperationStatusFacade& f) { f.SetApplicationId(applicationId); });
}
