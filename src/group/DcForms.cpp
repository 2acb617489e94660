/*
 * Keeps the ordered form instances of one company and works out which of them hold its purchases,
 * sales and eliminations. An entry holds a path, its ordering and the page shown; dates, flags and
 * captions are read from the form itself through that path. Captions depend on the whole list:
 * NameAcquisitions has OverviewCaption compare each analysis with the others, so it must run again
 * after a date or share changes. The free functions at the end return TFormPages, which let a
 * caller use the same page and field numbers whether the pages stand on ACQ, KOPPLING or FORVARV.
 */
#include "group/DcForms.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoFieldNoteList.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"

#include <QDate>

#include <algorithm>

namespace {

const QString kAcq = QStringLiteral("ACQ");
const QString kKoppling = QStringLiteral("KOPPLING");
// Where the pages of ACQ and KOPPLING stand on a FORVARV that carries them.
constexpr int kK3AnalysisPage = 2;
constexpr int kK3EliminationsPage = 4;

// A form without the field counts as having the flag off.
bool FormsFlag(const TValuePath& form, const QString& name)
{
    TValuePath flag;
    return DcChildPath(form, name, flag) && DcGetBool(flag);
}

// Whether a FORVARV carries its company's eliminations (its purchase's form does, for every deal
// of the company), and whether it carries an analysis of its own (the purchase's and each sale's).
bool Carries(const TValuePath& forvarv)
{
    return FormsFlag(forvarv, QStringLiteral("Carries"));
}
bool CarriesAnalysis(const TValuePath& forvarv)
{
    return FormsFlag(forvarv, QStringLiteral("CarriesAnalysis"));
}

bool IsForvarv(const TDcForm& form)
{
    return form.FormName.compare(kForvarv, Qt::CaseInsensitive) == 0;
}

bool FormLess(const TDcForm& a, const TDcForm& b)
{
    // Text decides only when neither entry has a number. With one number missing, the -1 takes
    // part in the comparison, so the entry without a number comes before one numbered 0.
    if (a.SortIndex == -1 && b.SortIndex == -1)
        return a.SortText < b.SortText;
    return a.SortIndex < b.SortIndex;
}

// The engine keeps dates in its encoded "yyyy-mm-dd" form; no date clears the field.
QString EngineDateText(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

} // namespace

void TDcForms::Add(std::unique_ptr<TDcForm> form)
{
    // upper_bound finds the place after entries that compare equal, so forms with the same key
    // stay in the order they were added.
    auto pos = std::upper_bound(m_items.begin(), m_items.end(), form,
                                [](const auto& a, const auto& b) { return FormLess(*a, *b); });
    m_items.insert(pos, std::move(form));
}

void TDcForms::RemoveByPath(const TValuePath& path)
{
    // At most one entry goes, the first with this path. The list owns its entries, so a pointer
    // obtained from Get() for it is dangling afterwards.
    auto it = std::find_if(m_items.begin(), m_items.end(), [path](const auto& f) { return f->Path == path; });
    if (it != m_items.end())
        m_items.erase(it);
}

void TDcForms::RemoveByName(const QString& formName, int32_t instance)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& f) {
        return f->FormName == formName && f->Path.Instance() == instance;
    });
    if (it != m_items.end())
        m_items.erase(it);
}

void TDcForms::Assign(const TDcForms& other)
{
    // The old entries are destroyed here and the new ones are separate copies, so pointers into
    // either list do not carry over.
    m_items.clear();
    for (const auto& f : other.m_items)
        m_items.push_back(std::make_unique<TDcForm>(*f));
    OverviewExpanded = other.OverviewExpanded;
    AcquisitionDate = other.AcquisitionDate;
}

int TDcForms::CountByName(const QString& formName, int& first) const
{
    // Stays -1 when no form has the name, so the caller must check the count before using it as an
    // index.
    first = -1;
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        if (m_items[size_t(i)]->FormName.compare(formName, Qt::CaseInsensitive) == 0) {
            if (first < 0)
                first = i;
            ++count;
        }
    }
    return count;
}

bool TDcForms::HasName(const QString& formName) const
{
    int first;
    return CountByName(formName, first) > 0;
}

// The name must match in case here, unlike in HasName, which goes through CountByName.
bool TDcForms::HasInstance(const QString& formName, int32_t instance) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& f) {
        return f->FormName == formName && f->Path.Instance() == instance;
    });
}

TValuePath TDcForms::PathOfName(const QString& formName) const
{
    for (const auto& f : m_items)
        if (f->FormName == formName)
            return f->Path;
    return {};
}

void TDcForms::SetPage(const QString& formName, int32_t instance, int32_t page)
{
    for (const auto& f : m_items) {
        if (f->FormName == formName && f->Path.Instance() == instance) {
            // A matching entry with an invalid path ends the search too, leaving its page as it
            // was.
            if (f->Path.IsValid())
                f->Page = page;
            return;
        }
    }
}

void TDcForms::SetValueByPath(const TValuePath& path, const QString& value)
{
    for (const auto& f : m_items) {
        if (f->Path == path) {
            f->SortText = value;
            return;
        }
    }
}

namespace {

// What orders a company's acquisition analyses in the overview's words: whether it is a sale, its
// date (0 when it has none) and its instance.
struct TDealKey
{
    bool Sale = false;
    double Date = 0;
    int Instance = 0;
};

// A FORVARV counts by its flag. An ACQ counts when it has a "Sale" field at all, whatever its
// value, since a purchase holds the field as well.
bool IsAcquisitionAnalysis(const TDcForm& form)
{
    TValuePath sale;
    if (IsForvarv(form))
        return CarriesAnalysis(form.Path);
    return form.FormName.compare(kAcq, Qt::CaseInsensitive) == 0 && DcChildPath(form.Path, QStringLiteral("Sale"), sale);
}

TDealKey DealKey(const TDcForm& form)
{
    TDealKey key;
    key.Instance = form.Path.Instance();
    TValuePath field;
    key.Sale = DcChildPath(form.Path, QStringLiteral("Sale"), field) && DcGetBool(field);
    if (DcChildPath(form.Path, QStringLiteral("AcqDate"), field)) {
        const QDate date = ParseGroupDate(DcGetDateText(field, 0));
        // The Julian day makes dates comparable as plain numbers: 2000-01-01 becomes 2451545. A
        // missing or unreadable date becomes 0, which PurchaseBefore treats as undated.
        key.Date = date.isValid() ? double(date.toJulianDay()) : 0;
    }
    return key;
}

// Whether purchase A comes before purchase B: the earlier date, one with a date before one
// without, else the lower instance.
bool PurchaseBefore(const TDealKey& a, const TDealKey& b)
{
    // Must come before the comparison of dates: an undated purchase has 0 and would otherwise sort
    // ahead of one with 2451545.
    if ((a.Date != 0) != (b.Date != 0))
        return a.Date != 0;
    if (a.Date != b.Date)
        return a.Date < b.Date;
    return a.Instance < b.Instance;
}

} // namespace

QString TDcForms::OverviewCaption(const TValuePath& path) const
{
    TValuePath field;
    const QString own = DcChildPath(path, QStringLiteral("GfoCaption"), field) ? DcGetText(field) : QString();
    const auto entry = std::find_if(m_items.begin(), m_items.end(), [&](const auto& f) { return f->Path == path; });
    // A form that is not in the list, or is no acquisition analysis, has nothing to be compared
    // with and keeps its own caption.
    if (entry == m_items.end() || !IsAcquisitionAnalysis(**entry))
        return own;
    const TDealKey key = DealKey(**entry);
    QString caption;
    if (key.Sale) {
        caption = QStringLiteral("Salg");
    } else {
        // Looks for any purchase before this one; sales do not count. With purchases dated 2020
        // and 2022, the 2020 one finds none and keeps its own caption, while the 2022 one finds
        // the other and becomes "Tilleggskjøp".
        const bool later = std::any_of(m_items.begin(), m_items.end(), [&](const auto& other) {
            if (other == *entry || !IsAcquisitionAnalysis(*other))
                return false;
            const TDealKey otherKey = DealKey(*other);
            return !otherKey.Sale && PurchaseBefore(otherKey, key);
        });
        if (!later)
            return own;
        caption = QStringLiteral("Tilleggskjøp");
    }
    if (DcChildPath(path, QStringLiteral("AcqDate"), field)) {
        const QString date = DcGetDateText(field, 0);
        if (!date.isEmpty())
            caption += u' ' + date;
    }
    return caption;
}

// The pointers still belong to the list and hold only until their entry is removed or the list is
// reassigned.
std::vector<TDcForm*> TDcForms::EntriesCaptionedWith(const TValuePath& path) const
{
    std::vector<TDcForm*> entries;
    const auto entry = std::find_if(m_items.begin(), m_items.end(), [&](const auto& f) { return f->Path == path; });
    if (entry == m_items.end())
        return entries;
    if (!IsAcquisitionAnalysis(**entry))
        return {entry->get()};
    for (const auto& f : m_items)
        if (IsAcquisitionAnalysis(*f))
            entries.push_back(f.get());
    return entries;
}

void TDcForms::NameAcquisitions()
{
    // The order of the loop does not matter: OverviewCaption reads the forms' fields, not the
    // SortText written here.
    for (const auto& f : m_items)
        if (IsAcquisitionAnalysis(*f))
            f->SortText = OverviewCaption(f->Path);
}

TDcForm* TDcForms::FirstOf(const QString& formName) const
{
    int first;
    return CountByName(formName, first) > 0 ? m_items[size_t(first)].get() : nullptr;
}

TDcForm* TDcForms::K3Purchase() const
{
    // A FORVARV without a parent is the purchase. When each one has a parent, the first FORVARV in
    // the list stands in for it.
    for (const auto& f : m_items)
        if (IsForvarv(*f) && f->ParentInstance == -1)
            return f.get();
    return FirstOf(kForvarv);
}

// Gives -1 when the list has no company or the company has no root.
int TDcForms::RootId() const
{
    IGroupRoot* root = m_company ? m_company->Root() : nullptr;
    return root ? root->RootId() : -1;
}

// Starts from the remembered date and lets the forms override it. A field that is found replaces
// it even when empty. ACQ is looked at only when the company has no FORVARV.
QString TDcForms::GetAcquisitionDate()
{
    QString result = AcquisitionDate;
    TProtoDcApi* api = TProtoDcApi::Instance();
    TValuePath path;
    if (TDcForm* form = K3Purchase()) {
        const int instance = form->Path.Instance();
        if (api && DcLocateField(RootId(), form->FormName, instance, 1, 18, path))
            result = api->GetText(path);
        // Field 55 is tried only while the result is empty, so a text in field 18 takes precedence
        // over it.
        if (result.isEmpty() && api && DcLocateField(RootId(), form->FormName, instance, 1, 55, path))
            result = api->GetDateText(path, 0);
    } else if (TDcForm* acq = FirstOf(kAcq)) {
        if (api && DcLocateField(RootId(), acq->FormName, acq->Path.Instance(), 1, 1, path))
            result = api->GetDateText(path, 0);
    }
    // Reading can therefore write: a differing date is remembered and, through SetAcquisitionDate,
    // may be stored back in the form in the engine's date form.
    if (result != AcquisitionDate)
        SetAcquisitionDate(result);
    return result;
}

void TDcForms::SetAcquisitionDate(const QString& text)
{
    const QDate date = ParseGroupDate(text);
    // The text is remembered as given, even when it is no valid date; the form's date field is
    // then cleared, as EngineDateText returns an empty string.
    AcquisitionDate = text;
    TProtoDcApi* api = TProtoDcApi::Instance();
    if (!api)
        return;
    TValuePath path;
    if (TDcForm* form = K3Purchase()) {
        const int instance = form->Path.Instance();
        // A text in field 18 takes precedence when the date is read, so while it has one, field 55
        // is left alone and only the remembered date changes.
        const bool hasText = DcLocateField(RootId(), form->FormName, instance, 1, 18, path) && !api->GetText(path).isEmpty();
        if (!hasText && DcLocateField(RootId(), form->FormName, instance, 1, 55, path))
            api->SetString(path, EngineDateText(date));
    } else if (TDcForm* acq = FirstOf(kAcq)) {
        if (DcLocateField(RootId(), acq->FormName, acq->Path.Instance(), 1, 1, path))
            api->SetString(path, EngineDateText(date));
    }
}

bool TFormPages::Field(int page, int number, TValuePath& field) const
{
    // Both page numbers count from 1, hence the -1. Page 2 of an analysis with FirstPage 2 gives 2
    // + 2 - 1 = 3, so field 80 is "sid3 F80 value"; with FirstPage 1 the page is unchanged.
    return DcChildPath(Form, QStringLiteral("sid%1 F%2 value").arg(page + FirstPage - 1).arg(number), field);
}

TFormPages EliminationsOf(const TJuridicalPerson& company)
{
    // The purchase is asked because its form carries the eliminations for every deal of the
    // company; a sale's FORVARV would not show the flag.
    const TDcForm* forvarv = company.Forms().K3Purchase();
    if (forvarv && Carries(forvarv->Path))
        return {forvarv->Path, kK3EliminationsPage};
    return {company.Forms().PathOfName(kKoppling), 1};
}

std::vector<TFormPages> AcquisitionAnalysesOf(const TJuridicalPerson& company)
{
    std::vector<TFormPages> analyses;
    const TDcForms& forms = company.Forms();
    // Follows the list's own order, so it can differ from AcquisitionAnalyses, which takes the
    // forms from the engine with ACQ first.
    for (int i = 0; i < forms.Count(); ++i) {
        const TDcForm& form = *forms.Get(i);
        if (form.FormName.compare(kAcq, Qt::CaseInsensitive) == 0)
            analyses.push_back({form.Path, 1});
        else if (IsForvarv(form) && CarriesAnalysis(form.Path))
            analyses.push_back({form.Path, kK3AnalysisPage});
    }
    return analyses;
}

std::vector<TFormPages> AcquisitionAnalyses(int rootId)
{
    std::vector<TFormPages> analyses;
    for (const QString& name : {kAcq, kForvarv}) {
        TDuzoInstanceList instances;
        DcListInstances(rootId, name, instances);
        for (int i = 0; i < instances.Count(); ++i) {
            TValuePath form;
            // An instance that is listed but has no form path is left out, so the result can be
            // shorter than the instance list.
            if (!DcFindFormPath(rootId, name, instances.Item(i), form))
                continue;
            if (name == kAcq)
                analyses.push_back({form, 1});
            else if (CarriesAnalysis(form))
                analyses.push_back({form, kK3AnalysisPage});
        }
    }
    return analyses;
}

TFormPages AnalysisOfValuation(int rootId, const TValuePath& valuation)
{
    // A surplus value numbers the analysis it belongs to from its own instance: that of an ACQ
    // in "AcqInstance", that of a FORVARV (which carries it) in "K3Instance".
    TValuePath k3, instance, form;
    // A valuation without the "OfK3" field is taken to belong to an ACQ. The flag chooses the
    // instance field, the form name and the first page together; these must agree, since the same
    // instance number can exist on both forms.
    const bool ofK3 = DcChildPath(valuation, QStringLiteral("OfK3"), k3) && DcGetBool(k3);
    if (!DcChildPath(valuation, ofK3 ? QStringLiteral("K3Instance") : QStringLiteral("AcqInstance"), instance)
        || !DcFindFormPath(rootId, ofK3 ? kForvarv : kAcq, DcGetInteger(instance), form))
        return {};
    return {form, ofK3 ? kK3AnalysisPage : 1};
}

int MoveScheduleNotesOfEarlierForms(int rootId)
{
    // The schedule is the page after the analysis: ACQ's page 2, FORVARV's page 3.
    const QHash<int, int> moves{{41, 80}, {43, 81}, {44, 82}, {46, 83}};
    int moved = 0;
    // A note on field 41 goes to field 80 of the same page. None of the new numbers 80 to 83 is
    // also an old number in the table, so a note once moved is not matched again on a later run.
    for (const auto& [name, page] : {std::pair{kAcq, 2}, std::pair{kForvarv, kK3AnalysisPage + 1}}) {
        TDuzoInstanceList instances;
        DcListInstances(rootId, name, instances);
        for (int i = 0; i < instances.Count(); ++i)
            moved += MoveStoredFieldNotes(QString(), rootId, name, instances.Item(i), page, moves);
    }
    return moved;
}
