/*
 * Starts, runs and shuts down the two application layers that add forms-engine data and the form
 * package to the Se application base. Start-up goes from the base class outward and stops at the
 * first layer that answers false; teardown in the Fe layer stops its timer first, then lets the DC
 * layer close, then closes the package. Commands travel through the base handlers before the Fe
 * layer picks out its own. Auto-save is driven by both the idle pass and a timer, which share one
 * busy flag and one record of the last saved minute.
 */
#include "dc/ui/DcBaseApp.h"

#include "Engines/DuzoApi/DcBinApi.h"
#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "framework/AutoWrite.h"
#include "framework/GloClass.h"
#include "framework/ProtoWindowManager.h"
#include "framework/SeStartup.h"
#include "dc/DcAddress.h"
#include "dc/DcIdInterFace.h"
#include "dc/FeAddress.h"
#include "dc/FeConvert.h"
#include "dc/DcRoot.h"
#include "dc/DuzoForm.h"
#include "dc/FeFieldProcedures.h"
#include "dc/FeModule.h"
#include "dc/FeRoot.h"
#include "dc/LegacyDocument.h"
#include "platform/FolderRoles.h"
#include "platform/Log.h"
#include "System/Base/ZolGlobal.h"

#include <QTimer>

// ---- TDcBaseApp ----

TDcBaseApp::TDcBaseApp(const QString& applicationCode, const QString& productKey, const QString& companyKey,
                       const QStringList& parameters)
    : TSeBaseApp(applicationCode, productKey, companyKey, parameters)
{
    // Reads the flag at the time of each call, so the answer is false until Initialize has got
    // past the base start-up and true from then on.
    m_duzoSettings.OnGetUseFileValidation = [this](TZOLStorageUnit*, bool& value) { value = m_duzoSettingsFlag; };
    if (!RegAddressFactories().Has<TDcAddressFactory>())
        RegAddressFactories().Add(std::make_unique<TDcAddressFactory>());
}

TDcBaseApp::~TDcBaseApp()
{
    // The derived destructor has usually run this teardown already; m_dcTornDown then keeps the DC
    // part from running twice, while the Se part is called again.
    TDcBaseApp::Teardown();
}

bool TDcBaseApp::Initialize()
{
    // Stored before the base start-up, so that the steps run by it already see whether the engine
    // is used.
    GetGloClass().SetUsesFormsEngine(UsesDcEngine());
    if (!TSeBaseApp::Initialize())
        return false;
    m_duzoSettingsFlag = true;
    SetDcApplication(this);
    if (GetGloClass().UsesFormsEngine())
        m_dataApi = CreateDataApi();
    return true;
}

void TDcBaseApp::Teardown()
{
    // Stands before the flag test and ahead of the reset below: whatever the base closes can still
    // reach the data API and the registered application.
    TSeBaseApp::Teardown();
    if (m_dcTornDown)
        return;
    m_dcTornDown = true;
    m_dataApi.reset();
    // Another application object may have registered itself since; its entry is left in place.
    if (DcApplication() == this)
        SetDcApplication(nullptr);
}

void TDcBaseApp::HandleCommand(TMessage& message)
{
    TSeBaseApp::HandleCommand(message);
    // The base chain has seen the message first. A zero LParam makes no call to OnCommand5210, yet
    // the command is still marked as handled.
    if (message.Msg != kWmCommand || message.WParam != kCommand5210)
        return;
    // The record was made for this command alone.
    std::unique_ptr<TDcFormCommandRecord> record(reinterpret_cast<TDcFormCommandRecord*>(message.LParam));
    if (record)
        OnCommand5210(record->RootId, record->FormId, record->Instance);
    MarkCommandHandled(message);
}

void TDcBaseApp::InitModelManagerSettings(TObject* settings)
{
    TSeBaseApp::InitModelManagerSettings(settings);
    // Settings of another kind keep just the values of the Se layer.
    if (auto* duzo = dynamic_cast<TDuzoModelManagerSettings*>(settings)) {
        m_duzoSettings.AssignTo(*duzo);
        // Set after AssignTo, so that the program's version stands whatever the component has
        // copied.
        duzo->Version = GetZOLGlobal().ShortVersion();
    }
}

std::unique_ptr<TProtoRoot> TDcBaseApp::CreateRoot()
{
    return std::make_unique<TDcRoot>();
}

std::unique_ptr<TProtoQfIdInterFace> TDcBaseApp::CreateQueryFieldIdInterface(bool showUnsetValues)
{
    return std::make_unique<TDcIdInterFace>(showUnsetValues);
}

std::unique_ptr<TProtoDcApi> TDcBaseApp::CreateDataApi()
{
    return std::make_unique<TDcBinApi>();
}

void TDcBaseApp::OnCommand5210(std::int32_t, const QString&, std::int32_t)
{
}

int TDcBaseApp::CheckDocumentVersion(const TStorageMetaData& metaData, const QString& ownerCode)
{
    return DefaultCheckDocumentVersion(metaData, ownerCode);
}

int TDcBaseApp::OpenRootId(int rootId) const
{
    return HasRoot(rootId) ? rootId : -1;
}

TDuzoForm* TDcBaseApp::FormDocument(int rootId, const TDuzoFormData* form, int instance)
{
    // The cast gives nullptr both for an id that is not open and for a root of another type, so
    // one test covers the two cases.
    auto* root = dynamic_cast<TDcRoot*>(FindRoot(rootId));
    return root ? root->FormDocument(form, instance) : nullptr;
}

TDuzoForm* TDcBaseApp::FeFormDocument(int rootId, const QString& formId, int instance)
{
    auto* root = dynamic_cast<TFeRoot*>(FindRoot(rootId));
    // The id is cut to the maximum name length before the lookup, so a longer id finds the form
    // that bears its leading characters.
    return root ? root->FormDocument(GetDuzoPackageData().FindForm(formId.left(kMaxFormNameLength)), instance)
                : nullptr;
}

// ---- TFeBaseApp ----

TFeBaseApp::TFeBaseApp(const QString& applicationCode, const QString& productKey, const QString& companyKey,
                       const QStringList& parameters)
    : TDcBaseApp(applicationCode, productKey, companyKey, parameters)
{
    // The test keeps a second application object from adding the same factory again.
    if (!RegAddressFactories().Has<TFeAddressFactory>())
        RegAddressFactories().Add(std::make_unique<TFeAddressFactory>());
    m_feConvert = std::make_unique<TFeConvert>();
    // The global entry is a plain pointer; m_feConvert keeps the ownership, so the entry must be
    // cleared before this object goes.
    SetFeConvert(m_feConvert.get());
}

TFeBaseApp::~TFeBaseApp()
{
    // Runs while the converter is still registered, so closing documents can use it; the member
    // itself is freed after the destructor's body.
    TFeBaseApp::Teardown();
    if (FeConvert() == m_feConvert.get())
        SetFeConvert(nullptr);
}

void TFeBaseApp::HandleCommand(TMessage& message)
{
    TDcBaseApp::HandleCommand(message);
    if (message.Msg != kWmCommand || message.WParam != kCommandOpenFormPage || !message.LParam)
        return;
    // The packet is only read here and stays the sender's, unlike the record of command 5210,
    // which its handler frees.
    const auto* packet = reinterpret_cast<const TFormPagePacket*>(message.LParam);
    if (auto* root = dynamic_cast<TFeRoot*>(FindRoot(packet->Value)))
        root->HandleCommand(message);
}

bool TFeBaseApp::Initialize()
{
    // No auto-save before one full interval has passed since the start.
    m_lastAutoSaveMinute = TAutoWrite::ClockMinute();
    if (!TDcBaseApp::Initialize())
        return false;
    // Whatever the base start-up has marked as modified does not count as a user's change.
    SetModified(false);
    // A start-up that is to quit counts as successful, but it opens no package and makes no timer.
    if (IsQuitState())
        return true;
    if (!OpenFormPackage() || !InitProductGlobals())
        return false;
    // The idle pass comes only after the user's input; a program left alone with changed
    // documents must save them as well.
    m_autoSaveTimer = std::make_unique<QTimer>();
    m_autoSaveTimer->setInterval(kAutoSaveCheckMs);
    // The handler captures this without a context object, so the timer must not outlive the
    // application object; Teardown deletes it.
    QObject::connect(m_autoSaveTimer.get(), &QTimer::timeout, [this] {
        // Outside the idle pass's guard: a failure is logged, the next pass tries again.
        try {
            AutoSaveCheck();
        } catch (const std::exception&) {
            vn::LogCaughtError(QStringLiteral("TFeBaseApp.IdleCheck"));
        }
    });
    m_autoSaveTimer->start();
    return true;
}

void TFeBaseApp::IdleCheck()
{
    TDcBaseApp::IdleCheck();
    AutoSaveCheck();
}

bool TFeBaseApp::AutoSaveDue(qint64 now) const
{
    // The comparison is strict. With the last save at minute 100 and an interval of 5, due is 105:
    // minute 105 is too early and 106 saves. With an edit in progress, 106 fails as 105 < 105 is
    // false, and 107 saves.
    const qint64 due = m_lastAutoSaveMinute + TAutoWrite::AutoSaveMinutes();
    if (!(due < now))
        return false;
    // An edit in progress delays the auto-save by one more minute.
    return !FieldEditPending() || due < now - 1;
}

void TFeBaseApp::AutoSaveCheck()
{
    // The busy flag stops a second entry, for instance from the timer while a save is processing
    // events. An interval of 0 switches auto-save off.
    if (m_autoSaveBusy || m_readingDocument || TAutoWrite::AutoSaveMinutes() == 0)
        return;
    TProtoWindowManager* windows = WindowManager();
    if (!windows || !windows->IsMainWindowEnabled())
        return;
    const qint64 now = TAutoWrite::ClockMinute();
    // An unmodified program leaves the last minute as it was, so a change made after a long quiet
    // time can be saved at the very next check.
    if (!AutoSaveDue(now) || !GetModified())
        return;
    m_autoSaveBusy = true;
    // Stored before the save, so that a save that throws also waits a full interval before the
    // next attempt.
    m_lastAutoSaveMinute = now;
    try {
        if (FieldEditPending())
            CommitFieldEdit();
        AutoSave();
    } catch (...) {
        // Left set, the flag would block each later auto-save.
        m_autoSaveBusy = false;
        throw;
    }
    m_autoSaveBusy = false;
}

bool TFeBaseApp::OpenFormPackage()
{
    try {
        // A standard exception is logged and turned into false, which Initialize passes on as a
        // refused start-up.
        GetDuzoPackageData().Open(vn::ProgramDir(), ApplicationCode());
        return true;
    } catch (const std::exception&) {
        vn::LogCaughtError(QStringLiteral("TFeBaseApp.Create"));
        return false;
    }
}

void TFeBaseApp::Teardown()
{
    // The timer goes first, so that it starts no auto-save while documents are closing.
    m_autoSaveTimer.reset();
    TDcBaseApp::Teardown();
    if (m_feTornDown)
        return;
    m_feTornDown = true;
    // Closed after the DC teardown, so the package stays open as long as roots and windows are
    // closing.
    GetDuzoPackageData().Close();
}
