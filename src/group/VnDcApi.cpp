#include "group/VnDcApi.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "group/GroupRoot.h"
#include "group/VnGlo.h"
#include "group/VnShellHooks.h"

using namespace vn::duzo;

namespace {

TVnDcApi* g_vnDcApi = nullptr;

// Shows calculation of the active form.
constexpr int kCommandShowCalc = 5236;

TDcFieldChange FieldChange(const TBinMsgArgObj& message)
{
    const TDcValue value = DcValueOf(message.Params().Item(0));
    TDcFieldChange change;
    change.Path = DcPathOf(message.Path());
    change.ValueType = value.ValueType;
    change.Integer = int32_t(value.Integer);
    change.Float = value.Float;
    change.Text = value.Text;
    return change;
}

} // namespace

TVnDcApi* VnDcApi()
{
    return g_vnDcApi;
}

TVnDcApi::TVnDcApi()
{
    g_vnDcApi = this;
    SetGotoPageHandler([](const QString& formId, int instance, bool, int pageNo) {
        if (IVnShellHooks* shell = VnShellHooks())
            shell->QueueShowForm(formId + u'-' + QString::number(pageNo), instance);
    });
}

TVnDcApi::~TVnDcApi()
{
    SetGotoPageHandler({});
    if (g_vnDcApi == this)
        g_vnDcApi = nullptr;
}

bool TVnDcApi::EngineCall39(const TValuePath& Path)
{
    const bool result = TDcBinApi::EngineCall39(Path);
    if (IGroupRoot* root = FindVnRoot(Path.Words[0])) {
        root->FormInstanceDeleted(Path);
        root->ApplyExportFields();
        GetVnGlo().RefreshAcquisition = true;
    }
    return result;
}

void TVnDcApi::FormCreated(const QString& FormName, const TValuePath& Path)
{
    TDcBinApi::FormCreated(FormName, Path);
    IGroupRoot* root = GetVnRoot();
    if (root && FormName == QLatin1String("VARDE") && !DcFormExists(root->RootId(), FormName, 1)) {
        root->ValuationFormCreated(Path);
        root->ApplyExportFields();
    }
}

void TVnDcApi::Notify(quint8 Kind, TBinMsgArgObj& Message)
{
    if (Kind == 1 && Message.Params().Count() > 0)
        OfferFieldChange(Message);
    else if (Kind == 0 && Message.Params().Count() > 0 && RunFunctionName(Message))
        return;
    TDcBinApi::Notify(Kind, Message);
}

void TVnDcApi::OfferFieldChange(TBinMsgArgObj& Message)
{
    if (!GetVnGlo().TrackFieldChanges)
        return;
    IGroupRoot* root = FindVnRoot(Message.Path().Root);
    if (!root || root->IsLoading() || root->AcquisitionBusy())
        return;
    const TDcFieldChange change = FieldChange(Message);
    if (root->TablePathChanged(change) || root->AcquisitionWatchedPathChanged(change)
        || root->CompanyListFieldChanged(change) || root->AcquisitionValueChanged(change))
        return;
    const QString textPath = Message.Path().GetAsText();
    if (textPath.contains(QLatin1String("fmRow")))
        root->AcquisitionRowChanged(change.Path, Message.Params().Item(0).AsIntegerDefault(0), textPath);
}

// The function names the data API acts on itself; the session's external-function dispatcher
// still gets them afterwards.
bool TVnDcApi::RunFunctionName(TBinMsgArgObj& Message)
{
    const QString name = Message.Params().Item(0).AsText();
    IVnShellHooks* shell = VnShellHooks();
    if (name == QLatin1String("PrintPageExternal")) {
        if (shell)
            shell->ActivePageCommand(true);
        return true;
    }
    if (name == QLatin1String("ShowCalcExternal")) {
        if (shell)
            shell->PostCommandId(kCommandShowCalc);
        return true;
    }
    if (name == QLatin1String("UpdateTable")) {
        if (IGroupRoot* root = FindVnRoot(Message.Path().Root))
            root->ApplyExportFields();
        return true;
    }
    return false;
}

bool TVnDcApi::ConvertFormInstances(int RootId, int Kind)
{
    if (Kind != kConvertYear && Kind != kConvertPeriod)
        return false;
    const QString attribute = Kind == kConvertYear ? QStringLiteral("ConvertYear") : QStringLiteral("ConvertPeriod");
    const QString event = QStringLiteral("ev") + attribute;
    std::vector<TDcFormInstance> instances;
    if (!DcListFormInstances(RootId, instances, false))
        return false;
    for (const TDcFormInstance& instance : instances) {
        TValuePath flag;
        if (!DcChildPath(instance.Path, attribute, flag) || !DcGetBool(flag))
            continue;
        TBinMsgArgObj children;
        children.SetPath(&DcAddressOf(instance.Path)->GetBinPath());
        if (!DcSendEngineMessage(children))
            continue;
        for (int i = 0; i < children.Params().Count(); ++i)
            if (children.Params().Item(i).Meta.Kind == akPage)
                DcInjectEvent(*NewDuzoAddressFromBinPath(children.Params().Item(i).Meta.Path(), true), event);
    }
    return true;
}
