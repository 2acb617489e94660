#pragma once

#include "import/ImportSubGroup.h"
#include "reports/group/VnPrnPageBase.h"

#include <QDialog>

class IGroupRoot;
class QListWidget;
class QPushButton;

// The rows of a sub-group that the group's layouts lack, with their amounts; the list can be
// printed. The list belongs to the caller.
class TImportSubGroupForm : public QDialog
{
    Q_OBJECT
public:
    explicit TImportSubGroupForm(const TImportSubGroupErrors& errors, QWidget* parent = nullptr);

    void PrintButtonClick();

    QListWidget* ErrorList = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const TImportSubGroupErrors& m_errors;
};

// The printout of the rows that could not be imported, under the standard group page heading.
class TPrintErrorList : public TVnPrnPage
{
public:
    TPrintErrorList(TDataProviderRef dataProvider, const TImportSubGroupErrors& errors, IGroupRoot* root);

    void PrintPageHeader(int page) override;
    void PrintBody() override;

private:
    const TImportSubGroupErrors& m_errors;
    IGroupRoot* m_root;
};

// Installs the dialog as the sub-group import's display of rows it could not transfer.
void RegisterImportSubGroupForm();
