#pragma once

#include "dc/FeRoot.h"
#include "group/AccountClass.h"
#include "group/CashFlowLayoutHooks.h"
#include "group/CurrencyWarnings.h"
#include "group/ForeignCarry.h"
#include "group/GroupRoot.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

class TAcquisitionModule;
class TBalansAvsInd;
class TBroadcast;
class TCompanyList;
class TCurrencyTranslationForm;
class TResultatAvsInd;
class TVnAvsIndDoc;
struct TZipStoredEntry;

// The document root of one open group file: one group of companies for one financial year. It
// owns the change-event hub (made first, freed last), the currency table and the statement
// layouts; its child list owns the company list and the layout documents.
class TVnRoot : public TFeRoot, public IGroupRoot
{
public:
    TVnRoot();
    ~TVnRoot() override;

    // The group document this storage unit or root id belongs to; nullptr when it is none.
    static TVnRoot* FindById(int rootId);

    // ---- the group document ----
    const QString& SaveFolder() const { return m_saveFolder; }
    void SetSaveFolder(const QString& folder) { m_saveFolder = folder; }
    const QString& SaveName() const { return m_saveName; }
    void SetSaveName(const QString& name) { m_saveName = name; }
    const QString& NoSRFileText() const { return m_noSRFileText; }
    int OperationTypeId() const { return m_operationTypeId; }
    void SetOperationTypeId(int id) { m_operationTypeId = id; }
    // Set when the client-register program had the document opened: the folder new files of its
    // client go to, and the mark that the program opened it on the register's request.
    const QString& NewFileFolder() const { return m_newFileFolder; }
    void SetNewFileFolder(const QString& folder) { m_newFileFolder = folder; }
    bool OpenedByHost() const { return m_openedByHost; }
    void SetOpenedByHost(bool value) { m_openedByHost = value; }
    // Switches the group to the period "yyyymmdd-yyyymmdd" (the client register's dates): the
    // parent company's period becomes it. The two switches of the request are kept for the steps
    // of a period change that follow it. False (nothing changed) for a text of another form or a
    // group without parent company.
    bool ChangePeriod(const QString& period, bool firstSwitch, bool secondSwitch);
    std::pair<bool, bool> PeriodChangeSwitches() const { return m_periodChangeSwitches; }
    TResultatAvsInd* ResultLayout() const { return m_resultLayout.get(); }
    TBalansAvsInd* GetBalanceLayout() const { return m_balanceLayout.get(); }
    // Puts a layout in place of the present one (the layout-file reader makes missing ones).
    void SetResultLayout(std::unique_ptr<TResultatAvsInd> layout);
    void SetBalanceLayout(std::unique_ptr<TBalansAvsInd> layout);
    // The cash-flow layout; nullptr until one is read (a template, a layout file or the group file).
    IVnCashFlowLayout* CashFlow() const { return m_cashFlowLayout.get(); }
    void SetCashFlowLayout(std::unique_ptr<IVnCashFlowLayout> layout);

    // Child documents: Find answers nullptr when there is none, Get makes and adds a missing one.
    TCompanyList* FindCompanyList() const;
    TCompanyList* GetCompanyList();
    // The acquisition module (document type 28); Get makes a missing one.
    TAcquisitionModule* FindAcquisitionModule() const;
    TAcquisitionModule* GetAcquisitionModule();
    TAcquisitionModule* AcquisitionModule() override { return GetAcquisitionModule(); }
    TVnAvsIndDoc* FindLayoutDoc(quint8 kind) const;
    TVnAvsIndDoc* GetResultLayoutDoc();
    TVnAvsIndDoc* GetBalanceLayoutDoc();
    // The cash-flow documents (types 26 and 27); Get answers nullptr while there is no layout.
    TProtoEngine* FindDocOfType(std::uint8_t docType) const;
    TProtoEngine* GetCashFlowLayoutDoc();
    TProtoEngine* GetCashFlowTableDoc();
    // The group-table documents (types 21 and 22, kind 0 balance sheet, 1 income statement):
    // Get recalculates the group part of the table before it hands the document out.
    TProtoEngine* FindTableDoc(quint8 tableKind) const;
    TProtoEngine* GetResultTableDoc();
    TProtoEngine* GetBalanceTableDoc();
    // The tables library makes the table documents; it installs this at start-up.
    using TTableDocFactory = std::function<TProtoEngine*(TVnRoot& root, quint8 tableKind)>;
    static TTableDocFactory TableDocFactory;

    // The group conversion of an older file (the import library installs both): start with the
    // file's version, the conversion table and the root id; end frees it, running the group's
    // own steps first when the load succeeded (a failure of those raises).
    static std::function<bool(const QString& version, const QString& tablePath, int rootId)> StartGroupConversionHook;
    static std::function<void(bool loaded)> EndGroupConversionHook;

    // The storage version of the file being read ("FileVersion"); empty for a new document.
    const QString& StoredVersion() const { return m_storedVersion; }
    void SetStoredVersion(const QString& version) { m_storedVersion = version; }
    // Payloads of entries whose owners this program does not hold yet, kept byte for byte from
    // the file read and written back as they were (empty when the file had none).
    QByteArray KeptPayload(const QString& entryType) const { return m_keptPayloads.value(entryType); }
    void KeepPayload(const QString& entryType, const QByteArray& payload) { m_keptPayloads.insert(entryType, payload); }
    // Entries whose kept payload could not be read: their owner stays away and a save writes the
    // payload back unchanged.
    bool PayloadRefused(const QString& entryType) const { return m_refusedPayloads.contains(entryType); }
    void RefusePayload(const QString& entryType) { m_refusedPayloads.insert(entryType); }
    // The user agreed that a save may go without the refused payload.
    void DropRefusedPayload(const QString& entryType) { m_refusedPayloads.remove(entryType); }
    // Entries refused before they could be unpacked, kept as the file stored them and written
    // back so; null when none is kept.
    std::shared_ptr<const TZipStoredEntry> StoredPayload(const QString& entryType) const
    {
        return m_storedPayloads.value(entryType);
    }
    void KeepStoredPayload(const QString& entryType, std::shared_ptr<const TZipStoredEntry> entry)
    {
        m_storedPayloads.insert(entryType, std::move(entry));
    }

    // The application-information block: three short strings.
    void ReadAppInfo(QIODevice& stream, bool headerRead);
    void WriteAppInfo(QIODevice& stream) const;

    // Reads the standard layout template into the new root and tells the report generator that
    // the root is set up. Run once after the root was named, before a file is read into it.
    void PrepareReports();
    // Saves the group file: under its name, or under a name the user chooses for a new document,
    // a save-as, a backup copy or the change to K3. True when the file was written and every
    // step after it succeeded.
    bool SaveDocument(bool saveAs, bool k3);
    // The client folder the client register assigned; a save consumes it.
    const QString& ClientFolder() const { return m_clientFolder; }
    void SetClientFolder(const QString& folder) { m_clientFolder = folder; }

    // Moves the group on to a new financial year or period: the new-year wizard asks (empty
    // `data`), or `data` fills its record (a period when `dataIsPeriod`). The change event, the
    // forms' conversion and the acquisition question follow; the brackets close, event 17 is sent
    // and the document is marked modified also when the conversion fails. False when cancelled.
    bool StartNewPeriod(const QString& data, bool dataIsPeriod, bool showList);

    // Brings a file of an older version up to date, after its entries were read.
    void UpgradeFrom(const QString& version);

    // ---- the framework root chain ----
    void CollectStorageEntries(IStorageWriteManager* collector) override;
    void BeginLoad() override;
    void EndLoad(bool result) override;
    bool StartConversion(const QString& fileVersion) override;
    void EndConversion() override;
    void AbandonConversion() override;
    // The group's form instances are company-bound (TVnDuzoForm).
    std::unique_ptr<TDuzoForm> CreateFormDocument(int rootId, const TDuzoFormData& form, int instance) override;
    bool IsBureauDocument() const override { return TSeRoot::IsBureauDocument(); }
    void SetBureauDocument(bool value) override { TSeRoot::SetBureauDocument(value); }

    // ---- IGroupRoot ----
    TBroadcast* Broadcast() override { return m_broadcast.get(); }
    TCurrencyTranslationForm* CurrencyTable() override { return m_currencyTable.get(); }
    TForeignCarry* ForeignCarry() override { return m_foreignCarry.get(); }
    int RootId() const override { return TProtoRoot::RootId(); }
    TCompanyList* CompanyList() const override { return FindCompanyList(); }
    bool HasBalanceLayout() const override { return m_balanceLayout != nullptr; }
    QString CurrencyDiffRowGuid() const override;
    QString CurrencyDiffRowText() const override;
    void SetCurrencyDiffRowGuid(const QString& guid) override;
    void CollectSaldoRows(const QString& companyId, TAvsIndSaldoRowInfoList& rows) override;
    TCurrencyWarnings* CurrencyWarnings() override { return &m_warnings; }
    TAccountNames* AccountNames() override { return &m_accountNames; }
    TVnRowManager* IncomeLayout() override;
    TVnRowManager* BalanceLayout() override;
    TRowManager* CashFlowLayout() override;
    void UnlinkLayoutRow(const TRMRow* row) override;
    void StatementRowsReplaced() override;
    bool TablePathChanged(const TDcFieldChange& change) override;
    bool ReadLayoutTemplate(const QString& fileName) override;
    void ConnectK3FixedAccount() override;
    bool IsLoading() const override { return m_loading || Destroying(); }
    bool IsAcquisitionActive() const override;
    bool AcquisitionBusy() const override;
    bool AcquisitionValueChanged(const TDcFieldChange& change) override;
    void AcquisitionRowChanged(const TValuePath& path, int32_t value, const QString& textPath) override;
    void ValuationFormCreated(const TValuePath& path) override;
    void FormInstanceDeleted(const TValuePath& path) override;
    void ApplyExportFields() override;
    void UpdateAcquisitionTables() override;
    void SetAcquisitionActive(bool on) override;
    void SetAcquisitionFormsDisabled(bool disabled) override;

    // Where the change handler of the application goes; it takes every event the hub delivers
    // first. Set by the application before roots are made.
    static std::function<void(int event, void* data)> ApplicationChangeHandler;

private:
    void OnApplicationEvent(int event, void* data);
    TProtoEngine* GetTableDoc(quint8 tableKind);
    int SaveLocation(bool saveAs, bool k3) const;
    bool PrepareBureauFolder(bool& toBureau, bool& askName);
    bool ChooseSaveTarget(bool saveAs, bool k3, bool& askName);
    bool WriteGroupFile(bool& written);

    // Declared first: it must outlive everything that subscribes to it.
    std::unique_ptr<TBroadcast> m_broadcast;
    QString m_saveFolder;
    QString m_noSRFileText;
    QString m_saveName;
    std::unique_ptr<TCurrencyTranslationForm> m_currencyTable;
    std::unique_ptr<TForeignCarry> m_foreignCarry;
    std::unique_ptr<TResultatAvsInd> m_resultLayout;
    std::unique_ptr<TBalansAvsInd> m_balanceLayout;
    std::unique_ptr<IVnCashFlowLayout> m_cashFlowLayout;
    int m_operationTypeId = 0;
    QString m_newFileFolder;
    bool m_openedByHost = false;
    std::pair<bool, bool> m_periodChangeSwitches{false, false};
    QString m_clientFolder;
    TCurrencyWarnings m_warnings;
    TAccountNames m_accountNames;
    QString m_storedVersion;
    QMap<QString, QByteArray> m_keptPayloads;
    QSet<QString> m_refusedPayloads;
    QMap<QString, std::shared_ptr<const TZipStoredEntry>> m_storedPayloads;
    bool m_loading = false;
    bool m_layoutsUpdating = false;
};

// The current group document as the group root itself; nullptr when none is open (or the current
// document is of another class) and `activate` is false.
TVnRoot* GetVnGroupRoot(bool activate = false);
