#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TCurrencyTranslationDialog;
class TVnRoot;

// The Internet page of the settings dialog, given by the library that builds it. While none is
// registered the page stays hidden and OK has nothing to store for it.
class IInternetPropertyPage
{
public:
    virtual ~IInternetPropertyPage() = default;
    virtual QWidget* Widget() = 0;
    virtual void SaveInternetSettings() = 0;
};
using TInternetPageFactory = std::function<std::unique_ptr<IInternetPropertyPage>()>;
void SetInternetPropertyPageFactory(TInternetPageFactory factory);

// "Inställningar": the program's preferences, default folders, the open group's currency table
// and the panels shown. Nothing is stored before OK, except the network and password switches,
// which write the master INI file at once and act from the next start.
class TPropertyForm : public QDialog
{
    Q_OBJECT
public:
    // Page indexes; a page not shown keeps its index.
    enum { kGeneralPage = 0, kPathsPage = 1, kCurrencyPage = 2, kInternetPage = 3, kOptionsPage = 4 };
    static constexpr int kMaxWidth = 1200;

    // group: the group document whose currency table is shown; nullptr when none is open.
    explicit TPropertyForm(TVnRoot* group, QWidget* parent = nullptr);
    ~TPropertyForm() override;

    // Loads the settings, embeds the pages and makes the page of the index current; with a
    // currency abbreviation and a group, that currency is chosen on the currency page.
    void Prepare(int pageIndex, const QString& currency);
    // Stores every setting in its order; OK runs it.
    void StoreSettings();

    TCurrencyTranslationDialog* CurrencyForm() const { return m_currencyForm; }
    // The folder text of the row (0 "Lagre vantrelfiler" ... 4 "PDF-filer").
    QString PathText(int row) const;

    QTabWidget* PropertyPageControl = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // "Allmänt"
    QCheckBox* UseLongFilenamesCheckBox = nullptr;
    QCheckBox* CompositionFilenameCheckBox = nullptr;
    QComboBox* CompositionFilenameComboBox = nullptr;
    QCheckBox* MakeBackupAtSaveCheckBox = nullptr;
    QCheckBox* MakeAutoSaveCheckBox = nullptr;
    QSpinBox* MakeAutoSaveTimeEdit = nullptr;
    QCheckBox* ShowLatestFilesCheckBox = nullptr;
    QSpinBox* NumberOfLatestFilesEdit = nullptr;
    QCheckBox* UseAmModuleCheckBox = nullptr;
    QCheckBox* ShowLargeToolbarCheckBox = nullptr;
    QCheckBox* LockedNotesCheckBox = nullptr;
    QCheckBox* UseTKColorsCheckBox = nullptr;
    QCheckBox* UseWindowsThemeCheckBox = nullptr;
    QGroupBox* ClientPanel = nullptr;
    QCheckBox* ConnectKlientCheckBox = nullptr;
    QRadioButton* ClientNetRadioButton = nullptr;
    QRadioButton* ClientLocalRadioButton = nullptr;
    // "Sökvägar"
    QTreeWidget* PathsListView = nullptr;
    QPushButton* ChangePathButton = nullptr;
    QPushButton* WidenButton = nullptr;
    QPushButton* NormalWidthButton = nullptr;
    // "Tillval"
    QCheckBox* UseNavigatorCheckBox = nullptr;
    QCheckBox* ShowFieldHelpOnTopCheckBox = nullptr;
    QCheckBox* ShowAcqusitionCheckBox = nullptr;
    QCheckBox* ShowWorkflowCheckbox = nullptr;
    QCheckBox* CheckFileUpdateCheckBox = nullptr;
    QCheckBox* ActivateNetworkFunctionalityCheckBox = nullptr;
    QCheckBox* ActivatePasswordFunctionalityCheckBox = nullptr;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildClientPanel(QWidget* parent);
    QWidget* BuildPathsPage();
    QWidget* BuildOptionsPage();
    void ConnectRules();

    // Reads the bureau state, hides or disables the client panel; true for a bureau document.
    bool LoadBureauState();
    void LoadGeneral(bool bureauDocument);
    void LoadClientMode();
    void LoadPaths();
    void LoadOptions();
    void EmbedCurrencyForm(const QString& currency);
    void StoreClientMode();
    void StoreFolders();
    // True when the folder is there or was made; `refused` gathers those that could not be.
    static bool MakeFolder(const QString& folder, QStringList& refused);
    void StoreCurrencyTable();
    void StorePanels();

    // F1 (the page's help topic), F6 (the currency table's preview) and Escape; true when handled.
    bool HandleKey(QKeyEvent* event);
    void UpdateEnabled();
    void AutoSaveClicked(bool checked);
    void LatestFilesClicked(bool checked);
    void AmModuleClicked(bool checked);
    void ClientClicked();
    void MasterSwitchClicked(QCheckBox* box, const QString& key, bool& suppress, bool checked);
    void NextStartNotice(bool& shown);
    void ChangePathClicked();
    void PageChanged(int index);
    void SetWidth(int width);

    TVnRoot* m_group = nullptr;
    TCurrencyTranslationDialog* m_currencyForm = nullptr;
    std::unique_ptr<IInternetPropertyPage> m_internetPage;
    int m_firstWidth = 0;
    int m_firstHeight = 0;
    bool m_bureauUsed = false;
    bool m_colorsNoticeShown = false;
    bool m_themeNoticeShown = false;
    bool m_suppressNetwork = false;
    bool m_suppressPassword = false;
};

// Runs the settings dialog for the group document (nullptr: none open) on the page of the index;
// with a currency and a group, that currency is chosen on the currency page. True after OK.
bool ShowProgramSettings(TVnRoot* group, int pageIndex, const QString& currency = QString());
