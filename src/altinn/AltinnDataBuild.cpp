/*
 * Fills an Altinn data document by walking the definition tree and asking an IAltinnFormSource for
 * rows, values and conversions. BuildAltinnDataSchema copies the schema's header and hands the
 * top-level groups to BuildGroup, which repeats them and recurses through BuildRepetition into
 * nested groups and fields. The row being built is stored in the definition group itself, so it
 * has to be set before the fields beneath it are read. An Exception raised for a field is reported
 * on that field and the build carries on, so the finished document may lack fields.
 */
#include "altinn/AltinnDataBuild.h"

#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnExceptions.h"

namespace {

const QString kRequiredMissing = QStringLiteral("Feltet er obligatorisk, men mangler data");

// Holds nothing but the source: the current row sits in the definition groups and the result in
// the data tree, so one builder can serve all top-level groups.
class TDataBuilder
{
public:
    explicit TDataBuilder(IAltinnFormSource& source) : m_source(source) {}

    void BuildGroup(TAltinnDefGroupXml& group, TAltinnDataXmlObject& into);

private:
    int RepetitionCount(const TAltinnDefGroupXml& group);
    void BuildRepetition(TAltinnDefGroupXml& group, TAltinnDataXmlObject& into);
    void CheckConditional(const TAltinnDefGroupXml& group, TAltinnDataGroupXml& data);
    void BuildField(const TAltinnDefFieldXml& field, TAltinnDataGroupXml& into);
    QString FieldValue(const TAltinnDefFieldXml& field);
    QString ReadAt(const TAltinnDefVifFieldRefXml& ref, int row);

    IAltinnFormSource& m_source;
};

// Restores a group's stored row when a repetition ends, however it ends.
class TRowScope
{
public:
    // The old row is saved in the initialiser list, before SetRow overwrites it. For a group that
    // does not repeat, the row is neither changed nor put back.
    TRowScope(TAltinnDefGroupXml& group, bool repeating, int row) : m_group(group), m_saved(group.Row()), m_active(repeating)
    {
        if (m_active)
            m_group.SetRow(row);
    }
    ~TRowScope()
    {
        if (m_active)
            m_group.SetRow(m_saved);
    }
    TRowScope(const TRowScope&) = delete;
    TRowScope& operator=(const TRowScope&) = delete;

private:
    TAltinnDefGroupXml& m_group;
    int m_saved;
    bool m_active;
};

int TDataBuilder::RepetitionCount(const TAltinnDefGroupXml& group)
{
    // A group that is not endless occurs StaticCount times, or once when that is zero.
    if (group.Endless() < 1)
        return group.StaticCount() > 0 ? group.StaticCount() : 1;
    const int rows = m_source.GroupRowCount(group);
    // A positive MaxCount caps the table: 7 rows with MaxCount 5 give 5, with MaxCount 0 they give
    // 7. An empty table gives no repetition at all.
    return group.MaxCount() > 0 ? std::min(rows, group.MaxCount()) : rows;
}

void TDataBuilder::BuildGroup(TAltinnDefGroupXml& group, TAltinnDataXmlObject& into)
{
    const int count = RepetitionCount(group);
    // A StaticCount of 1 still counts as repeating, so row 1 is set.
    const bool repeating = group.Endless() > 0 || group.StaticCount() > 0;
    for (int r = 1; r <= count; ++r) {
        TRowScope row(group, repeating, r);
        BuildRepetition(group, into);
    }
    // Counted in the document rather than taken from the loop, because BuildRepetition drops empty
    // optional repetitions: StaticCount 5 with 3 dropped leaves 2, which passes a MaxCount of 3.
    // Groups of the same name already in the parent count too.
    const int actual = into.CountGroupsNamed(group.Name());
    if (actual < group.MinCount())
        m_source.Report(group, QStringLiteral("For få grupper (%1, faktisk: %2, minimum: %3)")
                                   .arg(group.GetCaption())
                                   .arg(actual)
                                   .arg(group.MinCount()));
    else if (group.MaxCount() > 0 && actual > group.MaxCount())
        m_source.Report(group, QStringLiteral("For mange grupper (%1, faktisk: %2, maksimum: %3)")
                                   .arg(group.GetCaption())
                                   .arg(actual)
                                   .arg(group.MaxCount()));
}

void TDataBuilder::BuildRepetition(TAltinnDefGroupXml& group, TAltinnDataXmlObject& into)
{
    auto* data = into.NewChild<TAltinnDataGroupXml>();
    data->SetName(group.Name());
    for (int i = 0; i < group.GetChildCount(); ++i) {
        if (auto* inner = dynamic_cast<TAltinnDefGroupXml*>(group.GetChild(i)))
            BuildGroup(*inner, *data);
        else if (const auto* field = dynamic_cast<const TAltinnDefFieldXml*>(group.GetChild(i)))
            BuildField(*field, *data);
    }
    // A required field without a value is stored but flagged empty, so an optional group holding
    // nothing else is dropped here, before CheckConditional could report its fields as missing.
    if (group.MinCount() <= 0 && data->IsEmpty())
        delete data;
    else if (group.GetRequirement() == agrConditional)
        CheckConditional(group, *data);
}

// Does for conditional groups what BuildField does at once for normal ones. It has to wait until
// the repetition is filled, since only then is it known whether the group is used.
void TDataBuilder::CheckConditional(const TAltinnDefGroupXml& group, TAltinnDataGroupXml& data)
{
    for (int f = 0; f < group.FieldCount(); ++f) {
        const TAltinnDefFieldXml& field = *group.Field(f);
        TAltinnDataFieldXml* value = data.FindFieldByOrid(field.Orid());
        // No entry means an optional field without a value, or one whose reading failed and was
        // reported by BuildField.
        if (!value)
            continue;
        try {
            if (value->Value().isEmpty()) {
                if (field.Required())
                    throw EAltinnSendFormException(kRequiredMissing);
            } else {
                // If the conversion throws, the unconverted value stays in the document beside the
                // report.
                value->SetValue(m_source.ConvertValue(field, value->Value()));
            }
        } catch (const Exception& e) {
            m_source.Report(field, e.Message());
        }
    }
}

QString TDataBuilder::ReadAt(const TAltinnDefVifFieldRefXml& ref, int row)
{
    int fieldNo = ref.FieldNo();
    // A fixed row picks the field number from the list and is then used up, so the read goes out
    // with the automatic row. When the row is automatic the list is ignored and FieldNo applies.
    if (!ref.FieldNoList().isEmpty() && row != kVifRowAutomatic) {
        fieldNo = TAltinnDefVifFieldRefXml::FieldNoOfRow(ref.FieldNoList(), row);
        row = kVifRowAutomatic;
    }
    return m_source.ReadValue(ref.GetForm(), ref.GetInstance(), row, fieldNo, ref.GetPageNo());
}

QString TDataBuilder::FieldValue(const TAltinnDefFieldXml& field)
{
    QString value;
    for (int o = 0; o < field.OptionCount(); ++o) {
        const TAltinnDefOptionXml& option = *field.Option(o);
        if (option.FieldNo() <= 0 && option.FieldNoList().isEmpty())
            continue;
        value = ReadAt(option, option.GetRow());
        // The first option whose form field reads "True" supplies its own value and ends the
        // search.
        if (value == QLatin1String("True")) {
            value = option.Value();
            break;
        }
    }
    if (value.isEmpty() && (field.FieldNo() > 0 || !field.FieldNoList().isEmpty()))
        value = ReadAt(field, field.GetRow());
    if (value.isEmpty() || field.EnumName().isEmpty())
        return value;
    // Enum lookup needs the TAltinnDefXml that owns the schema's authority. If a link in that
    // chain is absent, the value is returned unchecked.
    const auto* definitions = dynamic_cast<const TAltinnDefXml*>(field.GetSchema() && field.GetSchema()->GetAuthority()
                                                                     ? field.GetSchema()->GetAuthority()->Owner()
                                                                     : nullptr);
    const TAltinnDefEnumXml* values = definitions ? definitions->FindEnum(field.EnumName()) : nullptr;
    if (!values)
        return value;
    // The form may hold either the display text or the enum value. Text is translated first;
    // otherwise the value must itself be an item, or the exception ends up as a report on the
    // field.
    const QString byText = values->FindValueByText(value);
    if (!byText.isEmpty())
        return byText;
    if (!values->FindItem(value))
        throw EAltinnSendFormException(QStringLiteral("Alternativ for '%1' ikke funnet! Uoverenstemmelse\r\nmellom denne teksten og "
                                              "faktiske alternativer! Endre i nedtrekksliste til et gyldig alternativ!")
                                   .arg(value));
    return value;
}

void TDataBuilder::BuildField(const TAltinnDefFieldXml& field, TAltinnDataGroupXml& into)
{
    try {
        QString value = FieldValue(field);
        const TAltinnDefGroupXml* group = field.GetGroup();
        // Only normal groups are checked and converted here; conditional ones keep the raw value
        // for CheckConditional.
        if (group && group->GetRequirement() == agrNormal) {
            if (value.isEmpty() && field.Required())
                throw EAltinnSendFormException(kRequiredMissing);
            if (!value.isEmpty())
                value = m_source.ConvertValue(field, value);
        }
        // Tested after conversion, so an optional field whose converted value is empty is left out
        // as well.
        if (value.isEmpty() && !field.Required())
            return;
        TAltinnDataFieldXml* data = into.AddField();
        data->SetOrid(field.Orid());
        data->SetName(field.Name());
        data->SetEmpty(value.isEmpty());
        data->SetValue(value);
    } catch (const Exception& e) {
        m_source.Report(field, e.Message());
    }
}

} // namespace

void BuildAltinnDataSchema(TAltinnDataSchemaXml& data, TAltinnDefSchemaXml& schema, IAltinnFormSource& source)
{
    data.SetFormNumber(schema.SchemaId());
    data.SetSchemaName(schema.Name());
    data.SetSeres(schema.Seres());
    data.SetSchemaNo(schema.SchemaNo());
    data.SetVersion(schema.SchemaVersion());
    TDataBuilder builder(source);
    // Groups are appended in definition order and existing content is not cleared, so pass a
    // document without groups.
    for (int g = 0; g < schema.GroupCount(); ++g)
        builder.BuildGroup(*schema.Group(g), data);
}
