#pragma once

#include "System/Data/ZolAddress.h"

#include <QString>
#include <memory>

class TObject;
class TLoopIteratorStack;
class TProviderDefaultList;
class IZolAddressIterator;

// Value types of data addresses, as items answer ValueType.
enum TDataValueType : int {
    dvtNone = 0,
    dvtBoolean = 1,
    dvtInteger = 2,
    dvtFloat = 3,
    dvtString = 4,
    dvtDateTime = 5,
};

// A value source of the report data provider. The value operations receive the provider's stack
// of open loops, the default address parts kept for the address's page id and kind (nullptr when
// there are none), and a private copy of the address that the item may complete.
class IDataProviderItem
{
public:
    virtual ~IDataProviderItem() = default;

    // The implementing object; without effect and never called by the provider.
    virtual TObject* GetObject() = 0;
    // Told when section data is added; true when the item took it.
    virtual bool InitSectionData(const QString& data) = 0;
    // Told when the section that holds the data closes; true when the item handled it.
    virtual bool DoneSectionData(const QString& data) = 0;
    // Whether the item serves addresses of this kind.
    virtual bool Accepts(const QString& kind) = 0;
    virtual int ValueType(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                          const TZolAddressRef& address) = 0;
    virtual bool ValueAsBoolean(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                const TZolAddressRef& address) = 0;
    virtual int ValueAsInteger(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                               const TZolAddressRef& address) = 0;
    virtual double ValueAsFloat(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                const TZolAddressRef& address) = 0;
    virtual QString ValueAsString(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                  const TZolAddressRef& address) = 0;
    // Days since 1899-12-30.
    virtual double ValueAsDateTime(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                   const TZolAddressRef& address) = 0;
    // The address holds a value; with setCounts a value that is set but empty counts, without it
    // the value must also be non-empty.
    virtual bool AnythingIn(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, bool setCounts,
                            const TZolAddressRef& address) = 0;
    // The loop over the rows the address names.
    virtual std::shared_ptr<IZolAddressIterator> GetLoopIterator(TLoopIteratorStack* iterators,
                                                                 TProviderDefaultList* defaults,
                                                                 const TZolAddressRef& address) = 0;
};
