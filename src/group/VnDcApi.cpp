/*
 * Passes the form engine's events on to the group document they concern. Creation and deletion run
 * the base class first and then tell the root; a notification is looked at here first and reaches
 * the base class unless it was a function name acted on here. Requests to the application go
 * through the shell hooks, which may be absent. The live object is held in one file-level pointer
 * that the constructor sets and the destructor clears.
 */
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

// The message must have at least one parameter, since item 0 supplies the value; Notify checks the
// count before coming here. The integer is cast to 32 bits.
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
    // The handler captures nothing and asks for the shell at each call, so a shell installed later
    // is still found. Form "ACQ" with page 2 is queued as "ACQ-2".
    SetGotoPageHandler([](const QString& formId, int instance, bool, int pageNo) {
        if (IVnShellHooks* shell = VnShellHooks())
            shell->QueueShowForm(formId + u'-' + QString::number(pageNo), instance);
    });
}

TVnDcApi::~TVnDcApi()
{
    SetGotoPageHandler({});
    // Cleared only while it still points here, so destroying an older object leaves a newer one
    // registered.
    if (g_vnDcApi == this)
        g_vnDcApi = nullptr;
}

bool TVnDcApi::EngineCall39(const TValuePath& path)
{
    const bool result = TDcBinApi::EngineCall39(path);
    // The root is told after the base call and whatever its result, which is returned unchanged. A
    // path outside a group root gets the base handling only.
    if (IGroupRoot* root = FindVnRoot(path.Words[0])) {
        root->FormInstanceDeleted(path);
        root->ApplyExportFields();
        GetVnGlo().RefreshAcquisition = true;
    }
    return result;
}

void TVnDcApi::FormCreated(const QString& formName, const TValuePath& path)
{
    TDcBinApi::FormCreated(formName, path);
    IGroupRoot* root = GetVnRoot();
    // Works on the current root, not on one looked up from the path as in EngineCall39, and does
    // nothing more once DcFormExists finds the form there.
    if (root && formName == QLatin1String("VARDE") && !DcFormExists(root->RootId(), formName, 1)) {
        root->ValuationFormCreated(path);
        root->ApplyExportFields();
    }
}

void TVnDcApi::Notify(quint8 kind, TBinMsgArgObj& message)
{
    // Both kinds read item 0, hence the count checks. A value change (kind 1) goes on to the base
    // class after being offered; a function name handled here (kind 0) stops.
    if (kind == 1 && message.Params().Count() > 0)
        OfferFieldChange(message);
    else if (kind == 0 && message.Params().Count() > 0 && RunFunctionName(message))
        return;
    TDcBinApi::Notify(kind, message);
}

void TVnDcApi::OfferFieldChange(TBinMsgArgObj& message)
{
    if (!GetVnGlo().TrackFieldChanges)
        return;
    IGroupRoot* root = FindVnRoot(message.Path().Root);
    // Values that change while the root is loading or the acquisition module is busy are not
    // offered to the document.
    if (!root || root->IsLoading() || root->AcquisitionBusy())
        return;
    const TDcFieldChange change = FieldChange(message);
    // The order matters: the first handler that returns true ends the offer, and the row handling
    // below sees only changes that none of them claimed.
    if (root->TablePathChanged(change) || root->AcquisitionWatchedPathChanged(change)
        || root->CompanyListFieldChanged(change) || root->AcquisitionValueChanged(change))
        return;
    const QString textPath = message.Path().GetAsText();
    if (textPath.contains(QLatin1String("fmRow")))
        root->AcquisitionRowChanged(change.Path, message.Params().Item(0).AsIntegerDefault(0), textPath);
}

// The function names the data API acts on itself; the session's external-function dispatcher
// still gets them afterwards.
bool TVnDcApi::RunFunctionName(TBinMsgArgObj& message)
{
    // A known name counts as handled even without a shell or group root, so Notify then keeps it
    // from the base class.
    const QString name = message.Params().Item(0).AsText();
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
        if (IGroupRoot* root = FindVnRoot(message.Path().Root))
            root->UpdateAcquisitionTables();
        return true;
    }
    return false;
}

bool TVnDcApi::ConvertFormInstances(int rootId, int kind)
{
    if (kind != kConvertYear && kind != kConvertPeriod && kind != kCloseYear)
        return false;
    // The last branch can stand for kConvertPeriod only because unknown kinds were turned away
    // above. For kCloseYear the flag read is "CloseYear" and the event sent "evCloseYear".
    const QString attribute = kind == kConvertYear    ? QStringLiteral("ConvertYear")
                              : kind == kCloseYear    ? QStringLiteral("CloseYear")
                                                      : QStringLiteral("ConvertPeriod");
    const QString event = QStringLiteral("ev") + attribute;
    std::vector<TDcFormInstance> instances;
    if (!DcListFormInstances(rootId, instances, false))
        return false;
    for (const TDcFormInstance& instance : instances) {
        TValuePath flag;
        if (!DcChildPath(instance.Path, attribute, flag) || !DcGetBool(flag))
            continue;
        TBinMsgArgObj children;
        children.SetPath(&DcAddressOf(instance.Path)->GetBinPath());
        if (!DcSendEngineMessage(children))
            continue;
        // Only children of kind akPage get the event. The result is true even when no instance had
        // its flag set.
        for (int i = 0; i < children.Params().Count(); ++i)
            if (children.Params().Item(i).Meta.Kind == akPage)
                DcInjectEvent(*NewDuzoAddressFromBinPath(children.Params().Item(i).Meta.Path(), true), event);
    }
    return true;
}
