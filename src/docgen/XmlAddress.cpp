/*
 * Holds one special-field address and moves it between four forms: an XML element, a braced
 * description text, a binary stream record and the object's own fields. Kind steers every one of
 * these paths: the small predicates say which of form, position and long name a kind uses, and
 * readers, writers and Compare ask them. A common address (akCA) goes another way, through the
 * address manager; when the manager yields no object, the source text stays in KeptXml so that it
 * can be written out again. Address is therefore tried first on output and KeptXml is the
 * fallback.
 */
#include "docgen/XmlAddress.h"

#include "System/Base/TextConvert.h"
#include "docgen/RichTextStream.h"
#include "platform/Exception.h"
#include "System/Data/ZolAddressManager.h"

#include <array>

namespace {

// Indexed by the kind number, so the order must match TXMLAddressKind; KindFromKeyword turns the
// index straight back into a kind.
const std::array<const char16_t*, 5> kXmlAddressKinds = {u"FE", u"DC", u"DC_Long", u"Q", u"CA"};
// FieldType is the index here plus one, because 0 stands for no type: "date" at index 1 is
// FieldType 2.
const std::array<const char16_t*, 5> kXmlAddressFieldTypes = {u"number", u"date", u"boolean", u"time", u"string"};

bool XmlAddressHasPosition(std::uint8_t kind)
{
    return kind == akFE || kind == akDC;
}

// Relies on the enum order: akFE, akDC and akDC_Long are 0 to 2. A new kind numbered below
// akDC_Long would count as having a form.
bool XmlAddressHasForm(std::uint8_t kind)
{
    return kind <= akDC_Long;
}

bool XmlAddressHasLongName(std::uint8_t kind)
{
    return kind == akDC_Long || kind == akQ;
}

// Characters up to the blank go at both ends, as the stored texts were trimmed.
QString XmlAddressTrim(const QString& text)
{
    // Only code units up to 32 go, so a no-break space (160) stays, which QString::trimmed would
    // remove. For an all-blank text the first loop runs to the end, the second does nothing and
    // the result is empty.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= 32)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

// Takes 64 bits so that callers can subtract two 32-bit values without overflow: 2147483647 -
// (-2147483648) is 4294967295 and still gives 1.
int XmlAddressSign(qint64 difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

} // namespace

QString TXMLAddress::KindKeyword(std::uint8_t kind)
{
    // ReadFromStream takes the kind byte unchecked, so a number outside the table is first noticed
    // here, before it could index past the end.
    if (kind >= kXmlAddressKinds.size())
        throw EArgumentError(QStringLiteral("No implementation of kind in TXMLAddress.ToString"));
    return QString::fromUtf16(kXmlAddressKinds[kind]);
}

// The match is exact and case-sensitive: "DC" gives 1, "dc" gives -1. The int result leaves room
// for -1, so callers test it before narrowing to Kind.
int TXMLAddress::KindFromKeyword(const QString& keyword)
{
    for (std::size_t i = 0; i < kXmlAddressKinds.size(); ++i) {
        if (keyword == QString::fromUtf16(kXmlAddressKinds[i]))
            return int(i);
    }
    return -1;
}

TXMLAddress::TXMLAddress(const vn::XmlNode& element)
{
    Name = element.AttributeValue(QStringLiteral("name"));
    const QString keyword = element.AttributeValue(QStringLiteral("kind"));
    const int kind = KindFromKeyword(keyword);
    // Tested before the cast below, which would turn -1 into 255.
    if (kind < 0)
        throw EArgumentError(QStringLiteral("Unknown kind in TXMLAddress.Create (%1)").arg(keyword));
    Kind = std::uint8_t(kind);
    const QString type = element.AttributeValue(QStringLiteral("field-type"));
    // A missing or unknown type matches nothing and leaves FieldType at 0; it is not an error,
    // unlike an unknown kind.
    for (std::size_t i = 0; i < kXmlAddressFieldTypes.size(); ++i) {
        if (type == QString::fromUtf16(kXmlAddressFieldTypes[i]))
            FieldType = std::uint8_t(i + 1);
    }
    if (XmlAddressHasForm(Kind))
        Form = element.AttributeValue(QStringLiteral("form"));
    if (XmlAddressHasPosition(Kind)) {
        Instance = StrToInt(element.AttributeValue(QStringLiteral("instance")));
        Page = StrToInt(element.AttributeValue(QStringLiteral("page")));
        Field = StrToInt(element.AttributeValue(QStringLiteral("field")));
        Row = StrToInt(element.AttributeValue(QStringLiteral("row")));
    }
    if (XmlAddressHasLongName(Kind))
        LongName = element.AttributeValue(QStringLiteral("longname"));
    if (Kind == akCA) {
        const vn::XmlNode addr = element.ChildElement(QStringLiteral("addr"));
        // Without an "addr" child both Address and KeptXml stay empty, and WriteXML then writes no
        // child either.
        if (addr) {
            Address = GetZolAddressManager().AddressFromNode(addr);
            if (!Address)
                KeptXml = addr.ToString();
        }
    }
}

// The result starts as a default address, so a text without braces yields an akFE address with an
// empty form and zero positions, not null.
std::unique_ptr<TXMLAddress> TXMLAddress::CreateFromDescription(const QString& text)
{
    auto address = std::make_unique<TXMLAddress>();
    address->ParseDescription(text);
    return address;
}

void TXMLAddress::ParseDescription(const QString& text)
{
    const QString trimmed = XmlAddressTrim(text);
    // The first closing brace must also be the last character. An empty text fails the first test,
    // and a lone "{" fails the second, as indexOf gives -1.
    if (!trimmed.startsWith(u'{') || trimmed.indexOf(u'}') != trimmed.size() - 1)
        return;
    QString rest = trimmed.mid(1, trimmed.size() - 2);
    // Every item but the last is trimmed; the last one is the untouched rest, so a long name or
    // an address text keeps its commas and blanks.
    auto next = [&rest]() {
        // Cuts the text before the first comma off rest. When no comma is left, the whole rest is
        // the item and rest becomes empty, so further calls give empty items.
        const qsizetype comma = rest.indexOf(u',');
        const QString item = comma < 0 ? rest : rest.left(comma);
        rest = comma < 0 ? QString() : rest.mid(comma + 1);
        return XmlAddressTrim(item);
    };
    const int kind = KindFromKeyword(next());
    if (kind < 0)
        throw EArgumentError(QStringLiteral("Error in TXMLAddress.ParseDescription (Kind)"));
    Kind = std::uint8_t(kind);
    if (Kind == akCA) {
        // The rest is used uncut, since address XML may itself contain commas.
        Address = GetZolAddressManager().AddressFromXml(rest);
        KeptXml = Address ? QString() : rest;
        return;
    }
    if (XmlAddressHasPosition(Kind)) {
        // The order is form, page, field, instance, row, unlike XML and stream, which put the
        // instance first. "{DC,F1,0,5,1,0}" gives Form F1, Page 0, Field 5, Instance 1 and Row 0.
        Form = next();
        Page = StrToInt(next());
        Field = StrToInt(next());
        Instance = StrToInt(next());
        Row = StrToInt(rest);
    } else if (Kind == akDC_Long) {
        Form = next();
        LongName = rest;
    } else {
        // Only akQ gets here; everything after its keyword is the long name.
        LongName = rest;
    }
}

// The counterpart of ParseDescription, so the order of the parts must stay the same in both.
QString TXMLAddress::ToString() const
{
    const QString keyword = KindKeyword(Kind);
    switch (Kind) {
    case akFE:
    case akDC:
        return QStringLiteral("{%1,%2,%3,%4,%5,%6}").arg(keyword, Form).arg(Page).arg(Field).arg(Instance).arg(Row);
    case akDC_Long:
        return QStringLiteral("{%1,%2,%3}").arg(keyword, Form, LongName);
    case akQ:
        return QStringLiteral("{%1,%2}").arg(keyword, LongName);
    default:
        // Only akCA reaches this, because KindKeyword has already thrown for a number outside the
        // table.
        return QStringLiteral("{CA,") + (Address ? Address->AsXml() : KeptXml) + u'}';
    }
}

int TXMLAddress::Compare(const TXMLAddress& other) const
{
    if (Kind != other.Kind)
        return XmlAddressSign(qint64(Kind) - other.Kind);
    if (XmlAddressHasForm(Kind)) {
        if (const int c = QString::compare(Form, other.Form, Qt::CaseSensitive))
            return XmlAddressSign(c);
    }
    if (XmlAddressHasPosition(Kind)) {
        // The first differing part decides, with the instance weighing most and the row least:
        // equal instance, page and field with rows 2 and 5 give -1.
        for (const auto& [a, b] : {std::pair{Instance, other.Instance}, std::pair{Page, other.Page},
                                   std::pair{Field, other.Field}, std::pair{Row, other.Row}}) {
            if (a != b)
                return XmlAddressSign(qint64(a) - b);
        }
        return 0;
    }
    if (XmlAddressHasLongName(Kind))
        return XmlAddressSign(QString::compare(LongName, other.LongName, Qt::CaseSensitive));
    // Common addresses: those known only by their kept text sort after the others.
    if (Address && other.Address)
        return XmlAddressSign(-Address->Compare(*other.Address));
    if (Address || other.Address)
        return Address ? -1 : 1;
    return XmlAddressSign(QString::compare(KeptXml, other.KeptXml, Qt::CaseSensitive));
}

bool TXMLAddress::IsEqual(const TXMLAddress& other) const
{
    // Such an address does not even equal itself here, although Compare gives 0 for two identical
    // kept texts. Sorting and equality thus differ on purpose for this case.
    if (Kind == akCA && (!Address || !other.Address))
        return false;
    return Compare(other) == 0;
}

std::unique_ptr<TXMLAddress> TXMLAddress::Clone() const
{
    auto copy = std::make_unique<TXMLAddress>(*this);
    copy->KeptXml.clear();
    // Replaces what the member-wise copy took over, so that the copy has an address object of its
    // own.
    copy->Address = Address ? Address->Clone() : nullptr;
    return copy;
}

void TXMLAddress::WriteXML(vn::XmlNode parent, const QString& prefix) const
{
    // The prefix goes on the element and on its attributes: "x" gives "x:addr-field" and "x:name".
    // The "addr" child is written without it.
    const QString p = prefix.isEmpty() ? QString() : prefix + u':';
    vn::XmlNode element = parent.AppendElement(p + QStringLiteral("addr-field"));
    element.SetAttribute(p + QStringLiteral("name"), Name);
    element.SetAttribute(p + QStringLiteral("kind"), KindKeyword(Kind));
    if (XmlAddressHasForm(Kind))
        element.SetAttribute(p + QStringLiteral("form"), Form);
    if (XmlAddressHasLongName(Kind))
        element.SetAttribute(p + QStringLiteral("longname"), LongName);
    if (XmlAddressHasPosition(Kind)) {
        element.SetAttribute(p + QStringLiteral("instance"), QString::number(Instance));
        element.SetAttribute(p + QStringLiteral("page"), QString::number(Page));
        element.SetAttribute(p + QStringLiteral("field"), QString::number(Field));
        element.SetAttribute(p + QStringLiteral("row"), QString::number(Row));
    }
    // FieldType 0 writes no attribute, which the constructor reads back as 0. The table index is
    // one lower: 2 writes "date".
    if (FieldType >= 1 && FieldType <= kXmlAddressFieldTypes.size())
        element.SetAttribute(p + QStringLiteral("field-type"), QString::fromUtf16(kXmlAddressFieldTypes[FieldType - 1]));
    if (Kind != akCA)
        return;
    if (Address)
        Address->WriteAddressXml(element.AppendElement(QStringLiteral("addr")));
    else if (!KeptXml.isEmpty())
        WriteKeptXml(element);
}

// Parses the kept text into a temporary document and copies its root under the parent, as that
// document ends with this call. WriteXML calls it only for a text that is not empty.
void TXMLAddress::WriteKeptXml(vn::XmlNode parent) const
{
    vn::XmlDocument document;
    document.LoadString(KeptXml);
    parent.AppendCopy(document.DocumentElement());
}

void TXMLAddress::ReadFromStream(TRichTextStreamReader& stream)
{
    // The leading word is read and dropped, but it must be consumed to reach the name;
    // WriteToStream puts 1 there.
    stream.ReadWord();
    Name = stream.ReadString();
    Kind = stream.ReadByte();
    if (Kind == akCA) {
        const QString text = stream.ReadString();
        Address = GetZolAddressManager().AddressFromXml(text);
        // Kept, unlike the older format, so that copying a field of an unknown kind keeps it.
        KeptXml = Address ? QString() : text;
        // An akCA record ends after its text. Reading on would take bytes of whatever follows in
        // the stream.
        return;
    }
    FieldType = stream.ReadByte();
    Form = stream.ReadString();
    Instance = stream.ReadInt();
    Page = stream.ReadInt();
    Field = stream.ReadInt();
    Row = stream.ReadInt();
    LongName = stream.ReadString();
}

// Must mirror ReadFromStream item by item, as the record carries no field tags. Apart from akCA, a
// record has the same items for every kind, used or not, so the reader needs no further case.
void TXMLAddress::WriteToStream(TRichTextStreamWriter& stream) const
{
    stream.WriteWord(1);
    stream.WriteString(Name);
    stream.WriteByte(Kind);
    if (Kind == akCA) {
        stream.WriteString(Address ? Address->AsXml() : KeptXml);
        return;
    }
    stream.WriteByte(FieldType);
    stream.WriteString(Form);
    stream.WriteInt(Instance);
    stream.WriteInt(Page);
    stream.WriteInt(Field);
    stream.WriteInt(Row);
    stream.WriteString(LongName);
}
