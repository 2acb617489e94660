/*
 * Builds the reflection tables of the two inventory element classes and keeps their parent and
 * child rules. Each table is made on first use and pairs property names with getters and setters;
 * registration hands both tables to the XML layer. Schemas hang under an inventory element as
 * typed children, and each adds the form number from its own form data to the attributes it
 * writes.
 */
#include "altinn/AltinnInventoryXml.h"

#include "altinn/AltinnDataXml.h"

using vn::ClassInfo;
using vn::MakeFactory;
using vn::MakeProperty;
using vn::PropKind;

namespace {
const QString kInventoryUnit = QStringLiteral("AltinnInventoryXml");
} // namespace

const ClassInfo& TAltinnInventoryElementXml::StaticClassInfo()
{
    // The lambda runs once, on the first call; the static then lives until the program ends, so
    // references and pointers to it stay valid.
    static const ClassInfo info = [] {
        using T = TAltinnInventoryElementXml;
        ClassInfo c("TAltinnInventoryElementXml", &TXmlObject::StaticClassInfo(), MakeFactory<T>(), kInventoryUnit);
        c.Add(MakeProperty("ArchiveId", PropKind::Integer, &T::ArchiveId, &T::SetArchiveId));
        c.Add(MakeProperty("ArchiveReference", PropKind::String, &T::ArchiveReference, &T::SetArchiveReference));
        c.Add(MakeProperty("ChangedBy", PropKind::String, &T::ChangedBy, &T::SetChangedBy));
        c.Add(MakeProperty("ChangedDate", PropKind::DateTime, &T::ChangedDate, &T::SetChangedDate));
        c.Add(MakeProperty("DueDate", PropKind::DateTime, &T::DueDate, &T::SetDueDate));
        c.Add(MakeProperty("OrgName", PropKind::String, &T::OrgName, &T::SetOrgName));
        c.Add(MakeProperty("OrgNo", PropKind::String, &T::OrgNo, &T::SetOrgNo));
        c.Add(MakeProperty("ServiceCode", PropKind::String, &T::ServiceCode, &T::SetServiceCode));
        // The names stand in enumerator order, isPending 0 and isArchived 1; a new state needs its
        // name at the matching place.
        c.Add(MakeProperty("State", PropKind::Enumeration, &T::State, &T::SetState))
            .WithNames({QStringLiteral("isPending"), QStringLiteral("isArchived")});
        c.Add(MakeProperty("Status", PropKind::Enumeration, &T::Status, &T::SetStatus))
            .WithNames({QStringLiteral("dsNotDownloaded"), QStringLiteral("dsDownloaded"),
                        QStringLiteral("dsDownloadFailed")});
        c.Add(MakeProperty("Title", PropKind::String, &T::Title, &T::SetTitle));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnInventorySchemaXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnInventorySchemaXml;
        ClassInfo c("TAltinnInventorySchemaXml", &TXmlObject::StaticClassInfo(), MakeFactory<T>(), kInventoryUnit);
        c.Add(MakeProperty("SchemaNo", PropKind::Integer, &T::SchemaNo, &T::SetSchemaNo));
        c.Add(MakeProperty("SchemaVersion", PropKind::Integer, &T::SchemaVersion, &T::SetSchemaVersion));
        return c;
    }();
    return info;
}

bool TAltinnInventoryElementXml::CanContain(const TXmlObject& child) const
{
    // Asks the reflected class, so a class derived from the schema is accepted too.
    return child.InheritsFrom(TAltinnInventorySchemaXml::StaticClassInfo());
}

TAltinnInventorySchemaXml* TAltinnInventoryElementXml::AddSchema() { return NewChild<TAltinnInventorySchemaXml>(); }
int TAltinnInventoryElementXml::SchemaCount() const { return TypedCount<TAltinnInventorySchemaXml>(); }

TAltinnInventorySchemaXml* TAltinnInventoryElementXml::Schema(int index) const
{
    return TypedChild<TAltinnInventorySchemaXml>(index);
}

TAltinnInventorySchemaXml::TAltinnInventorySchemaXml() : m_formData(std::make_unique<TAltinnDataSchemaXml>()) {}

// Defaulted here because the unique_ptr can only delete the form data where their type is
// complete; the header just declares it.
TAltinnInventorySchemaXml::~TAltinnInventorySchemaXml() = default;

QString TAltinnInventorySchemaXml::GetAttributesText() const
{
    QString text = TAltinnXmlBase::GetAttributesText();
    // SchemaId is no property in the table, so it is appended by hand: form number 123 gives
    // SchemaId="123" after a separating space, and an empty number gives no attribute.
    if (!m_formData->FormNumber().isEmpty())
        text += QStringLiteral(" SchemaId=\"%1\"").arg(EscapeXml(m_formData->FormNumber()));
    return text;
}

void RegisterAltinnInventoryXmlClasses()
{
    RegisterXmlClasses({&TAltinnInventoryElementXml::StaticClassInfo(), &TAltinnInventorySchemaXml::StaticClassInfo()});
}
