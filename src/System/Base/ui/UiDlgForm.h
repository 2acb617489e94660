#pragma once

#include <QCursor>
#include <QDialog>
#include <QPoint>

// Base of the program's modal dialogs. Creating one closes the information window; showing it
// sets the normal cursor (the busy cursor of the work that opened it would be wrong over a
// dialog) and destroying it puts the remembered cursor back. It can make Enter act as Tab and
// move the mouse onto the default button.
class TUiDlgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUiDlgForm(QWidget* owner = nullptr);
    ~TUiDlgForm() override;

    bool MoveMouseToDefaultButton() const { return m_moveMouse; }
    void SetMoveMouseToDefaultButton(bool on) { m_moveMouse = on; }
    bool MouseMoved() const { return m_mouseMoved; }
    QPoint SavedMousePosition() const { return m_savedMousePos; }
    bool RestoreCursor() const { return m_restoreCursor; }
    void SetRestoreCursor(bool on) { m_restoreCursor = on; }
    bool EnterAsTab() const { return m_enterAsTab; }
    void SetEnterAsTab(bool on) { m_enterAsTab = on; }

    // Called by a few dialogs before showing; nothing here.
    virtual void Prepare() {}

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleEnterAsTab(QWidget* focused);

    bool m_moveMouse = false;
    bool m_mouseMoved = false;
    QPoint m_savedMousePos;
    bool m_restoreCursor = true;
    bool m_cursorSaved = false;
    bool m_enterAsTab = false;
};
