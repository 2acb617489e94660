/*
 * Implements the shipment tree that is kept as XML: its property tables, the text conversions that
 * differ from the tables, and the queries that sum up a shipment from its children. Each class has
 * a static table tying attribute names to getters and setters, and a derived class names its
 * parent's table, so shared attributes are declared once. Children are reached through typed
 * counts and indexes, and CanContain settles which classes may nest where. Status, texts and sizes
 * are worked out from the children on each call, so no cached total can go stale. Attachment bytes
 * come in through the two load methods, which check the size limits before reading.
 */
#include "altinn/AltinnShipmentXml.h"

#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnExceptions.h"

#include <QFile>
#include <QFileInfo>

using vn::ClassInfo;
using vn::MakeFactory;
using vn::MakeProperty;
using vn::PropKind;

namespace {

const QString kShipmentUnit = QStringLiteral("AltinnShipmentXml");
// What a written shipment holds in place of the data-system password: the secret stays with the
// manager, and a masked value reads back as empty.
const QString kMaskedPassword = QStringLiteral("XXXXX");

// Indexed by TAltinnShipmentStatus: the word at position n is the XML text of ordinal n, so
// ssArchived (4) is "ssArchived". A new status needs its word at the same position here and its
// text in AltinnShipmentStatusName.
const QStringList kStatusWords = {"ssUnsent", "ssUndetermined", "ssSent", "ssWorkflow", "ssArchived", "ssAwaiting",
                                  "ssRejected", "ssUnknownError", "ssValidationError", "ssUnreadable", "ssDeleted"};
// Positions 0 to 16 match TAltinnShipmentReceiptType. The length of the list also decides when a
// receipt type is written as a number, so adding a word changes how that ordinal is stored.
const QStringList kReceiptTypeWords = {
    "rtNone", "rtFormTask", "rtCorrespondence", "rtPinCode", "rtSubscription", "rtOutbound", "rtPrefill",
    "rtRegisterDLS", "rtRegisterDSF", "rtRegisterER", "rtRegisterDSFProperty", "rtRegisterDSFStreet",
    "rtRegisterDSFCountry", "rtRegisterDSFUser", "rtLookup", "rtRegisterDSFStreetAdd", "rtRegisterDSFPropertyAdd"};

// Accepts T and classes derived from it, because the test walks the class tables' inheritance and
// does not ask for an exact match.
template <class T>
bool IsShipmentChild(const TXmlObject& object)
{
    return object.InheritsFrom(T::StaticClassInfo());
}

// Shared by the shipment's and the elements' Status, so both read and write the same words. It
// works on its own copy and returns it, with the names already in place when the caller adds it to
// a table.
vn::PropInfo StatusProperty(vn::PropInfo prop)
{
    prop.WithNames(kStatusWords);
    return prop;
}

} // namespace

// Display text in Norwegian for the user, separate from the words stored in XML. A value outside
// ssUnsent to ssDeleted gives a null string and never indexes the array.
QString AltinnShipmentStatusName(TAltinnShipmentStatus status)
{
    // In enum order, one text per status: ssRejected is 6 and picks "Avvist". The range test below
    // relies on the array reaching ssDeleted (10).
    static const char* const names[] = {"Lagret, ikke sendt", "Ubestemt", "Sendt", "Arbeidsflyt", "Arkivert",
                                        "Avventer godkjennelse", "Avvist", "Ukjent feil", "Validering feilet",
                                        "Uleselig", "Slettet i Altinn"};
    return status >= ssUnsent && status <= ssDeleted ? QString::fromUtf8(names[status]) : QString();
}

// --- class tables ------------------------------------------------------------------------------

const ClassInfo& TAltinnShipmentXmlObject::StaticClassInfo()
{
    // An empty factory, since this class adds no properties and serves as the common parent of the
    // shipment classes.
    static const ClassInfo info("TAltinnShipmentXmlObject", &TXmlObject::StaticClassInfo(), {}, kShipmentUnit);
    return info;
}

const ClassInfo& TAltinnShipmentXml::StaticClassInfo()
{
    // Built once, on the first call, by a lambda that runs as the static's initialiser; later
    // calls return the same object. Asking for the parent's table inside it makes sure that one
    // exists first. The other tables with properties follow the same pattern.
    static const ClassInfo info = [] {
        using T = TAltinnShipmentXml;
        ClassInfo c("TAltinnShipmentXml", &TAltinnShipmentXmlObject::StaticClassInfo(), MakeFactory<T>(), kShipmentUnit);
        c.Add(MakeProperty("Completed", PropKind::Boolean, &T::Completed, &T::SetCompleted));
        c.Add(MakeProperty("ExternalShipmentReference", PropKind::String, &T::ExternalShipmentReference,
                           &T::SetExternalShipmentReference));
        c.Add(MakeProperty("OrgNo", PropKind::String, &T::OrgNo, &T::SetOrgNo));
        c.Add(MakeProperty("ServiceCode", PropKind::String, &T::ServiceCode, &T::SetServiceCode));
        // The default has to agree with the member's initial value, here 0: a caller that asks for
        // non-default values only gets nothing to tell it apart from an untouched object.
        c.Add(MakeProperty("ServiceEdition", PropKind::Integer, &T::ServiceEdition, &T::SetServiceEdition)).WithDefault(0);
        c.Add(MakeProperty("Altinn1Reference", PropKind::String, &T::Altinn1Reference, &T::SetAltinn1Reference));
        c.Add(MakeProperty("ArchiveReference", PropKind::String, &T::ArchiveReference, &T::SetArchiveReference));
        c.Add(MakeProperty("DataSystemId", PropKind::String, &T::DataSystemId, &T::SetDataSystemId));
        // The accessors here deal in the real password. Masking is done in GetPropValueText and
        // SetAttribute, so code that goes through text must pass those overrides.
        c.Add(MakeProperty("DataSystemPassword", PropKind::String, &T::DataSystemPassword, &T::SetDataSystemPassword));
        c.Add(MakeProperty("FileName", PropKind::String, &T::FileName, &T::SetFileName));
        // The getter falls back to SchemaId, so a shipment without a name of its own shows its
        // SchemaId under this property.
        c.Add(MakeProperty("Name", PropKind::String, &T::Name, &T::SetName));
        c.Add(MakeProperty("OrgName", PropKind::String, &T::OrgName, &T::SetOrgName));
        c.Add(MakeProperty("ReceiptId", PropKind::Integer, &T::ReceiptId, &T::SetReceiptId)).WithDefault(0);
        c.Add(MakeProperty("SchemaId", PropKind::String, &T::SchemaId, &T::SetSchemaId));
        c.Add(MakeProperty("SchemaName", PropKind::String, &T::SchemaName, &T::SetSchemaName));
        c.Add(MakeProperty("Signing", PropKind::Boolean, &T::Signing, &T::SetSigning));
        // Getter and setter are not symmetric: the getter returns the highest status among the
        // shipment and its schemas, while the setter changes just the shipment's own.
        c.Add(StatusProperty(MakeProperty("Status", PropKind::Enumeration, &T::Status, &T::SetStatus)));
        c.Add(MakeProperty("TimeStamp", PropKind::DateTime, &T::TimeStamp, &T::SetTimeStamp));
        c.Add(MakeProperty("WorkflowReference", PropKind::String, &T::WorkflowReference, &T::SetWorkflowReference));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnShipmentElementXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnShipmentElementXml;
        // No factory: GetCaption is pure virtual, so an element can't be constructed by itself.
        // The properties below reach schemas and attachments through their parent link.
        ClassInfo c("TAltinnShipmentElementXml", &TAltinnShipmentXmlObject::StaticClassInfo(), {}, kShipmentUnit);
        c.Add(MakeProperty("EndUserSystemReference", PropKind::String, &T::EndUserSystemReference,
                           &T::SetEndUserSystemReference));
        c.Add(StatusProperty(MakeProperty("Status", PropKind::Enumeration, &T::Status, &T::SetStatus)));
        // Reads through the virtual GetStatusMessage. For a schema with error entries the property
        // therefore yields the counted summary, not the message that was set.
        c.Add(MakeProperty("StatusMessage", PropKind::String, &T::StatusMessage, &T::SetStatusMessage));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnShipmentSchemaXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnShipmentSchemaXml;
        ClassInfo c("TAltinnShipmentSchemaXml", &TAltinnShipmentElementXml::StaticClassInfo(), MakeFactory<T>(),
                    kShipmentUnit);
        c.Add(MakeProperty("SchemaNo", PropKind::Integer, &T::SchemaNo, &T::SetSchemaNo));
        c.Add(MakeProperty("SchemaVersion", PropKind::Integer, &T::SchemaVersion, &T::SetSchemaVersion));
        c.Add(MakeProperty("SchemaId", PropKind::String, &T::SchemaId, &T::SetSchemaId));
        // The default 0 stands for false, the member's initial value.
        c.Add(MakeProperty("Seres", PropKind::Boolean, &T::Seres, &T::SetSeres)).WithDefault(0);
        c.Add(MakeProperty("Form", PropKind::String, &T::Form, &T::SetForm));
        c.Add(MakeProperty("Instance", PropKind::Integer, &T::Instance, &T::SetInstance));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnShipmentAttachmentXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnShipmentAttachmentXml;
        ClassInfo c("TAltinnShipmentAttachmentXml", &TAltinnShipmentElementXml::StaticClassInfo(), MakeFactory<T>(),
                    kShipmentUnit);
        c.Add(MakeProperty("FileName", PropKind::String, &T::FileName, &T::SetFileName));
        c.Add(MakeProperty("ParentReference", PropKind::String, &T::ParentReference, &T::SetParentReference));
        c.Add(MakeProperty("TypeName", PropKind::String, &T::TypeName, &T::SetTypeName));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnShipmentSignatureXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnShipmentSignatureXml;
        ClassInfo c("TAltinnShipmentSignatureXml", &TAltinnShipmentXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kShipmentUnit);
        c.Add(MakeProperty("LogId", PropKind::String, &T::LogId, &T::SetLogId));
        c.Add(MakeProperty("LoginTimestamp", PropKind::DateTime, &T::LoginTimestamp, &T::SetLoginTimestamp));
        c.Add(MakeProperty("Reference", PropKind::String, &T::Reference, &T::SetReference));
        c.Add(MakeProperty("Timestamp", PropKind::DateTime, &T::Timestamp, &T::SetTimestamp));
        c.Add(MakeProperty("Username", PropKind::String, &T::Username, &T::SetUsername));
        c.Add(MakeProperty("Version", PropKind::String, &T::Version, &T::SetVersion));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnShipmentErrorEntryXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnShipmentErrorEntryXml;
        ClassInfo c("TAltinnShipmentErrorEntryXml", &TAltinnShipmentXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kShipmentUnit);
        c.Add(MakeProperty("Message", PropKind::String, &T::Message, &T::SetMessage));
        c.Add(MakeProperty("Orid", PropKind::Integer, &T::Orid, &T::SetOrid));
        c.Add(MakeProperty("Path", PropKind::String, &T::Path, &T::SetPath));
        // The words follow the order of TAltinnShipmentErrorType, with etError as 0.
        c.Add(MakeProperty("ErrorType", PropKind::Enumeration, &T::ErrorType, &T::SetErrorType))
            .WithNames({"etError", "etWarning"});
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnShipmentReceiptXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnShipmentReceiptXml;
        ClassInfo c("TAltinnShipmentReceiptXml", &TAltinnShipmentXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kShipmentUnit);
        c.Add(MakeProperty("History", PropKind::String, &T::History, &T::SetHistory));
        c.Add(MakeProperty("LastChanged", PropKind::DateTime, &T::LastChanged, &T::SetLastChanged));
        c.Add(MakeProperty("ReceiptId", PropKind::Integer, &T::ReceiptId, &T::SetReceiptId));
        // The property is an enumeration in the table but an int in the class, so it can hold
        // ordinals beyond the 17 names. The receipt's text overrides handle those before the
        // table's names are consulted.
        c.Add(MakeProperty("ReceiptType", PropKind::Enumeration, &T::ReceiptType, &T::SetReceiptType))
            .WithNames(kReceiptTypeWords);
        c.Add(MakeProperty("Text", PropKind::String, &T::Text, &T::SetTextValue));
        // In the order of TAltinnShipmentReceiptStatus. Unlike ReceiptType, this property has no
        // numeric fallback in the receipt's overrides.
        c.Add(MakeProperty("Status", PropKind::Enumeration, &T::Status, &T::SetStatus))
            .WithNames({"rsNone", "rsOK", "rsUnexpectedError", "rsValidationFailed", "rsRejected"});
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnShipmentReferenceXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnShipmentReferenceXml;
        ClassInfo c("TAltinnShipmentReferenceXml", &TAltinnShipmentXmlObject::StaticClassInfo(), MakeFactory<T>(),
                    kShipmentUnit);
        // The words must keep the order of TAltinnShipmentReferenceType. GetReference and
        // FindReceipt select by that enum, so a shifted word would make them pick another
        // reference after loading.
        c.Add(MakeProperty("ReferenceType", PropKind::Enumeration, &T::ReferenceType, &T::SetReferenceType))
            .WithNames({"rtNone2", "rtExternalShipmentReference", "rtEndUserSystemReference", "rtParentReference",
                        "rtSendersReference", "rtWorkFlowReference", "rtBatchReference", "rtOutboundShipmentReference",
                        "rtReceiversReference", "rtAltinn1Reference", "rtOwnerPartyReference", "rtPartyReference",
                        "rtArchiveReference"});
        c.Add(MakeProperty("Value", PropKind::String, &T::Value, &T::SetValue));
        return c;
    }();
    return info;
}

void RegisterAltinnShipmentXmlClasses()
{
    // Lists classes that occur below a shipment. A new child class needs an entry here to be read
    // by its tag, as well as acceptance in its parent's CanContain.
    RegisterXmlClasses({&TAltinnShipmentSchemaXml::StaticClassInfo(), &TAltinnShipmentErrorEntryXml::StaticClassInfo(),
                        &TAltinnShipmentAttachmentXml::StaticClassInfo(), &TAltinnShipmentReceiptXml::StaticClassInfo(),
                        &TAltinnShipmentReferenceXml::StaticClassInfo()});
}

// --- shipment ----------------------------------------------------------------------------------

TAltinnShipmentXml::TAltinnShipmentXml()
    : m_externalShipmentReference(NewGuidText()), m_timeStamp(vn::NowDateTime())
{
}

// Error entries and references are refused at this level: the first belong under a schema, the
// second under a receipt.
bool TAltinnShipmentXml::CanContain(const TXmlObject& child) const
{
    return IsShipmentChild<TAltinnShipmentSignatureXml>(child) || IsShipmentChild<TAltinnShipmentAttachmentXml>(child)
           || IsShipmentChild<TAltinnShipmentReceiptXml>(child) || IsShipmentChild<TAltinnShipmentSchemaXml>(child);
}

// StatusMessage has no entry in the shipment's property table, so it is appended by hand after the
// inherited attributes. It is left out when empty and escaped otherwise, since the text may hold
// quotes or angle brackets that would break the tag.
QString TAltinnShipmentXml::GetAttributesText() const
{
    QString text = TAltinnShipmentXmlObject::GetAttributesText();
    if (!m_statusMessage.isEmpty())
        text += QStringLiteral(" StatusMessage=\"%1\"").arg(EscapeXml(m_statusMessage));
    return text;
}

// Keeps the password out of any text made from the property. An empty password stays empty and is
// not masked, so "none set" and "set but hidden" can be told apart in the output. The
// onlyNonDefault flag plays no part for this attribute.
QString TAltinnShipmentXml::GetPropValueText(const QString& attrName, bool onlyNonDefault) const
{
    if (attrName.compare(QLatin1String("DataSystemPassword"), Qt::CaseInsensitive) == 0)
        return m_dataSystemPassword.isEmpty() ? QString() : kMaskedPassword;
    return TAltinnShipmentXmlObject::GetPropValueText(attrName, onlyNonDefault);
}

// The reading side of the two special cases above. A shipment read from masked XML has no password
// until SetDataSystemPassword is called. Names are compared without regard to case; other
// attributes go to the property table through the parent class.
void TAltinnShipmentXml::SetAttribute(const QString& name, const QString& value)
{
    if (name.compare(QLatin1String("StatusMessage"), Qt::CaseInsensitive) == 0)
        m_statusMessage = value;
    else if (name.compare(QLatin1String("DataSystemPassword"), Qt::CaseInsensitive) == 0)
        m_dataSystemPassword = value == kMaskedPassword ? QString() : value;
    else
        TAltinnShipmentXmlObject::SetAttribute(name, value);
}

TAltinnShipmentAttachmentXml* TAltinnShipmentXml::AddAttachment() { return NewChild<TAltinnShipmentAttachmentXml>(); }
TAltinnShipmentSchemaXml* TAltinnShipmentXml::AddSchema() { return NewChild<TAltinnShipmentSchemaXml>(); }
TAltinnShipmentSignatureXml* TAltinnShipmentXml::AddSignature() { return NewChild<TAltinnShipmentSignatureXml>(); }
TAltinnShipmentReceiptXml* TAltinnShipmentXml::AddReceipt() { return NewChild<TAltinnShipmentReceiptXml>(); }
// This and the other typed counts and indexes number one class of child by itself: Schema(0) is
// the first schema even when attachments or receipts come before it.
int TAltinnShipmentXml::SchemaCount() const { return TypedCount<TAltinnShipmentSchemaXml>(); }
TAltinnShipmentSchemaXml* TAltinnShipmentXml::Schema(int index) const { return TypedChild<TAltinnShipmentSchemaXml>(index); }
int TAltinnShipmentXml::AttachmentCount() const { return TypedCount<TAltinnShipmentAttachmentXml>(); }
int TAltinnShipmentXml::ReceiptCount() const { return TypedCount<TAltinnShipmentReceiptXml>(); }

TAltinnShipmentAttachmentXml* TAltinnShipmentXml::Attachment(int index) const
{
    return TypedChild<TAltinnShipmentAttachmentXml>(index);
}

TAltinnShipmentReceiptXml* TAltinnShipmentXml::Receipt(int index) const
{
    return TypedChild<TAltinnShipmentReceiptXml>(index);
}

// Looks at the first signature alone; a further one added with AddSignature is not returned from
// here.
TAltinnShipmentSignatureXml* TAltinnShipmentXml::Signature() const
{
    return TypedChild<TAltinnShipmentSignatureXml>(0);
}

// Schemas are searched before attachments, so a schema wins when both carry the same reference.
// Names are matched exactly, including case.
TAltinnShipmentXmlObject* TAltinnShipmentXml::FindElement(const QString& name) const
{
    for (int s = 0; s < SchemaCount(); ++s) {
        TAltinnShipmentSchemaXml* schema = Schema(s);
        // The second form tells apart several copies of one form: SchemaId "ABC" with Instance 2
        // answers to "ABC (2)". An instance never set is 0 and answers to "ABC (0)", not to plain
        // "ABC".
        if (schema->EndUserSystemReference() == name
            || QStringLiteral("%1 (%2)").arg(schema->SchemaId()).arg(schema->Instance()) == name)
            return schema;
    }
    for (int a = 0; a < AttachmentCount(); ++a) {
        if (Attachment(a)->EndUserSystemReference() == name)
            return Attachment(a);
    }
    return nullptr;
}

// Sums the bytes held in memory. An attachment that has a file name but no loaded data counts as
// 0.
qint64 TAltinnShipmentXml::AttachmentsSize() const
{
    qint64 size = 0;
    for (int a = 0; a < AttachmentCount(); ++a)
        size += Attachment(a)->Size();
    return size;
}

// Relies on the enum's order as a ranking. With own status ssSent (2) and schemas at ssArchived
// (4) and ssRejected (6) the result is ssRejected. Reordering the enum or inserting a status
// changes which one wins. One consequence is that setting a lower own status does not lower the
// result while a schema stands higher.
TAltinnShipmentStatus TAltinnShipmentXml::Status() const
{
    TAltinnShipmentStatus status = m_status;
    for (int s = 0; s < SchemaCount(); ++s)
        status = std::max(status, Schema(s)->Status());
    return status;
}

// Combines a sentence for the overall status with the shipment's own message, if it has one.
QString TAltinnShipmentXml::GetStatusText() const
{
    const TAltinnShipmentStatus status = Status();
    QString text;
    // Tests the combined status, so ssUnreadable or ssDeleted, which rank above both errors, take
    // the other branch even when a schema has failed.
    if (status == ssUnknownError || status == ssValidationError) {
        int failed = 0;
        // Points at the latest failed schema and is read below just when the count is exactly 1,
        // in which case it has been set.
        const TAltinnShipmentSchemaXml* last = nullptr;
        for (int s = 0; s < SchemaCount(); ++s) {
            const TAltinnShipmentStatus own = Schema(s)->Status();
            if (own == ssUnknownError || own == ssValidationError) {
                ++failed;
                last = Schema(s);
            }
        }
        // A single failure names the schema and quotes its message, which for a schema with error
        // entries is the summary, for example "Feil i skjemaet ABC: En feil er funnet".
        text = failed == 1 ? QStringLiteral("Feil i skjemaet ") + last->SchemaId() + QStringLiteral(": ") + last->StatusMessage()
                           : QStringLiteral("Feil i flere skjemaer");
    } else {
        switch (status) {
        case ssUnsent: text = QStringLiteral("Lagret på lokal disk, men ikke sendt til Altinn."); break;
        case ssSent: text = QStringLiteral("Sendt til Altinn, avventer tilbakemelding."); break;
        case ssWorkflow: text = QStringLiteral("Forsendelsen er klar for videre behandling."); break;
        case ssArchived: text = QStringLiteral("Forsendelsen er signert og arkivert."); break;
        case ssRejected: text = QStringLiteral("Forsendelsen ble avvist."); break;
        case ssUnreadable:
            text = QStringLiteral("En feil oppsto under lesing av filen. Dette kan f. eks. skyldes at filen er ødelagt "
                                  "eller mangel på rettigheter.");
            break;
        // ssUndetermined, ssAwaiting and ssDeleted have no sentence of their own; what is shown
        // for them comes from the stored message.
        default: break;
        }
    }
    if (!m_statusMessage.isEmpty())
        text += u' ' + m_statusMessage;
    return text;
}

// --- elements ----------------------------------------------------------------------------------

TAltinnShipmentElementXml::TAltinnShipmentElementXml() : m_endUserSystemReference(NewGuidText()) {}

// The form data is made together with the schema, which lets FormData() dereference the pointer
// without a test.
TAltinnShipmentSchemaXml::TAltinnShipmentSchemaXml() : m_formData(std::make_unique<TAltinnDataSchemaXml>()) {}

// Defined here and not in the header, where TAltinnDataSchemaXml is just forward declared:
// destroying the unique_ptr needs the complete type.
TAltinnShipmentSchemaXml::~TAltinnShipmentSchemaXml() = default;

bool TAltinnShipmentSchemaXml::CanContain(const TXmlObject& child) const
{
    return IsShipmentChild<TAltinnShipmentErrorEntryXml>(child);
}

QString TAltinnShipmentSchemaXml::GetCaption() const
{
    if (m_form.isEmpty())
        return m_schemaId;
    // Instances 0 and 1 get no prefix: form "A" gives "A" for instance 1 and "MA"-style numbering
    // starts at 2, as "M2A".
    return (m_instance > 1 ? QStringLiteral("M%1").arg(m_instance) : QString()) + m_form;
}

// Error entries take precedence over the stored message, which shows again once there are none.
// Errors come before warnings, and 1 is written as a word: 1 error and 2 warnings give "En feil og
// 2 advarsler er funnet".
QString TAltinnShipmentSchemaXml::GetStatusMessage() const
{
    if (ErrorEntryCount() == 0)
        return TAltinnShipmentElementXml::GetStatusMessage();
    const int errors = CountEntries(etError);
    const int warnings = CountEntries(etWarning);
    QString text;
    if (errors == 1)
        text = QStringLiteral("en feil");
    else if (errors > 1)
        text = QStringLiteral("%1 feil").arg(errors);
    // The joining word is added just when both parts exist; with warnings alone the sentence
    // starts directly with them.
    if (warnings > 0 && !text.isEmpty())
        text += QStringLiteral(" og ");
    if (warnings == 1)
        text += QStringLiteral("en advarsel");
    else if (warnings > 1)
        text += QStringLiteral("%1 advarsler").arg(warnings);
    // Indexing text[0] below needs at least one character, and the text stays empty if no entry
    // counts as an error or a warning.
    if (text.isEmpty())
        return text;
    // Matters when the sentence starts with "en"; a leading digit is unchanged by toUpper.
    text[0] = text.at(0).toUpper();
    return text + QStringLiteral(" er funnet");
}

int TAltinnShipmentSchemaXml::ErrorEntryCount() const { return TypedCount<TAltinnShipmentErrorEntryXml>(); }

TAltinnShipmentErrorEntryXml* TAltinnShipmentSchemaXml::ErrorEntry(int index) const
{
    return TypedChild<TAltinnShipmentErrorEntryXml>(index);
}

TAltinnShipmentErrorEntryXml* TAltinnShipmentSchemaXml::AddErrorEntry()
{
    return NewChild<TAltinnShipmentErrorEntryXml>();
}

// Counts by walking the entries each time, so a changed ErrorType shows up in the next status
// message.
int TAltinnShipmentSchemaXml::CountEntries(TAltinnShipmentErrorType type) const
{
    int count = 0;
    for (int e = 0; e < ErrorEntryCount(); ++e) {
        if (ErrorEntry(e)->ErrorType() == type)
            ++count;
    }
    return count;
}

QString TAltinnShipmentAttachmentXml::GetCaption() const
{
    // Drops the last extension only: "report.v2.pdf" gives "report.v2".
    return QFileInfo(m_fileName).completeBaseName();
}

void TAltinnShipmentAttachmentXml::LoadFromFile(const QString& fileName)
{
    if (fileName == m_fileName)
        return;
    // Set ahead of the size check because CheckSize takes the name for its messages from
    // m_fileName.
    m_fileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // Checked before readAll, so a file over the limit is refused without being read into memory.
    // The QFile closes itself when the exception leaves this method.
    CheckSize(file.size());
    m_data = file.readAll();
}

// Leaves FileName as it is; set it beforehand if the messages from CheckSize should name the
// attachment. The stream must be open for reading and, if it is seekable, stand at its start:
// size() gives the whole length while read() begins at the current position.
void TAltinnShipmentAttachmentXml::LoadFromStream(QIODevice& stream)
{
    CheckSize(stream.size());
    m_data = stream.read(stream.size());
}

// Throws on the first rule broken, in the order empty, too large alone, too large together. It
// changes nothing itself, so data already held stays in place.
void TAltinnShipmentAttachmentXml::CheckSize(qint64 size) const
{
    // The messages show the file name without its folder.
    const QString name = QFileInfo(m_fileName).fileName();
    if (size == 0)
        throw EAltinnShipmentException(QStringLiteral("Vedlegget ") + name + QStringLiteral(" er tomt"));
    // The limit itself is allowed: 20971520 bytes pass and 20971521 do not.
    if (size > kMaxAttachmentsSize)
        throw EAltinnShipmentException(QStringLiteral("Vedlegget ") + name
                                       + QStringLiteral(" overskrider maksimal størrelse på 20 MB"));
    const TAltinnShipmentXml* shipment = Shipment();
    // Checked only for an attachment owned by a shipment. A newly added one still holds 0 bytes,
    // so with 15 MB in the others a 5 MB file just fits and a 6 MB file is refused.
    if (shipment && size + shipment->AttachmentsSize() > kMaxAttachmentsSize)
        throw EAltinnShipmentException(
            QStringLiteral("Den totale størrelsen på vedleggene overskrider maksimal størrelse på 20 MB"));
}

// LogId and Reference get separate identifiers. The timestamps stay 0 and the user name empty
// until they are set.
TAltinnShipmentSignatureXml::TAltinnShipmentSignatureXml() : m_logId(NewGuidText()), m_reference(NewGuidText()) {}

// --- receipts ----------------------------------------------------------------------------------

bool TAltinnShipmentReceiptXml::CanContain(const TXmlObject& child) const
{
    return IsShipmentChild<TAltinnShipmentReferenceXml>(child) || IsShipmentChild<TAltinnShipmentReceiptXml>(child);
}

// The names end at 16, so 16 is written as its word by the parent class while 17 becomes "17".
// SetPropValueText reads that number back, which keeps unknown types intact through a save and
// load.
QString TAltinnShipmentReceiptXml::GetPropValueText(const QString& attrName, bool onlyNonDefault) const
{
    if (attrName.compare(QLatin1String("ReceiptType"), Qt::CaseInsensitive) == 0 && m_receiptType >= kReceiptTypeWords.size())
        return QString::number(m_receiptType);
    return TAltinnShipmentXmlObject::GetPropValueText(attrName, onlyNonDefault);
}

// A known word goes straight to the parent class. Other text is tried as a number: " 17 " is
// trimmed and stored as 17, and "3" works too and means the same as its word. Negative numbers and
// text that is no number fall through to the parent class.
void TAltinnShipmentReceiptXml::SetPropValueText(const QString& attrName, const QString& text)
{
    if (attrName.compare(QLatin1String("ReceiptType"), Qt::CaseInsensitive) == 0 && !kReceiptTypeWords.contains(text, Qt::CaseInsensitive)) {
        bool ok = false;
        const int ordinal = text.trimmed().toInt(&ok);
        if (ok && ordinal >= 0) {
            m_receiptType = ordinal;
            return;
        }
    }
    TAltinnShipmentXmlObject::SetPropValueText(attrName, text);
}

TAltinnShipmentReferenceXml* TAltinnShipmentReceiptXml::AddReference() { return NewChild<TAltinnShipmentReferenceXml>(); }
TAltinnShipmentReceiptXml* TAltinnShipmentReceiptXml::AddSubReceipt() { return NewChild<TAltinnShipmentReceiptXml>(); }
int TAltinnShipmentReceiptXml::ReferenceCount() const { return TypedCount<TAltinnShipmentReferenceXml>(); }
int TAltinnShipmentReceiptXml::SubReceiptCount() const { return TypedCount<TAltinnShipmentReceiptXml>(); }

TAltinnShipmentReferenceXml* TAltinnShipmentReceiptXml::Reference(int index) const
{
    return TypedChild<TAltinnShipmentReferenceXml>(index);
}

TAltinnShipmentReceiptXml* TAltinnShipmentReceiptXml::SubReceipt(int index) const
{
    return TypedChild<TAltinnShipmentReceiptXml>(index);
}

// An empty result can mean either that no reference has this type or that the first one has an
// empty value.
QString TAltinnShipmentReceiptXml::GetReference(TAltinnShipmentReferenceType type) const
{
    for (int r = 0; r < ReferenceCount(); ++r) {
        if (Reference(r)->ReferenceType() == type)
            return Reference(r)->Value();
    }
    return {};
}

// Looks one level down and does not search the sub-receipts of sub-receipts.
TAltinnShipmentReceiptXml* TAltinnShipmentReceiptXml::FindReceipt(const QString& value, TAltinnShipmentReferenceType type) const
{
    for (int r = 0; r < SubReceiptCount(); ++r) {
        TAltinnShipmentReceiptXml* receipt = SubReceipt(r);
        for (int i = 0; i < receipt->ReferenceCount(); ++i) {
            const TAltinnShipmentReferenceXml* reference = receipt->Reference(i);
            if (reference->ReferenceType() == type) {
                if (reference->Value() == value)
                    return receipt;
                // Just the first reference of the type counts, as in GetReference; a later one of
                // the same type can't make the receipt match. Comparing inside this loop, and not
                // through GetReference, keeps a receipt that lacks the reference from matching an
                // empty value.
                break;
            }
        }
    }
    return nullptr;
}
