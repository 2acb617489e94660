#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

// Asks whether to look for updates now, with "Don't ask me again".
class TCheckUpdateQuestionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TCheckUpdateQuestionDlg(QWidget* parent = nullptr);

    // With a name the question names it; without one the general question stays.
    void SetApplicationName(const QString& name) { m_applicationName = name; }
    // False once "Don't ask me again" is checked.
    bool AskAgain() const { return m_askAgain; }

    QLabel* UpdateQuestionLabel = nullptr;
    QCheckBox* DontAskAgainCheckBox = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_askAgain = true;
    QString m_applicationName;
};

// Shows the question: true only for Yes. Unless it was cancelled, a checked "Don't ask me again"
// stores "Show updates" as the answer, and No stores today as the last check.
bool AskUpdateQuestion(QWidget* parent, const QString& applicationName);
