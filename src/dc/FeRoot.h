#pragma once

#include "dc/DcRoot.h"

#include <memory>

class TProtoModule;
class TForm;
class TResMod;

// The layer of a document root that holds the older framework's modules (children of the root),
// one per module number, made by the root's module factory. The group root of this program makes
// none, so its documents hold none and their module entries are passed over.
class TFeRoot : public TDcRoot
{
public:
    TFeRoot();
    // Unlocks the document file.
    ~TFeRoot() override;

    TProtoModule* CurrentModule() const { return m_currentModule; }
    // nullptr makes no module current and answers 0; a module of this root becomes current and
    // its position + 1 is the answer; any other raises "TFeRoot.SetCurrMod called with invalid
    // module".
    int SetCurrentModule(TProtoModule* module);
    // The child module of the number; nullptr when none.
    TResMod* ModuleByNumber(int number) const;
    // That module, or a new one from the module factory, added as a child (the first module that
    // owns form windows sends command 5266 up); nullptr when the factory makes none.
    TResMod* EnsureModule(int number);
    // The root's module of the letter becomes current (none for letter 0); false when the root
    // has no such module and the letter is not 0.
    bool SelectModuleByLetter(QChar letter);
    // Some module owns form windows.
    bool AnyModuleModified() const;
    // The form instance in the module of its number (made when missing), found or created.
    TForm* FindOrCreateForm(const QString& formId, int instance);
    // Each module that is not read-only with its forms, then the root.
    void CollectStorageEntries(IStorageWriteManager* collector) override;
    // True when the root has no module of the number or its module keeps nothing in the document.
    virtual bool IsModuleReadOnly(int number) const;
    // The form instance (id of at most 18 characters) is taken from the module its form record
    // names, when the root has that module.
    virtual void ShowFormOfModule(const QString& formId, int instance);
    // The page number at a 1-based position of the form's page list.
    bool PageAtPosition(const QString& formId, int position, int& page) const;
    // The open-form-page command goes to the module its form record names, made when missing.
    void HandleCommand(TMessage& message) override;
    // Report data: "FE" addresses from this root's modules, other addresses as the DC root.
    bool HandlesAddressKind(const QString& kind) override;
    int ValueType(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                  const TZolAddressRef& address) override;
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
    std::shared_ptr<IZolAddressIterator> GetLoopIterator(TLoopIteratorStack* iterators,
                                                         TProviderDefaultList* defaults,
                                                         const TZolAddressRef& address) override;
    // A root loaded from an auto-save file: modified, no document file and no lock on one.
    void MarkRecovered();
    // The program's typed-text history of the kind gets an entry on first use; a non-empty text
    // is added to it.
    void AddHistoryEntry(int kind, const QString& text);

protected:
    // The module factory: none here.
    virtual std::unique_ptr<TResMod> CreateModule(int number);
    // Runs once a new module is a child.
    virtual void AfterModuleCreated(TResMod* /*module*/) {}

private:
    TProtoModule* m_currentModule = nullptr;
};
