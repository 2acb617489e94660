#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QFrame;

// A line edit that holds the focus says it is finished when its window closes and hides, which
// comes after the window's own destructor has run: a window that answers its edits' signals calls
// this from its destructor, so that none of them reaches what is left of it.
void DisconnectEditsFrom(QWidget& window);
class QToolButton;

// The up/down button pair beside a number edit: steps a position within a range and shows it
// in the edit.
class TUpDown : public QWidget
{
    Q_OBJECT
public:
    TUpDown(QLineEdit* associate, QWidget* parent);

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    void SetRange(int min, int max);
    int Position() const { return m_position; }
    void SetPosition(int value);
    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

private:
    void Step(int delta);

    QLineEdit* m_associate;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
};

// An edit box with an optional number mode (integer or decimal) that refuses keys that cannot
// make a number, keeps the number within limits when the user leaves it, and can show up/down
// buttons.
class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum TNumberMode { nmAnyText = 0, nmInteger = 1, nmDecimal = 2 };

    explicit TEdit(QWidget* parent = nullptr);
    ~TEdit() override;

    int NumberMode() const { return m_numberMode; }
    void SetNumberMode(int mode) { m_numberMode = mode; }
    int GetIntValue() const;
    void SetIntValue(int value);
    int MaxValue() const { return m_maxValue; }
    bool MaxValueSet() const { return m_maxSet; }
    void SetMaxValue(int value);
    int MinValue() const { return m_minValue; }
    bool MinValueSet() const { return m_minSet; }
    void SetMinValue(int value);
    Qt::Alignment TextAlignment() const { return m_textAlignment; }
    void SetTextAlignment(Qt::Alignment value);
    bool SpinButtons() const { return m_spinButtons; }
    void SetSpinButtons(bool on);
    TUpDown* UpDown() const { return m_upDown; }
    QFrame* SpinPanel() const { return m_spinPanel; }

    // Whether a typed character is allowed at this moment; refused keys beep and are dropped.
    bool AcceptsKey(const QString& text) const;
    // What leaving the edit does: limits applied, or an unreadable text cleared and reported.
    void CheckNumberOnExit();

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowSpinButtons();
    void HideSpinButtons();

    QPointer<QFrame> m_spinPanel;
    QPointer<TUpDown> m_upDown;
    int m_maxValue = 0;
    bool m_maxSet = false;
    int m_minValue = 0;
    bool m_minSet = false;
    Qt::Alignment m_textAlignment = Qt::AlignLeft;
    bool m_spinButtons = false;
    int m_numberMode = nmAnyText;
    int m_savedNumberMode = nmAnyText;
};
