#pragma once

#include "System/Base/modelview/DataModelTypes.h"

#include <QWidget>
#include <functional>
#include <memory>

class TViewNavigatorList;

// A control that shows one model at a time through a view: it asks the model's manager for a view,
// docks it in itself, switches views when another model is shown, closes the view when its model
// closes, and turns what the view reports (close my window, new title, a navigation place) into
// events of its own.
class TZOLViewManager : public QWidget, public IZOLEventListener, public IZOLEventHubListener
{
    Q_OBJECT
public:
    explicit TZOLViewManager(QWidget* parent = nullptr);
    ~TZOLViewManager() override;

    // Events: (this manager, modal result), (this manager, title), (this manager), (model, options).
    std::function<void(TZOLViewManager*, int)> OnCloseModal;
    std::function<void(TZOLViewManager*, const QString&)> OnUpdateTitle;
    std::function<void(TZOLViewManager*)> OnViewClosed;
    std::function<void(IZOLModel*, TObject*)> OnShowView;

    void ShowModelView(const std::shared_ptr<IZOLModel>& model, TObject* options);
    // Closes the current view with the modal result; does nothing while a close is running.
    void CloseActiveView(int modalResult);
    QWidget* GetActiveView();
    TObject* GetActiveModel();
    IZOLView* CurrentView() const { return m_currentView; }
    TViewNavigatorList& History() { return *m_history; }

    // 0 close modal (a TIntegerObject), 1 new title (a TStringObject), 2 and 3 add or replace a
    // place of the history (a TViewNavigator, which the manager takes over). Other commands raise.
    void DoCommand(uint8_t command, TObject* data) override;
    // Hub kind 1 closes the view of the model (any view for none); kind 8 stores the view's edits.
    void Notify(uint8_t kind, TObject* data) override;

    // A new view name: 31 capital letters drawn from A to Y.
    static QString NewViewName();

private:
    std::unique_ptr<TViewNavigatorList> m_history;
    IZOLView* m_currentView = nullptr;
    bool m_closing = false;
};

// Docks a view's control into the parent's whole client area and shows it (views' ShowIn).
void ShowViewControl(QWidget* control, QWidget* parent);
// Takes a view's control out of its parent and hides it (views' HideView).
void HideViewControl(QWidget* control);
