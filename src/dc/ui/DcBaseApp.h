#pragma once

#include "Engines/DuzoModelManager/DuzoModelManagerSettingsComponent.h"
#include "dc/DcApplication.h"
#include "framework/ui/SeBaseApp.h"

#include <memory>

class TFeConvert;

class QTimer;
class TDcRoot;
class TDuzoForm;
class TFeRoot;
class TProtoDcApi;
struct TDuzoFormData;

// The forms-engine layer of the application object: the engine's data API (made when the product
// uses the engine), the model-manager settings every document's engine data gets, and roots that
// keep their form data in the engine.
class TDcBaseApp : public TSeBaseApp, public IDcApplication
{
public:
    TDcBaseApp(const QString& applicationCode, const QString& productKey, const QString& companyKey,
               const QStringList& parameters = ProgramParameters());
    ~TDcBaseApp() override;

    // The Se start-up between storing UsesDcEngine in the global record and making the data API.
    bool Initialize() override;
    // The roots and windows close before the data API goes.
    void Teardown() override;

    TDuzoModelManagerSettingsComponent& DuzoSettings() { return m_duzoSettings; }
    TProtoDcApi* DataApi() const { return m_dataApi.get(); }
    bool DuzoSettingsFlag() const { return m_duzoSettingsFlag; }
    void SetFormCaptions(IDcFormCaptions* captions) { m_formCaptions = captions; }

    // ---- the application object's operations ----
    // The Se chain, then command 5210: OnCommand5210 with the form record, which it frees.
    void HandleCommand(TMessage& message) override;
    // The Se values, then the settings component's values in a forms-engine manager's settings,
    // with the program's version.
    void InitModelManagerSettings(TObject* settings) override;
    std::unique_ptr<TProtoRoot> CreateRoot() override;
    // A TDcIdInterFace.
    std::unique_ptr<TProtoQfIdInterFace> CreateQueryFieldIdInterface(bool showUnsetValues) override;

    // ---- what the layers above supply ----
    // False; the product answers true.
    bool UsesDcEngine() override { return false; }
    virtual std::unique_ptr<TProtoDcApi> CreateDataApi();
    virtual void OnCommand5210(std::int32_t rootId, const QString& formId, std::int32_t instance);

    // ---- IDcApplication ----
    bool DuzoSettingsValue() const override { return m_duzoSettings.SaveAsXml; }
    IDcFormCaptions* FormCaptions() const override { return m_formCaptions; }
    void DcHook52(int) override {}
    void DcHook53(int, int) override {}
    void DcHook54(const QString&) override {}
    int CheckDocumentVersion(const TStorageMetaData& metaData, const QString& ownerCode) override;

    // The id when such a root is open, else -1.
    int OpenRootId(int rootId) const;
    // The form document of a form instance of an open DC root (Fe root); nullptr when none.
    TDuzoForm* FormDocument(int rootId, const TDuzoFormData* form, int instance);
    TDuzoForm* FeFormDocument(int rootId, const QString& formId, int instance);

private:
    TDuzoModelManagerSettingsComponent m_duzoSettings;
    bool m_duzoSettingsFlag = false;
    IDcFormCaptions* m_formCaptions = nullptr;
    std::unique_ptr<TProtoDcApi> m_dataApi;
    bool m_dcTornDown = false;
};

// The layer of the older framework's modules and the form package: opening the package is part of
// start-up, and a package that cannot be opened stops it.
class TFeBaseApp : public TDcBaseApp
{
public:
    // Adds the Fe address factory to the registry, after the DC one.
    TFeBaseApp(const QString& applicationCode, const QString& productKey, const QString& companyKey,
               const QStringList& parameters);
    ~TFeBaseApp() override;

    // How often the auto-save check runs while the program waits for the user.
    static constexpr int kAutoSaveCheckMs = 20000;

    // The DC start-up; then, unless start-up is to quit, the form package and InitProductGlobals.
    // False when either fails.
    bool Initialize() override;
    // The DC teardown, then the form package is closed.
    void Teardown() override;

    // Set while a document file is being read; no auto-save runs meanwhile.
    bool ReadingDocument() const { return m_readingDocument; }
    void SetReadingDocument(bool value) { m_readingDocument = value; }

    // The DC commands; then the open-form-page command goes to the Fe root whose id its packet
    // carries (a root that is not open, or no Fe root, leaves it alone).
    void HandleCommand(TMessage& message) override;
    // The Se idle check, then the auto-save check.
    void IdleCheck() override;
    // Auto-saves once the interval has passed since the last auto-save and some document is
    // modified; an edit in progress waits one minute more and is committed first. Runs from the
    // idle pass and from a timer, so that a program left alone saves too.
    void AutoSaveCheck();
    // The minute of the monotonic auto-save clock (TAutoWrite::ClockMinute) at which auto-save
    // last ran; the start counts as one.
    qint64 LastAutoSaveMinute() const { return m_lastAutoSaveMinute; }
    void SetLastAutoSaveMinute(qint64 minute) { m_lastAutoSaveMinute = minute; }
    bool AutoSaveBusy() const { return m_autoSaveBusy; }
    // The timer that runs AutoSaveCheck; nullptr before start-up or after a refused one.
    QTimer* AutoSaveTimer() const { return m_autoSaveTimer.get(); }

    // True; the product asks for a form and instance and opens it.
    virtual bool AskGoToForm() { return true; }
    // Empty; the application base saves the modified documents.
    virtual void AutoSave() {}
    // True; false stops start-up.
    virtual bool InitProductGlobals() { return true; }

    // The form package of the program folder; false (logged) when it cannot be opened.
    bool OpenFormPackage();

private:
    // The framework's side of the form-data conversion, answering the converter's module questions.
    std::unique_ptr<TFeConvert> m_feConvert;
    bool AutoSaveDue(qint64 now) const;

    bool m_readingDocument = false;
    bool m_feTornDown = false;
    bool m_autoSaveBusy = false;
    qint64 m_lastAutoSaveMinute = 0;
    std::unique_ptr<QTimer> m_autoSaveTimer;
};
