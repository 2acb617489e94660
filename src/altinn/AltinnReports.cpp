/*
 * Turns errors from Altinn calls into a message and a decision to retry, and sends reports to
 * support. ParseAltinnFault sorts an error and HandleFault acts on it through the dialogs, which
 * may be absent. ReportFault and TrackIfFailed pass through AskTrackingConsent first, which keeps
 * its answers in the Altinn section of the settings. The reports end in SendToSupport, which adds
 * the system name and the contact text.
 */
#include "altinn/AltinnDialogs.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnManager.h"
#include "altinn/AltinnServices.h"
#include "altinn/AltinnShipmentXml.h"
#include "altinn/AltinnTranslation.h"
#include "System/Base/DateTimeValue.h"
#include "System/Base/ZolSettings.h"
#include "platform/Log.h"

namespace {

const QString kReportsSection = QStringLiteral("Altinn");
// Days the consent question rests after the user put it off.
constexpr int kConsentPauseDays = 30;

// The text between the first opening and the first closing tag of the element, found as plain
// text in a fault's detail; empty when either tag is missing.
QString AltinnTextBetweenTags(const QString& detail, const QString& element)
{
    // Only the bare tag matches, without prefix or attributes. In "<ErrorID>989</ErrorID>" the
    // opening tag has 9 characters and the closing one starts at 12, which leaves the 3 characters
    // 989.
    const QString open = QLatin1Char('<') + element + QLatin1Char('>');
    const QString close = QStringLiteral("</") + element + QLatin1Char('>');
    const qsizetype start = detail.indexOf(open);
    const qsizetype end = detail.indexOf(close);
    if (start < 0 || end < 0 || end < start + open.size())
        return QString();
    return detail.mid(start + open.size(), end - start - open.size());
}

QString AltinnErrorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

bool ReportsReadBool(const QString& name)
{
    return TZOLSettings::IsInitialized() && TZOLSettings::GetInstance().ReadBool(kReportsSection, name, false, false);
}

} // namespace

// Answers 0 for an Altinn fault that may be tried again, 1 for error 30008 and 2 for other errors;
// HandleFault goes on only with 0. errorId is 0 when the fault has no readable number, and detail
// stays empty unless the error is an ERemotableException.
int TAltinnManager::ParseAltinnFault(const std::exception& error, int& errorId, QString& message, QString& detail)
{
    errorId = 0;
    detail.clear();
    int answer = 2;
    if (const auto* fault = dynamic_cast<const ERemotableException*>(&error)) {
        detail = fault->FaultDetail;
        bool number = false;
        errorId = AltinnTextBetweenTags(detail, QStringLiteral("ErrorID")).trimmed().toInt(&number);
        if (!number)
            errorId = 0;
        message = AltinnTextBetweenTags(detail, QStringLiteral("AltinnLocalizedErrorMessage"));
        // Gets Altinn's own text, so it has to run before the translation below replaces it.
        RememberRejected(message);
        answer = errorId == 30008 ? 1 : 0;
    } else if (dynamic_cast<const ESoapConversionError*>(&error)) {
        message = QStringLiteral("Klarer ikke å lese data fra Altinn. Kontakt support og oppgi følgende feilmelding: ")
                  + AltinnErrorText(error);
        return 2;
    } else {
        message = AltinnErrorText(error);
    }
    QString translated;
    if (TAltinnTranslation::TranslateException(message, translated))
        message = translated;
    return answer;
}

bool TAltinnManager::HandleFault(const std::exception& error, int& errorId, QString& message, QString& detail)
{
    IAltinnDialogs* dialogs = AltinnDialogs();
    if (ParseAltinnFault(error, errorId, message, detail) != 0) {
        if (dialogs)
            dialogs->ShowError(message);
        return false;
    }
    // The session is dropped before either answer below, so a retry does not go on with the old
    // one.
    ClearSession();
    // Altinn asks for a new logon: the loop opens the logon dialog again without a question.
    if (errorId == 989)
        return true;
    return dialogs && dialogs->AskRetry(message);
}

void TAltinnManager::ReportFault(const QString& subject, const QString& message, const QString& detail)
{
    // The detail is tested first, so the user is not asked for consent when there is nothing from
    // Altinn to report.
    if (!detail.isEmpty() && AskTrackingConsent(false))
        ReportAltinnMessage(subject, message, detail);
}

void TAltinnManager::TrackIfFailed(const QString& subject, const TAltinnShipmentXml& shipment)
{
    const TAltinnShipmentStatus status = shipment.Status();
    // The same three statuses count as failed in ReceiptIsFailure; keep the two lists in step.
    if ((status == ssRejected || status == ssUnknownError || status == ssValidationError) && AskTrackingConsent(false))
        TrackShipmentError(subject, shipment);
}

bool TAltinnManager::GetTracking()
{
    return ReportsReadBool(QStringLiteral("Tracking"));
}

void TAltinnManager::SetTracking(bool on)
{
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().WriteBool(kReportsSection, QStringLiteral("Tracking"), false, on);
}

bool TAltinnManager::AskTrackingConsent(bool force)
{
    const TDateTime today = vn::TodayDate();
    // Without force the stored answers decide in this order: a yes wins, then the wish not to be
    // asked, then the pause. force skips all three and goes straight to the question.
    if (!force) {
        if (GetTracking())
            return true;
        if (ReportsReadBool(QStringLiteral("Tracking Dont Show")))
            return false;
        const double next = TZOLSettings::IsInitialized()
                                ? TZOLSettings::GetInstance().ReadFloat(kReportsSection, QStringLiteral("Tracking Next Date"), false, 0)
                                : 0;
        // The date itself is still part of the pause: refused on day 45000, the next date is
        // 45030, and the question returns on day 45031.
        if (next >= today)
            return false;
    }
    IAltinnDialogs* dialogs = AltinnDialogs();
    // Without settings the answer could not be stored, so the question is not asked.
    if (!dialogs || !TZOLSettings::IsInitialized())
        return false;
    bool dontShow = false;
    const bool answer = dialogs->AskTrackingConsent(SignFormClass(), dontShow);
    TZOLSettings& settings = TZOLSettings::GetInstance();
    settings.WriteBool(kReportsSection, QStringLiteral("Tracking"), false, answer);
    // After a yes the date is 0, which lies before today and so sets no pause should tracking be
    // switched off later.
    settings.WriteFloat(kReportsSection, QStringLiteral("Tracking Next Date"), false,
                        answer ? 0 : today + kConsentPauseDays);
    settings.WriteBool(kReportsSection, QStringLiteral("Tracking Dont Show"), false, dontShow);
    return answer;
}

int TAltinnManager::SendToSupport(const QString& subject, const QString& text)
{
    return SendToSupportService(GetSystemName(), GetSupportContactText(), subject, text);
}

int TAltinnManager::ReportAltinnMessage(const QString& subject, const QString& message, const QString& altinnMessage)
{
    return SendToSupport(subject, QStringLiteral("Our message:\r\n") + message + QStringLiteral("\r\n\r\nAltinn-message:\r\n")
                                      + altinnMessage);
}

int TAltinnManager::TrackShipmentError(const QString& subject, const TAltinnShipmentXml& shipment)
{
    // Support sees what went wrong, never the credentials, the client file or the attachments.
    TAltinnShipmentXml copy;
    copy.Assign(shipment);
    copy.SetStatusMessage(shipment.StatusMessage());
    const QString hidden = QStringLiteral("XXXXX");
    copy.SetDataSystemId(hidden);
    copy.SetDataSystemPassword(hidden);
    copy.SetFileName(hidden);
    // Runs backwards because Delete moves later children down; going forwards would skip the one
    // after each deleted child. Schemas stay only when they have error entries.
    for (int i = copy.GetChildCount() - 1; i >= 0; --i) {
        TXmlObject* child = copy.GetChild(i);
        const auto* schema = dynamic_cast<TAltinnShipmentSchemaXml*>(child);
        if (dynamic_cast<TAltinnShipmentAttachmentXml*>(child) || dynamic_cast<TAltinnShipmentSignatureXml*>(child)
            || (schema && schema->ErrorEntryCount() == 0))
            copy.Delete(i);
    }
    return SendToSupport(subject, copy.AsString());
}

TSupportUpload TAltinnManager::SupportUpload(const QString& recipient, const QString& comment,
                                             const QByteArray& zipContent)
{
    // Carries the same system name and contact text as SendToSupport, so a change to either shows
    // in both.
    return TSupportUpload(GetSystemName(), GetSupportContactText(), recipient, comment, zipContent);
}
