#pragma once

#include "System/Data/DataProviderItem.h"
#include "System/Data/LoopIteratorStack.h"
#include "System/Data/ZolAddressDefault.h"

#include <QString>
#include <memory>
#include <vector>

// One item registered with a data provider under a provider id.
struct TProviderRegistration
{
    QString ProviderId;
    std::shared_ptr<IDataProviderItem> Item;
};

// What a report page reads its data through: values by data address from the item that serves
// the address's provider id and kind, and the nesting of the page's sections with their loops.
class IDataProvider
{
public:
    virtual ~IDataProvider() = default;

    virtual TProviderRegistration GetItemProvider(int index) = 0;
    virtual int ItemProviderCount() = 0;
    virtual void SetAddressDefault(const std::shared_ptr<IZolAddressDefault>& addressDefault) = 0;
    virtual std::shared_ptr<IZolAddressDefault> GetAddressDefault() = 0;
    // Appends a registration; one item may be registered under several ids.
    virtual void RegisterItemProvider(const QString& providerId, const std::shared_ptr<IDataProviderItem>& item) = 0;
    // Opens a section; a section over an address some item takes loops over its rows. The
    // address may be none.
    virtual void BeginSection(const TZolAddressRef& address) = 0;
    // Records data in the innermost section and offers it to the items.
    virtual void AddSectionData(const QString& providerId, const QString& data) = 0;
    // The evaluators stay the section's.
    virtual void SortLoop(TZolExprEval* expression, TDataProviderSortOrder order) = 0;
    virtual void FilterLoop(TZolExprEval* expression) = 0;
    // The innermost loop has no current row.
    virtual bool LoopEof() = 0;
    virtual void LoopNext() = 0;
    virtual void EndSection() = 0;
    // A TDataValueType.
    virtual int GetDataType(const TZolAddressRef& address) = 0;
    virtual bool GetBoolean(const TZolAddressRef& address) = 0;
    virtual int GetInteger(const TZolAddressRef& address) = 0;
    virtual double GetFloat(const TZolAddressRef& address) = 0;
    virtual QString GetString(const TZolAddressRef& address) = 0;
    // Days since 1899-12-30.
    virtual double GetDateTime(const TZolAddressRef& address) = 0;
    virtual bool IsDefined(const TZolAddressRef& address, bool setCounts) = 0;
    virtual void ClearItemProviders() = 0;
};

using TDataProviderRef = std::shared_ptr<IDataProvider>;

// One item of section data, kept until its section closes.
class TData : public TObject
{
public:
    TData(const QString& providerId, const QString& data) : ProviderId(providerId), Data(data) {}

    QString ProviderId;
    QString Data;
};

// One open section: its data, and whether it pushed a loop iterator.
class TSectionData : public TObject
{
public:
    explicit TSectionData(bool isLoop) : IsLoop(isLoop) {}

    void AddData(const QString& providerId, const QString& data) { m_data.emplace_back(providerId, data); }
    int Count() const { return int(m_data.size()); }
    const TData& GetItem(int index) const;

    bool IsLoop;

private:
    std::vector<TData> m_data;
};

// The data provider of a report page. It has no data of its own: addresses no item takes give
// neutral values (0, false, empty text), never errors, and what items raise reaches the caller.
class TDataProvider : public TObject, public IDataProvider
{
public:
    TDataProvider();
    ~TDataProvider() override;

    TProviderRegistration GetItemProvider(int index) override;
    int ItemProviderCount() override { return int(m_items.size()); }
    void SetAddressDefault(const std::shared_ptr<IZolAddressDefault>& addressDefault) override;
    std::shared_ptr<IZolAddressDefault> GetAddressDefault() override { return m_addressDefault; }
    void RegisterItemProvider(const QString& providerId, const std::shared_ptr<IDataProviderItem>& item) override;
    void BeginSection(const TZolAddressRef& address) override;
    void AddSectionData(const QString& providerId, const QString& data) override;
    void SortLoop(TZolExprEval* expression, TDataProviderSortOrder order) override;
    void FilterLoop(TZolExprEval* expression) override;
    bool LoopEof() override;
    void LoopNext() override;
    void EndSection() override;
    int GetDataType(const TZolAddressRef& address) override;
    bool GetBoolean(const TZolAddressRef& address) override;
    int GetInteger(const TZolAddressRef& address) override;
    double GetFloat(const TZolAddressRef& address) override;
    QString GetString(const TZolAddressRef& address) override;
    double GetDateTime(const TZolAddressRef& address) override;
    bool IsDefined(const TZolAddressRef& address, bool setCounts) override;
    void ClearItemProviders() override { m_items.clear(); }

    // The open loops, innermost on top.
    const TLoopIteratorStack& Iterators() const { return m_iterators; }
    int SectionCount() const { return int(m_sections.size()); }

private:
    // The first registration under the address's pid whose item accepts its kind; none without
    // an address.
    std::shared_ptr<IDataProviderItem> FindItemProvider(const TZolAddressRef& address) const;
    TProviderDefaultList* FindDefaults(const IZolAddress& address) const;
    // The innermost section; EListError when none is open.
    TSectionData& InnermostSection();
    // Asks the item of the address (an operation of IDataProviderItem, or a callable taking the
    // item first) with the stack, the defaults and a copy of the address; without an item the
    // answer is the neutral value.
    template <class R, class Ask>
    R AskItem(const TZolAddressRef& address, R neutral, Ask ask);

    std::shared_ptr<IZolAddressDefault> m_addressDefault;
    std::vector<std::unique_ptr<TSectionData>> m_sections;
    TLoopIteratorStack m_iterators;
    std::vector<TProviderRegistration> m_items;
};
