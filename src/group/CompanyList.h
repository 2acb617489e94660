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

    explicit TCompanyList(IGroupRoot* root);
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
    TJuridicalPerson* GetChildCompany(int index) const;
    int GetCompanyCount() const;
    // The first company with the id (case-sensitive); nullptr when none.
    TJuridicalPerson* FindCompany(const QString& id) const;
    TJuridicalPerson* FindCompanyByName(const QString& name) const;
    // The first of parent and owned companies, in position order, with that form instance.
    TJuridicalPerson* FindCompanyByForm(const QString& formName, int32_t instance) const;
    // 0 the parent, n the n-th owned company, -1 when not found.
    int IndexOfCompany(const QString& id) const;
    bool IsK3Group() const;
    bool AllOwnedAreK3() const;
    bool IsBureauDocument() const;
    void SetBureauDocument(bool value);
    // The financial year: the parent's Period split at its first "-".
    QString GetPeriodStart() const;
    QString GetPeriodEnd() const;
    // The group year ("ddmmyyyy"): the stored date, else the parent's period start (end), which is
    // then also stored.
    QString GetYearStart() const;
    QString GetYearEnd() const;
    // Parses the text by the date rules into the stored date (an invalid text clears it).
    void SetYearStart(const QString& text);
    void SetYearEnd(const QString& text);
    // The number of the six characters after the "-" of the parent's Period; 0 when none.
    int ParentPeriodEndNumber() const;
    std::uint8_t ParentK3Pending() const;
    // The K3 mode of a new company: 1 for K3, else 2 in a K3 group, else 0.
    std::uint8_t K3ModeForNew(bool k3) const;
    QString GetClientId() const;

    // ---- changes ----
    void BeginUpdate();
    void EndUpdate();
    void Changed();
    // Makes the company the parent company (events 5, 6 and 11); returns it.
    TJuridicalPerson* AddGroupCompany(std::unique_ptr<TJuridicalPerson> owned);
    // Adds the company under the parent (events 5 and 6); returns it. With `askK3` in a K3 group the
    // acquisition date and the K3 choice are asked first; cancelling frees the company and
    // answers nullptr, as does a K3 group without an installed K3 handler.
    TJuridicalPerson* AddOwnedCompany(std::unique_ptr<TJuridicalPerson> owned, bool askK3);
    // A company whose id the group holds already only raises that company's use count and passes
    // on its K3 mode and acquisition date (the new object is freed); returns the company in the
    // list, nullptr when it was not added.
    TJuridicalPerson* AddCompany(std::unique_ptr<TJuridicalPerson> company, bool asParent, bool askK3);
    // Event 16, then the company's node goes; the company itself only with its last node (event 7).
    // An id that no owned company has changes nothing: the parent is never removed here.
    void RemoveOwnedCompany(const QString& id);
    void RemoveCompany(const QString& id) { RemoveOwnedCompany(id); }
    // One place up or down among the owned companies (event 8 with 1-based positions).
    void MoveCompanyUp(const QString& id);
    void MoveCompanyDown(const QString& id);
    // The owned company at that position, moved and selected at its new position.
    void MoveUpAt(int position);
    void MoveDownAt(int position);
    int SelectedIndex() const { return m_selectedIndex; }
    // With NotifySelection the document's observers are told (event code 1).
    void SetSelectedIndex(int index);

    // The company data dialog for a new company, then added as parent or owned company.
    bool NewCompany();
    // The company data dialog for the parent (0) or an owned company; a changed financial year of
    // the parent becomes the group year and is offered to the owned companies (question 337).
    void EditCompany(int position);
    void EditCompanyById(const QString& id);
    // Asks before removing an owned company (question 49); the parent offers its dialog (48).
    void DeleteCompanyAsk(int position);

    // In a K3 group: the K3 checks, the K3 layouts, the acquisition module and the special rows;
    // false when the user cancels or nothing can check the K3 data.
    bool ApplyK3Settings();
    void AddK3DifferenceAccounts();
    void RemoveDifferenceAccounts();
    void ResetSpecialRows();

    // The "FMAndel" field of the group form; SetSharePath takes the form's path.
    void SetSharePath(const TValuePath& formPath);
    TValuePath SharePath;
    // Takes the shares of a changed share field ("[(id, share), ...]") outside K3 groups; true
    // whenever the change is the share field's.
    bool ApplyShareField(const TDcFieldChange& change);

    // ---- imports ----
    // Reads a company file into a new company and adds it; nullptr when it was not added.
    TJuridicalPerson* ImportCompanyFile(const QString& fileName, bool asParent, std::uint8_t sourceKind, bool k3,
                                        bool askK3);
    // Reads the company with that id again from a company file; nullptr when reading failed.
    TJuridicalPerson* UpdateFromCompanyFile(const QString& id, const QString& fileName, std::uint8_t flags);
    // The SIE text of a year-end archive imported as a new company, or taken by the company with
    // `companyId` (`updateExisting`). False, reported with the file and the reason, when the archive
    // cannot be read or has no SIE text, and when no company took it.
    bool UpdateFromYearEndFile(const QString& fileName, bool asParent, bool k3, bool askK3,
                               std::uint8_t sourceChosen, bool updateExisting, std::uint8_t flags,
                               const QString& companyId);
    bool ImportYearEndFile(const QString& fileName, bool asParent, bool k3, bool askK3, std::uint8_t sourceChosen);
    bool UpdateCompanyFromYearEndFile(const QString& companyId, const QString& fileName, std::uint8_t flags,
                                      std::uint8_t sourceChosen);

    // ---- the group-file block ----
    // Nothing is written for a group without parent company.
    void SaveToStream(QIODevice& stream) const;
    // Reads a block of the file version `version`. A block of another tag is left unread, the
    // stream where it was. A damaged block raises EGroupReadError and leaves the list as it was.
    void LoadFromStream(QIODevice& stream, const QString& version);

    // The change-event handler (19, 24, 26, 28, 30).
    void OnBroadcast(int event, void* data);

    bool NotifySelection = true;
    QString LastYearStart;
    QString LastYearEnd;
    bool FirstYear = false;
    QString BureauText;
    std::function<void()> OnChange;

private:
    struct TLoaded;
    void ReadBlock(TGroupReader& reader, const QString& version, TLoaded& loaded) const;
    void WriteBlock(TGroupWriter& writer) const;

    TJuridicalPerson* Append(std::unique_ptr<TJuridicalPerson> owned);
    void FreeCompany(TJuridicalPerson* company);
    int ChildIndexOf(const QString& id) const;
    void MoveChild(int from, int to);
    bool AskOwnedK3Data(TJuridicalPerson& company);
    void ApplyNewPeriod(const TbcNewPeriodRec& record);
    // The parent followed by the owned companies.
    std::vector<TJuridicalPerson*> GroupCompanies() const;
    TJuridicalPerson* CompanyAt(int position) const;
    void Send(int event, void* data = nullptr) const;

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
QStringList CompanyNames(IGroupRoot* root);
// Opens the help topic of the company list.
void ShowCompanyListHelp();
