#pragma once

#include "notes/NoteColumns.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;
class TBaseGroup;
class TListGroup;
class TModelManager;
class TNote;
class TTextGroup;

// The keywords of the table settings: a keyword is found when it stands in the text, in any case,
// with no letter A to Z directly before or after it.
bool NoteKeywordFound(const QString& text, const QString& keyword);
const QStringList& NoteColumnOptionKeywords();
const QStringList& NoteListOptionKeywords();
TColumnOptions NoteColumnOptionsFromText(const QString& text);
TListOptions NoteListOptionsFromText(const QString& text);
// The keywords of the set options, joined by ",".
QString NoteColumnOptionsText(TColumnOptions options);
QString NoteListOptionsText(TListOptions options);

// "Ändra not": the list of groups of a note; changes apply to the note at once.
class TModifyNoteForm : public QDialog
{
    Q_OBJECT
public:
    TModifyNoteForm(TNote& note, QWidget* parent = nullptr);
    QListWidget* Blocks() const { return m_blocks; }
    void AddTable();
    void AddText();
    // A text group opens the text settings, a table the table settings.
    void Change();
    void Move(int step);
    void Remove();

private:
    void Fill(int selected);

    TNote& m_note;
    QListWidget* m_blocks;
};

// "Inställningar text".
class TTextGroupSettingsForm : public QDialog
{
    Q_OBJECT
public:
    TTextGroupSettingsForm(TTextGroup& group, QWidget* parent = nullptr);
    QCheckBox* UseCaption() const { return m_useCaption; }
    void accept() override;

private:
    TTextGroup& m_group;
    QCheckBox* m_useCaption;
};

// "Inställningar tabell": caption, list options, row count and the columns of a table.
class TListGroupSettingsForm : public QDialog
{
    Q_OBJECT
public:
    TListGroupSettingsForm(TListGroup& group, QWidget* parent = nullptr);
    QCheckBox* UseCaption() const { return m_useCaption; }
    QCheckBox* UseHeader() const { return m_useHeader; }
    QCheckBox* FixedRows() const { return m_fixedRows; }
    QSpinBox* RowCount() const { return m_rowCount; }
    QLineEdit* GroupOptions() const { return m_groupOptions; }
    QSpinBox* ColumnCount() const { return m_columnCount; }
    QTableWidget* Columns() const { return m_columns; }
    void accept() override;

private:
    void SetGridRows(int columnCount);

    TListGroup& m_group;
    QCheckBox* m_useCaption;
    QCheckBox* m_useHeader;
    QCheckBox* m_fixedRows;
    QSpinBox* m_rowCount;
    QLineEdit* m_groupOptions;
    QSpinBox* m_columnCount;
    QTableWidget* m_columns;
};

// The groups dialog; true on OK.
bool EditNoteGroups(TModelManager& manager, TNote& note, QWidget* parent = nullptr);
void EditTextGroupSettings(TTextGroup& group, QWidget* parent = nullptr);
void EditListGroupSettings(TListGroup& group, QWidget* parent = nullptr);
