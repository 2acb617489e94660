/*
 * Hosts one view at a time inside a widget and swaps it when another model is to be shown. The
 * model's manager supplies the view, which is then shown, given the model and activated; the view
 * it replaces is hidden and its owner object deleted. Commands with a data object become callbacks
 * or history entries, and global events can close the view or make it store its edits.
 */
#include "System/Base/ui/ZolViewManager.h"

#include "System/Base/SimpleObjects.h"
#include "System/Base/modelview/ViewNavigator.h"
#include "System/Base/modelview/ZolEventManager.h"
#include "System/Base/ui/UIHelpMethods.h"
#include "platform/Log.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

template <class T>
T& DataAs(TObject* data)
{
    auto* typed = dynamic_cast<T*>(data);
    if (!typed)
        RaiseInvalidCast();
    return *typed;
}

// The type is checked before ownership is taken, so data of the wrong type is not freed here.
template <class T>
std::unique_ptr<T> TakeDataAs(TObject* data)
{
    DataAs<T>(data);
    return std::unique_ptr<T>(static_cast<T*>(data));
}

} // namespace

TZOLViewManager::TZOLViewManager(QWidget* parent)
    : QWidget(parent), m_history(std::make_unique<TViewNavigatorList>(this))
{
    GetZOLEventManager().AddListeners({ekModelClosed, ekStorePendingViewEdits}, this);
}

TZOLViewManager::~TZOLViewManager()
{
    // An exception that left the destructor would end the program.
    try {
        CloseActiveView(0);
    } catch (const std::exception& e) {
        // Destruction goes on: the manager's own parent is freeing it.
        vn::LogLine(QStringLiteral("TZOLViewManager: closing the view failed: ") + QString::fromUtf8(e.what()));
    }
    GetZOLEventManager().RemoveListenerFromAll(this);
}

QString TZOLViewManager::NewViewName()
{
    // Reseeded from the clock, so names differ between runs.
    const auto seed = quint32(QDateTime::currentMSecsSinceEpoch());
    QRandomGenerator random(seed);
    QString name;
    // bounded(25) yields 0 to 24, so the name is 31 letters from A to Y.
    for (int i = 0; i < 31; ++i)
        name += QChar(u'A' + int(random.bounded(25)));
    return name;
}

void TZOLViewManager::ShowModelView(const std::shared_ptr<IZOLModel>& model, TObject* options)
{
    std::shared_ptr<IZOLModelManager> manager = model->GetModelManager();
    IZOLView* view = manager ? manager->CreateView(this, model, options, m_currentView) : nullptr;
    if (view && view->GetViewObject())
        view->GetViewObject()->setObjectName(NewViewName());
    // Without a view nothing has changed yet, and the current one stays active.
    if (!view)
        return;
    if (OnShowView)
        OnShowView(model.get(), options);
    if (m_currentView)
        m_currentView->Deactivate(0);
    // The manager is handed the current view and may return it again; it then stays in place and
    // only gets the new model between Deactivate and Activate.
    if (view != m_currentView) {
        view->ShowIn(this);
        if (IZOLView* old = m_currentView) {
            old->RemoveEventListener(this);
            old->HideView();
            QObject* owner = old->GetOwnerObject();
            // Cleared before the delete, so code run by the destruction finds no current view
            // instead of a dangling pointer.
            m_currentView = nullptr;
            delete owner;
        }
        view->AddEventListener(this);
    }
    view->SetModel(model->GetObject(), options);
    m_currentView = view;
    view->Activate();
}

void TZOLViewManager::CloseActiveView(int modalResult)
{
    // Deactivating the view or running OnViewClosed may lead back here, for instance through a
    // model-closed event; m_closing makes that inner call return at once. It is reset on an
    // exception too, or no view could be closed again.
    if (m_closing || !m_currentView)
        return;
    m_closing = true;
    try {
        m_currentView->Deactivate(modalResult);
        m_currentView->HideView();
        QObject* owner = m_currentView->GetOwnerObject();
        m_currentView = nullptr;
        delete owner;
        if (OnViewClosed)
            OnViewClosed(this);
    } catch (...) {
        m_closing = false;
        throw;
    }
    m_closing = false;
}

QWidget* TZOLViewManager::GetActiveView()
{
    return m_currentView ? m_currentView->GetViewObject() : nullptr;
}

TObject* TZOLViewManager::GetActiveModel()
{
    return m_currentView ? m_currentView->GetModel() : nullptr;
}

// Commands 0 and 1 only read the data, which remains the caller's; 2 and 3 take it over and pass
// it to the history.
void TZOLViewManager::DoCommand(uint8_t command, TObject* data)
{
    switch (command) {
    case 0: {
        const int result = DataAs<TIntegerObject>(data).Value;
        if (OnCloseModal)
            OnCloseModal(this, result);
        return;
    }
    case 1: {
        const QString title = DataAs<TStringObject>(data).Value;
        if (OnUpdateTitle)
            OnUpdateTitle(this, title);
        return;
    }
    case 2: m_history->Add(TakeDataAs<TViewNavigator>(data)); return;
    case 3: m_history->Replace(TakeDataAs<TViewNavigator>(data)); return;
    default:
        throw Exception(QStringLiteral("TZOLViewManager.DoCommand: Command %1 not implemented.").arg(command));
    }
}

void TZOLViewManager::Notify(uint8_t kind, TObject* data)
{
    if (kind == ekModelClosed) {
        // Null data closes whatever view is current; otherwise only the closing of the model on
        // show counts.
        if (!data || (m_currentView && data == m_currentView->GetModel()))
            CloseActiveView(0);
    } else if (kind == ekStorePendingViewEdits && m_currentView) {
        m_currentView->StoreChanges();
    }
}

void ShowViewControl(QWidget* control, QWidget* parent)
{
    TUIHelpMethods::AlignClient(control, parent);
    control->setVisible(true);
}

// Once detached, the control is no longer destroyed with its former parent, so its owner must free
// it.
void HideViewControl(QWidget* control)
{
    control->setParent(nullptr);
    control->setVisible(false);
}

#include "moc_ZolViewManager.cpp"
