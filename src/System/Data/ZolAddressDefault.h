#pragma once

#include <QString>
#include <memory>
#include <vector>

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

// The default store of a report page: one list per (pid, kind), kept in the order first used. It
// only grows while the page lives.
class TZolAddressDefault : public IZolAddressDefault
{
public:
    TZolAddressDefault();
    ~TZolAddressDefault() override;

    void SetDefault(const QString& pid, const QString& kind, const QString& value, const QString& name) override;
    TProviderDefaultList* FindDefaults(const QString& pid, const QString& kind) override;
    bool HasDefault(const QString& pid, const QString& kind, const QString& name) override;
    QString GetDefault(const QString& pid, const QString& kind, const QString& name) override;

private:
    std::vector<std::unique_ptr<TProviderDefaultList>> m_defaultLists;
};
