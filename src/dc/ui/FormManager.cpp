/*
 * Hosts one form in a monitor window, either on its own or docked in another, and can run it as a
 * modal dialog. The constructors only remember the form; the first show event hands it to Replace,
 * which swaps the form, shows its model through the view manager and then frees the old form if no
 * monitor uses it any more. Commands go to the form or its parent, depending on the kind of bridge
 * the current view has. In a modal run, buttons, view manager and close event all report through
 * m_modalResult, which ends the local event loop in Exec.
 */
#include "dc/ui/FormManager.h"

#include "Engines/DuzoModelManager/DuzoViewOptions.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/ZolViewManager.h"
#include "framework/ProtoForm.h"
#include "dc/DuzoForm.h"
#include "dc/FeDuzoViewBridge.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used both as the panel's fixed height and as the extra height asked for when the window is
// fitted to its view, so the two must stay equal.
constexpr int kButtonPanelHeight = 37;
// The OK and Cancel ids also serve as modal results, so neither may be 0, which means that no
// result has been given.
constexpr std::uint16_t kCommandOk = 1;
constexpr std::uint16_t kCommandCancel = 2;
constexpr std::uint16_t kCommandHelp = 9;

QPushButton* NewButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    button->setFont(font);
    button->setFixedSize(79, 25);
    return button;
}

} // namespace

TFormManager::TFormManager(QWidget* owner, bool embedded, std::uint8_t borderMode, std::uint32_t flags,
                           TProtoGroup* form)
    : TProtoMonitor(owner, QString::fromLatin1(kMonitorName))
{
    // A modal data-entry dialog replaces the non-modal information window.
    if (borderMode == 2)
        if (IMessageDialogs* dialogs = GetMessageDialogs())
            dialogs->CloseInfoWindow();
    m_embedded = embedded;
    m_flags = flags;
    m_initialForm = form;
    BuildWindow();
    SetBorderMode(borderMode);
    if (borderMode == 2 && (flags & formflags::kSizeableModal))
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

TFormManager::TFormManager(QWidget* owner, std::uint32_t flags, TProtoGroup* form, TProtoMonitor* parentMonitor,
                           QWidget* host)
    : TProtoMonitor(owner, parentMonitor, QString::fromLatin1(kMonitorName), host)
{
    m_flags = flags;
    m_initialForm = form;
    BuildWindow();
    SetBorderMode(1);
}

TFormManager::~TFormManager()
{
    // Set before the view closes: OnViewClosed would otherwise call close() on a window that is
    // being destroyed.
    m_destroying = true;
    if (m_viewManager)
        m_viewManager->CloseActiveView(m_modalResult);
    TProtoForm* released = nullptr;
    // Swapping in nullptr gives up this monitor's use of the form. The view has been closed
    // before, so the form can then be freed.
    SwapForm(nullptr, released);
    ReleaseForm(released);
    hide();
}

void TFormManager::BuildWindow()
{
    setWindowTitle(QString());
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    resize(546, 332);

    m_viewManager = new TZOLViewManager(this);
    // A result reported by the view goes to the outermost monitor, since a docked one has no modal
    // loop of its own to end.
    m_viewManager->OnCloseModal = [this](TZOLViewManager*, int result) { SetResultOfTop(result); };
    m_viewManager->OnUpdateTitle = [this](TZOLViewManager*, const QString& title) { setWindowTitle(title); };
    m_viewManager->OnViewClosed = [this](TZOLViewManager*) {
        if (!m_destroying)
            close();
    };

    m_buttonPanel = new QWidget(this);
    m_buttonPanel->setObjectName(QStringLiteral("pnlModalButtons"));
    m_buttonPanel->setFixedHeight(kButtonPanelHeight);
    m_okCancelPanel = new QWidget(m_buttonPanel);
    m_okCancelPanel->setObjectName(QStringLiteral("okCancelPanel"));
    m_okCancelPanel->setFixedWidth(185);
    m_helpPanel = new QWidget(m_buttonPanel);
    m_helpPanel->setObjectName(QStringLiteral("HelpButtonPanel"));
    m_helpPanel->setFixedWidth(84);
    m_okButton = NewButton(QStringLiteral("&OK"), m_okCancelPanel);
    m_cancelButton = NewButton(QStringLiteral("&Cancel"), m_okCancelPanel);
    m_helpButton = NewButton(QStringLiteral("&Help"), m_helpPanel);
    auto* okCancel = new QHBoxLayout(m_okCancelPanel);
    okCancel->addWidget(m_okButton);
    okCancel->addWidget(m_cancelButton);
    auto* help = new QHBoxLayout(m_helpPanel);
    help->addWidget(m_helpButton);
    auto* buttons = new QHBoxLayout(m_buttonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(m_okCancelPanel);
    buttons->addWidget(m_helpPanel);
    // Hidden from the start; DoShow decides from the view's proxy whether a modal window needs it.
    m_buttonPanel->hide();
    connect(m_okButton, &QPushButton::clicked, this, [this] { ButtonCommand(kCommandOk); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { ButtonCommand(kCommandCancel); });
    connect(m_helpButton, &QPushButton::clicked, this, [this] { ButtonCommand(kCommandHelp); });

    auto* layout = new QVBoxLayout(this);
    // Without margins and spacing the window's height is exactly view plus panel, which the
    // fitting in DoShow counts on.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_viewManager, 1);
    layout->addWidget(m_buttonPanel);
}

TDuzoView* TFormManager::CurrentView() const
{
    // Gives nullptr for a missing view manager, for no active view and for a view of another type,
    // so callers need just one test.
    return m_viewManager ? qobject_cast<TDuzoView*>(m_viewManager->GetActiveView()) : nullptr;
}

IDuzoViewBridge* TFormManager::Bridge() const
{
    TDuzoView* view = CurrentView();
    // The pointer is borrowed from the view and should not be kept beyond the current call.
    return view ? view->Bridge().get() : nullptr;
}

TProtoDCForm* TFormManager::ShownDcForm() const
{
    return dynamic_cast<TProtoDCForm*>(m_shownForm);
}

TFeDuzoViewBridge* TFormManager::FeBridge() const
{
    IDuzoViewBridge* bridge = Bridge();
    return bridge ? dynamic_cast<TFeDuzoViewBridge*>(bridge->GetObject()) : nullptr;
}

// ---- showing a form ----

void TFormManager::showEvent(QShowEvent* event)
{
    TProtoMonitor::showEvent(event);
    // Hiding and showing the window again must not load the initial form once more, as Replace may
    // have brought in another since.
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        DoShow();
    }
}

void TFormManager::DoShow()
{
    setWindowIcon(QIcon(QStringLiteral(":/icons/MonIcon_DataEntryMntr.png")));
    // Comes first, because the button choice and the fitted size below are asked of the view it
    // creates.
    Replace(m_initialForm, m_flags);
    if (BorderMode() != 2)
        return;
    TDuzoView* view = CurrentView();
    const int asked = view && view->Proxy() ? view->Proxy()->ModalPanelButtons() : TFormProxy::mpbNone;
    // isVisibleTo tells whether the panel would show along with this window, even if the window
    // itself is not on screen yet.
    const bool panel = m_buttonPanel->isVisibleTo(this) || asked != TFormProxy::mpbNone;
    m_buttonPanel->setVisible(panel);
    m_helpPanel->setVisible(panel && asked == TFormProxy::mpbOkCancelHelp);
    // With mpbOkCancelHelp the panel and its help part appear and 37 pixels are added to the
    // view's height; with no panel nothing is added.
    if (view)
        resize(view->FitSize(0, panel ? kButtonPanelHeight : 0));
}

// Makes the form the shown one and moves this monitor's use count from the old form to the new.
// The old form is handed back in released only when its count has dropped to 0; freeing it is left
// to the caller. If two monitors show it, the count goes from 2 to 1 and released stays nullptr.
void TFormManager::SwapForm(TProtoForm* form, TProtoForm*& released)
{
    released = nullptr;
    // Showing the same form again must not touch the count, or the form could be released while
    // still in use.
    if (form == m_shownForm)
        return;
    if (TProtoDCForm* old = ShownDcForm()) {
        old->SetMonitorUseCount(old->MonitorUseCount() - 1);
        if (old->MonitorUseCount() == 0) {
            // Detaches the monitor from the form before the caller may free it.
            SetGroup(nullptr);
            released = old;
        }
    }
    m_shownForm = form;
    SetGroup(form);
    if (auto* dcForm = dynamic_cast<TProtoDCForm*>(form)) {
        if (auto* duzoForm = dynamic_cast<TDuzoForm*>(form))
            m_shownPath = duzoForm->ValuePath();
        dcForm->SetMonitorUseCount(dcForm->MonitorUseCount() + 1);
    } else {
        // Overwrites the first word, so that the path of the form shown before no longer matches
        // in IsMonitorOf.
        m_shownPath.Words[0] = -1;
    }
}

void TFormManager::ReleaseForm(TProtoForm* form)
{
    if (!form)
        return;
    // A form in a collection must be removed by that collection, which would otherwise keep a
    // pointer to freed memory; only a form without a parent is deleted directly.
    if (TProtoGroup* collection = form->Parent())
        collection->RemoveAndFree(form);
    else
        delete form;
}

void TFormManager::Replace(TProtoGroup* document, std::intptr_t viewParameter)
{
    auto* form = dynamic_cast<TProtoForm*>(document);
    TProtoForm* released = nullptr;
    // The old form is only detached here and must live on until the view has been switched, since
    // the old view still shows its model.
    SwapForm(form, released);
    m_flags = std::uint32_t(viewParameter);
    std::unique_ptr<TDuzoViewOptions> options = BuildViewOptions(form);
    if (form)
        if (std::shared_ptr<IZOLModel> model = form->GetModel())
            m_viewManager->ShowModelView(model, options.get());
    ReleaseForm(released);
    // Runs after the view is shown, because the page number comes from the new view's bridge.
    // Modal and embedded windows are not entered in the navigator.
    if (form && BorderMode() != 2 && !m_embedded)
        if (IDuzoViewBridge* bridge = Bridge())
            form->AddToNavigator(bridge->GetPageNo());
}

bool TFormManager::IsMonitorOf(TProtoGroup* group)
{
    if (!group)
        return false;
    IDuzoViewBridge* bridge = Bridge();
    // With an engine bridge forms are compared by the first three words of their paths, so two
    // objects with equal words count as the same form: 5, 2, 1 matches 5, 2, 1 but not 5, 2, 3.
    // Otherwise the object itself must be the shown one.
    if (bridge && bridge->IsEngineBridge()) {
        auto* form = dynamic_cast<TDuzoForm*>(group);
        // The conditional yields a temporary, whose life the reference extends. The test of form
        // in the return keeps the empty path from being compared.
        const TValuePath& path = form ? form->ValuePath() : TValuePath{};
        return form && path.Words[0] == m_shownPath.Words[0] && path.Words[1] == m_shownPath.Words[1] &&
               path.Words[2] == m_shownPath.Words[2];
    }
    return group == m_shownForm;
}

// ---- commands and modal runs ----

void TFormManager::HandleCommand(TMessage& message)
{
    IDuzoViewBridge* bridge = Bridge();
    if (!bridge)
        return;
    // An engine form gets the command together with its current page; any other form leaves it to
    // its parent group. Without a bridge the command is dropped.
    if (bridge->IsEngineBridge()) {
        if (TProtoDCForm* form = ShownDcForm())
            form->HandleFormCommand(bridge->GetPageNo(), message);
    } else if (m_shownForm && m_shownForm->Parent()) {
        m_shownForm->Parent()->HandleCommand(message);
    }
}

void TFormManager::Notify(TProtoGroup*, int event, std::intptr_t data)
{
    // Event 0 with data is a request for a date; other events are ignored.
    if (event != 0 || !data)
        return;
    auto& request = *reinterpret_cast<TDateRequestRecord*>(data);
    // The answer is written into the sender's record. Without a view the date there stays as it
    // was.
    if (TDuzoView* view = CurrentView())
        request.Date = view->Commands().PickDate(request.FieldNo, request.Date);
}

QString TFormManager::GetDescription()
{
    TDuzoView* view = CurrentView();
    return view ? view->Commands().GetHelpTopic() : QString();
}

void TFormManager::ButtonCommand(std::uint16_t id)
{
    // The command is handled before a result is set, and the id is then read back from the message
    // instead of the argument. Help sets no result, so the dialog stays open.
    TMessage message{kWmCommand, id, 0, 0};
    HandleMessage(message);
    if (id == kCommandOk || id == kCommandCancel)
        SetResultOfTop(CommandId(message));
}

void TFormManager::SetResultOfTop(int result)
{
    // A docked monitor passes the result up; if the top monitor is not a TFormManager, it falls
    // back to itself.
    auto* top = Docked() ? dynamic_cast<TFormManager*>(TopMonitor()) : this;
    (top ? top : this)->SetModalResult(result);
}

void TFormManager::SetModalResult(int result)
{
    m_modalResult = result;
    // A result of 0 is stored but does not end the run. Outside a modal run there is no loop and
    // the value is just kept.
    if (result != 0 && m_modalLoop)
        m_modalLoop->quit();
}

int TFormManager::Exec(QWidget*)
{
    QEventLoop loop;
    m_modalLoop = &loop;
    // Cleared before show(), since showing the form may already set a result.
    m_modalResult = 0;
    setWindowModality(Qt::ApplicationModal);
    show();
    // quit() has no effect on a loop that is not yet running, so a result set during show() must
    // skip exec(), or the run would not end.
    if (m_modalResult == 0)
        loop.exec();
    // The loop lives on this function's stack; a pointer left behind would dangle and make
    // closeEvent believe a run is still active.
    m_modalLoop = nullptr;
    hide();
    return m_modalResult;
}

void TFormManager::ExecDone(int result, bool)
{
    // Closes the view with the result in a modal window; other border modes ignore the call.
    if (BorderMode() == 2)
        m_viewManager->CloseActiveView(result);
}

void TFormManager::focusInEvent(QFocusEvent* event)
{
    TProtoMonitor::focusInEvent(event);
    // During destruction the view may be on its way out and must not be given the focus.
    if (m_destroying)
        return;
    if (TDuzoView* view = CurrentView())
        view->setFocus();
}

void TFormManager::closeEvent(QCloseEvent* event)
{
    // The window's Close item cancels a modal run and leaves the ending to it.
    if (BorderMode() == 2 && m_modalLoop) {
        // Ending the loop lets Exec hide the window and return Cancel; the ignored event keeps Qt
        // from closing it first.
        SetModalResult(kCommandCancel);
        event->ignore();
        return;
    }
    TProtoMonitor::closeEvent(event);
}

#include "moc_FormManager.cpp"
