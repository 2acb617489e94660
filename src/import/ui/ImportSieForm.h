#pragma once

#include <QDialog>
#include <memory>

class IGroupRoot;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TSrListCollection;

// Import kinds of the company-file import dialog.
enum TImportKind : int { kImportGroupFiles = 0, kImportSieFiles = 1, kImportYearEndFiles = 3 };

// Lists the company files of one folder that are not yet companies of the group and imports the
// one the user picks: the first as the group's parent company, every later one as a subsidiary.
class TImportSIEForm : public QDialog
{
    Q_OBJECT
public:
    TImportSIEForm(IGroupRoot* root, int kind, QWidget* parent = nullptr);
    ~TImportSIEForm() override;

    // True once Import was pressed and a company came in.
    bool Imported() const { return m_imported; }
    const QString& Folder() const { return m_folder; }

    QTableWidget* ImportStringGrid() const { return m_grid; }
    QPushButton* ImportButton() const { return m_importButton; }
    QPushButton* DeleteButton() const { return m_deleteButton; }
    QPushButton* BrowseButton() const { return m_browseButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    QPushButton* HelpButton() const { return m_helpButton; }
    QCheckBox* ImportAccountWithZeroBalanceCheckBox() const { return m_zeroBalanceBox; }
    // Shown when the file of a parent company typed in by hand is left out of the list.
    QLabel* ParentFileNote() const { return m_parentFileNote; }

    void ImportButtonClick();
    void DeleteButtonClick();
    void BrowseButtonClick();
    void CancelButtonClick();
    void HelpButtonClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void FormCreate();
    void UpdateCaption();
    void FillList();
    void RebuildList(int selectRow);
    void SaveColumnWidths();
    bool HasRecords() const;
    // The row the user marked; -1 when none is.
    int ChosenRow() const;
    bool HandleKey(QKeyEvent* event);

    IGroupRoot* m_root;
    int m_kind;
    QString m_folder;
    QString m_mask;
    QString m_documentKindCode;
    QString m_lowestVersion;
    std::unique_ptr<TSrListCollection> m_list;
    bool m_folderChanged = false;
    bool m_imported = false;

    QTableWidget* m_grid = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QCheckBox* m_zeroBalanceBox = nullptr;
    QLabel* m_parentFileNote = nullptr;
};

// Kinds 1 and 3: the dialog, modally; true when a company was imported. Kind 0: a group file the
// user picks comes in as a sub-group; true when one was picked.
bool ShowImportDialog(IGroupRoot* root, int kind);
// The group-file selection of the sub-group import; true with the chosen file.
bool SelectSubGroupFile(QString& fileName);
// The folder browser, titled with message 10382; true with the chosen folder.
bool SelectFolder(QString& folder);
