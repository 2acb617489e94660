/*
 * Offers the forms engine's data as free functions, so that callers need not hold an API object.
 * Value and form calls mostly run a small lambda through WithApi or WithBinApi, which look the API
 * up afresh each time, while questions about the screen go through ActiveView. The field
 * procedures turn page and field numbers into a path with FieldPath and then use the path
 * procedures. A few calls go straight to the engine session, and TDcUpdateBracket ties the begin
 * and end of a conversion to a scope.
 */
#include "Engines/DuzoApi/DcProcedures.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "framework/PlatForm.h"
#include "framework/ProtoRoot.h"
#include "platform/Log.h"

using namespace vn::duzo;

namespace {

constexpr std::uint16_t kRequestFieldValue = 409;
constexpr std::uint16_t kRequestFieldNote = 5161;
constexpr int kMaxPageNameLength = 22;

// The active form view whose model is active, as the procedures ask it.
IDcActiveFormView* ActiveView()
{
    IDcActiveFormView* view = DcActiveFormView();
    return view && view->IsModelActive() ? view : nullptr;
}

// Runs the operation on the process-wide data API; the none value without one.
template <class R, class F>
R WithApi(R none, F operation)
{
    // R is deduced from the first argument alone, so the none value also fixes the return type.
    // DcGetNumber must pass 0.0: with a plain 0, R would be int and a value of 2.75 would come
    // back as 2. The same reason stands behind the int32_t(0) and std::intptr_t(0) arguments
    // below.
    TProtoDcApi* api = TProtoDcApi::Instance();
    return api ? operation(*api) : none;
}

// The same on the program's own data API, for its operations beyond the contract.
template <class R, class F>
R WithBinApi(R none, F operation)
{
    TDcBinApi* api = DcBinApi();
    return api ? operation(*api) : none;
}

// Page n, field m of a form instance of the current root, as the value path of its "value".
bool FieldPath(const QString& formId, int pageNo, int fieldNo, int instance, int row, TValuePath& path)
{
    // The lambda captures by reference, which is sound because WithBinApi runs it before
    // returning. The other lambdas here rely on the same.
    return WithBinApi(false, [&](TDcBinApi& api) {
        // Page 3 and field 12 become the names "sid3" and "F12". Group and endless names stay
        // empty, and row is passed on as given, -1 for a field outside an endless table.
        return api.LocateTextPath(CurrentRootIdOrNone(), formId, instance, QStringLiteral("sid%1").arg(pageNo),
                                  QString(), QString(), row, QStringLiteral("F%1").arg(fieldNo),
                                  QStringLiteral("value"), path);
    });
}

} // namespace

bool DcHasActiveFormView()
{
    return ActiveView() != nullptr;
}

bool DcViewHasPendingEdit()
{
    IDcActiveFormView* view = ActiveView();
    return view && view->HasPendingEdit();
}

void DcViewCommitEdit()
{
    if (IDcActiveFormView* view = ActiveView())
        view->CommitEdit();
}

// Path is left untouched when no view is active, so the result has to be checked before Path is
// used.
int DcActiveFieldPath(TValuePath& Path)
{
    IDcActiveFormView* view = ActiveView();
    return view ? view->ActiveFieldPath(Path) : 0;
}

void DcActivePagePath(TValuePath& Path, QString& PageName)
{
    // Clearing first makes the empty name a reliable sign of "none", even if the caller reuses a
    // string. Path is not reset, so it means nothing while the name is empty.
    PageName.clear();
    if (IDcActiveFormView* view = ActiveView()) {
        view->ActivePagePath(Path, PageName);
        // Cuts longer names only: a name of 30 characters keeps its first 22, one of 10 stays
        // whole.
        PageName.truncate(kMaxPageNameLength);
    }
}

void DcActiveFormPath(TValuePath& Path, QString& FormName)
{
    FormName.clear();
    if (IDcActiveFormView* view = ActiveView()) {
        view->ActiveFormPath(Path, FormName);
        FormName.truncate(kMaxFormNameLength);
    }
}

int DcActiveInstance()
{
    IDcActiveFormView* view = ActiveView();
    return view ? view->ActiveInstance() : -1;
}

std::intptr_t DcPostFieldRequest(const TValuePath& Path, int32_t Data)
{
    // The source record lives on this function's stack, so the pointer handed over is valid only
    // until the call returns.
    const TDcFieldAddress source{Path, Data};
    return WithBinApi(std::intptr_t(0), [&](TDcBinApi& api) {
        return api.PostPathRequest(kRequestFieldValue, &source, nullptr, 0);
    });
}

std::intptr_t DcRequestFieldNote()
{
    TValuePath path;
    TRequestRecord record;
    record.Kind = kRequestKindPath;
    record.RootId = CurrentRootIdOrNone();
    // This call does two jobs: it fills path, to which the record points, and its result becomes
    // the argument. Without an active view the argument is 0 and path stays as constructed, and
    // the request is still sent.
    record.Argument = DcActiveFieldPath(path);
    record.Path = &path;
    return WithBinApi(std::intptr_t(0), [&](TDcBinApi& api) {
        // Here the request record goes in the third argument and the source is null, the reverse
        // of DcPostFieldRequest.
        return api.PostPathRequest(kRequestFieldNote, nullptr, &record, 0);
    });
}

// Without a data API neither flag is written, so callers must initialise both.
void DcViewCommand(bool& CanGoBack, bool& CanGoForward)
{
    if (TProtoDcApi* api = TProtoDcApi::Instance())
        api->ViewCommand(CanGoBack, CanGoForward);
}

bool DcInjectEvent(const IDuzoAddress& Address, const QString& EventName)
{
    return InjectDuzoEvent(Address.GetBinPath(), EventName);
}

// In spite of the general name, the session is asked for children only; a message meant for
// another command does not belong here.
bool DcSendEngineMessage(TBinMsgArgObj& Message)
{
    return GetDuzoInterface().GetChildren(Message);
}

int RootIdOrNone(int RootId)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    TProtoRoot* root = app ? app->FindRoot(RootId) : nullptr;
    // Answering the root's own id instead of the argument turns the -1 shorthand into a real id:
    // with root 4 current, -1 gives 4.
    return root ? root->RootId() : -1;
}

int CurrentRootIdOrNone()
{
    return RootIdOrNone(-1);
}

bool DcBeginConversion(int RootId)
{
    TValuePath path;
    // The API takes a path, but only the root matters here, so just the first word is set.
    // DcEndConversion builds its path the same way, and the two must be given the same root.
    path.Words[0] = RootId;
    return WithBinApi(false, [&](TDcBinApi& api) { return api.BeginConversion(path); });
}

bool DcEndConversion(int RootId)
{
    TValuePath path;
    path.Words[0] = RootId;
    return WithBinApi(false, [&](TDcBinApi& api) { return api.EndConversion(path); });
}

// A negative id, such as the -1 of CurrentRootIdOrNone, makes a bracket that does nothing, so
// callers need no test of their own.
TDcUpdateBracket::TDcUpdateBracket(int RootId) : m_rootId(RootId)
{
    // Without a data API there is no session either, and none is made for the bracket.
    if (RootId < 0 || !DcBinApi())
        return;
    // The flags have to be saved before the conversion begins, since beginning it may change them.
    // m_open then records whether the engine accepted the begin; if not, the destructor sends no
    // end and restores nothing.
    m_flags = GetDuzoInterface().Flags();
    m_open = DcBeginConversion(RootId);
}

TDcUpdateBracket::~TDcUpdateBracket()
{
    if (!m_open)
        return;
    try {
        // The end comes before the flags are restored, so that the engine's closing computation
        // runs under the bracket's flags and cannot overwrite the restored ones.
        DcEndConversion(m_rootId);
        // The data API may have gone away while the bracket was open, so it is looked up again
        // before the session is touched.
        if (DcBinApi()) {
            TDuzoInterface& session = GetDuzoInterface();
            constexpr quint16 kBracketFlags = dsfMuteMode | dsfEvalOn;
            // Takes only the mute and evaluation bits from the saved flags and all others from the
            // current ones. If mute was off at the start it is off again now, while an unrelated
            // flag set inside the bracket stays set. The cast is needed because the bit operators
            // work in int.
            session.SetStateFlags(quint16((session.Flags() & ~kBracketFlags) | (m_flags & kBracketFlags)));
        }
    } catch (const std::exception& error) {
        // A destructor must not throw; the engine computed what it could, and the failure is kept.
        vn::LogLine(QStringLiteral("TDcUpdateBracket: ending the bracket failed: ") + QString::fromUtf8(error.what()));
    }
}

bool DcLocatePath(int RootId, const QString& FormId, int Instance, const QString& Page, int EndlessRow,
                  const QString& Field, const QString& Attribute, TValuePath& Path)
{
    return WithApi(false, [&](TProtoDcApi& api) {
        return api.LocatePath(RootId, FormId, Instance, Page, EndlessRow, Field, Attribute, Path);
    });
}

// The parameter order differs from DcLocatePath: Path comes fourth, Attribute stands before Field,
// and Page is last. Since these are strings, arguments copied from a DcLocatePath call can compile
// and still address the wrong value.
bool DcLocatePathText(int RootId, const QString& FormId, int Instance, TValuePath& Path, const QString& Attribute,
                      const QString& Field, int EndlessRow, const QString& Page)
{
    return WithBinApi(false, [&](TDcBinApi& api) {
        return api.LocateTextPath(RootId, FormId, Instance, Page, QString(), QString(), EndlessRow, Field, Attribute,
                                  Path);
    });
}

bool DcChildPath(const TValuePath& Path, const QString& Name, TValuePath& Child)
{
    return WithBinApi(false, [&](TDcBinApi& api) { return api.ChildPath(Path, Name, Child); });
}

bool DcParsePath(const QString& Text, TValuePath& Path)
{
    return WithBinApi(false, [&](TDcBinApi& api) { return api.ParsePath(Text, Path); });
}

QString DcGetPathText(const TValuePath& Path)
{
    return WithApi(QString(), [&](TProtoDcApi& api) { return api.GetPathText(Path); });
}

QString DcFormPathText(int RootId)
{
    return WithBinApi(QString(), [&](TDcBinApi& api) { return api.ExcludesText(RootId); });
}

bool DcGetBool(const TValuePath& Path)
{
    return WithApi(false, [&](TProtoDcApi& api) { return api.GetBool(Path); });
}

QString DcGetDateText(const TValuePath& Path, int DateFormat)
{
    return WithApi(QString(), [&](TProtoDcApi& api) { return api.GetDateText(Path, DateFormat); });
}

QString DcGetName(const TValuePath& Path)
{
    return WithApi(QString(), [&](TProtoDcApi& api) { return api.GetName(Path); });
}

double DcGetNumber(const TValuePath& Path)
{
    return WithApi(0.0, [&](TProtoDcApi& api) { return api.GetNumber(Path); });
}

int32_t DcGetInteger(const TValuePath& Path)
{
    return WithApi(int32_t(0), [&](TProtoDcApi& api) { return api.GetInteger(Path); });
}

QString DcGetText(const TValuePath& Path)
{
    return WithApi(QString(), [&](TProtoDcApi& api) { return api.GetText(Path); });
}

double DcGetFloat(const TValuePath& Path)
{
    return WithApi(0.0, [&](TProtoDcApi& api) { return api.GetFloat(Path); });
}

QString DcGetDisplayText(const TValuePath& Path)
{
    return WithApi(QString(), [&](TProtoDcApi& api) { return api.GetDisplayText(Path); });
}

QString DcFormatValueText(const TValuePath& Path)
{
    return WithBinApi(QString(), [&](TDcBinApi& api) { return api.FormatValueText(Path); });
}

QString DcFormatValue(const TValuePath& Path, int Width, bool KeepTrailingZeros, int MinimumDecimals, int Decimals,
                      int Options, int DateFormat)
{
    return WithApi(QString(), [&](TProtoDcApi& api) {
        return api.FormatValue(Path, Width, KeepTrailingZeros, MinimumDecimals, Decimals, Options, DateFormat);
    });
}

int DcValueType(const TValuePath& Path)
{
    // Without an API the value counts as text, which keeps callers off the numeric branches. The
    // cast to int makes R an int, matching the return type.
    return WithBinApi(int(ftString), [&](TDcBinApi& api) { return api.FieldTypeOf(Path); });
}

int DcGetValueStatus(const TValuePath& Path)
{
    return WithApi(0, [&](TProtoDcApi& api) { return api.GetValueStatus(Path); });
}

bool DcIsEmptyValue(const TValuePath& Path)
{
    // The none value is true here, unlike in the other tests: without an API there is nothing to
    // read, so the value is empty.
    return WithApi(true, [&](TProtoDcApi& api) { return api.IsEmptyValue(Path); });
}

bool DcIsUnset(const TValuePath& Path)
{
    return WithApi(false, [&](TProtoDcApi& api) { return api.IsUnset(Path); });
}

bool DcIsNothing(const TValuePath& Path)
{
    return WithApi(false, [&](TProtoDcApi& api) { return api.IsNothing(Path); });
}

bool DcSetBoolean(const TValuePath& Path, bool Value)
{
    return WithApi(false, [&](TProtoDcApi& api) { return api.SetBoolean(Path, Value); });
}

bool DcSetInteger(const TValuePath& Path, int32_t Value)
{
    return WithApi(false, [&](TProtoDcApi& api) { return api.SetInteger(Path, Value); });
}

bool DcSetFloat(const TValuePath& Path, double Value)
{
    return WithApi(false, [&](TProtoDcApi& api) { return api.SetFloat(Path, Value); });
}

bool DcSetUndefined(const TValuePath& Path)
{
    return WithApi(false, [&](TProtoDcApi& api) { return api.SetUndefined(Path); });
}

bool DcSetString(const TValuePath& Path, const QString& Text)
{
    return WithApi(false, [&](TProtoDcApi& api) { return api.SetString(Path, Text); });
}

bool DcSetAttribute(const TValuePath& Path, int Value)
{
    return WithApi(false, [&](TProtoDcApi& api) { return api.SetAttribute(Path, Value); });
}

QString DcGetFieldDateText(const QString& FormId, int PageNo, int FieldNo, int Instance, int Row)
{
    TValuePath path;
    // An unresolved field and a date of 0 both come out as an empty text.
    return FieldPath(FormId, PageNo, FieldNo, Instance, Row, path) ? DcGetDateText(path, 3) : QString();
}

double DcGetFieldFloat(const QString& FormId, int PageNo, int FieldNo, int Instance, int Row)
{
    TValuePath path;
    if (!FieldPath(FormId, PageNo, FieldNo, Instance, Row, path))
        return 0;
    // The core keeps amounts as whole numbers.
    return (DcValueType(path) & 0x7F) == ftAmount ? double(DcGetInteger(path)) : DcGetFloat(path);
}

bool DcSetFieldFloat(const QString& FormId, int PageNo, int FieldNo, double Value, int Instance, int Row)
{
    TValuePath path;
    // The && keeps the write from running on an unresolved path; false therefore means either that
    // the field was not found or that the engine refused the value.
    return FieldPath(FormId, PageNo, FieldNo, Instance, Row, path) && DcSetFloat(path, Value);
}

bool DcSetFieldString(const QString& FormId, int PageNo, int FieldNo, const QString& Text, int Instance, int Row)
{
    TValuePath path;
    return FieldPath(FormId, PageNo, FieldNo, Instance, Row, path) && DcSetString(path, Text);
}

bool DcListFormInstances(int RootId, std::vector<TDcFormInstance>& List, bool Sorted)
{
    if (RootIdOrNone(RootId) == -1)
        return false;
    // The engine's list is owned here and freed on return, so the loop builds new entries from
    // each item instead of keeping references to it. A root without forms gives true and adds
    // nothing.
    const std::unique_ptr<TFormInstanceObjectList> instances = GetDuzoInterface().GetFormInstances(RootId, Sorted);
    for (int i = 0; i < instances->Count(); ++i) {
        TFormInstanceObject& instance = instances->Item(i);
        List.push_back({instance.FormId.left(kMaxFormNameLength), DcPathOf(instance.Address->GetBinPath())});
    }
    return true;
}

void DcListInstances(int RootId, const QString& FormId, TDuzoInstanceList& List)
{
    // List is left as it is without a data API, so a list that was filled before keeps its old
    // entries.
    if (TDcBinApi* api = DcBinApi())
        api->FormInstances(RootId, FormId, List);
}

int DcLastInstance(int RootId, const QString& FormId)
{
    return WithBinApi(0, [&](TDcBinApi& api) { return api.LastInstanceNo(RootId, FormId); });
}

int DcFirstFreeInstance(int RootId, const QString& FormId)
{
    return WithBinApi(0, [&](TDcBinApi& api) { return api.FreeInstanceNo(RootId, FormId); });
}

bool DcLocateForm(int RootId, const QString& FormId, int Instance, TValuePath& Path)
{
    return WithBinApi(false, [&](TDcBinApi& api) { return api.CreateFormInstance(RootId, FormId, Path, Instance); });
}

bool DcDeleteForm(int RootId, const QString& FormId, int Instance)
{
    return WithBinApi(false, [&](TDcBinApi& api) { return api.DeleteFormInstance(RootId, FormId, Instance); });
}

bool DcDeleteFormAtPath(const TValuePath& Path)
{
    // EngineCall39 is the contract's form deletion, which is why this works through WithApi while
    // DcDeleteForm needs the program's own API.
    return WithApi(false, [&](TProtoDcApi& api) { return api.EngineCall39(Path); });
}

bool DcFormExists(int RootId, const QString& FormId, int Instance)
{
    return WithBinApi(false, [&](TDcBinApi& api) { return api.FormExists(RootId, FormId, Instance); });
}

bool DcFindFormPath(int RootId, const QString& FormId, int Instance, TValuePath& Path)
{
    return WithBinApi(false, [&](TDcBinApi& api) { return api.FindFormAddress(RootId, FormId, Instance, Path); });
}

namespace {

// An id child of a form instance; -1 when the form is not found.
int FormIdChild(int rootId, const QString& formId, int instance, int (TDcBinApi::*read)(const TValuePath&))
{
    TValuePath path;
    // Empty page, field and attribute with row -1 address the form instance itself; the id is then
    // read relative to that path.
    if (!DcLocatePath(rootId, formId, instance, QString(), -1, QString(), QString(), path))
        return -1;
    // The member pointer chooses which id is read, so both callers share the lookup. The
    // parentheses around api.*read are required, because a call binds tighter than .* does.
    return WithBinApi(-1, [&](TDcBinApi& api) { return (api.*read)(path); });
}

} // namespace

int DcGetVlmId(int RootId, const QString& FormId, int Instance)
{
    return FormIdChild(RootId, FormId, Instance, &TDcBinApi::GetVlmId);
}

int DcGetDocumentId(int RootId, const QString& FormId, int Instance)
{
    return FormIdChild(RootId, FormId, Instance, &TDcBinApi::GetDocumentId);
}
