/*
 * Implements the address kind that identifies a value by a free name, together with the factory
 * that creates such addresses and their edit frames. The address leaves kind, page id and caption
 * to its base class and adds the name to copying, comparing and XML. The factory gets its frames
 * from a replaceable function shared by the whole program.
 */
#include "System/Data/NaZolAddress.h"

namespace {

const QString kDataName = QStringLiteral("a");

TAddressFrameMaker& NaFrameMaker()
{
    // Built on first use, so a maker can be installed during start-up whatever the order of static
    // initialization.
    static TAddressFrameMaker maker;
    return maker;
}

} // namespace

// ---- TNaZolAddress ----

TNaZolAddress::TNaZolAddress() : TZolAddress(kNaAddressKind)
{
}

QString TNaZolAddress::GetDefaultCaption() const
{
    return QStringLiteral("NA: ") + m_name;
}

TZolAddressRef TNaZolAddress::Clone() const
{
    auto copy = std::make_shared<TNaZolAddress>();
    copy->Assign(*this);
    // Assign copies the base fields alone, so each field added to this class needs its own line
    // here.
    copy->m_name = m_name;
    return copy;
}

int TNaZolAddress::Compare(const IZolAddress& other) const
{
    const int byBase = TZolAddress::Compare(other);
    if (byBase != 0)
        return byBase;
    // Reached when kind and page id are equal; an object of another class under the same kind
    // raises an invalid cast.
    const auto* named = dynamic_cast<const TNaZolAddress*>(&other);
    if (!named)
        RaiseInvalidCast();
    return QString::compare(m_name, named->m_name, Qt::CaseSensitive);
}

void TNaZolAddress::ReadXml(vn::XmlNode data)
{
    TZolAddress::ReadXml(data);
    m_name = ReadDataValue(data, kDataName);
}

void TNaZolAddress::WriteXml(vn::XmlNode data) const
{
    TZolAddress::WriteXml(data);
    data.AppendElement(kDataName).SetText(m_name);
}

// ---- TNaZolAddressFactory ----

TNaZolAddressFactory::TNaZolAddressFactory(const QString& description)
    : TZolAddressFactory(kNaAddressKind, description)
{
}

TZolAddressRef TNaZolAddressFactory::CreateAddress() const
{
    return std::make_shared<TNaZolAddress>();
}

QWidget* TNaZolAddressFactory::CreateEditFrame(QWidget* owner) const
{
    const TAddressFrameMaker& maker = NaFrameMaker();
    return maker ? maker(owner) : nullptr;
}

void TNaZolAddressFactory::SetFrameMaker(TAddressFrameMaker maker)
{
    NaFrameMaker() = std::move(maker);
}
