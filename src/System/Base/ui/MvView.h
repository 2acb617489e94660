#pragma once

#include "System/Base/modelview/MvModel.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TView;
class TViewObserver;

// What every model-bound control offers its view. The control's lifetime is its owner's: the view
// keeps plain pointers and the control unregisters itself when it goes.
class IMvControl
{
public:
    // A model notice reached the control's view; the control decides whether it concerns it.
    virtual void ModelChanged(const std::shared_ptr<IObserverMessage>& message) = 0;
    // (Re)binds the control to a view; none means: find one (FindView).
    virtual void SetView(TView* view) = 0;
    // Writes the control's current value into the model now.
    virtual void UpdateModel() = 0;
    // The same, only while the control has the input focus.
    virtual void UpdateModelIfFocused() = 0;
    virtual bool Focused() const = 0;

protected:
    ~IMvControl() = default;
};

// One registration of a control: the full model address it was registered under, and whether the
// view also observes the nodes below it.
struct TMvCtrlInterfaceAndAddress
{
    IMvControl* Control = nullptr;
    std::shared_ptr<IAddress> Address;
    bool Below = false;
};

using TOnUpdated = std::function<void(TView* view, const std::shared_ptr<IObserverMessage>& message)>;

// Joins the model-bound controls of one form or frame to a model manager: each control's address
// is taken relative to BaseAddress, the view observes those addresses and hands every notice to
// all its controls, which pick out their own. Changing BaseAddress or ModelManager re-points every
// control at once. Placed on a form or frame as a direct child object, where the controls find it.
class TView : public QObject, public IObserver
{
    Q_OBJECT
public:
    explicit TView(QObject* owner = nullptr);
    ~TView() override;

    // None when not set or when the manager has been destroyed since.
    TModelManager* ModelManager() const;
    // Focused controls write first; then every control registers with the new manager and
    // reads its value again.
    void SetModelManager(TModelManager* manager);
    const QString& BaseAddress() const { return m_baseAddress; }
    // Focused controls write under the old address first; then every control registers again
    // under the new base and reads its value.
    void SetBaseAddress(const QString& baseAddress);
    bool CallUpdatedForAllAddresses() const { return m_callUpdatedForAllAddresses; }
    void SetCallUpdatedForAllAddresses(bool on) { m_callUpdatedForAllAddresses = on; }
    // Called after the controls for every notice, when CallUpdatedForAllAddresses is set.
    TOnUpdated OnUpdated;

    // Records a binding and, with a manager, observes the full address.
    void RegisterControl(IMvControl* control, const QString& address, bool below);
    // Removes every binding of the control, newest first.
    void UnregisterControl(IMvControl* control);
    // BaseAddress followed by the relative address; a text beginning with "/" stands alone.
    std::shared_ptr<IAddress> MakeAddress(const QString& relative) const;
    // None without a manager or when no node is there.
    TMd* FindModel(const IAddress& address) const;

    void Update(const std::shared_ptr<IObserverMessage>& message) override;
    // The object name followed by "[TView]".
    QString GetName() const override;

    bool Destroying() const { return m_destroying; }
    int BindingCount() const { return int(m_bindings.size()); }
    const TMvCtrlInterfaceAndAddress& Binding(int index) const { return *m_bindings.at(size_t(index)); }

private:
    using TBindingList = std::vector<std::unique_ptr<TMvCtrlInterfaceAndAddress>>;

    // Writes what focused controls hold and stops observing every binding's address.
    void ReleaseBindings();
    // Each control of the list binds itself to this view again.
    void RebindControls(const TBindingList& old);

    TModelManager* m_manager = nullptr;
    std::weak_ptr<void> m_managerLifetime;
    QString m_baseAddress;
    TBindingList m_bindings;
    bool m_callUpdatedForAllAddresses = false;
    bool m_destroying = false;
    // What the manager holds: it forwards to this view while the view lives.
    std::shared_ptr<TViewObserver> m_observer;
};

// How a widget counts when a control looks for its view: windows are forms; the form and frame
// base classes mark the widgets they make, so that a form docked inside another one still counts
// as a form.
enum class TViewContainerKind { None, Form, Frame };
void MarkViewContainer(QWidget* widget, TViewContainerKind kind);
bool IsViewForm(const QWidget* widget);
bool IsViewFrame(const QWidget* widget);

// The nearest enclosing form or frame of x; isForm is set when the widget just inside it is
// itself a form (the search for a view ends there). None when x stands in no form or frame.
QWidget* GetViewContainer(const QWidget* x, bool& isForm);
// The first view among the container's direct children: true when there is one, with view none
// when that view is being destroyed.
bool FindViewIn(const QObject* container, TView*& view);
// The view a control binds to: searched from the innermost frame outwards, but not past a form
// docked directly on another form or frame.
TView* FindView(const QWidget* control);
