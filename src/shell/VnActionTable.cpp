/*
 * Describes the program's commands as plain data in two constant tables, one for the main window's
 * set and one for the modal set. A row gives a command its group, its unique name, caption,
 * shortcut and hint, and names its execute and update handlers as strings. Those strings are
 * joined to functions elsewhere, for instance in WireShellActionHandlers, so a row and its
 * registration have to change together. Several rows may name the same handler, and the modal
 * table reuses handler names of the main one. The two functions at the end hand the tables out as
 * read-only views.
 */
#include "shell/VnActionTable.h"

namespace {

using K = TVnActionKind;

// clang-format off
const TVnActionDef kMainActions[] = {
    // "&Visa"
    {"&Visa", "ToggleNavPanelAction", "Navigasjonspanel", "", 22, "Vis eller skjul hele det venstre panelet", "ToggleNavPanelActionExecute", "ToggleNavPanelActionUpdate"},
    {"&Visa", "ToggleWorkflowAction", "Arbeidsgang", "", -1, "Vis eller skjul arbeidsgangen", "ToggleWorkflowActionExecute", "ToggleWorkflowActionUpdate", 0, true, true},
    {"&Visa", "ToggleAcqHelpAction", "Felthjelp", "", -1, "Vis eller skjul felthjelp for beregningsbilag", "ToggleAcqHelpActionExecute", "ToggleAcqHelpActionUpdate", 0, true, true},
    {"&Visa", "ToggleAcqAction", "Beregningsbilag", "", -1, "Vis eller skjul liste over beregningsbilag", "ToggleAcqActionExecute", "ToggleAcqActionUpdate", 0, true, true},
    // "&Vantrol"
    {"&Vantrol", "ShowBasicInfoAction", "&Basuppgifter för vantrolen...", "", 33, "Visa basuppgifterna för aktuellt vantrolprojekt", "ShowBasicInfoActionExecute", "EnableOnDataPresent"},
    {"&Vantrol", "ShowCompanyListAction", "&Företagslista", "", -1, "Visa listan med företag i vantrolprojektet", "ShowCompanyListActionExecute", "EnableOnDataPresent"},
    {"&Vantrol", "ShowIncomeRowmanagerAction", "Avsnittsindelning &resultaträkning", "Ctrl+Q", -1, "Avsnittsindelning resultaträkning", "ShowIncomeRowmanagerActionExecute", "EnableOnDataPresent"},
    {"&Vantrol", "ShowBalanceRowmanagerAction", "Avsnittsindelning balansräknin&g", "Ctrl+W", -1, "Avsnittsindelning balansräkning", "ShowBalanceRowmanagerActionExecute", "EnableOnDataPresent"},
    {"&Vantrol", "ShowTableIncomeRowmanagerAction", "Van&troltablå resultaträkning", "Ctrl+E", 31, "Vantroltablå resultaträkning", "ShowTableIncomeRowmanagerActionExecute", "EnableOnDataPresent"},
    {"&Vantrol", "ShowTableBalanceRowManagerAction", "Vantroltablå b&alansräkning", "Ctrl+R", 30, "Vantroltablå balansräkning", "ShowTableBalanceRowManagerActionExecute", "EnableOnDataPresent"},
    {"&Vantrol", "ShowCashflowAction", "Avsnittsindelning &kassaflöde", "", -1, "Avsnittsindelning kassaflöde", "ShowCashflowActionExecute", "EnableOnDataPresent"},
    {"&Vantrol", "ShowTableNotesAction", "Notetablå", "", -1, "", "ShowTableNotesActionExecute", ""},
    {"&Vantrol", "ShowTableCashFlowAction", "V&antroltablå kassaflöde", "", 32, "Vantroltablå kassaflöde", "ShowTableCashFlowActionExecute", "EnableOnDataPresent"},
    {"&Vantrol", "ModuleCreateAction", "N&ytt förvärv/avyttring...", "Ctrl+A|Ctrl+Ins", 25, "Nytt förvärv/avyttring", "ModuleCreateActionExecute", "ModuleActionUpdate"},
    {"&Vantrol", "ModuleDestroyAction", "&Ta bort förvärv/avyttring...", "Ctrl+D|Ctrl+Del", 24, "Ta bort förvärv/avyttring", "ModuleDestroyActionExecute", "ModuleActionUpdate"},
    {"&Vantrol", "CompanyGroupTreeCashFlowAction", "Kom&plettering kassaflöde", "", -1, "", "", "CompanyGroupTreeCashFlowActionUpdate"},
    {"&Vantrol", "ShowNotesAction", "Summera &noter", "", 34, "Summera moderbolaget och dotterbolagens noter", "ShowNotesActionExecute", "ShowNotesActionUpdate"},
    {"&Vantrol", "ReCreateRowManagerAction", "Skapa om a&vsnittsindelning...", "", -1, "", "ReCreateRowManagerActionExecute", "ReCreateRowManagerActionUpdate"},
    {"&Vantrol", "ValidationAction", "Vantrolkontro&ll", "", 35, "Vantrolkontroll", "ValidationActionExecute", "EnableOnDataPresent"},
    {"&Vantrol", "RemoveCompanyNotesAction", "Ta bort företagets noter", "", -1, "", "RemoveCompanyNotesActionExecute", "EnableOnDataPresent"},
    {"&Vantrol", "HandleK3Action", "Byt befintligt uppdrag till vantrolredovisning enligt K3...", "", -1, "", "HandleK3ActionExecute", "DisableWhenAllInK3"},
    // "MRU"
    {"MRU", "MRUAction1", "MRUAction1", "", -1, "", "MRUActionExecute", "MRUActionUpdate", 1},
    {"MRU", "MRUAction2", "MRUAction2", "", -1, "", "MRUActionExecute", "MRUActionUpdate", 2},
    {"MRU", "MRUAction3", "MRUAction3", "", -1, "", "MRUActionExecute", "MRUActionUpdate", 3},
    {"MRU", "MRUAction4", "MRUAction4", "", -1, "", "MRUActionExecute", "MRUActionUpdate", 4},
    {"MRU", "MRUAction5", "MRUAction5", "", -1, "", "MRUActionExecute", "MRUActionUpdate", 5},
    {"MRU", "MRUAction6", "MRUAction6", "", -1, "", "MRUActionExecute", "MRUActionUpdate", 6},
    {"MRU", "MRUAction7", "MRUAction7", "", -1, "", "MRUActionExecute", "MRUActionUpdate", 7},
    {"MRU", "MRUAction8", "MRUAction8", "", -1, "", "MRUActionExecute", "MRUActionUpdate", 8},
    {"MRU", "MRUAction9", "MRUAction9", "", -1, "", "MRUActionExecute", "MRUActionUpdate", 9},
    // "Arkiv"
    {"Arkiv", "FileListAction", "Öppna via förteckningen. . .", "", 1, "", "BureauFileListActionExecute", "", 1},
    {"Arkiv", "NewAction", "&Ny...", "Ctrl+N", 0, "Ny / Vantrolguide", "NewActionExecute", "NewActionUpdate"},
    {"Arkiv", "OpenAction", "&Öppna...", "Ctrl+O", 1, "Öppna", "OpenActionExecute", ""},
    {"Arkiv", "CloseAction", "S&täng / Nollställ", "Ctrl+F4", 39, "Stäng nuvarande vantrolprojekt", "CloseActionExecute", "EnableOnDataPresent"},
    {"Arkiv", "SaveAction", "&Spara", "Ctrl+S", 2, "Spara", "SaveActionExecute", "SaveActionUpdate"},
    {"Arkiv", "SaveAsAction", "S&para som...", "", -1, "Spara aktuellt vantrolprojekt till en ny fil", "SaveActionExecute", "SaveAsActionUpdate"},
    {"Arkiv", "NewYearAction", "N&ytt räkenskapsår / Ny period...", "", -1, "Byt till nytt räkenskapsår/period för aktuellt vantrolprojekt", "NewYearActionExecute", "NewYearActionUpdate"},
    {"Arkiv", "ExitAction", "&Avsluta", "Alt+F4", -1, "Stäng aktuellt projekt och avsluta programmet", "ExitActionExecute", ""},
    {"Arkiv", "PreviewAction", "För&handsgranska", "Ctrl+F2", 4, "Förhandsgranska", "PreviewActionExecute", "PreviewActionUpdate"},
    {"Arkiv", "PrintDlgAction", "Skriv &ut...", "Ctrl+P", -1, "Öppna en dialog där man kan välja mellan alla tillgängliga utskrifter", "PrintDlgActionExecute", "EnableOnDataPresent"},
    {"Arkiv", "PSExportAction", "E&xportera rapport...", "", -1, "", "PSExportActionExecute", "PSExportActionUpdate"},
    {"Arkiv", "BureauFileListAction", "Öppna från Tormelund Tolmå. . .", "", 41, "", "BureauFileListActionExecute", "BureauFileListActionUpdate"},
    // "Toolbar"
    {"Toolbar", "PrintAction", "Utskrift", "F6", 3, "Skriv ut", "PrintActionExecute", "PrintActionUpdate"},
    // "&Import/Uppdatering/Export"
    {"&Import/Uppdatering/Export", "ImportSIEAction", "Importera från &SIE...", "", -1, "Importera data från SIE-fil", "ImportSIEActionExecute", "ImportSIEActionUpdate"},
    {"&Import/Uppdatering/Export", "ImportHarvelinWithNotesAction", "Importera från &Harvelin (saldon + noter)...", "", -1, "Importera data från Tormelund Harvelin", "ImportHarvelinWithNotesActionExecute", "ImportHarvelinWithNotesActionUpdate"},
    {"&Import/Uppdatering/Export", "ImportTextAction", "Importera från &textfil...", "", -1, "Importera data från en strukturerad textfil", "ImportTextActionExecute", "ImportTextActionUpdate"},
    {"&Import/Uppdatering/Export", "ImportSubGroupAction", "Importera &undervantrol...", "", -1, "Importera undervantrol till nuvarande vantrolprojekt", "ImportSubGroupActionExecute", "ImportSubGroupActionUpdate"},
    {"&Import/Uppdatering/Export", "UpdateGroupCompanyAction", "U&ppdatera vantrolföretag...", "", -1, "Uppdatera ett företag i vantrolprojektet med ny data", "UpdateGroupCompanyActionExecute", "UpdateGroupCompanyActionUpdate"},
    {"&Import/Uppdatering/Export", "ExportGroupTotalToTextAction", "&Exportera vantroltotal till textfil...", "", -1, "Exportera vantroltotalen till en textfil", "ExportGroupTotalToTextActionExecute", "ExportGroupTotalToTextActionUpdate"},
    // "&Verktyg"
    {"&Verktyg", "ExploreSaveFolderAction", "&Visa mappen där Vantrolfiler sparas", "", -1, "", "ExploreSaveFolderActionExecute", ""},
    {"&Verktyg", "ExploreHarvelinFilesFolderAction", "V&isa mappen där Harvelinsfiler sparas", "", -1, "", "ExploreHarvelinFilesFolderActionExecute", ""},
    {"&Verktyg", "ExploreSieFilesFolderAction", "Vi&sa mappen med SIE-filer", "", -1, "", "ExploreSieFilesFolderActionExecute", ""},
    {"&Verktyg", "ExploreRootFolderOfFirstFixedDiskAction", "xVisa mappen ?:\\", "", -1, "", "ExploreRootFolderOfFirstFixedDiskActionExecute", "ExploreRootFolderOfFirstFixedDiskActionUpdate"},
    {"&Verktyg", "ExploreProgramFolderAction", "Visa &mappen som detta program finns i", "", -1, "", "ExploreProgramFolderActionExecute", "ExploreProgramFolderActionUpdate"},
    {"&Verktyg", "StartHarvelinAction", "&Starta Tormelund Harvelin", "F9", 13, "Starta Tormelund Harvelin", "StartHarvelinActionExecute", "StartHarvelinActionUpdate"},
    {"&Verktyg", "StartBasCodeRightAction", "&BAS Selvarn", "", 37, "", "StartBasCodeRightActionExecute", "StartBasCodeRightActionUpdate", 0, false},
    {"&Verktyg", "CalculatorAction", "&Kalkylator", "Ctrl+K", 23, "Kalkylator", "CalculatorActionExecute", ""},
    {"&Verktyg", "ValidateGridAction", "&Uppdatera tablå", "", -1, "", "ValidateGridActionExecute", "EnableOnDataPresent"},
    {"&Verktyg", "ShowSettingsAction", "&Inställningar...", "", -1, "Öppna inställningsdialogen", "ShowSettingsActionExecute", ""},
    {"&Verktyg", "ChangeStatusBureauAction", "Ändra status i Tormelund Tolmå ", "", 40, "", "ChangeStatusBureauActionExecute", "ChangeStatusBureauActionUpdate"},
    {"&Verktyg", "toolsChangePasswordAction", "&Ändra lösenord...", "", -1, "Ange aktuellt lösenord vid spara", "toolsChangePasswordActionExecute", "toolsChangePasswordActionUpdate"},
    // "&Tormelund Klient"
    {"&Tormelund Klient", "StartKlientAction", "&Starta Tormelund Klient", "", 38, "Starta Tormelund Klient", "StartKlientActionExecute", "StartKlientActionUpdate"},
    // "&Hjälp"
    {"&Hjälp", "HelpContentsAction", "&Innehåll", "", -1, "Starta hjälpen", "HelpContentsActionExecute", "", 0, true, false, K::ExtraString, "Welcome"},
    {"&Hjälp", "HelpF1Action", "&Sidhjälp", "F1", 14, "Hjälp", "HelpF1ActionExecute", ""},
    {"&Hjälp", "HelpNewsAction", "N&yheter", "", -1, "Visa nyheterna i programmet", "HelpContentsActionExecute", "", 0, true, false, K::ExtraString, "News"},
    {"&Hjälp", "HelpWordFlowAction", "&Arbetsgång", "", -1, "Visa föreslagen arbetsgång för programmet", "HelpContentsActionExecute", "", 0, true, false, K::ExtraString, "Arbetsg_ng"},
    {"&Hjälp", "HelpContactAction", "&Kontakta Tormelund Lavrenk AB", "", -1, "Visa e-postadresser och telefonnummer till support, kundservice mm", "HelpContentsActionExecute", "", 0, true, false, K::ExtraString, "Contact_Page"},
    {"&Hjälp", "UpdateProgramAction", "&Uppdatera Tormelund Vantrol...", "", -1, "Visa tillgängliga uppdateringar som förbättrar funktionaliteten på ditt program", "UpdateProgramActionExecute", "UpdateProgramActionUpdate"},
    {"&Hjälp", "TKDirectAction", "&Tormelund Direkt", "", -1, "", "TKDirectActionExecute", ""},
    {"&Hjälp", "AboutAction", "&Om Tormelund Vantrol", "", -1, "Öppna information om programmet och systeminformation", "AboutActionExecute", ""},
    {"&Hjälp", "NewsletterSubscriptionAction", "Registrering nyhetsbrev", "", -1, "", "NewsletterSubscriptionActionExecute", "NewsletterSubscriptionActionUpdate"},
    // "&Redigera"
    {"&Redigera", "CutAction", "Klipp &ut", "Ctrl+X", 9, "Klipp ut", "CutActionExecute", "CutActionUpdate"},
    {"&Redigera", "CopyAction", "&Kopiera", "Ctrl+C", 10, "Kopiera", "CopyActionExecute", "CopyActionUpdate"},
    {"&Redigera", "PasteAction", "K&listra in", "Ctrl+V", 11, "Klistra in", "PasteActionExecute", "PasteActionUpdate"},
    {"&Redigera", "EditFieldAction", "R&edigera fält", "F2", -1, "Ändra i ett fält", "EditFieldActionExecute", "EditFieldActionUpdate"},
    {"&Redigera", "BrowseBackAction", "&Bakåt", "Alt+Left", 15, "Bakåt", "BrowseBackActionExecute", "BrowseBackActionUpdate"},
    {"&Redigera", "BrowseForwardAction", "Fra&måt", "Alt+Right", 16, "Framåt", "BrowseForwardActionExecute", "BrowseForwardActionUpdate"},
    {"&Redigera", "PrevPageAction", "För&egående sida", "F11", 5, "Föregående sida", "PrevPageActionExecute", "PrevPageActionUpdate"},
    {"&Redigera", "NextPageAction", "&Nästa sida", "F12", 6, "Nästa sida", "NextPageActionExecute", "NextPageActionUpdate"},
    {"&Redigera", "FieldNoteAction", "&Fältanteckning...", "Shift+F2", -1, "Infoga/justera fältanteckning", "FieldNoteActionExecute", "FieldNoteActionUpdate"},
    {"&Redigera", "ShowAllFieldNotesAction", "&Alla fältanteckningar...", "Shift+F3", -1, "Visa alla fältanteckningar i en lista", "ShowAllFieldNotesActionExecute", "ShowAllFieldNotesActionUpdate"},
    {"&Redigera", "ReportSettingsAction", "&Rapportinställningar...", "", -1, "Intervall för aktuell rapport", "ReportSettingsActionExecute", "ReportSettingsActionUpdate"},
    {"&Redigera", "OpenFieldAction", "&Öppna fält", "Ctrl+Shift+S", -1, "Öppna låsta fält för inmatning", "OpenFieldActionExecute", "OpenFieldActionUpdate"},
    {"&Redigera", "RestoreCalculationAction", "Å&terställ beräkning", "Ctrl+Shift+T", -1, "", "RestoreCalculationActionExecute", "RestoreCalculationActionUpdate"},
    {"&Redigera", "ResetFormAction", "N&ollställ aktuell bilaga", "", -1, "", "ResetFormActionExecute", "ResetFormActionUpdate"},
    {"&Redigera", "DeleteAction", "Radera", "Del", -1, "", "DeleteActionExecute", ""},
    {"&Redigera", "InsertAction", "Infoga", "Ins", -1, "", "InsertActionExecute", ""},
    // "Osynliga"
    {"Osynliga", "ShowOrHideOutlookBarAction", "ShowOrHideOutlookBarAction", "", -1, "", "ShowOrHideOutlookBarActionExecute", ""},
    {"Osynliga", "TkFormAction", "TkFormAction", "", -1, "", "TkFormActionExecute", "", 0, true, false, K::Form},
    {"Osynliga", "AddZeroAcquisitionAction", "AddZeroAcquisitionAction", "", -1, "", "AddZeroAcquisitionActionExecute", ""},
    // "&Debug"
    {"&Debug", "DebugFillAllFieldsAction", "&Fyll alla fält", "", -1, "", "DebugFillAllFieldsActionExecute", ""},
    {"&Debug", "DebugShowFieldNumbersAction", "&Visa fältnummer", "Ctrl+F", -1, "", "DebugShowFieldNumbersActionExecute", ""},
    {"&Debug", "DebugJumpToPageAction", "&Sidval...", "", -1, "", "DebugJumpToPageActionExecute", ""},
    {"&Debug", "DebugTestForestPrintoutAction", "&Testa Forest-utskrift...", "", -1, "", "DebugTestForestPrintoutActionExecute", ""},
    {"&Debug", "DebugShowDebugWindowAction", "V&isa debug-fönster för blanketter", "", -1, "", "DebugShowDebugWindowActionExecute", ""},
    {"&Debug", "DebugSaveTemplateAction", "S&para mall...", "", -1, "", "DebugSaveTemplateActionExecute", ""},
    {"&Debug", "DebugAcqDebugPrintAction", "&Acq debug print", "", -1, "", "DebugAcqDebugPrintActionExecute", ""},
    {"&Debug", "DebugStartDcDebugAction", "Starta DC-debug", "", -1, "", "DebugStartDcDebugActionExecute", ""},
    {"&Debug", "DebugStopDcDebugAction", "Stoppa DC-debug", "", -1, "", "DebugStopDcDebugActionExecute", ""},
    {"&Debug", "ShutOffIsBureauUsedAction", "Spärra Tolmå-användning", "", -1, "", "ShutOffIsBureauUsedActionExecute", "ShutOffIsBureauUsedActionUpdate"},
    {"&Debug", "ShutOffIsBureauConnectedAction", "Spärra Tolmå-koppling", "", -1, "", "ShutOffIsBureauConnectedActionExecute", "ShutOffIsBureauConnectedActionUpdate"},
    {"&Debug", "SetDefaultAccountIntervalAction", "Koble standard kontointervall", "", -1, "", "SetDefaultAccountIntervalActionExecute", "SetDefaultAccountIntervalActionUpdate"},
    // "Ski&cka till"
    {"Ski&cka till", "PostProjectFileAction", "E-postmottagare (Ak&tuellt vantrolprojekt)...", "", -1, "", "PostProjectFileActionExecute", "PostProjectFileActionUpdate"},
    {"Ski&cka till", "PostPDFAction", "E-postmottagare (PDF)...", "", -1, "", "PostPDFActionExecute", "PostPDFActionUpdate"},
    {"Ski&cka till", "PDFAction", "PDF...", "", -1, "", "PDFActionExecute", "PDFActionUpdate"},
    // "&Bilagor"
    {"&Bilagor", "WelcomeTkFormAction", "&Steg för steg/översikt", "", -1, "", "TkFormActionExecute", "ModuleActionUpdate", 1, true, false, K::Form, "WELCOME", 1},
    {"&Bilagor", "EquityTkFormAction", "&Eget kapital i vantrolen", "", -1, "", "TkFormActionExecute", "ModuleActionUpdate", 1, true, false, K::Form, "EKKC", 1},
    {"&Bilagor", "NonRestrictedEquityTkFormAction", "Potentiellt utdelningsbart kapital &i vantrolen", "", -1, "", "TkFormActionExecute", "ModuleActionUpdate", 1, true, false, K::Form, "EKSPEC", 1},
    {"&Bilagor", "SummaryClaimsTkFormAction", "Sa&mmanställning interna fordringar/skulder", "", -1, "", "TkFormActionExecute", "ModuleActionUpdate", 1, true, false, K::Form, "SUMMAMELLANHAV", 1},
    {"&Bilagor", "SummarySaleTkFormAction", "Sammanställning, internförsäl&jning och internvinster", "", -1, "", "TkFormActionExecute", "ModuleActionUpdate", 1, true, false, K::Form, "SUMMAINTERNFORSALJ", 1},
    {"&Bilagor", "ShowSumVardeTkFormAction", "Sammanställning över-/&undervärden", "", -1, "", "TkFormActionExecute", "ModuleActionUpdate", 1, true, false, K::Form, "SUMVARDE", 1},
    {"&Bilagor", "CompanyGroupTreeAction", "Vantrolträ&d", "", -1, "", "", "CompanyGroupTreeActionUpdate"},
    // "Norsk hjelp"
    {"Norsk hjelp", "NoHjelpNyheterAction", "&Nyheter", "", -1, "", "NoHjelpNyheterActionExecute", ""},
    {"Norsk hjelp", "NoHjelpArbeidsgangAction", "&Arbeidsgang", "", -1, "", "NoHjelpArbeidsgangActionExecute", ""},
    {"Norsk hjelp", "NoHjelpFjernhjelpAction", "&Fjernhjelp", "", -1, "", "NoHjelpFjernhjelpActionExecute", ""},
    {"Norsk hjelp", "NoHjelpSendTilSupportAction", "Send til brukerstøtte", "", -1, "", "NoHjelpSendTilSupportActionExecute", ""},
    {"Norsk hjelp", "NoHjelpGenerelleVilkarAction", "Generelle vilkår", "", -1, "", "NoHjelpGenerelleVilkarActionExecute", ""},
    {"Norsk hjelp", "NoHjelpTarveskHjemmesideAction", "Marvion desseks hjemmeside", "", -1, "", "NoHjelpTarveskHjemmesideActionExecute", ""},
    {"Norsk hjelp", "NoHjelpSupportAction", "Brukerstøtte Vantrel", "", -1, "", "NoHjelpSupportActionExecute", ""},
};

// The editing commands again, under names of their own, plus the one that shows field numbers.
// Each row repeats the caption, shortcut, hint and handler names of a row in the main table, so a
// change to one of the two normally belongs in both. The names do not always point to the right
// partner: ResetModalAction matches RestoreCalculationAction (Ctrl+Shift+T), not ResetFormAction,
// and OpenModalAction matches OpenFieldAction (Ctrl+Shift+S), not OpenAction. AllNotesModelAction
// is spelled with "Model", and a lookup by name has to use that spelling.
const TVnActionDef kModalActions[] = {
    {"&Redigera", "CutModalAction", "Klipp &ut", "Ctrl+X", 9, "Klipp ut", "CutActionExecute", "CutActionUpdate"},
    {"&Redigera", "CopyModalAction", "&Kopiera", "Ctrl+C", 10, "Kopiera", "CopyActionExecute", "CopyActionUpdate"},
    {"&Redigera", "PasteModalAction", "K&listra in", "Ctrl+V", 11, "Klistra in", "PasteActionExecute", "PasteActionUpdate"},
    {"&Redigera", "EditModalAction", "R&edigera fält", "F2", -1, "Ändra i ett fält", "EditFieldActionExecute", "EditFieldActionUpdate"},
    {"&Redigera", "NoteModalAction", "&Fältanteckning...", "Shift+F2", -1, "Infoga/justera fältanteckning", "FieldNoteActionExecute", "FieldNoteActionUpdate"},
    {"&Redigera", "AllNotesModelAction", "&Alla fältanteckningar...", "Shift+F3", -1, "Visa alla fältanteckningar i en lista", "ShowAllFieldNotesActionExecute", "ShowAllFieldNotesActionUpdate"},
    {"&Redigera", "OpenModalAction", "&Öppna fält", "Ctrl+Shift+S", -1, "Öppna låsta fält för inmatning", "OpenFieldActionExecute", "OpenFieldActionUpdate"},
    {"&Redigera", "ResetModalAction", "Å&terställ beräkning", "Ctrl+Shift+T", -1, "", "RestoreCalculationActionExecute", "RestoreCalculationActionUpdate"},
    {"&Redigera", "DeleteModalAction", "Radera", "Del", -1, "", "DeleteActionExecute", ""},
    {"&Redigera", "InsertModalAction", "Infoga", "Ins", -1, "", "InsertActionExecute", ""},
    {"&Debug", "Action1", "&Visa fältnummer", "Ctrl+F", -1, "", "DebugShowFieldNumbersActionExecute", ""},
};
// clang-format on

} // namespace

// Rows that share an execute handler differ in the data they carry. The nine MRU rows all name
// MRUActionExecute and are numbered 1 to 9. Four help rows share HelpContentsActionExecute and are
// told apart by their extra string, such as "Welcome" or "News". The seven rows of kind Form share
// TkFormActionExecute: six name their form, such as "EKKC", while TkFormAction names none, since
// QueueFormAction fills it in before it is queued. A change to a shared handler therefore reaches
// every row that names it. SaveAction and SaveAsAction also share one, but have separate update
// handlers.
std::span<const TVnActionDef> MainActionTable()
{
    // Code elsewhere finds actions by the names in the second column, so renaming a row means
    // changing those places too. ShowCompanyListAction and TkFormAction are queued by the shell
    // hooks, and the six layout and worksheet actions are paired in TVnActionLinks. Capitals count
    // there: ShowTableBalanceRowManagerAction has a large M, while ShowTableIncomeRowmanagerAction
    // has a small one. An empty handler name means that the row names no function for that event:
    // OpenAction has no update handler, and CompanyGroupTreeAction has no execute handler. Two
    // shortcuts for one command are divided by a bar, as in "Ctrl+D|Ctrl+Del".
    return kMainActions;
}

// Kept apart from the main table because both hold the same key combinations: Ctrl+X, for example,
// belongs to CutAction there and to CutModalAction here. Since both rows name CutActionExecute and
// CutActionUpdate, one registration under each name covers the two, and a handler that needs to
// know which action called it has to look at its sender.
std::span<const TVnActionDef> ModalActionTable()
{
    // The span takes its length from the array, so a new row needs no count to be changed. It owns
    // nothing, but the array has static storage, so the view may be kept after the call.
    return kModalActions;
}
