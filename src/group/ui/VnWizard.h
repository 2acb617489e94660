#pragma once

#include <QDialog>
#include <array>

class IGroupRoot;
class QAction;
class QPushButton;
class QStackedWidget;
class TJuridicalPerson;
class TVnWizardChildForm;
class TVnWizardChildTypeForm;
class TVnWizardData;
class TVnWizardFinalForm;
class TVnWizardManualChildForm;
class TVnWizardManualMotherForm;
class TVnWizardMoreChildrenForm;
class TVnWizardMotherForm;
class TVnWizardPage;
class TVnWizardWelcomeForm;

// The new-group wizard "Vantrolguiden": nine pages that collect the parent company and the group
// companies into the wizard data, and Finish, which imports them all into the group's company list.
class TVnWizard : public QDialog
{
    Q_OBJECT
public:
    enum Page {
        kWelcome = 0,
        kMother = 1,
        kManualMother = 2,
        kChildType = 3,
        kChild = 4,
        kManualChild = 5,
        kMoreChildren = 6,
        kChecking = 7,
        kSummary = 8,
        kPageCount = 9
    };

    TVnWizard(IGroupRoot& root, TVnWizardData& data, QWidget* parent = nullptr);
    ~TVnWizard() override;

    int CurrentPage() const;
    TVnWizardPage* PageAt(int index) const { return m_pages[size_t(index)]; }

    void PreviousActionExecute();
    void NextActionExecute();
    void FinishActionExecute();
    // Enables the four buttons by the current page.
    void UpdateActions();

    TVnWizardWelcomeForm* WelcomeForm = nullptr;
    TVnWizardMotherForm* MotherForm = nullptr;
    TVnWizardManualMotherForm* ManualMotherForm = nullptr;
    TVnWizardChildTypeForm* ChildTypeForm = nullptr;
    TVnWizardChildForm* ChildForm = nullptr;
    TVnWizardManualChildForm* ManualChildForm = nullptr;
    TVnWizardMoreChildrenForm* MoreChildrenForm = nullptr;
    TVnWizardFinalForm* CheckingForm = nullptr;
    TVnWizardFinalForm* SummaryForm = nullptr;

    QAction* PreviousAction = nullptr;
    QAction* NextAction = nullptr;
    QAction* FinishAction = nullptr;
    QAction* CancelAction = nullptr;
    QPushButton* PreviousButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* FinishButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void GoTo(int index);
    void PrepareManualChild();
    void NextFromWelcome();
    void NextFromMoreChildren();

    IGroupRoot& m_root;
    TVnWizardData& m_data;
    QStackedWidget* m_stack = nullptr;
    std::array<TVnWizardPage*, kPageCount> m_pages{};
    bool m_addingMoreChildren = false;
    // ISO dates: the earliest acquisition of a K3 company and the latest of one without K3 typed
    // in so far (empty: none).
    QString m_earliestK3Date;
    QString m_latestNonK3Date;
};

// Sets up the companies of the group document `root` (the current one when nullptr) with the
// wizard, starting from `parent` (the client's company, already the group's parent) or from
// nothing. True when the user finished the wizard, also when the import then failed; false after
// Cancel.
bool RunNewGroupWizard(TJuridicalPerson* parent, IGroupRoot* root = nullptr, QWidget* owner = nullptr);

// What Finish does: the parent company and then every group company of the wizard data imported
// into the root's company list in one pass, under one update of the layouts and one event 17.
void ImportWizardCompanies(IGroupRoot& root, TVnWizardData& data);
