/*
 * Turns a prefill answer into a tree of XML objects: a root with status and query data, shipments
 * below it, and attachments, identity fields, notifications and form schemas below each shipment.
 * FillFromResult starts the work and the Fill helpers copy values by member name, so those names
 * must match the SOAP contract. The class tables tie property names to getters and setters, and
 * CanContain states which objects may sit where. Form data arrives as XML text and is parsed into
 * a nested document of its own.
 */
#include "altinn/AltinnPrefillXml.h"

#include "altinn/AltinnDataXml.h"
#include "platform/soap/SoapTypes.h"

using vn::ClassInfo;
using vn::MakeFactory;
using vn::MakeProperty;
using vn::PropKind;

namespace {

const QString kPrefillUnit = QStringLiteral("AltinnPrefillXml");
// The data-system password stays with the manager; a written document shows this in its place.
const QString kPrefillMaskedPassword = QStringLiteral("XXXXX");
// Placed in front of the form data by LoadFormData. XML allows one declaration, at the very start,
// so the text that follows must not bring its own.
const QString kPrefillXmlHeader = QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n");

// Asks the class table and not the exact type, so an object of a class derived from T is accepted
// as well.
template <class T>
bool IsPrefillChild(const TXmlObject& object)
{
    return object.InheritsFrom(T::StaticClassInfo());
}

// Converts to local time, so 12:00 UTC becomes 13:00 on a machine one hour ahead of UTC. An
// invalid time, such as one that is missing, becomes 0.
TDateTime PrefillDateTime(const QDateTime& value)
{
    return value.isValid() ? vn::FromQDateTime(value.toLocalTime()) : 0;
}

// Copies the plain values first and then creates one child for each receiver end point and each
// text token.
void FillPrefillNotification(TAltinnPrefillNotificationXml& notification, const TRemotable& source)
{
    notification.SetFromAddress(source.Text(QStringLiteral("FromAddress")));
    notification.SetLanguageCode(source.Text(QStringLiteral("LanguageCode")));
    notification.SetNotificationId(int(source.Integer(QStringLiteral("NotificationID"))));
    notification.SetNotificationType(source.Text(QStringLiteral("NotificationType")));
    notification.SetReporteeElementId(int(source.Integer(QStringLiteral("ReporteeElementID"))));
    notification.SetShipmentDateTime(PrefillDateTime(source.DateTime(QStringLiteral("ShipmentDateTime"))));
    for (const TSoapValue& item : source.Items(QStringLiteral("ReceiverEndPoints"))) {
        // An item that holds no object is skipped, so the tree can have fewer children than the
        // answer has items. The other loops over items follow the same rule.
        if (const TRemotable* point = item.ObjectOrLent()) {
            auto* endPoint = notification.NewChild<TAltinnPrefillReceiverEndPointXml>();
            endPoint->SetAddress(point->Text(QStringLiteral("ReceiverAddress")));
            // The ordinal is cast directly, so the enumerators must keep the order SMS, Email, IM,
            // Both of the TransportType enum in the SOAP contract.
            endPoint->SetTransportType(TAltinnPrefillTransportType(point->Ordinal(QStringLiteral("TransportType"))));
        }
    }
    for (const TSoapValue& item : source.Items(QStringLiteral("TextTokens"))) {
        if (const TRemotable* token = item.ObjectOrLent()) {
            auto* text = notification.NewChild<TAltinnPrefillTextTokenXml>();
            text->SetNumber(int(token->Integer(QStringLiteral("TokenNum"))));
            text->SetValue(token->Text(QStringLiteral("TokenValue")));
        }
    }
}

// Copies one PrefillFormTaskv2 into a shipment. ValidFromDate and ValidToDate are left alone,
// because that task type has no such members. Children are created kind by kind: attachments,
// identity fields, notifications and finally forms.
void FillPrefillShipment(TAltinnPrefillShipmentXml& shipment, const TRemotable& task)
{
    shipment.SetExternalServiceCode(task.Text(QStringLiteral("ExternalServiceCode")));
    shipment.SetExternalServiceEditionCode(int(task.Integer(QStringLiteral("ExternalServiceEditionCode"))));
    shipment.SetExternalShipmentReference(task.Text(QStringLiteral("ExternalShipmentReference")));
    shipment.SetIdentityFieldHashCode(task.Text(QStringLiteral("IdentityFieldHashCode")));
    shipment.SetReceiversReference(task.Text(QStringLiteral("ReceiversReference")));
    shipment.SetReportee(task.Text(QStringLiteral("Reportee")));
    shipment.SetSendersReference(task.Text(QStringLiteral("SendersReference")));
    shipment.SetServiceOwnerCode(task.Text(QStringLiteral("ServiceOwnerCode")));
    for (const TSoapValue& item : task.Items(QStringLiteral("PreFillAttachments"))) {
        if (const TRemotable* source = item.ObjectOrLent()) {
            // Some names change on the way: AttachmentName is stored as Name and AttachmentData as
            // Data. The bytes are held by the object but are not among the properties in its class
            // table.
            auto* attachment = shipment.NewChild<TAltinnPrefillAttachmentXml>();
            attachment->SetFileName(source->Text(QStringLiteral("FileName")));
            attachment->SetName(source->Text(QStringLiteral("AttachmentName")));
            attachment->SetSendersReference(source->Text(QStringLiteral("SendersReference")));
            attachment->SetData(source->Bytes(QStringLiteral("AttachmentData")));
        }
    }
    for (const TSoapValue& item : task.Items(QStringLiteral("PreFillIdentityFields"))) {
        if (const TRemotable* source = item.ObjectOrLent())
            shipment.NewChild<TAltinnPrefillIdentityFieldXml>()->SetValue(source->Text(QStringLiteral("FieldValue")));
    }
    for (const TSoapValue& item : task.Items(QStringLiteral("PrefillNotifications"))) {
        if (const TRemotable* source = item.ObjectOrLent())
            FillPrefillNotification(*shipment.NewChild<TAltinnPrefillNotificationXml>(), *source);
    }
    for (const TSoapValue& item : task.Items(QStringLiteral("PreFillForms"))) {
        if (const TRemotable* source = item.ObjectOrLent()) {
            auto* schema = shipment.NewChild<TAltinnPrefillSchemaXml>();
            schema->SetDataFormatId(source->Text(QStringLiteral("DataFormatID")));
            schema->SetDataFormatVersion(int(source->Integer(QStringLiteral("DataFormatVersion"))));
            schema->SetSendersReference(source->Text(QStringLiteral("SendersReference")));
            // FormDataXML is a whole XML document inside a string, so it is parsed into the
            // schema's nested document and not stored as a text property.
            schema->LoadFormData(source->Text(QStringLiteral("FormDataXML")));
        }
    }
}

} // namespace

// --- class tables ------------------------------------------------------------------------------

const ClassInfo& TAltinnPrefillXmlObject::StaticClassInfo()
{
    // The factory is empty, where the classes below pass MakeFactory: this class serves as their
    // common parent and is not itself created from the table.
    static const ClassInfo info("TAltinnPrefillXmlObject", &TXmlObject::StaticClassInfo(), {}, kPrefillUnit);
    return info;
}

const ClassInfo& TAltinnPrefillXml::StaticClassInfo()
{
    // The lambda fills the table once, on the first call, and C++ guarantees that this happens
    // once even with several threads. The tables below are built in the same way. The property
    // names are strings used for lookup, so they are not tied to the names of the C++ methods.
    static const ClassInfo info = [] {
        using T = TAltinnPrefillXml;
        ClassInfo c("TAltinnPrefillXml", &TAltinnPrefillXmlObject::StaticClassInfo(), MakeFactory<T>(), kPrefillUnit);
        c.Add(MakeProperty("DataSystemId", PropKind::String, &T::DataSystemId, &T::SetDataSystemId));
        c.Add(MakeProperty("DataSystemPassword", PropKind::String, &T::DataSystemPassword, &T::SetDataSystemPassword));
        c.Add(MakeProperty("OrgNo", PropKind::String, &T::OrgNo, &T::SetOrgNo));
        c.Add(MakeProperty("SchemaNo", PropKind::Integer, &T::SchemaNo, &T::SetSchemaNo));
        c.Add(MakeProperty("SchemaVersion", PropKind::Integer, &T::SchemaVersion, &T::SetSchemaVersion));
        c.Add(MakeProperty("ServiceEdition", PropKind::Integer, &T::ServiceEdition, &T::SetServiceEdition)).WithDefault(0);
        c.Add(MakeProperty("ServiceCode", PropKind::String, &T::ServiceCode, &T::SetServiceCode));
        // The names must stand in the order of the enumerators, as the value selects the name. The
        // default 0 is psNone, the state before FillFromResult has run; that method sets one of
        // the other two.
        c.Add(MakeProperty("Status", PropKind::Enumeration, &T::Status, &T::SetStatus))
            .WithNames({"psNone", "psDataFound", "psNotFound"})
            .WithDefault(0);
        c.Add(MakeProperty("TimeStamp", PropKind::DateTime, &T::TimeStamp, &T::SetTimeStamp));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnPrefillShipmentXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnPrefillShipmentXml;
        ClassInfo c("TAltinnPrefillShipmentXml", &TAltinnPrefillXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kPrefillUnit);
        c.Add(MakeProperty("ExternalServiceCode", PropKind::String, &T::ExternalServiceCode, &T::SetExternalServiceCode));
        c.Add(MakeProperty("ExternalShipmentReference", PropKind::String, &T::ExternalShipmentReference,
                           &T::SetExternalShipmentReference));
        c.Add(MakeProperty("IdentityFieldHashCode", PropKind::String, &T::IdentityFieldHashCode,
                           &T::SetIdentityFieldHashCode));
        c.Add(MakeProperty("ReceiversReference", PropKind::String, &T::ReceiversReference, &T::SetReceiversReference));
        c.Add(MakeProperty("Reportee", PropKind::String, &T::Reportee, &T::SetReportee));
        c.Add(MakeProperty("SendersReference", PropKind::String, &T::SendersReference, &T::SetSendersReference));
        c.Add(MakeProperty("ServiceOwnerCode", PropKind::String, &T::ServiceOwnerCode, &T::SetServiceOwnerCode));
        c.Add(MakeProperty("ExternalServiceEditionCode", PropKind::Integer, &T::ExternalServiceEditionCode,
                           &T::SetExternalServiceEditionCode));
        // The validity dates are properties of a shipment even though FillPrefillShipment does not
        // set them.
        c.Add(MakeProperty("ValidFromDate", PropKind::DateTime, &T::ValidFromDate, &T::SetValidFromDate));
        c.Add(MakeProperty("ValidToDate", PropKind::DateTime, &T::ValidToDate, &T::SetValidToDate));
        return c;
    }();
    return info;
}

// The parsed form data is not listed as a property. It lives in m_formData and gets its content
// through LoadFormData.
const ClassInfo& TAltinnPrefillSchemaXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnPrefillSchemaXml;
        ClassInfo c("TAltinnPrefillSchemaXml", &TAltinnPrefillXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kPrefillUnit);
        c.Add(MakeProperty("DataFormatId", PropKind::String, &T::DataFormatId, &T::SetDataFormatId));
        c.Add(MakeProperty("SendersReference", PropKind::String, &T::SendersReference, &T::SetSendersReference));
        c.Add(MakeProperty("DataFormatVersion", PropKind::Integer, &T::DataFormatVersion, &T::SetDataFormatVersion));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnPrefillAttachmentXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnPrefillAttachmentXml;
        ClassInfo c("TAltinnPrefillAttachmentXml", &TAltinnPrefillXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kPrefillUnit);
        c.Add(MakeProperty("FileName", PropKind::String, &T::FileName, &T::SetFileName));
        c.Add(MakeProperty("Name", PropKind::String, &T::Name, &T::SetName));
        c.Add(MakeProperty("SendersReference", PropKind::String, &T::SendersReference, &T::SetSendersReference));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnPrefillIdentityFieldXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnPrefillIdentityFieldXml;
        ClassInfo c("TAltinnPrefillIdentityFieldXml", &TAltinnPrefillXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kPrefillUnit);
        c.Add(MakeProperty("Value", PropKind::String, &T::Value, &T::SetValue));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnPrefillNotificationXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnPrefillNotificationXml;
        ClassInfo c("TAltinnPrefillNotificationXml", &TAltinnPrefillXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kPrefillUnit);
        c.Add(MakeProperty("FromAddress", PropKind::String, &T::FromAddress, &T::SetFromAddress));
        c.Add(MakeProperty("LanguageCode", PropKind::String, &T::LanguageCode, &T::SetLanguageCode));
        c.Add(MakeProperty("NotificationType", PropKind::String, &T::NotificationType, &T::SetNotificationType));
        c.Add(MakeProperty("NotificationId", PropKind::Integer, &T::NotificationId, &T::SetNotificationId));
        c.Add(MakeProperty("ReporteeElementId", PropKind::Integer, &T::ReporteeElementId, &T::SetReporteeElementId));
        // Holds local time, or 0 when the answer had no valid time; see PrefillDateTime.
        c.Add(MakeProperty("ShipmentDateTime", PropKind::DateTime, &T::ShipmentDateTime, &T::SetShipmentDateTime));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnPrefillTextTokenXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnPrefillTextTokenXml;
        ClassInfo c("TAltinnPrefillTextTokenXml", &TAltinnPrefillXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kPrefillUnit);
        c.Add(MakeProperty("Number", PropKind::Integer, &T::Number, &T::SetNumber));
        c.Add(MakeProperty("Value", PropKind::String, &T::Value, &T::SetValue));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnPrefillReceiverEndPointXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnPrefillReceiverEndPointXml;
        ClassInfo c("TAltinnPrefillReceiverEndPointXml", &TAltinnPrefillXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kPrefillUnit);
        c.Add(MakeProperty("Address", PropKind::String, &T::Address, &T::SetAddress));
        // The names follow the enumerators, which in turn follow the TransportType enum of the
        // SOAP contract. The three lists have to be changed together.
        c.Add(MakeProperty("TransportType", PropKind::Enumeration, &T::TransportType, &T::SetTransportType))
            .WithNames({"apttSms", "apttEmail", "apttIm", "apttBoth"});
        return c;
    }();
    return info;
}

// Lists the seven element classes that can occur below the root; the root class and the common
// parent are not among them. A new kind of child element should be added here as well as in the
// CanContain of its parent.
void RegisterAltinnPrefillXmlClasses()
{
    RegisterXmlClasses({&TAltinnPrefillShipmentXml::StaticClassInfo(), &TAltinnPrefillSchemaXml::StaticClassInfo(),
                        &TAltinnPrefillAttachmentXml::StaticClassInfo(),
                        &TAltinnPrefillIdentityFieldXml::StaticClassInfo(),
                        &TAltinnPrefillNotificationXml::StaticClassInfo(),
                        &TAltinnPrefillTextTokenXml::StaticClassInfo(),
                        &TAltinnPrefillReceiverEndPointXml::StaticClassInfo()});
}

// --- document ----------------------------------------------------------------------------------

TAltinnPrefillXml::TAltinnPrefillXml() : m_timeStamp(vn::NowDateTime()) {}

// The root accepts shipments only. Attachments, forms and the like belong one level down, in a
// shipment.
bool TAltinnPrefillXml::CanContain(const TXmlObject& child) const
{
    return IsPrefillChild<TAltinnPrefillShipmentXml>(child);
}

// Gives the text of a property, with the password replaced by the mask. An empty password stays
// empty, so the text still shows whether one was set. The masking applies whatever onlyNonDefault
// says.
QString TAltinnPrefillXml::GetPropValueText(const QString& attrName, bool onlyNonDefault) const
{
    // The name is compared without regard to case, as in SetAttribute, so that another spelling of
    // the attribute does not slip past the mask.
    if (attrName.compare(QLatin1String("DataSystemPassword"), Qt::CaseInsensitive) == 0)
        return m_dataSystemPassword.isEmpty() ? QString() : kPrefillMaskedPassword;
    return TAltinnPrefillXmlObject::GetPropValueText(attrName, onlyNonDefault);
}

// The counterpart of GetPropValueText. A document that was written with the mask gives an empty
// password when it is read back, so the mask is not mistaken for a real password. Other values are
// stored as they are.
void TAltinnPrefillXml::SetAttribute(const QString& name, const QString& value)
{
    if (name.compare(QLatin1String("DataSystemPassword"), Qt::CaseInsensitive) == 0)
        m_dataSystemPassword = value == kPrefillMaskedPassword ? QString() : value;
    else
        TAltinnPrefillXmlObject::SetAttribute(name, value);
}

TAltinnPrefillShipmentXml* TAltinnPrefillXml::AddShipment()
{
    return NewChild<TAltinnPrefillShipmentXml>();
}

// Replaces the content with that of a v2 answer. Afterwards the status is either psDataFound or
// psNotFound, and there are shipments only in the first case.
void TAltinnPrefillXml::FillFromResult(const TRemotable& result)
{
    // Clearing has to come first, ahead of the status and the shipments that this call sets.
    Clear();
    m_status = result.Boolean(QStringLiteral("PrefillDataFound")) ? psDataFound : psNotFound;
    // Without the found flag the task list is not looked at, even if the answer contains one.
    if (m_status != psDataFound)
        return;
    // Each task that holds an object gives one shipment, made by AddShipment and filled in place.
    for (const TSoapValue& item : result.Items(QStringLiteral("PreFillFormTaskBEList"))) {
        if (const TRemotable* task = item.ObjectOrLent())
            FillPrefillShipment(*AddShipment(), *task);
    }
}

// Allows the four kinds of children that FillPrefillShipment creates. Text tokens and receiver end
// points are missing here because they belong to a notification.
bool TAltinnPrefillShipmentXml::CanContain(const TXmlObject& child) const
{
    return IsPrefillChild<TAltinnPrefillAttachmentXml>(child) || IsPrefillChild<TAltinnPrefillIdentityFieldXml>(child) ||
           IsPrefillChild<TAltinnPrefillNotificationXml>(child) || IsPrefillChild<TAltinnPrefillSchemaXml>(child);
}

// The nested document is created together with the object, so LoadFormData can use m_formData
// without checking for null.
TAltinnPrefillSchemaXml::TAltinnPrefillSchemaXml() : m_formData(std::make_unique<TAltinnDataSchemaXml>()) {}

// Defined here, where the include of AltinnDataXml.h makes TAltinnDataSchemaXml complete; the
// unique_ptr needs the complete type to delete it.
TAltinnPrefillSchemaXml::~TAltinnPrefillSchemaXml() = default;

// Parses form data into the nested document, whether the text is plain XML or wrapped in a CDATA
// section.
void TAltinnPrefillSchemaXml::LoadFormData(const QString& formDataXml)
{
    QString text = formDataXml;
    // The opening marker has 9 characters and the closing one 3, so 12 are taken off the length. A
    // wrapped text of 16 characters around <a/> gives mid(9, 4), which is <a/>. The end is not
    // compared, so a text that begins with the marker must also end with the closing one. Text
    // with anything before the marker, even a space, is left as it is.
    if (text.startsWith(QLatin1String("<![CDATA[")))
        text = text.mid(9, text.size() - 12);
    m_formData->LoadFromString(kPrefillXmlHeader + text);
}
