#include "Engines/DuzoApi/StandardFormFunctions.h"

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoStackObjects.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"

using namespace vn::duzo;

namespace {

constexpr int kWrongArgumentsMessage = 10338;

// Tells the user which function a formula called with arguments it cannot use.
void ShowWrongArguments(const QString& functionName)
{
    ShowMsg(TZOLMessageKind::Warning, kWrongArgumentsMessage,
            GetMessageText(kWrongArgumentsMessage, {functionName}));
}

QString PageWord(int page)
{
    return QStringLiteral("sid%1").arg(page);
}

// CreateForm and DeleteForm: queues the operation for the form id (upper-cased) and instance and
// answers the instance; 0 when the arguments do not check, with a message when they check but the
// id is empty or the instance is not one the function accepts.
template <typename TOperation>
void QueueFormRequest(TDuzoExternalParamAndResult& call, const QString& functionName, bool (*accepted)(int))
{
    if (!call.ValidParameters({vtString, vtInteger})) {
        call.SetResultInteger(0);
        return;
    }
    const QString formId = call.GetParam(0).GetAsString().toUpper();
    const int instance = call.GetParam(1).GetAsInteger();
    if (formId.isEmpty() || !accepted(instance)) {
        ShowWrongArguments(functionName);
        call.SetResultInteger(0);
        return;
    }
    GetDuzoInterface().PushDeferred(std::make_unique<TOperation>(call.CallerPath().Root, formId, instance));
    call.SetResultInteger(instance);
}

} // namespace

void DeleteEndlessRowFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    const auto typeAt = [&call](int index) { return call.GetParam(index).GetValueType(); };
    if (call.ParamCount() != 3 || typeAt(0) != vtInteger || typeAt(1) != vtString
        || (typeAt(2) != vtInteger && typeAt(2) != vtNothing)) {
        call.SetResultBoolean(false);
        return;
    }
    const int page = call.GetParam(0).GetAsInteger();
    const QString endless = call.GetParam(1).GetAsString();
    const int row = call.GetParam(2).GetAsInteger(); // Nothing reads as row 0
    const QString formId = call.CallerFormId();
    const TBinPathObj& caller = call.CallerPath();
    const IDuzoAddressPtr rowAddress = NewDuzoAddress(QString(), caller.Root, formId, false, QString(), QString(), row,
                                                      endless, QString(), PageWord(page), caller.Inst);
    if (!rowAddress || !EndlessDeleteRow(rowAddress.get())) {
        call.SetResultBoolean(false);
        return;
    }
    // The current row must stay within the rows that are left.
    const auto blockAttribute = [&](const QString& attribute) {
        return NewDuzoAddress(QString(), caller.Root, formId, false, attribute, QString(), -1, endless, QString(),
                              PageWord(page), caller.Inst);
    };
    const IDuzoAddressPtr currentRow = blockAttribute(QStringLiteral("CurrRow"));
    const IDuzoAddressPtr rowCount = blockAttribute(QStringLiteral("RowCount"));
    if (currentRow && rowCount) {
        const int current = GetDuzoInteger(*currentRow);
        if (current >= GetDuzoInteger(*rowCount))
            SetDuzoInteger(*currentRow, current - 1);
    }
    call.SetResultBoolean(true);
}

void EndlessAddFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    // The fifth argument is required by the function's signature but carries nothing.
    if (!call.ValidParameters({vtString, vtInteger, vtInteger, vtInteger, vtInteger})
        || call.GetParam(1).GetAsInteger() <= 0) {
        ShowWrongArguments(QStringLiteral("EndlessAdd"));
        call.SetResultBoolean(false);
        return;
    }
    const QString formId = call.GetParam(0).GetAsString();
    const int instance = call.GetParam(1).GetAsInteger();
    const int page = call.GetParam(2).GetAsInteger();
    const int field = call.GetParam(3).GetAsInteger();
    bool added = false;
    try {
        const IDuzoAddressPtr address =
            NewFieldAddress(QString(), call.CallerPath().Root, formId, true, QString(), field, page, instance);
        added = address && EndlessAddRow(address.get());
    } catch (...) {
        // A form, page or field that does not exist is the formula's answer false, not an error.
        added = false;
    }
    call.SetResultBoolean(added);
}

void CreateFormFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    QueueFormRequest<TDuzoCreateFormStackObject>(call, QStringLiteral("CreateForm"),
                                                 [](int instance) { return instance > 0; });
}

void DeleteFormFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    // -1 asks for every instance of the form.
    QueueFormRequest<TDuzoDeleteFormStackObject>(call, QStringLiteral("DeleteForm"),
                                                 [](int instance) { return instance > 0 || instance == -1; });
}

void ChangeInstanceNoFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    if (!call.ValidParameters({vtString, vtInteger, vtInteger}))
        return;
    const QString formId = call.GetParam(0).GetAsString();
    const int oldNo = call.GetParam(1).GetAsInteger();
    const int newNo = call.GetParam(2).GetAsInteger();
    GetDuzoInterface().PushDeferred(
        std::make_unique<TDuzoRenumberInstance>(call.CallerPath().Root, formId, oldNo, newNo));
    call.SetResultBoolean(true);
}
