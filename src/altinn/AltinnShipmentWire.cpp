/*
 * Translates between the stored shipment document and the SOAP objects of the submission service.
 * Going out, BuildFormTaskShipment creates the request and has the schemas, attachments and
 * signature build their own parts of it. Coming back, AssignReceipt copies a receipt and its
 * nested receipts into the document. Members are addressed by the names registered with the types,
 * so the library passed in must be one that holds the submission types.
 */
#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnShipmentXml.h"
#include "System/Base/DateTimeValue.h"
#include "platform/soap/SoapTypes.h"

// The shipment document as the submission service takes it, and the service's receipts as the
// document keeps them.

namespace {

// Rebuilt from the date and the decoded clock parts, which gives a QDateTime in local time, its
// default. AssignReceipt likewise converts to local time before storing.
QDateTime ShipmentWireDateTime(TDateTime value)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    vn::DecodeTime(value, hour, minute, second, msec);
    return QDateTime(vn::DateOf(value), QTime(hour, minute, second, msec));
}

QString ShipmentWireFileName(const QString& path)
{
    // Both separators count and the later one wins: in C:\docs/a.pdf they stand at 2 and 7, so the
    // name starts at 8. With no separator both searches give -1 and the path is kept whole.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(slash + 1);
}

} // namespace

std::unique_ptr<TRemotable> TAltinnShipmentXml::BuildFormTaskShipment(const TSoapTypeLibrary& types) const
{
    std::unique_ptr<TRemotable> request = types.New(QStringLiteral("FormTaskShipmentBE"));
    request->SetText(QStringLiteral("Reportee"), OrgNo());
    request->SetText(QStringLiteral("ExternalShipmentReference"), ExternalShipmentReference());
    std::unique_ptr<TRemotable> task = types.New(QStringLiteral("FormTask2"));
    task->SetText(QStringLiteral("ServiceCode"), ServiceCode());
    task->SetInteger(QStringLiteral("ServiceEdition"), ServiceEdition());
    std::vector<TSoapValue> forms;
    // The forms share the shipment's single Completed flag.
    for (int i = 0; i < SchemaCount(); ++i)
        forms.push_back(TSoapValue::OfObject(Schema(i)->ToForm(types, Completed())));
    task->Set(QStringLiteral("Forms"), TSoapValue::OfItems(std::move(forms)));
    // The move hands the task over to the request, so its members have to be set before this.
    request->Set(QStringLiteral("FormTasks"), TSoapValue::OfObject(std::move(task)));
    // Assigned also when empty: the service expects the member.
    std::vector<TSoapValue> attachments;
    for (int i = 0; i < AttachmentCount(); ++i)
        attachments.push_back(TSoapValue::OfObject(Attachment(i)->ToAttachment(types)));
    request->Set(QStringLiteral("Attachments"), TSoapValue::OfItems(std::move(attachments)));
    // Signatures is optional in the contract and stays unset unless signing is on and a signature
    // exists.
    if (Signing() && Signature())
        request->Set(QStringLiteral("Signatures"), TSoapValue::OfObject(Signature()->ToSignature(types)));
    return request;
}

std::unique_ptr<TRemotable> TAltinnShipmentSchemaXml::ToForm(const TSoapTypeLibrary& types, bool completed) const
{
    std::unique_ptr<TRemotable> form = types.New(QStringLiteral("Form"));
    form->SetBoolean(QStringLiteral("Completed"), completed);
    // The contract declares this member as text, unlike the version below, hence the conversion.
    form->SetText(QStringLiteral("DataFormatId"), QString::number(SchemaNo()));
    form->SetInteger(QStringLiteral("DataFormatVersion"), SchemaVersion());
    form->SetText(QStringLiteral("EndUserSystemReference"), EndUserSystemReference());
    // The form data travel without their declaration line.
    FormData().HeaderLines().clear();
    form->SetText(QStringLiteral("FormData"), FormData().AsString());
    return form;
}

std::unique_ptr<TRemotable> TAltinnShipmentAttachmentXml::ToAttachment(const TSoapTypeLibrary& types) const
{
    std::unique_ptr<TRemotable> attachment = types.New(QStringLiteral("Attachment"));
    attachment->SetText(QStringLiteral("Name_"), GetCaption());
    attachment->SetText(QStringLiteral("EndUserSystemReference"), EndUserSystemReference());
    attachment->SetText(QStringLiteral("ParentReference"), ParentReference());
    // The last part of the path is sent, so local folder names stay out of the message.
    attachment->SetText(QStringLiteral("FileName"), ShipmentWireFileName(FileName()));
    attachment->Set(QStringLiteral("AttachementData"), TSoapValue::OfBytes(Data()));
    attachment->SetText(QStringLiteral("AttachmentTypeName"), TypeName());
    return attachment;
}

std::unique_ptr<TRemotable> TAltinnShipmentSignatureXml::ToSignature(const TSoapTypeLibrary& types) const
{
    std::unique_ptr<TRemotable> signature = types.New(QStringLiteral("Signature"));
    signature->SetText(QStringLiteral("EndUserSystemReference"), Reference());
    signature->SetText(QStringLiteral("EndUserSystemUserId"), Username());
    signature->Set(QStringLiteral("EndUserSystemLoginDateTime"),
                   TSoapValue::OfDateTime(ShipmentWireDateTime(LoginTimestamp())));
    signature->Set(QStringLiteral("EndUserSystemSignatureDateTime"),
                   TSoapValue::OfDateTime(ShipmentWireDateTime(Timestamp())));
    signature->SetText(QStringLiteral("EndUserSystemVersion"), Version());
    signature->SetText(QStringLiteral("EndUserSystemSignatureLogId"), LogId());
    return signature;
}

// Reads members that ReceiptExternalBE and ReceiptExternal both declare, so either will do.
// ParentReceiptId is not copied; the nesting of the sub-receipts carries that relation.
void TAltinnShipmentReceiptXml::AssignReceipt(const TRemotable& receipt)
{
    SetHistory(receipt.Text(QStringLiteral("ReceiptHistory")));
    const QDateTime changed = receipt.DateTime(QStringLiteral("LastChanged"));
    // An invalid time is stored as 0 instead of being converted.
    SetLastChanged(changed.isValid() ? vn::FromQDateTime(changed.toLocalTime()) : 0);
    SetReceiptId(int(receipt.Integer(QStringLiteral("ReceiptId"))));
    SetReceiptType(receipt.Ordinal(QStringLiteral("ReceiptTypeName")));
    SetTextValue(receipt.Text(QStringLiteral("ReceiptText")));
    SetStatus(TAltinnShipmentReceiptStatus(receipt.Ordinal(QStringLiteral("ReceiptStatusCode"))));
    for (const TSoapValue& item : receipt.Items(QStringLiteral("References"))) {
        const TRemotable* reference = item.ObjectOrLent();
        // Tested before AddReference, so an item without an object leaves no blank reference in
        // the document.
        if (!reference)
            continue;
        TAltinnShipmentReferenceXml* added = AddReference();
        added->SetReferenceType(TAltinnShipmentReferenceType(reference->Ordinal(QStringLiteral("ReferenceTypeName"))));
        added->SetValue(reference->Text(QStringLiteral("ReferenceValue")));
    }
    for (const TSoapValue& item : receipt.Items(QStringLiteral("SubReceipts"))) {
        // Each sub-receipt fills its own new node by recursion, which ends at receipts without
        // sub-receipts.
        if (const TRemotable* sub = item.ObjectOrLent())
            AddSubReceipt()->AssignReceipt(*sub);
    }
}
