#pragma once

#include <QString>
#include <functional>
#include <vector>

class TBroadcast;
class TCurrencyTranslationForm;
class TJuridicalPerson;
class TAvsIndSaldoRowInfoList;
class TCurrencyWarnings;
class TRMRow;
class TRowManager;
class TVnRowManager;

// What the group model's companies, accounts and currency translation need of the group document
// they belong to. The group document root implements it; a company or account made outside a
// document has none (nullptr) and then translates nothing and sends no events.
class IGroupRoot
{
public:
    virtual ~IGroupRoot() = default;

    // The document's change-event hub; nullptr while it does not exist.
    virtual TBroadcast* Broadcast() = 0;
    // The document's currency table; nullptr when there is none.
    virtual TCurrencyTranslationForm* CurrencyTable() = 0;
    // The forms-engine root id of the document (-1 when it has none).
    virtual int RootId() const = 0;

    // Facts of the company list: the parent company (nullptr when the group has none), whether
    // the group follows K3, and the group year ("ddmmyyyy" texts; empty when not set).
    virtual TJuridicalPerson* ParentCompany() = 0;
    virtual bool IsK3Group() const = 0;
    virtual QString GroupYearStart() const = 0;
    virtual QString GroupYearEnd() const = 0;

    // Facts of the balance-sheet layout: whether it exists, and the row (GUID and caption) that
    // receives the companies' currency-translation differences.
    virtual bool HasBalanceLayout() const = 0;
    virtual QString CurrencyDiffRowGuid() const = 0;
    virtual QString CurrencyDiffRowText() const = 0;
    virtual void SetCurrencyDiffRowGuid(const QString& guid) = 0;

    // The saldo rows of the income-statement layout and then of the balance-sheet layout, with
    // the amounts of the company, in layout order.
    virtual void CollectSaldoRows(const QString& companyId, TAvsIndSaldoRowInfoList& rows) = 0;

    // What the statement layouts place and report into. The companies directly owned by the
    // parent company, in their order (positions 1 to N of the group).
    virtual std::vector<TJuridicalPerson*> OwnedCompanies() { return {}; }
    // The company with that id in the company list; by default the parent or an owned company.
    virtual TJuridicalPerson* FindCompany(const QString& id);
    // The warning list of untranslatable balances (with the company list's mark); may be nullptr.
    virtual TCurrencyWarnings* CurrencyWarnings() { return nullptr; }
    // The document's layouts; nullptr while one does not exist.
    virtual TVnRowManager* IncomeLayout() { return nullptr; }
    virtual TVnRowManager* BalanceLayout() { return nullptr; }
    virtual TRowManager* CashFlowLayout() { return nullptr; }
    // A statement-layout row is being freed: the cash-flow layout drops its links to it.
    virtual void UnlinkLayoutRow(const TRMRow*) {}
};

// The current group document. Without an open document the result is nullptr unless `activate` is
// true, in which case a new empty group document is opened and made current.
IGroupRoot* GetVnRoot(bool activate = false);
// The application installs the function that answers GetVnRoot; returns the previous one.
using TVnRootProvider = std::function<IGroupRoot*(bool activate)>;
TVnRootProvider SetVnRootProvider(TVnRootProvider provider);
