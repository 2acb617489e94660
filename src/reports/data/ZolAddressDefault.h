#pragma once

#include <QString>
#include <memory>

class TProviderDefaultList;

// The store of default address values, by an address's provider id and kind, that the data
// provider consults before every value request. Texts compare exactly.
class IZolAddressDefault
{
public:
    virtual ~IZolAddressDefault() = default;

    // Stores value under name in the list of (pid, kind), created when there is none.
    virtual void SetDefault(const QString& pid, const QString& kind, const QString& value, const QString& name) = 0;
    // The list of (pid, kind), or none; it stays the store's.
    virtual TProviderDefaultList* FindDefaults(const QString& pid, const QString& kind) = 0;
    virtual bool HasDefault(const QString& pid, const QString& kind, const QString& name) = 0;
    // Empty when there is no list or no such name.
    virtual QString GetDefault(const QString& pid, const QString& kind, const QString& name) = 0;
};
