#pragma once

#include "altinn/AltinnXmlBase.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TAltinnDataSchemaXml;
class TRemotable;
class TSoapTypeLibrary;
class TAltinnShipmentAttachmentXml;
class TAltinnShipmentErrorEntryXml;
class TAltinnShipmentReceiptXml;
class TAltinnShipmentReferenceXml;
class TAltinnShipmentSchemaXml;
class TAltinnShipmentSignatureXml;

// One submission of one or more Altinn forms with attachments for one reportee, as kept in
// "Shipment.xml" of the local shipment archives: what the user chose to send, the signature, the
// receipts Altinn returned and the error entries parsed from them.

enum TAltinnShipmentStatus {
    ssUnsent, ssUndetermined, ssSent, ssWorkflow, ssArchived, ssAwaiting, ssRejected, ssUnknownError,
    ssValidationError, ssUnreadable, ssDeleted
};
enum TAltinnShipmentErrorType { etError, etWarning };
// The ordinals are the submission service's own; 15 and 16 are its newer street and property
// additions. An ordinal without a name is written and read as its number.
enum TAltinnShipmentReceiptType {
    rtNone, rtFormTask, rtCorrespondence, rtPinCode, rtSubscription, rtOutbound, rtPrefill, rtRegisterDLS,
    rtRegisterDSF, rtRegisterER, rtRegisterDSFProperty, rtRegisterDSFStreet, rtRegisterDSFCountry,
    rtRegisterDSFUser, rtLookup, rtRegisterDSFStreetAdd, rtRegisterDSFPropertyAdd
};
enum TAltinnShipmentReceiptStatus { rsNone, rsOK, rsUnexpectedError, rsValidationFailed, rsRejected };
enum TAltinnShipmentReferenceType {
    rtNone2, rtExternalShipmentReference, rtEndUserSystemReference, rtParentReference, rtSendersReference,
    rtWorkFlowReference, rtBatchReference, rtOutboundShipmentReference, rtReceiversReference, rtAltinn1Reference,
    rtOwnerPartyReference, rtPartyReference, rtArchiveReference
};

// "Lagret, ikke sendt", "Ubestemt", ...
QString AltinnShipmentStatusName(TAltinnShipmentStatus status);

// The largest attachment, and the largest sum of a shipment's attachments.
constexpr qint64 kMaxAttachmentsSize = 20LL * 1048576;

class TAltinnShipmentXmlObject : public TAltinnXmlBase
{
    VN_REFLECTABLE
};

class TAltinnShipmentXml : public TAltinnShipmentXmlObject
{
    VN_REFLECTABLE
    TAltinnShipmentXml();
    QString DefaultTagName() const override { return QStringLiteral("Shipment"); }
    bool CanContain(const TXmlObject& child) const override;
    QString GetAttributesText() const override;
    QString GetPropValueText(const QString& attrName, bool onlyNonDefault) const override;
    void SetAttribute(const QString& name, const QString& value) override;

    TAltinnShipmentAttachmentXml* AddAttachment();
    TAltinnShipmentSchemaXml* AddSchema();
    TAltinnShipmentSignatureXml* AddSignature();
    TAltinnShipmentReceiptXml* AddReceipt();
    int SchemaCount() const;
    TAltinnShipmentSchemaXml* Schema(int index) const;
    int AttachmentCount() const;
    TAltinnShipmentAttachmentXml* Attachment(int index) const;
    int ReceiptCount() const;
    TAltinnShipmentReceiptXml* Receipt(int index) const;
    TAltinnShipmentSignatureXml* Signature() const;

    // The schema whose EndUserSystemReference, or "SchemaId (Instance)", is the name; else the
    // attachment whose EndUserSystemReference is; else null.
    TAltinnShipmentXmlObject* FindElement(const QString& name) const;
    qint64 AttachmentsSize() const;
    // The submission service's `FormTaskShipmentBE` of the shipment, made from the service's types;
    // the caller owns it.
    std::unique_ptr<TRemotable> BuildFormTaskShipment(const TSoapTypeLibrary& types) const;
    QString GetStatusName() const { return AltinnShipmentStatusName(Status()); }
    QString GetStatusText() const;

    bool Completed() const { return m_completed; }
    void SetCompleted(bool value) { m_completed = value; }
    const QString& ExternalShipmentReference() const { return m_externalShipmentReference; }
    void SetExternalShipmentReference(const QString& value) { m_externalShipmentReference = value; }
    const QString& OrgNo() const { return m_orgNo; }
    void SetOrgNo(const QString& value) { m_orgNo = value; }
    const QString& ServiceCode() const { return m_serviceCode; }
    void SetServiceCode(const QString& value) { m_serviceCode = value; }
    int ServiceEdition() const { return m_serviceEdition; }
    void SetServiceEdition(int value) { m_serviceEdition = value; }
    const QString& Altinn1Reference() const { return m_altinn1Reference; }
    void SetAltinn1Reference(const QString& value) { m_altinn1Reference = value; }
    const QString& ArchiveReference() const { return m_archiveReference; }
    void SetArchiveReference(const QString& value) { m_archiveReference = value; }
    const QString& DataSystemId() const { return m_dataSystemId; }
    void SetDataSystemId(const QString& value) { m_dataSystemId = value; }
    const QString& DataSystemPassword() const { return m_dataSystemPassword; }
    void SetDataSystemPassword(const QString& value) { m_dataSystemPassword = value; }
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& value) { m_fileName = value; }
    // The stored name, or SchemaId when it is empty.
    QString Name() const { return m_name.isEmpty() ? m_schemaId : m_name; }
    void SetName(const QString& value) { m_name = value; }
    const QString& OrgName() const { return m_orgName; }
    void SetOrgName(const QString& value) { m_orgName = value; }
    int ReceiptId() const { return m_receiptId; }
    void SetReceiptId(int value) { m_receiptId = value; }
    const QString& SchemaId() const { return m_schemaId; }
    void SetSchemaId(const QString& value) { m_schemaId = value; }
    const QString& SchemaName() const { return m_schemaName; }
    void SetSchemaName(const QString& value) { m_schemaName = value; }
    bool Signing() const { return m_signing; }
    void SetSigning(bool value) { m_signing = value; }
    // The highest of the shipment's own status and its schemas' (attachments do not count).
    TAltinnShipmentStatus Status() const;
    void SetStatus(TAltinnShipmentStatus value) { m_status = value; }
    TDateTime TimeStamp() const { return m_timeStamp; }
    void SetTimeStamp(TDateTime value) { m_timeStamp = value; }
    const QString& WorkflowReference() const { return m_workflowReference; }
    void SetWorkflowReference(const QString& value) { m_workflowReference = value; }
    const QString& StatusMessage() const { return m_statusMessage; }
    void SetStatusMessage(const QString& value) { m_statusMessage = value; }
    // The saved version in the archive it was loaded from (1 the oldest); not stored.
    int VersionNumber() const { return m_versionNumber; }
    void SetVersionNumber(int value) { m_versionNumber = value; }

private:
    bool m_completed = false;
    QString m_externalShipmentReference, m_orgNo, m_serviceCode;
    int m_serviceEdition = 0;
    QString m_altinn1Reference, m_archiveReference, m_dataSystemId, m_dataSystemPassword, m_fileName, m_name, m_orgName;
    int m_receiptId = 0;
    QString m_schemaId, m_schemaName;
    bool m_signing = false;
    TAltinnShipmentStatus m_status = ssUnsent;
    TDateTime m_timeStamp = 0;
    QString m_workflowReference;
    QString m_statusMessage;
    int m_versionNumber = 0;
};

// A schema or attachment of the shipment.
class TAltinnShipmentElementXml : public TAltinnShipmentXmlObject
{
    VN_REFLECTABLE
    TAltinnShipmentElementXml();
    virtual QString GetCaption() const = 0;
    virtual QString GetStatusMessage() const { return m_statusMessage; }

    TAltinnShipmentXml* Shipment() const { return dynamic_cast<TAltinnShipmentXml*>(Owner()); }
    QString GetStatusName() const { return AltinnShipmentStatusName(m_status); }

    const QString& EndUserSystemReference() const { return m_endUserSystemReference; }
    void SetEndUserSystemReference(const QString& value) { m_endUserSystemReference = value; }
    TAltinnShipmentStatus Status() const { return m_status; }
    void SetStatus(TAltinnShipmentStatus value) { m_status = value; }
    QString StatusMessage() const { return GetStatusMessage(); }
    void SetStatusMessage(const QString& value) { m_statusMessage = value; }

private:
    QString m_endUserSystemReference;
    TAltinnShipmentStatus m_status = ssUnsent;
    QString m_statusMessage;
};

class TAltinnShipmentSchemaXml : public TAltinnShipmentElementXml
{
    VN_REFLECTABLE
    TAltinnShipmentSchemaXml();
    ~TAltinnShipmentSchemaXml() override;
    QString DefaultTagName() const override { return QStringLiteral("Shipment:Schema"); }
    bool CanContain(const TXmlObject& child) const override;
    // SchemaId without a form; else "M<instance>" (instance above 1) followed by the form.
    QString GetCaption() const override;
    // With error entries: "3 feil og 2 advarsler er funnet"; else the stored message.
    QString GetStatusMessage() const override;

    TAltinnDataSchemaXml& FormData() const { return *m_formData; }
    int ErrorEntryCount() const;
    TAltinnShipmentErrorEntryXml* ErrorEntry(int index) const;
    TAltinnShipmentErrorEntryXml* AddErrorEntry();
    int CountEntries(TAltinnShipmentErrorType type) const;
    // The service's `Form` of the schema; `completed` is the shipment's flag.
    std::unique_ptr<TRemotable> ToForm(const TSoapTypeLibrary& types, bool completed) const;

    int SchemaNo() const { return m_schemaNo; }
    void SetSchemaNo(int value) { m_schemaNo = value; }
    int SchemaVersion() const { return m_schemaVersion; }
    void SetSchemaVersion(int value) { m_schemaVersion = value; }
    const QString& SchemaId() const { return m_schemaId; }
    void SetSchemaId(const QString& value) { m_schemaId = value; }
    bool Seres() const { return m_seres; }
    void SetSeres(bool value) { m_seres = value; }
    const QString& Form() const { return m_form; }
    void SetForm(const QString& value) { m_form = value; }
    int Instance() const { return m_instance; }
    void SetInstance(int value) { m_instance = value; }

private:
    int m_schemaNo = 0;
    int m_schemaVersion = 0;
    QString m_schemaId;
    bool m_seres = false;
    QString m_form;
    int m_instance = 0;
    std::unique_ptr<TAltinnDataSchemaXml> m_formData;
};

class TAltinnShipmentAttachmentXml : public TAltinnShipmentElementXml
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Shipment:Attachment"); }
    bool CanContain(const TXmlObject&) const override { return false; }
    // The file name without its folder and extension.
    QString GetCaption() const override;
    // Reads the file's bytes when the name differs from FileName (which it becomes).
    void LoadFromFile(const QString& fileName) override;
    void LoadFromStream(QIODevice& stream) override;
    // Raises EAltinnShipmentException for an empty attachment, one over 20 MB, or one that takes
    // the shipment's attachments over 20 MB.
    void CheckSize(qint64 size) const;
    std::unique_ptr<TRemotable> ToAttachment(const TSoapTypeLibrary& types) const;

    qint64 Size() const { return m_data.size(); }
    const QByteArray& Data() const { return m_data; }
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& value) { m_fileName = value; }
    const QString& ParentReference() const { return m_parentReference; }
    void SetParentReference(const QString& value) { m_parentReference = value; }
    const QString& TypeName() const { return m_typeName; }
    void SetTypeName(const QString& value) { m_typeName = value; }

private:
    QString m_fileName, m_parentReference, m_typeName;
    QByteArray m_data;
};

class TAltinnShipmentSignatureXml : public TAltinnShipmentXmlObject
{
    VN_REFLECTABLE
    TAltinnShipmentSignatureXml();
    QString DefaultTagName() const override { return QStringLiteral("Shipment:Signature"); }
    bool CanContain(const TXmlObject&) const override { return false; }
    std::unique_ptr<TRemotable> ToSignature(const TSoapTypeLibrary& types) const;

    const QString& LogId() const { return m_logId; }
    void SetLogId(const QString& value) { m_logId = value; }
    TDateTime LoginTimestamp() const { return m_loginTimestamp; }
    void SetLoginTimestamp(TDateTime value) { m_loginTimestamp = value; }
    const QString& Reference() const { return m_reference; }
    void SetReference(const QString& value) { m_reference = value; }
    TDateTime Timestamp() const { return m_timestamp; }
    void SetTimestamp(TDateTime value) { m_timestamp = value; }
    const QString& Username() const { return m_username; }
    void SetUsername(const QString& value) { m_username = value; }
    const QString& Version() const { return m_version; }
    void SetVersion(const QString& value) { m_version = value; }

private:
    QString m_logId;
    TDateTime m_loginTimestamp = 0;
    QString m_reference;
    TDateTime m_timestamp = 0;
    QString m_username, m_version;
};

class TAltinnShipmentErrorEntryXml : public TAltinnShipmentXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Shipment:ErrorEntry"); }
    bool CanContain(const TXmlObject&) const override { return false; }
    const QString& Message() const { return m_message; }
    void SetMessage(const QString& value) { m_message = value; }
    int Orid() const { return m_orid; }
    void SetOrid(int value) { m_orid = value; }
    const QString& Path() const { return m_path; }
    void SetPath(const QString& value) { m_path = value; }
    TAltinnShipmentErrorType ErrorType() const { return m_errorType; }
    void SetErrorType(TAltinnShipmentErrorType value) { m_errorType = value; }

private:
    QString m_message;
    int m_orid = 0;
    QString m_path;
    TAltinnShipmentErrorType m_errorType = etError;
};

class TAltinnShipmentReceiptXml : public TAltinnShipmentXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Shipment:Receipt"); }
    bool CanContain(const TXmlObject& child) const override;
    QString GetPropValueText(const QString& attrName, bool onlyNonDefault) const override;
    void SetPropValueText(const QString& attrName, const QString& text) override;

    TAltinnShipmentReferenceXml* AddReference();
    TAltinnShipmentReceiptXml* AddSubReceipt();
    int ReferenceCount() const;
    TAltinnShipmentReferenceXml* Reference(int index) const;
    int SubReceiptCount() const;
    TAltinnShipmentReceiptXml* SubReceipt(int index) const;
    // The value of the first reference of that type; empty when none.
    QString GetReference(TAltinnShipmentReferenceType type) const;
    // The first direct sub-receipt whose reference of that type is exactly the value.
    TAltinnShipmentReceiptXml* FindReceipt(const QString& value, TAltinnShipmentReferenceType type) const;
    // Fills the receipt, its references and its sub-receipts (to any depth) from the submission
    // service's `ReceiptExternalBE` or the receipt service's `ReceiptExternal`, which carry the
    // same members.
    void AssignReceiptBE(const TRemotable& receipt) { AssignReceipt(receipt); }
    void AssignReceipt(const TRemotable& receipt);

    const QString& History() const { return m_history; }
    void SetHistory(const QString& value) { m_history = value; }
    TDateTime LastChanged() const { return m_lastChanged; }
    void SetLastChanged(TDateTime value) { m_lastChanged = value; }
    int ReceiptId() const { return m_receiptId; }
    void SetReceiptId(int value) { m_receiptId = value; }
    int ReceiptType() const { return m_receiptType; }
    void SetReceiptType(int value) { m_receiptType = value; }
    const QString& Text() const { return m_text; }
    void SetTextValue(const QString& value) { m_text = value; }
    TAltinnShipmentReceiptStatus Status() const { return m_status; }
    void SetStatus(TAltinnShipmentReceiptStatus value) { m_status = value; }

private:
    QString m_history;
    TDateTime m_lastChanged = 0;
    int m_receiptId = 0;
    int m_receiptType = rtNone;
    QString m_text;
    TAltinnShipmentReceiptStatus m_status = rsNone;
};

class TAltinnShipmentReferenceXml : public TAltinnShipmentXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Shipment:Reference"); }
    bool CanContain(const TXmlObject&) const override { return false; }
    TAltinnShipmentReferenceType ReferenceType() const { return m_referenceType; }
    void SetReferenceType(TAltinnShipmentReferenceType value) { m_referenceType = value; }
    const QString& Value() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }

private:
    TAltinnShipmentReferenceType m_referenceType = rtNone2;
    QString m_value;
};

// Registers the schema, error entry, attachment, receipt and reference classes for reading by tag;
// the signature is not read back.
void RegisterAltinnShipmentXmlClasses();
