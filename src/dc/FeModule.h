#pragma once

#include "framework/ProtoForm.h"
#include "dc/RawRecords.h"
#include "framework/legacy/LegacyDate.h"
#include "System/Base/storage/StorageEntry.h"

#include <QString>
#include <cstdint>
#include <memory>

class TField;
class TForm;
class TFePage;

// Notification codes a module sends as platform request 5118.
constexpr std::uint16_t kNotifyFieldValueChanged = 5139;
constexpr std::uint16_t kNotifyEndlessRowDeleted = 5142;
constexpr std::uint16_t kNotifyEndlessFieldRefreshed = 5145;
constexpr std::uint16_t kNotifyEndlessRowDeleting = 5146;
constexpr std::uint16_t kNotifyCommitFieldEdit = 5153;
constexpr std::uint16_t kNotifyFieldEditPending = 5156;
constexpr std::uint16_t kNotifyCurrentFieldChanged = 5159;
constexpr std::uint16_t kNotifyQueryFirst = 5162; // 5162-5165: Query(1)-Query(4)
constexpr std::uint16_t kNotifyFormListChanged = 5167;
constexpr std::uint16_t kNotifyFormRecalculated = 5173;
// Window commands a module handles.
constexpr std::uint16_t kCommandOpenFormPage = 5265;
constexpr std::uint16_t kCommandRecalculateForm = 9990;

// The 40-byte record every module notification carries (other bytes 0).
#pragma pack(push, 1)
struct TModuleNotification
{
    std::uint8_t ModuleNumber = 0;
    std::uint8_t Reserved1[3] = {};
    std::int32_t RootId = -1;
    std::uint8_t PageNumber = 0;
    std::uint8_t Reserved2 = 0;
    std::uint16_t Instance = 0;
    std::uint32_t FieldRef = 0;
    std::uint8_t Reserved3[4] = {};
    std::int32_t Extra = 0;
    std::uint8_t Reserved4[16] = {};
};
#pragma pack(pop)
static_assert(sizeof(TModuleNotification) == 40);

// A module: the framework forms of one module letter inside an Fe document root. It finds pages
// and fields by number, reads and writes field values by type with change notification, keeps an
// update nesting counter and creates form instances. Failures are shown as numbered messages and
// answer the empty value; nothing raises.
class TResMod : public TProtoModule
{
public:
    // capacity: the most forms the module holds.
    TResMod(int moduleNumber, int capacity);
    ~TResMod() override;

    int ModuleNumber() const { return m_moduleNumber; }
    QChar ModuleLetter() const { return ModuleLetterOfNumber(m_moduleNumber); }
    int UpdateCount() const { return m_updateCount; }
    TForm* FormAt(int index) const;

    // The first form of that instance whose page list holds the page; its page.
    TFePage* FindPage(int page, int instance) const;
    // The page's field, its row selected; message 10092 "F1256" for a missing page.
    TField* GetField(int page, int instance, std::uint32_t fieldRef);
    bool HasField(int page, int instance, std::uint32_t fieldRef);
    // The type letter; 0 without a field.
    QChar FieldType(int page, int instance, std::uint32_t fieldRef);

    void SetNumber(int page, int instance, bool notify, double value, std::uint32_t fieldRef);
    void SetText(int page, int instance, bool notify, const QString& text, std::uint32_t fieldRef);
    void SetDate(int page, int instance, bool notify, const TLegacyDate& date, std::uint32_t fieldRef);
    void SetMemo(int page, int instance, const QString& text, std::uint32_t fieldRef);
    void SetToggle(int page, int instance, bool notify, std::uint8_t value, std::uint32_t fieldRef);
    QString GetText(int page, int instance, std::uint32_t fieldRef);
    // The memo; empty when it is longer than bufferSize.
    QString GetMemo(int page, int instance, int bufferSize, std::uint32_t fieldRef);
    double GetNumber(int page, int instance, std::uint32_t fieldRef);
    TLegacyDate GetDate(int page, int instance, std::uint32_t fieldRef);
    std::uint8_t GetToggle(int page, int instance, std::uint32_t fieldRef);
    void SetCurrentField(int page, int instance, std::uint32_t fieldRef);
    // An endless field refreshes its rows (notification 5145); message 10087 "F1293" otherwise.
    void RefreshEndlessField(int page, int instance, std::uint32_t fieldRef);

    // Exact comparison of the id (at most 18 characters) and the instance.
    TForm* FindForm(const QString& name, int instance) const;
    bool FormExists(const QString& name, int instance) const { return FindForm(name, instance) != nullptr; }
    // Over the forms whose id is FormIdOfPageName(name); found false (and 0) when none.
    int LowestInstance(const QString& name, bool* found = nullptr) const;
    int HighestInstance(const QString& name) const;
    // Over the modules of the root: the first page of that instance whose page name equals the
    // first 8 characters of the name, padded with blanks.
    TFePage* FindPageInRoot(const QString& name, int instance) const;
    // Kinds 1-4: the answer of notifications 5162-5165 (5163 the current page, 5164 the form).
    std::intptr_t Query(int kind);
    std::intptr_t Notify(std::uint16_t code, int page, TObject* target, std::int32_t extra, std::uint32_t fieldRef,
                         int instance);

    // Makes the module's root current and the module the root's current module.
    bool MakeCurrent();
    void BeginUpdate();
    // Never below 0; reaching 0 calls OnEndUpdate with the module current.
    void EndUpdate();
    // Nil for instance 0 without such a form; message 10091 "F1282" when full or unknown.
    TForm* CreateForm(const TRawFormRecord& record, int instance, int shown);

    virtual bool IsAvailable() { return true; }
    virtual void MarkModified() { SetModified(true); }
    virtual bool IsPersistent() { return true; }
    virtual bool CanCreateForm(const QString&) { return true; }
    virtual int FormListKind() { return 1; }
    virtual std::unique_ptr<TForm> NewFormObject(int rootId, const QString& name, int shown, int instance);

    // ---- what the form view asks of the module ----
    TProtoDataContainer* FindField(std::uint8_t pageNo, int instance, int fieldNo) override;
    void FieldChanged(std::uint8_t pageNo, int instance, int fieldNo) override;
    void StoreNumber(std::uint8_t pageNo, int instance, bool isNothing, double value, int fieldNo) override;
    void StoreDate(std::uint8_t pageNo, int instance, bool isNothing, const QByteArray& date, int fieldNo) override;
    void StoreText(std::uint8_t pageNo, int instance, bool isNothing, const QString& text, int fieldNo) override;
    void FocusField(std::uint8_t pageNo, int instance, int fieldNo) override;
    // The hooks run with this module current; the previous root and module are current after.
    void PageEntered(std::uint8_t pageNo, int instance) override;
    void PageLeft(std::uint8_t pageNo, int instance) override;
    void FieldEntered(int page, int instance, std::uint32_t fieldRef);
    void Activated(int a, int b);

protected:
    virtual void OnFieldEntered(int /*page*/, int /*instance*/, std::uint32_t /*fieldRef*/) {}
    virtual void OnActivated(int /*a*/, int /*b*/) {}
    virtual void OnPageEntered(int /*page*/, int /*instance*/) {}
    virtual void OnPageLeft(int /*page*/, int /*instance*/) {}
    virtual void OnBeginUpdate() {}
    virtual void OnEndUpdate() {}
    virtual void OnFormCreated(const QString&, int) {}
    // Message `number` with the tag and the module letter, page, instance and field.
    void ReportFieldError(const QString& tag, int number, int page, int instance, std::uint32_t fieldRef) const;
    // Runs the action with this module current, then makes the remembered module and root current.
    void WithModuleCurrent(const std::function<void()>& action);

private:
    void LinkTargets(int page, int instance, TField& field, double oldValue, double value);

    int m_moduleNumber;
    int m_updateCount = 0;
};

// A module that is stored: the entry "FE_MODULE" (an empty stream) followed by an "FE_FORM" entry
// per form.
class TFeModule : public TResMod, public IStorageWriteEntry
{
public:
    using TResMod::TResMod;

    // Itself, then each saved form, in list order.
    void CollectStorageEntries(IStorageWriteManager* collector) override;
    virtual bool CanConvertForm(const QString&, int) { return true; }
    virtual bool IsFormSaved(const QString&) { return true; }
    virtual void ReadModuleTrailer(QIODevice&, int /*seVer*/, const QString& /*fileVersion*/) {}
    virtual void WriteModuleData(QIODevice&) {}
    // A stored form whose values need conversion: field by field into the form found or created.
    bool ReadFormConverted(QIODevice& stream, const QString& formId, int seVer, int shown, int instance);
    // The form records of a module in a versioned stream up to "ZZZZ", then the trailer.
    void ReadLegacyModule(QIODevice& stream, int seVer, const QString& fileVersion, bool convert);

    QString GetEntryType() const override { return QStringLiteral("FE_MODULE"); }
    QString GetDescription() const override { return QStringLiteral("Form Engine Module"); }
    bool HasStreams() override { return IsPersistent(); }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) override;
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode info, TWriteSettings& settings) override;
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    TForm* FindOrCreateForReading(const QString& formId, int instance, std::uint8_t flags, int shown);
};

// The module with endless rows, page navigation, captions and form deletion.
class TModule : public TFeModule
{
public:
    using TFeModule::TFeModule;

    virtual bool IsEnabled() { return true; }
    virtual bool ClosesWindowOnDelete(const QString&) { return true; }
    virtual bool OwnsFormWindows() { return true; }
    // Message 10090 "F1295" when there is no such form.
    void DeleteForm(const QString& name, int instance);
    // Message 10088 "F1294" for a field that is not endless, 10087 "F1292" when the row stays.
    void DeleteEndlessRow(int page, int instance, std::uint32_t fieldRef);
    // With target 0 the next page of the form without page flag 8 in the direction.
    TFePage* NeighbourPageOf(int page, int target, bool forward, int instance);
    QString PageCaption(std::uint8_t pageNo) override;
    QString PageTitle(std::uint8_t pageNo, int instance) override;
    QString PageDescription(int page, int instance);
    QString FormCaption(const QString& name, int instance) const;
    // Commands 5265 (open form page) and 9990 (recalculate the current form).
    void HandleCommand(TMessage& message) override;
};

// The current root's current module; nullptr when there is none.
TResMod* CurrentFeModule();
// The module of a root (-1 the current) and module letter; nullptr when there is none.
TResMod* FeModuleOf(int rootId, QChar letter);
// FormIdOfPageName completes a page name; these read the package records.
QString PageNameOf(QChar letter, int page);
QString PageListOfForm(const QString& formId);
int InstanceFieldOfForm(const QString& formId);
bool FormIsMultiInstance(const QString& formId);

// ---- on the current module (the module of a root and letter for the "In" and "Of" forms) ----
QString GetFieldText(int page, int instance, std::uint32_t fieldRef);
bool FieldHasFlag200(int page, int instance, std::uint32_t fieldRef);
void SetMemoText(int page, int instance, std::uint32_t fieldRef, const QString& text);
// The memo's length for a memo field, else 0.
int MemoLength(int page, int instance, std::uint32_t fieldRef);
QString GetMemoText(int page, int instance, std::uint32_t fieldRef);
QString GetMemoTextOf(int rootId, QChar letter, int page, std::uint32_t fieldRef, int instance);
// The form of the current root recalculates with its module current.
void RecalculateForm(const QString& formId, int instance);
void RecalculateFormIn(int rootId, const QString& formId, int instance);
// A form that exists is deleted when its module owns form windows, else recalculated.
void RemoveOrRecalculateForm(int rootId, const QString& formId, int instance);
// The form that owns the page gets the shown number when its record has an instance field.
void SetShownNumber(int page, int instance, int value);
void SetShownNumberIn(int rootId, QChar letter, int page, int value, int instance);
void SetFormFlagsOf(int rootId, const QString& formId, int instance, std::uint8_t value);
// The form's flags byte, else the record's default, else 0.
std::uint8_t FormFlagsOf(const QString& formId, int instance);
// A field of an endless group (flag 0x20) with a non-zero reference.
bool IsEndlessField(int page, int instance, std::uint32_t fieldRef);
bool IsEndlessFieldIn(int rootId, QChar letter, int page, std::uint32_t fieldRef, int instance);
int EndlessRowCountIn(int rootId, QChar letter, int page, std::uint32_t fieldRef, int instance);
void RefreshEndlessFieldOf(int page, int instance, std::uint32_t fieldRef);
// Notification 5146 for the row about to go.
void NotifyRowDelete(int page, int instance, std::uint32_t fieldRef);

// Registers the readers of "FE_MODULE" and "FE_FORM".
void RegisterFeModuleEntries();
void UnregisterFeModuleEntries();
