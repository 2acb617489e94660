#pragma once

#include "group/DcForms.h"
#include "group/SortedAccountList.h"
#include "group/EquityRowHandling.h"
#include "group/ConsolidatedDataXml.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class IGroupRoot;
class TGroupReader;
class TGroupWriter;

// A person of the group model.
class TPerson
{
public:
    virtual ~TPerson() = default;
    virtual bool Equals(const TPerson& other) const { return PersonId == other.PersonId; }
    virtual void Assign(const TPerson& other) { PersonId = other.PersonId; }

    QString PersonId;
};

// Source kinds of a company's figures.
enum TSourceKind : uint8_t { kSourceGroupFile = 0, kSourceCompanyFile = 1, kSourceNone = 2, kSourceYearEnd = 3 };

// One company of a group: identity and address, where its figures came from, its accounts, its
// form instances and its consolidated notes. Held by the company list; tree nodes point to it.
// While it holds a place in the ownership tree (UseCount above 0) its changes are announced as
// change events.
class TJuridicalPerson : public TPerson
{
public:
    explicit TJuridicalPerson(IGroupRoot* root = nullptr);
    ~TJuridicalPerson() override;

    bool Equals(const TPerson& other) const override;
    // Copies the stored and in-memory fields (accounts and forms as copies, never shared).
    void Assign(const TPerson& other) override;

    // Setters that announce the change (event 2, 3, 4 while in use; 29 always).
    void SetCompanyId(const QString& id);
    void SetCompanyName(const QString& name);
    void SetShortName(const QString& name);
    void SetForeign(bool flag);

    TSortedAccountList& Accounts() const { return *m_accounts; }
    std::unique_ptr<TSortedAccountList> CopyAccounts() const;
    // Replaces the accounts by a copy of `list`, then announces it (events 1, 17, 25).
    void SetAccounts(const TSortedAccountList& list);
    void AddAccount(std::unique_ptr<TAccountClass> account);
    void NotifyAccountsReplaced();
    // For 100..999999999, or the K3 pseudo number 22 in account mode; in row mode the accounts by
    // number kept beside the rows. nullptr when absent.
    const TAccountClass* FindAccountByNumber(int32_t number) const;
    // The same account, to change in place.
    TAccountClass* EditAccountByNumber(int32_t number);
    QString GetCurrency() const { return m_accounts->Currency(); }
    bool IsBalanced() const;

    // The ownership share in percent; for a K3 company with an acquisition form, from the form.
    QString GetShare();
    double GetShareValue() const;
    void SetShareValue(double value);

    bool IsK3() const { return K3Mode == 1; }
    void SetK3Mode(uint8_t mode);
    QString GetAcquisitionDate() { return m_forms->GetAcquisitionDate(); }
    void SetAcquisitionDate(const QString& text) { m_forms->SetAcquisitionDate(text); }

    // The company's consolidated notes: the Note elements of its consolidated data.
    TConsolidatedDataXml& Notes() const { return *m_notes; }
    // Clears the notes, adds a copy of every note of `notes`, then announces it (event 31).
    void ReplaceNotes(const TConsolidatedDataXml& notes);
    TConsolidatedDataNoteXml* FindNote(const QString& id) const { return m_notes->FindNote(id); }
    // The notes whose NoteId equals `noteId`, in order.
    std::vector<TConsolidatedDataNoteXml*> NotesWithNoteId(const QString& noteId) const;
    int NoteCount() const { return m_notes->NoteCount(); }
    TConsolidatedDataNoteXml* GetNote(int index) const { return m_notes->GetNote(index); }

    const QStringList& MemoLines() const { return m_memoLines; }
    void SetMemoLines(const QStringList& lines) { m_memoLines = lines; }

    void AddK3DifferenceAccount();
    void RemoveDifferenceAccount();
    // The number after the "-" of Period (6 digits, or 4 digits after "20" when the "-" is the
    // seventh character); 0 when that is not a number.
    int PeriodEndNumber() const;

    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream, const QString& version);
    void SaveToStream(TGroupWriter& writer) const;
    void LoadFromStream(TGroupReader& reader, const QString& version);

    const QString& CompanyId() const { return m_companyId; }
    const QString& Name() const { return m_name; }
    const QString& ShortName() const { return m_shortName; }
    bool IsForeign() const { return m_isForeign; }
    IGroupRoot* Root() const { return m_root; }
    TDcForms& Forms() const { return *m_forms; }
    TSpecialRowHandling& SpecialRows() const { return *m_specialRows; }

    QString ClientNumber, Relation, Share, Address, AddressRecordId, ZipCode, City, Period;
    QString Telephone, MobilePhone, PhoneRecordId1, PhoneRecordId2, EMail, ReferencePerson;
    QString SourceFile, ImportTime, ImportDate;
    // The accounts the reader booked of its own to close a year the company's file left open
    // (2098, 2099 and 8999), marked on the "Saldo" page until the company is read again; empty
    // when the file's year was closed.
    QList<int32_t> ClosingBooked;
    uint8_t ChartOfAccounts = 1;
    uint8_t SourceKind = kSourceCompanyFile;
    uint8_t SourceChosen = 0;
    uint8_t K3Mode = 0;
    uint8_t K3Pending = 0;
    QString ConsolidatedFile, ConsolidatedFileTime, ConsolidatedPeriod;
    int32_t ConsolidatedStamp = 0;
    int32_t UseCount = 0;

private:
    bool InUse() const { return UseCount > 0; }
    void ReplaceAccountList(std::unique_ptr<TSortedAccountList> list);

    IGroupRoot* m_root;
    QString m_companyId, m_name, m_shortName;
    bool m_isForeign = false;
    QStringList m_memoLines;
    std::unique_ptr<TSortedAccountList> m_accounts;
    std::unique_ptr<TDcForms> m_forms;
    std::unique_ptr<TSpecialRowHandling> m_specialRows;
    std::unique_ptr<TConsolidatedDataXml> m_notes;
};
