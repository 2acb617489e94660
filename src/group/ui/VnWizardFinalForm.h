#pragma once

#include "group/ui/VnWizardPages.h"

class QPushButton;
class QTableWidget;

// Pages 7 and 8: the companies with their acquisition dates (checking), then what will be imported
// (summary).
class TVnWizardFinalForm : public TVnWizardPage
{
    Q_OBJECT
public:
    TVnWizardFinalForm(TVnWizardData& data, bool summary, QWidget* parent = nullptr);
    void Enter() override;
    // In a K3 wizard every group company has an acquisition date.
    bool IsValid() const override;
    void AcquisitionDateButtonClick();
    void RemoveButtonClick();

    QLabel* TitleLabel = nullptr;
    QLabel* MotherLabel = nullptr;
    QLabel* ClosingLabel = nullptr;
    QTableWidget* CompaniesStringGrid = nullptr;
    QPushButton* AcquisitionDateButton = nullptr;
    QPushButton* RemoveButton = nullptr;

private:
    void FillGrid();
    bool m_summary;
};
