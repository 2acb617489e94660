// The application object's share of the main window's panels and plain questions.
#include "shell/VnApp.h"

#include "framework/ui/WindowManager.h"
#include "group/VnSettings.h"

#include <QApplication>
#include <QMessageBox>

// Each box kind maps to one stored group setting, which SetNavBoxVisible writes; a new kind needs
// a case in both switches.
bool TVnApp::NavBoxVisible(TVnNavBox box) const
{
    switch (box) {
    case TVnNavBox::AcquisitionOverview:
        return GetShowAcqusitionModule();
    case TVnNavBox::FieldHelp:
        return GetShowFieldHelp();
    case TVnNavBox::NavigationPanel:
        return GetUseNavigator();
    case TVnNavBox::Workflow:
        return GetShowWorkflow();
    }
    // Reached only for a value outside the four listed boxes, which then counts as hidden.
    return false;
}

void TVnApp::SetNavBoxVisible(TVnNavBox box, bool visible)
{
    switch (box) {
    case TVnNavBox::AcquisitionOverview:
        SetShowAcqusitionModule(visible);
        break;
    case TVnNavBox::FieldHelp:
        SetShowFieldHelp(visible);
        break;
    case TVnNavBox::NavigationPanel:
        SetUseNavigator(visible);
        break;
    case TVnNavBox::Workflow:
        SetShowWorkflow(visible);
        break;
    }
    RefreshNavigationLayout();
}

void TVnApp::RefreshNavigationLayout()
{
}

int TVnApp::AskOkCancel(const QString& text)
{
    auto* wm = TWindowManager::Current();
    // Cancel is the default button, so pressing Enter straight away declines. Without a window
    // manager the box simply has no parent.
    const auto answer = QMessageBox::question(wm ? wm->MainForm() : nullptr, QApplication::applicationDisplayName(),
                                              text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    // Dismissing the box with Escape also ends as 2, since only Ok gives 1.
    return answer == QMessageBox::Ok ? 1 : 2;
}
