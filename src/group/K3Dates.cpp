/*
 * Checks subsidiaries' acquisition dates against the K3 rule and switches a group to K3. The list
 * checks work on TDaughter copies built from the company list: the copies are sorted by date,
 * missing dates are asked for or reported, and a walk in date order then looks for a company
 * without K3 after one with it. A date typed in goes back to the company through the copy's
 * Company pointer, which is null for the company being edited. The wizard check works on its own
 * entries and only compares two extreme dates.
 */
#include "group/K3Dates.h"

#include "group/AcquisitionModule.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"

#include <algorithm>

namespace {

// The tag alone sets an error apart from a warning; both helpers pass the same 0 along with their
// text.
const QString kK3Tag = QStringLiteral("F3174");
const QString kK3WarningTag = QStringLiteral("V3174");

void K3Error(const QString& text)
{
    ShowGroupMessage(kK3Tag, 0, text);
}

void K3Warning(const QString& text)
{
    ShowGroupMessage(kK3WarningTag, 0, text);
}

// The values follow the field order of TDaughter. Name, date and id are all QString, so swapping
// two would still compile. A null owner marks a working copy, which later steps neither ask about
// nor write to.
TDaughter DaughterOf(TJuridicalPerson& company, TJuridicalPerson* owner)
{
    return TDaughter{company.Name(), company.GetAcquisitionDate(), company.CompanyId(), company.IsK3(), owner};
}

} // namespace

std::vector<TDaughter> BuildDaughterList(TCompanyList& list, TJuridicalPerson* edited)
{
    std::vector<TDaughter> daughters;
    bool editedFound = false;
    for (int i = 0; i < list.GetChildCount(); ++i) {
        TJuridicalPerson* company = list.GetChildCompany(i);
        if (!company)
            continue;
        // Matched by id, not by pointer, because the edited company is a working copy and not the
        // object held in the list.
        if (edited && company->CompanyId() == edited->CompanyId()) {
            daughters.push_back(DaughterOf(*edited, nullptr));
            editedFound = true;
        } else {
            daughters.push_back(DaughterOf(*company, company));
        }
    }
    if (edited && !editedFound)
        daughters.push_back(DaughterOf(*edited, nullptr));
    return daughters;
}

void SortDaughters(std::vector<TDaughter>& list)
{
    // Dates are compared as dates: a text in the user's format ("02.03.2021") does not sort by
    // its characters.
    const auto key = [](const TDaughter& d) {
        const QDate date = ParseGroupDate(d.AcquisitionDate);
        // An empty or unreadable date gets the largest key and so lands after every dated entry.
        return date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::max();
    };
    std::stable_sort(list.begin(), list.end(), [&](const TDaughter& a, const TDaughter& b) {
        const qint64 ka = key(a), kb = key(b);
        return ka != kb ? ka < kb : a.Name < b.Name;
    });
}

QString AskAcquisitionDateWith(const TAskDateText& input, const QString& caption, const QString& defaultDate,
                               const QDate& today)
{
    const QString answer =
        input(caption.isEmpty() ? QStringLiteral("Oppkjøpsdato") : caption, QStringLiteral("Oppgi oppkjøpsdato:"), defaultDate)
            .trimmed();
    if (answer.isEmpty())
        return {};
    // The answer may be in any format ParseGroupDate reads, but the result is ISO text. Blanks
    // alone count as no answer, since the text was trimmed.
    const QDate date = ParseGroupDate(answer);
    if (!date.isValid()) {
        K3Warning(answer + QStringLiteral(" er ikke en gyldig dato"));
        return {};
    }
    if (date > today)
        K3Warning(QStringLiteral("Oppkjøpsdato er etter dagens dato"));
    return date.toString(Qt::ISODate);
}

bool RequireAcquisitionDateWith(const TAskDateText& input, const QString& caption, QString& date, const QDate& today)
{
    date = AskAcquisitionDateWith(input, caption, QString(), today);
    while (date.isEmpty()) {
        // Yes here means give up the import, and date is then left empty. Any other answer opens
        // the input box again, also after a text that was no date.
        if (AskGroupQuestion(0, QStringLiteral("Oppkjøpsdato må oppgis. Vil du avbryte importen?")) == kGroupAnswerYes)
            return false;
        date = AskAcquisitionDateWith(input, caption, QString(), today);
    }
    return true;
}

namespace {

// The first pass: dates that are missing are asked for or reported.
void AskMissingDates(std::vector<TDaughter>& list, bool interactive, const TAskDateText& input, const QDate& today,
                     bool& allKnown, bool& failed)
{
    for (TDaughter& d : list) {
        // Stands before the skip below so that dated entries count too; a single entry without a
        // Company turns it false.
        allKnown = allKnown && d.Company;
        if (!d.AcquisitionDate.isEmpty())
            continue;
        if (interactive && d.Company) {
            // Declining does not fail the check here; a K3 company still without a date is caught
            // by the later walk in ValidateK3Daughters.
            if (AskGroupQuestion(0, d.Name + QStringLiteral(" mangler oppkjøpsdato. Vil du oppgi dette nå?")) != kGroupAnswerYes)
                continue;
            d.AcquisitionDate = AskAcquisitionDateWith(input, d.Name, QString(), today);
            if (!d.AcquisitionDate.isEmpty()) {
                // Set although the date is valid: the caller has to run the check again with the
                // stored date.
                failed = true;
                d.Company->SetAcquisitionDate(d.AcquisitionDate);
            }
        } else if (interactive && d.K3) {
            // A working copy cannot be asked about, so a missing date is an error at once, but
            // only under K3.
            K3Error(d.Name + QStringLiteral(" mangler oppkjøpsdato og følger ny standard (enhetssyn). Dette er ikke tillatt."));
            failed = true;
        } else if (!interactive && d.K3) {
            failed = true;
        }
    }
}

} // namespace

bool ValidateK3Daughters(std::vector<TDaughter>& list, bool interactive, const TAskDateText& input, const QDate& today)
{
    bool allKnown = interactive;
    bool failed = false;
    SortDaughters(list);
    AskMissingDates(list, interactive, input, today, allKnown, failed);
    if (failed && !interactive)
        return false;
    // Sorted again because dates entered in the first pass move their entries away from the end.
    SortDaughters(list);
    // Once a K3 company has been passed, a later dated one without K3 breaks the rule. With A 2020
    // without K3, B 2021 with K3 and C 2022 without, only C fails.
    bool k3Passed = false;
    for (const TDaughter& d : list) {
        if (d.K3) {
            if (d.AcquisitionDate.isEmpty() && d.Company)
                failed = true;
            k3Passed = true;
        } else if (k3Passed && !d.AcquisitionDate.isEmpty()) {
            failed = true;
            if (interactive)
                K3Error(d.Name + QStringLiteral(" er kjøpt opp senere enn et selskap som følger ny standard (enhetssyn). Dette er ikke tillatt."));
        }
    }
    // The closing summary appears only in an interactive check where every entry has a Company, so
    // never with an edited company in the list.
    if (allKnown && failed)
        K3Warning(QChar(0x2022) + QStringLiteral("\tDet er oppdaget feil som medfører at ny standard (enhetssyn) ikke er korrekt."));
    return !failed;
}

bool CheckK3DatesWith(TCompanyList& list, TJuridicalPerson* edited, bool interactive, const TAskDateText& input,
                      const QDate& today)
{
    if (!list.IsK3Group())
        return true;
    std::vector<TDaughter> daughters = BuildDaughterList(list, edited);
    return ValidateK3Daughters(daughters, interactive, input, today);
}

bool SwitchGroupToK3With(TCompanyList& list, const TAskDateText& input, const QDate& today)
{
    // The group follows K3 through its parent company: without one there is nothing to switch,
    // and a parent on the earlier rules is switched even when every subsidiary (or none) already
    // follows K3, so that the K3 layouts the caller then reads never go with a group that is not K3.
    TJuridicalPerson* parent = list.GetParentCompany();
    if (!parent)
        return false;
    if (list.IsK3Group() && list.AllOwnedAreK3()) {
        std::vector<TDaughter> daughters = BuildDaughterList(list, nullptr);
        return ValidateK3Daughters(daughters, true, input, today);
    }
    std::vector<TDaughter> daughters = BuildDaughterList(list, nullptr);
    // Changes only the copies; the companies themselves get their mode in the loop further down.
    for (TDaughter& d : daughters)
        d.K3 = true;
    // Read before the parent's mode is set, since that mode decides whether the group is K3. Read
    // later, it would keep the module from handling the parent.
    const bool wasK3 = list.IsK3Group();
    list.RemoveDifferenceAccounts();
    TAcquisitionModule* module = list.Root() ? list.Root()->AcquisitionModule() : nullptr;
    parent->SetK3Mode(1);
    if (!wasK3 && module)
        module->ApplyK3ToCompany(parent);
    for (const TDaughter& d : daughters) {
        if (!d.Company)
            continue;
        d.Company->SetAcquisitionDate(d.AcquisitionDate);
        const uint8_t mode = d.K3 ? 1 : 2;
        // A company already in the right mode is left alone, so the module does not apply K3 to it
        // a second time.
        if (d.Company->K3Mode == mode)
            continue;
        d.Company->SetK3Mode(mode);
        if (module)
            module->ApplyK3ToCompany(d.Company);
    }
    return true;
}

bool CheckWizardK3DatesAt(const std::vector<TK3DateEntry>& entries, bool showMessage, const QDate& today)
{
    // Compares the latest date without K3 with the earliest K3 date before today; equal dates
    // pass. With K3 on 2023-03-01 and another company on 2023-05-01 the check fails, while
    // 2023-02-01 for the other passes. Entries whose date is not ISO text are left out.
    QDate latest;
    QDate earliest = today;
    for (const TK3DateEntry& entry : entries) {
        const QDate date = QDate::fromString(entry.AcquisitionDate, Qt::ISODate);
        if (!date.isValid())
            continue;
        if (!entry.K3 && (!latest.isValid() || date > latest))
            latest = date;
        if (entry.K3 && date < today && date < earliest)
            earliest = date;
    }
    if (!latest.isValid() || latest <= earliest)
        return true;
    if (showMessage)
        K3Error(QStringLiteral("Oppkjøpsdato på et datterselskap, som ikke skal benytte seg av ny standard (enhetssyn), kan "
                               "ikke ha en senere dato enn et datterselskap som skal benytte seg av oppkjøpsanalyse etter "
                               "ny standard (enhetssyn). Kontroller angitt oppkjøpsdato på datterselskapene."));
    return false;
}
