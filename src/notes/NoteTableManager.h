#pragma once

#include "framework/ProtoRoot.h"
#include "group/ConsolidatedDataXml.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/NoteTableHooks.h"

#include <QString>
#include <functional>
#include <memory>

class TCompanyList;
class TJuridicalPerson;
class TVnRoot;

// The group's note tables: for every note of the parent company one group note whose fields hold
// side by side the parent's amount, the amount of each directly owned company, the user's
// elimination and the total. Group notes are built from the notes the companies deliver, linked to
// the matching note of every subsidiary (by note kind, then number or name, or by the user's
// choice), and keep the user's eliminations and field notes across every rebuild. The cash-flow
// note ("KOSA") is kept here too but shown and printed on its own.
class TNoNoteManager : public TProtoEngine, public IVnNoteTable
{
public:
    // Observers hear this after the group notes were replaced or changed by the manager itself
    // (a rebuild, a new period, a deleted company): rows showing the old notes must go.
    static constexpr int kNotesChanged = 1;

    using TNoteList = TConsolidatedDataXml;

    explicit TNoNoteManager(TVnRoot* root);
    ~TNoNoteManager() override;

    TVnRoot* Root() const { return m_root; }
    TNoteList& NoteList() const { return *m_noteList; }
    int NoteCount() const override;
    TConsolidatedDataVantrolNoteXml* GetNote(int index) const override;
    TCompanyList* CompanyList() const;
    TJuridicalPerson* ParentCompany() const;

    bool CashFlowMode() const { return m_cashFlowMode; }
    void SetCashFlowMode(bool value) { m_cashFlowMode = value; }
    int SelectedNote() const { return m_selectedNote; }
    void SetSelectedNote(int index) { m_selectedNote = index; }
    // 0 kroner, 1 thousands, 2 millions.
    int ValueScale() const { return m_valueScale; }
    void SetValueScale(int scale) override;
    std::function<void(TNoNoteManager*)> OnValueScaleChange;

    // Whether the mode shows the note (the cash-flow note alone in cash-flow mode, every other one
    // otherwise).
    bool ShownInMode(const TConsolidatedDataNoteXml& note) const;
    // The display text of an amount in the current unit, with thousand separators; one decimal in
    // millions.
    QString FormatAmount(double amount) const;

    void Rebuild() override;
    // Every link loses its manual mark; the notes are then built again.
    void ResetManualMatching();
    void LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) override;
    // The field-note dialog on the field's note; true when the note's sum became the elimination.
    bool EditFieldNote(TConsolidatedDataVantrolNoteFieldXml& field);
    // Mode 1 prints, any other previews.
    void PrintNoteList(int copies, int mode);

    void HandleBroadcast(int event, void* data);

    // Fills the amounts of column `column` of the group note from the company note.
    void FillCompanyAmounts(const TConsolidatedDataNoteXml& companyNote, TConsolidatedDataVantrolNoteXml& groupNote,
                            int column);
    void MatchNotes();

private:
    void ClearAmounts();
    void RemoveCompanyLinks(const QString& companyId);
    void BuildNotes(TNoteList& oldList);
    void LinkNote(TConsolidatedDataVantrolNoteXml& note, int link);
    void TakeOverEliminations(const TNoteList& oldList);

    TVnRoot* m_root;
    std::unique_ptr<TNoteList> m_noteList;
    bool m_cashFlowMode = false;
    int m_selectedNote = 0;
    int m_valueScale = 0;
};

// The note-list printout; the windows library installs it at start-up. Without it nothing prints.
using TNoteListPrinter = std::function<void(TNoNoteManager& manager, int copies, int mode)>;
void SetNoteListPrinter(TNoteListPrinter printer);
