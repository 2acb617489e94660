#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QPushButton;
class QWidget;
class TXbrlDefinitionView;
class TXbrlProject;
class TXbrlValueDefinition;
class TXbrlValueDefinitionList;

// What "Edit xbrl" is opened with.
class TXbrlDefinitionEditFormParameter
{
public:
    bool Advanced = false;
    // The list edited; null starts from an empty list. Holds the result after OK.
    std::unique_ptr<TXbrlValueDefinitionList> Definitions;
    bool PeriodHidden = false;
    TXbrlProject* Project = nullptr;
    bool Extended = false;
    QString ExtendedCaption;
    std::function<void()> ExtendedAction;
};

// "Edit xbrl": the value definitions of a document value, one per taxonomy of the project.
class TXbrlDefinitionEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TXbrlDefinitionEditForm(TXbrlDefinitionEditFormParameter& parameter, QWidget* parent = nullptr);
    ~TXbrlDefinitionEditForm() override;

    // After OK: saves the shown value, drops definitions without a concept, remembers the chosen
    // taxonomy and puts the list, or null when none is left, into the parameter.
    void CloseWithOk();

    // Selects the entry of the taxonomy and shows its definition, made when the list has none.
    void TaxonomyChange();
    void SelectElement();
    void Clear();
    void PutXmlInClipboard();
    // Replaces the definition of the clipboard's taxonomy; bad text raises and changes nothing.
    void ParseXmlFromClipboard();

    TXbrlValueDefinitionList& Definitions() const { return *m_parameter.Definitions; }
    TXbrlDefinitionView* View() const { return m_view; }
    QComboBox* TaxonomyComboBox() const { return m_taxonomyComboBox; }
    QPushButton* SelectElementButton() const { return m_selectElementButton; }
    QPushButton* ClearButton() const { return m_clearButton; }
    QWidget* StandardPanel() const { return m_standardPanel; }
    QPushButton* ExtendedButton() const { return m_extendedButton; }
    QPushButton* OkButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    QWidget* AdvancedPanel() const { return m_advancedPanel; }
    QPushButton* PutXmlInClipboardButton() const { return m_putXmlInClipboardButton; }
    QPushButton* ParseXmlFromclipboardButton() const { return m_parseXmlFromclipboardButton; }
    QPushButton* CloseButton() const { return m_closeButton; }

private:
    void BuildLayout();
    void FillTaxonomies();
    void SelectStartTaxonomy();
    int SelectedTaxonomyId() const;
    void UpdateButtons();
    // Runs a command; an error goes to the program's exception handler and the dialog stays.
    void Guarded(const std::function<void()>& command);

    TXbrlDefinitionEditFormParameter& m_parameter;
    TXbrlProject& m_project;
    TXbrlDefinitionView* m_view;
    QComboBox* m_taxonomyComboBox;
    QPushButton* m_selectElementButton;
    QPushButton* m_clearButton;
    QWidget* m_standardPanel;
    QPushButton* m_extendedButton;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QWidget* m_advancedPanel;
    QPushButton* m_putXmlInClipboardButton;
    QPushButton* m_parseXmlFromclipboardButton;
    QPushButton* m_closeButton;
};

// Opens "Edit xbrl" on a copy of the list. On OK the list becomes the edited one, or null when
// no definition is left, and the answer is true; otherwise the list is left as it was.
bool EditXbrlValueDefinitions(TXbrlProject& project, std::unique_ptr<TXbrlValueDefinitionList>& list,
                              bool periodHidden, bool advanced, QWidget* parent = nullptr);
