#pragma once

#include "Engines/DuzoApi/DuzoAddress.h"
#include "System/Data/DataProviderItem.h"

// Completes a form data address (DC or FE) before it is read: every running loop, innermost
// first, puts its position into it; then, when its instance is still the default one and the
// defaults hold "instance", that number becomes its fixed instance (a text that is no number
// raises EConvertError).
void PrepareFormZolAddress(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address);

// The report values of an engine value, by its engine data type (low 7 bits).
int DcZolValueType(const IDuzoAddress& value);
bool DcZolValueAsBoolean(const IDuzoAddress& value);
int DcZolValueAsInteger(const IDuzoAddress& value);
// Percent values times 100.
double DcZolValueAsFloat(const IDuzoAddress& value);
// The display text (percent times 100, dates by the date rules), trimmed of characters below 33.
QString DcZolValueAsString(const IDuzoAddress& value);
double DcZolValueAsDateTime(const IDuzoAddress& value);
bool DcZolAnythingIn(const IDuzoAddress& value, bool setCounts);

// Serves "DC" addresses of one engine root to a report page's data provider.
class TDcDataProviderItem : public TObject, public IDataProviderItem
{
public:
    explicit TDcDataProviderItem(const QString& rootId, const QString& package = QString());

    const QString& RootId() const { return m_rootId; }
    const QString& Package() const { return m_package; }

    TObject* GetObject() override { return this; }
    bool InitSectionData(const QString&) override { return false; }
    bool DoneSectionData(const QString&) override { return false; }
    bool Accepts(const QString& kind) override;
    int ValueType(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, const TZolAddressRef& address) override;
    bool ValueAsBoolean(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                        const TZolAddressRef& address) override;
    int ValueAsInteger(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                       const TZolAddressRef& address) override;
    double ValueAsFloat(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                        const TZolAddressRef& address) override;
    QString ValueAsString(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                          const TZolAddressRef& address) override;
    double ValueAsDateTime(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                           const TZolAddressRef& address) override;
    bool AnythingIn(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, bool setCounts,
                    const TZolAddressRef& address) override;
    std::shared_ptr<IZolAddressIterator> GetLoopIterator(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                                                         const TZolAddressRef& address) override;

protected:
    virtual void ApplyContext(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                              const TZolAddressRef& address);

private:
    // The engine value the address names after ApplyContext; none for another kind of address
    // or a value that does not exist.
    IDuzoAddressPtr Resolve(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                            const TZolAddressRef& address);

    QString m_rootId;
    QString m_package;
};
