/*
 * Sends form shipments to Altinn and fetches their receipts, prefill data and the queue time.
 * Submit copies the shipment's logon into the manager and then takes the signed or the unsigned
 * path. The signed path and DownloadPrefill repeat under a session for as long as HandleFault
 * allows, whereas SubmitUnsigned and Update make a single attempt. The queue time is asked for on
 * a thread of its own, and its result comes back through a callback.
 */
#include "altinn/AltinnDialogs.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnManager.h"
#include "altinn/AltinnPrefillXml.h"
#include "altinn/AltinnServices.h"
#include "altinn/AltinnShipmentXml.h"
#include "System/Base/DateTimeValue.h"
#include "System/Base/XmlObject.h"

#include <QCoreApplication>
#include <QThread>

namespace {

const QString kSubmissionInboundPath = QStringLiteral("IntermediaryExternal/IntermediaryInboundBasic.svc");

// The password stored with a shipment or prefill, or the host's when it was written masked.
QString SubmissionPassword(const QString& stored, const TAltinnManager& manager)
{
    return stored.isEmpty() ? manager.GetDataSystemPassword() : stored;
}

// The fault has no exception type of its own, so it is recognized by its text, in either the
// detail or the message. An exception that is not an ERemotableException gives false.
bool SubmissionIsNullReferenceFault(const std::exception& error)
{
    const auto* fault = dynamic_cast<const ERemotableException*>(&error);
    const QString text = QStringLiteral("Object reference not set to an instance of an object.");
    return fault && (fault->FaultDetail.contains(text) || fault->Message().contains(text));
}

void SubmissionShowError(const QString& text)
{
    if (IAltinnDialogs* dialogs = AltinnDialogs())
        dialogs->ShowError(text);
}

} // namespace

// The user sees only the message, while the report also gets the detail. The error id is filled
// because the parser returns it, and is not used here.
void TAltinnManager::ShowAndReportFault(const std::exception& error, const QString& subject)
{
    int errorId = 0;
    QString message, detail;
    ParseAltinnFault(error, errorId, message, detail);
    SubmissionShowError(message);
    ReportFault(subject, message, detail);
}

bool TAltinnManager::Submit(TAltinnShipmentXml& shipment)
{
    // The number is checked before the manager's logon is touched. The logon set below stays in
    // the manager after the call, because both submission paths read it from there.
    ValidateOrgNo(shipment.OrgNo());
    SetDataSystemId(shipment.DataSystemId());
    SetDataSystemPassword(SubmissionPassword(shipment.DataSystemPassword(), *this));
    return shipment.Signing() ? SubmitSigned(shipment) : SubmitUnsigned(shipment);
}

// The login time comes from GetSignatureInfo and the signing time is the present moment. On a
// repeated attempt all four values are overwritten, so the signature describes the latest login.
void TAltinnManager::SignShipment(TAltinnShipmentXml& shipment)
{
    QString version, userName;
    TDateTime loginTime = 0;
    GetSignatureInfo(version, userName, loginTime);
    // A repeated attempt signs again on the signature it made before.
    TAltinnShipmentSignatureXml* signature = shipment.Signature() ? shipment.Signature() : shipment.AddSignature();
    signature->SetLoginTimestamp(loginTime);
    signature->SetTimestamp(vn::NowDateTime());
    signature->SetUsername(userName);
    signature->SetVersion(version);
}

bool TAltinnManager::SubmitSigned(TAltinnShipmentXml& shipment)
{
    IAltinnDialogs* dialogs = AltinnDialogs();
    // A session is required at the start of each pass, also after a fault. When none can be had
    // the loop ends and the shipment counts as not submitted.
    while (EnsureSession(0)) {
        try {
            const QString text = AltinnSigningText(Credentials(), shipment.ServiceCode(), shipment.ServiceEdition());
            // This stands inside the loop, so a repeated attempt asks for confirmation again.
            // Without dialogs nobody can confirm, and nothing is signed or sent.
            if (!dialogs || !dialogs->ConfirmSigning(SignFormClass(), shipment, text))
                return false;
            // Signing has to come after the confirmation and before the request is built from the
            // shipment.
            SignShipment(shipment);
            const auto proxy = CreateIntermediaryInboundProxy(false, AltinnServiceAddress(kSubmissionInboundPath),
                                                              CreateAltinnHttpRio());
            // The request is built with the types of this proxy's contract, which is why the proxy
            // is created first.
            const std::unique_ptr<TRemotable> request = shipment.BuildFormTaskShipment(*proxy->Proxy().Contract().types);
            const std::unique_ptr<TRemotable> answer = proxy->SubmitFormTaskBasic(Credentials(), *request);
            // The receipt is added even when the answer is null, so ProcessReceipt then works on
            // one that was not filled from an answer.
            TAltinnShipmentReceiptXml* receipt = shipment.AddReceipt();
            if (answer)
                receipt->AssignReceiptBE(*answer);
            ProcessReceipt(shipment, nullptr);
            TrackIfFailed(QStringLiteral("Submit - Signed shipment - ProcessReceipt"), shipment);
            SetSessionValid(true);
            ClearRejectedCredentials();
            return true;
        } catch (const std::exception& error) {
            // Tested ahead of HandleFault, so this fault ends the submission with its own
            // explanation and never leads to another pass.
            if (SubmissionIsNullReferenceFault(error)) {
                SubmissionShowError(QStringLiteral("En ukjent feil har oppstått hos Altinn. Det kan skyldes flere "
                                                   "faktorer, f. eks. forsøk \r\npå innsendelse med signering uten at "
                                                   "aktivering for dette er foretatt i Altinn."));
                return false;
            }
            int errorId = 0;
            QString message, detail;
            // The fault is reported whether or not a new attempt follows. If the first pass fails
            // with `again` true and the second succeeds, one report is written and the method
            // still returns true.
            const bool again = HandleFault(error, errorId, message, detail);
            ReportFault(QStringLiteral("Submit - Signed shipment - Exception"), message, detail);
            if (!again)
                return false;
        }
    }
    return false;
}

// No session or signature is involved: the call carries the system id and password that Submit has
// stored, so Submit must have run first.
bool TAltinnManager::SubmitUnsigned(TAltinnShipmentXml& shipment)
{
    try {
        const auto proxy = CreateIntermediaryInboundProxy(false, AltinnServiceAddress(kSubmissionInboundPath),
                                                          CreateAltinnHttpRio());
        const std::unique_ptr<TRemotable> request = shipment.BuildFormTaskShipment(*proxy->Proxy().Contract().types);
        const std::unique_ptr<TRemotable> answer =
            proxy->SubmitFormTaskBasic(m_dataSystemId, m_dataSystemPassword, *request);
        TAltinnShipmentReceiptXml* receipt = shipment.AddReceipt();
        if (answer)
            receipt->AssignReceiptBE(*answer);
        ProcessReceipt(shipment, nullptr);
        TrackIfFailed(QStringLiteral("Submit - Unsigned shipment - ProcessReceipt"), shipment);
        ClearRejectedCredentials();
        // True means that the exchange was completed, whatever TrackIfFailed found in the receipt.
        return true;
    } catch (const std::exception& error) {
        ShowAndReportFault(error, QStringLiteral("Submit - Unsigned shipment - Exception"));
        return false;
    }
}

bool TAltinnManager::Update(TAltinnShipmentXml& shipment, bool reportErrors)
{
    // Without a positive receipt id there is nothing to ask Altinn for, so the method returns
    // before any call or message.
    if (shipment.ReceiptId() <= 0)
        return false;
    try {
        // The shipment's own credentials, not the logon of the manager.
        const std::unique_ptr<TRemotable> answer =
            AltinnReceipt(shipment.DataSystemId(), SubmissionPassword(shipment.DataSystemPassword(), *this),
                          shipment.ReceiptId());
        TAltinnShipmentReceiptXml* receipt = shipment.AddReceipt();
        if (answer)
            receipt->AssignReceipt(*answer);
        ProcessReceipt(shipment, nullptr);
        // The flag concerns only a receipt that has arrived; an exception is shown and reported
        // regardless of it.
        if (reportErrors)
            TrackIfFailed(QStringLiteral("Update - ProcessReceipt"), shipment);
        return true;
    } catch (const std::exception& error) {
        ShowAndReportFault(error, QStringLiteral("Update - Exception"));
        return false;
    }
}

bool TAltinnManager::DownloadPrefill(TAltinnPrefillXml& prefill, int schemaNo)
{
    ValidateOrgNo(prefill.OrgNo());
    SetDataSystemId(prefill.DataSystemId());
    SetDataSystemPassword(SubmissionPassword(prefill.DataSystemPassword(), *this));
    while (EnsureSession(2)) {
        try {
            const std::unique_ptr<TRemotable> result = AltinnPrefillData(
                Credentials(), m_reporteeNumber, prefill.ServiceCode(), prefill.ServiceEdition(), schemaNo);
            // A null result leaves the prefill's content alone, yet the time stamp is set and the
            // download counts as done.
            if (result)
                prefill.FillFromResult(*result);
            prefill.SetTimeStamp(vn::NowDateTime());
            SetSessionValid(true);
            return true;
        } catch (const std::exception& error) {
            int errorId = 0;
            QString message, detail;
            const bool again = HandleFault(error, errorId, message, detail);
            ReportFault(QStringLiteral("Download (Prefill) - Exception"), message, detail);
            if (!again)
                return false;
        }
    }
    return false;
}

void TAltinnManager::StartQueueTimeQuery(std::function<void(TAltinnManager&, int)> callback)
{
    // An empty function only clears the callback, so a query still running then ends without
    // anyone being called.
    m_queueTimeCallback = std::move(callback);
    if (!m_queueTimeCallback)
        return;
    // The proxy, its transport and the credentials are made here and handed over whole: the
    // thread reads nothing of the manager.
    std::shared_ptr<IIntermediaryInboundExternalBasic> proxy;
    try {
        proxy = CreateIntermediaryInboundProxy(false, AltinnServiceAddress(kSubmissionInboundPath), CreateAltinnHttpRio());
    } catch (const std::exception&) {
        // The thread is started even without a proxy, so this failure reaches the callback as -1
        // in the same way as a failed call, and not from inside this method.
        proxy.reset();
    }
    // Both lambdas share ownership of the result. The thread writes it before it finishes and the
    // other lambda reads it afterwards, so no lock is needed.
    auto result = std::make_shared<int>(-1);
    QThread* thread = QThread::create([proxy, result, id = GetDataSystemId(), password = GetDataSystemPassword()] {
        if (!proxy)
            return;
        try {
            *result = proxy->GetAltinnSubmissionStatusBasic(id, password);
        } catch (const std::exception&) {
            *result = -1;
        }
    });
    // With the application object as receiver, this runs in that object's thread and not in the
    // worker. The manager may have been replaced or destroyed by then, so its pointer is compared
    // with Instance() before any member is used.
    QObject::connect(thread, &QThread::finished, QCoreApplication::instance(), [this, thread, result] {
        thread->deleteLater();
        if (Instance() == this)
            QueueTimeThreadTerminated(*result);
    });
    thread->start();
}

void TAltinnManager::QueueTimeThreadTerminated(int result)
{
    // The value -1 tells the callback that the query failed. The callback stays set afterwards,
    // until StartQueueTimeQuery replaces it.
    if (m_queueTimeCallback)
        m_queueTimeCallback(*this, result);
}
