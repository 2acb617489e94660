#pragma once

#include "System/Base/FieldNote.h"
#include "group/ConsolidatedDataXml.h"

#include <memory>
#include <vector>

class TJuridicalPerson;
class TConsolidatedDataVantrolDaughterNoteXml;

// The group variants of the note elements: a group note stands for the parent company's note of
// the same Id; its n-th daughter note and the n-th company amount of each of its fields belong to
// the n-th company the parent owns directly.

// A group note, linked to the company note it stands for.
class TConsolidatedDataVantrolNoteXml : public TConsolidatedDataNoteXml
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("VantrolNote"); }
    bool CanContain(const TXmlObject& child) const override;
    // Also takes the link of another group note.
    void Assign(const vn::Reflectable& source) override;

    TConsolidatedDataNoteXml* CompanyNote() const { return m_companyNote; }
    // Remembers the note and copies its Duplicate, Id, Name, NoteId and NoteNumber.
    void LinkCompanyNote(TConsolidatedDataNoteXml* note);

    TConsolidatedDataVantrolDaughterNoteXml* AddDaughterNote(TJuridicalPerson* company, TConsolidatedDataNoteXml* note,
                                                             bool manuallyMatched);
    int DaughterNoteCount() const;
    TConsolidatedDataVantrolDaughterNoteXml* GetDaughterNote(int index) const;
    // The first daughter note linked to that company; null when none.
    TConsolidatedDataVantrolDaughterNoteXml* FindDaughterNote(const TJuridicalPerson* company) const;
    void ClearDaughterNotes();

private:
    TConsolidatedDataNoteXml* m_companyNote = nullptr;
};

// A field of a group note: one amount per company, the elimination and a field note. Its text is
// the total, recomputed from the amounts, never taken from a file.
class TConsolidatedDataVantrolNoteFieldXml : public TConsolidatedDataNoteFieldXml
{
    VN_REFLECTABLE
    TConsolidatedDataVantrolNoteFieldXml();
    ~TConsolidatedDataVantrolNoteFieldXml() override;
    QString DefaultTagName() const override { return QStringLiteral("VantrolNoteField"); }
    QString GetAttributesText() const override;
    void SetAttribute(const QString& name, const QString& value) override;
    void ReadNode(const vn::XmlNode& node) override;
    void Assign(const vn::Reflectable& source) override;

    int CompanyAmountCount() const { return int(m_companyAmounts.size()); }
    // The amount of the company at Index; 0 outside the list.
    double GetCompanyAmount(int index) const;
    // Grows the list to Index + 1 when needed (new amounts 0), stores the amount, recomputes.
    void SetCompanyAmount(int index, double amount);
    double Elimination() const { return m_elimination; }
    void SetElimination(double amount);
    // Elimination and every company amount 0 (the list keeps its length).
    void ClearAmounts();
    TFieldNote& FieldNote() const { return *m_fieldNote; }
    // Elimination 0, field note empty and every company amount 0.
    bool IsEmpty() const override;
    // The company whose unique field this row was added for; empty otherwise. Never stored.
    const QString& CompanyId() const { return m_companyId; }
    void SetCompanyId(const QString& id) { m_companyId = id; }

private:
    void RecalcTotal();
    QString CompanyAmountsText() const;

    std::vector<double> m_companyAmounts;
    double m_elimination = 0;
    std::unique_ptr<TFieldNote> m_fieldNote;
    QString m_companyId;
};

// The link of a group note to one company's note.
class TConsolidatedDataVantrolDaughterNoteXml : public TConsolidatedDataXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("ConsolidatedDataVantrolDaughterNote"); }
    bool CanContain(const TXmlObject&) const override { return false; }
    // Also takes both links.
    void Assign(const vn::Reflectable& source) override;

    const QString& CompanyId() const { return m_companyId; }
    void SetCompanyId(const QString& value) { m_companyId = value; }
    const QString& Id() const { return m_id; }
    void SetId(const QString& value) { m_id = value; }
    // The same value as Id under the name the year-end program reads.
    const QString& NoteId() const { return m_id; }
    void SetNoteId(const QString& value) { m_id = value; }
    bool ManuallyMatched() const { return m_manuallyMatched; }
    void SetManuallyMatched(bool value) { m_manuallyMatched = value; }

    TJuridicalPerson* Company() const { return m_company; }
    // The link and its id (empty for none).
    void SetCompany(TJuridicalPerson* company);
    TConsolidatedDataNoteXml* Note() const { return m_note; }
    void SetNote(TConsolidatedDataNoteXml* note);

private:
    QString m_companyId;
    QString m_id;
    bool m_manuallyMatched = false;
    TJuridicalPerson* m_company = nullptr;
    TConsolidatedDataNoteXml* m_note = nullptr;
};

// Registers the group note, daughter note and group field classes for reading by tag.
void RegisterNoConsolidatedDataVantrolXmlClasses();
