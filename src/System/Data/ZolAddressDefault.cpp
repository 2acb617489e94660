/*
 * Finds or creates the list for a provider id and kind, then leaves the names and values to that
 * list. The lookups never create a list, so asking for a default does not change the store.
 */
#include "System/Data/ZolAddressDefault.h"

#include "System/Data/ProviderDefaultList.h"

TZolAddressDefault::TZolAddressDefault() = default;

// Defined here, where TProviderDefaultList is complete, because destroying the unique_ptr elements
// needs the full type.
TZolAddressDefault::~TZolAddressDefault() = default;

void TZolAddressDefault::SetDefault(const QString& pid, const QString& kind, const QString& value, const QString& name)
{
    TProviderDefaultList* list = FindDefaults(pid, kind);
    if (!list) {
        // The list lives on the heap, so pointers given out by FindDefaults stay valid when the
        // vector grows.
        m_defaultLists.push_back(std::make_unique<TProviderDefaultList>(pid, kind));
        list = m_defaultLists.back().get();
    }
    list->SetDefault(name, value);
}

TProviderDefaultList* TZolAddressDefault::FindDefaults(const QString& pid, const QString& kind)
{
    for (const auto& list : m_defaultLists)
        if (list->ProviderId() == pid && list->Kind() == kind)
            return list.get();
    return nullptr;
}

bool TZolAddressDefault::HasDefault(const QString& pid, const QString& kind, const QString& name)
{
    const TProviderDefaultList* list = FindDefaults(pid, kind);
    return list && list->HasDefault(name);
}

QString TZolAddressDefault::GetDefault(const QString& pid, const QString& kind, const QString& name)
{
    const TProviderDefaultList* list = FindDefaults(pid, kind);
    return list ? list->GetDefault(name) : QString();
}
