#pragma once

#include "clientregister/FileSelectionSettings.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// "List of client documents": shows the documents a provider lists (the client register, or the
// program's lister for a folder), filters them by period and the caller's filters, searches them,
// and answers the chosen one. What it offers is set by the caller's settings; the mode picks the
// columns, controls and commands through their tags.
class TFileSelectionForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFileSelectionForm(QWidget* parent = nullptr);
    ~TFileSelectionForm() override;

    // The full path of the chosen document; '' when nothing was chosen or the logon failed.
    static QString SelectFile(TFileSelectionSettings& settings);
    // The chosen entry (owned by the caller) and its file name; none when the logon to the
    // client register failed, an empty entry when nothing was chosen.
    static std::unique_ptr<TZolFileInfo> SelectFileInfo(TFileSelectionSettings& settings, QString& fileName);

    // The tag bits a component needs for the mode; a tag fits when it holds all of them.
    static int ModeMask(unsigned char mode);
    static bool TagFits(int tag, int mask) { return (tag & mask) == mask; }

    void Setup(TFileSelectionSettings& settings);
    void Fill(bool reload);
    void Search();
    const TZolFileInfo& SelectedEntry() const { return m_selectedEntry; }
    bool NewListMode() const { return m_newListMode; }

    QLabel* SearchTextLabel = nullptr;
    QLineEdit* SearchTextEdit = nullptr;
    QToolButton* FindSpeedButton = nullptr;
    QGroupBox* FilterRadioGroup = nullptr;
    QList<QRadioButton*> FilterButtons;
    QLabel* TypeOfFileLabel = nullptr;
    QComboBox* FileExtentionComboBox = nullptr;
    QLabel* OnlyShowFilesWithFormXXLabel = nullptr;
    QLineEdit* OnlyShowFilesWithFormXXEdit = nullptr;
    QLabel* OnlyShowFilesWithAdminIdLabel = nullptr;
    QLineEdit* OnlyShowFilesWithAdminIdEdit = nullptr;
    QCheckBox* OnlyShowFilesWithAHCheckBox = nullptr;
    QCheckBox* K3CheckBox = nullptr;
    QGroupBox* YearGroupBox = nullptr;
    QRadioButton* PresentYearRadioButton = nullptr;
    QRadioButton* PreviousYearRadioButton = nullptr;
    QLabel* FinancialYearEndYearLabel = nullptr;
    QComboBox* FinancialYearEndYearComboBox = nullptr;
    QLabel* FinancialYearEndDateLabel = nullptr;
    QComboBox* FinancialYearEndDateComboBox = nullptr;
    QTreeWidget* ListView = nullptr;
    QWidget* FileContentPanel = nullptr;
    QLabel* VisualVersionLabel = nullptr;
    QTreeWidget* FileContentOutline = nullptr;
    QLabel* NumberOfFilesLabel = nullptr;

    QAction* OpenAction = nullptr;
    QAction* DeleteAction = nullptr;
    QAction* ChangeDescriptionAction = nullptr;
    QAction* ConvertAllAction = nullptr;
    QAction* EmailAction = nullptr;
    QAction* AnalysisReportAction = nullptr;
    QAction* ClearAction = nullptr;
    QAction* OpenSingleFormAction = nullptr;
    QAction* PrintAction = nullptr;
    QAction* ChangePathAction = nullptr;

    QPushButton* OpenSingleButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildFilterArea();
    QWidget* BuildButtonRow();
    void ConnectActions();
    void ConnectFilterControls();
    void TagFilterControls();
    QAction* MakeAction(const char* name, const QString& caption, int tag);
    void SetupActionVisibility();
    void SetupControlVisibility();
    void SetupYearAndMonthLists();
    void SetupNewListMode();
    void UpdateActions();
    int CurrentPeriod(bool reload) const;
    int FilterKind() const;
    bool EntryShown(const TZolFileInfo& entry) const;
    void AddRow(const TZolFileInfo& entry, int index);
    const TZolFileInfo* SelectedRowEntry() const;
    bool SearchFrom(int row);
    void OpenExecute();
    void DeleteExecute();
    void ChangePathExecute();
    void ChangeDescriptionExecute();
    QWidget* ActionButton(const QAction* action) const;
    void RowChanged();

    TFileSelectionSettings* m_settings = nullptr;
    std::unique_ptr<TZolFileInfoList> m_fileList;
    TZolFileInfo m_selectedEntry;
    bool m_newListMode = false;
    bool m_hasOffice = false;
    QString m_userId;
    QList<QPair<QWidget*, QAction*>> m_actionButtons;
};
