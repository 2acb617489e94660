#pragma once

#include <QString>

class TAltinnShipmentXml;

// The windows the Altinn manager opens, installed by the Altinn user-interface library at
// start-up. The form classes are the names the manager hands out, so a host's own dialogs can
// stand in. Without installed dialogs nothing is asked: every question answers no (logged).
class IAltinnDialogs
{
public:
    virtual ~IAltinnDialogs() = default;
    // The logon dialog for a purpose (0 submission, 2 prefill); true when it ended with OK.
    virtual bool ShowConnectForm(const QString& formClass, int purpose) = 0;
    // The one-time-code dialog with Altinn's text; on OK the code is what the user typed.
    virtual bool AskPincode(const QString& formClass, const QString& challenge, QString& code) = 0;
    // The signing text of a shipment; true when the user confirms it.
    virtual bool ConfirmSigning(const QString& formClass, const TAltinnShipmentXml& shipment, const QString& text) = 0;
    // The question whether Altinn's messages may be reported to support; `dontShow` tells whether
    // the user ticked "Ikke vis denne meldingen igjen".
    virtual bool AskTrackingConsent(const QString& formClass, bool& dontShow) = 0;
    // Developer builds only: the code typed in an input box, true when confirmed.
    virtual bool AskDeveloperPincode(QString& code) = 0;
    // An error box with OK.
    virtual void ShowError(const QString& text) = 0;
    // An error box with Retry and Cancel; true for Retry.
    virtual bool AskRetry(const QString& text) = 0;
    // The wait cursor on or off.
    virtual void SetWaitCursor(bool on) = 0;
};

void SetAltinnDialogs(IAltinnDialogs* dialogs);
IAltinnDialogs* AltinnDialogs();
