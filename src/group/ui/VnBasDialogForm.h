#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class IGroupRoot;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// What the base-data dialog asks of the shell and the tables.
struct TBasDialogServices
{
    // The comparison periods offered: those of the income-statement table's total columns after the first.
    QStringList ReferencePeriods;
    // The shell's new-year command is usable.
    bool NewYearEnabled = false;
    // The bureau's document repository holds the path.
    std::function<bool(const QString& path)> InBureauRepository;
    // Queues the shell's new-year command.
    std::function<void()> QueueNewYear;
    // Shows the group period on the main window's start-page notice.
    std::function<void()> PeriodChanged;
};

// The values of the base-data dialog the group takes on OK.
struct TBasDialogValues
{
    QString FinancialYear;
    bool YearChanged = false;
    QString PreviousYear;
    bool FirstYear = false;
    bool ModuleOn = false;
    bool ReferenceEnabled = false;
    int ReferenceIndex = 0;
    QString Reference;
};

// Applies the values to the group inside one update of its layouts.
void ApplyGroupBaseData(IGroupRoot& root, const TBasDialogValues& values, const TBasDialogServices& services);

// "Basuppgifter för vantrolen": the group's years, comparison period, linked year-end file and
// whether the acquisition module fills the tables.
class TVnBasDialogForm : public QDialog
{
    Q_OBJECT
public:
    TVnBasDialogForm(IGroupRoot& root, TBasDialogServices services, QWidget* parent = nullptr);
    ~TVnBasDialogForm() override;

    QLineEdit* HarvelinFileEdit = nullptr;
    QCheckBox* BureauFileCheckBox = nullptr;
    QLineEdit* CurrentFYearEdit = nullptr;
    QToolButton* UnlockSpeedButton = nullptr;
    QLineEdit* CurrentPeriodEdit = nullptr;
    QLineEdit* LastFYearEdit = nullptr;
    QCheckBox* FirstFYearCheckBox = nullptr;
    QComboBox* RefComboBox = nullptr;
    QCheckBox* AmModuleOnCheckBox = nullptr;
    QPushButton* ChangeYearButton = nullptr;
    QPushButton* OkButton = nullptr;

    QString FilePath;
    bool YearChanged = false;
    bool Loading = false;
    bool NewYearChosen = false;

    TBasDialogValues Values() const;
    void Unlock();
    void FileEditLeft();
    // The checks of OK; false keeps the dialog open.
    bool CheckValues();
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    void Fill();
    bool IsBureauFile(const QString& path) const;

    IGroupRoot& m_root;
    TBasDialogServices m_services;
};

// Shows the dialog and applies what the user confirmed.
void ShowGroupBaseData(IGroupRoot& root, const TBasDialogServices& services);

// "Spara mall": the layouts saved as the template new groups are made from.
class TSaveTemplateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSaveTemplateForm(QWidget* parent = nullptr);
    QLineEdit* PathEdit = nullptr;
    QToolButton* FolderButton = nullptr;
    QPushButton* SaveButton = nullptr;
};

// True when the user confirmed the dialog; the result is shown in a message box.
bool SaveLayoutTemplate(IGroupRoot& root);
