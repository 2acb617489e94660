/*
 * Connects the mail dialogs to their callers through three function hooks.
 */
#include "shell/mail/ui/MailUiLibrary.h"

#include "reports/group/PrintTreeToPdf.h"
#include "shell/mail/MailClient.h"
#include "shell/mail/SmtpMailClient.h"
#include "shell/mail/ui/EmailComposeForm.h"
#include "shell/mail/ui/SmtpDialogs.h"

void RegisterMailUi()
{
    SetSendFileByEmail(SendFileByEmailForm);
    SetSmtpMailEditor(ExecuteEMailClientForm);
    SetSmtpSettingsEditor(ExecuteSmtpSettingsForm);
}

void UnregisterMailUi()
{
    // Clear each hook set in RegisterMailUi, so none still points at these dialogs once
    // unregistered.
    SetSendFileByEmail(nullptr);
    SetSmtpMailEditor(nullptr);
    SetSmtpSettingsEditor(nullptr);
    FreeMailManager();
}
