#pragma once

#include "framework/DataApi.h"

#include <QString>
#include <memory>
#include <vector>

class TJuridicalPerson;

// The acquisition form of a company.
inline const QString kForvarv = QStringLiteral("FORVARV");

// A form holding the pages of another form from a page on: a subsidiary's acquisition analysis
// (the pages of ACQ) or its eliminations (those of KOPPLING). A K3 subsidiary without a
// consolidation form of its own carries them on its FORVARV, the analysis from page 2 and the
// eliminations from page 4; any other company works them on ACQ and KOPPLING, from page 1.
struct TFormPages
{
    TValuePath Form;
    // The page the included form's page 1 stands at.
    int FirstPage = 1;

    bool IsValid() const { return Form.IsValid(); }
    // Whether this is a K3 subsidiary's FORVARV.
    bool OnK3Form() const { return FirstPage > 1; }
    // The field "F<Number> value" of the included form's page Page where it stands here.
    bool Field(int page, int number, TValuePath& field) const;
};

// The company's eliminations: the FORVARV of a K3 subsidiary that carries them, else its
// KOPPLING; invalid where it has neither.
TFormPages EliminationsOf(const TJuridicalPerson& company);
// The company's acquisition analyses in the order of its forms: the one its FORVARV carries, or
// its ACQ forms.
std::vector<TFormPages> AcquisitionAnalysesOf(const TJuridicalPerson& company);
// Every acquisition analysis of the group whose forms stand under the engine's root RootId: the
// forms ACQ, then the analyses K3 subsidiaries' FORVARV carry.
std::vector<TFormPages> AcquisitionAnalyses(int rootId);
// The analysis a surplus value (a VARDE form) was specified on; invalid where it has none.
TFormPages AnalysisOfValuation(int rootId, const TValuePath& valuation);

// One instance of a group form in the forms engine that belongs to a company.
struct TDcForm
{
    TValuePath Path;          // the form instance; its fourth word is the instance number
    QString FormName;         // "FORVARV", "ACQ", ...
    QString SortText;         // ordering text; also the last value stored by event 26
    int32_t SortIndex = -1;   // ordering number; -1 = none
    int32_t Page = 1;         // the page last shown
    int32_t ParentInstance = -1;
};

// The form instances of one company, ordered by SortText while both items have no SortIndex,
// otherwise by SortIndex.
class TDcForms
{
public:
    explicit TDcForms(TJuridicalPerson* company = nullptr) : m_company(company) {}

    int Count() const { return int(m_items.size()); }
    TDcForm* Get(int index) const { return m_items[size_t(index)].get(); }
    void Add(std::unique_ptr<TDcForm> form);
    void RemoveByPath(const TValuePath& path);
    void RemoveByName(const QString& formName, int32_t instance);
    // Takes copies of the other list's entries and its overview flag; the owning company stays.
    void Assign(const TDcForms& other);

    // Number of instances of the form (name compared without case) and the index of the first.
    int CountByName(const QString& formName, int& first) const;
    bool HasName(const QString& formName) const;
    bool HasInstance(const QString& formName, int32_t instance) const;
    TValuePath PathOfName(const QString& formName) const;
    // A K3 subsidiary's acquisition form of its purchase (its sales are further FORVARV with the
    // purchase as their parent); null where it has none.
    TDcForm* K3Purchase() const;
    // Remembers the page shown (event 24) when the instance exists and its path is valid.
    void SetPage(const QString& formName, int32_t instance, int32_t page);
    // Stores the value of a watched field (event 26) with the instance whose path is equal.
    void SetValueByPath(const TValuePath& path, const QString& value);

    // What the overview, the form menus and the print selection call the form at Path: its own
    // caption ("GfoCaption", empty without one). A company's acquisition analyses each hold one
    // change of its share, all on the same form, so each says which: the first purchase (by date,
    // then by instance; one not yet dated after those dated) keeps the form's caption, a later
    // purchase is "Tilleggskjøp" and a sale "Salg", these two with their date when they have one.
    QString OverviewCaption(const TValuePath& path) const;
    // The entries whose caption a change of the form at Path can alter: every acquisition
    // analysis of the list for an analysis (its date or share orders or names the others), else
    // the form's own entry; none when the list does not hold it.
    std::vector<TDcForm*> EntriesCaptionedWith(const TValuePath& path) const;
    // Gives each acquisition analysis its caption (OverviewCaption), after one was added,
    // removed, dated or given a share.
    void NameAcquisitions();

    // The acquisition date as the acquisition forms hold it (through the data API), else the
    // date last set.
    QString GetAcquisitionDate();
    void SetAcquisitionDate(const QString& text);

    TJuridicalPerson* Company() const { return m_company; }
    bool OverviewExpanded = false;
    QString AcquisitionDate;

private:
    TDcForm* FirstOf(const QString& formName) const;
    int RootId() const;

    std::vector<std::unique_ptr<TDcForm>> m_items;
    TJuridicalPerson* m_company = nullptr;
};

// Forms before 2022.11 showed the goodwill of a purchase's schedule ("Avskrivningsplan": the
// purchase's goodwill, amortised before the year, this year and what is left) on fields 41, 43, 44
// and 46, which now hold every share bought, while the page shows those of the shares still held
// on fields 80 to 83. A note a user put on one of them follows it, on every ACQ's page and every
// FORVARV's that carries it, so the page shows it again: the count of notes moved.
int MoveScheduleNotesOfEarlierForms(int rootId);
