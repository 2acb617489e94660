#pragma once

#include "altinn/AltinnDialogs.h"
#include "altinn/AltinnShipmentXml.h"

#include <QStringList>
#include <functional>

namespace altinntest {

// The manager's dialogs, recorded and answered from the test for the life of the object: each
// window is a line ("connect 0", "pincode <challenge>", "sign <caption> | <text>", "consent",
// "error <text>", "retry <text>").
class RecordingAltinnDialogs : public IAltinnDialogs
{
public:
    RecordingAltinnDialogs() { SetAltinnDialogs(this); }
    ~RecordingAltinnDialogs() override { SetAltinnDialogs(nullptr); }
    RecordingAltinnDialogs(const RecordingAltinnDialogs&) = delete;
    RecordingAltinnDialogs& operator=(const RecordingAltinnDialogs&) = delete;

    QStringList calls;
    // The logon dialog; it answers false unless the test says what happens.
    std::function<bool(int purpose)> onConnect;
    QString code = QStringLiteral("12345");
    bool pincodeConfirmed = true;
    bool signConfirmed = true;
    bool consentGiven = false;
    bool consentDontShow = false;
    bool retry = false;

    bool ShowConnectForm(const QString&, int purpose) override
    {
        calls << QStringLiteral("connect %1").arg(purpose);
        return onConnect && onConnect(purpose);
    }
    bool AskPincode(const QString&, const QString& challenge, QString& typed) override
    {
        calls << QStringLiteral("pincode ") + challenge;
        if (pincodeConfirmed)
            typed = code;
        return pincodeConfirmed;
    }
    bool ConfirmSigning(const QString&, const TAltinnShipmentXml& shipment, const QString& text) override
    {
        calls << QStringLiteral("sign %1 | %2").arg(shipment.Name(), text);
        return signConfirmed;
    }
    bool AskTrackingConsent(const QString&, bool& dontShow) override
    {
        calls << QStringLiteral("consent");
        dontShow = consentDontShow;
        return consentGiven;
    }
    bool AskDeveloperPincode(QString&) override { return false; }
    void ShowError(const QString& text) override { calls << QStringLiteral("error ") + text; }
    bool AskRetry(const QString& text) override
    {
        calls << QStringLiteral("retry ") + text;
        return retry;
    }
    void SetWaitCursor(bool) override {}
};

} // namespace altinntest
