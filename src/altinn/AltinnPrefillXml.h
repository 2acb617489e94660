/*
 * Models a prefill document as a tree of XML elements: the root holds shipments, and a shipment
 * holds schemas, attachments, identity fields and notifications. Children live in the list of the
 * base class and the typed accessors pick from it by class, so there is no second list to keep in
 * step. Plain values are members that start empty or 0. A schema's form data stands outside the
 * tree, as a separate object the schema owns. RegisterAltinnPrefillXmlClasses has to run before a
 * document is read, or the tags below the root have no class to map to.
 */
#pragma once

#include "altinn/AltinnXmlBase.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Declared ahead because the classes are defined from container to content: the root names
// shipments before that class exists, and shipments name schemas and attachments.
// TAltinnDataSchemaXml and TRemotable are used only through a pointer or a reference, so this
// header need not include their definitions.
class TAltinnDataSchemaXml;
class TAltinnPrefillAttachmentXml;
class TAltinnPrefillIdentityFieldXml;
class TAltinnPrefillNotificationXml;
class TAltinnPrefillReceiverEndPointXml;
class TAltinnPrefillSchemaXml;
class TAltinnPrefillShipmentXml;
class TAltinnPrefillTextTokenXml;
class TRemotable;

// psNone is the value a new document starts with, so it stays distinct from the two answers
// psDataFound and psNotFound.
enum TPrefillStatus { psNone, psDataFound, psNotFound };
enum TAltinnPrefillTransportType { apttSms, apttEmail, apttIm, apttBoth };

// Each class derived from it here repeats VN_REFLECTABLE, so a new element class needs it as well.
class TAltinnPrefillXmlObject : public TAltinnXmlBase
{
    VN_REFLECTABLE
};

// One prefill answer of Altinn for a reportee and a schema, as the local archive keeps it: a
// "Prefill:Shipment" per form task with its form data, attachments, identity fields and
// notifications. Form data and attachment bytes are kept beside the XML, not in it.
class TAltinnPrefillXml : public TAltinnPrefillXmlObject
{
    VN_REFLECTABLE
    TAltinnPrefillXml();
    QString DefaultTagName() const override { return QStringLiteral("Prefill"); }
    bool CanContain(const TXmlObject& child) const override;
    // GetPropValueText and SetAttribute are the two directions of an attribute, value to text and
    // text to value. A change to the text form in one needs the same change in the other, or a
    // stored document no longer reads back.
    QString GetPropValueText(const QString& attrName, bool onlyNonDefault) const override;
    void SetAttribute(const QString& name, const QString& value) override;

    // Fills the document from the prefill service's answer (a `PrefillDataBEv2`).
    void FillFromResult(const TRemotable& result);

    TAltinnPrefillShipmentXml* AddShipment();
    int ShipmentCount() const { return TypedCount<TAltinnPrefillShipmentXml>(); }
    TAltinnPrefillShipmentXml* Shipment(int index) const { return TypedChild<TAltinnPrefillShipmentXml>(index); }

    // The string getters hand out a reference to the member. A caller that keeps the value past
    // the next Set call or the life of the document must copy it.
    const QString& DataSystemId() const { return m_dataSystemId; }
    void SetDataSystemId(const QString& value) { m_dataSystemId = value; }
    const QString& DataSystemPassword() const { return m_dataSystemPassword; }
    void SetDataSystemPassword(const QString& value) { m_dataSystemPassword = value; }
    const QString& OrgNo() const { return m_orgNo; }
    void SetOrgNo(const QString& value) { m_orgNo = value; }
    int SchemaNo() const { return m_schemaNo; }
    void SetSchemaNo(int value) { m_schemaNo = value; }
    int SchemaVersion() const { return m_schemaVersion; }
    void SetSchemaVersion(int value) { m_schemaVersion = value; }
    int ServiceEdition() const { return m_serviceEdition; }
    void SetServiceEdition(int value) { m_serviceEdition = value; }
    const QString& ServiceCode() const { return m_serviceCode; }
    void SetServiceCode(const QString& value) { m_serviceCode = value; }
    TPrefillStatus Status() const { return m_status; }
    void SetStatus(TPrefillStatus value) { m_status = value; }
    TDateTime TimeStamp() const { return m_timeStamp; }
    void SetTimeStamp(TDateTime value) { m_timeStamp = value; }

private:
    QString m_dataSystemId, m_dataSystemPassword, m_orgNo;
    int m_schemaNo = 0, m_schemaVersion = 0, m_serviceEdition = 0;
    QString m_serviceCode;
    TPrefillStatus m_status = psNone;
    TDateTime m_timeStamp = 0;
};

class TAltinnPrefillShipmentXml : public TAltinnPrefillXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Prefill:Shipment"); }
    bool CanContain(const TXmlObject& child) const override;

    // The four pairs of count and index below look at the same child list, each through its own
    // class. With the children schema, attachment, attachment, SchemaCount() is 1,
    // AttachmentCount() is 2 and Attachment(0) is the second child.
    int AttachmentCount() const { return TypedCount<TAltinnPrefillAttachmentXml>(); }
    TAltinnPrefillAttachmentXml* Attachment(int index) const { return TypedChild<TAltinnPrefillAttachmentXml>(index); }
    int IdentityFieldCount() const { return TypedCount<TAltinnPrefillIdentityFieldXml>(); }
    TAltinnPrefillIdentityFieldXml* IdentityField(int index) const
    {
        return TypedChild<TAltinnPrefillIdentityFieldXml>(index);
    }
    int NotificationCount() const { return TypedCount<TAltinnPrefillNotificationXml>(); }
    TAltinnPrefillNotificationXml* Notification(int index) const
    {
        return TypedChild<TAltinnPrefillNotificationXml>(index);
    }
    int SchemaCount() const { return TypedCount<TAltinnPrefillSchemaXml>(); }
    TAltinnPrefillSchemaXml* Schema(int index) const { return TypedChild<TAltinnPrefillSchemaXml>(index); }

    const QString& ExternalServiceCode() const { return m_externalServiceCode; }
    void SetExternalServiceCode(const QString& value) { m_externalServiceCode = value; }
    const QString& ExternalShipmentReference() const { return m_externalShipmentReference; }
    void SetExternalShipmentReference(const QString& value) { m_externalShipmentReference = value; }
    const QString& IdentityFieldHashCode() const { return m_identityFieldHashCode; }
    void SetIdentityFieldHashCode(const QString& value) { m_identityFieldHashCode = value; }
    const QString& ReceiversReference() const { return m_receiversReference; }
    void SetReceiversReference(const QString& value) { m_receiversReference = value; }
    const QString& Reportee() const { return m_reportee; }
    void SetReportee(const QString& value) { m_reportee = value; }
    const QString& SendersReference() const { return m_sendersReference; }
    void SetSendersReference(const QString& value) { m_sendersReference = value; }
    const QString& ServiceOwnerCode() const { return m_serviceOwnerCode; }
    void SetServiceOwnerCode(const QString& value) { m_serviceOwnerCode = value; }
    int ExternalServiceEditionCode() const { return m_externalServiceEditionCode; }
    void SetExternalServiceEditionCode(int value) { m_externalServiceEditionCode = value; }
    TDateTime ValidFromDate() const { return m_validFromDate; }
    void SetValidFromDate(TDateTime value) { m_validFromDate = value; }
    // Both dates are 0 until set. A validity check has to treat 0 as no date given, since a plain
    // comparison would find a shipment without an end date expired.
    TDateTime ValidToDate() const { return m_validToDate; }
    void SetValidToDate(TDateTime value) { m_validToDate = value; }

private:
    QString m_externalServiceCode, m_externalShipmentReference, m_identityFieldHashCode, m_receiversReference,
        m_reportee, m_sendersReference, m_serviceOwnerCode;
    int m_externalServiceEditionCode = 0;
    TDateTime m_validFromDate = 0, m_validToDate = 0;
};

class TAltinnPrefillSchemaXml : public TAltinnPrefillXmlObject
{
    VN_REFLECTABLE
    TAltinnPrefillSchemaXml();
    // Constructor and destructor are only declared here because TAltinnDataSchemaXml is incomplete
    // at this point: unique_ptr needs the full type to delete it, so both bodies belong where that
    // class is defined. A destructor defaulted here would fail to compile wherever only the
    // forward declaration is seen.
    ~TAltinnPrefillSchemaXml() override;
    QString DefaultTagName() const override { return QStringLiteral("Prefill:Schema"); }
    // The form data is no XML child of this element; it is reached through FormData() instead.
    bool CanContain(const TXmlObject&) const override { return false; }

    // Reads the form data, which may come wrapped in a CDATA section.
    void LoadFormData(const QString& formDataXml);
    // Dereferences without a check, so m_formData must be set before the first call and never be
    // reset to null. The object is handed out writable even from a const schema, because const
    // stops at the pointer.
    TAltinnDataSchemaXml& FormData() const { return *m_formData; }

    const QString& DataFormatId() const { return m_dataFormatId; }
    void SetDataFormatId(const QString& value) { m_dataFormatId = value; }
    const QString& SendersReference() const { return m_sendersReference; }
    void SetSendersReference(const QString& value) { m_sendersReference = value; }
    int DataFormatVersion() const { return m_dataFormatVersion; }
    void SetDataFormatVersion(int value) { m_dataFormatVersion = value; }

private:
    QString m_dataFormatId, m_sendersReference;
    int m_dataFormatVersion = 0;
    // Owned here and deleted with the element. A unique_ptr member also takes away the implicit
    // copy, so copying a schema element needs code that copies the form data itself.
    std::unique_ptr<TAltinnDataSchemaXml> m_formData;
};

class TAltinnPrefillAttachmentXml : public TAltinnPrefillXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Prefill:Attachment"); }
    bool CanContain(const TXmlObject&) const override { return false; }
    const QByteArray& Data() const { return m_data; }
    // QByteArray shares its buffer until one side writes, so passing a large attachment through
    // here does not duplicate the bytes.
    void SetData(const QByteArray& value) { m_data = value; }
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& value) { m_fileName = value; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& value) { m_name = value; }
    const QString& SendersReference() const { return m_sendersReference; }
    void SetSendersReference(const QString& value) { m_sendersReference = value; }

private:
    QString m_fileName, m_name, m_sendersReference;
    QByteArray m_data;
};

// Unlike schema and attachment, this class and the ones below leave CanContain to the base class.
class TAltinnPrefillIdentityFieldXml : public TAltinnPrefillXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Prefill:IdentityField"); }
    const QString& Value() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }

private:
    QString m_value;
};

class TAltinnPrefillNotificationXml : public TAltinnPrefillXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Prefill:Notification"); }
    const QString& FromAddress() const { return m_fromAddress; }
    void SetFromAddress(const QString& value) { m_fromAddress = value; }
    const QString& LanguageCode() const { return m_languageCode; }
    void SetLanguageCode(const QString& value) { m_languageCode = value; }
    const QString& NotificationType() const { return m_notificationType; }
    void SetNotificationType(const QString& value) { m_notificationType = value; }
    int NotificationId() const { return m_notificationId; }
    void SetNotificationId(int value) { m_notificationId = value; }
    int ReporteeElementId() const { return m_reporteeElementId; }
    void SetReporteeElementId(int value) { m_reporteeElementId = value; }
    TDateTime ShipmentDateTime() const { return m_shipmentDateTime; }
    void SetShipmentDateTime(TDateTime value) { m_shipmentDateTime = value; }

private:
    QString m_fromAddress, m_languageCode, m_notificationType;
    int m_notificationId = 0, m_reporteeElementId = 0;
    TDateTime m_shipmentDateTime = 0;
};

class TAltinnPrefillTextTokenXml : public TAltinnPrefillXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Prefill:TextToken"); }
    // A value of its own: nothing here ties it to the position among the siblings, so look a token
    // up by Number and not by child index.
    int Number() const { return m_number; }
    void SetNumber(int value) { m_number = value; }
    const QString& Value() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }

private:
    int m_number = 0;
    QString m_value;
};

class TAltinnPrefillReceiverEndPointXml : public TAltinnPrefillXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Prefill:ReceiverEndPoint"); }
    const QString& Address() const { return m_address; }
    void SetAddress(const QString& value) { m_address = value; }
    // Held as an enum, so text from the XML has to be mapped to one of the four values before it
    // is set here.
    TAltinnPrefillTransportType TransportType() const { return m_transportType; }
    void SetTransportType(TAltinnPrefillTransportType value) { m_transportType = value; }

private:
    QString m_address;
    TAltinnPrefillTransportType m_transportType = apttSms;
};

// Registers the element classes (all but the root) for reading by tag.
void RegisterAltinnPrefillXmlClasses();
