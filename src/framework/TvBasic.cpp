#include "framework/TvBasic.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/FileUtils.h"
#include "System/Base/ZolFormatting.h"
#include "System/Base/ZolSettings.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Text8.h"

#include <QOperatingSystemVersion>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>

// ---- numbers ----

QString IntToText(int value)
{
    return QString::number(value);
}

QString FloatToTextDec(int decimals, double value)
{
    decimals = qMax(decimals, 0);
    // Adding 0.0 turns a rounded -0 into 0, so no "-0.00" appears.
    const double rounded = ::RoundHalfEven(decimals, value) + 0.0;
    return QString::number(rounded, 'f', decimals);
}

namespace {

using Extended = long double;

Extended Frac(Extended x)
{
    return x - std::trunc(x);
}

// Whole numbers that lie within eps of x count as x: | |frac| - 0.5 | >= 0.5 - eps.
bool NearInteger(Extended x, Extended eps)
{
    return std::fabs(std::fabs(Frac(x)) - 0.5L) >= 0.5L - eps;
}

constexpr Extended kInt32Bound = 2147483647.0L;

} // namespace

double RoundingEpsilon(double x)
{
    return ZeroTolerance(x);
}

namespace {

// The multiple of n at or above x (up) or at or below it; a value within the tolerance of a whole
// number counts as that number.
double RoundToMultiple(int n, double x, bool up)
{
    const Extended value = x;
    const Extended eps = RoundingEpsilon(x);
    if (std::fabs(value) < kInt32Bound) {
        Extended d;
        if (NearInteger(value, eps))
            d = std::nearbyint(value);
        else if (up)
            d = value >= 0 ? std::trunc(value) + 1 : std::trunc(value);
        else
            d = value >= 0 ? std::trunc(value) : std::trunc(value - 1);
        const std::int64_t whole = std::int64_t(d);
        const std::int64_t q = whole / n;
        const std::int64_t m = whole % n;
        return up ? double(n * q + (m > 0 ? n : 0)) : double(n * q - (m < 0 ? n : 0));
    }
    if (up) {
        const Extended c = std::trunc(value / n - eps);
        return double(n * c + (c >= 0 ? n : 0));
    }
    const Extended c = std::trunc(eps + value / n);
    return double(n * c - (c < 0 ? n : 0));
}

} // namespace

double RoundUpToMultiple(int n, double x)
{
    return RoundToMultiple(n, x, true);
}

double RoundDownToMultiple(int n, double x)
{
    return RoundToMultiple(n, x, false);
}

double RoundHalfEven(double x)
{
    // The result is always the whole number at or next to x: the tolerance only decides what
    // counts as a half. Adding the tolerance before a floor that snaps by the same tolerance again
    // would round large amounts up by one (15000000000000.3 to ...001) and, from 1e15 on, far off.
    const Extended value = x;
    if (!std::isfinite(value) || Frac(value) == 0)
        return x;
    const Extended eps = RoundingEpsilon(x);
    const bool tie = std::fabs(std::fabs(Frac(value)) - 0.5L) < eps;
    if (!tie)
        return double(std::nearbyint(value)) + 0.0;
    const Extended below = std::floor(value);
    const Extended even = Frac(below / 2) == 0 ? below : below + 1;
    return double(even) + 0.0;
}

double TextToFloatDef(const QString& text, double defaultValue)
{
    // The run-time conversion allows leading blanks, a sign, digits with one point and an
    // exponent, and nothing after the number.
    static const QRegularExpression number(
        QStringLiteral("^ *[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString normalised = text.left(255);
    normalised.replace(u',', u'.');
    if (!number.match(normalised).hasMatch())
        return defaultValue;
    bool ok = false;
    const double value = normalised.trimmed().toDouble(&ok);
    return ok ? value : defaultValue;
}

int TextToIntDef(const QString& text, int defaultValue)
{
    qint32 value = 0;
    return ParseSettingsInteger(text, value) ? value : defaultValue;
}

// ---- texts ----

int CompareStrOrder(const QString& a, const QString& b)
{
    const int order = vn::ToText8(a).compare(vn::ToText8(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareTextOrder(const QString& a, const QString& b)
{
    return CompareStrOrder(UpperCaseText(a), UpperCaseText(b));
}

QString UpperCaseText(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char32_t upper = QChar::toUpper(c.unicode());
        if (upper != c.unicode() && upper <= 0xFFFF && vn::IsText8Representable(QString(QChar(upper))))
            c = QChar(upper);
    }
    return result;
}

QString CharString(QChar c, int count)
{
    return QString(qBound(0, count, 255), c);
}

QString Spaces(int count)
{
    return CharString(u' ', count);
}

namespace {

bool IsCtl(QChar c)
{
    return c.unicode() < 33;
}

} // namespace

QString TrimLeftCtl(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && IsCtl(text[start]))
        ++start;
    return text.mid(start);
}

QString TrimRightCtl(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && IsCtl(text[end - 1]))
        --end;
    return text.left(end);
}

QString TrimCtl(const QString& text)
{
    return TrimLeftCtl(TrimRightCtl(text));
}

QString TvRemoveSpaces(const QString& text)
{
    return RemoveSpaces(text);
}

QString PadRightSpaces(const QString& text, int width)
{
    return PadRight(text, width);
}

QString PadLeftChar(const QString& text, QChar fill, int width)
{
    return PadLeft(text, fill, width);
}

QString PadRightChar(const QString& text, QChar fill, int width)
{
    width = qMin(width, 255);
    if (text.size() >= width)
        return text;
    return text + QString(width - text.size(), fill);
}

QString OemToAnsiText(const QByteArray& oemText)
{
    const vn::CodePage oem = vn::FormatSettings::Current().Lcid == vn::kLcidEnglish ? vn::CodePage::Dos437
                                                                                    : vn::CodePage::Dos850;
    return vn::FromText8(oemText, oem);
}

int NextSetMember(quint8 value, const TByteSet& set)
{
    int next = value + 1;
    while (next < 256 && !set.test(std::size_t(next)))
        ++next;
    return next;
}

// ---- installation probes ----

namespace {

// Opens the key of the classes root that holds the value: the user's own registrations under
// "Software\Classes" first, then the machine's, as the classes root merges them.
bool OpenClassesRootValue(vn::Registry& reg, const QString& key, const QString& name)
{
    const QString path = QStringLiteral("\\Software\\Classes\\") + key;
    for (vn::RegistryHive hive : {vn::RegistryHive::CurrentUser, vn::RegistryHive::LocalMachine}) {
        reg.SetRootKey(hive);
        if (reg.OpenKeyReadOnly(path) && reg.ValueExists(name))
            return true;
    }
    return false;
}

} // namespace

int ExcelVersionKind()
{
    try {
        vn::Registry reg(vn::RegistryHive::CurrentUser, true);
        if (!OpenClassesRootValue(reg, QStringLiteral("Excel.Application\\CurVer"), QString()))
            return 0;
        const QString current = reg.ReadString(QString());
        if (!current.contains(QLatin1String("Excel.Application")))
            return 0;
        bool ok = false;
        const int version = current.mid(18).toInt(&ok);
        if (!ok)
            return 0;
        return version < 8 ? 1 : 2;
    } catch (const Exception&) {
        vn::LogCaughtError(QStringLiteral("ExcelVersionKind"));
        return 0;
    }
}

bool IsSoftGridExcel()
{
    try {
        vn::Registry reg(vn::RegistryHive::CurrentUser, true);
        return OpenClassesRootValue(reg, QStringLiteral(".xls"), QStringLiteral("SoftGridSource"));
    } catch (const Exception&) {
        vn::LogCaughtError(QStringLiteral("IsSoftGridExcel"));
        return false;
    }
}

bool IsWindowsXPOrLater()
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    return os.type() == QOperatingSystemVersion::Windows &&
           os.majorVersion() * 256 + os.minorVersion() > 1280;
}
