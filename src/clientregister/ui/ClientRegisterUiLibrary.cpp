/*
 * Connects the client register's front object to the Qt dialogs and supplies small helpers for
 * their look and naming. RegisterClientRegisterUi installs one adapter object and the bureau's
 * save-name function, after which calls through IClientRegisterDialogs reach the concrete forms.
 */
#include "clientregister/ui/ClientRegisterUiLibrary.h"

#include "System/Base/ui/RadioButtonSelectionForm.h"
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/VnVorakConnection.h"
#include "clientregister/VorakConnection.h"
#include "clientregister/ui/BureauSaveFileDialog.h"
#include "clientregister/ui/PasswordDlg.h"
#include "clientregister/ui/PersonForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

class ClientRegisterUiDialogs : public IClientRegisterDialogs
{
public:
    bool ExecutePasswordDialog(TTiVorakProtoConnection& backEnd, QString& userName, QString& password) override
    {
        return TTiPasswordDlg::Execute(backEnd, userName, password);
    }
    int ExecutePersonForm(const QString& number, const QString& name, const TtiPersonLightList& list) override
    {
        return TTiPersonForm::Execute(number, name, list);
    }
    int AskSaveLocation(bool documentInRepository) override
    {
        const int choice = TRadioButtonsSelectionForm::SelectOption(
            QStringLiteral("Save as"), QStringLiteral("How would you like to save the file?"), true, QString(),
            documentInRepository ? 0 : 1,
            {QStringLiteral("&As a local file"), QStringLiteral("In &") + BureauServerName()});
        // The options are listed in the reverse order of the codes returned: index 0, the local
        // file, gives 1, index 1, the bureau, gives 0, and another result gives 3.
        return choice == 0 ? 1 : choice == 1 ? 0 : 3;
    }
};

} // namespace

void RegisterClientRegisterUi()
{
    // Static because the register is handed its address and may use it long after this function
    // has returned.
    static ClientRegisterUiDialogs dialogs;
    SetClientRegisterDialogs(&dialogs);
    SetBureauSaveNameDialog(ShowBureauSaveFileDialog);
}

QString ConnectedRegisterName()
{
    return IsBureauConnected() ? BureauServerName() : QStringLiteral("Klient");
}

QWidget* CreateClientRegisterHeader(QWidget* parent, const QString& title, QVBoxLayout** textLayout)
{
    auto* panel = new QWidget(parent);
    // A child widget does not paint its own background by default, so without this the white
    // Window colour would not show.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    auto* row = new QHBoxLayout(panel);
    auto* texts = new QVBoxLayout;
    auto* titleLabel = new QLabel(title, panel);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    texts->addWidget(titleLabel);
    row->addLayout(texts, 1);
    // The layout stays owned by the panel; a caller may add rows to it but must not delete it.
    // Null means the caller wants the title alone.
    if (textLayout)
        *textLayout = texts;
    return panel;
}
