/*
 * Implements the address of a form field and the factory that creates it. Instance and row each
 * consist of a mode and a number, and small helpers turn such a pair into one text and back, so
 * that captions and XML share the same letters. ReadXml and WriteXml must keep using the same
 * element names and default letters, or saved addresses will not read back. The factory gets its
 * edit frame from a function installed at run time.
 */
#include "dc/FeZolAddress.h"

namespace {

// The local static is built on first use, so a maker can be installed whatever the order in which
// static objects start up. Setter and factory share this one object.
TAddressFrameMaker& FeZolFrameMaker()
{
    static TAddressFrameMaker maker;
    return maker;
}

// On text that is not a number the value stays untouched; the callers preset their fallback and
// rely on this.
bool FeZolNumber(const QString& text, int& value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok)
        value = number;
    return ok;
}

int FeZolNumberOr(const QString& text, int fallback)
{
    int value = fallback;
    FeZolNumber(text, value);
    return value;
}

// Reads a mode part: "L" in loop, the default letter for the default, else fixed with the number
// when the text is one.
std::uint8_t FeZolReadMode(const QString& text, QChar defaultLetter, int& number)
{
    // Set first, so that both letter modes leave -1 behind. With default letter D, "7" gives fixed
    // with 7, "L" gives in loop with -1, and "abc" gives fixed with -1.
    number = -1;
    if (text == u"L")
        return zpmInLoop;
    if (text == QString(defaultLetter))
        return zpmDefault;
    FeZolNumber(text, number);
    return zpmFixed;
}

// The number is written only in fixed mode; a number held beside another mode is lost when the
// text is read back.
QString FeZolPartText(std::uint8_t mode, int number, QChar defaultLetter)
{
    if (mode == zpmFixed)
        return QString::number(number);
    return mode == zpmInLoop ? QStringLiteral("L") : QString(defaultLetter);
}

int FeZolOrder(int a, int b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

TFeZolAddress::TFeZolAddress() : TZolAddress(kFeAddressKind)
{
}

QString TFeZolAddress::InstancePartText() const
{
    return FeZolPartText(m_instanceMode, m_instance, u'D');
}

QString TFeZolAddress::RowPartText() const
{
    return FeZolPartText(m_rowMode, m_row, u'N');
}

QString TFeZolAddress::GetDefaultCaption() const
{
    // A loop caption leaves out instance and row. Without a loop, form A, page 2, field 5 and
    // default modes read: FE form="A", page="2", inst="D", fld="5", row="N".
    if (m_loopKind != zlkNone)
        return QStringLiteral("FE loop=\"%1\", form=\"%2\", page=\"%3\", fld=\"%4\"")
            .arg(ZolLoopLetter(m_loopKind), m_form)
            .arg(m_page)
            .arg(m_field);
    return QStringLiteral("FE form=\"%1\", page=\"%2\", inst=\"%3\", fld=\"%4\", row=\"%5\"")
        .arg(m_form)
        .arg(m_page)
        .arg(InstancePartText())
        .arg(m_field)
        .arg(RowPartText());
}

TZolAddressRef TFeZolAddress::Clone() const
{
    return std::make_shared<TFeZolAddress>(*this);
}

int TFeZolAddress::Compare(const IZolAddress& other) const
{
    if (const int byBase = TZolAddress::Compare(other))
        return byBase;
    // Equal base parts do not prove that the other address is of this class, so the cast is tested
    // before its fields are used.
    const auto* fe = dynamic_cast<const TFeZolAddress*>(&other);
    if (!fe)
        RaiseInvalidCast();
    int order = FeZolOrder(m_loopKind, fe->m_loopKind);
    // The first difference decides: once order is not 0, later parts leave it alone. All parts are
    // compared before the loop starts.
    for (int next : {QString::compare(m_form, fe->m_form), FeZolOrder(m_page, fe->m_page),
                     FeZolOrder(m_instance, fe->m_instance), FeZolOrder(m_instanceMode, fe->m_instanceMode),
                     FeZolOrder(m_field, fe->m_field), FeZolOrder(m_row, fe->m_row), FeZolOrder(m_rowMode, fe->m_rowMode)})
        order = order ? order : next;
    return order;
}

void TFeZolAddress::ReadXml(vn::XmlNode data)
{
    TZolAddress::ReadXml(data);
    m_form = ReadDataValue(data, QStringLiteral("f"));
    m_loopKind = ZolLoopKindOfLetter(ReadDataValue(data, QStringLiteral("lt")));
    // Page and field fall back to -1 when their text is not a number, not to the 1 that a new
    // address starts with.
    m_page = FeZolNumberOr(ReadDataValue(data, QStringLiteral("p")), -1);
    int instance = -1;
    m_instanceMode = FeZolReadMode(ReadDataValue(data, QStringLiteral("i")), u'D', instance);
    m_instance = instance;
    m_field = FeZolNumberOr(ReadDataValue(data, QStringLiteral("fd")), -1);
    m_rowMode = FeZolReadMode(ReadDataValue(data, QStringLiteral("r")), u'N', m_row);
}

void TFeZolAddress::WriteXml(vn::XmlNode data) const
{
    TZolAddress::WriteXml(data);
    data.AppendElement(QStringLiteral("f")).SetText(m_form);
    data.AppendElement(QStringLiteral("lt")).SetText(ZolLoopLetter(m_loopKind));
    data.AppendElement(QStringLiteral("p")).SetText(QString::number(m_page));
    data.AppendElement(QStringLiteral("i")).SetText(InstancePartText());
    data.AppendElement(QStringLiteral("fd")).SetText(QString::number(m_field));
    data.AppendElement(QStringLiteral("r")).SetText(RowPartText());
}

// Any selector but 0 also clears the text, so the caller does not keep an old value.
bool TFeZolAddress::GetInstanceAlias(int selector, QString& text) const
{
    text = selector == 0 ? m_form : QString();
    return selector == 0;
}

bool TFeZolAddress::SetInstanceAlias(int selector, const QString& text)
{
    if (selector != 0)
        return false;
    m_form = text;
    return true;
}

TFeZolAddressFactory::TFeZolAddressFactory() : TZolAddressFactory(kFeAddressKind, QStringLiteral("FE engine"))
{
}

TZolAddressRef TFeZolAddressFactory::CreateAddress() const
{
    return std::make_shared<TFeZolAddress>();
}

QWidget* TFeZolAddressFactory::CreateEditFrame(QWidget* owner) const
{
    // An empty function means that no maker was installed; the caller must then cope with a null
    // widget.
    const TAddressFrameMaker& maker = FeZolFrameMaker();
    return maker ? maker(owner) : nullptr;
}

void TFeZolAddressFactory::SetFrameMaker(TAddressFrameMaker maker)
{
    FeZolFrameMaker() = std::move(maker);
}
