#pragma once

#include "System/Base/FieldNoteList.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The note the dialog prints: the dialog's content as it stands, never the note being edited.
class TDummyFieldNote : public TFieldNote
{
public:
    void SetFieldValue(double value) override;
    double GetFieldValue() override;
    void ClearField() override;
    IFieldNotePtr Clone() const override;
};

// The field-note dialog: title, calculation lines with their sum, comment, print, and the
// decision whether the sum replaces the annotated value.
class TFieldNotesDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMinRows = 30;

    TFieldNotesDlg(QWidget* parent, TFieldNoteShowOptions& options, bool showAttachedBox);

    // Copies the note into the controls.
    void LoadNote(const IFieldNote& note);
    // Copies the controls into the note; answers the new sum (amount x 10000).
    qint64 StoreInto(IFieldNote& note);
    // The transfer decision after a save, into the options.
    void SettleTransfer(const IFieldNote& note, qint64 newSum);
    // The sum of the amount column (amount x 10000), shown in the sum label.
    qint64 RecalcSum();
    // Pastes clipboard text with tabs or line breaks into the grid from the current cell on.
    void PasteLines(const QString& text);
    void RemoveRow(int row);

    QLineEdit* TitleEdit() const { return m_titleEdit; }
    QTableWidget* NumExprGrid() const { return m_grid; }
    QPlainTextEdit* CommentMemo() const { return m_commentMemo; }
    QCheckBox* CBSpes() const { return m_cbSpes; }
    QLabel* SumLabel() const { return m_sumLabel; }
    QPushButton* SaveButton() const { return m_saveButton; }
    QPushButton* RemoveButton() const { return m_removeButton; }
    QPushButton* PrintButton() const { return m_printButton; }
    QWidget* CalculationPanel() const { return m_calcPanel; }
    // The characters an amount may hold: digits, minus and the decimal separator.
    const QString& AllowedChars() const { return m_allowedChars; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildCalculationPanel();
    QWidget* BuildMainPanel();
    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);
    void EnsureRows(int count);
    void RemoveClicked();
    void PrintClicked();

    TFieldNoteShowOptions& m_options;
    bool m_showAttachedBox;
    QString m_allowedChars;
    qint64 m_initialSum = 0;
    QLineEdit* m_titleEdit = nullptr;
    QCheckBox* m_cbSpes = nullptr;
    QWidget* m_calcPanel = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_sumLabel = nullptr;
    QPlainTextEdit* m_commentMemo = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_printButton = nullptr;
};

// Opens the dialog on the note; on "&Save" stores the dialog into the note, settles the options'
// Transfer and Value and answers true. The note changes only on "&Save".
bool ShowFieldNoteDialog(QWidget* parent, const IFieldNotePtr& note, TFieldNoteShowOptions& options,
                         bool showAttachedBox);
// The amount read from a grid cell: 0 when it does not read as a number.
double FieldNoteAmount(const QString& text);
