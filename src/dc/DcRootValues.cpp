/*
 * Serves report data to a root from the forms engine when the address is a DC one, and from the
 * base root otherwise. The value operations share one path: test the address class, complete the
 * address from the running loops and the defaults, resolve it to an engine value under this root's
 * id, then convert that value to the requested type. A value the engine does not have gives a
 * neutral result instead of an error. Loops take a shorter path, because the iterator receives the
 * completed address and not a resolved value.
 */
#include "dc/DcRoot.h"

#include "dc/DcDataProviderItem.h"
#include "dc/DcLoopIterator.h"
#include "dc/DcZolAddress.h"

namespace {

// The DC address a data operation of a root serves; nullptr for another kind.
TDcZolAddress* DcRootAddressOf(const TZolAddressRef& address)
{
    // The object's class decides here, not its kind text. A null address and an address of another
    // class both give nullptr, which sends the caller to the base root.
    return address ? dynamic_cast<TDcZolAddress*>(address->GetObject()) : nullptr;
}

// The completed address's engine value in the root; none when it does not exist.
IDuzoAddressPtr DcRootValue(int rootId, TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                            const TZolAddressRef& address)
{
    // Completion has to come first: ResolveNode reads the instance and row from this same address
    // object, and a field address whose instance is still an alias raises there.
    PrepareFormZolAddress(iterators, defaults, address);
    // The cast result is used without a test, so callers must have checked the address with
    // DcRootAddressOf before.
    return DcRootAddressOf(address)->ResolveNode(QString(), rootId);
}

} // namespace

bool TDcRoot::HandlesAddressKind(const QString& kind)
{
    // The base is still asked for other kinds, so a DC root keeps serving what TSeRoot serves.
    return kind == kDcAddressKind || TSeRoot::HandlesAddressKind(kind);
}

int TDcRoot::ValueType(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address)
{
    if (!DcRootAddressOf(address))
        return TSeRoot::ValueType(iterators, defaults, address);
    const IDuzoAddressPtr value = DcRootValue(RootId(), iterators, defaults, address);
    // Type 0 stands for a value that does not exist.
    return value ? DcZolValueType(*value) : 0;
}

bool TDcRoot::ValueAsBoolean(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                             const TZolAddressRef& address)
{
    if (!DcRootAddressOf(address))
        return TSeRoot::ValueAsBoolean(iterators, defaults, address);
    const IDuzoAddressPtr value = DcRootValue(RootId(), iterators, defaults, address);
    return value && DcZolValueAsBoolean(*value);
}

int TDcRoot::ValueAsInteger(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                            const TZolAddressRef& address)
{
    if (!DcRootAddressOf(address))
        return TSeRoot::ValueAsInteger(iterators, defaults, address);
    const IDuzoAddressPtr value = DcRootValue(RootId(), iterators, defaults, address);
    // A missing value and a stored 0 look the same to the caller; AnythingIn is the operation that
    // asks about content.
    return value ? DcZolValueAsInteger(*value) : 0;
}

double TDcRoot::ValueAsFloat(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                             const TZolAddressRef& address)
{
    if (!DcRootAddressOf(address))
        return TSeRoot::ValueAsFloat(iterators, defaults, address);
    const IDuzoAddressPtr value = DcRootValue(RootId(), iterators, defaults, address);
    return value ? DcZolValueAsFloat(*value) : 0;
}

QString TDcRoot::ValueAsString(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                               const TZolAddressRef& address)
{
    if (!DcRootAddressOf(address))
        return TSeRoot::ValueAsString(iterators, defaults, address);
    const IDuzoAddressPtr value = DcRootValue(RootId(), iterators, defaults, address);
    return value ? DcZolValueAsString(*value) : QString();
}

double TDcRoot::ValueAsDateTime(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                const TZolAddressRef& address)
{
    if (!DcRootAddressOf(address))
        return TSeRoot::ValueAsDateTime(iterators, defaults, address);
    const IDuzoAddressPtr value = DcRootValue(RootId(), iterators, defaults, address);
    return value ? DcZolValueAsDateTime(*value) : 0;
}

bool TDcRoot::AnythingIn(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, bool setCounts,
                         const TZolAddressRef& address)
{
    if (!DcRootAddressOf(address))
        return TSeRoot::AnythingIn(iterators, defaults, setCounts, address);
    const IDuzoAddressPtr value = DcRootValue(RootId(), iterators, defaults, address);
    // Without an engine value the answer is false and setCounts has no effect.
    return value && DcZolAnythingIn(*value, setCounts);
}

std::shared_ptr<IZolAddressIterator> TDcRoot::GetLoopIterator(TLoopIteratorStack* iterators,
                                                              TProviderDefaultList* defaults,
                                                              const TZolAddressRef& address)
{
    if (!DcRootAddressOf(address))
        return TSeRoot::GetLoopIterator(iterators, defaults, address);
    // The address is completed but not resolved, so a loop over something absent still gets an
    // iterator object here.
    PrepareFormZolAddress(iterators, defaults, address);
    return std::make_shared<TDcLoopIterator>(RootId(), address);
}
