/*
 * Serves the Altinn manager's dialog requests with Qt windows and keeps the table that turns a
 * form class name into a form. RegisterAltinnUi fills the table and installs one static dialogs
 * object; from then on a request goes through that object to a form's free function or to a plain
 * Qt box. UnregisterAltinnUi takes the object out and empties the table, after which
 * CreateAltinnForm answers null until names are registered again.
 */
#include "altinn/ui/AltinnUiLibrary.h"

#include "altinn/AltinnDialogs.h"
#include "altinn/ui/AltinnConnectForm.h"
#include "altinn/ui/AltinnErrorForm.h"
#include "altinn/ui/AltinnInventoryForm.h"
#include "altinn/ui/AltinnPincodeForm.h"
#include "altinn/ui/AltinnPreviewDataForm.h"
#include "altinn/ui/AltinnSignForm.h"
#include "altinn/ui/AltinnStatusForm.h"
#include "altinn/ui/AltinnSupportForm.h"
#include "System/Base/MessageDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMap>
#include <QMessageBox>

namespace {

QMap<QString, TAltinnFormFactory>& AltinnFormClasses()
{
    // Made on first use, so a class can be registered even while other static objects are still
    // being set up.
    static QMap<QString, TAltinnFormFactory> classes;
    return classes;
}

class TAltinnUiDialogs : public IAltinnDialogs
{
public:
    bool ShowConnectForm(const QString& formClass, int purpose) override
    {
        // The leading :: picks the free function; without it the member would call itself without
        // end.
        return ::ShowConnectForm(formClass, purpose);
    }
    bool AskPincode(const QString& formClass, const QString& challenge, QString& code) override
    {
        return AskPincodeDialog(formClass, challenge, code);
    }
    bool ConfirmSigning(const QString& formClass, const TAltinnShipmentXml& shipment, const QString& text) override
    {
        return ::ConfirmSigning(formClass, shipment, text);
    }
    bool AskTrackingConsent(const QString& formClass, bool& dontShow) override
    {
        return AskAltinnTrackingConsent(formClass, dontShow);
    }
    bool AskDeveloperPincode(QString& code) override
    {
#ifdef VANTREL_DEVELOPER_BUILD
        bool ok = false;
        const QString typed = QInputDialog::getText(AltinnDialogParent(), QStringLiteral("Engangskode (utvikler)"),
                                                    QStringLiteral("Angi pinkode:"), QLineEdit::Normal, code, &ok);
        // A cancelled box leaves the caller's code as it was.
        if (ok)
            code = typed;
        return ok;
#else
        // A release never takes a code past Altinn.
        Q_UNUSED(code);
        return false;
#endif
    }
    void ShowError(const QString& text) override { AltinnMessageBox(int(TZOLMessageKind::Error), text); }
    bool AskRetry(const QString& text) override
    {
        // Retry is the default button, so Enter tries again; Escape or closing the box counts as
        // Cancel and gives false.
        return QMessageBox::critical(AltinnDialogParent(), QString(), text, QMessageBox::Retry | QMessageBox::Cancel,
                                     QMessageBox::Retry)
               == QMessageBox::Retry;
    }
    void SetWaitCursor(bool on) override
    {
        // Qt stacks override cursors, so each call with true needs one with false.
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
};

TAltinnUiDialogs g_altinnUiDialogs;

} // namespace

void RegisterAltinnFormClass(const QString& name, TAltinnFormFactory factory)
{
    // A second registration under the same name replaces the first, which lets a host put its own
    // class in place of a built-in one.
    AltinnFormClasses().insert(name, std::move(factory));
}

QDialog* CreateAltinnForm(const QString& name, QWidget* parent)
{
    // Looks up without inserting: operator[] would leave an empty factory under an unknown name,
    // and calling that throws.
    const auto found = AltinnFormClasses().constFind(name);
    return found == AltinnFormClasses().constEnd() ? nullptr : (*found)(parent);
}

void AltinnMessageBox(int kind, const QString& text)
{
    // The program's own dialogs go first; the Qt box below serves only when none are installed.
    if (IMessageDialogs* dialogs = GetMessageDialogs()) {
        bool ticked = false;
        dialogs->MessageDialog(TZOLMessageKind(kind), QString(), text, QString(), ticked, false, QString());
        return;
    }
    // A kind that is neither Error nor Warning is shown as Information.
    const auto icon = kind == int(TZOLMessageKind::Error)     ? QMessageBox::Critical
                      : kind == int(TZOLMessageKind::Warning) ? QMessageBox::Warning
                                                             : QMessageBox::Information;
    QMessageBox box(icon, QString(), text, QMessageBox::Ok, AltinnDialogParent());
    box.exec();
}

QWidget* AltinnDialogParent()
{
    return QApplication::activeWindow();
}

void RegisterAltinnUi()
{
    RegisterAltinnFormClass(QStringLiteral("TAltinnConnectForm"), [](QWidget* parent) { return new TAltinnConnectForm(parent); });
    RegisterAltinnFormClass(QStringLiteral("TAltinnConnectPincodeForm"),
                            [](QWidget* parent) { return new TAltinnConnectPincodeForm(parent); });
    RegisterAltinnFormClass(QStringLiteral("TAltinnStatusForm"), [](QWidget* parent) { return new TAltinnStatusForm(parent); });
    RegisterAltinnFormClass(QStringLiteral("TAltinnInventoryForm"),
                            [](QWidget* parent) { return new TAltinnInventoryForm(parent); });
    RegisterAltinnFormClass(QStringLiteral("TAltinnSignForm"), [](QWidget* parent) { return new TAltinnSignForm(parent); });
    RegisterAltinnFormClass(QStringLiteral("TAltinnSupportForm"), [](QWidget* parent) { return new TAltinnSupportForm(parent); });
    RegisterAltinnFormClass(QStringLiteral("TVnAltinnSupportForm"),
                            [](QWidget* parent) { return new TVnAltinnSupportForm(parent); });
    RegisterAltinnFormClass(QStringLiteral("TAltinnPreviewDataForm"),
                            [](QWidget* parent) { return new TAltinnPreviewDataForm(parent); });
    SetAltinnDialogs(&g_altinnUiDialogs);
}

void UnregisterAltinnUi()
{
    // Dialogs that someone else installed in the meantime stay in place.
    if (AltinnDialogs() == &g_altinnUiDialogs)
        SetAltinnDialogs(nullptr);
    TAltinnErrorForm::FreeInstance();
    AltinnFormClasses().clear();
}
