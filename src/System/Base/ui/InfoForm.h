#pragma once

#include "System/Base/ui/UiDlgForm.h"

class QLabel;

// The non-modal information window: one status text shown above the main window, never
// activated and taking no input. The process keeps at most one.
class TInfoForm : public TUiDlgForm
{
    Q_OBJECT
public:
    explicit TInfoForm(QWidget* owner = nullptr);

    QLabel* InfoLabel() const { return m_infoLabel; }
    bool BeingUpdated() const { return m_beingUpdated; }
    void SetBeingUpdated(bool on) { m_beingUpdated = on; }
    bool BeingClosed() const { return m_beingClosed; }
    void SetBeingClosed(bool on) { m_beingClosed = on; }

    // Repaints and shows the window without activating it, centred over the main window.
    void UpdateWindow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_infoLabel;
    bool m_beingUpdated = false;
    bool m_beingClosed = false;
};

// Shows the text in the information window, creating the window when there is none.
void ShowInfoWindow(const QString& text);
// Frees the information window unless it is being updated or already being closed.
void CloseInfoWindow();
// Frees the information window unconditionally (the window manager's end).
void FreeInfoWindow();
// The current information window, or none.
TInfoForm* InfoWindow();
