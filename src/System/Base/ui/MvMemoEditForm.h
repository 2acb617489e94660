#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Edit text": a long text in a large memo, saved or cancelled.
class TMvMemoEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMvMemoEditForm(QWidget* owner = nullptr);

    QPlainTextEdit* Memo() const { return m_memo; }
    QPushButton* SaveButton() const { return m_saveButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    // Shows the text modally; read-only, it cannot be saved. True when closed with Save; only
    // then, and only when not read-only, the text takes the memo's content.
    static bool Execute(bool readOnly, QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* m_memo;
    QPushButton* m_saveButton;
    QPushButton* m_cancelButton;
};
