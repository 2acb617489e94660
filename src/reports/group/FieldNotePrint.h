#pragma once

#include "System/Base/FieldNoteList.h"
#include "reports/ZolReport.h"

class TZOLStorageUnit;

// The texts of the field-note printouts and of their branch in the print tree.
inline const QString kFieldNotesAllFieldNotes = QStringLiteral("All field notes");
inline const QString kFieldNotesCalculations = QStringLiteral("Calculations:");
inline const QString kFieldNotesText = QStringLiteral("Text:");
inline const QString kFieldNotesAmount = QStringLiteral("Amount:");
inline const QString kFieldNotesSum = QStringLiteral("Sum:");
inline const QString kFieldNotesAnnotations = QStringLiteral("Annotations:");
inline const QString kFieldNotesCompactPrintout = QStringLiteral("Compact printout");
inline const QString kFieldNotesOnePerPage = QStringLiteral("One field note per page");

// A field-note report: prints notes and hands each page header to the application's handler.
class TFieldNotesPrintBase : public TZolReport
{
public:
    TFieldNotesPrintBase(TZOLStorageUnit* unit, TDataProviderRef dataProvider, const QString& name,
                         TPrintFieldNoteHeader onPrintFieldNoteHeader);

    TZOLStorageUnit* StorageUnit() const { return m_storageUnit; }
    void PrintPageHeader(int page) override;
    // Title, calculation lines with their sum, and the comment, from the current position.
    void PrintNote(const IFieldNote& note);

private:
    TZOLStorageUnit* m_storageUnit;
    TPrintFieldNoteHeader m_onPrintFieldNoteHeader;
};

// One note.
class TFieldNotesPrint : public TFieldNotesPrintBase
{
public:
    TFieldNotesPrint(TZOLStorageUnit* unit, TDataProviderRef dataProvider, IFieldNotePtr note,
                     TPrintFieldNoteHeader onPrintFieldNoteHeader);
    void PrintBody() override;

private:
    IFieldNotePtr m_note;
};

// Every note of a list under "All field notes", one caption heading per run of equal captions.
class TFieldNotesPrintCompact : public TFieldNotesPrintBase
{
public:
    TFieldNotesPrintCompact(TZOLStorageUnit* unit, TDataProviderRef dataProvider, const TFieldNoteList& list,
                            TPrintFieldNoteHeader onPrintFieldNoteHeader);
    void PrintBody() override;

private:
    const TFieldNoteList& m_noteList;
};

// Prints the report Copies times, or previews it once; nothing for Copies 0 or less.
void PrintOrPreviewFieldNoteReport(const std::shared_ptr<TZolReport>& report, bool preview, int copies);
// Installs the one-note printout as the field-notes model manager's printer.
void RegisterFieldNotePrint();
