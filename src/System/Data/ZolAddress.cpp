/*
 * Holds what the address kinds have in common: caption fallback, ordering, and the XML form.
 * Writing goes from AsXml to WriteAddressXml, which asks the address manager for the factory of
 * the kind; the factory then calls back the virtual WriteXml for the data. An address can
 * therefore be written only while a factory for it is registered.
 */
#include "System/Data/ZolAddress.h"

#include "System/Base/FileUtils.h"
#include "System/Data/ZolAddressManager.h"

namespace {

const QString kDataPageId = QStringLiteral("pid");
const QString kDataCaption = QStringLiteral("cp");

const QString kAddressDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");

void WriteWhenNotBlank(vn::XmlNode data, const QString& name, const QString& text)
{
    // Trimming serves the test alone. A text of nothing but blanks is left out and so reads back
    // as empty.
    if (!TrimControls(text).isEmpty())
        data.AppendElement(name).SetText(text);
}

} // namespace

QString AddressXmlText(vn::XmlNode root)
{
    return kAddressDeclaration + root.ToString();
}

IZolAddress::~IZolAddress() = default;

TZolAddress::TZolAddress(const QString& kind) : m_kind(kind)
{
}

QString TZolAddress::GetCaption() const
{
    return m_caption.isEmpty() ? GetDefaultCaption() : m_caption;
}

QString TZolAddress::AsXml() const
{
    vn::XmlDocument document;
    WriteAddressXml(document.CreateDocumentElement(QStringLiteral("addr")));
    return AddressXmlText(document.DocumentElement());
}

int TZolAddress::Compare(const IZolAddress& other) const
{
    // The other address is the left operand: with "NA" here and "DC" there the result is negative,
    // as "DC" sorts first. Captions take no part, so addresses that differ only in caption are
    // equal.
    const int byKind = QString::compare(other.GetKind(), m_kind, Qt::CaseSensitive);
    if (byKind != 0)
        return byKind;
    return QString::compare(other.GetPageId(), m_pageId, Qt::CaseSensitive);
}

void TZolAddress::ReadXml(vn::XmlNode data)
{
    m_pageId = ReadDataValue(data, kDataPageId);
    m_caption = ReadDataValue(data, kDataCaption);
}

void TZolAddress::WriteXml(vn::XmlNode data) const
{
    WriteWhenNotBlank(data, kDataPageId, m_pageId);
    WriteWhenNotBlank(data, kDataCaption, m_caption);
}

void TZolAddress::WriteAddressXml(vn::XmlNode element) const
{
    // An address does not know its factory, so it is looked up at each write.
    const TZolAddressFactory* factory = GetZolAddressManager().FactoryFor(*this);
    if (!factory)
        throw Exception(QStringLiteral("TZolAddress.WriteAddressXml: no factory of the kind \"%1\"").arg(m_kind));
    factory->WriteAddress(element, *this);
}

bool TZolAddress::GetInstanceAlias(int, QString&) const
{
    return false;
}

bool TZolAddress::SetInstanceAlias(int, const QString&)
{
    return false;
}

void TZolAddress::Assign(const TZolAddress& other)
{
    m_kind = other.m_kind;
    m_pageId = other.m_pageId;
    m_caption = other.m_caption;
}

QString TZolAddress::ReadDataValue(vn::XmlNode data, const QString& childName)
{
    return data.ChildElement(childName).Text();
}
