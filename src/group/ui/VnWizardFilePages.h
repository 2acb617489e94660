#pragma once

#include "group/ui/VnWizardPages.h"

#include <memory>

class QPushButton;
class QTableWidget;
class TSrListCollection;

// The company files of one source kind, as pages 1 and 4 list them.
struct TWizardFileSource
{
    QString Folder; // with a trailing "/"
    QString Pattern;
    QString AppCode;
    QString LowestVersion;
    // The bureau file store's documents instead of the folder's; the folder stays empty.
    bool FromBureau = false;
    QString BureauOrgNo;
    int BureauPeriod = 0;

    static TWizardFileSource ForKind(quint8 kind, bool fromBureau = false);
    // The files of the folder, read by their header tags (SIE) or stored metadata; never nullptr.
    std::unique_ptr<TSrListCollection> List() const;
    // Another folder from the folder browser; true when one was chosen.
    bool Browse();
};

// Page 1: the parent company's file.
class TVnWizardMotherForm : public TVnWizardPage
{
    Q_OBJECT
public:
    explicit TVnWizardMotherForm(TVnWizardData& data, QWidget* parent = nullptr);
    void Enter() override;
    bool IsValid() const override;
    void Store() override;
    void BrowseButtonClick();
    const QString& Folder() const { return m_source.Folder; }

    QLabel* HeaderLabel = nullptr;
    QLabel* PromptLabel = nullptr;
    QTableWidget* MotherCompanyStringGrid = nullptr;
    QPushButton* BrowseButton = nullptr;
    QLabel* PathLabel = nullptr;
    QCheckBox* K3CheckBox = nullptr;

private:
    void FillList();
    TWizardFileSource m_source;
};

// Page 4: the group companies' files.
class TVnWizardChildForm : public TVnWizardPage
{
    Q_OBJECT
public:
    static constexpr int kMinRows = 7;

    explicit TVnWizardChildForm(TVnWizardData& data, QWidget* parent = nullptr);
    void Enter() override;
    bool IsValid() const override;
    void Store() override;
    void Leave() override;
    // Empties the chosen list (seven empty rows).
    void ClearChosen();
    void AddButtonClick();
    void RemoveButtonClick();
    void BrowseButtonClick();
    int ChosenCount() const;

    QLabel* HeaderLabel = nullptr;
    QLabel* MotherLabel = nullptr;
    QTableWidget* AvailableCompaniesStringGrid = nullptr;
    QTableWidget* SelectedCompaniesStringGrid = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* BrowseButton = nullptr;
    QLabel* PathLabel = nullptr;
    QCheckBox* K3CheckBox = nullptr;

private:
    void FillList();
    void MoveRow(QTableWidget* from, QTableWidget* to, bool intoChosen);
    TWizardFileSource m_source;
};
