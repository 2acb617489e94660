#pragma once

#include "group/CompanyListHooks.h"
#include "group/K3Dates.h"

// The K3 prompts and checks the company list, the company data dialog, the import and the
// new-group wizard call: the date asked in an input box, the rules of the group library.
class TVnGroupK3Handler : public IGroupK3Handler
{
public:
    TVnGroupK3Handler();

    QString AskAcquisitionDate(const QString& caption, const QString& defaultDate) override;
    bool RequireAcquisitionDate(const QString& caption, QString& date) override;
    bool CheckK3Dates(TCompanyList& list, TJuridicalPerson* edited, bool interactive) override;
    bool CheckGroupK3Dates(TCompanyList& list, bool interactive) override;
    bool SwitchGroupToK3(TCompanyList& list, const QString& caption) override;
    bool CheckWizardK3Dates(const std::vector<TK3DateEntry>& entries, bool showMessage) override;
    void ApplyK3ToCompany(IGroupRoot& root, TJuridicalPerson& company) override;
    void SynchronizeAcquisition(IGroupRoot& root) override;

    // The input box; tests replace it.
    TAskDateText Input;
    // Today's date; tests pin it.
    std::function<QDate()> Today;
};

// The installed handler (made by the group's user-interface registration).
TVnGroupK3Handler& VnGroupK3Handler();
