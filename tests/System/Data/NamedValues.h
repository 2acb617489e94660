/*
 * Answers the typed questions of IDataProviderItem from a table that a test fills in. Each getter
 * passes its address to Value, which finds the entry through Find and leaves the conversion to
 * QVariant. The iterator stack and the default list are ignored, so an answer depends on the
 * address and the table alone. Section data is declined and no loop iterator is offered.
 */
#pragma once

#include "System/Data/DataProviderItem.h"
#include "System/Data/NaZolAddress.h"

#include <QHash>
#include <QVariant>
#include <memory>

// Serves named addresses from a table of name -> (value type, value); a name it does not hold
// has no type and holds nothing, and a value left null is not defined. Date-time values are days
// since 1899-12-30.
class TNamedValues : public IDataProviderItem
{
public:
    struct TValue
    {
        TDataValueType type;
        QVariant value;
    };

    QHash<QString, TValue> values;

    TObject* GetObject() override { return nullptr; }
    bool InitSectionData(const QString&) override { return false; }
    bool DoneSectionData(const QString&) override { return false; }
    bool Accepts(const QString& kind) override { return kind == kNaAddressKind; }
    int ValueType(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        return Find(address) ? Find(address)->type : dvtNone;
    }
    bool ValueAsBoolean(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        return Value(address).toBool();
    }
    int ValueAsInteger(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        return Value(address).toInt();
    }
    double ValueAsFloat(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        return Value(address).toDouble();
    }
    QString ValueAsString(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        return Value(address).toString();
    }
    double ValueAsDateTime(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        // The day count has to be stored as a number: a QDateTime does not convert to double and
        // would read as 0.
        return Value(address).toDouble();
    }
    bool AnythingIn(TLoopIteratorStack*, TProviderDefaultList*, bool, const TZolAddressRef& address) override
    {
        // Presence is judged by the text: a stored 0 reads as "0" and counts, while an empty
        // string or a null value does not.
        return !Value(address).toString().isEmpty();
    }
    std::shared_ptr<IZolAddressIterator> GetLoopIterator(TLoopIteratorStack*, TProviderDefaultList*,
                                                         const TZolAddressRef&) override
    {
        return nullptr;
    }

private:
    const TValue* Find(const TZolAddressRef& address) const
    {
        // The cast gives null for an empty reference and for another class of address, so both end
        // as not found. The pointer returned points into the hash and holds only until the table
        // changes.
        const auto* named = dynamic_cast<const TNaZolAddress*>(address.get());
        const auto found = named ? values.constFind(named->Name()) : values.constEnd();
        return found == values.constEnd() ? nullptr : &found.value();
    }
    QVariant Value(const TZolAddressRef& address) const { return Find(address) ? Find(address)->value : QVariant(); }
};

// A named address.
inline TZolAddressRef Named(const QString& name)
{
    auto address = std::make_shared<TNaZolAddress>();
    address->SetName(name);
    return address;
}
