#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TDocumentBuilderCustomRow;
class TDocumentBuilderModel;
class TDocumentBuilderRows;

// Chooses the type, caption and header flag of a new row; the type chosen last is offered again.
class TDocumentBuilderAddRowForm : public QDialog
{
    Q_OBJECT
public:
    TDocumentBuilderAddRowForm(TDocumentBuilderRows& rows, const QString& helpTopic, QWidget* parent = nullptr);

    QComboBox* RowTypeComboBox() const { return m_rowType; }
    QLineEdit* CaptionEdit() const { return m_caption; }
    QCheckBox* IsHeaderCheckBox() const { return m_isHeader; }
    QCheckBox* ShowHelpCheckBox() const { return m_showHelp; }
    QPushButton* HelpButton() const { return m_help; }
    // The row of the chosen type, made for the rows and set up; none without a type.
    std::unique_ptr<TDocumentBuilderCustomRow> MakeRow();

private:
    void TypeChanged();

    TDocumentBuilderRows& m_rows;
    QString m_helpTopic;
    QList<int> m_creators;
    bool m_captionEdited = false;
    QComboBox* m_rowType;
    QLineEdit* m_caption;
    QCheckBox* m_isHeader;
    QCheckBox* m_showHelp;
    QPushButton* m_help;
};

// The name and, in full, the select mode, rules, inclusion and excluded kinds of a row.
class TDocumentBuilderRowSettingsForm : public QDialog
{
    Q_OBJECT
public:
    TDocumentBuilderRowSettingsForm(TDocumentBuilderCustomRow* row, bool full, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QWidget* SystemPanel() const { return m_systemPanel; }
    QRadioButton* ModeButton(int mode) const { return m_modes[mode]; }
    QCheckBox* VisibleCheckBox() const { return m_visible; }
    QCheckBox* IncludedCheckBox() const { return m_included; }
    QListWidget* RulesCheckListBox() const { return m_rules; }
    QListWidget* IncludedRulesCheckListBox() const { return m_includedRules; }
    QListWidget* KindCheckListBox() const { return m_kinds; }
    // Writes the dialog's values into the row.
    void Apply();

private:
    void UpdateEnabling();
    void FillKinds();

    TDocumentBuilderCustomRow* m_row;
    bool m_full;
    QLineEdit* m_name;
    QWidget* m_systemPanel;
    QRadioButton* m_modes[4];
    QCheckBox* m_visible;
    QCheckBox* m_included;
    QListWidget* m_rules;
    QListWidget* m_includedRules;
    QListWidget* m_kinds;
};

// The new row, or none when cancelled.
std::unique_ptr<TDocumentBuilderCustomRow> AddRowDialog(TDocumentBuilderRows& rows, TDocumentBuilderModel* model,
                                                        const QString& helpTopic);
// True when confirmed; with apply the values are written into the row.
bool RowSettingsDialog(TDocumentBuilderCustomRow* row, bool full, bool apply);
