/*
 * Holds the options for formatting field values as text, one class for each kind of value, and
 * moves them to and from XML. Loading overwrites the options, with defaults for elements that are
 * missing; saving writes the same elements back. Clone, Assign and Equals work through the base
 * type: Assign raises a cast error on a source of the wrong class, where Equals just answers
 * false. The float format builds on the integer one and extends each of its steps. The number
 * formats leave the actual conversion to FormatNumberValue.
 */
#include "reports/FormatFieldData.h"

#include "reports/ReportCommon.h"

#include <array>

namespace {

// The element texts of the enumerated options, by ordinal. Compared case-sensitively on reading.
constexpr std::array<const char*, 3> kShowZeroNames = {"Always", "Never", "Defined"};
// The position of a name is its enum value, so the order must match TShowThousandOptions, and the
// first name is also the fallback on reading. Reordering would change what is read and written.
constexpr std::array<const char*, 4> kShowThousandNames = {"No", "Default", "Space", "Custom"};
// "Comma" reads as 2; "comma" matches nothing and so reads as 0, "Default".
constexpr std::array<const char*, 3> kDecimalSeparatorNames = {"Default", "Dot", "Comma"};

// The ordinal of an element text; 0 (the first name) for a missing or unknown text.
template <std::size_t N>
std::uint8_t FormatFieldOrdinal(const std::array<const char*, N>& names, const QString& text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i]))
            return std::uint8_t(i);
    }
    return 0;
}

// The element text of an ordinal; a value outside the names raises "Unexpected value of <type>".
template <std::size_t N>
QString FormatFieldName(const std::array<const char*, N>& names, std::uint8_t value, const char* type)
{
    // Keeps the index inside the array: with three names, 0 to 2 pass and 3 raises the error.
    if (value >= N)
        throw EArgumentError(QStringLiteral("Unexpected value of %1").arg(QLatin1String(type)));
    return QLatin1String(names[value]);
}

// The source as the class T, or EInvalidCast.
template <class T>
const T& FormatFieldCast(const TFormatFieldData& source)
{
    // The pointer form of dynamic_cast gives null on a mismatch, so the module's own error is
    // raised rather than std::bad_cast. RaiseInvalidCast must not return, as the pointer is
    // dereferenced right after.
    const auto* typed = dynamic_cast<const T*>(&source);
    if (!typed)
        RaiseInvalidCast();
    return *typed;
}

} // namespace

// --- TFormatFieldData ------------------------------------------------------------------------

void TFormatFieldData::LoadFromXml(const vn::XmlNode&) {}

// Name and kind are not written by the derived classes either, so a format read from XML keeps the
// ones it was constructed with.
void TFormatFieldData::SaveToXml(vn::XmlNode) const {}

void TFormatFieldData::Assign(const TFormatFieldData& source)
{
    m_name = source.m_name;
    m_kind = source.m_kind;
}

bool TFormatFieldData::Equals(const TFormatFieldData& other) const
{
    // Compares the name alone. The derived versions below do the reverse: they compare class and
    // options and leave the name out.
    return m_name == other.m_name;
}

// --- TFormatBoolean --------------------------------------------------------------------------

TFormatBoolean::TFormatBoolean(const QString& trueText, const QString& falseText)
    : TFormatFieldData(QString(), fkBoolean), m_trueText(trueText), m_falseText(falseText)
{
}

void TFormatBoolean::LoadFromXml(const vn::XmlNode& node)
{
    // A missing element gives an empty text, so no earlier text survives a load.
    m_falseText = ReadChildText(node, QStringLiteral("false-text"), QString());
    m_trueText = ReadChildText(node, QStringLiteral("true-text"), QString());
}

void TFormatBoolean::SaveToXml(vn::XmlNode node) const
{
    AddTextChild(node, QStringLiteral("false-text"), m_falseText);
    AddTextChild(node, QStringLiteral("true-text"), m_trueText);
}

std::unique_ptr<TFormatFieldData> TFormatBoolean::Clone() const
{
    // The copy constructor carries name and kind along with the texts.
    return std::make_unique<TFormatBoolean>(*this);
}

void TFormatBoolean::Assign(const TFormatFieldData& source)
{
    // The cast comes before any change, so a source of the wrong class leaves this object
    // untouched. The other Assign methods keep the same order.
    const auto& typed = FormatFieldCast<TFormatBoolean>(source);
    TFormatFieldData::Assign(source);
    m_trueText = typed.m_trueText;
    m_falseText = typed.m_falseText;
}

bool TFormatBoolean::Equals(const TFormatFieldData& other) const
{
    const auto* typed = dynamic_cast<const TFormatBoolean*>(&other);
    return typed && typed->m_trueText == m_trueText && typed->m_falseText == m_falseText;
}

// --- TFormatInteger --------------------------------------------------------------------------

TFormatInteger::TFormatInteger(const QString& name) : TFormatFieldData(name, fkInteger) {}

// Lets a derived format reuse the integer options under its own kind; TFormatFloat passes fkFloat.
TFormatInteger::TFormatInteger(const QString& name, TFormatKind kind) : TFormatFieldData(name, kind) {}

TFormatInteger::TFormatInteger(TShowZero showZero, bool changeSign, const QString& showThousandCustom,
                               TShowThousandOptions showThousand)
    : TFormatFieldData(QString(), fkInteger), m_showZero(showZero), m_showThousand(showThousand),
      m_showThousandCustom(showThousandCustom), m_changeSign(changeSign)
{
}

QString TFormatInteger::Format(qint64 value, bool defined) const
{
    // Whole numbers take the same path as floats, with zero decimals and the default separator.
    return FormatNumberValue(double(value), defined, m_showZero, dsDefault, m_showThousand,
                             m_showThousandCustom, 0, 0, false);
}

void TFormatInteger::LoadFromXml(const vn::XmlNode& node)
{
    // With no elements present, the result is "Always" for zeros, "No" for thousands, an empty
    // custom text and no sign change.
    m_showZero = TShowZero(FormatFieldOrdinal(kShowZeroNames, ReadChildText(node, QStringLiteral("show-zero"), QString())));
    m_showThousand = TShowThousandOptions(
        FormatFieldOrdinal(kShowThousandNames, ReadChildText(node, QStringLiteral("show-thousand"), QString())));
    m_showThousandCustom = ReadChildText(node, QStringLiteral("show-thousand-custom"), QString());
    m_changeSign = ReadChildBoolean(node, QStringLiteral("change-sign"), false);
}

void TFormatInteger::SaveToXml(vn::XmlNode node) const
{
    // Both names first, so a bad value leaves the node as it was.
    const QString showZero = FormatFieldName(kShowZeroNames, m_showZero, "TShowZero");
    const QString showThousand = FormatFieldName(kShowThousandNames, m_showThousand, "TShowThousandOptions");
    AddTextChild(node, QStringLiteral("show-zero"), showZero);
    AddTextChild(node, QStringLiteral("show-thousand"), showThousand);
    AddTextChild(node, QStringLiteral("show-thousand-custom"), m_showThousandCustom);
    AddBooleanChild(node, QStringLiteral("change-sign"), m_changeSign);
}

std::unique_ptr<TFormatFieldData> TFormatInteger::Clone() const
{
    return std::make_unique<TFormatInteger>(*this);
}

void TFormatInteger::Assign(const TFormatFieldData& source)
{
    // The typed reference is needed for the options; the base Assign copies only name and kind.
    const auto& typed = FormatFieldCast<TFormatInteger>(source);
    TFormatFieldData::Assign(source);
    m_showZero = typed.m_showZero;
    m_showThousand = typed.m_showThousand;
    m_showThousandCustom = typed.m_showThousandCustom;
    m_changeSign = typed.m_changeSign;
}

bool TFormatInteger::Equals(const TFormatFieldData& other) const
{
    const auto* typed = dynamic_cast<const TFormatInteger*>(&other);
    return typed && typed->m_showZero == m_showZero && typed->m_showThousand == m_showThousand
        && typed->m_showThousandCustom == m_showThousandCustom && typed->m_changeSign == m_changeSign;
}

// --- TFormatFloat ----------------------------------------------------------------------------

TFormatFloat::TFormatFloat(const QString& name) : TFormatInteger(name, fkFloat) {}

TFormatFloat::TFormatFloat(TShowZero showZero, int minDecimals, int maxDecimals,
                           TDecimalSeparator decimalSeparator, bool changeSign,
                           const QString& showThousandCustom, TShowThousandOptions showThousand)
    : TFormatInteger(QString(), fkFloat), m_decimalSeparator(decimalSeparator),
      m_maxDecimals(maxDecimals), m_minDecimals(minDecimals)
{
    // The base constructor used here takes just name and kind, so the inherited options are set
    // afterwards through their setters.
    SetShowZero(showZero);
    SetChangeSign(changeSign);
    SetShowThousandCustom(showThousandCustom);
    SetShowThousand(showThousand);
}

QString TFormatFloat::Format(bool defined, double value) const
{
    // Two orders to watch: this method takes defined before the value, unlike
    // TFormatInteger::Format, and FormatNumberValue takes the maximum decimals before the minimum,
    // unlike the constructor above.
    return FormatNumberValue(value, defined, ShowZero(), m_decimalSeparator, ShowThousand(),
                             ShowThousandCustom(), m_maxDecimals, m_minDecimals, false);
}

void TFormatFloat::LoadFromXml(const vn::XmlNode& node)
{
    // The inherited options come from the same node, as siblings of the decimal elements rather
    // than in a nested element.
    TFormatInteger::LoadFromXml(node);
    m_decimalSeparator = TDecimalSeparator(
        FormatFieldOrdinal(kDecimalSeparatorNames, ReadChildText(node, QStringLiteral("dec-separator"), QString())));
    // A missing count becomes -1, which stays distinct from an explicit 0 decimals.
    m_minDecimals = ReadChildInteger(node, QStringLiteral("min-dec"), -1);
    m_maxDecimals = ReadChildInteger(node, QStringLiteral("max-dec"), -1);
}

void TFormatFloat::SaveToXml(vn::XmlNode node) const
{
    // Looked up before the base class writes anything: a bad separator raises the error while the
    // node is still unchanged. The base checks its own two names before its first child in the
    // same way.
    const QString separator = FormatFieldName(kDecimalSeparatorNames, m_decimalSeparator, "TDecimalSeparator");
    TFormatInteger::SaveToXml(node);
    AddTextChild(node, QStringLiteral("dec-separator"), separator);
    AddTextChild(node, QStringLiteral("min-dec"), QString::number(m_minDecimals));
    AddTextChild(node, QStringLiteral("max-dec"), QString::number(m_maxDecimals));
}

std::unique_ptr<TFormatFieldData> TFormatFloat::Clone() const
{
    // Needed in addition to the integer version, which would copy only the TFormatInteger part and
    // lose the separator and decimals.
    return std::make_unique<TFormatFloat>(*this);
}

void TFormatFloat::Assign(const TFormatFieldData& source)
{
    const auto& typed = FormatFieldCast<TFormatFloat>(source);
    // The base call repeats its own cast, which succeeds here because a TFormatFloat is also a
    // TFormatInteger. It copies name, kind and the inherited options.
    TFormatInteger::Assign(source);
    m_decimalSeparator = typed.m_decimalSeparator;
    m_maxDecimals = typed.m_maxDecimals;
    m_minDecimals = typed.m_minDecimals;
}

bool TFormatFloat::Equals(const TFormatFieldData& other) const
{
    const auto* typed = dynamic_cast<const TFormatFloat*>(&other);
    // The base comparison covers the inherited options; the test of typed guards the member reads
    // after it, since a plain integer format can pass the base part.
    return TFormatInteger::Equals(other) && typed && typed->m_decimalSeparator == m_decimalSeparator
        && typed->m_maxDecimals == m_maxDecimals && typed->m_minDecimals == m_minDecimals;
}

// --- TFormatString ---------------------------------------------------------------------------

TFormatString::TFormatString(const QString& name) : TFormatFieldData(name, fkString) {}

std::unique_ptr<TFormatFieldData> TFormatString::Clone() const
{
    return std::make_unique<TFormatString>(*this);
}

void TFormatString::Assign(const TFormatFieldData& source)
{
    // Called only for its check; the result is dropped because a string format has no options of
    // its own to copy.
    FormatFieldCast<TFormatString>(source);
    TFormatFieldData::Assign(source);
}

bool TFormatString::Equals(const TFormatFieldData& other) const
{
    // With no options to compare, two string formats are equal whatever their names.
    return dynamic_cast<const TFormatString*>(&other) != nullptr;
}

// --- TFormatDateTime -------------------------------------------------------------------------

TFormatDateTime::TFormatDateTime(const QString& name) : TFormatFieldData(name, fkDateTime) {}

TFormatDateTime TFormatDateTime::WithFormat(const QString& format)
{
    // The constructor with a QString takes a name, so a format text needs this separate way in.
    // The name of the result stays at its default.
    TFormatDateTime result;
    result.m_format = format;
    return result;
}

void TFormatDateTime::LoadFromXml(const vn::XmlNode& node)
{
    // A missing element clears the format text rather than keeping the old one.
    m_format = ReadChildText(node, QStringLiteral("format"), QString());
}

void TFormatDateTime::SaveToXml(vn::XmlNode node) const
{
    AddTextChild(node, QStringLiteral("format"), m_format);
}

std::unique_ptr<TFormatFieldData> TFormatDateTime::Clone() const
{
    return std::make_unique<TFormatDateTime>(*this);
}

void TFormatDateTime::Assign(const TFormatFieldData& source)
{
    const auto& typed = FormatFieldCast<TFormatDateTime>(source);
    TFormatFieldData::Assign(source);
    m_format = typed.m_format;
}

bool TFormatDateTime::Equals(const TFormatFieldData& other) const
{
    const auto* typed = dynamic_cast<const TFormatDateTime*>(&other);
    // The format texts are compared exactly, so "dd.mm" and "DD.MM" count as different.
    return typed && typed->m_format == m_format;
}
