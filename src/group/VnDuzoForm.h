#pragma once

#include "dc/DuzoForm.h"

// Commands of the group's form documents.
constexpr std::uint16_t kCommandPageHelp = 5221;
constexpr std::uint16_t kCommandShowCalculation = 5236;
constexpr std::uint16_t kCommandUnlockField = 5247;
// Form actions of the forms' buttons.
constexpr int kFormActionActivePage = 28672;
constexpr int kFormActionShowPage = 28683;
constexpr int kFormActionZeroAcquisition = 28695;

// A form instance of a group document, bound to a company: its pages enable the menu commands,
// tell the group which page is open (event 24) and show their help, and the form's buttons open
// pages and run the group's actions.
class TVnDuzoForm : public TDuzoForm
{
public:
    using TDuzoForm::TDuzoForm;

    void HandleFormCommand(int position, TMessage& message) override;
    // The base, then the page commands; a visible page sends event 24 with the company id.
    void PageShown(int pageNo, bool firstFlag, bool secondFlag) override;
    void UpdateCommands(int a) override;
    void DataChanged(int a, int b) override;
    void PageStateChanged(int pageNo) override;
    QString GetViewText34(int) override { return QString(); }
    // The package's caption of the page.
    void GetPageHelp(int pageNo, QString& text) override;
    // Asks; Yes marks the root modified.
    bool ConfirmDeleteRow(const TValuePath& path, int a) override;
    void ExternalAction(int firstArgument, int action, bool& handled, int instance, QString& text) override;

    // The instance's "CompanyId"; empty when it has none.
    QString GetCompanyId() const;
    // The help topic of the page at a 1-based position of the page list.
    void ShowPageHelp(int position);
    // Visible unless the package's page record of that name says hidden; a page without a record
    // counts as visible.
    bool IsPageVisible(int pageNo) const;

    // The page and instance form action 28683 names: "b10, 3" is page "B10-3" of instance 1;
    // "B10,3,MULT4" of instance 4; "B10,3,MULT" of the current instance.
    static void ParseShowPageText(const QString& text, int currentInstance, QString& pageName, int& instance);
};
