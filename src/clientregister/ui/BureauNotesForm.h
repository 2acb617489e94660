#pragma once

#include <QDialog>
#include <exception>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
struct TOperationBase;

// The comment of one checklist step: who completed it and when, who commented and when, and the
// comment itself.
class TBureauNotesForm : public QDialog
{
    Q_OBJECT
public:
    TBureauNotesForm(const TOperationBase& item, bool topLevel, QWidget* parent = nullptr);

    // True when the server stored the comment, which the item then holds.
    static bool Execute(TOperationBase& item, bool topLevel, QWidget* parent = nullptr);

    QGroupBox* StatusGroupBox = nullptr;
    QLabel* LabelClosedBy = nullptr;
    QLabel* LabelClosingDate = nullptr;
    QWidget* CommentPanel = nullptr;
    QLabel* LabelCommentedBy = nullptr;
    QLabel* LabelCommentedDate = nullptr;
    QPlainTextEdit* NotesMemo = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    int m_itemId = 0;
    std::exception_ptr m_failure;
};
