/*
 * Declares a dialog that pairs an owned import model with the Qt widgets that show and edit it.
 * The widget getters and the click and change handlers are public, so a caller can set a control
 * and run its handler without a real mouse or key event. Layout, grid filling and key handling
 * stay private, behind the overridden Qt event methods. The outcome is kept in a flag that can be
 * read after the window has closed, as long as the form object lives.
 */
#pragma once

#include <QDialog>
#include <memory>

class IGroupRoot;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class TTextImport;

// Imports a text file (tab, semicolon, colon or comma separated) into one company of the group:
// the file is shown split into columns, each line gets a field type by hand or by an automatic
// formatting, and Import writes the typed lines into the chosen company.
class TTextImportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTextImportForm(IGroupRoot* root, QWidget* parent = nullptr);
    // Only declared here because TTextImport is an incomplete type in this header: the unique_ptr
    // has to be destroyed where the full class is known, or the delete does not compile.
    ~TTextImportForm() override;

    // Dereferences the pointer without a test, so the model must exist before the first call. The
    // const method hands out a changeable model, and the reference dies with the form.
    TTextImport& Model() const { return *m_model; }
    // True once Import wrote into a company.
    bool Imported() const { return m_imported; }

    // The getters return the form's own pointers, which are null until the controls have been
    // created.
    QComboBox* CompanyComboBox() const { return m_companyBox; }
    QComboBox* FieldSeparatorComboBox() const { return m_separatorBox; }
    QComboBox* AutoFormatComboBox() const { return m_autoFormatBox; }
    QLineEdit* PathEdit() const { return m_pathEdit; }
    QCheckBox* OemCheckBox() const { return m_oemBox; }
    QCheckBox* SkipFirstColumnCheckBox() const { return m_skipBox; }
    QCheckBox* ClearAccountListCheckBox() const { return m_clearBox; }
    QCheckBox* EmptyStringAsZeroCheckBox() const { return m_emptyZeroBox; }
    QTableWidget* TextFileStringGrid() const { return m_textGrid; }
    QTableWidget* FieldTypeStringGrid() const { return m_typeGrid; }
    QListWidget* AvailableListBox() const { return m_availableList; }
    QPushButton* BrowseButton() const { return m_browseButton; }
    QPushButton* AddButton() const { return m_addButton; }
    QPushButton* RemoveButton() const { return m_removeButton; }
    QPushButton* OkButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    QPushButton* HelpButton() const { return m_helpButton; }

    // Number texts by the dialog's empty-text option.
    QString NormalizeNumberText(const QString& text) const;
    bool IsIntegerText(const QString& text) const;
    bool IsNumberText(const QString& text) const;
    bool CanAddFieldType() const;

    void LoadTextFile();
    void FillAvailableFields();
    void FillAutoFormats();
    void AutoFormat();

    void BrowseButtonClick();
    void AddButtonClick();
    void RemoveButtonClick();
    void OkButtonClick();
    void CancelButtonClick();
    void HelpButtonClick();
    void CompanyComboBoxChange();
    void FieldSeparatorComboBoxChange();
    void SkipFirstColumnCheckBoxClick();
    void AutoFormatComboBoxChange();
    void EmptyStringAsZeroCheckBoxClick();
    void OemCheckBoxClick();
    void AvailableListBoxClick();
    void AvailableListBoxDblClick();
    void FieldTypeStringGridClick();
    void TextFileStringGridClick();
    // Takes the same path as the browse button, so a change to BrowseButtonClick also changes this
    // action.
    void AltSActionExecute() { BrowseButtonClick(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Qt calls this only for objects on which the form was installed as event filter. Returning
    // true stops the event there; false lets it go on to the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void BuildGrids();
    void ConnectControls();
    void FormCreate();
    void SetColumnWidths();
    void ShowLines();
    void ShowFieldTypes();
    void ShowAvailableFields();
    void SelectLine(int line);
    int CurrentLine() const;
    void UpdateButtons();
    bool HandleKey(QKeyEvent* event);

    // Borrowed as a plain pointer, so the root must outlive the form's use of it.
    IGroupRoot* m_root;
    std::unique_ptr<TTextImport> m_model;
    bool m_folderChanged = false;
    bool m_imported = false;
    // Starts at -1, Qt's row number for no current row, because 0 would already mean the first
    // entry.
    int m_lastAvailableIndex = -1;

    QComboBox* m_companyBox = nullptr;
    QComboBox* m_separatorBox = nullptr;
    QComboBox* m_autoFormatBox = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QCheckBox* m_oemBox = nullptr;
    QCheckBox* m_skipBox = nullptr;
    QCheckBox* m_clearBox = nullptr;
    QCheckBox* m_emptyZeroBox = nullptr;
    QTableWidget* m_textGrid = nullptr;
    QTableWidget* m_typeGrid = nullptr;
    QListWidget* m_availableList = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};

// The dialog for the group document, modally; true when Import wrote into a company.
bool ShowTextImportDialog(IGroupRoot* root);
