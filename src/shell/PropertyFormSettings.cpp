// The settings dialog's values: loading them, the rules between its controls, and storing them on
// OK in their fixed order.
#include "shell/PropertyForm.h"

#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/MRUFileList.h"
#include "framework/AutoWrite.h"
#include "framework/FsFile.h"
#include "framework/TvBasic.h"
#include "framework/ui/LegacyMRUFileList.h"
#include "group/Broadcast.h"
#include "group/CurrencyTranslationForm.h"
#include "group/ForeignCarry.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "group/ui/CurrencyTranslationDialog.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "shell/VnApp.h"
#include "shell/VnGroupServices.h"
#include "shell/VnMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// Autosave interval filled in when the user ticks the box while the minutes field still holds 0,
// the value that means off.
constexpr int kDefaultAutoSaveMinutes = 15;
constexpr int kDefaultLatestFiles = 5;
constexpr int kMsgConnectionRefused = 101;
constexpr int kMsgFolderNotMade = 10665;
constexpr int kMsgClientModeLocked = 240;
constexpr int kMsgNextStart = 352;
constexpr int kMsgSwitchNextStart = 1167;
constexpr int kMsgSwitchNeedsAdmin = 1168;
constexpr int kQuesChangeModule = 180;
constexpr int kQuesModuleOn = 181;
// Section and keys shared by MasterSwitch, which reads the two start-up switches, and
// MasterSwitchClicked, which writes them; both sides must keep using the same names.
const QString kCommon = QStringLiteral("Common");
const QString kNetworkKey = QStringLiteral("IsNetworkActive");
const QString kPasswordKey = QStringLiteral("IsPasswordActive");

// The master INI file: the settings store's file, the one network mode is read from.
QString MasterIniPath()
{
    // Without an initialized settings store there is no path. Callers take the empty string as "no
    // master file": reading then gives off and writing counts as failed.
    return TZOLSettings::IsInitialized() ? TZOLSettings::GetInstance().IniPath() : QString();
}

bool MasterSwitch(const QString& key)
{
    const QString path = MasterIniPath();
    // Only the exact text "1" counts as on. A missing key falls back to the empty string and so
    // reads as off.
    return !path.isEmpty() && vn::IniFile(path).ReadString(kCommon, key, QString()) == QLatin1String("1");
}

// The recent-files lists: the program's own, which the file menu shows, and the main window's.
QList<TMRUFileList*> RecentFilesLists()
{
    // Gathered afresh at each call, so loading and storing each see the lists that exist at that
    // moment. The result may be empty.
    QList<TMRUFileList*> lists;
    if (MRUFileListExists())
        lists << &GetMRUFileList();
    if (TVnApp* app = CurrentVnApp(); app && app->MainForm())
        lists << app->MainForm()->RecentFiles();
    return lists;
}

int RecentFilesMaximum()
{
    const QList<TMRUFileList*> lists = RecentFilesLists();
    // The first list speaks for them all, since StoreSettings gives every list the same maximum.
    // When no list exists, the maximum is loaded through TMRUFileList instead.
    return lists.isEmpty() ? TMRUFileList::LoadMaximum() : lists.constFirst()->Maximum();
}

// The folder setters in row order.
using TFolderSetter = void (*)(const QString&);
// Indexed by the row of PathsListView, and must match the order of the array in LoadPaths: row 3
// is filled by GetBackupFolder and stored by SetBackupFolder. A new row needs an entry in both
// arrays, or the loops read past their end.
const TFolderSetter kFolderSetters[] = {SetSaveFolder, SetYearEndFilesFolder, SetTextImportFolder, SetBackupFolder,
                                        SetPdfFolder};

} // namespace

// ---------------------------------------------------------------------------------------------
// Loading

bool TPropertyForm::LoadBureauState()
{
    IVnGroupServices& services = VnGroupServices();
    m_bureauUsed = services.BureauUsed();
    // An open group decides for itself whether it is a bureau document; with no group, the use of
    // the bureau server stands in for it. The result is passed on to LoadGeneral, while
    // m_bureauUsed is kept for the backup rule and for StoreClientMode.
    const bool bureauDocument = m_group ? m_group->IsBureauDocument() : m_bureauUsed;
    if (services.BureauConnected())
        ClientPanel->setVisible(false);
    // The client-register controls cannot be changed while the bureau server is in use.
    ClientPanel->setEnabled(!m_bureauUsed);
    return bureauDocument;
}

void TPropertyForm::LoadGeneral(bool bureauDocument)
{
    // A bureau document forces long file names on and locks the box. StoreSettings reads the box
    // whether or not it is enabled, so OK then stores the forced value as the program's setting.
    UseLongFilenamesCheckBox->setChecked(GetLongFileName() || bureauDocument);
    UseLongFilenamesCheckBox->setEnabled(!bureauDocument);
    MakeBackupAtSaveCheckBox->setChecked(GetMakeBackupAtSave() || bureauDocument);
    // Backup is ticked for every bureau document, but locked only when the bureau server is in use
    // as well. Otherwise the user may still untick it.
    MakeBackupAtSaveCheckBox->setEnabled(!(bureauDocument && m_bureauUsed));
    CompositionFilenameCheckBox->setChecked(GetCompositionFilename());
    // Keeps a stored index inside the list: with three entries, a stored 7 selects index 2 and a
    // stored -1 selects index 0.
    CompositionFilenameComboBox->setCurrentIndex(qBound(0, GetComposition(), CompositionFilenameComboBox->count() - 1));
    // Zero minutes means autosave is off. One number therefore carries both the box and the field,
    // and StoreSettings folds them back the same way. The recent-files maximum below follows the
    // same rule.
    const int minutes = TAutoWrite::AutoSaveMinutes();
    MakeAutoSaveCheckBox->setChecked(minutes != 0);
    MakeAutoSaveTimeEdit->setValue(minutes);
    const int latest = RecentFilesMaximum();
    ShowLatestFilesCheckBox->setChecked(latest != 0);
    NumberOfLatestFilesEdit->setValue(latest);
    UseAmModuleCheckBox->setChecked(GetAmModuleUseDefault());
    TVnApp* app = CurrentVnApp();
    // Tool bar size 1 is the large one. Without a main window the box is left unticked, and
    // StoreSettings then leaves the size alone.
    ShowLargeToolbarCheckBox->setChecked(app && app->MainForm() && app->MainForm()->ToolBarSize() == 1);
    LockedNotesCheckBox->setChecked(GetLockNotes());
    UseTKColorsCheckBox->setChecked(GetUseTkColors());
    UseWindowsThemeCheckBox->setChecked(GetUseWindowsTheme());
}

void TPropertyForm::LoadClientMode()
{
    // Modes: 0 is not connected, 1 is net and 2 is local. Every mode but 2 selects the net button,
    // so mode 0 shows net as the choice waiting when the box gets ticked. ClientClicked also calls
    // this to undo a click that is not allowed.
    const int mode = VnGroupServices().ConnectionMode();
    const QSignalBlocker block(ConnectKlientCheckBox);
    ConnectKlientCheckBox->setChecked(mode != 0);
    ClientLocalRadioButton->setChecked(mode == 2);
    ClientNetRadioButton->setChecked(mode != 2);
}

void TPropertyForm::LoadPaths()
{
    // Entry n is the text of row n, in the same order as kFolderSetters. The loop runs over the
    // tree's rows, so the tree may have no more than these five.
    const QString folders[] = {GetSaveFolder(false, true), GetYearEndFilesFolder(false), GetTextImportFolder(false),
                               GetBackupFolder(false), GetPdfFolder(false)};
    for (int row = 0; row < PathsListView->topLevelItemCount(); ++row)
        PathsListView->topLevelItem(row)->setText(1, folders[row]);
    PathsListView->setCurrentItem(PathsListView->topLevelItem(0));
    PathsListView->setFocus();
}

void TPropertyForm::LoadOptions()
{
    UseNavigatorCheckBox->setChecked(GetUseNavigator());
    ShowFieldHelpOnTopCheckBox->setChecked(GetShowFieldHelp());
    ShowAcqusitionCheckBox->setChecked(GetShowAcqusitionModule());
    ShowWorkflowCheckbox->setChecked(GetShowWorkflow());
    CheckFileUpdateCheckBox->setChecked(GetCheckFileUpdatesOnStartup());
    // The two switches are connected through toggled, which setChecked also emits. Without these
    // flags, showing a switch that is on would write the master file and bring up the next-start
    // message while the dialog loads.
    m_suppressNetwork = m_suppressPassword = true;
    ActivateNetworkFunctionalityCheckBox->setChecked(MasterSwitch(kNetworkKey));
    ActivatePasswordFunctionalityCheckBox->setChecked(MasterSwitch(kPasswordKey));
    m_suppressNetwork = m_suppressPassword = false;
}

// ---------------------------------------------------------------------------------------------
// Rules between controls

void TPropertyForm::ConnectRules()
{
    // The signal chosen matters. toggled fires for changes made by code too, so loading a value
    // updates the dependent controls; clicked fires only for the user's action, so loading neither
    // fills in default numbers nor asks questions or shows notices.
    connect(UseLongFilenamesCheckBox, &QCheckBox::toggled, this, &TPropertyForm::UpdateEnabled);
    connect(CompositionFilenameCheckBox, &QCheckBox::toggled, this, &TPropertyForm::UpdateEnabled);
    connect(MakeAutoSaveCheckBox, &QCheckBox::clicked, this, &TPropertyForm::AutoSaveClicked);
    connect(ShowLatestFilesCheckBox, &QCheckBox::clicked, this, &TPropertyForm::LatestFilesClicked);
    connect(UseAmModuleCheckBox, &QCheckBox::clicked, this, &TPropertyForm::AmModuleClicked);
    connect(ConnectKlientCheckBox, &QCheckBox::clicked, this, &TPropertyForm::ClientClicked);
    connect(ClientNetRadioButton, &QRadioButton::clicked, this, &TPropertyForm::ClientClicked);
    connect(ClientLocalRadioButton, &QRadioButton::clicked, this, &TPropertyForm::ClientClicked);
    connect(UseTKColorsCheckBox, &QCheckBox::clicked, this, [this] { NextStartNotice(m_colorsNoticeShown); });
    connect(UseWindowsThemeCheckBox, &QCheckBox::clicked, this, [this] { NextStartNotice(m_themeNoticeShown); });
    // Each switch hands over its own suppress flag by reference, so putting back one box does not
    // silence the other.
    connect(ActivateNetworkFunctionalityCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
        MasterSwitchClicked(ActivateNetworkFunctionalityCheckBox, kNetworkKey, m_suppressNetwork, checked);
    });
    connect(ActivatePasswordFunctionalityCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
        MasterSwitchClicked(ActivatePasswordFunctionalityCheckBox, kPasswordKey, m_suppressPassword, checked);
    });
}

void TPropertyForm::UpdateEnabled()
{
    MakeAutoSaveTimeEdit->setEnabled(MakeAutoSaveCheckBox->isChecked());
    NumberOfLatestFilesEdit->setEnabled(ShowLatestFilesCheckBox->isChecked());
    CompositionFilenameCheckBox->setEnabled(UseLongFilenamesCheckBox->isChecked());
    // Reads the enabled state set by the statement before it, so the order must stay: long names
    // off disables the composition box, which in turn disables the list even if the box is ticked.
    CompositionFilenameComboBox->setEnabled(CompositionFilenameCheckBox->isEnabled()
                                            && CompositionFilenameCheckBox->isChecked());
    ClientNetRadioButton->setEnabled(ConnectKlientCheckBox->isChecked());
    ClientLocalRadioButton->setEnabled(ConnectKlientCheckBox->isChecked());
}

void TPropertyForm::AutoSaveClicked(bool checked)
{
    // A ticked box with 0 minutes would be stored as off, so the default is filled in. A number
    // already there, say 30, survives unticking and ticking again.
    if (checked && MakeAutoSaveTimeEdit->value() == 0)
        MakeAutoSaveTimeEdit->setValue(kDefaultAutoSaveMinutes);
    UpdateEnabled();
}

void TPropertyForm::LatestFilesClicked(bool checked)
{
    if (checked && NumberOfLatestFilesEdit->value() == 0)
        NumberOfLatestFilesEdit->setValue(kDefaultLatestFiles);
    UpdateEnabled();
}

void TPropertyForm::AmModuleClicked(bool checked)
{
    // The box is the default for new groups; the open group's own module changes only when asked.
    if (!m_group || TvAskMsg(kQuesChangeModule, kTvButtonsYesNo, 0) != kMrYes)
        return;
    // Switching the group's module off takes one Yes, switching it on takes two. The change
    // reaches the group at once rather than on OK. After any other answer the group is untouched,
    // but the box keeps its new state and StoreSettings saves it as the default.
    if (!checked)
        VnGroupServices().SetAcquisitionModule(*m_group, false);
    else if (TvAskMsg(kQuesModuleOn, kTvButtonsYesNo, 0) == kMrYes)
        VnGroupServices().SetAcquisitionModule(*m_group, true);
}

void TPropertyForm::ClientClicked()
{
    // While the open group has a company list the mode may not change: the user is told, and the
    // controls are set back to the mode in force.
    if (m_group && m_group->CompanyList()) {
        TvShowMsg(QStringLiteral("I2440"), kMsgClientModeLocked);
        LoadClientMode();
    }
    // Needed after a refused click too, since LoadClientMode sets the boxes without updating which
    // radio buttons are enabled.
    UpdateEnabled();
}

// The caller passes the flag of its own box, so each of the two notices appears at most once for
// each dialog object, however often the box is clicked.
void TPropertyForm::NextStartNotice(bool& shown)
{
    if (shown)
        return;
    shown = true;
    TvShowMsg(QStringLiteral("I2352"), kMsgNextStart);
}

void TPropertyForm::MasterSwitchClicked(QCheckBox* box, const QString& key, bool& suppress, bool checked)
{
    if (suppress)
        return;
    // Becomes true only after WriteString returns. A missing path and a thrown exception thus end
    // in the same refusal below.
    bool written = false;
    if (const QString path = MasterIniPath(); !path.isEmpty()) {
        try {
            vn::IniFile(path).WriteString(kCommon, key, checked ? QStringLiteral("1") : QStringLiteral("0"));
            written = true;
        } catch (const std::exception&) {
            vn::LogCaughtError(QStringLiteral("TPropertyForm.") + key);
        }
    }
    if (!written) {
        TvShowMsg(QStringLiteral("I2168"), kMsgSwitchNeedsAdmin);
        // Putting the box back emits toggled and re-enters this method. The flag, the same member
        // the connected lambda passes in, makes that inner call return at once instead of trying
        // to write the opposite value.
        suppress = true;
        box->setChecked(!checked);
        suppress = false;
        return;
    }
    TvShowMsg(QStringLiteral("I2167"), kMsgSwitchNextStart);
}

// ---------------------------------------------------------------------------------------------
// Storing on OK

void TPropertyForm::StoreSettings()
{
    SetLongFileName(UseLongFilenamesCheckBox->isChecked());
    StoreClientMode();
    SetMakeBackupAtSave(MakeBackupAtSaveCheckBox->isChecked());
    SetCompositionFilename(CompositionFilenameCheckBox->isChecked());
    // The interval is stored only when the settings store is there. An unticked box gives 0
    // whatever the minutes field holds.
    if (TZOLSettings::IsInitialized())
        TAutoWrite::SetAutoSaveMinutes(MakeAutoSaveCheckBox->isChecked() ? MakeAutoSaveTimeEdit->value() : 0);
    const int latest = ShowLatestFilesCheckBox->isChecked() ? NumberOfLatestFilesEdit->value() : 0;
    // Every list gets the same maximum, which lets RecentFilesMaximum read just the first. An
    // unticked box sets it to 0.
    for (TMRUFileList* list : RecentFilesLists())
        list->SetMaximum(latest);
    SetComposition(CompositionFilenameComboBox->currentIndex());
    SetUseTkColors(UseTKColorsCheckBox->isChecked());
    SetUseWindowsTheme(UseWindowsThemeCheckBox->isChecked());
    SetAmModuleUseDefault(UseAmModuleCheckBox->isChecked());
    SetLockNotes(LockedNotesCheckBox->isChecked());
    TVnApp* app = CurrentVnApp();
    if (app && app->MainForm())
        app->MainForm()->SetToolBarSize(ShowLargeToolbarCheckBox->isChecked() ? 1 : 0);
    StoreFolders();
    StoreCurrencyTable();
    if (m_internetPage)
        m_internetPage->SaveInternetSettings();
    StorePanels();
    SetCheckFileUpdatesOnStartup(CheckFileUpdateCheckBox->isChecked());
}

void TPropertyForm::StoreClientMode()
{
    IVnGroupServices& services = VnGroupServices();
    int mode = 1;
    // With the bureau server in use the panel is disabled, so its controls are ignored and mode 1
    // stands. Otherwise an unticked box gives 0, and the radio buttons choose between 1 and 2.
    if (!m_bureauUsed)
        mode = !ConnectKlientCheckBox->isChecked() ? 0 : ClientNetRadioButton->isChecked() ? 1 : 2;
    // The mode is tried before it is stored, so a refused one never replaces the stored mode.
    // After a refusal the stored mode is set again, which undoes the attempt.
    if (services.SetConnectionMode(mode)) {
        services.StoreConnectionMode(mode);
        return;
    }
    TvShowMsg(QStringLiteral("F3456"), kMsgConnectionRefused);
    services.SetConnectionMode(services.StoredConnectionMode());
}

// A folder is stored only as one that is there: the user's own default folder, shown until the
// user picks another, is made now, so that no save or export finds it missing later. A folder
// that cannot be made is not stored, and the user is told once for it.
void TPropertyForm::StoreFolders()
{
    // Shared by all rows of one OK: if rows 0 and 4 name the same folder and it cannot be made,
    // the second is skipped without another message. A later OK starts with an empty list and
    // tries again.
    QStringList refused;
    for (int row = 0; row < PathsListView->topLevelItemCount(); ++row) {
        const QString folder = PathText(row);
        if (!MakeFolder(folder, refused))
            continue;
        // Stores the text as shown in the row, not the expanded path that MakeFolder works on, so
        // an environment variable in it stays a variable. A refused row keeps its earlier setting,
        // and the loop goes on with the next.
        kFolderSetters[row](folder);
    }
}

bool TPropertyForm::MakeFolder(const QString& folder, QStringList& refused)
{
    QString disk = folder.trimmed();
    // An empty row counts as success, so the caller passes the empty text to the setter and a
    // folder can be cleared.
    if (disk.isEmpty() || FsCheckDir(disk))
        return true;
    disk = folder.trimmed();
    ExpandEnvInPath(disk);
    // A relative path is taken from the current directory, and "." and ".." are resolved.
    // Different spellings of one folder, such as C:/data/../pdf and C:/pdf, then match in the
    // refused list, and the message shows the full path.
    disk = QDir::cleanPath(QDir::current().absoluteFilePath(disk));
    if (refused.contains(disk))
        return false;
    // mkpath makes missing parent folders as well, and also succeeds when the folder already
    // exists.
    if (QDir().mkpath(disk))
        return true;
    refused << disk;
    TvShowMsgFmt(QStringLiteral("V2110"), kMsgFolderNotMade, {disk});
    return false;
}

void TPropertyForm::StoreCurrencyTable()
{
    // Without a group, or when the currency page was never embedded, there is no table to store
    // and nothing is broadcast.
    if (!m_group || !m_currencyForm)
        return;
    TCurrencyTranslationForm& copy = m_currencyForm->Table();
    // The dialog edits its own copy. The copy is committed first and then assigned to the group's
    // table, so the group takes over the finished copy in one step.
    copy.CommitTable();
    m_group->CurrencyTable()->Assign(copy);
    // Last year's closing rates typed where "Nytt år" did not carry them.
    if (TForeignCarry* carry = m_group->ForeignCarry())
        for (const QString& currency : m_currencyForm->LastClosingRatesTyped())
            carry->SetClosingRateOfCurrency(currency, m_currencyForm->LastClosingRates().value(currency));
    // Sent last, when both the table and the closing rates are in place, so that receivers reading
    // the group find the new values. They go out on every OK with a group and a currency page,
    // even if nothing was edited.
    TBroadcast::Send(m_group, kbcCurrencyTableChanged);
    TBroadcast::Send(m_group, kbcGroupDataChanged);
}

void TPropertyForm::StorePanels()
{
    const bool navigator = UseNavigatorCheckBox->isChecked();
    const bool acquisition = ShowAcqusitionCheckBox->isChecked();
    const bool fieldHelp = ShowFieldHelpOnTopCheckBox->isChecked();
    const bool workflow = ShowWorkflowCheckbox->isChecked();
    TVnApp* app = CurrentVnApp();
    if (app && app->MainForm()) {
        // The window is updated first and the settings are compared afterwards, so a value the
        // window has already written is not written twice. Without a main window only the settings
        // change.
        app->SetNavPanelVisible(navigator);
        app->SetAcqVisible(acquisition);
        app->SetAcqHelpVisible(fieldHelp);
        app->SetWorkflowVisible(workflow);
    }
    // The window writes a setting only when its box changes; the settings follow the dialog.
    if (GetUseNavigator() != navigator)
        SetUseNavigator(navigator);
    if (GetShowAcqusitionModule() != acquisition)
        SetShowAcqusitionModule(acquisition);
    if (GetShowFieldHelp() != fieldHelp)
        SetShowFieldHelp(fieldHelp);
    if (GetShowWorkflow() != workflow)
        SetShowWorkflow(workflow);
}
