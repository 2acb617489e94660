/*
 * Turns data addresses into engine values and converts them by field type. The item's value
 * queries go through Resolve, which checks the address type, applies the loop iterators and
 * default instance, and asks the address for its node; the DcZolValue helpers then convert the
 * result. An address that does not resolve yields none, false, 0 or an empty string. The context
 * is written into the caller's address object itself, so a query can leave that object changed.
 */
#include "dc/DcDataProviderItem.h"

#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "dc/DcLoopIterator.h"
#include "dc/DcZolAddress.h"
#include "dc/FeZolAddress.h"
#include "platform/Exception.h"
#include "System/Data/LoopIteratorStack.h"
#include "System/Data/ProviderDefaultList.h"

namespace {

constexpr int kDcProviderBoolean = 4;
constexpr int kDcProviderPercent = 7;
constexpr int kDcProviderDate = 10;

// The mask drops the top bit of the type byte, so the comparisons in this file see plain type
// numbers.
int DcProviderType(const IDuzoAddress& value)
{
    return GetDuzoInterface().GetFieldType(value.GetBinPath()) & 0x7F;
}

// Blanks around the number are accepted, so " 3 " gives 3. Anything else that is not an integer,
// an empty text included, raises EConvertError with the text as it was given.
int DcProviderInstanceDefault(TProviderDefaultList* defaults)
{
    const QString text = defaults->GetDefault(QStringLiteral("instance"));
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return number;
}

} // namespace

void PrepareFormZolAddress(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address)
{
    // Iterators apply from the highest index down to 0, so where two set the same part, the one at
    // the lower index has the last word. A null stack starts the loop at -1 and skips it.
    for (int i = iterators ? iterators->Count() - 1 : -1; i >= 0; --i)
        iterators->GetItem(i)->Apply(address);
    if (!defaults || !defaults->HasDefault(QStringLiteral("instance")))
        return;
    // The default fills in only an address whose instance mode is still zpmDefault after the
    // iterators have run. Fixing the mode afterwards means that a later query on the same address
    // keeps this instance. If the default is not a number, the exception comes before either
    // setter and the address keeps its mode.
    if (auto* dc = dynamic_cast<TDcZolAddress*>(address->GetObject()); dc && dc->InstanceMode() == zpmDefault) {
        dc->SetInstance(DcProviderInstanceDefault(defaults));
        dc->SetInstanceMode(zpmFixed);
    } else if (auto* fe = dynamic_cast<TFeZolAddress*>(address->GetObject()); fe && fe->InstanceMode() == zpmDefault) {
        fe->SetInstance(DcProviderInstanceDefault(defaults));
        fe->SetInstanceMode(zpmFixed);
    }
}

// The order of the tests matters: 4 is taken out before the float range, which leaves 5 to 8, and
// 10 before the string range, which leaves 9, 11 and 12. Types above 12 give dvtNone.
int DcZolValueType(const IDuzoAddress& value)
{
    const int type = DcProviderType(value);
    if (type <= 3)
        return dvtInteger;
    if (type == kDcProviderBoolean)
        return dvtBoolean;
    if (type <= 8)
        return dvtFloat;
    if (type == kDcProviderDate)
        return dvtDateTime;
    return type <= 12 ? dvtString : dvtNone;
}

bool DcZolValueAsBoolean(const IDuzoAddress& value)
{
    return DcProviderType(value) == kDcProviderBoolean && IsDuzoTrue(value);
}

int DcZolValueAsInteger(const IDuzoAddress& value)
{
    // No conversion between types: a float or text field gives 0 here.
    return DcProviderType(value) <= 3 ? GetDuzoInteger(value) : 0;
}

double DcZolValueAsFloat(const IDuzoAddress& value)
{
    const int type = DcProviderType(value);
    if (type == 5 || type == 6 || type == 8)
        return GetDuzoFloat(value);
    // Percent fractions are scaled, so 0.125 becomes 12.5. Integer fields give 0 here, as they are
    // reported as dvtInteger and read through DcZolValueAsInteger.
    return type == kDcProviderPercent ? GetDuzoFloat(value) * 100 : 0;
}

QString DcZolValueAsString(const IDuzoAddress& value)
{
    const QString text = GetDuzoValueText(value, true);
    // Trims characters below 33 at both ends. If all are blank, first ends one past last, the
    // length is 0 and the result is empty.
    int first = 0;
    int last = int(text.size()) - 1;
    while (first <= last && text.at(first).unicode() < 33)
        ++first;
    while (last >= first && text.at(last).unicode() < 33)
        --last;
    return text.mid(first, last - first + 1);
}

double DcZolValueAsDateTime(const IDuzoAddress& value)
{
    return GetDuzoDate(value);
}

bool DcZolAnythingIn(const IDuzoAddress& value, bool setCounts)
{
    // With setCounts a value that is set but empty counts as something; without it the value must
    // be both set and not empty.
    if (setCounts)
        return !IsDuzoValueUnset(value);
    return !IsDuzoValueEmpty(value) && !IsDuzoValueUnset(value);
}

// ---- TDcDataProviderItem ----

TDcDataProviderItem::TDcDataProviderItem(const QString& rootId, const QString& package)
    : m_rootId(rootId), m_package(package)
{
}

bool TDcDataProviderItem::Accepts(const QString& kind)
{
    return kind == kDcAddressKind;
}

void TDcDataProviderItem::ApplyContext(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                       const TZolAddressRef& address)
{
    PrepareFormZolAddress(iterators, defaults, address);
}

IDuzoAddressPtr TDcDataProviderItem::Resolve(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                             const TZolAddressRef& address)
{
    // The type is checked before the context is applied, so a null address or one of another kind
    // returns null and is not modified.
    auto* dc = address ? dynamic_cast<TDcZolAddress*>(address->GetObject()) : nullptr;
    if (!dc)
        return nullptr;
    ApplyContext(iterators, defaults, address);
    // The root id is kept as text; toInt gives 0 when it is not a number.
    return dc->ResolveNode(m_package, m_rootId.toInt());
}

int TDcDataProviderItem::ValueType(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                   const TZolAddressRef& address)
{
    const IDuzoAddressPtr value = Resolve(iterators, defaults, address);
    return value ? DcZolValueType(*value) : dvtNone;
}

bool TDcDataProviderItem::ValueAsBoolean(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                         const TZolAddressRef& address)
{
    const IDuzoAddressPtr value = Resolve(iterators, defaults, address);
    // An unresolved address gives false, which a caller cannot tell from a stored false; ValueType
    // returns dvtNone for it.
    return value && DcZolValueAsBoolean(*value);
}

int TDcDataProviderItem::ValueAsInteger(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                        const TZolAddressRef& address)
{
    const IDuzoAddressPtr value = Resolve(iterators, defaults, address);
    return value ? DcZolValueAsInteger(*value) : 0;
}

double TDcDataProviderItem::ValueAsFloat(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                         const TZolAddressRef& address)
{
    const IDuzoAddressPtr value = Resolve(iterators, defaults, address);
    return value ? DcZolValueAsFloat(*value) : 0;
}

QString TDcDataProviderItem::ValueAsString(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                           const TZolAddressRef& address)
{
    const IDuzoAddressPtr value = Resolve(iterators, defaults, address);
    return value ? DcZolValueAsString(*value) : QString();
}

double TDcDataProviderItem::ValueAsDateTime(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                            const TZolAddressRef& address)
{
    const IDuzoAddressPtr value = Resolve(iterators, defaults, address);
    return value ? DcZolValueAsDateTime(*value) : 0;
}

bool TDcDataProviderItem::AnythingIn(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, bool setCounts,
                                     const TZolAddressRef& address)
{
    const IDuzoAddressPtr value = Resolve(iterators, defaults, address);
    // An address that does not resolve holds nothing, whatever setCounts says.
    return value && DcZolAnythingIn(*value, setCounts);
}

std::shared_ptr<IZolAddressIterator> TDcDataProviderItem::GetLoopIterator(TLoopIteratorStack* iterators,
                                                                          TProviderDefaultList* defaults,
                                                                          const TZolAddressRef& address)
{
    // Null means that this item cannot loop over the address; the type test again comes before any
    // change to it.
    if (!address || !dynamic_cast<TDcZolAddress*>(address->GetObject()))
        return nullptr;
    // The outer iterators and the default instance must be in the address before the new iterator
    // receives it, so that an inner loop runs within the outer loops' current position.
    ApplyContext(iterators, defaults, address);
    return std::make_shared<TDcLoopIterator>(m_rootId.toInt(), address);
}
