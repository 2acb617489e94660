#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class TVnColumn;

// The column dialogs of the cash-flow table view: "Ny kolumn" for a new adjustment column and
// "Justeringskolumn" for an existing one. Both edit caption, text and comment lines.
class TCfColumnForm : public QDialog
{
    Q_OBJECT
public:
    // NewColumn: "Ny kolumn" with "&Lägg till"; otherwise "Justeringskolumn" with "Ä&ndra".
    TCfColumnForm(TVnColumn& column, bool newColumn, QWidget* parent = nullptr);
    QLineEdit* CaptionEdit() const { return m_caption; }
    QLineEdit* TextEdit() const { return m_text; }
    QPlainTextEdit* CommentEdit() const { return m_comment; }
    // Writes the fields back into the column.
    void Store();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TVnColumn& m_column;
    QLineEdit* m_caption;
    QLineEdit* m_text;
    QPlainTextEdit* m_comment;
};

// Runs the dialog; true when confirmed (the column then holds the fields).
bool CfColumnDialog(TVnColumn& column, bool newColumn);
