#pragma once

#include "System/Base/DateTimeValue.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <functional>
#include <memory>

class IZipFile;
class TAltinnDefFieldXml;
class TAltinnDefGroupXml;
class TAltinnDefSchemaXml;
class TAltinnDefVifRefXml;
class TAltinnDefXmlObject;
class TAltinnPrefillXml;
class TAltinnShipmentElementXml;
class TAltinnShipmentReceiptXml;
class TAltinnShipmentXml;
class TSupportUpload;
class TXmlObject;
struct TAltinnCredentials;

// A value of a program form field as Altinn sees it.
struct TAltinnVifValue
{
    bool Empty = true;
    QString Text;
};

// The one object through which the program talks to Altinn: the local archives of shipments and
// prefill downloads, the program's form fields that the Altinn definitions point to, the support
// contact and the download of definitions and translations. What depends on the host program
// (archive folder, data-system credentials, reportee, current document) is asked through virtual
// operations that the program's subclass answers. One manager exists per run.
class TAltinnManager
{
public:
    TAltinnManager();
    virtual ~TAltinnManager();
    TAltinnManager(const TAltinnManager&) = delete;
    TAltinnManager& operator=(const TAltinnManager&) = delete;

    // The singleton; null before it is made.
    static TAltinnManager* Instance();
    // Loads definitions and translations once per run (downloading newer copies at most once a
    // day), taking the singleton that must exist by then. Raises EAltinnException on failure.
    static void Initialize();
    static bool DefinitionsLoaded();
    // Makes the manager the singleton (the earlier one is freed); null frees it. Start-up and tests.
    static void SetInstance(std::unique_ptr<TAltinnManager> manager);
    // Frees the loaded definitions and translations and clears the loaded flag (tests).
    static void ResetDefinitions();

    // ---- host facts ----
    virtual QString GetArchiveFolder() const = 0;
    virtual QString GetDataSystemId() const = 0;
    virtual QString GetDataSystemPassword() const = 0;
    virtual QString GetClientFileName() const = 0;
    virtual QString GetOrgName(const TAltinnDefSchemaXml* schema) const = 0;
    virtual QString GetOrgNo(const TAltinnDefSchemaXml* schema) const = 0;
    virtual QString GetDcRootId() const = 0;
    virtual void GetSignatureInfo(QString& version, QString& userName, TDateTime& loginTime) const = 0;
    virtual QString GetSystemName() const = 0;
    virtual QString GetUserSsn() const { return m_userSsn; }
    virtual int GetFiscalYear() const = 0;
    virtual void GotoField(const QString& form, int instance, int page, int fieldNo, int row) = 0;
    virtual void StatusReportCreated() = 0;

    // ---- settings and support contact ----
    static QString GetWebServer();
    static QString GetSupportWebServer();
    // Debug copies: a developer build or "Altinn"/"Debug".
    static bool DebugCopies();
    // The archive password, a setting ("Altinn"/"Archive Password"); never logged.
    static QString ArchivePassword();
    virtual void GetSupportContact(QString& company, QString& name, QString& email, QString& phone) const;
    virtual QString GetSupportContactText() const;
    virtual void SaveSupportContact(const QString& name, const QString& email, const QString& phone);

    // ---- local archives ----
    QString GetShipmentArchiveName(const QString& number) const;
    QString GetPrefillArchiveName(const QString& number) const;
    QString GetAiaArchiveName(const QString& number) const;
    void SaveShipmentArchive(TAltinnShipmentXml& shipment, bool writeFiles);
    void SavePrefillArchive(TAltinnPrefillXml& prefill, bool writeFiles);
    std::unique_ptr<IZipFile> OpenShipmentArchive(const QString& number) const;
    std::unique_ptr<TAltinnShipmentXml> LoadShipmentFromArchive(IZipFile& zip, const QString& folder) const;
    std::unique_ptr<TAltinnShipmentXml> LoadShipmentVersion(IZipFile& zip, const QString& name, int stepsBack) const;
    // Adds the latest version of every shipment of the fiscal year; the list owns them.
    void ListShipments(QList<TAltinnShipmentXml*>& list) const;
    QList<TAltinnShipmentXml*> ListShipmentVersions(const TAltinnShipmentXml& shipment) const;
    void UpdateShipmentInArchive(TAltinnShipmentXml& shipment);
    void ExportShipmentVersion(const TAltinnShipmentXml& shipment);
    void DeleteShipmentVersion(const TAltinnShipmentXml& shipment);
    void DeleteShipmentFolder(const QString& number, const QString& name);
    void DeleteShipmentArchive(const QString& number);
    std::unique_ptr<TAltinnShipmentXml> NewUnreadableShipment(const QString& number) const;
    // The index-th part (from 0) of a member path split at "\" or "/"; empty beyond the last.
    static QString GetPathPart(const QString& path, int index);
    static void AddStringToZip(IZipFile& zip, const QByteArray& text, const QString& memberName);

    // ---- form fields ----
    virtual bool DoFindFieldReference(TAltinnDefVifRefXml& element, QString& form, int& instance, int& page,
                                      int& fieldNo, int& row);
    virtual bool DoFindGroupReference(TAltinnDefGroupXml& group, QString& form, int& instance, int& page);
    virtual bool FindFieldReference(TAltinnDefFieldXml& field, QString& form, int& instance, int& page, int& fieldNo,
                                    int& row);
    virtual bool FindFieldReferenceByOrid(int orid, QString& form, int& instance, int& page, int& fieldNo, int& row);
    virtual bool FindFieldReferenceByPath(const QString& path, QString& form, int& instance, int& page, int& fieldNo,
                                          int& row);
    virtual bool FindGroupReference(TAltinnDefGroupXml& group, QString& form, int& instance, int& page);
    virtual bool GetGroupRowCount(const TAltinnDefGroupXml& group, int& count);
    virtual bool GetRowCountAt(const QString& form, int instance, int page, int endless, const QString& endlessGroup,
                               int& count);
    virtual bool IsFieldTrue(const TAltinnDefFieldXml& field);
    virtual bool IsFieldTrueAt(const QString& form, int instance, int page, int fieldNo, int row);
    virtual bool GetFieldText(const TAltinnDefFieldXml& field, QString& text);
    virtual bool GetFieldValue(const TAltinnDefFieldXml& field, TAltinnVifValue& value);
    virtual bool GetFieldTextAt(const QString& form, int instance, int page, int fieldNo, int row, QString& text);
    virtual bool GetFieldValueAt(const QString& form, int instance, int page, int fieldNo, int row,
                                 TAltinnVifValue& value);
    virtual bool IsFieldEmpty(const TAltinnDefFieldXml& field);
    virtual bool IsFieldEmptyAt(const QString& form, int instance, int page, int fieldNo, int row);
    virtual bool SetFieldValue(const TAltinnDefFieldXml& field, const QString& value);
    virtual bool SetFieldValueAt(const QString& form, int instance, int page, int fieldNo, int row,
                                 const QString& value);

    // The value as Altinn takes it for the field; raises EAltinnException with the user's text.
    static QString FormatFieldValue(const TAltinnDefFieldXml& field, const QString& value);
    static int GetListedFieldNo(const QString& list, int index);
    static TAltinnDefGroupXml* FindEndlessGroup(TAltinnDefGroupXml* group);
    virtual bool FormInstanceExists(const QString& form, int instance);
    bool IsPageHidden(const QString& form, int page);
    bool PageExists(const QString& form, int page);

    // ---- the forms engine's form instances and pages ----
    virtual int FirstFormInstance(const QString& form);
    virtual int LastFormInstance(const QString& form);
    virtual int FreeFormInstance(const QString& form);
    virtual bool CreateFormInstance(const QString& form, int instance);
    virtual bool DeleteFormInstance(const QString& form, int instance);
    // Whether the form package has the page form + "-" + page; `hidden` tells whether it is hidden.
    virtual bool FindFormPage(const QString& form, int page, bool& hidden);

    // ---- prefill ----
    // Downloads the prefill of the document's reportee and service into it; false on failure
    // (the reason shown to the user).
    virtual bool DownloadPrefill(TAltinnPrefillXml& prefill, int schemaNo);

    // ---- logon session ----
    // True when the session is valid; otherwise the logon dialog (kind 0 submission, 2 prefill)
    // and whether the user completed it.
    virtual bool EnsureSession(int kind);
    // Asks Altinn for a one-time-code challenge and the user for the code; false when refused,
    // failed (the reason shown) or cancelled.
    virtual bool AskForPincode(const QString& ssn, const QString& userPassword, int method);
    // Keeps the digits; a different number clears the session.
    void SetUserSsn(const QString& value);
    // A different value clears the session; an empty id or "0" raises "DatasystemId mangler!".
    void SetDataSystemId(const QString& value);
    // A different value clears the session; an empty one raises "Datasystem-passord mangler!".
    void SetDataSystemPassword(const QString& value);
    // The reportee number becomes the digits; not 9 or 11 of them raises EAltinnException.
    void ValidateOrgNo(const QString& value);
    // On: valid for 30 hours from now; off: no expiry.
    void SetSessionValid(bool on);
    void SetSessionValidUntil(bool on, TDateTime until);
    // The flag is set, now is before the expiry and a one-time code is there.
    bool IsSessionValid() const;
    TDateTime SessionExpiry() const { return m_sessionExpiry; }
    // The host's data-system id and password are those Altinn refused last (case ignored).
    bool HasRejectedCredentials() const;
    void ClearRejectedCredentials();
    // "SMSPin", "AltinnPin" or "TaxPin".
    static QString AuthMethodName(int method);
    const QString& ReporteeNumber() const { return m_reporteeNumber; }
    const QString& DataSystemIdField() const { return m_dataSystemId; }
    const QString& DataSystemPasswordField() const { return m_dataSystemPassword; }
    int OneTimeCodeMethod() const { return m_oneTimeCodeMethod; }
    const QString& OneTimeCode() const { return m_oneTimeCode; }

    // ---- dialog classes, which a host may replace by its own ----
    virtual QString ConnectFormClass() const { return QStringLiteral("TAltinnConnectForm"); }
    virtual QString PincodeFormClass() const { return QStringLiteral("TAltinnConnectPincodeForm"); }
    virtual QString ErrorFormClass() const { return QStringLiteral("TAltinnErrorForm"); }
    virtual QString InventoryFormClass() const { return QStringLiteral("TAltinnInventoryForm"); }
    virtual QString PreviewDataFormClass() const { return QStringLiteral("TAltinnPreviewDataForm"); }
    virtual QString SignFormClass() const { return QStringLiteral("TAltinnSignForm"); }
    virtual QString SendFormClass() const { return QStringLiteral("TAltinnSendForm"); }
    virtual QString StatusFormClass() const { return QStringLiteral("TAltinnStatusForm"); }
    virtual QString SupportFormClass() const { return QStringLiteral("TAltinnSupportForm"); }

    // ---- submission, receipts and reports ----
    virtual bool Submit(TAltinnShipmentXml& shipment);
    virtual bool Update(TAltinnShipmentXml& shipment, bool reportErrors);
    virtual void ProcessReceipt(TAltinnShipmentXml& shipment, TAltinnShipmentReceiptXml* receipt);
    virtual bool TranslateMessage(TAltinnShipmentXml& shipment, TAltinnShipmentReceiptXml* receipt,
                                  TAltinnShipmentElementXml* element, QString& text, QString& path);
    void ParseReceiptText(TAltinnShipmentReceiptXml& receipt, TAltinnShipmentElementXml& element,
                          TAltinnShipmentXml& shipment);
    // 1 for a SOAP fault with error id 30008, 0 for another SOAP fault, 2 for any other error.
    int ParseAltinnFault(const std::exception& error, int& errorId, QString& message, QString& detail);
    // True when the call is to be tried again (after error 989 at once, else when the user asks).
    bool HandleFault(const std::exception& error, int& errorId, QString& message, QString& detail);
    // Asks Altinn for the expected queue time on a thread of its own; the callback gets it (-1
    // when the call failed) on the main thread. No callback detaches the one given before.
    void StartQueueTimeQuery(std::function<void(TAltinnManager&, int)> callback);
    bool AskTrackingConsent(bool force);
    static bool GetTracking();
    static void SetTracking(bool on);
    int SendToSupport(const QString& subject, const QString& text);
    int ReportAltinnMessage(const QString& subject, const QString& message, const QString& altinnMessage);
    int TrackShipmentError(const QString& subject, const TAltinnShipmentXml& shipment);
    // An upload from the installation's system and the support contact, ready to be sent from a
    // worker thread; raises EAltinnSupportException with the text the user sees.
    TSupportUpload SupportUpload(const QString& recipient, const QString& comment, const QByteArray& zipContent);

private:
    TAltinnCredentials Credentials() const;
    void ClearSession();
    void RememberRejected(const QString& message);
    void ReportFault(const QString& subject, const QString& message, const QString& detail);
    // A failed submission or update: the user sees Altinn's message, and support gets the fault
    // under that subject when the user agrees.
    void ShowAndReportFault(const std::exception& error, const QString& subject);
    void TrackIfFailed(const QString& subject, const TAltinnShipmentXml& shipment);
    bool SubmitSigned(TAltinnShipmentXml& shipment);
    bool SubmitUnsigned(TAltinnShipmentXml& shipment);
    void SignShipment(TAltinnShipmentXml& shipment);
    void QueueTimeThreadTerminated(int result);

    bool ReadFieldAt(const QString& form, int instance, int page, int fieldNo, int row, TAltinnVifValue& value);
    bool TryFieldReference(TAltinnDefVifRefXml& element, const QString& form, int instance, int page, bool fieldPass,
                           int row, const QString& list, int fieldNo, QString& oForm, int& oInstance, int& oPage,
                           int& oFieldNo, int& oRow);
    bool TryErrorRefExpression(TAltinnDefVifRefXml& element, QString& form, int& instance, int& page, int& fieldNo,
                               int& row);
    bool TryFieldReferences(TAltinnDefVifRefXml& element, QString& form, int& instance, int& page, int& fieldNo,
                            int& row);
    bool TryGroupReference(TAltinnDefGroupXml& group, const QString& form, int instance, int page, QString& oForm,
                           int& oInstance, int& oPage);
    void ApplyEndlessInstance(TAltinnDefGroupXml* endless, int& instance);
    int RootId() const;

    void WriteShipmentCopies(TAltinnShipmentXml& shipment, const QString& archiveName, const QString& timeStamp,
                             const QByteArray& shipmentText, bool writeFiles);
    void WritePrefillCopies(TAltinnPrefillXml& prefill, const QString& archiveName, const QString& timeStamp,
                            const QByteArray& prefillText, bool writeFiles);

    QString m_dataSystemId;
    int m_oneTimeCodeMethod = 0;
    QString m_oneTimeCode;
    QString m_dataSystemPassword;
    QString m_userSsn;
    QString m_userPassword;
    QString m_reporteeNumber;
    TDateTime m_sessionExpiry = 0;
    bool m_sessionValid = false;
    std::function<void(TAltinnManager&, int)> m_queueTimeCallback;
    QString m_rejectedDataSystemId;
    QString m_rejectedDataSystemPassword;
};

// Brings one downloadable file up to date: when downloading is allowed and the server's
// Last-Modified is later than both copies, fetches it into the downloaded copy; then reads the
// newer of the two copies into the document (the local copy when the downloaded one fails).
void AltinnRefreshDownloadedFile(const QString& address, const QString& localCopy, const QString& downloadedCopy,
                                 TXmlObject& document, bool downloadAllowed);
