#pragma once

#include "notes/NoteGroups.h"

#include <QStringList>

// Notes: small documents made of groups. A company note comes from a company's own note set; the
// group keeps one sum note per kind of note, whose groups add up the same groups of its members
// (the company notes and one adjustment note). Two notes match when their names and their
// signatures (the kinds of their groups in order) are equal.

class TStrMd;

class TNote : public TMd
{
public:
    explicit TNote(const QString& id = {});
    ~TNote() override;
    // A note with a new "NoteName" node holding the name.
    static std::unique_ptr<TNote> Create(const QString& id, const QString& name, const QString& noteType);

    const QString& NoteType() const { return m_noteType; }
    void SetNoteType(const QString& type) { m_noteType = type; }
    TStrMd* NoteNameNode() const;
    QString GetNoteName() const;
    void SetNoteName(const QString& name);
    QStringList& RowCaptions() { return m_rowCaptions; }
    const QStringList& RowCaptions() const { return m_rowCaptions; }
    const QString& CompanyName() const { return m_companyName; }
    void SetCompanyName(const QString& name) { m_companyName = name; }
    bool Adjust() const { return m_adjust; }
    void SetAdjust(bool adjust) { m_adjust = adjust; }
    const QString& CompanyId() const { return m_companyId; }
    void SetCompanyId(const QString& id) { m_companyId = id; }
    const QString& OriginalId() const { return m_originalId; }
    void SetOriginalId(const QString& id) { m_originalId = id; }
    bool Removed() const { return m_removed; }
    void SetRemoved(bool removed) { m_removed = removed; }
    bool NotImported() const { return m_notImported; }
    void SetNotImported(bool notImported) { m_notImported = notImported; }

    // The i-th group is the i-th child that is a group.
    int GroupCount() const;
    // The child index of the i-th group; -1 when there is none.
    int GroupIndex(int index) const;
    TBaseGroup* Group(int index) const;
    // Before the i-th group, or after the last one when there is no i-th.
    void InsertGroup(int index, std::unique_ptr<TBaseGroup> group);
    QString Signature() const;

    // The column sums of the note's tables (sub-totals and totals chained over the tables).
    virtual void ConnectSums(TModelManager& manager);
    virtual void DisconnectSums(TModelManager& manager);
    // Moves closing values into opening columns.
    virtual void StartNewPeriod();
    // Takes the name, groups and source data of another note; keeps its own id and state.
    void AssignFrom(TNote& source);
    // The groups' note totals from the last group to the first; false when none contributes.
    bool GetTotal(double& value) const;
    void Print(TReportCallbacks& callbacks) const;

    void ReadXml(const vn::XmlNode& element, const QString& version) override;
    vn::XmlNode WriteXml(vn::XmlNode parent, int options) const override;

private:
    QString m_noteType;
    QStringList m_rowCaptions;
    QString m_companyName;
    bool m_adjust = false;
    QString m_companyId;
    QString m_originalId;
    bool m_removed = false;
    bool m_notImported = false;
};

class TSumNote : public TNote
{
public:
    using TNote::TNote;
    // A sum note for the note: its groups' sum counterparts and an adjustment note.
    static std::unique_ptr<TSumNote> CreateFor(const TNote& note);

    QStringList& RowGuids() { return m_rowGuids; }
    const QStringList& RowGuids() const { return m_rowGuids; }
    // The members: the children that are notes.
    std::vector<TNote*> Members() const;

    void ConnectSums(TModelManager& manager) override;
    void DisconnectSums(TModelManager& manager) override;
    void StartNewPeriod() override;

    void ReadXml(const vn::XmlNode& element, const QString& version) override;
    vn::XmlNode WriteXml(vn::XmlNode parent, int options) const override;

private:
    // Group i of every member that is not removed goes to the sum note's group i.
    void ConnectMembers(TModelManager& manager);

    QStringList m_rowGuids;
};

// The name of an adjustment note.
QString AdjustmentNoteName();

// A plain note with the groups of the source (and with copyValues its values and source data);
// an empty id gives a new one.
std::unique_ptr<TNote> CloneNote(const TNote& note, bool copyValues, const QString& id);
// The first plain, non-adjustment member of that company, removed or not.
TNote* FindMember(const TSumNote& sumNote, const QString& companyId);
// Whether a non-adjustment member exists; when none is left that is not removed the sum note is
// marked removed.
bool HasMembers(TSumNote& sumNote);
// Deletes every other plain, non-adjustment member of the note's company.
void RemoveOtherMembers(TSumNote& sumNote, const TNote* note);
// The sum note and every member but the note take the note's group settings.
void CopyGroupSettings(TSumNote& sumNote, const TNote* note);
// Orders the members by the company order; companies missing from it first, adjustment last.
void SortMembers(TSumNote& sumNote, const QStringList& companyOrder);
