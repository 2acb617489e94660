#pragma once

#include "Engines/DuzoApi/DuzoInterface.h"
#include "framework/DataApi.h"

#include <QString>
#include <cstdint>
#include <vector>

class TDuzoInstanceList;
class TRequiredFormList;
struct TRequestRecord;

// A form instance: its form id and value path.
struct TDcFormInstance
{
    QString FormId;
    TValuePath Path;
};

// What a request about a value carries from its requester: the value path and a data word.
struct TDcFieldAddress
{
    TValuePath Path;
    int32_t Data = 0;
};

// The program's data API over the engine session: every read and write of a form value is one
// engine command on an address built from the value path (with an empty package name). Creating it
// creates the engine session with the root mode of "RootMode.txt" and installs the data API's
// hooks in the session: form creation and deletion, the conversion question, engine errors, data
// read, required forms and the core's notifications. An engine result code other than success and
// failure raises EDcEngineException with message 10433.
class TDcBinApi : public TProtoDcApi, private INotifyAppObserver
{
public:
    TDcBinApi();
    ~TDcBinApi() override;

    // ---- the contract ----
    bool LocateValue(int RootId, const QString& FormId, int Instance, const QString& Page, const QString& Group,
                     const QString& Endless, int EndlessRow, const QString& Field, const QString& Attribute,
                     TDcValueInfo& Info) override;
    bool LocateValueShort(int RootId, const QString& FormId, int Instance, const QString& Page, int EndlessRow,
                          const QString& Field, const QString& Attribute, TDcValueInfo& Info) override;
    QString GetDateText(const TValuePath& Path, int DateFormat) override;
    double GetFloat(const TValuePath& Path) override;
    double GetNumber(const TValuePath& Path) override;
    int32_t GetInteger(const TValuePath& Path) override;
    QString GetStringValue(const TValuePath& Path) override;
    QString GetText(const TValuePath& Path) override;
    // Older document streams belong to the older framework's reader, which this program has not.
    bool ReadStreamValue(QIODevice& Stream, int FileVersion) override;
    int GetValueStatus(const TValuePath& Path) override;
    QString GetDefinitionText(const TValuePath& Path) override;
    // Raises EDuzoException when the field does not exist.
    double GetFloatAt(int RootId, const QString& FormId, int Instance, const QString& Page, const QString& Group,
                      const QString& Endless, int EndlessRow, const QString& Field) override;
    // String fields, and Date and Ssn fields decoded; other field types raise EDuzoGetDataException.
    QString GetDisplayText(const TValuePath& Path) override;
    QString GetDisplayTextAtShort(int RootId, const QString& FormId, int Instance, const QString& Page,
                                  int EndlessRow, const QString& Field) override;
    QString GetDisplayTextAt(int RootId, const QString& FormId, int Instance, const QString& Page,
                             const QString& Group, const QString& Endless, int EndlessRow,
                             const QString& Field) override;
    bool GetBool(const TValuePath& Path) override;
    // FormatValue with trailing zeros kept when option 0x10 is set, minimum decimals = decimals.
    QString FormatValueShort(const TValuePath& Path, int Width, int Decimals, int Options, int DateFormat) override;
    QString FormatValue(const TValuePath& Path, int Width, bool KeepTrailingZeros, int MinimumDecimals,
                        int Decimals, int Options, int DateFormat) override;
    QString GetPathText(const TValuePath& Path) override;
    QString GetName(const TValuePath& Path) override;
    // Empty when the address does not exist or anything fails.
    QString GetTextAt(int RootId, const QString& FormId, int Instance, const QString& Page, const QString& Group,
                      const QString& Endless, int EndlessRow, const QString& Field,
                      const QString& Attribute) override;
    // Stores the Nothing marker.
    bool SetUndefined(const TValuePath& Path) override;
    bool SetFloat(const TValuePath& Path, double Value) override;
    // String fields take the text, Date and Ssn fields its encoded form (Nothing for the empty
    // text), Encoded fields the text as it is; other field types raise EDuzoSetDataException.
    bool SetString(const TValuePath& Path, const QString& Value) override;
    bool SetBoolean(const TValuePath& Path, bool Value) override;
    bool SetInteger(const TValuePath& Path, int32_t Value) override;
    bool SetText(const TValuePath& Path, const QString& Value) override;
    bool EngineCall27(int RootId, int UndoLevel) override;
    int EngineCall28(int RootId) override;
    bool SetAttribute(const TValuePath& Path, int Value) override;
    bool EngineCall30(int RootId) override;
    bool EngineCall31(int RootId) override;
    bool EngineCall32(int RootId) override;
    int EngineCall33(int RootId) override;
    bool LocatePath(int RootId, const QString& FormId, int Instance, const QString& Page, int EndlessRow,
                    const QString& Field, const QString& Attribute, TValuePath& Path) override;
    bool IsEmptyValue(const TValuePath& Path) override;
    bool IsUnset(const TValuePath& Path) override;
    bool IsNothing(const TValuePath& Path) override;
    bool SetValueArray(const TValuePath& Path, const QString& EventName) override;
    // Deletes the form instance between the session's pre- and post-delete observers.
    bool EngineCall39(const TValuePath& Path) override;
    bool EngineQuery306(const TValuePath& Path) override;
    bool EngineQuery309(const TValuePath& Path) override;
    bool EngineQuery308(const TValuePath& Path) override;
    bool EngineQuery307(const TValuePath& Path) override;
    // The form has a page before (after) the one shown: its "QFirstPage" ("QLastPage") is false.
    bool HasPreviousPage(const TValuePath& Path) override;
    bool HasNextPage(const TValuePath& Path) override;
    void ViewCommand(bool& CanGoBack, bool& CanGoForward) override;
    void Hook47() override {}

    // ---- operations of its own, most of them hooks of the engine session ----
    // Session flag 0x08 (the session records the instance of each form the core creates).
    virtual void SetSessionFlag8(bool Value);
    virtual void SetSessionFlag16(bool Value);
    virtual void BeforeDeleteForm(const IDuzoAddress& Address);
    virtual void AfterDeleteForm(const IDuzoAddress& Address);
    // The value path of the address (group and endless group empty); zeros and false when none.
    virtual bool LocatePathParts(int RootId, const QString& FormId, int Instance, const QString& Page,
                                 int EndlessRow, const QString& Field, const QString& Attribute, TValuePath& Path);
    virtual bool BeginConversion(const TValuePath& Path);
    virtual bool EndConversion(const TValuePath& Path);
    virtual bool EngineCall319(int Number, const TValuePath& Path);
    virtual void AfterCommand319(int Number);
    virtual void BeforeCommand319(int Number);
    // Asked when a new form requires others; true lets them be created.
    virtual bool RequiredForms(const TRequiredFormList& Required, const QString& ExcludesText);
    // A form instance was created (by the program or the core): its document ids and case
    // children, then the root tells its views, when an application object exists.
    virtual void FormCreated(const QString& FormName, const TValuePath& Path);
    // Whether the core may create the form; true.
    virtual bool PreCreateFormQuery(const QString& FormName, const TValuePath& Path);
    virtual bool IsFormExcluded(int RootId, const QString& FormId, QString& ExcludesText);
    virtual QString GetRequiresText(int RootId, const QString& FormId, int Instance);
    // Command 314: the root's data from the file; Text comes back with the file's version.
    virtual bool LoadRootFromFile(int RootId, const QString& FileName, QString& Text);
    // The form-data storage entry has read a root.
    virtual void RootLoaded(int RootId);
    // Stores the number of the path's field as its value, by field type.
    virtual void FillWithFieldNumber(const TValuePath& Path);
    // Raises EDcEngineException with message 10433: code, field of the active form view, command,
    // path text and detail.
    virtual void EngineError(int Code, int Command, const QString& Detail, const TBinMsgArgObj* Bin,
                             const TStrToBinMsgArgObj* Str);
    // Unless a conversion runs: EnsureDocumentIds, then LinkCaseChildren.
    virtual void AfterFormCreated(const TValuePath& Path, const QString& FormName);
    // True while no conversion runs; otherwise the conversion's answer.
    virtual bool ConversionQuestion(int Kind, TBinMsgArgObj& Message);
    // The core's notifications; "data changed" (5) asks the main window to refresh (command 5269).
    void Notify(quint8 Kind, TBinMsgArgObj& Message) override;

    // ---- operations the DC procedures, the roots and the application layers use ----
    // The integer of the child "QDocumentID", "QVLMID" or "QueryOverViewID"; -1 without the child.
    int GetDocumentId(const TValuePath& Path);
    int GetVlmId(const TValuePath& Path);
    int GetQueryOverviewId(const TValuePath& Path);
    // A new form's ids: the document and VLM it names, and a new query-overview document of its root.
    void EnsureDocumentIds(const TValuePath& Path, const QString& FormName);
    // Its three steps. A form keeps an id it holds; the root names the id of the document or VLM
    // name the form holds, and makes the query-overview document.
    void SetDocumentIdByName(const TValuePath& Path, const QString& FormName);
    void SetVlmIdByName(const TValuePath& Path);
    void SetQueryOverviewId(const TValuePath& Path, const QString& FormName);
    // A new case parent creates the children its "QCaseChildList" names and links them to itself.
    void LinkCaseChildren(const TValuePath& Path, const QString& FormName);
    // An entry ("FORM", n) of a case child list: the form between the first two double quotes, the
    // instance between the comma and the closing parenthesis.
    static bool ParseCaseChildEntry(const QString& Entry, QString& Form, int& Instance);
    // Converts the text path of the address (command 501); the path is copied out in any case.
    bool LocateTextPath(int RootId, const QString& FormId, int Instance, const QString& Page, const QString& Group,
                        const QString& Endless, int EndlessRow, const QString& Field, const QString& Attribute,
                        TValuePath& Path);
    // A value path from its text form; false when it names no root.
    bool ParsePath(const QString& Text, TValuePath& Path);
    // Display text by field type, without options.
    QString FormatValueText(const TValuePath& Path);
    // The path of the named child; false (and an unset path) when there is none.
    bool ChildPath(const TValuePath& Path, const QString& ChildName, TValuePath& Child);
    // The field type code of the path; 9 (String) when the engine refuses.
    int FieldTypeOf(const TValuePath& Path);
    QString FormIdOfPath(const TValuePath& Path);
    bool CreateFormInstance(int RootId, const QString& FormId, TValuePath& Path, int Instance);
    bool DeleteFormInstance(int RootId, const QString& FormId, int Instance);
    bool FormExists(int RootId, const QString& FormId, int Instance);
    bool FindFormAddress(int RootId, const QString& FormId, int Instance, TValuePath& Path);
    void FormInstances(int RootId, const QString& FormId, TDuzoInstanceList& List);
    int LastInstanceNo(int RootId, const QString& FormId);
    int FreeInstanceNo(int RootId, const QString& FormId);
    QString ExcludesText(int RootId);
    // Sends platform request 5118 with the code to the main window: a request record about the
    // Source's value (kind 7), or the Ready record when there is no source. 0 without an
    // application object or a record.
    std::intptr_t PostPathRequest(std::uint16_t Code, const TDcFieldAddress* Source, const TRequestRecord* Ready,
                                  int32_t Value);
    bool SetValueFromText(const TValuePath& Path, const QString& Text);
    // Command 331: the form instances of a data file, with their form, root and instance.
    bool ListFileForms(int RootId, const QString& FileName, const QString& Text, std::vector<TDcFormInstance>& List);

private:
    void InstallHooks(TDuzoInterface& session);

    int m_postCreateHandle = 0;
    int m_preDeleteHandle = 0;
    int m_postDeleteHandle = 0;
};

// The process-wide data API when it is the program's own; nullptr otherwise.
TDcBinApi* DcBinApi();

// A value as the engine sent it: its value type, and the value in the member that type uses
// (whole numbers and Booleans in Integer, floats in Float, texts in Text).
struct TDcValue
{
    int ValueType = 0;
    int64_t Integer = 0;
    double Float = 0;
    QString Text;
};
TDcValue DcValueOf(const TBinParamObj& Param);

// Value paths and engine addresses of one another.
TValuePath DcPathOf(const TBinPathObj& Path);
IDuzoAddressPtr DcAddressOf(const TValuePath& Path);
// Command 316: the named event at the path.
bool InjectDuzoEvent(const TBinPathObj& Path, const QString& EventName);
