#pragma once

#include "System/Base/SystemInformation.h"
#include "System/Base/ui/UiDlgForm.h"

#include <functional>

class QListWidget;
class QPushButton;
class QTabWidget;

// Reads the facts the resource and module lists are made of; the running system by default.
using TSystemFactsReader = std::function<TSystemFacts(bool withModules)>;

// "System information": the components the program runs on, the system's resources and the
// modules loaded into the program, with file details, printing and saving as "SysInfo.txt".
class TSysInfoDlg : public TUiDlgForm
{
    Q_OBJECT
public:
    explicit TSysInfoDlg(QWidget* owner = nullptr, TSystemFactsReader readFacts = TSystemFacts::ReadRunningSystem);

    // Without a print handler the Print button is hidden.
    void SetPrintHandler(TSysInfoPrintHandler handler);
    // Fills the module list (heading line first) unless it is filled already.
    void FillModules();
    void PrintBtnClick();
    void SaveClick();
    void DetailBtnClick();
    // Writes the saved text; false after an error message when the file cannot be written.
    bool SaveToFile(const QString& fileName);

    const TSystemInformationLists& Lists() const { return m_lists; }
    QTabWidget* PageControl() const { return m_pages; }
    QListWidget* ComponentsListBox() const { return m_components; }
    QListWidget* ResourceList() const { return m_resources; }
    QListWidget* ModuleList() const { return m_modules; }
    QPushButton* PrintBtn() const { return m_printBtn; }
    QPushButton* DetailBtn() const { return m_detailBtn; }
    QPushButton* HelpBtn() const { return m_helpBtn; }
    QPushButton* SaveBtn() const { return m_saveBtn; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void UpdateDetailBtn();
    QPushButton* AddButton(const QString& name, const QString& text);

    TSystemFactsReader m_readFacts;
    TSysInfoPrintHandler m_printHandler;
    TSystemInformationLists m_lists;
    bool m_filled = false;
    QTabWidget* m_pages = nullptr;
    QListWidget* m_components = nullptr;
    QListWidget* m_resources = nullptr;
    QListWidget* m_modules = nullptr;
    QPushButton* m_printBtn = nullptr;
    QPushButton* m_detailBtn = nullptr;
    QPushButton* m_helpBtn = nullptr;
    QPushButton* m_saveBtn = nullptr;
};

// "Versionfiledetails": the twelve version strings of one file.
class TFileVerInfoDlg : public TUiDlgForm
{
    Q_OBJECT
public:
    TFileVerInfoDlg(const QString& fileName, QWidget* owner);
    QListWidget* InfoList() const { return m_infoList; }

private:
    QListWidget* m_infoList;
};

// Shows the system information modally; the handler prints it (none: no Print button).
void ShowSystemInformation(TSysInfoPrintHandler printHandler);
