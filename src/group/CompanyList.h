#pragma once

#include "framework/DataApi.h"
#include "framework/ProtoRoot.h"
#include "System/Base/ZolDate.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class IGroupRoot;
class TGroup;
class TGroupReader;
class TGroupWriter;
class TJuridicalPerson;
struct TDcFieldChange;
struct TbcNewPeriodRec;

// The companies of a group: the parent company and the companies it owns, in their order, with the
// group year (the period the group reports), the previous financial year and the bureau flag. A
// child document of the group root. Positions: 0 the parent, 1..N the owned companies in the
// order of the ownership root's children.
//
// Before the group has a parent company every query answers as if it were empty. Changes to the
// companies are announced as change events on the document's hub; every change ends with
// Changed, which tells OnChange (the company-list window) unless an update is open.
class TCompanyList : public TProtoEngine
{
public:
    static constexpr std::uint8_t kDocType = 23;
    // The tag of the group-file block.
    static const QString kBlockTag;

    explicit TCompanyList(IGroupRoot* Root);
    ~TCompanyList() override;

    IGroupRoot* Root() const { return m_root; }
    TGroup& OwnershipRoot() const { return *m_ownershipRoot; }
    // Every company in the order added (parent and owned ones, and any not in the tree).
    const std::vector<std::unique_ptr<TJuridicalPerson>>& Companies() const { return m_companies; }

    // ---- queries ----
    bool HasParentCompany() const;
    TJuridicalPerson* GetParentCompany() const;
    int GetChildCount() const;
    // The owned company at the 0-based child index; nullptr out of range.
    TJuridicalPerson* GetChildCompany(int Index) const;
    int GetCompanyCount() const;
    // The first company with the id (case-sensitive); nullptr when none.
    TJuridicalPerson* FindCompany(const QString& Id) const;
    TJuridicalPerson* FindCompanyByName(const QString& Name) const;
    // The first of parent and owned companies, in position order, with that form instance.
    TJuridicalPerson* FindCompanyByForm(const QString& FormName, int32_t Instance) const;
    // 0 the parent, n the n-th owned company, -1 when not found.
    int IndexOfCompany(const QString& Id) const;
    bool IsK3Group() const;
    bool AllOwnedAreK3() const;
    bool IsBureauDocument() const;
    void SetBureauDocument(bool Value);
    // The financial year: the parent's Period split at its first "-".
    QString GetPeriodStart() const;
    QString GetPeriodEnd() const;
    // The group year ("ddmmyyyy"): the stored date, else the parent's period start (end), which is
    // then also stored.
    QString GetYearStart() const;
    QString GetYearEnd() const;
    // Parses the text by the date rules into the stored date (an invalid text clears it).
    void SetYearStart(const QString& Text);
    void SetYearEnd(const QString& Text);
    // The number of the six characters after the "-" of the parent's Period; 0 when none.
    int ParentPeriodEndNumber() const;
    std::uint8_t ParentK3Pending() const;
    // The K3 mode of a new company: 1 for K3, else 2 in a K3 group, else 0.
    std::uint8_t K3ModeForNew(bool K3) const;
    QString GetClientId() const;

    // ---- changes ----
    void BeginUpdate();
    void EndUpdate();
    void Changed();
    // Makes the company the parent company (events 5, 6 and 11); returns it.
    TJuridicalPerson* AddGroupCompany(std::unique_ptr<TJuridicalPerson> Company);
    // Adds the company under the parent (events 5 and 6); returns it. With AskK3 in a K3 group the
    // acquisition date and the K3 choice are asked first; cancelling frees the company and
    // answers nullptr, as does a K3 group without an installed K3 handler.
    TJuridicalPerson* AddOwnedCompany(std::unique_ptr<TJuridicalPerson> Company, bool AskK3);
    // A company whose id the group holds already only raises that company's use count and passes
    // on its K3 mode and acquisition date (the new object is freed); returns the company in the
    // list, nullptr when it was not added.
    TJuridicalPerson* AddCompany(std::unique_ptr<TJuridicalPerson> Company, bool AsParent, bool AskK3);
    // Event 16, then the company's node goes; the company itself only with its last node (event 7).
    // An id that no owned company has changes nothing: the parent is never removed here.
    void RemoveOwnedCompany(const QString& Id);
    void RemoveCompany(const QString& Id) { RemoveOwnedCompany(Id); }
    // One place up or down among the owned companies (event 8 with 1-based positions).
    void MoveCompanyUp(const QString& Id);
    void MoveCompanyDown(const QString& Id);
    // The owned company at that position, moved and selected at its new position.
    void MoveUpAt(int Position);
    void MoveDownAt(int Position);
    int SelectedIndex() const { return m_selectedIndex; }
    // With NotifySelection the document's observers are told (event code 1).
    void SetSelectedIndex(int Index);

    // The company data dialog for a new company, then added as parent or owned company.
    bool NewCompany();
    // The company data dialog for the parent (0) or an owned company; a changed financial year of
    // the parent becomes the group year and is offered to the owned companies (question 337).
    void EditCompany(int Position);
    void EditCompanyById(const QString& Id);
    // Asks before removing an owned company (question 49); the parent offers its dialog (48).
    void DeleteCompanyAsk(int Position);

    // In a K3 group: the K3 checks, the K3 layouts, the acquisition module and the special rows;
    // false when the user cancels or nothing can check the K3 data.
    bool ApplyK3Settings();
    void AddK3DifferenceAccounts();
    void RemoveDifferenceAccounts();
    void ResetSpecialRows();

    // The "FMAndel" field of the group form; SetSharePath takes the form's path.
    void SetSharePath(const TValuePath& FormPath);
    TValuePath SharePath;
    // Takes the shares of a changed share field ("[(id, share), ...]") outside K3 groups; true
    // whenever the change is the share field's.
    bool ApplyShareField(const TDcFieldChange& Change);

    // ---- imports ----
    // Reads a company file into a new company and adds it; nullptr when it was not added.
    TJuridicalPerson* ImportCompanyFile(const QString& FileName, bool AsParent, std::uint8_t SourceKind, bool K3,
                                        bool AskK3);
    // Reads the company with that id again from a company file; nullptr when reading failed.
    TJuridicalPerson* UpdateFromCompanyFile(const QString& Id, const QString& FileName, std::uint8_t Flags);
    // The SIE text of a year-end archive imported as a new company, or taken by the company with
    // CompanyId (UpdateExisting). False, reported with the file and the reason, when the archive
    // cannot be read or has no SIE text, and when no company took it.
    bool UpdateFromYearEndFile(const QString& FileName, bool AsParent, bool K3, bool AskK3,
                               std::uint8_t SourceChosen, bool UpdateExisting, std::uint8_t Flags,
                               const QString& CompanyId);
    bool ImportYearEndFile(const QString& FileName, bool AsParent, bool K3, bool AskK3, std::uint8_t SourceChosen);
    bool UpdateCompanyFromYearEndFile(const QString& CompanyId, const QString& FileName, std::uint8_t Flags,
                                      std::uint8_t SourceChosen);

    // ---- the group-file block ----
    // Nothing is written for a group without parent company.
    void SaveToStream(QIODevice& Stream) const;
    // Reads a block of the file version Version. A block of another tag is left unread, the
    // stream where it was. A damaged block raises EGroupReadError and leaves the list as it was.
    void LoadFromStream(QIODevice& Stream, const QString& Version);

    // The change-event handler (19, 24, 26, 28, 30).
    void OnBroadcast(int Event, void* Data);

    bool NotifySelection = true;
    QString LastYearStart;
    QString LastYearEnd;
    bool FirstYear = false;
    QString BureauText;
    std::function<void()> OnChange;

private:
    struct TLoaded;
    void ReadBlock(TGroupReader& Reader, const QString& Version, TLoaded& Loaded) const;
    void WriteBlock(TGroupWriter& Writer) const;

    TJuridicalPerson* Append(std::unique_ptr<TJuridicalPerson> Company);
    void FreeCompany(TJuridicalPerson* Company);
    int ChildIndexOf(const QString& Id) const;
    void MoveChild(int From, int To);
    bool AskOwnedK3Data(TJuridicalPerson& Company);
    void ApplyNewPeriod(const TbcNewPeriodRec& Record);
    // The parent followed by the owned companies.
    std::vector<TJuridicalPerson*> GroupCompanies() const;
    TJuridicalPerson* CompanyAt(int Position) const;
    void Send(int Event, void* Data = nullptr) const;

    IGroupRoot* m_root;
    std::unique_ptr<TGroup> m_ownershipRoot;
    std::vector<std::unique_ptr<TJuridicalPerson>> m_companies;
    int m_updateCount = 0;
    int m_selectedIndex = 0;
    // The group year as stored; filled from the parent's period when asked for while invalid.
    mutable TZolDate m_yearStart;
    mutable TZolDate m_yearEnd;
};

// The names of the parent and the owned companies in position order; empty without parent.
QStringList CompanyNames(IGroupRoot* Root);
// Opens the help topic of the company list.
void ShowCompanyListHelp();
