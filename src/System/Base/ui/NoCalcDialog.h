#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <cstdint>
#include <functional>

class QAbstractButton;
class QAction;
class QLabel;
class QPushButton;
class QTimer;
class QToolBar;
class TCalculationView;

// A printing desk calculator ("Kalkulator"): operators act as they are pressed, without
// precedence; "%" takes a percentage of the running total; every operand and result can be
// followed on a paper tape beside the keys. Numbers follow the format settings, never the process
// locale.
class TNoCalcDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TNoCalcDialog(QWidget* owner = nullptr);
    ~TNoCalcDialog() override;

    // The running total, extended precision.
    long double Accumulator() const { return m_accumulator; }
    // The keys typed so far: digits, an optional leading "-", the decimal separator and points
    // typed, read as an amount field reads the same text.
    const QString& Entry() const { return m_entry; }
    std::uint8_t PendingOperator() const { return m_pendingOperator; }
    // Whether the display shows the total (or the entry).
    bool ShowTotal() const { return m_showTotal; }
    QString DisplayText() const;
    TCalculationView* Tape() const { return m_tape; }
    QPushButton* Button(const QString& name) const;
    QAction* CopyAction() const { return m_copyAction; }
    QAction* PasteAction() const { return m_pasteAction; }
    QAction* ExpandCollapseAction() const { return m_expandCollapseAction; }

    // The value handed back by Transfer, with its text ("." as decimal separator).
    double TransferValue(QString& text) const;

    // A typed key shows its button pressed for the key-flash time before it acts; keys typed in
    // the meantime wait their turn.
    int KeyFlashTime() const { return m_keyFlashTime; }
    bool KeyFlashPending() const { return !m_keyQueue.isEmpty(); }
    // Lets the first waiting key act now.
    void FinishKeyFlash();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildKeypad();
    QPushButton* AddButton(const QString& name, const QString& caption, int column, int row, int columns = 1);
    void BuildActions();
    void ConnectKeys();
    // Runs a key's work; an error shows as a message and leaves the calculator as it was.
    void RunKey(const std::function<void()>& work);
    void DigitKey(QChar digit);
    void DecimalKey();
    // A typed point: the decimal mark or a mark between thousands, as the figure read decides.
    void PointKey();
    // A typed "-": the sign of a figure typed first, else the operator.
    void MinusKey();
    void OperatorKey(std::uint8_t code);
    void BackKey();
    void ChangeSignKey();
    void ClearKey();
    void CopyResult();
    void PasteNumber();
    void ExpandCollapseTape();
    long double EntryValue() const;
    // Whether every point typed so far can still group thousands (each followed by three digits).
    bool PointsGroupThousands() const;
    int EntryDigits() const;
    void ShowEntry();
    void RefreshDisplay();
    QAbstractButton* ButtonForCharacter(QChar character) const;
    // Shows the button pressed for the key-flash time, then clicks it, or runs work in its place.
    void PressKey(QAbstractButton* button, std::function<void()> work = {});
    void StartKeyFlash();

    long double m_accumulator = 0;
    QString m_entry;
    bool m_decimalTyped = false;
    std::uint8_t m_pendingOperator = 0;
    bool m_showTotal = false;
    bool m_groupDigits = true;
    QWidget* m_keypad = nullptr;
    QLabel* m_display = nullptr;
    QToolBar* m_toolBar = nullptr;
    TCalculationView* m_tape = nullptr;
    QMap<QString, QPushButton*> m_buttons;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_expandCollapseAction = nullptr;
    QTimer* m_flashTimer = nullptr;
    struct TQueuedKey
    {
        QAbstractButton* Button;
        std::function<void()> Work;
    };
    QList<TQueuedKey> m_keyQueue;
    int m_keyFlashTime;
    bool m_pasting = false;
};

// Shows the calculator modally, with the Transfer button only when transfer is allowed. Closed
// with Transfer, confirmed is set and the result returned, with its text ("." as decimal
// separator): the total when it is shown, else the typed entry (an empty entry gives 0 and "0").
// Closed otherwise: not confirmed, empty text, 0.
double ShowCalculator(bool& confirmed, QString& text, bool transferAllowed);
