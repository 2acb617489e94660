#pragma once

#include "framework/DataApi.h"

#include <QString>
#include <functional>
#include <vector>

class TAcquisitionModule;
class TBroadcast;
class TCompanyList;
class TCurrencyTranslationForm;
class TJuridicalPerson;
class TAccountNames;
class TAvsIndSaldoRowInfoList;
class TCurrencyWarnings;
class TRMRow;
class TRowManager;
class TVnRowManager;

// A form value the forms engine changed: its path and the new value as the engine sent it.
struct TDcFieldChange
{
    TValuePath Path;
    // The engine's value type: 3 Integer, 5 Double, 11 Boolean, 256 String, 257 Encoded,
    // 258 Nothing, 259 Undefined.
    int ValueType = 0;
    int32_t Integer = 0;
    double Float = 0;
    QString Text;
};

// What the group model's companies, accounts and currency translation need of the group document
// they belong to. The group document root implements it; a company or account made outside a
// document has none (nullptr) and then translates nothing and sends no events.
class TForeignCarry;
class IGroupRoot
{
public:
    virtual ~IGroupRoot() = default;

    // The document's change-event hub; nullptr while it does not exist.
    virtual TBroadcast* Broadcast() = 0;
    // The document's currency table; nullptr when there is none.
    virtual TCurrencyTranslationForm* CurrencyTable() = 0;
    // What "Nytt år" carried for the foreign companies from the year it closed; nullptr when the
    // document keeps none.
    virtual TForeignCarry* ForeignCarry() { return nullptr; }
    // The forms-engine root id of the document (-1 when it has none).
    virtual int RootId() const = 0;

    // The document's company list; nullptr while it has none. The company facts below answer from
    // it by default.
    virtual TCompanyList* CompanyList() const { return nullptr; }
    // Facts of the company list: the parent company (nullptr when the group has none), whether
    // the group follows K3, and the group year ("ddmmyyyy" texts; empty when not set).
    virtual TJuridicalPerson* ParentCompany();
    virtual bool IsK3Group() const;
    virtual QString GroupYearStart() const;
    virtual QString GroupYearEnd() const;
    // The document's bureau-document flag (kept in the bureau's document repository), which the
    // company list stores in its block.
    virtual bool IsBureauDocument() const { return false; }
    virtual void SetBureauDocument(bool) {}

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
    virtual std::vector<TJuridicalPerson*> OwnedCompanies();
    // The company with that id in the company list; without a list, the parent or an owned company.
    virtual TJuridicalPerson* FindCompany(const QString& id);
    // The warning list of untranslatable balances (with the company list's mark); may be nullptr.
    virtual TCurrencyWarnings* CurrencyWarnings() { return nullptr; }
    // The names its companies' accounts share; nullptr when every account keeps its own.
    virtual TAccountNames* AccountNames() { return nullptr; }
    // The document's layouts; nullptr while one does not exist.
    virtual TVnRowManager* IncomeLayout() { return nullptr; }
    virtual TVnRowManager* BalanceLayout() { return nullptr; }
    virtual TRowManager* CashFlowLayout() { return nullptr; }
    // A statement-layout row is being freed: the cash-flow layout drops its links to it.
    virtual void UnlinkLayoutRow(const TRMRow*) {}
    // A statement layout is about to replace all its rows (a stream is read into it): links to
    // its rows must not be followed any more.
    virtual void StatementRowsReplaced() {}
    // Reads a layout template of the program folder ("VNMALL.003") into the document, replacing
    // its three layouts; false when it cannot.
    virtual bool ReadLayoutTemplate(const QString& /*FileName*/) { return false; }
    // In a K3 group, registers the fixed pseudo account 22 on the balance layout's fixed K3 row.
    virtual void ConnectK3FixedAccount() {}
    // Whether the acquisition module is on: it then fills the acquisition columns of the
    // worksheets, which the user cannot edit. Off while the document has no module.
    virtual bool IsAcquisitionActive() const { return false; }
    // Switches the module on or off; and, while it stays off, whether its forms are left alone
    // (the user declined the analysis) or still updated.
    virtual void SetAcquisitionActive(bool) {}
    // The document's acquisition module, made on first use; nullptr for a document without one.
    virtual TAcquisitionModule* AcquisitionModule() { return nullptr; }
    virtual void SetAcquisitionFormsDisabled(bool) {}

    // What the forms engine's data API hands the group model. By default nothing is accepted.
    // While the document is being loaded (or torn down), or its acquisition module is busy,
    // changed form values are not offered.
    virtual bool IsLoading() const { return false; }
    virtual bool AcquisitionBusy() const { return false; }
    // A changed form value is offered in this order until one accepts it: the table and
    // cash-flow rows that watch the path, the acquisition module's watched fields, the company
    // list, the acquisition module's export fields.
    virtual bool TablePathChanged(const TDcFieldChange&) { return false; }
    virtual bool AcquisitionWatchedPathChanged(const TDcFieldChange&) { return false; }
    // By default the company list takes the ownership shares of the group form.
    virtual bool CompanyListFieldChanged(const TDcFieldChange& change);
    virtual bool AcquisitionValueChanged(const TDcFieldChange&) { return false; }
    // A change nobody accepted of a field of an acquisition row ("fmRow" in its text path).
    virtual void AcquisitionRowChanged(const TValuePath&, int32_t /*Value*/, const QString& /*TextPath*/) {}
    // A valuation form ("VARDE") was created while the document has no first one: the
    // acquisition module takes its export fields.
    virtual void ValuationFormCreated(const TValuePath&) {}
    // A form instance was deleted: the acquisition module drops its export fields.
    virtual void FormInstanceDeleted(const TValuePath&) {}
    // The acquisition module recomputes every export field.
    virtual void ApplyExportFields() {}
    // The forms' "UpdateTable": the intra-group differences, then every export field.
    virtual void UpdateAcquisitionTables() { ApplyExportFields(); }
};

// The current group document: the application's current root. Without an open document the
// result is nullptr unless `activate` is true, in which case a new empty group document is opened
// and made current. A current document of another class raises EInvalidCast.
IGroupRoot* GetVnRoot(bool activate = false);
// Tests install a function that answers GetVnRoot in place of the application; returns the
// previous one.
using TVnRootProvider = std::function<IGroupRoot*(bool activate)>;
TVnRootProvider SetVnRootProvider(TVnRootProvider provider);
// The open group document whose forms-engine root has that id; nullptr when it is none.
IGroupRoot* FindVnRoot(int rootId);
