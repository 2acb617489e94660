#pragma once

#include "System/Data/ZolAddress.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// Makes the editing frame of an address kind, owned by the given widget. Frames are widgets, so
// the user-interface library of a kind installs the maker at start-up and the factory stays free
// of widgets.
using TAddressFrameMaker = std::function<QWidget*(QWidget* owner)>;

// Creates, reads and writes the addresses of one kind. The manager requires of each factory: a
// kind key unique among the registered factories, and addresses whose GetKind is that key.
class TZolAddressFactory : public TObject
{
public:
    TZolAddressFactory(const QString& kind, const QString& description);

    // A new empty address of the kind.
    virtual TZolAddressRef CreateAddress() const = 0;
    // A new frame that edits addresses of the kind and implements IAddressFrame; none when no
    // frame is installed.
    virtual QWidget* CreateEditFrame(QWidget* owner) const = 0;

    const QString& Kind() const { return m_kind; }
    // The text shown when a user chooses a kind.
    QString GetDescription() const { return m_description; }
    bool MatchesAddress(const IZolAddress& address) const { return address.GetKind() == m_kind; }
    // An address of the kind when the element has a child "k" naming it, read from its child "d"
    // when there is one; none otherwise.
    TZolAddressRef AddressFromNode(vn::XmlNode element) const;
    // Adds "k" with the kind and "d" with the address's data to the element.
    void WriteAddress(vn::XmlNode element, const IZolAddress& address) const;

private:
    QString m_kind;
    QString m_description;
};

// The process-wide list of address factories, and the reader of stored address texts with a
// cache of the last five texts read.
class TZolAddressManager : public TObject
{
public:
    TZolAddressManager();
    ~TZolAddressManager() override;

    // Appends a factory; the manager owns it.
    void RegisterFactory(std::unique_ptr<TZolAddressFactory> factory);
    // Removes and frees every factory of the kind, from the end of the list.
    void UnregisterFactory(const QString& kind);
    int GetFactoryCount() const { return int(m_factories.size()); }
    TZolAddressFactory* GetFactory(int index) const;
    // The first factory of the address's kind (exact comparison); none or -1 when there is none.
    TZolAddressFactory* FactoryFor(const IZolAddress& address) const;
    int IndexOfFactoryFor(const IZolAddress& address) const;

    // The address a stored text names, as a new address the caller may change; none for an empty
    // text or a kind no factory serves. A text that is not well-formed raises EXmlDomError.
    TZolAddressRef AddressFromXml(const QString& text);
    // The first factory, in registration order, that answers the element reads it; none when no
    // factory answers.
    TZolAddressRef AddressFromNode(vn::XmlNode element) const;

private:
    struct TCacheEntry
    {
        QString text;
        TZolAddressRef address;
    };
    static constexpr int kCacheSize = 5;

    std::vector<std::unique_ptr<TZolAddressFactory>> m_factories;
    std::array<TCacheEntry, kCacheSize> m_cache;
    int m_nextCacheEntry = 0;
};

// The manager of the process, created on first use and freed when the program ends.
TZolAddressManager& GetZolAddressManager();
