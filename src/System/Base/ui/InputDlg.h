#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Validation of an input text: may change the text; false keeps the dialog open.
using TInputValidation = std::function<bool(QString& text)>;

// Adapts a plain validation function to the dialog's validation event; without a function the
// event answers true.
class TCallbackHelp
{
public:
    explicit TCallbackHelp(TInputValidation function) : m_function(std::move(function)) {}
    bool Validate(QString& text) const { return m_function ? m_function(text) : true; }

private:
    TInputValidation m_function;
};

// A one-line input dialog with an optional history list, password masking and validation.
class TInputDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TInputDlg(QWidget* owner = nullptr);

    QLabel* InputLabel() const { return m_inputLabel; }
    QLineEdit* InputEdit() const { return m_inputEdit; }
    QComboBox* InputComboBox() const { return m_inputComboBox; }
    QPushButton* OKButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    QPushButton* HelpButton() const { return m_helpButton; }

    void SetHelpTopic(const QString& topic) { m_helpTopic = topic; }
    void SetValidation(std::function<bool(QString&)> validation) { m_validation = std::move(validation); }
    void SetHistoryKind(int kind) { m_historyKind = kind; }
    int HistoryKind() const { return m_historyKind; }
    // The text of the visible box.
    QString CurrentText() const;

    void accept() override;
    // Without a Cancel button Escape and the title bar cannot close the dialog.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_inputLabel;
    QLineEdit* m_inputEdit;
    QComboBox* m_inputComboBox;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QPushButton* m_helpButton;
    QString m_helpTopic;
    std::function<bool(QString&)> m_validation;
    int m_historyKind = 0;
};

// Input flags: mask the input with "*", and offer no Cancel.
constexpr int kInputPassword = 1;
constexpr int kInputNoCancel = 2;

// Runs the input dialog; true when confirmed with OK, `value` then holds the text. With a
// history kind the typed texts of that kind are offered and a new text is added to them.
// Maximum length 0 means no limit.
bool InputDialog(const QString& caption, const QString& prompt, QString& value, int flags,
                 TInputValidation validation, int historyKind, int maxLength);

// Called with the input dialog before it is shown modally (tests fill and close it here).
void SetInputDialogObserver(std::function<void(TInputDlg& dialog)> observer);
