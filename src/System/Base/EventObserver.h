#pragma once

#include "System/Base/BaseObject.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// Identity of an event handler: the object it belongs to (Data) and which of its operations
// (Code), so that the same handler is recognised when it is added twice or removed.
struct TMethod
{
    const void* Data = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> Code{};

    bool operator==(const TMethod&) const = default;

    template <class C, class M>
    static TMethod Of(const C* object, M C::*member)
    {
        static_assert(sizeof(member) <= sizeof(Code), "member pointer too large");
        TMethod method;
        method.Data = object;
        std::memcpy(method.Code.data(), &member, sizeof(member));
        return method;
    }
};

// One entry of an event observer.
class TMethodObj : public TObject
{
public:
    explicit TMethodObj(const TMethod& method) : Method(method) {}
    TMethod Method;
};

// A list of handlers that are all called on one notification, with the arguments of the event.
// Notify walks from the last added handler to the first; a handler may remove itself (or others)
// while the notification runs, and a handler added meanwhile is first called on the next one.
template <typename... Args>
class TEventObserver
{
public:
    using Handler = std::function<void(Args...)>;

    // Returns the entry of the handler; an equal handler (same code and data) is not added twice.
    TMethodObj* AddHandler(const TMethod& method, Handler handler)
    {
        for (const auto& entry : m_entries) {
            if (entry->Method == method)
                return entry.get();
        }
        m_entries.push_back(std::make_unique<Entry>(method, std::move(handler)));
        return m_entries.back().get();
    }

    template <class C>
    TMethodObj* AddHandler(C* object, void (C::*member)(Args...))
    {
        return AddHandler(TMethod::Of(object, member),
                          [object, member](Args... args) { (object->*member)(args...); });
    }

    // Removes the first equal handler.
    void RemoveHandler(const TMethod& method)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if ((*it)->Method == method) {
                m_entries.erase(it);
                return;
            }
        }
    }

    template <class C>
    void RemoveHandler(C* object, void (C::*member)(Args...))
    {
        RemoveHandler(TMethod::Of(object, member));
    }

    void Notify(Args... args)
    {
        if (m_disabled)
            return;
        for (int i = Count() - 1; i >= 0; --i) {
            if (i >= Count())
                continue;
            // A copy, because the handler may remove its own entry while it runs.
            const Handler handler = m_entries[size_t(i)]->Call;
            if (handler)
                handler(args...);
        }
    }

    int Count() const { return int(m_entries.size()); }
    bool Disabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }

private:
    struct Entry : TMethodObj
    {
        Entry(const TMethod& method, Handler handler) : TMethodObj(method), Call(std::move(handler))
        {
        }
        Handler Call;
    };

    std::vector<std::unique_ptr<Entry>> m_entries;
    bool m_disabled = false;
};
