#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Shows a read-only text with Copy and Print.
class TVnShowMemoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TVnShowMemoForm(QWidget* owner = nullptr);

    QLabel* HeaderLabel() const { return m_headerLabel; }
    QPlainTextEdit* Memo() const { return m_memo; }
    QPushButton* OkButton() const { return m_okButton; }
    QPushButton* CopyButton() const { return m_copyButton; }
    QPushButton* PrintButton() const { return m_printButton; }

    void CopyButtonClick();
    void PrintButtonClick();

private:
    QLabel* m_headerLabel;
    QPlainTextEdit* m_memo;
    QPushButton* m_okButton;
    QPushButton* m_copyButton;
    QPushButton* m_printButton;
};

// Shows the text; true when the dialog was closed with OK.
bool ShowMemoDialog(const QString& caption, const QString& header, const QString& text);
