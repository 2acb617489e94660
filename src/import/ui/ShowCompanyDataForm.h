#pragma once

#include "import/CompanyDataRules.h"
#include "reports/group/VnForePage.h"

#include <QDialog>
#include <memory>

class IGroupRoot;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
class TAccountSaldoModel;
class TCompanyList;
class TJuridicalPerson;
class TSortedAccountList;
class TVnConsolidatedDataXml;

// The company data dialog: a company's identity and address on the first page "Basuppgifter", its
// balances per statement row with their currency on the second page "Saldo". It works on a copy of
// the company's accounts and changes the company only when the user saves.
class TShowCompanyDataForm : public QDialog, public IForePageOwner
{
    Q_OBJECT
public:
    // The dialog owns the working copy of the accounts.
    TShowCompanyDataForm(IGroupRoot* root, TJuridicalPerson& company, std::unique_ptr<TSortedAccountList> accounts,
                         QWidget* parent = nullptr);
    ~TShowCompanyDataForm() override;

    // Before each showing: a row-mode working copy follows the layouts again, and in a K3 group
    // takes the company's special rows.
    void PrepareWorkingCopy();
    // Fills the edits and the accounts page from the company; clears the change flags.
    void LoadCompany();
    // After the user saved: the working copy is made whole again and written into the company.
    void FinishSaving();
    // Writes the edits and the working copy into the company.
    void SaveCompany();
    // The id of the edit belongs to no other company of the group; otherwise shows so and keeps the
    // dialog open.
    bool IsCompanyIdUnique();
    // Reads the identity and figures of a year-end or group file into the edits and the working copy.
    void ImportFromCompanyFile(const QString& title, const QString& filter, const QString& folder);
    // Reads the named file; the working copy is replaced only when the file was read.
    bool ImportCompanyFile(const QString& fileName);
    // The account printout, printed or previewed.
    void PrintAccounts(int copies, bool preview);
    // The basic-data printout "Utskrift basuppgifter": the dialog's fields and the memo.
    void PrintBasicData(int copies, bool preview);
    // "PRINTMEMO" of the basic-data printout prints the memo; other hooks print nothing.
    void RunForePageHook(TVnForePage& page, const QString& name) override;

    // The type code of the type list: "MS" while the company is the parent company.
    QString CompanyTypeCode() const;
    void SelectCompanyType(const QString& code);
    // The window message that sets the type from its parameter (0 "DS" ... 4 "MS").
    void SetCompanyTypeFromMessage(int parameter);
    bool IsParentCompany() const { return m_isParent; }
    bool IsNewCompany() const;
    bool IsChanged() const { return m_changes != 0; }
    void ClearChangeFlags() { m_changes = 0; }

    // ---- the accounts page ----
    void SetupAccountGrid();
    void UpdateTotals();
    void ApplyRegistrationMode();
    TSortedAccountList& WorkingAccounts() const { return *m_accounts; }
    TAccountSaldoModel& SaldoModel() const { return *m_model; }
    // The company's currency as chosen in the currency list.
    QString CurrencyText() const;
    bool ShowsForeignColumns() const;
    // A foreign currency that the currency table cannot translate the balances of: it has no
    // average or closing rate there (or no line at all), or an account without a rate of its own
    // cannot be translated.
    bool CurrencyLacksRate() const;
    TAccountTotals Totals() const { return m_totals; }
    TJuridicalPerson& Company() const { return m_company; }
    IGroupRoot* Root() const { return m_root; }

    // Form events reached from the controls (and from tests through them).
    void OKButtonClick();
    void CancelButtonClick();
    void PrintButtonClick();
    void JPIDEditExit();
    bool FinancialYearEditExit();
    bool ShareEditExit();
    void AcquisitionDateEditExit();
    void CompanyNameEditExit();
    void CompanyTypeComboBoxChange();
    void ExchangeTypeComboBoxChange();
    void SetCurrencyButtonClick();
    // The question whether to open the currency settings, once per group until answered; true
    // on its Yes.
    bool AskToOpenCurrencySettings();
    void CurrencyRoundValueEditExit();
    void ResultOfYearAccountSetEditExit();
    void PageControl1Change();
    // Edits of the grid: the accounts changed, and for balances and rates the totals.
    void AccountsEdited(int column);

    QTabWidget* PageControl1 = nullptr;
    QWidget* BasePage = nullptr;
    QWidget* SaldoPage = nullptr;

    QLineEdit* CompanyNameEdit = nullptr;
    QLineEdit* ClientNumberEdit = nullptr;
    QLineEdit* JPIDEdit = nullptr;
    QLineEdit* ReferencePersonEdit = nullptr;
    QLineEdit* FinancialYearEdit = nullptr;
    QLineEdit* AddressEdit = nullptr;
    QLineEdit* CellPhoneEdit = nullptr;
    QLineEdit* ZipcodeEdit = nullptr;
    QLineEdit* CityEdit = nullptr;
    QLineEdit* TelePhoneEdit = nullptr;
    QLineEdit* EmailEdit = nullptr;
    QLineEdit* CompanyShortNameEdit = nullptr;
    QLineEdit* ShareEdit = nullptr;
    QComboBox* CompanyTypeComboBox = nullptr;
    QLineEdit* AcquisitionDateEdit = nullptr;
    QLabel* AcquisitionDateLabel = nullptr;
    QCheckBox* ForeignCompanyCheckBox = nullptr;
    QPlainTextEdit* MemoryMemo = nullptr;
    QCheckBox* K3Checkbox = nullptr;

    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* ImportButton = nullptr;
    QPushButton* HelpButton = nullptr;

    QTableView* AccountSaldoTkOvcTable = nullptr;
    QComboBox* ExchangeTypeComboBox = nullptr;
    QPushButton* SetCurrencyButton = nullptr;
    // The unit of the Kurs column's rates ("Kurs: NOK for 1 SEK").
    QLabel* RateUnitLabel = nullptr;
    QLineEdit* CurrencyRoundTextEdit = nullptr;
    QLineEdit* CurrencyRoundValueEdit = nullptr;
    QLabel* ResultOfYearAccountSetLabel = nullptr;
    QLineEdit* ResultOfYearAccountSetEdit = nullptr;
    QLabel* SaldoTotLabel = nullptr;
    QLabel* SekTotLabel = nullptr;
    // For a foreign company whose Differens in kroner is not 0: what the translation-difference
    // field is to hold for it to be 0 (what it holds less the Differens).
    QLabel* BookingHintLabel = nullptr;
    // Of a company bought during the year: what the group carries as its translation difference.
    QLabel* BookingNoteLabel = nullptr;
    QWidget* SignPanel = nullptr;
    QComboBox* RegisterByGroupComboBox = nullptr;
    QComboBox* KontoPlanComboBox = nullptr;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum TChange : unsigned {
        kBaseChanged = 1,
        kAccountsChanged = 2,
        kMemoChanged = 4,
        kCurrencyChanged = 8,
        kRoundValueChanged = 16,
    };

    void BuildLayout();
    QWidget* BuildBasePage();
    QWidget* BuildSaldoPage();
    QWidget* BuildButtons();
    void ConnectControls();
    void FormCreate();
    void FormShow();
    void LoadAccountsPage();
    void FillSubsidiaryTypes(int index);
    void ShowAccountColumns(bool rowMode);
    // The entries the reader booked to close the company's open year, marked in the grid.
    void MarkClosingBooked();
    // Says that the currency has no rate (6147), once per currency while the dialog shows,
    // unless Always (the user has just chosen it).
    void TellMissingRate(bool always);
    void ImportActionExecute();
    bool LeaveEdit(QObject* edit);
    void FocusLater(QWidget* control);
    TCompanyList* Companies() const;
    QString CaptionSuffix() const;

    IGroupRoot* m_root;
    TJuridicalPerson& m_company;
    std::unique_ptr<TSortedAccountList> m_accounts;
    std::unique_ptr<TAccountSaldoModel> m_model;
    std::unique_ptr<TVnConsolidatedDataXml> m_consolidated;
    std::unique_ptr<TJuridicalPerson> m_importedNotes;
    QString m_loadedId;
    QString m_loadedShare;
    QString m_suffix;
    bool m_isParent = false;
    bool m_newCompany = false;
    unsigned m_changes = 0;
    bool m_loading = false;
    // The first show has given the dialog the height its pages ask for, as far as the screen allows.
    bool m_heightFitted = false;
    bool m_inExit = false;
    // The short name was filled in by the program, not typed by the user.
    bool m_shortNameProposed = false;
    // The currency whose missing rate was told since the dialog was shown.
    QString m_missingRateTold;
    TAccountTotals m_totals;
};

// Edits a company in the dialog until it is saved (and, in a K3 group, its acquisition accepted)
// or cancelled; true when it was saved. Installed as the group model's ShowCompanyDataDialog.
bool RunCompanyDataDialog(TJuridicalPerson& company, IGroupRoot* root);
// Prints a company's basic data, then its accounts, without showing the dialog.
void PrintCompanyData(TJuridicalPerson& company, int basicCopies, int accountCopies, bool preview);
