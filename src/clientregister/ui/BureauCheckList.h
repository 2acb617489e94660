#pragma once

#include "System/Base/DateTimeValue.h"
#include "clientregister/BureauFacades.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the caller of the checklist passes: the client's organisation number and fiscal year.
struct TBureauChecklistSettings
{
    QString OrganisationNumber;
    TDateTime PeriodStart = 0;
    TDateTime PeriodEnd = 0;
    QString UserName;
    int Reserved = 0;
};

// One operation type the server offers.
struct TOperationType
{
    int Id = 0;
    bool ServerFlag = false;
    QString Name;
};
// Picks the type shown first: the index in the list, anything outside it the first type.
using TOperationTypeChooser = std::function<int(const std::vector<TOperationType>& types)>;

// One step or check point of the checklist.
struct TOperationBase
{
    int Id = 0;
    bool Completed = false;
    bool NoCheckBox = false;
    QString Name;
    TBureauObject CompletedBy;
    QString CompletedDate;
    TBureauObject CommentedBy;
    QString CommentDate;
    QString Comment;
};

// The simplified status list of one client and fiscal year: the types of work, the tree of its
// steps with their ticks, the year buttons and the comment command.
class TBureauCheckListFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TBureauCheckListFrame(QWidget* parent = nullptr);
    ~TBureauCheckListFrame() override;

    void Init(const TBureauChecklistSettings& settings, TOperationTypeChooser chooser);
    // Selects the step to go on with: after the last ticked one, else the first.
    void ChooseCurrentNode();
    TOperationBase* ItemData(QTreeWidgetItem* item) const;
    // Opens the comment dialog for the selected step.
    void EditNote();

    QLabel* ClientNumberLabel = nullptr;
    QLabel* NameLabel = nullptr;
    QLabel* SsnLabel = nullptr;
    QLabel* FinancialYearLabel = nullptr;
    QComboBox* OperationComboBox = nullptr;
    QToolButton* PrevYearBitBtn = nullptr;
    QToolButton* NextYearBitBtn = nullptr;
    QTreeWidget* TreeView = nullptr;
    QPushButton* EditBitBtn = nullptr;
    QMenu* PopupMenu = nullptr;

    // Where a failure while the window is open goes (the form records it and closes).
    std::function<void(const std::exception&)> OnFailure;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillOperations(int keepId);
    void FillTree();
    void AddItem(const TBureauObject& item, QTreeWidgetItem* parent);
    void UpdateYearButtons();
    void TypeChanged();
    void ChangeYear(bool next);
    void ItemChanged(QTreeWidgetItem* item);
    void Guarded(const std::function<void()>& work);

    std::vector<TOperationType> m_types;
    std::vector<std::unique_ptr<TOperationBase>> m_items;
    bool m_filling = false;
};

// "Förenklad statuslista": the frame above a "Stäng" button.
class TBureauCheckListForm : public QDialog
{
    Q_OBJECT
public:
    TBureauCheckListForm(const TBureauChecklistSettings& settings, TOperationTypeChooser chooser,
                         QWidget* parent = nullptr);

    TBureauCheckListFrame* Frame = nullptr;
    QPushButton* CloseButton = nullptr;
    // The failure that closed the window, if any, and whether it was a lost connection.
    QString FailureMessage;
    bool FailureWasOle = false;
};

// Opens the checklist; after a lost connection the facades are made anew and the window shows
// once more.
void ShowBureauCheckList(const TBureauChecklistSettings& settings, TOperationTypeChooser chooser);
