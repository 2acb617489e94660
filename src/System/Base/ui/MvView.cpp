/*
 * Relays model notices to the controls bound to a view and keeps the list of those bindings. A
 * control finds its view by walking up the widget tree with FindView and then registers an
 * address. A change of base address or manager empties the list and has each control bind again,
 * which refills it. The manager is reached only through ModelManager(), which checks that it still
 * exists.
 */
#include "System/Base/ui/MvView.h"

#include <QSet>
#include <QWidget>

// What the model manager holds for a view. The manager keeps its observers by shared pointer,
// while the view lives and dies with its form; the view cuts this link when it goes.
class TViewObserver : public IObserver
{
public:
    explicit TViewObserver(TView* view) : m_view(view) {}
    // The manager may hold this object longer than the view lives; from here on a notice is
    // dropped.
    void Detach() { m_view = nullptr; }
    void Update(const std::shared_ptr<IObserverMessage>& message) override
    {
        if (m_view)
            m_view->Update(message);
    }
    QString GetName() const override { return m_view ? m_view->GetName() : QStringLiteral("[TView]"); }

private:
    TView* m_view;
};

TView::TView(QObject* owner) : QObject(owner), m_observer(std::make_shared<TViewObserver>(this)) {}

TView::~TView()
{
    // Set first, so that Update ignores notices and FindViewIn offers no view while the bindings
    // are taken down. The controls are not called here, so nothing they hold is written to the
    // model.
    m_destroying = true;
    m_observer->Detach();
    TModelManager* manager = ModelManager();
    while (!m_bindings.empty()) {
        if (manager)
            manager->RemoveObserver(*m_bindings.back()->Address, m_observer.get());
        m_bindings.pop_back();
    }
}

TModelManager* TView::ModelManager() const
{
    // The plain pointer cannot tell that its manager is gone, but the lifetime token expires with
    // it. A token never set counts as expired too, which covers a view without a manager.
    return m_managerLifetime.expired() ? nullptr : m_manager;
}

void TView::ReleaseBindings()
{
    TModelManager* manager = ModelManager();
    // By index: a write notifies the controls, and their handlers may change the list.
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        IMvControl* control = m_bindings[i]->Control;
        if (control->Focused())
            control->UpdateModel();
        // The index is tested again because UpdateModel may have shortened the list. The bindings
        // stay in it; the callers take them out afterwards.
        if (i < m_bindings.size() && manager)
            manager->RemoveObserver(*m_bindings[i]->Address, m_observer.get());
    }
}

void TView::RebindControls(const TBindingList& old)
{
    for (const auto& binding : old)
        binding->Control->SetView(this);
}

void TView::SetBaseAddress(const QString& baseAddress)
{
    // Has to run before the base changes, or a focused control would write its value under the new
    // address.
    if (ModelManager())
        ReleaseBindings();
    m_baseAddress = baseAddress;
    TBindingList old;
    // The old bindings move to a local list, since each control that binds again adds to
    // m_bindings while the loop still goes over the old ones.
    old.swap(m_bindings);
    RebindControls(old);
}

void TView::SetModelManager(TModelManager* manager)
{
    // Compared with the live manager, not the stored pointer: a new manager that happens to occupy
    // the memory of a destroyed one is still taken as new.
    if (manager == ModelManager())
        return;
    if (ModelManager())
        ReleaseBindings();
    TBindingList old;
    old.swap(m_bindings);
    m_manager = manager;
    m_managerLifetime = manager ? manager->Lifetime() : std::weak_ptr<void>();
    RebindControls(old);
}

void TView::RegisterControl(IMvControl* control, const QString& address, bool below)
{
    auto binding = std::make_unique<TMvCtrlInterfaceAndAddress>();
    binding->Control = control;
    binding->Address = MakeAddress(address);
    binding->Below = below;
    // Without a manager the binding is only recorded; it is observed once a manager is set and the
    // control registers again.
    if (TModelManager* manager = ModelManager())
        manager->AddObserver(binding->Address, m_observer, below);
    m_bindings.push_back(std::move(binding));
}

void TView::UnregisterControl(IMvControl* control)
{
    TModelManager* manager = ModelManager();
    QSet<QString> released;
    // Runs backwards so that erasing leaves the indexes still to come valid; with 3 bindings i
    // takes 2, 1 and 0.
    for (size_t i = m_bindings.size(); i-- > 0;) {
        if (m_bindings[i]->Control != control)
            continue;
        if (manager) {
            manager->RemoveObserver(*m_bindings[i]->Address, m_observer.get());
            released.insert(m_bindings[i]->Address->GetText());
        }
        m_bindings.erase(m_bindings.begin() + qsizetype(i));
    }
    // The manager drops every registration of this view at an address at once; the other
    // controls bound there must go on hearing of it.
    for (const auto& binding : m_bindings) {
        // With controls A and B at one address, removing A also silences B, so B's binding is
        // observed again with its own Below flag. Without a manager the set is empty and the
        // pointer is not used.
        if (released.contains(binding->Address->GetText()))
            manager->AddObserver(binding->Address, m_observer, binding->Below);
    }
}

std::shared_ptr<IAddress> TView::MakeAddress(const QString& relative) const
{
    return std::make_shared<TAddress>(m_baseAddress, relative);
}

TMd* TView::FindModel(const IAddress& address) const
{
    TModelManager* manager = ModelManager();
    return manager ? manager->FindByAddress(address) : nullptr;
}

void TView::Update(const std::shared_ptr<IObserverMessage>& message)
{
    if (m_destroying)
        return;
    // By index: a control's refresh may register or unregister controls.
    for (size_t i = 0; i < m_bindings.size(); ++i)
        m_bindings[i]->Control->ModelChanged(message);
    if (m_callUpdatedForAllAddresses && OnUpdated)
        OnUpdated(this, message);
}

QString TView::GetName() const
{
    return objectName() + QStringLiteral("[TView]");
}

namespace {
const char* const kContainerProperty = "vnViewContainer";

TViewContainerKind ContainerKind(const QWidget* widget)
{
    // A widget that was never marked has no such property; its empty value converts to 0, which is
    // None.
    return TViewContainerKind(widget->property(kContainerProperty).toInt());
}
} // namespace

void MarkViewContainer(QWidget* widget, TViewContainerKind kind)
{
    widget->setProperty(kContainerProperty, int(kind));
}

bool IsViewForm(const QWidget* widget)
{
    // A top-level window needs no mark, but a docked form is no window and is recognised only by
    // its mark.
    return widget->isWindow() || ContainerKind(widget) == TViewContainerKind::Form;
}

bool IsViewFrame(const QWidget* widget)
{
    return ContainerKind(widget) == TViewContainerKind::Frame;
}

QWidget* GetViewContainer(const QWidget* x, bool& isForm)
{
    isForm = false;
    const QWidget* inner = x;
    while (inner) {
        // A window's parent widget is its owner, not a container it stands in.
        QWidget* parent = inner->isWindow() ? nullptr : inner->parentWidget();
        if (!parent)
            return nullptr;
        if (IsViewForm(parent) || IsViewFrame(parent)) {
            // Tells about the widget just inside, not about the returned one. For a control in a
            // form docked on a window, the first call returns the docked form with false; a second
            // call from that form returns the window with true.
            isForm = IsViewForm(inner);
            return parent;
        }
        inner = parent;
    }
    return nullptr;
}

bool FindViewIn(const QObject* container, TView*& view)
{
    view = nullptr;
    for (QObject* child : container->children()) {
        if (auto* found = qobject_cast<TView*>(child)) {
            // A dying view still ends the search, so the control stays without a view instead of
            // binding to one further out.
            if (!found->Destroying())
                view = found;
            return true;
        }
    }
    return false;
}

TView* FindView(const QWidget* control)
{
    bool isForm = false;
    QWidget* container = GetViewContainer(control, isForm);
    // The flag is tested before the container is searched, so the container outside a docked form
    // is never looked into.
    while (container && !isForm) {
        TView* view = nullptr;
        if (FindViewIn(container, view))
            return view;
        container = GetViewContainer(container, isForm);
    }
    return nullptr;
}

#include "moc_MvView.cpp"
