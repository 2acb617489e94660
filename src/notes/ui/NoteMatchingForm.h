#pragma once

#include "group/ConsolidatedDataXml.h"

#include <QDialog>
#include <QStyledItemDelegate>

class QPushButton;
class QTreeWidget;
class TConsolidatedDataVantrolNoteXml;
class TNoNoteManager;

// "Koble noter": for every group note and every directly owned company, which note of the company
// feeds it, or none. The dialog works on a copy of the group notes and writes the links back on
// OK only; every choice is marked manual. "Tilbakestill" resets the manager at once.
class TNoNoteMatchingForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 250;
    static const QString kNoNote;

    TNoNoteMatchingForm(TNoNoteManager& manager, QWidget* parent);

    QTreeWidget* TreeList() const { return m_tree; }
    QPushButton* ResetButton() const { return m_reset; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    TConsolidatedDataXml& WorkingCopy() { return m_working; }
    // The working note a row shows.
    TConsolidatedDataVantrolNoteXml* RowNote(int row) const;
    // The text of a cell and whether it is drawn red (a manual link).
    QString CellText(int row, int column) const;
    bool CellManual(int row, int column) const;
    // The pick list of a company cell: the company's notes of the group note's kind, then
    // "(Ingen note)" without a note.
    QList<std::pair<QString, TConsolidatedDataNoteXml*>> PickList(int row, int column) const;
    // The user's choice in a company cell; a text not in the pick list changes nothing.
    void ChooseText(int row, int column, const QString& text);
    void Choose(int row, int column, TConsolidatedDataNoteXml* note);

    void ResetButtonClick();
    // Writes the links of the working copy back into the manager's notes.
    void WriteBack();

private:
    void CopyNotes();
    void BuildTree();
    void SizeForm();

    TNoNoteManager& m_manager;
    TConsolidatedDataXml m_working;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Paints the cells of the matching tree (manual links red) and offers the pick list of a company
// cell.
class TNoteListEditor : public QStyledItemDelegate
{
public:
    explicit TNoteListEditor(TNoNoteMatchingForm& form);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TNoNoteMatchingForm& m_form;
};

// Runs the dialog modally; true when it closed with OK (the links are then written back).
bool RunNoteMatching(TNoNoteManager& manager);
