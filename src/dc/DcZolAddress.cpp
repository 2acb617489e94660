/*
 * Describes one value of a forms-engine form as a report address: it can be stored as XML,
 * compared, captioned, cloned and turned into an engine address. The selection flag splits the
 * work in two, since an attribute address uses the form or page and a field address uses field,
 * row and field attribute; resolving, comparing and writing all follow that split. Instance and
 * row each pair a value with a mode, and only the fixed mode writes the value itself. The instance
 * may be an alias until it is resolved, when it must be a number. The factory creates empty
 * addresses and gets its edit frame from an installed maker.
 */
#include "dc/DcZolAddress.h"

#include "Engines/DuzoApi/DuzoForms.h"
#include "platform/Exception.h"

namespace {

TAddressFrameMaker& DcZolFrameMaker()
{
    // Being a function-local static, the maker is constructed on first use, so it can be installed
    // during another library's start-up whatever the initialisation order.
    static TAddressFrameMaker maker;
    return maker;
}

int DcZolNumberOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Empty text, text that is no number and a number outside the int range all give the fallback:
    // "12" gives 12, "x" with fallback -1 gives -1.
    return ok ? value : fallback;
}

// The instance or row part of stored addresses and captions: the number when fixed, else the
// letter of the mode.
QString DcZolPartText(std::uint8_t mode, const QString& number, QChar defaultLetter)
{
    if (mode == zpmFixed)
        return number;
    // The number is dropped in these modes: instance 4 in loop mode is written as "L", and ReadXml
    // then restores the instance as -1.
    return mode == zpmInLoop ? QStringLiteral("L") : QString(defaultLetter);
}

template <class T>
int DcZolOrder(const T& a, const T& b)
{
    // Needs only operator< of the type, and unlike a subtraction it cannot overflow.
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

QString ZolLoopLetter(std::uint8_t loopKind)
{
    return loopKind == zlkInstances ? QStringLiteral("I") : loopKind == zlkRows ? QStringLiteral("R") : QStringLiteral("N");
}

std::uint8_t ZolLoopKindOfLetter(const QString& letter)
{
    // The match is exact, so a lower-case letter or an unknown text means no loop.
    return letter == u"I" ? zlkInstances : letter == u"R" ? zlkRows : zlkNone;
}

// ---- TDcZolAddress ----

TDcZolAddress::TDcZolAddress() : TZolAddress(kDcAddressKind)
{
}

int TDcZolAddress::GetInstance() const
{
    bool ok = false;
    // The initial "-1" is a number too, so an instance that was never set passes as -1; only text
    // such as an alias raises.
    const int instance = m_instance.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("TDcZolAddress.GetInstance: The Instance alias %1 has not been set.(%2)")
                            .arg(m_instance, GetDefaultCaption()));
    return instance;
}

IDuzoAddressPtr TDcZolAddress::ResolveNode(const QString& package, int rootId)
{
    if (m_selects == 1) {
        // GetInstance is called inside this block as well, so an unset alias of an attribute
        // address ends as no value, while the field branch below lets the exception through.
        try {
            IDuzoAddressPtr owner;
            // A positive page selects the attribute of that page; 0 or -1 selects the attribute of
            // the form.
            if (m_page > 0)
                TDuzoForms::GetPageAddress(package, rootId, m_form, owner, true, m_page, GetInstance());
            else
                TDuzoForms::GetFormAddress(package, rootId, m_form, owner, true, GetInstance());
            return owner ? owner->NewExtendWithAttribute(m_attribute, false) : nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    // An empty attribute name is replaced in the address itself, which is why this method cannot
    // be const.
    if (m_fieldAttribute.isEmpty())
        m_fieldAttribute = QStringLiteral("value");
    // Rows are 1-based in the address and 0-based in the engine call: row 3 becomes 2. An address
    // that loops over the rows, or does not use the row, passes -1.
    const int endlessRow = m_loopKind != zlkRows && m_rowMode != zpmDefault ? m_row - 1 : -1;
    // Field 12 on page 2 is addressed as "F12" in "sid2".
    return NewDuzoAddress(package, rootId, m_form, false, m_fieldAttribute, QStringLiteral("F%1").arg(m_field),
                          endlessRow, QString(), QString(), QStringLiteral("sid%1").arg(m_page), GetInstance());
}

QString TDcZolAddress::InstancePartText() const
{
    return DcZolPartText(m_instanceMode, m_instance, u'D');
}

QString TDcZolAddress::RowPartText() const
{
    return DcZolPartText(m_rowMode, QString::number(m_row), u'N');
}

QString TDcZolAddress::GetDefaultCaption() const
{
    // The loop form of the caption comes first, so a loop address shows neither instance nor row,
    // whatever it selects.
    if (m_loopKind != zlkNone)
        return QStringLiteral("DC loop=\"%1\", form=\"%2\", page=\"%3\", fld=\"%4\"")
            .arg(ZolLoopLetter(m_loopKind), m_form)
            .arg(m_page)
            .arg(m_field);
    if (m_selects == 1)
        return QStringLiteral("DC form=\"%1\", page=\"%2\", inst=\"%3\", attr=\"%4\"")
            .arg(m_form)
            .arg(m_page)
            .arg(InstancePartText(), m_attribute);
    return QStringLiteral("DC form=\"%1\", page=\"%2\", inst=\"%3\", fld=\"%4\", row=\"%5\", attr=\"%6\"")
        .arg(m_form)
        .arg(m_page)
        .arg(InstancePartText())
        .arg(m_field)
        .arg(RowPartText(), m_fieldAttribute);
}

TZolAddressRef TDcZolAddress::Clone() const
{
    // The copy has its own fields, so setting an instance or alias on it leaves this address
    // unchanged.
    auto copy = std::make_shared<TDcZolAddress>(*this);
    return copy;
}

int TDcZolAddress::Compare(const IZolAddress& other) const
{
    if (const int byBase = TZolAddress::Compare(other))
        return byBase;
    const auto* dc = dynamic_cast<const TDcZolAddress*>(&other);
    if (!dc)
        RaiseInvalidCast();
    // The first difference in the listed order decides; later ones are computed but ignored.
    // Instances compare as text, so "10" sorts before "9".
    int order = DcZolOrder(m_loopKind, dc->m_loopKind);
    for (int next : {QString::compare(m_form, dc->m_form), DcZolOrder(m_page, dc->m_page),
                     QString::compare(m_instance, dc->m_instance), DcZolOrder(m_instanceMode, dc->m_instanceMode),
                     DcZolOrder(m_selects, dc->m_selects)})
        order = order ? order : next;
    if (order)
        return order;
    // Field, row and field attribute mean nothing for an attribute address and must not make two
    // of them differ.
    if (m_selects == 1)
        return QString::compare(m_attribute, dc->m_attribute);
    for (int next : {DcZolOrder(m_field, dc->m_field), QString::compare(m_fieldAttribute, dc->m_fieldAttribute),
                     DcZolOrder(m_row, dc->m_row), DcZolOrder(m_rowMode, dc->m_rowMode)})
        order = order ? order : next;
    return order;
}

void TDcZolAddress::ReadXml(vn::XmlNode data)
{
    TZolAddress::ReadXml(data);
    m_loopKind = zlkNone;
    m_page = -1;
    m_instance.clear();
    // The "i" element changes the mode only for "L" and "D"; a number or alias relies on this
    // reset to count as fixed.
    m_instanceMode = zpmFixed;
    m_selects = 0;
    for (const vn::XmlNode& child : data.ChildElements()) {
        const QString name = child.Name();
        const QString text = child.Text();
        if (name == u"f") {
            m_form = text;
        } else if (name == u"lt") {
            if (text == u"I" || text == u"R")
                m_loopKind = ZolLoopKindOfLetter(text);
        } else if (name == u"p") {
            m_page = DcZolNumberOr(text, -1);
        } else if (name == u"i") {
            m_instance = QStringLiteral("-1");
            if (text == u"L")
                m_instanceMode = zpmInLoop;
            else if (text == u"D")
                m_instanceMode = zpmDefault;
            else
                m_instance = text;
        } else if (name == u"vs") {
            if (text == u"A")
                m_selects = 1;
        } else if (name == u"fd") {
            m_field = DcZolNumberOr(text, -1);
        } else if (name == u"fa") {
            m_fieldAttribute = text;
        } else if (name == u"r") {
            m_row = -1;
            if (text == u"L") {
                m_rowMode = zpmInLoop;
            } else if (text == u"N") {
                m_rowMode = zpmDefault;
            } else {
                m_rowMode = zpmFixed;
                m_row = DcZolNumberOr(text, -1);
            }
        } else if (name == u"a") {
            m_attribute = text;
        }
    }
    // Covers an "fa" element that is present but empty.
    if (m_selects == 0 && m_fieldAttribute.isEmpty())
        m_fieldAttribute = QStringLiteral("value");
}

void TDcZolAddress::WriteXml(vn::XmlNode data) const
{
    TZolAddress::WriteXml(data);
    data.AppendElement(QStringLiteral("f")).SetText(m_form);
    data.AppendElement(QStringLiteral("lt")).SetText(ZolLoopLetter(m_loopKind));
    data.AppendElement(QStringLiteral("p")).SetText(QString::number(m_page));
    data.AppendElement(QStringLiteral("i")).SetText(InstancePartText());
    data.AppendElement(QStringLiteral("vs")).SetText(m_selects == 1 ? QStringLiteral("A") : QStringLiteral("F"));
    if (m_selects == 1) {
        data.AppendElement(QStringLiteral("a")).SetText(m_attribute);
        return;
    }
    data.AppendElement(QStringLiteral("fd")).SetText(QString::number(m_field));
    // The default name is left out; a newly created address already holds "value" when it is read
    // back.
    if (m_fieldAttribute != u"value")
        data.AppendElement(QStringLiteral("fa")).SetText(m_fieldAttribute);
    data.AppendElement(QStringLiteral("r")).SetText(RowPartText());
}

bool TDcZolAddress::GetInstanceAlias(int selector, QString& text) const
{
    // The text is overwritten even when the answer is false, so a refused selector leaves it
    // empty.
    text = selector == 0 ? m_form : QString();
    return selector == 0;
}

bool TDcZolAddress::SetInstanceAlias(int selector, const QString& text)
{
    if (selector != 0)
        return false;
    m_form = text;
    return true;
}

// ---- TDcZolAddressFactory ----

TDcZolAddressFactory::TDcZolAddressFactory() : TZolAddressFactory(kDcAddressKind, QStringLiteral("DC engine (Duzo/Vired)"))
{
}

TZolAddressRef TDcZolAddressFactory::CreateAddress() const
{
    return std::make_shared<TDcZolAddress>();
}

QWidget* TDcZolAddressFactory::CreateEditFrame(QWidget* owner) const
{
    const TAddressFrameMaker& maker = DcZolFrameMaker();
    return maker ? maker(owner) : nullptr;
}

void TDcZolAddressFactory::SetFrameMaker(TAddressFrameMaker maker)
{
    // One maker is shared by all factories, and a later call replaces the earlier one.
    DcZolFrameMaker() = std::move(maker);
}
