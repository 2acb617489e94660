#pragma once

#include "notes/NoteDefinitions.h"

// The root of a notes tree: a company's own note set (plain notes) or the group's notes (sum
// notes with their members). The operations that change members bracket their change with the
// sum note's DisconnectSums and ConnectSums; the model manager passed in holds the tree.
class TNoteManager : public TMd
{
public:
    TNoteManager();
    ~TNoteManager() override;

    const QString& CompanyId() const { return m_companyId; }
    void SetCompanyId(const QString& id) { m_companyId = id; }
    const QString& CompanyName() const { return m_companyName; }
    void SetCompanyName(const QString& name) { m_companyName = name; }
    const QString& FinancialYear() const { return m_financialYear; }
    void SetFinancialYear(const QString& year) { m_financialYear = year; }
    const QStringList& CompanyOrder() const { return m_companyOrder; }
    bool NewVersion() const { return m_newVersion; }
    void SetNewVersion(bool newVersion) { m_newVersion = newVersion; }

    // Moves every note of the source into the sum note of its name and signature.
    void AttachCompanyNotes(TNoteManager& source);
    // Updates the notes held here of the source's company from the source; what is merged leaves
    // the source, the rest stays there for AttachCompanyNotes.
    void MergeCompanyNotes(TModelManager& manager, TNoteManager& source);
    void ConnectAll(TModelManager& manager);
    void DisconnectAll(TModelManager& manager);
    void ChangeCompanyId(const QString& oldId, const QString& newId);
    void RenameCompany(const QString& companyId, const QString& newName);
    void RemoveCompany(TModelManager& manager, const QString& companyId);
    void RemoveNote(TModelManager& manager, TNote* note);
    // A hand-made member of the company, or the adjustment note; false when the user cancels.
    bool AddCompanyNote(TModelManager& manager, TSumNote* sumNote, bool adjust, const QString& companyName,
                        const QString& companyId);
    void RestoreNote(TModelManager& manager, TSumNote* sumNote, TNote* note);
    void MoveToSumNote(TModelManager& manager, TSumNote* target, TNote* note);
    TSumNote* NewSumNote(TModelManager& manager, const QStringList& rowGuids, TNote* note);
    TSumNote* NewSumNoteForRow(TModelManager& manager, const QString& rowGuid, TNote* note);
    void SetCompanyOrder(const QStringList& ids, TModelManager& manager);
    // The same while the tree is disconnected (a tree just read, before ConnectAll).
    void SortByCompanyOrder(const QStringList& ids);
    void StartNewPeriod();
    std::unique_ptr<TNote> CopyNote(const TNote& note) const;
    TSumNote* FindSumNoteFor(const TNote& note) const;
    TNote* FindByOriginalId(const QString& originalId, const QString& companyId) const;
    void CollectCompanyNotes(const QString& companyId, std::vector<TNote*>& list) const;
    // Every row GUID of the top-level sum notes with its sum note.
    void ListRowGuids(std::vector<std::pair<QString, TSumNote*>>& list) const;
    std::vector<TSumNote*> SumNotes() const;

    void ReadXml(const vn::XmlNode& element, const QString& version) override;
    vn::XmlNode WriteXml(vn::XmlNode parent, int options) const override;

private:
    // Reconnects the sum note when it still has members; deletes it otherwise.
    void ReconnectOrDelete(TModelManager& manager, TSumNote* sumNote);

    QString m_companyId;
    QString m_companyName;
    QString m_financialYear;
    QStringList m_companyOrder;
    bool m_newVersion = false;
};
