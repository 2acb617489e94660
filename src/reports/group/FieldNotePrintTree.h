#pragma once

#include "System/Base/FieldNoteList.h"
#include "reports/PrintTree.h"

#include <QDialog>
#include <memory>

class QRadioButton;
class TZOLStorageUnit;

// Whether the "All field notes" branch prints its notes in one compact report; kept between runs.
class TFieldNoteMainPrintSettings
{
public:
    bool CompactPrintOut = false;
    void Load();
    void Save() const;
};

// Notes held for one print run only: nothing saves or edits them.
class TDummyFieldNoteList : public TFieldNoteList
{
public:
    void Save() override;
    std::unique_ptr<TFieldNoteShowOptions> CreateShowOptions(const IFieldNotePtr& note,
                                                             const TFieldNotePrintEvent& onPrint,
                                                             const TPrintFieldNoteHeader& onPrintHeader) override;
};

// One note of the branch: a copy of the note, printed on its own unless the branch is compact.
class TFieldNotePrintNode : public TPrintNode
{
public:
    TFieldNotePrintNode(const QString& caption, IFieldNotePtr note, TZOLStorageUnit* unit,
                        TPrintFieldNoteHeader onPrintFieldNoteHeader);
    void Print(bool preview) override;

    IFieldNotePtr Note;
    TZOLStorageUnit* StorageUnit;
    TPrintFieldNoteHeader OnPrintFieldNoteHeader;
};

// The "All field notes" folder; in compact mode it prints the ticked notes in one report.
class TFieldNoteMainPrintNode : public TPrintNode
{
public:
    TFieldNoteMainPrintNode(TZOLStorageUnit* unit, TPrintFieldNoteHeader onPrintFieldNoteHeader);

    bool HasSettings() const override { return true; }
    bool EditSettings() override;
    void Print(bool preview) override;
    void UpdateSettingsText();

    TFieldNoteMainPrintSettings Settings;
    TDummyFieldNoteList CompactList;
    TPrintFieldNoteHeader OnPrintFieldNoteHeader;
    TZOLStorageUnit* StorageUnit;
};

class TFieldnotesPrintOptionsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFieldnotesPrintOptionsForm(QWidget* parent = nullptr);
    QRadioButton* OnePerPageRadioButton = nullptr;
    QRadioButton* CompactRadioButton = nullptr;
};

// The options dialog on the settings; on OK the choice is stored in them and the answer is true.
bool ExecuteFieldNotesPrintOptions(TFieldNoteMainPrintSettings& settings);

// The "All field notes" branch: one node per note of the document's lists, then of the table
// notes. A document without any note gets no field-notes manager made for the tree.
std::unique_ptr<TFieldNoteMainPrintNode> BuildFieldNotePrintNode(TZOLStorageUnit* unit, TFieldNoteList* tableNotes);
