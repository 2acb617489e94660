#pragma once

#include "Engines/DuzoApi/DcBinApi.h"

#include <QString>
#include <vector>

class IDuzoAddress;
class TBinMsgArgObj;
class TDuzoInstanceList;

// The DC procedures: how the application, the roots, the addresses and the form documents read and
// write form values and ask about the active data-entry form view. Most forward to the
// process-wide data API; without one they answer their "none" value (false, 0, -1 or empty).

// ---- the active form view (none: no data-entry monitor with an active form view) ----
bool DcHasActiveFormView();
bool DcViewHasPendingEdit();
void DcViewCommitEdit();
// The focused field's path; answers the view's result, 0 for none.
int DcActiveFieldPath(TValuePath& Path);
// The shown page's path and name (at most 22 characters); an empty name for none.
void DcActivePagePath(TValuePath& Path, QString& PageName);
// The shown form's path and name (at most 18 characters); an empty name for none.
void DcActiveFormPath(TValuePath& Path, QString& FormName);
// The instance shown; -1 for none.
int DcActiveInstance();

// ---- requests to the application ----
// Request 409 about the value at the path, with a data word.
std::intptr_t DcPostFieldRequest(const TValuePath& Path, int32_t Data);
// Request 5161: the field note of the active field.
std::intptr_t DcRequestFieldNote();
void DcViewCommand(bool& CanGoBack, bool& CanGoForward);
bool DcInjectEvent(const IDuzoAddress& Address, const QString& EventName);
// Command 311: the children of the message's path come back in the message.
bool DcSendEngineMessage(TBinMsgArgObj& Message);

// ---- roots ----
// The id of the open root with that id (-1: the current root); -1 when there is none.
int RootIdOrNone(int RootId);
int CurrentRootIdOrNone();
bool DcBeginConversion(int RootId);
bool DcEndConversion(int RootId);

// The forms engine's update bracket of a root for as long as the object lives: writes inside it
// leave the formulas that read every company (the group's sums and searches) to the bracket's end,
// which computes each of them once. The end is sent whatever happens in between, an exception
// included. Brackets nest; the engine computes at the outermost end, and the session's mute and
// evaluation flags are as the bracket found them when it ends, so a bracket inside a conversion
// leaves the conversion muted.
class TDcUpdateBracket
{
public:
    explicit TDcUpdateBracket(int RootId);
    ~TDcUpdateBracket();
    TDcUpdateBracket(const TDcUpdateBracket&) = delete;
    TDcUpdateBracket& operator=(const TDcUpdateBracket&) = delete;

private:
    int m_rootId = -1;
    bool m_open = false;
    quint16 m_flags = 0;
};

// ---- paths ----
bool DcLocatePath(int RootId, const QString& FormId, int Instance, const QString& Page, int EndlessRow,
                  const QString& Field, const QString& Attribute, TValuePath& Path);
bool DcLocatePathText(int RootId, const QString& FormId, int Instance, TValuePath& Path, const QString& Attribute,
                      const QString& Field, int EndlessRow, const QString& Page);
bool DcChildPath(const TValuePath& Path, const QString& Name, TValuePath& Child);
bool DcParsePath(const QString& Text, TValuePath& Path);
QString DcGetPathText(const TValuePath& Path);
// The root's exclusion text.
QString DcFormPathText(int RootId);

// ---- values at a path ----
bool DcGetBool(const TValuePath& Path);
QString DcGetDateText(const TValuePath& Path, int DateFormat);
QString DcGetName(const TValuePath& Path);
double DcGetNumber(const TValuePath& Path);
int32_t DcGetInteger(const TValuePath& Path);
QString DcGetText(const TValuePath& Path);
double DcGetFloat(const TValuePath& Path);
QString DcGetDisplayText(const TValuePath& Path);
QString DcFormatValueText(const TValuePath& Path);
QString DcFormatValue(const TValuePath& Path, int Width, bool KeepTrailingZeros, int MinimumDecimals, int Decimals,
                      int Options, int DateFormat);
// The field type code; callers use its low 7 bits.
int DcValueType(const TValuePath& Path);
int DcGetValueStatus(const TValuePath& Path);
bool DcIsEmptyValue(const TValuePath& Path);
bool DcIsUnset(const TValuePath& Path);
bool DcIsNothing(const TValuePath& Path);
bool DcSetBoolean(const TValuePath& Path, bool Value);
bool DcSetInteger(const TValuePath& Path, int32_t Value);
bool DcSetFloat(const TValuePath& Path, double Value);
bool DcSetUndefined(const TValuePath& Path);
bool DcSetString(const TValuePath& Path, const QString& Text);
bool DcSetAttribute(const TValuePath& Path, int Value);

// ---- field values of a form instance of the current root: page n, field m, endless row (-1 none) ----
QString DcGetFieldDateText(const QString& FormId, int PageNo, int FieldNo, int Instance, int Row);
// Amount fields are read as integers; 0 when the field does not resolve.
double DcGetFieldFloat(const QString& FormId, int PageNo, int FieldNo, int Instance, int Row);
bool DcSetFieldFloat(const QString& FormId, int PageNo, int FieldNo, double Value, int Instance, int Row);
bool DcSetFieldString(const QString& FormId, int PageNo, int FieldNo, const QString& Text, int Instance, int Row);

// ---- form instances ----
// False when the root is not open; else appends the root's form instances.
bool DcListFormInstances(int RootId, std::vector<TDcFormInstance>& List, bool Sorted);
void DcListInstances(int RootId, const QString& FormId, TDuzoInstanceList& List);
int DcLastInstance(int RootId, const QString& FormId);
int DcFirstFreeInstance(int RootId, const QString& FormId);
// The existing instance's path, or the path of the instance created.
bool DcLocateForm(int RootId, const QString& FormId, int Instance, TValuePath& Path);
bool DcDeleteForm(int RootId, const QString& FormId, int Instance);
bool DcDeleteFormAtPath(const TValuePath& Path);
bool DcFormExists(int RootId, const QString& FormId, int Instance);
bool DcFindFormPath(int RootId, const QString& FormId, int Instance, TValuePath& Path);
// The form's "QVLMID" ("QDocumentID"); -1 when the form is not found.
int DcGetVlmId(int RootId, const QString& FormId, int Instance);
int DcGetDocumentId(int RootId, const QString& FormId, int Instance);
