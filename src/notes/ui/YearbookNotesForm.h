#pragma once

#include "framework/ui/ProtoMonitor.h"
#include "group/VnDocumentNavigator.h"
#include "notes/ui/NoteForm.h"
#include "notes/ui/YearbookPrnPage.h"

#include <QTreeWidget>

class QAction;
class QMenu;
class QCheckBox;
class QComboBox;
class QStackedWidget;
class TNote;
class TRowManager;
class TRMRow;
class TVnNoteManager;
class TVnRoot;

// The view's place in the navigation history: "Summera &noter" of the group document.
class TVnYearbookNotesDocumentNavigator : public TVnBaseDocumentNavigator
{
public:
    explicit TVnYearbookNotesDocumentNavigator(int rootId);
    bool IsSameAs(TVnBaseDocumentNavigator* other) override;
};

// A tree of the yearbook notes view whose notes can be dragged onto rows and sum notes; the form
// decides what a drop means.
class TYearbookTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(QTreeWidgetItem* item)> OnBeginDrag;
    std::function<bool(QTreeWidgetItem* target)> OnCanDrop;
    std::function<void(QTreeWidgetItem* target)> OnDrop;

protected:
    void startDrag(Qt::DropActions actions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The docked view of the group's yearbook notes ("Notöversikt"): the sum notes under the rows of
// the income statement, the balance sheet or the cash flow, the notes connected to no row, or a
// note list filtered by company.
class TVnYearbookNotesForm : public TProtoMonitor
{
    Q_OBJECT
public:
    static constexpr int kMonitorClass = 28;
    TVnYearbookNotesForm(QWidget* owner, TVnNoteManager* manager, QWidget* host);
    ~TVnYearbookNotesForm() override;

    void Notify(TProtoGroup* sender, int event, std::intptr_t data) override;
    void Replace(TProtoGroup* document, std::intptr_t viewParameter) override;
    int MonitorClass() override { return kMonitorClass; }
    bool WantsDialogKeys() override { return false; }

    QComboBox* ViewChooser() const { return m_choice; }
    QComboBox* CompanyChooser() const { return m_company; }
    QCheckBox* ShowUnconnected() const { return m_showUnconnected; }
    TYearbookTreeWidget* RowsTree() const { return m_rows; }
    TYearbookTreeWidget* UnconnectedTree() const { return m_unconnected; }
    QTreeWidget* NoteList() const { return m_noteList; }
    QAction* Action(const QString& text) const;
    // The pop-up menu of the trees.
    QMenu* TreeMenu() const { return m_treeMenu; }
    const TShowCallbacks& ShowCallbacks() const { return m_callbacks; }
    // The note or sum note an item shows; nullptr for rows and headings.
    static TNote* NoteOf(const QTreeWidgetItem* item);
    // A drag of the item's note ending on the target, as a drop does; false when refused.
    bool DragNote(QTreeWidgetItem* source, QTreeWidgetItem* target);
    void Refresh();
    // What the printout shows: the current tree, then the notes connected to no row.
    std::vector<TYearbookPrintLine> PrintLines() const;
    void Print(bool preview);

private:
    void BuildForm();
    void Initialise(int viewChoice);
    void SavePosition();
    void RestorePosition(QTreeWidget* tree, int choice);
    void FillRowsTree();
    void FillUnconnectedTree();
    void FillNoteList();
    void AddRow(QTreeWidgetItem* parent, TRMRow* row, TRowManager& layout,
                const std::vector<std::pair<QString, class TSumNote*>>& guids);
    QTreeWidgetItem* AddNote(QTreeWidgetItem* parent, QTreeWidget* tree, TNote* note, bool bold);
    TRowManager* ChosenLayout() const;
    QTreeWidget* FocusedTree() const;
    void BeginDrag(QTreeWidgetItem* item);
    bool CanDrop(QTreeWidgetItem* target) const;
    void AddNewNote();
    void EditNote();
    void RestoreNotes();
    void DeleteNote();
    void FillCallbacks();
    bool SelectRows(QStringList& rowGuids, QStringList& items, bool multiple);
    void ShowRows(QStringList& rowGuids, QStringList& items);
    QWidget* CreateReviewPage(TNote& note, QWidget* host);
    // The group total of a layout row, as the rows tree shows it; empty when there is none.
    QString RowTotalText(TRMRow& row, TRowManager& layout) const;
    void ShowMoreOrLess(bool more);
    void UpdateControls();

    TVnNoteManager* m_manager = nullptr;
    QComboBox* m_choice = nullptr;
    QComboBox* m_company = nullptr;
    QCheckBox* m_showUnconnected = nullptr;
    QStackedWidget* m_pages = nullptr;
    TYearbookTreeWidget* m_rows = nullptr;
    TYearbookTreeWidget* m_unconnected = nullptr;
    QTreeWidget* m_noteList = nullptr;
    QList<QAction*> m_actions;
    QMenu* m_treeMenu = nullptr;
    TShowCallbacks m_callbacks;
    QStringList m_companyIds;
    QTreeWidgetItem* m_dragItem = nullptr;
    TNote* m_dragNote = nullptr;
    bool m_rebuilding = false;
    bool m_dialogOpen = false;
};

// Registers the view as the monitor of document type 29.
void RegisterYearbookNotesUi();
// "Ta bort företagets noter": the removal dialog over the group's note manager.
void RunRemoveCompanyNotes(TVnRoot& root, QWidget* parent);
