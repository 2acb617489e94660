/*
 * Turns the objects embedded in a node's text into bytes and back. On writing, the class name and
 * display text go first, followed by the fields of the concrete class. On reading,
 * FieldObjectFromBytes takes the class name, has CreateFieldObject make an empty object of that
 * class, and lets its ReadFromStream take the rest, so each pair of methods must keep the same
 * order. Field names are not stored but rebuilt from the values just read. Addresses have one
 * owner and are copied rather than shared.
 */
#include "docgen/FieldObjects.h"

#include "System/Base/TextConvert.h"
#include "docgen/RichTextStream.h"
#include "platform/Exception.h"

namespace {

// The texts the sum and page-number fields show between their "#" signs.
const QString kFieldObjectSumText = QStringLiteral("sum");
const QString kFieldObjectTotalSumText = QStringLiteral("tot-sum");
const QString kFieldObjectPageNoText = QStringLiteral("PgNo");

// The caller owns the copy, and null gives null. KeptXml is assigned separately, so the copy
// carries it whatever Clone itself takes along.
std::unique_ptr<TXMLAddress> FieldObjectCopyAddress(const TXMLAddress* address)
{
    if (!address)
        return nullptr;
    auto copy = address->Clone();
    copy->KeptXml = address->KeptXml;
    return copy;
}

// A field without an address stores an empty one (no name, no parts), read back as none.
std::unique_ptr<TXMLAddress> FieldObjectReadAddress(TRichTextStreamReader& stream)
{
    auto address = std::make_unique<TXMLAddress>();
    address->ReadFromStream(stream);
    // Every part has to be at its empty value for the address to count as none; a single set part,
    // such as Row 2, keeps it. The test has to agree with what a default-constructed TXMLAddress
    // writes.
    if (address->Name.isEmpty() && address->Kind == akFE && address->Form.isEmpty() && address->LongName.isEmpty()
        && address->Instance == 0 && address->Page == 0 && address->Field == 0 && address->Row == 0)
        return nullptr;
    return address;
}

void FieldObjectWriteAddress(TRichTextStreamWriter& stream, const TXMLAddress* address)
{
    if (address) {
        address->WriteToStream(stream);
        return;
    }
    // The stream has no flag for a missing address, so an empty one fills the place and the reader
    // finds the following values where it expects them.
    TXMLAddress().WriteToStream(stream);
}

} // namespace

void TAbstractFieldObject::WriteToStream(TRichTextStreamWriter& stream) const
{
    // ClassName is virtual, so the name of the concrete class is stored: a TUserFieldObject uses
    // the inherited writer of TFieldObject and still comes back as a user field.
    stream.WriteString(ClassName());
    stream.WriteString(m_displayText);
}

void TAbstractFieldObject::ReadFromStream(TRichTextStreamReader& stream)
{
    // The class name must already be taken from the stream, as FieldObjectFromBytes does;
    // otherwise it would be read as the display text.
    m_displayText = stream.ReadString();
}

// The address is held by a unique_ptr, which rules out a default copy. Clone relies on this
// constructor to give the new object an address of its own.
TFieldObject::TFieldObject(const TFieldObject& other)
    : TAbstractFieldObject(other), m_address(FieldObjectCopyAddress(other.m_address.get())),
      m_format(other.m_format), m_treatAsLabel(other.m_treatAsLabel)
{
}

void TFieldObject::SetField(const QString& displayText, std::unique_ptr<TXMLAddress> address, bool treatAsLabel,
                            const QString& format)
{
    SetDisplayText(displayText);
    m_address = std::move(address);
    m_treatAsLabel = treatAsLabel;
    m_format = format;
    // Comes last because the field name is built from the display text and the address set above.
    UpdateFieldName();
}

void TFieldObject::UpdateFieldName()
{
    // Without an address the third item is empty. SetAddress and SetDisplayText do not refresh
    // this name, so a caller that uses them alone has to call UpdateFieldName afterwards.
    SetFieldName(CommaText({QStringLiteral("FIELD"), DisplayText(), m_address ? m_address->ToString() : QString()}));
}

void TFieldObject::WriteToStream(TRichTextStreamWriter& stream) const
{
    TAbstractFieldObject::WriteToStream(stream);
    FieldObjectWriteAddress(stream, m_address.get());
    stream.WriteString(m_format);
    stream.WriteBool(m_treatAsLabel);
}

void TFieldObject::ReadFromStream(TRichTextStreamReader& stream)
{
    TAbstractFieldObject::ReadFromStream(stream);
    m_address = FieldObjectReadAddress(stream);
    m_format = stream.ReadString();
    m_treatAsLabel = stream.ReadBool();
    UpdateFieldName();
}

void TEnumFieldObject::SetField(const QString& displayText, const QString& series, int level)
{
    SetDisplayText(displayText);
    m_series = series;
    m_level = level;
    UpdateFieldName();
}

void TEnumFieldObject::UpdateFieldName()
{
    // Display text "1.", series "A" and level 2 give the items ENUMFIELD, 1., A and 2.
    SetFieldName(CommaText({QStringLiteral("ENUMFIELD"), DisplayText(), m_series, QString::number(m_level)}));
}

void TEnumFieldObject::WriteToStream(TRichTextStreamWriter& stream) const
{
    TAbstractFieldObject::WriteToStream(stream);
    stream.WriteString(m_series);
    stream.WriteInt(m_level);
}

void TEnumFieldObject::ReadFromStream(TRichTextStreamReader& stream)
{
    TAbstractFieldObject::ReadFromStream(stream);
    m_series = stream.ReadString();
    m_level = stream.ReadInt();
    UpdateFieldName();
}

TSumFieldObject::TSumFieldObject(const TSumFieldObject& other)
    : TAbstractFieldObject(other), m_total(other.m_total), m_format(other.m_format), m_hasAddress(other.m_hasAddress),
      m_address(FieldObjectCopyAddress(other.m_address.get())), m_treatAsLabel(other.m_treatAsLabel)
{
}

void TSumFieldObject::SetField(bool total, const QString& format, bool treatAsLabel,
                               std::unique_ptr<TXMLAddress> address, bool hasAddress)
{
    m_total = total;
    m_format = format;
    m_treatAsLabel = treatAsLabel;
    m_address = std::move(address);
    // Tests the member, since the parameter is empty after the move. A caller that asks for an
    // address but passes null gets a sum without one.
    m_hasAddress = hasAddress && m_address;
    // Gives "#tot-sum#" for a total and "#sum#" otherwise.
    SetDisplayText(QStringLiteral("#%1#").arg(total ? kFieldObjectTotalSumText : kFieldObjectSumText));
}

void TSumFieldObject::WriteToStream(TRichTextStreamWriter& stream) const
{
    TAbstractFieldObject::WriteToStream(stream);
    stream.WriteString(m_format);
    stream.WriteBool(m_total);
    stream.WriteBool(m_hasAddress);
    // The flag written just before tells the reader whether these two values follow. A label
    // setting on a sum without an address is therefore not kept.
    if (m_hasAddress) {
        stream.WriteBool(m_treatAsLabel);
        FieldObjectWriteAddress(stream, m_address.get());
    }
}

void TSumFieldObject::ReadFromStream(TRichTextStreamReader& stream)
{
    TAbstractFieldObject::ReadFromStream(stream);
    m_format = stream.ReadString();
    m_total = stream.ReadBool();
    m_hasAddress = stream.ReadBool();
    // Both values are cleared first, so an object that is read into again does not keep the
    // address or label setting of its earlier content.
    m_treatAsLabel = false;
    m_address.reset();
    if (m_hasAddress) {
        m_treatAsLabel = stream.ReadBool();
        m_address = FieldObjectReadAddress(stream);
    }
}

void TSectionObject::SetField(bool anythingInFields, const QString& name, bool opening, const QString& loop,
                              const QString& condition)
{
    m_anythingInFields = anythingInFields;
    m_opening = opening;
    m_loop = loop;
    m_condition = condition;
    m_paragraphSection = false;
    // SetName picks the closing character by m_opening, so the flag must be set before this call.
    SetName(name);
    UpdateFieldName();
}

void TSectionObject::SetName(const QString& name)
{
    m_name = name;
    // The name "rows" shows as "@rows<" on the opening marker and "@rows>" on the closing one.
    SetDisplayText((m_opening ? QStringLiteral("@%1<") : QStringLiteral("@%1>")).arg(name));
}

void TSectionObject::UpdateFieldName()
{
    // The condition stands before the loop here, the reverse of the parameter order of SetField.
    // The last item is "-1" for an opening marker and "0" for a closing one.
    SetFieldName(CommaText({QStringLiteral("SECTION"), m_name, m_condition, m_loop,
                            m_opening ? QStringLiteral("-1") : QStringLiteral("0")}));
}

void TSectionObject::WriteToStream(TRichTextStreamWriter& stream) const
{
    TAbstractFieldObject::WriteToStream(stream);
    stream.WriteBool(m_opening);
    stream.WriteString(m_name);
    stream.WriteString(m_condition);
    stream.WriteString(m_loop);
    // The paragraph-section flag is not part of the stored form; a newly created object starts
    // with it off.
    stream.WriteBool(m_anythingInFields);
}

void TSectionObject::ReadFromStream(TRichTextStreamReader& stream)
{
    TAbstractFieldObject::ReadFromStream(stream);
    m_opening = stream.ReadBool();
    const QString name = stream.ReadString();
    m_condition = stream.ReadString();
    m_loop = stream.ReadString();
    m_anythingInFields = stream.ReadBool();
    // Runs after m_opening has been read, and replaces the stored display text with one built from
    // the name and the flag.
    SetName(name);
    UpdateFieldName();
}

void TPageNumberObject::SetField(const QString& format)
{
    m_format = format;
    // The text shown is "#PgNo#" whatever the format, which is kept apart in m_format.
    SetDisplayText(QStringLiteral("#%1#").arg(kFieldObjectPageNoText));
}

void TPageNumberObject::WriteToStream(TRichTextStreamWriter& stream) const
{
    TAbstractFieldObject::WriteToStream(stream);
    stream.WriteString(m_format);
}

void TPageNumberObject::ReadFromStream(TRichTextStreamReader& stream)
{
    TAbstractFieldObject::ReadFromStream(stream);
    m_format = stream.ReadString();
}

void TTOCFieldObject::SetField(const QString& entryText, int level)
{
    m_entryText = entryText;
    m_level = level;
    SetDisplayText(QStringLiteral("TC"));
    UpdateFieldName();
}

void TTOCFieldObject::UpdateFieldName()
{
    SetFieldName(CommaText({QStringLiteral("TOCFIELD"), QStringLiteral("TC"), m_entryText, QString::number(m_level)}));
}

void TTOCFieldObject::WriteToStream(TRichTextStreamWriter& stream) const
{
    TAbstractFieldObject::WriteToStream(stream);
    stream.WriteString(m_entryText);
    stream.WriteInt(m_level);
}

void TTOCFieldObject::ReadFromStream(TRichTextStreamReader& stream)
{
    TAbstractFieldObject::ReadFromStream(stream);
    m_entryText = stream.ReadString();
    m_level = stream.ReadInt();
    UpdateFieldName();
}

void TUserFieldData::Assign(const TUserFieldData& other)
{
    Name = other.Name;
    Format = other.Format;
    TreatAsLabel = other.TreatAsLabel;
    if (!other.Address) {
        Address.reset();
        // The plain values are already copied here, so a source without an address ends the work
        // once the old address is dropped.
        return;
    }
    if (!Address)
        Address = std::make_unique<TXMLAddress>();
    // An address object already present is reused, so pointers to it stay valid. What is copied is
    // what the description text expresses; KeptXml is not assigned, unlike in
    // FieldObjectCopyAddress.
    Address->ParseDescription(other.Address->ToString());
}

void UserFieldToData(const TUserFieldObject& field, TUserFieldData& data)
{
    const QString& display = field.DisplayText();
    // Drops the first and last character without checking that they are "#": "#Total#" has 7
    // characters, and the 5 from position 1 give "Total". A text shorter than two characters gives
    // an empty name.
    data.Name = display.size() >= 2 ? display.mid(1, display.size() - 2) : QString();
    data.Format = field.Format();
    data.TreatAsLabel = field.TreatAsLabel();
    data.Address = FieldObjectCopyAddress(field.Address());
}

void DataToUserField(TUserFieldObject& field, const TUserFieldData& data)
{
    // Puts back the signs that UserFieldToData removes. The field gets its own copy of the
    // address, so data stays usable, and SetField renews the field name as well.
    field.SetField(u'#' + data.Name + u'#', FieldObjectCopyAddress(data.Address.get()), data.TreatAsLabel,
                   data.Format);
}

// The names must equal what each ClassName returns. A new field-object class needs a branch here,
// or its stored form cannot be read back.
std::unique_ptr<TAbstractFieldObject> CreateFieldObject(const QString& className)
{
    if (className == QLatin1String("TFieldObject"))
        return std::make_unique<TFieldObject>();
    if (className == QLatin1String("TUserFieldObject"))
        return std::make_unique<TUserFieldObject>();
    if (className == QLatin1String("TEnumFieldObject"))
        return std::make_unique<TEnumFieldObject>();
    if (className == QLatin1String("TSumFieldObject"))
        return std::make_unique<TSumFieldObject>();
    if (className == QLatin1String("TSectionObject"))
        return std::make_unique<TSectionObject>();
    if (className == QLatin1String("TPageNumberObject"))
        return std::make_unique<TPageNumberObject>();
    if (className == QLatin1String("TTOCFieldObject"))
        return std::make_unique<TTOCFieldObject>();
    return nullptr;
}

QByteArray FieldObjectToBytes(const TAbstractFieldObject& object)
{
    TRichTextStreamWriter stream;
    object.WriteToStream(stream);
    return stream.Bytes();
}

std::unique_ptr<TAbstractFieldObject> FieldObjectFromBytes(const QByteArray& bytes)
{
    TRichTextStreamReader stream(bytes);
    const QString className = stream.ReadString();
    auto object = CreateFieldObject(className);
    // Without the class there is no way to know which values follow, so reading stops here.
    if (!object)
        throw EInOutError(QStringLiteral("FieldObjectFromBytes: unknown object class %1").arg(className));
    object->ReadFromStream(stream);
    return object;
}
