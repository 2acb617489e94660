#pragma once

#include "shell/StartPageFrame.h"

class TVnResourceDataModule;

// Page 0 of the main window: the start page, configured with the program's actions and links.
class TEmbeddedStartForm : public QWidget
{
    Q_OBJECT
public:
    explicit TEmbeddedStartForm(TVnResourceDataModule& module, QWidget* parent = nullptr);

    TStartPageComponent* StartPage() const { return m_startPage; }
    void FillRecentFiles() { m_startPage->FillRecentFiles(); }
    // The download and the dated content, once the settings are read.
    void LoadContent() { m_startPage->LoadContent(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartPageLinkClick(TStartPageLink link, bool& handled);
    void StartPageOpenFile(int recentFileIndex);

    TVnResourceDataModule& m_module;
    TStartPageComponent* m_startPage;
};
