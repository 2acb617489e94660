#pragma once

#include "System/Base/BaseObject.h"

#include <QString>
#include <utility>
#include <vector>

// Named default values of addresses (such as the form instance being printed) for one provider item id
// and address kind. Names compare without case.
class TProviderDefaultList : public TObject
{
public:
    TProviderDefaultList(const QString& providerId, const QString& kind);

    const QString& ProviderId() const { return m_providerId; }
    const QString& Kind() const { return m_kind; }

    // An empty value removes the name.
    void SetDefault(const QString& name, const QString& value);
    bool HasDefault(const QString& name) const { return IndexOf(name) >= 0; }
    // Empty when absent.
    QString GetDefault(const QString& name) const;

private:
    int IndexOf(const QString& name) const;

    QString m_providerId;
    QString m_kind;
    std::vector<std::pair<QString, QString>> m_defaults;
};
