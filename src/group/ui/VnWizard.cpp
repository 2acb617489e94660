/*
 * Steps the user through nine pages of a modal dialog that share one TVnWizardData, and imports
 * the collected companies at the end. Next stores what a collecting page holds and chooses the
 * following page from the data; Previous moves without storing. Moves between pages go through
 * GoTo, which leaves the old page, enters the new one and refreshes the actions. RunNewGroupWizard
 * owns the data, fills it from an existing parent and runs the dialog while a files provider
 * points at that data.
 */
#include "group/ui/VnWizard.h"

#include "System/Base/DateTimeValue.h"
#include "group/CompanyFiles.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/VnSettings.h"
#include "group/ui/VnWizardData.h"
#include "group/ui/VnWizardFilePages.h"
#include "group/ui/VnWizardFinalForm.h"
#include "group/ui/VnWizardPages.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Makes a button follow its action: a click triggers the action, and each change of the action
// copies its enabled state back. Text and tooltip are copied just once, so changing them on the
// action later does not show on the button.
QPushButton* ActionButton(QAction* action)
{
    auto* button = new QPushButton(action->text());
    button->setToolTip(action->toolTip());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

} // namespace

TVnWizard::TVnWizard(IGroupRoot& root, TVnWizardData& data, QWidget* parent)
    : QDialog(parent), m_root(root), m_data(data)
{
    setWindowTitle(QStringLiteral("Vantrolguiden"));
    // The order must match the Page enum, because a page constant serves as index both here and in
    // m_stack.
    m_pages = {WelcomeForm = new TVnWizardWelcomeForm(data),
               MotherForm = new TVnWizardMotherForm(data),
               ManualMotherForm = new TVnWizardManualMotherForm(data),
               ChildTypeForm = new TVnWizardChildTypeForm(data),
               ChildForm = new TVnWizardChildForm(data),
               ManualChildForm = new TVnWizardManualChildForm(data),
               MoreChildrenForm = new TVnWizardMoreChildrenForm(data),
               CheckingForm = new TVnWizardFinalForm(data, false),
               SummaryForm = new TVnWizardFinalForm(data, true)};
    BuildLayout();
    // Hooked up after BuildLayout, since UpdateActions reads m_stack and the actions made there.
    for (TVnWizardPage* page : m_pages)
        page->OnChanged = [this] { UpdateActions(); };
}

TVnWizard::~TVnWizard() = default;

void TVnWizard::BuildLayout()
{
    m_stack = new QStackedWidget;
    for (TVnWizardPage* page : m_pages)
        m_stack->addWidget(page);
    PreviousAction = new QAction(QStringLiteral("< &Föregående"), this);
    PreviousAction->setToolTip(QStringLiteral("Bläddrar bakåt i vantrolguiden"));
    NextAction = new QAction(QStringLiteral("&Nästa >"), this);
    FinishAction = new QAction(QStringLiteral("&Slutför"), this);
    FinishAction->setToolTip(QStringLiteral("Importerar moderbolag och dotterföretag"));
    CancelAction = new QAction(QStringLiteral("&Avbryt"), this);
    CancelAction->setToolTip(QStringLiteral("Avbryt vantrolguiden"));
    connect(PreviousAction, &QAction::triggered, this, &TVnWizard::PreviousActionExecute);
    connect(NextAction, &QAction::triggered, this, &TVnWizard::NextActionExecute);
    connect(FinishAction, &QAction::triggered, this, &TVnWizard::FinishActionExecute);
    connect(CancelAction, &QAction::triggered, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PreviousButton = ActionButton(PreviousAction));
    buttons->addWidget(NextButton = ActionButton(NextAction));
    buttons->addWidget(FinishButton = ActionButton(FinishAction));
    buttons->addWidget(CancelButton = ActionButton(CancelAction));
    NextButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stack);
    layout->addLayout(buttons);
}

int TVnWizard::CurrentPage() const
{
    return m_stack->currentIndex();
}

void TVnWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, as when a minimised window is
    // restored, and must not reset a wizard in progress.
    if (event->spontaneous())
        return;
    m_addingMoreChildren = false;
    // Starting at today, this limit moves only for a K3 acquisition before today; the empty text
    // below sorts before every date, so the first dated company without K3 replaces it.
    m_earliestK3Date = TodayIsoDate();
    m_latestNonK3Date.clear();
    // The opening page is not reached through GoTo, so it is entered here.
    m_pages[size_t(CurrentPage())]->Enter();
    UpdateActions();
}

void TVnWizard::UpdateActions()
{
    const int page = CurrentPage();
    // There is no way back from the child type, manual child and more-children pages;
    // PreviousActionExecute has no case for them either.
    PreviousAction->setEnabled(page == kMother || page == kManualMother || page == kChild || page == kChecking ||
                               page == kSummary);
    NextAction->setEnabled(page < kSummary && m_pages[size_t(page)]->IsValid());
    FinishAction->setEnabled(page == kSummary);
}

// Leave runs only when the page really changes, while Enter runs in either case. Store must come
// before this call: TVnWizardChildForm::Leave empties the chosen grid that its Store reads.
void TVnWizard::GoTo(int index)
{
    TVnWizardPage* leaving = m_pages[size_t(CurrentPage())];
    m_stack->setCurrentIndex(index);
    if (leaving != m_pages[size_t(index)])
        leaving->Leave();
    m_pages[size_t(index)]->Enter();
    UpdateActions();
}

// Called before GoTo, so that the page has the date limits of the companies typed in so far when
// it is entered.
void TVnWizard::PrepareManualChild()
{
    ManualChildForm->Prepare(m_data.K3, m_earliestK3Date, m_latestNonK3Date, !m_root.IsAcquisitionActive());
}

void TVnWizard::NextFromWelcome()
{
    SetImportBalanceZero(WelcomeForm->ImportAccountWithZeroBalanceCheckBox->isChecked());
    WelcomeForm->Store();
    ChildTypeForm->Sources->FromBureauCheckBox->setChecked(WelcomeForm->Sources->FromBureauCheckBox->isChecked());
    GoTo(m_data.MotherImportKind == kWizardManual ? kManualMother : kMother);
}

void TVnWizard::NextFromMoreChildren()
{
    if (!MoreChildrenForm->Yes()) {
        GoTo(m_data.K3 ? kChecking : kSummary);
        return;
    }
    // Remembered so that Previous on the child page returns here and not to the child type page.
    m_addingMoreChildren = true;
    MoreChildrenForm->Store();
    if (m_data.ChildImportKind == kWizardManual) {
        PrepareManualChild();
        GoTo(kManualChild);
        return;
    }
    ChildForm->ClearChosen();
    GoTo(kChild);
}

void TVnWizard::NextActionExecute()
{
    const int page = CurrentPage();
    // The method is public and can be called without the button; the enabled state stands for the
    // page's IsValid.
    if (!NextAction->isEnabled())
        return;
    switch (page) {
    case kWelcome:
        NextFromWelcome();
        return;
    case kMother:
    case kManualMother:
        m_pages[size_t(page)]->Store();
        GoTo(kChildType);
        return;
    case kChildType:
        ChildTypeForm->Store();
        if (m_data.ChildImportKind == kWizardManual) {
            PrepareManualChild();
            GoTo(kManualChild);
        } else {
            GoTo(kChild);
        }
        return;
    case kChild:
        ChildForm->Store();
        GoTo(kMoreChildren);
        return;
    case kManualChild: {
        ManualChildForm->Store();
        // Takes the last child as the one Store has just added, so Children must not be empty
        // here. ISO dates compare as text in date order: a K3 company of 2023-05-10 moves an
        // earliest date of 2024-01-15 back to 2023-05-10, while one of 2024-02-01 leaves it.
        const TCompany& added = *m_data.Children.back();
        if (!added.AcquisitionDate.isEmpty()) {
            if (added.K3 && added.AcquisitionDate < m_earliestK3Date)
                m_earliestK3Date = added.AcquisitionDate;
            else if (!added.K3 && added.AcquisitionDate > m_latestNonK3Date)
                m_latestNonK3Date = added.AcquisitionDate;
        }
        GoTo(kMoreChildren);
        return;
    }
    case kMoreChildren:
        NextFromMoreChildren();
        return;
    case kChecking: {
        std::vector<TK3DateEntry> entries;
        for (const auto& child : m_data.Children)
            entries.push_back({child->AcquisitionDate, child->K3});
        IGroupK3Handler* handler = GroupK3Handler();
        // Without a K3 handler the wizard goes on unchecked; a failed check stays on this page.
        if (!handler || handler->CheckWizardK3Dates(entries, true))
            GoTo(kSummary);
        return;
    }
    default:
        return;
    }
}

void TVnWizard::PreviousActionExecute()
{
    switch (CurrentPage()) {
    case kMother:
    case kManualMother: GoTo(kWelcome); break;
    case kChild: GoTo(m_addingMoreChildren ? kMoreChildren : kChildType); break;
    case kChecking: GoTo(kMoreChildren); break;
    case kSummary: GoTo(kChecking); break;
    default: break;
    }
}

void TVnWizard::FinishActionExecute()
{
    if (CurrentPage() != kSummary)
        return;
    ImportWizardCompanies(m_root, m_data);
    accept();
}

bool RunNewGroupWizard(TJuridicalPerson* parent, IGroupRoot* root, QWidget* owner)
{
    if (!root)
        root = GetVnRoot(true);
    if (!root)
        return false;
    TVnWizardData data;
    data.NewGroup = parent == nullptr;
    if (parent) {
        data.MotherName = parent->Name();
        data.MotherOrgNo = parent->CompanyId().left(TVnWizardData::kOrgNoWidth);
        data.MotherFinancialYear = parent->Period;
        data.MotherShortName = parent->ShortName();
        data.MotherClientNumber = parent->ClientNumber;
        data.K3 = true;
    }
    // The company file lists leave out the files the wizard has taken already.
    TWizardFilesProvider previousFiles = SetWizardFilesProvider([&data] { return data.ChosenFiles(); });
    bool finished = false;
    {
        // The inner block destroys the dialog while data still exists, as the wizard holds a
        // reference to it.
        TVnWizard wizard(*root, data, owner);
        if (parent)
            wizard.ManualMotherForm->FillFromData(false);
        finished = wizard.exec() == QDialog::Accepted;
    }
    // The provider set above captures data by reference, so the earlier one must be back before
    // this function returns.
    SetWizardFilesProvider(std::move(previousFiles));
    TCompanyList* list = root->CompanyList();
    if (finished && list && list->IsK3Group()) {
        if (IGroupK3Handler* handler = GroupK3Handler())
            handler->CheckGroupK3Dates(*list, true);
    }
    return finished;
}

#include "moc_VnWizard.cpp"
