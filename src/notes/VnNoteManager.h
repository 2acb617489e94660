#pragma once

#include "framework/ProtoRoot.h"
#include "group/YearbookNotesHook.h"
#include "notes/NoteManager.h"

#include <array>
#include <memory>

class TCompanyList;
class TRowManager;
class TRMRow;

// The two rows outside every layout to which sum notes can be connected like to layout rows.
struct TYearbookSpecialRow
{
    QString Caption;
    QString Guid;
};
const std::array<TYearbookSpecialRow, 2>& YearbookSpecialRows();

// Observer events of the manager's views.
enum TYearbookViewEvent : int { yvePrint = 1, yveRefresh = 2, yvePreview = 3 };

// The group document's annual-report notes: the note model in a model manager, stored in the
// group-file entry "VnNotesArchiveEntry", kept in step with the company list through the group's
// change events, connected to statement rows, and exported for the year-end program. It also
// keeps the view state of the yearbook notes view.
class TVnNoteManager : public TProtoEngine, public IVnYearbookNotes
{
public:
    explicit TVnNoteManager(TVnRoot& root);
    ~TVnNoteManager() override;

    TVnRoot& Root() const { return m_root; }
    TModelManager& ModelManager() const { return *m_modelManager; }
    TNoteManager& Notes() const;

    bool ShowMore() const { return m_showMore; }
    void SetShowMore(bool showMore) { m_showMore = showMore; }
    int ViewChoice() const { return m_viewChoice; }
    void SetViewChoice(int choice) { m_viewChoice = choice; }
    // Per view choice 0 to 3; other choices read 0 and are not written.
    int GetTopRow(int choice) const;
    void SetTopRow(int choice, int value);
    int GetFocusedRow(int choice) const;
    void SetFocusedRow(int choice, int value);

    void LoadFromStream(QIODevice& stream) override;
    void PrepareSave() override;
    // Refused with message 6171 when the open would take more than NotesModelBound for the notes.
    void SaveToStream(QIODevice& stream) override;
    // What opening these notes takes as the open's memory budget counts it, or more: the model,
    // and while the sums are worked out (one table at a time) the work of the largest sum table.
    // The open measures what it read by it, and refuses past NotesModelBound what the save refuses.
    qint64 OpenMemory() const;

    void UpdateCompanyOrder();
    void RemoveCompanyNotes(const QString& companyId);
    // Takes the notes of another note model (a sub-group's), then connects them by captions.
    bool MergeNotes(TModelManager& source, TRowManager* balance, TRowManager* income, TRowManager* cashFlow);
    void ImportNotes(QIODevice& stream, TRowManager* balance, TRowManager* income, TRowManager* cashFlow);
    // Connects every top-level sum note without row to the rows its members' row captions name.
    void ConnectRowsByCaptions(TRowManager* balance, TRowManager* income, TRowManager* cashFlow);
    // Writes the protected zip for the year-end program; the temporary folders go also on failure.
    void ExportNotes(const QString& fileName);
    // The views print what they show.
    void PrintView();

private:
    // What working out the largest sum table takes while the notes open (one is worked out at a time).
    qint64 LargestSumWork() const;
    void HandleBroadcast(int event, void* data);
    // The parent company's id, then every directly owned company's, in the company list's order.
    QStringList CompanyOrderIds() const;

    TVnRoot& m_root;
    std::unique_ptr<TModelManager> m_modelManager;
    bool m_showMore = true;
    std::array<int, 4> m_topRow{};
    std::array<int, 4> m_focusedRow{};
    int m_viewChoice = 0;
};

// The root's note manager, made on first use (nullptr while the notes library is not installed).
TVnNoteManager* GetVnNoteManager(TVnRoot& root);

// The most memory the notes model may take, as a model memory budget counts it (MdTreeMemory):
// the open reads the notes within it, or not at all (message 6178 within 10763), and the save
// refuses notes past it (message 6171). With the notes' XML bound (NotesEntryBound) it keeps the
// open of any file within the memory the program states. Tests set a smaller bound to reach it
// with small groups; the previous bound is returned.
qint64 NotesModelBound();
qint64 SetNotesModelBound(qint64 bound);
// Installs the group's factory of note managers.
void RegisterYearbookNotes();

// Whether a layout row takes notes: a cash-flow row of type 100 to 103 (no statement row class of
// this program accepts them).
bool YearbookRowAcceptsNotes(const TRMRow& row);

// The group's period and, when it has one, the previous period ("ddmmyyyy" texts).
struct TYearbookPeriods
{
    QString Start;
    QString End;
    QString LastStart;
    QString LastEnd;
    bool HasPrevious() const { return !LastStart.isEmpty(); }
};
TYearbookPeriods YearbookPeriodsOf(const TCompanyList* companies);
// The lines of the year settings file "NoteManager.dat"; the value scale is left out unless it
// is 0, 1 or 2.
QStringList YearbookYearSettings(const TYearbookPeriods& periods, int valueScale);
// Connects every top-level sum note without row to the rows its members' row captions name, in
// the balance sheet, the income statement, the cash flow and the special rows.
void YearbookConnectRowsByCaptions(TNoteManager& notes, TRowManager* balance, TRowManager* income,
                                   TRowManager* cashFlow);
// The two heading texts of a period ("ddmmyyyy" texts): a calendar year gives its year alone,
// any other period its start and end by date rule 2.
void YearbookPeriodTexts(const QString& start, const QString& end, QString& text1, QString& text2);
// The end date by date rule 2.
QString YearbookDateText(const QString& date);
