/*
 * Answers questions about an address in a root: its value type, its value in several forms,
 * whether the field holds anything, and the iterator for a loop. An address that is not a
 * TFeZolAddress is passed on to TDcRoot with the same arguments. For an FE address the value
 * methods first turn it into module letter, page, instance and field reference, then call the
 * module functions with these. A field that cannot be found gives dvtNone, false, 0 or an empty
 * string instead of an error.
 */
#include "dc/FeRoot.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/ZolDate.h"
#include "dc/DcDataProviderItem.h"
#include "dc/FeFieldProcedures.h"
#include "dc/FeLoopIterator.h"
#include "dc/FeModule.h"
#include "dc/FeZolAddress.h"
#include "framework/legacy/LegacyDate.h"

namespace {

// Where an FE address reads in a root: the module letter, page number, instance and field
// reference; not found when the form instance is not in the root or the page position is not in
// its page list.
struct TFeRootField
{
    bool Found = false;
    QChar Letter;
    int Page = 0;
    int Instance = 0;
    std::uint32_t Ref = 0;
};

// Null stands for an empty reference as well as for an address of another class; the methods below
// take it as the sign to hand over to TDcRoot.
TFeZolAddress* FeRootAddressOf(const TZolAddressRef& address)
{
    return address ? dynamic_cast<TFeZolAddress*>(address->GetObject()) : nullptr;
}

// The address must already have passed FeRootAddressOf, because the result of the cast is
// dereferenced here without a test. Each caller makes that test first.
TFeRootField FeRootFieldOf(const TFeRoot& root, TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                           const TZolAddressRef& address)
{
    // Preparation runs before any part is read, so that form, instance, page and row are taken
    // from the address as it stands afterwards.
    PrepareFormZolAddress(iterators, defaults, address);
    const TFeZolAddress& fe = *FeRootAddressOf(address);
    TFeRootField field;
    const QString form = fe.Form().left(18);
    field.Instance = fe.Instance();
    // The page is looked up only when the form instance exists. On this early return Found is
    // still false, so the other members must not be used.
    if (!FeFormExistsIn(root.RootId(), form, field.Instance) || !root.PageAtPosition(form, fe.Page(), field.Page))
        return field;
    // A row counts only when its mode is not the default and it is above 0; otherwise row 0 goes
    // into the reference.
    const int row = fe.RowMode() != zpmDefault && fe.Row() > 0 ? fe.Row() : 0;
    // The row fills the upper 16 bits and the field the lower 16: row 3 and field 12 give 3 *
    // 65536 + 12 = 196620. The mask keeps a negative field number from overwriting the row bits.
    field.Ref = std::uint32_t(row) << 16 | (std::uint32_t(fe.Field()) & 0xFFFF);
    field.Letter = FormModuleLetter(form);
    field.Found = true;
    return field;
}

} // namespace

bool TFeRoot::HandlesAddressKind(const QString& kind)
{
    return kind == kFeAddressKind || TDcRoot::HandlesAddressKind(kind);
}

int TFeRoot::ValueType(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address)
{
    if (!FeRootAddressOf(address))
        return TDcRoot::ValueType(iterators, defaults, address);
    const TFeRootField f = FeRootFieldOf(*this, iterators, defaults, address);
    if (!f.Found)
        return dvtNone;
    // 'M' and 'X' are both strings to the caller; ValueAsString asks for the type again to choose
    // between their two readers.
    switch (FeFieldTypeIn(RootId(), f.Letter, f.Page, f.Instance, f.Ref).unicode()) {
    case u'9': return dvtFloat;
    case u'D': return dvtDateTime;
    case u'M':
    case u'X': return dvtString;
    case u'T': return dvtBoolean;
    default: return dvtNone;
    }
}

bool TFeRoot::ValueAsBoolean(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                             const TZolAddressRef& address)
{
    if (!FeRootAddressOf(address))
        return TDcRoot::ValueAsBoolean(iterators, defaults, address);
    const TFeRootField f = FeRootFieldOf(*this, iterators, defaults, address);
    return f.Found && FeGetToggleIn(RootId(), f.Letter, f.Page, f.Instance, f.Ref) != 0;
}

int TFeRoot::ValueAsInteger(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                            const TZolAddressRef& address)
{
    if (!FeRootAddressOf(address))
        return TDcRoot::ValueAsInteger(iterators, defaults, address);
    // Goes through ValueAsFloat, which prepares and resolves the address itself, so a field that
    // is not found comes out as 0 before rounding.
    return int(RoundHalfEven(0, ValueAsFloat(iterators, defaults, address)));
}

double TFeRoot::ValueAsFloat(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                             const TZolAddressRef& address)
{
    if (!FeRootAddressOf(address))
        return TDcRoot::ValueAsFloat(iterators, defaults, address);
    const TFeRootField f = FeRootFieldOf(*this, iterators, defaults, address);
    return f.Found ? FeGetNumberIn(RootId(), f.Letter, f.Page, f.Instance, f.Ref) : 0;
}

QString TFeRoot::ValueAsString(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                               const TZolAddressRef& address)
{
    if (!FeRootAddressOf(address))
        return TDcRoot::ValueAsString(iterators, defaults, address);
    const TFeRootField f = FeRootFieldOf(*this, iterators, defaults, address);
    if (!f.Found)
        return QString();
    if (FeFieldTypeIn(RootId(), f.Letter, f.Page, f.Instance, f.Ref) == u'X')
        return FeGetTextIn(RootId(), f.Letter, f.Page, f.Instance, f.Ref);
    // Types other than 'X' are read through the memo call, which takes the reference before the
    // instance, unlike the other field functions.
    return GetMemoTextOf(RootId(), f.Letter, f.Page, f.Ref, f.Instance);
}

double TFeRoot::ValueAsDateTime(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                const TZolAddressRef& address)
{
    if (!FeRootAddressOf(address))
        return TDcRoot::ValueAsDateTime(iterators, defaults, address);
    const TFeRootField f = FeRootFieldOf(*this, iterators, defaults, address);
    if (!f.Found)
        return 0;
    const TLegacyDate stored = FeGetDateIn(RootId(), f.Letter, f.Page, f.Instance, f.Ref);
    TZolDate date;
    // A stored date that SetDate refuses gives 0, the same answer as a field that is not found.
    return date.SetDate(stored.Year, stored.Month, stored.Day) ? date.AsDateTime() : 0;
}

bool TFeRoot::AnythingIn(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, bool setCounts,
                         const TZolAddressRef& address)
{
    if (!FeRootAddressOf(address))
        return TDcRoot::AnythingIn(iterators, defaults, setCounts, address);
    const TFeRootField f = FeRootFieldOf(*this, iterators, defaults, address);
    return f.Found && FeFieldHasValueIn(RootId(), f.Letter, f.Page, f.Instance, f.Ref);
}

std::shared_ptr<IZolAddressIterator> TFeRoot::GetLoopIterator(TLoopIteratorStack* iterators,
                                                              TProviderDefaultList* defaults,
                                                              const TZolAddressRef& address)
{
    if (!FeRootAddressOf(address))
        return TDcRoot::GetLoopIterator(iterators, defaults, address);
    // No existence check is made here: an FE address gets an iterator even when its form is not in
    // the root.
    PrepareFormZolAddress(iterators, defaults, address);
    return std::make_shared<TFeLoopIterator>(this, address);
}
