/*
 * Six handlers answer formula calls from the consolidation forms and pass their answer back
 * through the call object. Apart from UpdateTable, they find the group with CallingGroup and then
 * read a company's accounts, the balance layout or the rate groups. What a failed lookup answers
 * differs by handler: 0, Nothing, or a result left unset. Registration ties names to handlers by
 * their position in two arrays, and removal goes by the same names.
 */
#include "group/ConsolidationFunctions.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "group/CompanyList.h"
#include "group/DcForms.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/RateGroups.h"
#include "group/VnGlo.h"
#include "group/VnRowManager.h"
#include "platform/Log.h"

#include <QDate>

using namespace vn::duzo;

namespace {

// The balance-sheet row whose account rows hold the untaxed reserves.
const QString kReservesRowGuid = QStringLiteral("{E9110CAA-CAF3-48D6-9020-AB6DD6EB46CB}");
// ReservesOf skips account rows with exactly this caption, case included, so the text must match
// the caption in the layout.
const QString kTranslationDiffCaption = QStringLiteral("Omregningsdifferanse");

// The position of a name selects its handler in RegisterConsolidationFunctions, so both arrays
// must be changed together.
const char* const kConsolidationNames[6] = {"UpdateTable", "TaBortFormular", "RRMinusBR", "GetCurrencyDiff",
                                            "GetReservesWithoutCurrencyDiff", "GetRate"};

// The group whose form made the call. Its formulas are worked whenever the group's forms change,
// also while it is not the current document: while it is read or saved before a window shows it,
// or while another group is current. The current document answers only a call whose caller names
// no group.
IGroupRoot* CallingGroup(const TDuzoExternalParamAndResult& call)
{
    if (IGroupRoot* caller = FindVnRoot(call.CallerPath().Root))
        return caller;
    return GetVnRoot();
}

// Gives null for a missing group, a call without arguments or an unknown company, so callers need
// just one check.
TJuridicalPerson* CompanyOfArgument(IGroupRoot* root, TDuzoExternalParamAndResult& call)
{
    if (!root || call.ParamCount() < 1)
        return nullptr;
    return root->FindCompany(call.GetParam(0).AsText());
}

// The table work of "UpdateTable" is done by the group's data API when the engine announces the
// call (it knows the calling document); the function itself answers Nothing.
void UpdateTable(const QString&, TDuzoExternalParamAndResult& call)
{
    call.SetResultNothing();
}

// Takes the form name first and the company second. A missing argument, group or company ends the
// call with Nothing and deletes no form.
void DeleteForms(const QString&, TDuzoExternalParamAndResult& call)
{
    IGroupRoot* root = CallingGroup(call);
    const QString formId = call.ParamCount() > 0 ? call.GetParam(0).AsText() : QString();
    TJuridicalPerson* company = call.ParamCount() > 1 && root ? root->FindCompany(call.GetParam(1).AsText()) : nullptr;
    call.SetResultNothing();
    if (!company)
        return;
    TDcForms& forms = company->Forms();
    // The paths are gathered before the first removal, because removing entries while counting
    // through the same collection would shift the indexes and skip forms.
    std::vector<TValuePath> paths;
    for (int i = 0; i < forms.Count(); ++i)
        if (forms.Get(i)->FormName.compare(formId, Qt::CaseInsensitive) == 0)
            paths.push_back(forms.Get(i)->Path);
    for (const TValuePath& path : paths) {
        // The group is told while the form is still listed under the company; the form itself is
        // deleted last.
        root->FormInstanceDeleted(path);
        forms.RemoveByPath(path);
        DcDeleteFormAtPath(path);
    }
    // Set once the company is found, even if no form had the given name.
    GetVnGlo().RefreshAcquisition = true;
}

// Without a company the result is not touched here, whereas CurrencyDiff answers 0.
void ResultMinusBalance(const QString&, TDuzoExternalParamAndResult& call)
{
    if (TJuridicalPerson* company = CompanyOfArgument(CallingGroup(call), call))
        call.SetResultDouble(company->Accounts().ResultDifference());
}

void CurrencyDiff(const QString&, TDuzoExternalParamAndResult& call)
{
    TJuridicalPerson* company = CompanyOfArgument(CallingGroup(call), call);
    call.SetResultDouble(company ? company->Accounts().GetCurrencyDiff() : 0.0);
}

// In row mode the company's special rows hold the figure. Otherwise the company's UB amounts are
// added up over the direct account rows of the reserves row, leaving out the translation
// difference: -300 and -200 with a difference row of -50 give -500. A missing layout or row gives
// 0.
double ReservesOf(IGroupRoot& root, TJuridicalPerson& company)
{
    if (company.Accounts().RowMode())
        return company.SpecialRows().TranslationReserve();
    TVnRowManager* balance = root.BalanceLayout();
    TRMRow* reserves = balance ? balance->FindRowByGuid(kReservesRowGuid) : nullptr;
    double sum = 0;
    for (int i = 0; reserves && i < reserves->ChildCount(); ++i) {
        const auto* accountRow = dynamic_cast<const TVnAccountRow*>(reserves->GetChild(i));
        if (!accountRow || accountRow->Caption() == kTranslationDiffCaption)
            continue;
        accountRow->ForEachCompanyUB([&](int, const QString& id, double ub) {
            if (id == company.CompanyId())
                sum += ub;
        });
    }
    return sum;
}

void ReservesWithoutCurrencyDiff(const QString&, TDuzoExternalParamAndResult& call)
{
    IGroupRoot* root = CallingGroup(call);
    TJuridicalPerson* company = CompanyOfArgument(root, call);
    // A company is found only through a group, so root is not null when it is dereferenced.
    call.SetResultDouble(company ? ReservesOf(*root, *company) : 0.0);
}

void ShowRateError(const QString& text)
{
    ShowGroupMessage(QStringLiteral("F4151"), 0, text);
}

// Accepts a rate group name, optionally followed by a year and then by a rate kind or period.
void GetRate(const QString&, TDuzoExternalParamAndResult& call)
{
    IGroupRoot* root = CallingGroup(call);
    const bool valid = call.ValidParameters({vtString}) || call.ValidParameters({vtString, vtInteger})
                       || call.ValidParameters({vtString, vtInteger, vtString});
    if (!root || !valid) {
        call.SetResultNothing();
        ShowRateError(QStringLiteral("Ugyldige parametre!"));
        return;
    }
    const QString groupName = call.GetParam(0).AsText();
    bool ok = false;
    TCompanyList* list = root->CompanyList();
    // The year is taken from the fifth to eighth characters, so "31122023" gives 2023. Without a
    // company list or a readable year, last calendar year is used.
    int year = list ? list->GetPeriodEnd().mid(4, 4).toInt(&ok) : 0;
    if (!ok)
        year = QDate::currentDate().year() - 1;
    // An integer in the call takes precedence over the year of the group's period.
    if (call.ParamCount() > 1 && call.GetParam(1).GetValueType() == vtInteger)
        year = call.GetParam(1).GetAsInteger();
    const QString kindOrPeriod = call.ParamCount() > 2 ? call.GetParam(2).AsStringDefault(QString()) : QString();
    // Set before the lookups, so that each early return below leaves Nothing as the answer.
    call.SetResultNothing();
    if (RateGroupsLoadFailed())
        return;
    const TRateGroupXml* group = RateGroups().FindGroup(groupName);
    const TRateXml* rate = group ? SelectRate(*group, year, kindOrPeriod) : nullptr;
    // An unknown group and a group without a matching rate give the same message.
    if (!rate) {
        ShowRateError(QStringLiteral("Ugyldig satsgruppe!"));
        return;
    }
    if (const std::optional<double> value = RateValue(*rate)) {
        call.SetResultDouble(*value);
        return;
    }
    // A rate that was found but is no number is only logged; the formula gets Nothing and no
    // message is shown from here.
    vn::LogLine(QStringLiteral("GetRate: the rate \"%1\" of group %2, year %3 is no number")
                .arg(rate->ElementText(), group->Name())
                .arg(rate->Year()));
}

} // namespace

void RegisterConsolidationFunctions()
{
    TDuzoExternalFunctionManager& manager = GetDuzoExternalFunctionManager();
    const TExternalFunctionEvent::THandler handlers[6] = {UpdateTable,     DeleteForms,
                                                          ResultMinusBalance, CurrencyDiff,
                                                          ReservesWithoutCurrencyDiff, GetRate};
    // A name already in the registry keeps its handler, so a second call does not register it
    // twice.
    for (int i = 0; i < 6; ++i)
        if (manager.IndexOf(QLatin1String(kConsolidationNames[i])) < 0)
            manager.RegisterHandler(QLatin1String(kConsolidationNames[i]), handlers[i]);
}

void UnregisterConsolidationFunctions()
{
    for (const char* name : kConsolidationNames)
        GetDuzoExternalFunctionManager().Unregister(QLatin1String(name));
}
