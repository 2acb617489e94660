/*
 * Models the Altinn definition XML as a tree of typed elements and answers lookups on it. The root
 * leads to authorities, schemas, groups, fields and options, with enums and relationships beside
 * the authorities. Callers find an element by number, name or path, then ask its Get... functions
 * for the form, instance, page and row in force; a value left at its marker is taken from the
 * owner, and the climb ends at the schema. Relationships hold only schema numbers, so
 * LinkRelationships() has to run after they or the schemas change, before related schemas or
 * sub-schema flags are read. The element classes must be registered before XML is read by tag.
 */
#pragma once

#include "altinn/AltinnXmlBase.h"

#include <QList>
#include <QString>

// The Altinn form definitions ("AltinnDef"): for every Altinn form (schema) the program can
// submit, how its groups, fields and option values map to the program's own forms and fields,
// their limits, the periods a schema may be submitted or prefilled in, and which schemas belong
// together. A ".def" file is a zip holding "AltinnDef.xml"; any other file is plain XML.
//
//   <AltinnDef Version="1"><Authority Name="..."><Schema SchemaNo="890" SchemaVersion="1" Form="RF1028">
//     <Group Name="..."><Field Orid="123" Name="..." FieldNo="5" /></Group></Schema></Authority>
//   <Enum Name="..."><EnumItem Value="1"><EnumItemText Language="nb" Text="..." /></EnumItem></Enum>
//   <Relationship MainSchemaNo="890" SubSchemaNo="891" /></AltinnDef>

// Which of a reference element's references errors and values go through.
enum TAltinnDefErrorRefSource { aersInherited, aersDefault, aersGeneral, aersPrefill, aersCustom, aersAttribute };
// agrInherited is a stored state, not an answer: TAltinnDefGroupXml::GetRequirement() resolves it
// through the owning groups and ends at agrNormal when there is no group above.
enum TAltinnDefGroupRequirement { agrInherited, agrNormal, agrIgnore, agrConditional };
enum TAltinnDefFieldType {
    aftUnknown, aftBoolean, aftString, aftDate, aftTime, aftDateTime, aftInteger, aftInt64, aftSingle,
    aftDouble, aftDecimal
};

// Markers of the reference values (instance: 0 inherited, -1 first, -2 all / new; page: 0
// inherited; row: -1 inherited, -2 automatic).
constexpr int kVifInherited = 0;
constexpr int kVifInstanceFirst = -1;
constexpr int kVifInstanceAll = -2;
// Mind the different meanings of the same number: -1 is "first" for an instance but "inherited"
// for a row, and -2 is "all / new" for an instance but "automatic" for a row. Copying an instance
// into a row, or testing one with the other's constant, changes its meaning without any compile
// error, since all of these are plain ints.
constexpr int kVifRowInherited = -1;
constexpr int kVifRowAutomatic = -2;

// The inline accessors below return pointers to these classes and pass them as template arguments
// before their definitions appear.
class TAltinnDefAuthorityXml;
class TAltinnDefEnumXml;
class TAltinnDefFieldXml;
class TAltinnDefGroupXml;
class TAltinnDefOptionXml;
class TAltinnDefRelationshipXml;
class TAltinnDefSchemaXml;

// Common base of the definition elements, from the root down to an enum item's text. IsSameAs() is
// virtual because what identifies an element differs by type; most element classes override it,
// while TAltinnDefRelationshipXml and the root leave it as it is here.
class TAltinnDefXmlObject : public TAltinnXmlBase
{
    VN_REFLECTABLE
    QString DefaultTagName() const override;
    // Whether the other element stands for the same definition element.
    virtual bool IsSameAs(const TAltinnDefXmlObject& other) const;
    // Null both when there is no owner and when the owner is not a definition element, so callers
    // must test the result.
    TAltinnDefXmlObject* OwnerObject() const { return dynamic_cast<TAltinnDefXmlObject*>(Owner()); }
};

// Root of the tree and the entry point for lookups across authorities. It is also the one class
// that writes a schema's related list and sub-schema flag, through its friendship with
// TAltinnDefSchemaXml.
class TAltinnDefXml : public TAltinnDefXmlObject
{
    VN_REFLECTABLE
    TAltinnDefXml();
    QString DefaultTagName() const override { return QStringLiteral("AltinnDef"); }
    bool CanContain(const TXmlObject& child) const override;
    void LoadFromFile(const QString& fileName) override;
    void LoadFromString(const QString& text) override;
    void LoadFromStream(QIODevice& stream) override;
    void SaveToFile(const QString& fileName) override;

    float Version() const { return m_version; }
    void SetVersion(float value) { m_version = value; }

    int AuthorityCount() const { return TypedCount<TAltinnDefAuthorityXml>(); }
    TAltinnDefAuthorityXml* Authority(int index) const { return TypedChild<TAltinnDefAuthorityXml>(index); }
    int EnumCount() const { return TypedCount<TAltinnDefEnumXml>(); }
    TAltinnDefEnumXml* Enum(int index) const { return TypedChild<TAltinnDefEnumXml>(index); }
    int RelationshipCount() const { return TypedCount<TAltinnDefRelationshipXml>(); }
    TAltinnDefRelationshipXml* Relationship(int index) const { return TypedChild<TAltinnDefRelationshipXml>(index); }

    // The schema, group, field or option at an element path (indexes ignored), or null.
    TAltinnDefXmlObject* FindElementByPath(const QString& path) const;
    TAltinnDefFieldXml* FindFieldByPath(const QString& path) const;
    // Schema numbers are looked up across the whole definition here; TAltinnDefAuthorityXml has a
    // function of the same name for a single authority.
    TAltinnDefSchemaXml* FindSchemaByNo(int schemaNo) const;
    TAltinnDefSchemaXml* FindSchemaByForm(const QString& form) const;
    // With a schema number above 0 only in that schema; otherwise the first in any schema.
    TAltinnDefFieldXml* FindFieldByOrid(int orid, int schemaNo) const;
    TAltinnDefFieldXml* FindFieldByOridAndForm(int orid, const QString& form) const;
    TAltinnDefFieldXml* FindFieldByName(const QString& name, int schemaNo) const;
    // Fields refer to their enum by name, so this lookup is the step from
    // TAltinnDefFieldXml::EnumName() to the enum's items and texts.
    TAltinnDefEnumXml* FindEnum(const QString& name) const;

    // Authorities, enums, relationships in that order (each by name), schemas by SchemaId.
    void SortForSave();
    // Rebuilds every schema's related list and sub-schema flag from the relationships.
    void LinkRelationships();

private:
    float m_version = 1.0f;
};

// A reference element: a schema, group, field or option with its three references to a place in
// the program's forms (own, prefill, custom). A value holding its "inherited" marker takes the
// owning reference element's value.
class TAltinnDefVifRefXml : public TAltinnDefXmlObject
{
    VN_REFLECTABLE
    TAltinnDefVifRefXml();
    void Assign(const vn::Reflectable& source) override;
    QString GetAttributesText() const override;
    void SetAttribute(const QString& name, const QString& value) override;

    virtual TAltinnDefErrorRefSource GetErrorRefSource() const;
    // The element's name in paths: a schema's number, a group's or field's Name, an option's Value.
    virtual QString GetPathName() const { return {}; }
    // The functions from here on give the value in force, while those without "Get" further down
    // give the stored one, marker included. With PageNo 3 on a group and 0 on its field, the
    // field's PageNo() is 0 but its GetPageNo() is 3. Use the Get... form to address a place in a
    // form and the stored form to edit or copy an element. They are virtual so that a schema can
    // answer for itself and end the climb.
    virtual QString GetForm() const;
    virtual int GetInstance() const;
    virtual int GetPageNo() const;
    virtual int GetRow() const;
    // The prefill and custom references are resolved apart from the own reference, each with its
    // own markers, so an element may inherit its page for one of them and set it for another.
    virtual QString GetPrefillForm() const;
    virtual int GetPrefillInstance() const;
    virtual int GetPrefillPageNo() const;
    virtual int GetPrefillRow() const;
    virtual QString GetCustomForm() const;
    virtual int GetCustomInstance() const;
    virtual int GetCustomPageNo() const;
    virtual int GetCustomRow() const;
    virtual bool ErrorRefSourceInherited() const;
    virtual bool FormInherited() const;
    virtual bool InstanceInherited() const;
    virtual bool PageNoInherited() const;
    virtual bool RowInherited() const;
    virtual bool PrefillFormInherited() const;
    virtual bool PrefillInstanceInherited() const;
    virtual bool PrefillPageNoInherited() const;
    virtual bool PrefillRowInherited() const;
    virtual bool CustomFormInherited() const;
    virtual bool CustomInstanceInherited() const;
    virtual bool CustomPageNoInherited() const;
    virtual bool CustomRowInherited() const;

    // The path names from the schema down to this element, joined with "/".
    QString GetPath() const;
    // The descendant reference element at a path relative to this one, or null.
    TAltinnDefVifRefXml* FindChildByPath(const QString& path) const;
    // Null at a schema, because its owner is an authority, which is not a reference element. That
    // is what bounds a walk upwards: option, field, groups, schema, then null.
    TAltinnDefVifRefXml* RefOwner() const { return dynamic_cast<TAltinnDefVifRefXml*>(Owner()); }

    // The stored values.
    TAltinnDefErrorRefSource ErrorRefSource() const { return m_errorRefSource; }
    void SetErrorRefSource(TAltinnDefErrorRefSource value) { m_errorRefSource = value; }
    const QString& Form() const { return m_form; }
    void SetForm(const QString& value) { m_form = value; }
    int Instance() const { return m_instance; }
    // The value is narrowed to 16 signed bits, so callers must stay within -32768 to 32767; 40000
    // would be stored as -25536. The row setters below and the prefill and custom instance setters
    // have the same range.
    void SetInstance(int value) { m_instance = qint16(value); }
    int PageNo() const { return m_pageNo; }
    // Pages are stored in 16 unsigned bits, 0 to 65535. A negative marker does not fit here: -1
    // would become 65535, and 65536 would become 0, which means inherited. The prefill and custom
    // page setters share this range.
    void SetPageNo(int value) { m_pageNo = quint16(value); }
    int Row() const { return m_row; }
    void SetRow(int value) { m_row = qint16(value); }
    const QString& PrefillForm() const { return m_prefillForm; }
    void SetPrefillForm(const QString& value) { m_prefillForm = value; }
    int PrefillInstance() const { return m_prefillInstance; }
    void SetPrefillInstance(int value) { m_prefillInstance = qint16(value); }
    int PrefillPageNo() const { return m_prefillPageNo; }
    void SetPrefillPageNo(int value) { m_prefillPageNo = quint16(value); }
    int PrefillRow() const { return m_prefillRow; }
    void SetPrefillRow(int value) { m_prefillRow = qint16(value); }
    const QString& CustomForm() const { return m_customForm; }
    void SetCustomForm(const QString& value) { m_customForm = value; }
    int CustomInstance() const { return m_customInstance; }
    void SetCustomInstance(int value) { m_customInstance = qint16(value); }
    int CustomPageNo() const { return m_customPageNo; }
    void SetCustomPageNo(int value) { m_customPageNo = quint16(value); }
    int CustomRow() const { return m_customRow; }
    void SetCustomRow(int value) { m_customRow = qint16(value); }

protected:
    // The defaults of a schema, which never inherits.
    void SetSchemaDefaults();
    bool IsSchemaElement() const;

private:
    // These starting values are the inherited markers, so a new group, field or option follows its
    // owner until something is set. Changing one of them changes what every element without that
    // setting resolves to.
    TAltinnDefErrorRefSource m_errorRefSource = aersInherited;
    // Forms have no marker constant as the numbers do; they start out empty.
    QString m_form, m_prefillForm, m_customForm;
    qint16 m_instance = kVifInherited, m_prefillInstance = kVifInherited, m_customInstance = kVifInherited;
    quint16 m_pageNo = 0, m_prefillPageNo = 0, m_customPageNo = 0;
    qint16 m_row = kVifRowInherited, m_prefillRow = kVifRowInherited, m_customRow = kVifRowInherited;
};

// A field or option: besides the references the field numbers they address.
class TAltinnDefVifFieldRefXml : public TAltinnDefVifRefXml
{
    VN_REFLECTABLE
    int FieldNo() const { return m_fieldNo; }
    // Field numbers have no Get... counterpart in this class, unlike the form, instance, page and
    // row. What is read back is what was stored on this very element, with nothing taken from the
    // owner.
    void SetFieldNo(int value) { m_fieldNo = value; }
    // Holds field numbers by row, for places where each row has a field number of its own.
    // FieldNoOfRow() picks the entry: row 1 gives the first, and a row past the end gives 0. That
    // function is static and takes the list as an argument, so it serves the prefill and custom
    // lists as well.
    const QString& FieldNoList() const { return m_fieldNoList; }
    void SetFieldNoList(const QString& value) { m_fieldNoList = value; }
    int PrefillFieldNo() const { return m_prefillFieldNo; }
    void SetPrefillFieldNo(int value) { m_prefillFieldNo = value; }
    const QString& PrefillFieldNoList() const { return m_prefillFieldNoList; }
    void SetPrefillFieldNoList(const QString& value) { m_prefillFieldNoList = value; }
    int CustomFieldNo() const { return m_customFieldNo; }
    void SetCustomFieldNo(int value) { m_customFieldNo = value; }
    const QString& CustomFieldNoList() const { return m_customFieldNoList; }
    void SetCustomFieldNoList(const QString& value) { m_customFieldNoList = value; }

    // The n-th entry (1-based, blanks trimmed) of a field-number list; 0 outside the list.
    static int FieldNoOfRow(const QString& list, int row);

private:
    // 0 is the starting value and also what FieldNoOfRow() returns outside a list, so a real field
    // number cannot be 0 without being mistaken for a missing one.
    int m_fieldNo = 0, m_prefillFieldNo = 0, m_customFieldNo = 0;
    QString m_fieldNoList, m_prefillFieldNoList, m_customFieldNoList;
};

// What schemas and groups have in common: a name, a text, and fields and groups beneath them.
// Because both derive from it, a search can start at a whole schema or at one group with the same
// calls.
class TAltinnDefGroupContainerXml : public TAltinnDefVifRefXml
{
    VN_REFLECTABLE
    QString GetPathName() const override { return m_name; }
    const QString& Name() const { return m_name; }
    // The name is also the group's part of a path, so renaming a group changes GetPath() for it
    // and for everything below it, and paths kept elsewhere no longer match. A schema's path uses
    // its number and is not affected.
    void SetName(const QString& value) { m_name = value; }
    const QString& Text() const { return m_text; }
    void SetTextValue(const QString& value) { m_text = value; }
    // Text, else Name.
    QString GetCaption() const { return m_text.isEmpty() ? m_name : m_text; }

    int FieldCount() const { return TypedCount<TAltinnDefFieldXml>(); }
    TAltinnDefFieldXml* Field(int index) const { return TypedChild<TAltinnDefFieldXml>(index); }
    int GroupCount() const { return TypedCount<TAltinnDefGroupXml>(); }
    TAltinnDefGroupXml* Group(int index) const { return TypedChild<TAltinnDefGroupXml>(index); }
    // Own fields first, then, when recursive, each group depth-first in order.
    TAltinnDefFieldXml* FindFieldByOrid(int orid, bool recursive) const;
    // With recursive false the search stays among this container's own fields. With true it also
    // enters the groups below, where the same name may occur more than once, so the order of the
    // elements decides which one is returned.
    TAltinnDefFieldXml* FindFieldByName(const QString& name, bool recursive) const;
    TAltinnDefGroupXml* FindGroupByName(const QString& name, bool recursive) const;

private:
    QString m_name;
    QString m_text;
};

// The top reference element, where inheritance ends: its Get... functions answer from the schema
// itself. That is why it needs defaults of its own, in place of the inherited markers the base
// class starts with.
class TAltinnDefSchemaXml : public TAltinnDefGroupContainerXml
{
    VN_REFLECTABLE
    TAltinnDefSchemaXml();
    // Replaces the container's name, so a path starts with the number. Field "B" in group "A" of
    // schema 890 has the path "890/A/B", and its option with value 1 has "890/A/B/1". Changing the
    // schema number changes all of these.
    QString GetPathName() const override { return QString::number(m_schemaNo); }
    bool CanContain(const TXmlObject& child) const override;
    bool IsSameAs(const TAltinnDefXmlObject& other) const override;
    void Assign(const vn::Reflectable& source) override;
    QString GetAttributesText() const override;

    TAltinnDefErrorRefSource GetErrorRefSource() const override;
    // Returns the stored value as it is, without asking an owner, and so supplies the answer for
    // groups and fields that inherit. Nothing above the schema can fill in a marker, so one left
    // in the instance, page or row would be returned to the caller unresolved.
    QString GetForm() const override { return Form(); }
    int GetInstance() const override { return Instance(); }
    int GetPageNo() const override { return PageNo(); }
    int GetRow() const override { return Row(); }
    QString GetPrefillForm() const override;
    int GetPrefillInstance() const override;
    int GetPrefillPageNo() const override;
    int GetPrefillRow() const override { return PrefillRow(); }
    QString GetCustomForm() const override;
    int GetCustomInstance() const override;
    int GetCustomPageNo() const override;
    int GetCustomRow() const override { return CustomRow(); }

    TAltinnDefAuthorityXml* GetAuthority() const;
    bool IsInPeriod(TDateTime date) const;
    bool IsInPrefillPeriod(TDateTime date) const;
    // At least one attachment allowed and not a sub-schema.
    bool AllowsAttachments() const { return m_maxAttachments >= 1 && !m_isSubSchema; }
    int RelatedSchemaCount() const { return int(m_related.size()); }
    // The index must be from 0 to RelatedSchemaCount() - 1, as QList::at() does not accept one
    // outside the list. The pointer belongs to the tree and must not be deleted by the caller.
    TAltinnDefSchemaXml* RelatedSchema(int index) const { return m_related.at(index); }

    const QString& SchemaId() const { return m_schemaId; }
    void SetSchemaId(const QString& value) { m_schemaId = value; }
    // The number is what paths and relationships use to refer to a schema. SchemaId is a separate
    // string, used for the order of schemas when sorting for save, and the two are not
    // interchangeable.
    int SchemaNo() const { return m_schemaNo; }
    void SetSchemaNo(int value) { m_schemaNo = value; }
    int SchemaVersion() const { return m_schemaVersion; }
    void SetSchemaVersion(int value) { m_schemaVersion = value; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    int MaxAttachments() const { return m_maxAttachments; }
    void SetMaxAttachments(int value) { m_maxAttachments = value; }
    int MinAttachments() const { return m_minAttachments; }
    void SetMinAttachments(int value) { m_minAttachments = value; }
    bool PartialShipment() const { return m_partialShipment; }
    void SetPartialShipment(bool value) { m_partialShipment = value; }
    TDateTime PeriodStart() const { return m_periodStart; }
    void SetPeriodStart(TDateTime value) { m_periodStart = value; }
    TDateTime PeriodEnd() const { return m_periodEnd; }
    void SetPeriodEnd(TDateTime value) { m_periodEnd = value; }
    bool PrefillDeleteForm() const { return m_prefillDeleteForm; }
    void SetPrefillDeleteForm(bool value) { m_prefillDeleteForm = value; }
    // A string setting of its own, next to the PrefillDeleteForm flag whose name differs by a
    // single letter; setting one does not touch the other.
    const QString& PrefillDeleteForms() const { return m_prefillDeleteForms; }
    void SetPrefillDeleteForms(const QString& value) { m_prefillDeleteForms = value; }
    bool PrefillEnabled() const { return m_prefillEnabled; }
    void SetPrefillEnabled(bool value) { m_prefillEnabled = value; }
    TDateTime PrefillPeriodStart() const { return m_prefillPeriodStart; }
    void SetPrefillPeriodStart(TDateTime value) { m_prefillPeriodStart = value; }
    TDateTime PrefillPeriodEnd() const { return m_prefillPeriodEnd; }
    void SetPrefillPeriodEnd(TDateTime value) { m_prefillPeriodEnd = value; }
    bool Seres() const { return m_seres; }
    void SetSeres(bool value) { m_seres = value; }
    const QString& ServiceCode() const { return m_serviceCode; }
    void SetServiceCode(const QString& value) { m_serviceCode = value; }
    int ServiceEdition() const { return m_serviceEdition; }
    void SetServiceEdition(int value) { m_serviceEdition = value; }
    // There is no setter, because the flag is derived from the relationships. Until
    // LinkRelationships() has run it is false, and AllowsAttachments() then judges by the
    // attachment limit alone.
    bool IsSubSchema() const { return m_isSubSchema; }

private:
    // Lets LinkRelationships() fill m_related and m_isSubSchema, which have no public way to be
    // changed. Keep it that way, or the two can come to disagree with the relationship elements.
    friend class TAltinnDefXml;
    QString m_schemaId;
    int m_schemaNo = 0;
    int m_schemaVersion = 0;
    bool m_enabled = true;
    // With this default a schema passes the limit test in AllowsAttachments(); setting 0 turns
    // attachments off, and being a sub-schema turns them off whatever the limit.
    int m_maxAttachments = 999;
    int m_minAttachments = 0;
    bool m_partialShipment = false;
    TDateTime m_periodStart = 0, m_periodEnd = 0, m_prefillPeriodStart = 0, m_prefillPeriodEnd = 0;
    bool m_prefillDeleteForm = true;
    QString m_prefillDeleteForms;
    bool m_prefillEnabled = true;
    bool m_seres = false;
    QString m_serviceCode;
    int m_serviceEdition = 0;
    bool m_isSubSchema = false;
    // Plain pointers into the same tree. They do not keep a schema alive, so after schemas are
    // removed or replaced the list has to be rebuilt before it is read.
    QList<TAltinnDefSchemaXml*> m_related; // not owned
};

// A group of fields and further groups, with limits on how often it occurs. It keeps separate
// endless and static-count settings for the own reference and for prefill.
class TAltinnDefGroupXml : public TAltinnDefGroupContainerXml
{
    VN_REFLECTABLE
    bool CanContain(const TXmlObject& child) const override;
    bool IsSameAs(const TAltinnDefXmlObject& other) const override;
    void Assign(const vn::Reflectable& source) override;
    QString GetAttributesText() const override;
    void SetAttribute(const QString& name, const QString& value) override;

    // The requirement in force: an inherited one is the owning group's; without an owning group
    // a group is normal.
    TAltinnDefGroupRequirement GetRequirement() const;
    bool RequirementInherited() const;
    // Looks at the minimum count only. It is independent of GetRequirement(), so a group whose
    // requirement is agrIgnore still counts as required here while its minimum is 1.
    bool IsRequired() const { return m_minCount > 0; }
    TAltinnDefSchemaXml* GetSchema() const;
    // The owner as either a schema or a group, or null when there is neither. GetRequirement()
    // differs in that only an owning group counts there.
    TAltinnDefGroupContainerXml* Container() const { return dynamic_cast<TAltinnDefGroupContainerXml*>(Owner()); }

    int MinCount() const { return m_minCount; }
    void SetMinCount(int value) { m_minCount = value; }
    int MaxCount() const { return m_maxCount; }
    void SetMaxCount(int value) { m_maxCount = value; }
    int Endless() const { return m_endless; }
    void SetEndless(int value);
    const QString& EndlessGroup() const { return m_endlessGroup; }
    void SetEndlessGroup(const QString& value) { m_endlessGroup = value; }
    int EndlessInstanceRefFieldNo() const { return m_endlessInstanceRefFieldNo; }
    void SetEndlessInstanceRefFieldNo(int value) { m_endlessInstanceRefFieldNo = value; }
    int StaticCount() const { return m_staticCount; }
    void SetStaticCount(int value);
    int PrefillEndless() const { return m_prefillEndless; }
    void SetPrefillEndless(int value);
    const QString& PrefillEndlessGroup() const { return m_prefillEndlessGroup; }
    void SetPrefillEndlessGroup(const QString& value) { m_prefillEndlessGroup = value; }
    int PrefillStaticCount() const { return m_prefillStaticCount; }
    void SetPrefillStaticCount(int value);
    TAltinnDefGroupRequirement Requirement() const { return m_requirement; }
    void SetRequirement(TAltinnDefGroupRequirement value) { m_requirement = value; }

private:
    // Both limits start at 1, so a group with neither set is to occur exactly once and
    // IsRequired() is true. An optional group needs its minimum set to 0.
    int m_minCount = 1;
    int m_maxCount = 1;
    int m_endless = 0;
    QString m_endlessGroup;
    int m_endlessInstanceRefFieldNo = 0;
    int m_staticCount = 0;
    int m_prefillEndless = 0;
    QString m_prefillEndlessGroup;
    int m_prefillStaticCount = 0;
    // Inherited until set: in force it is the owning group's, or normal under a schema.
    TAltinnDefGroupRequirement m_requirement = agrInherited;
};

// A field with its type, limits and texts. It is also the owner its options inherit from, so an
// option without a form or page of its own takes the field's, which may in turn come from the
// group or the schema.
class TAltinnDefFieldXml : public TAltinnDefVifFieldRefXml
{
    VN_REFLECTABLE
    QString GetPathName() const override { return m_name; }
    bool CanContain(const TXmlObject& child) const override;
    bool IsSameAs(const TAltinnDefXmlObject& other) const override;

    // Null when the field's owner is not a group, for instance when it is a schema. Use
    // GetSchema() when the schema is wanted.
    TAltinnDefGroupXml* GetGroup() const { return dynamic_cast<TAltinnDefGroupXml*>(Owner()); }
    TAltinnDefSchemaXml* GetSchema() const;
    // Text, else Name, else Orid.
    QString GetCaption() const;
    // The decimals a decimal value must or may have.
    void GetDecimals(bool& mandatory, int& minDecimals, int& maxDecimals) const;
    int OptionCount() const { return TypedCount<TAltinnDefOptionXml>(); }
    TAltinnDefOptionXml* Option(int index) const { return TypedChild<TAltinnDefOptionXml>(index); }
    TAltinnDefOptionXml* FindOption(const QString& value) const;

    int Orid() const { return m_orid; }
    void SetOrid(int value) { m_orid = value; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& value) { m_name = value; }
    const QString& Text() const { return m_text; }
    void SetTextValue(const QString& value) { m_text = value; }
    TAltinnDefFieldType FieldType() const { return m_fieldType; }
    void SetFieldType(TAltinnDefFieldType value) { m_fieldType = value; }
    bool Required() const { return m_required; }
    void SetRequired(bool value) { m_required = value; }
    int MinLength() const { return m_minLength; }
    void SetMinLength(int value) { m_minLength = value; }
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value) { m_maxLength = value; }
    // The limits are kept as text whatever the field type, so they have to be converted according
    // to FieldType() before comparing: as strings, "10" sorts before "9".
    const QString& MinValue() const { return m_minValue; }
    void SetMinValue(const QString& value) { m_minValue = value; }
    const QString& MaxValue() const { return m_maxValue; }
    void SetMaxValue(const QString& value) { m_maxValue = value; }
    int Digits() const { return m_digits; }
    void SetDigits(int value) { m_digits = value; }
    int Precision() const { return m_precision; }
    void SetPrecision(int value) { m_precision = value; }
    const QString& Format() const { return m_format; }
    void SetFormat(const QString& value) { m_format = value; }
    const QString& FormatErrorMessage() const { return m_formatErrorMessage; }
    void SetFormatErrorMessage(const QString& value) { m_formatErrorMessage = value; }
    bool DropDown() const { return m_dropDown; }
    void SetDropDown(bool value) { m_dropDown = value; }
    // A link by name rather than by pointer. Renaming an enum without changing the fields that
    // name it leaves them pointing at nothing.
    const QString& EnumName() const { return m_enumName; }
    void SetEnumName(const QString& value) { m_enumName = value; }

private:
    int m_orid = 0;
    QString m_name, m_text;
    // A new field is a string, not aftUnknown, although aftUnknown is the first value of the
    // enumeration.
    TAltinnDefFieldType m_fieldType = aftString;
    bool m_required = false;
    int m_minLength = 0, m_maxLength = 0;
    QString m_minValue, m_maxValue;
    int m_digits = 0, m_precision = 0;
    QString m_format, m_formatErrorMessage;
    bool m_dropDown = false;
    QString m_enumName;
};

// One permitted value of a field. As it derives from the field reference class, each option can
// carry its own field number, so different values of one field can map to different places in the
// program's form.
class TAltinnDefOptionXml : public TAltinnDefVifFieldRefXml
{
    VN_REFLECTABLE
    QString GetPathName() const override { return m_value; }
    // Options are leaves of the tree and refuse any child element.
    bool CanContain(const TXmlObject&) const override { return false; }
    bool IsSameAs(const TAltinnDefXmlObject& other) const override;
    TAltinnDefFieldXml* GetField() const { return dynamic_cast<TAltinnDefFieldXml*>(Owner()); }
    const QString& Value() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }

private:
    QString m_value;
};

// Groups schemas under one authority, with its own enabled flags and periods. It is not a
// reference element, so it neither supplies inherited values nor appears in paths; two schemas
// with the same number under different authorities have the same path.
class TAltinnDefAuthorityXml : public TAltinnDefXmlObject
{
    VN_REFLECTABLE
    bool CanContain(const TXmlObject& child) const override;
    bool IsSameAs(const TAltinnDefXmlObject& other) const override;
    QString GetAttributesText() const override;

    int SchemaCount() const { return TypedCount<TAltinnDefSchemaXml>(); }
    TAltinnDefSchemaXml* Schema(int index) const { return TypedChild<TAltinnDefSchemaXml>(index); }
    TAltinnDefSchemaXml* FindSchemaByNo(int schemaNo) const;
    TAltinnDefSchemaXml* FindSchemaByForm(const QString& form) const;
    // A date of 0 means now; an end left at 0 is open.
    bool IsInPeriod(TDateTime date) const;
    bool IsInPrefillPeriod(TDateTime date) const;

    const QString& AuthorityId() const { return m_authorityId; }
    void SetAuthorityId(const QString& value) { m_authorityId = value; }
    // Separate from the schema's AllowsAttachments(), which does not read this flag. A caller who
    // wants the authority's setting to count must ask for it here as well.
    bool AllowAttachments() const { return m_allowAttachments; }
    void SetAllowAttachments(bool value) { m_allowAttachments = value; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& value) { m_name = value; }
    TDateTime PeriodStart() const { return m_periodStart; }
    void SetPeriodStart(TDateTime value) { m_periodStart = value; }
    TDateTime PeriodEnd() const { return m_periodEnd; }
    void SetPeriodEnd(TDateTime value) { m_periodEnd = value; }
    bool PrefillEnabled() const { return m_prefillEnabled; }
    void SetPrefillEnabled(bool value) { m_prefillEnabled = value; }
    TDateTime PrefillPeriodStart() const { return m_prefillPeriodStart; }
    void SetPrefillPeriodStart(TDateTime value) { m_prefillPeriodStart = value; }
    TDateTime PrefillPeriodEnd() const { return m_prefillPeriodEnd; }
    void SetPrefillPeriodEnd(TDateTime value) { m_prefillPeriodEnd = value; }

private:
    QString m_authorityId;
    bool m_allowAttachments = true;
    bool m_enabled = true;
    QString m_name;
    // With the end at its default of 0 the period never closes, so an authority needs an explicit
    // end before IsInPeriod() can turn down a late date.
    TDateTime m_periodStart = 0, m_periodEnd = 0;
    bool m_prefillEnabled = true;
    TDateTime m_prefillPeriodStart = 0, m_prefillPeriodEnd = 0;
};

class TAltinnDefEnumItemTextXml;
class TAltinnDefEnumItemXml;

// Translates between stored values and display texts in both directions. For an item with value 1
// and the texts "Ja" and "Yes", FindValueByText() gives "1" for either. Its empty result for no
// match looks the same as an item whose value is empty, so use FindItem() to test whether a value
// exists.
class TAltinnDefEnumXml : public TAltinnDefXmlObject
{
    VN_REFLECTABLE
    bool CanContain(const TXmlObject& child) const override;
    bool IsSameAs(const TAltinnDefXmlObject& other) const override;
    int ItemCount() const { return TypedCount<TAltinnDefEnumItemXml>(); }
    TAltinnDefEnumItemXml* Item(int index) const { return TypedChild<TAltinnDefEnumItemXml>(index); }
    TAltinnDefEnumItemXml* FindItem(const QString& value) const;
    QString GetItemText(const QString& value, const QString& language) const;
    // The value of the first item with a text (any language) equal to the text; empty when none.
    QString FindValueByText(const QString& text) const;
    const QString& Name() const { return m_name; }
    void SetName(const QString& value) { m_name = value; }

private:
    QString m_name;
};

// One value with a text for each language. If the texts are "nb" then "en", asking GetText() for
// "da" gives the "nb" text, so the order of the texts decides the fallback, and the result does
// not show that the language was absent.
class TAltinnDefEnumItemXml : public TAltinnDefXmlObject
{
    VN_REFLECTABLE
    bool CanContain(const TXmlObject& child) const override;
    bool IsSameAs(const TAltinnDefXmlObject& other) const override;
    int TextCount() const { return TypedCount<TAltinnDefEnumItemTextXml>(); }
    TAltinnDefEnumItemTextXml* TextItem(int index) const { return TypedChild<TAltinnDefEnumItemTextXml>(index); }
    TAltinnDefEnumXml* GetEnum() const { return dynamic_cast<TAltinnDefEnumXml*>(Owner()); }
    // The text in that language, else the first text, else empty.
    QString GetText(const QString& language) const;
    const QString& Value() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }

private:
    QString m_value;
    bool m_visible = true;
};

class TAltinnDefEnumItemTextXml : public TAltinnDefXmlObject
{
    VN_REFLECTABLE
    bool CanContain(const TXmlObject&) const override { return false; }
    bool IsSameAs(const TAltinnDefXmlObject& other) const override;
    TAltinnDefEnumItemXml* GetItem() const { return dynamic_cast<TAltinnDefEnumItemXml*>(Owner()); }
    const QString& Language() const { return m_language; }
    void SetLanguage(const QString& value) { m_language = value; }
    const QString& Text() const { return m_text; }
    void SetTextValue(const QString& value) { m_text = value; }

private:
    QString m_language;
    QString m_text;
};

// Ties a main schema to a sub-schema by number. Setting the numbers changes nothing in the schemas
// themselves until LinkRelationships() runs. After that, with main 890 and sub 891, schema 891 is
// flagged as a sub-schema and no longer allows attachments.
class TAltinnDefRelationshipXml : public TAltinnDefXmlObject
{
    VN_REFLECTABLE
    int MainSchemaNo() const { return m_mainSchemaNo; }
    void SetMainSchemaNo(int value) { m_mainSchemaNo = value; }
    int SubSchemaNo() const { return m_subSchemaNo; }
    void SetSubSchemaNo(int value) { m_subSchemaNo = value; }

private:
    int m_mainSchemaNo = 0;
    int m_subSchemaNo = 0;
};

// Registers the element classes for reading by tag.
void RegisterAltinnDefXmlClasses();

// The definitions the Altinn manager holds, through which read form data find their elements and
// translated messages their fields; null until the manager loads them. Not owned.
TAltinnDefXml* AltinnDefinitions();
// Stores a pointer without taking ownership: whoever owns the definitions must keep them alive
// while they are set, and set null or a replacement before deleting them.
void SetAltinnDefinitions(TAltinnDefXml* definitions);
