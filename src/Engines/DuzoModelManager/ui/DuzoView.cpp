/*
 * Implements the frame around one form instance: construction, binding to a model, activation, the
 * shared field editors and the dispatch of notifications. A host first calls SetModel, which takes
 * a copy of the options and creates the bridge, then Activate, which creates the editors, starts
 * listening to the engine and shows a page; Deactivate undoes this in a fixed order. Messages
 * arrive by three routes: engine changes through EngineObserver, model events through one Notify
 * overload and requests from page controls through the other. The current control, the page proxy
 * and the bridge are the state these routes share.
 */
#include "Engines/DuzoModelManager/ui/DuzoView.h"

#include "Engines/DuzoModelManager/VifStyleManager.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/Navigator.h"
#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "System/Base/modelview/ViewNavigator.h"
#include "System/Base/ui/ZolViewManager.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QGridLayout>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The engine's notifications reach the view while it is active.
class TDuzoView::EngineObserver : public INotifyAppObserver
{
public:
    explicit EngineObserver(TDuzoView& view) : m_view(view) {}
    void Notify(quint8 kind, TBinMsgArgObj& message) override
    {
        // The model is read anew on each message because SetModel can replace or clear it while
        // the observer stays the same.
        const TDuzoModel* model = m_view.Model();
        if (kind != 1 || !model)
            return;
        // Instance, form and root must all match, since the engine reports changes of other open
        // forms to the same observer.
        const TBinPathObj& path = message.Path();
        if (path.Inst == model->Instance() && path.Form == m_view.FormNo() && path.Root == model->RootId())
            m_view.FieldChanged(message);
    }

private:
    TDuzoView& m_view;
};

TDuzoView::TDuzoView(QWidget* parent)
    : QWidget(parent), m_options(std::make_unique<TDuzoViewOptions>()),
      m_commands(std::make_unique<TDuzoViewCommands>(*this)),
      m_feCommands(std::make_unique<TDuzoViewFeCommands>(*this)), m_navigator(std::make_unique<TNavigator>()),
      m_engineObserver(std::make_unique<EngineObserver>(*this))
{
    setFocusPolicy(Qt::TabFocus);
    resize(538, 339);
    // The navigator knows controls only by their interface, so it asks here for the kind: push
    // buttons are recognised by class, everything else by its page control tag.
    m_navigator->ControlKind = [](IDuzoControl* control) {
        QObject* object = control ? control->GetControl() : nullptr;
        return dynamic_cast<TButtonCtrl*>(object) ? int(ckPushButton) : PageControlTag(object);
    };
    m_navigator->Beep = [] { QApplication::beep(); };

    m_tabs = new QTabBar(this);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    m_tabs->setFont(arial);
    m_tabs->setVisible(false);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { TabPageSelectorChange(index); });

    m_queryPanel = new QWidget(this);
    m_queryPanel->setFixedWidth(20);
    m_queryPanel->setVisible(false);
    auto* buttons = new QVBoxLayout(m_queryPanel);
    buttons->setContentsMargins(0, 1, 0, 0);
    buttons->setSpacing(0);
    // The four fixed heights add up to 25 + 40 + 40 + 26 = 131 pixels, 132 with the top margin;
    // the stretch added after them keeps the buttons together at the top.
    const auto makeButton = [this, buttons](Qt::ArrowType arrow, int height, auto handler) {
        auto* button = new QToolButton(m_queryPanel);
        button->setArrowType(arrow);
        button->setFixedSize(20, height);
        buttons->addWidget(button);
        connect(button, &QToolButton::clicked, this, handler);
        return button;
    };
    m_firstBtn = makeButton(Qt::UpArrow, 25, [this] { m_commands->FirstPage(); });
    m_prevBtn = makeButton(Qt::LeftArrow, 40, [this] { StepPage(false); });
    m_nextBtn = makeButton(Qt::RightArrow, 40, [this] { StepPage(true); });
    m_lastBtn = makeButton(Qt::DownArrow, 26, [this] { m_commands->LastPage(); });
    buttons->addStretch();

    // Cell (0, 0) stays empty here and takes all the stretch, so the button panel keeps to the
    // right edge and the tabs to the bottom, below both columns.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_queryPanel, 0, 1);
    grid->addWidget(m_tabs, 1, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
}

TDuzoView::~TDuzoView()
{
    // Set before anything else: from here on requests for focus are refused and focus events
    // ignored, so the teardown below cannot activate a field again.
    m_destroying = true;
    EndPrint(true);
    // Done here as well as in Deactivate, because a view may be destroyed while still active and
    // the observer holds a reference to it.
    GetDuzoInterface().Observers().Remove(m_engineObserver.get());
    SetModel(nullptr, nullptr);
    RemoveOwnerCommands(this);
    ReleaseFlyWeights();
}

void TDuzoView::ShowIn(QWidget* parent)
{
    ShowViewControl(this, parent);
}

void TDuzoView::HideView()
{
    HideViewControl(this);
}

TObject* TDuzoView::GetModel()
{
    return m_model.get();
}

void TDuzoView::SetModel(TObject* model, TObject* options)
{
    // The callback captures this view, so it is taken off the old overview before the options that
    // lead to it are replaced.
    if (m_options->QueryOverview)
        m_options->QueryOverview->SetNavigationCallback({});
    // Must run while m_model still holds the old model; the reset below may drop the last
    // reference to it.
    SwitchViewModel(this, m_model.get(), model);
    // The view works on its own copy, so later changes to the caller's object do not reach it.
    // Null or an object of another type gives default options.
    if (auto* given = dynamic_cast<TDuzoViewOptions*>(options))
        m_options = given->Clone();
    else
        m_options = std::make_unique<TDuzoViewOptions>();
    auto* duzoModel = dynamic_cast<TDuzoModel*>(model);
    m_model.reset();
    // The caller passes a plain pointer; looking the model up by form id and instance yields the
    // shared pointer that keeps it alive. When the manager does not find it, the view stays
    // without model and bridge.
    if (duzoModel)
        if (auto manager = std::dynamic_pointer_cast<TDuzoModelManager>(duzoModel->GetModelManager()))
            m_model = manager->FindModel(duzoModel->FormId(), duzoModel->Instance());
    m_formNo = m_model && m_model->Address() ? m_model->Address()->GetBinPath().Form : -1;
    if (m_options->QueryOverview)
        m_options->QueryOverview->SetNavigationCallback([this](int page, int field) { GotoPageField(page, field); });
    m_navigator->SetUseTabStops(m_options->ControlStyle == 0);
    m_bridge.reset();
    if (!m_model)
        return;
    // A host's own bridge is used only when the model carries view data and the callback is set.
    // The callback may leave m_bridge null, hence the check before ViewAttached.
    if (m_model->ViewData() && m_options->OnCreateBridge)
        m_options->OnCreateBridge(m_model->ViewData(), m_options->IsModal, m_bridge);
    else
        m_bridge = CreateDuzoViewBridge(m_model, m_options.get());
    if (m_bridge)
        m_bridge->ViewAttached();
}

void TDuzoView::Activate()
{
    // A repeated call does nothing until Deactivate has cleared the flag, so the observer is added
    // once per activation.
    if (m_activated)
        return;
    m_activated = true;
    // The editors are created on the first activation and kept for later ones. They must exist
    // before ShowPage, because FlyWeight returns null for every kind until then.
    if (!m_fieldEditor) {
        m_fieldEditor = std::make_unique<TFieldFlyWeight>(this, this, m_options->ControlStyle);
        m_toggleEditor = std::make_unique<TToggleFlyWeight>(this, this);
        m_speedEditor = std::make_unique<TSpeedFlyWeight>(this, this);
        m_comboEditor = std::make_unique<TComboFlyWeight>(this, this, m_options->ControlStyle);
    }
    GetDuzoInterface().Observers().Add(m_engineObserver.get());
    // Pages count from 1: a start page of 0 or -1 opens page 1, while 3 opens page 3.
    ShowPage(qMax(m_options->StartPage, 1));
    if (m_options->IsModal && m_bridge)
        m_bridge->BeginModal();
    if (m_options->QueryOverview && m_model)
        m_options->QueryOverview->Load(m_model->FormId());
}

void TDuzoView::Deactivate(int32_t modalResult)
{
    // The observer goes first, so changes caused by leaving the field below no longer come back as
    // FieldChanged.
    GetDuzoInterface().Observers().Remove(m_engineObserver.get());
    if (!m_options->PrintOnly) {
        // The field is given up while the page is still active; only then is the page left, hidden
        // and the view detached. A modal view reports its result last.
        ActivateField(nullptr, 0);
        if (m_bridge) {
            if (m_bridge->IsActivePage())
                m_bridge->LeavePage();
            m_bridge->SetActivePage(false);
            m_bridge->HidePage();
            m_bridge->ViewDetached();
            if (m_options->IsModal)
                m_bridge->EndModal(modalResult, IsOutermostModalLevel());
        }
    }
    m_activated = false;
}

bool TDuzoView::StoreChanges()
{
    CommitEdit();
    return true;
}

void TDuzoView::CommitEdit()
{
    if (!m_currentControl || !m_currentControl->Execute(dcIsEditing, nullptr))
        return;
    // Pointer and field number are saved first, as deactivating may change both. Activating the
    // same control on the same field then puts the user back where they were.
    IDuzoControl* control = m_currentControl;
    const int field = control->GetFieldNo();
    control->Execute(dcDeactivateControl, nullptr);
    TActivateControlParam param(field);
    control->Execute(dcActivateControl, &param);
}

void TDuzoView::AddEventListener(IZOLEventListener* listener)
{
    // Listeners are not owned and must be removed before they are destroyed. One added twice is
    // stored twice, but a single RemoveEventListener erases both entries.
    m_listeners.push_back(listener);
}

void TDuzoView::RemoveEventListener(IZOLEventListener* listener)
{
    std::erase(m_listeners, listener);
}

void TDuzoView::Notify(TObject*, int32_t event, TObject* data)
{
    switch (event) {
    case vnRepaintField:
        if (auto* repaint = dynamic_cast<TDuzoRepaintFieldParam*>(data))
            if (repaint->Page == m_pageNo)
                if (IDuzoControl* control = m_navigator->GetControl(repaint->Field))
                    control->Execute(dcRepaint, nullptr);
        break;
    case vnChangeField:
        if (auto* change = dynamic_cast<TIntegerObject*>(data))
            m_commands->GotoField(change->Value);
        break;
    case vnGetView:
        if (auto* get = dynamic_cast<TDuzoGetViewParam*>(data))
            get->View = this;
        break;
    default:
        break;
    }
}

// Only ocAskForFocus gives a meaningful result, 1 when the field was activated; the other commands
// return 0 and answer, if at all, through their parameter object.
int TDuzoView::Notify(quint8 command, TObject* param)
{
    switch (command) {
    case ocGetFlyWeight:
        if (auto* get = dynamic_cast<TGetFlyWeightParam*>(param))
            get->FlyWeight = FlyWeight(get->Kind);
        return 0;
    case ocAskForFocus:
        if (auto* ask = dynamic_cast<TAskForFocusParam*>(param); ask && !m_destroying)
            return ActivateField(ask->Control, ask->FieldNo) ? 1 : 0;
        return 0;
    case ocFocusMovedTo:
        if (auto* moved = dynamic_cast<TFocusWindowObject*>(param)) {
            auto* window = qobject_cast<QWidget*>(moved->Window);
            // Focus that moves outside the page, for instance to the tabs or to another top-level
            // window, ends the active field; moves between widgets inside the page leave it alone.
            if (!m_proxy || !window || !m_proxy->isAncestorOf(window))
                ActivateField(nullptr, 0);
        }
        return 0;
    case ocNavigateField:
        if (auto* navigate = dynamic_cast<TNavigateParam*>(param))
            Navigate(navigate->FieldNo, navigate->Kind);
        return 0;
    case ocSetNavigateInfo:
        if (auto* info = dynamic_cast<TSetNavigateInfoParam*>(param))
            m_navigator->SetNavigateInfo(*info);
        return 0;
    case ocNotifyMessage:
        if (auto* message = dynamic_cast<TNotifyMessageParam*>(param); message && m_options->OnNotifyMessage)
            m_options->OnNotifyMessage(*message);
        return 0;
    case ocButtonCommand:
        NotifyEventListeners(m_listeners, 0, param);
        return 0;
    case ocLayoutChanged:
        if (m_proxy)
            m_proxy->SetLayoutPending();
        return 0;
    default:
        return 0;
    }
}

bool TDuzoView::IsEnabled()
{
    return window()->isEnabled();
}

QObject* TDuzoView::FlyWeight(int kind) const
{
    switch (kind) {
    case fwField: return m_fieldEditor.get();
    case fwToggle: return m_toggleEditor.get();
    case fwSpeed: return m_speedEditor.get();
    // For this kind callers get the inner combo box, not the object that wraps it.
    case fwCombo: return m_comboEditor ? m_comboEditor->GetComboBox() : nullptr;
    default: return nullptr;
    }
}

void TDuzoView::ReleaseFlyWeights()
{
    if (m_fieldEditor)
        m_fieldEditor->Release();
    if (m_toggleEditor)
        m_toggleEditor->Release();
    if (m_speedEditor)
        m_speedEditor->Release();
    if (m_comboEditor)
        m_comboEditor->Release();
}

// A Qt parent deletes its children, so the editors must be moved off a page before it is deleted,
// or the unique pointers here would dangle.
void TDuzoView::MoveFlyWeightsTo(QWidget* page)
{
    QWidget* combo = m_comboEditor ? m_comboEditor->GetComboBox() : nullptr;
    for (QWidget* editor : {static_cast<QWidget*>(m_fieldEditor.get()), static_cast<QWidget*>(m_toggleEditor.get()),
                            static_cast<QWidget*>(m_speedEditor.get()), combo})
        if (editor) {
            // setParent hides a widget, so its visibility is read before and restored after.
            const bool visible = editor->isVisible();
            editor->setParent(page);
            editor->setVisible(visible);
        }
}

bool TDuzoView::IsQueryDocument() const
{
    return m_bridge && m_bridge->IsQueryDocument();
}

void TDuzoView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_destroying || m_busy || m_options->PrintOnly || !m_bridge)
        return;
    if (m_options->OnShowHint)
        m_options->OnShowHint(QString(), *m_options);
    if (!m_currentControl) {
        // Only the low 16 bits are passed on as the saved field: 0x20005 gives 5.
        FocusOnOpening(m_bridge->GetCurrentFieldNo() & 0xFFFF);
    } else {
        FocusFirst();
    }
    // EnterPage has to come before SetActivePage(true), which would make this test fail. Modal
    // views skip it.
    if (!m_bridge->IsActivePage() && !m_options->IsModal)
        m_bridge->EnterPage();
    m_bridge->SetActivePage(true);
}

void TDuzoView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    const QEvent::Type type = event->type();
    if (type != QEvent::StyleChange && type != QEvent::PaletteChange && type != QEvent::ThemeChange)
        return;
    // A change of the desktop's look arrives as a burst of events: the page styles are renewed once.
    if (m_themeChangePending)
        return;
    m_themeChangePending = true;
    // The zero timer fires once the pending events are handled, and not at all if the view is gone
    // by then. The flag is cleared first, so a change arriving during the restyling schedules
    // another round.
    QTimer::singleShot(0, this, [this] {
        m_themeChangePending = false;
        TVifStyleManager::GetInstance().ReapplyStyle();
        if (m_proxy)
            m_proxy->ThemeChanged();
        update();
    });
}

#include "moc_DuzoView.cpp"
