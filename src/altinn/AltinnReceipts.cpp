/*
 * Works out from a receipt how a shipment and its elements fared. ProcessReceipt clears old error
 * entries, picks the receipt, derives one overall status and gives it to the schemas and
 * attachments; an element with a sub-receipt of its own then goes through ParseReceiptText. There
 * the text is cut into lines, and for a schema a line loses first its prefix and then its field
 * path before the rest is translated and stored as an error entry. Each step works on what the one
 * before left in the line.
 */
#include "altinn/AltinnManager.h"
#include "altinn/AltinnPath.h"
#include "altinn/AltinnShipmentXml.h"
#include "altinn/AltinnTranslation.h"

#include <QRegularExpression>

// A receipt turned into statuses, references and per-field error entries of the shipment.

namespace {

struct ReceiptLinePrefix
{
    const char* text;
    TAltinnShipmentErrorType type;
};

// Tried in this order; the first the line holds wins.
const ReceiptLinePrefix kReceiptLinePrefixes[] = {
    {"Error : altinn:", etError}, {"Error : my:", etError}, {"Error : ", etError},
    {"Warning : ", etWarning},    {" ", etWarning},         {"Dokumentene blir", etWarning},
};

const char* const kReceiptPathMarkers[] = {"Full feltbane er ", "Full fieldpath is ", "Error path: "};

// Line feeds inside single quotes stay in their line (as the character 182); the others end it.
QStringList ReceiptLines(const QString& text)
{
    QString normalized;
    normalized.reserve(text.size());
    // The state flips at each quote. The text "a 'b\nc'\nd" therefore gives two lines, the first
    // with b and c joined by character 182, the second being d.
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'\'')
            quoted = !quoted;
        normalized += (quoted && c == u'\n') ? QChar(182) : c;
    }
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return normalized.split(breaks, Qt::SkipEmptyParts);
}

// The error type of the line, which loses everything through its prefix. The single blank counts
// only at the start of a line: a blank inside a message is no prefix.
TAltinnShipmentErrorType ReceiptTakePrefix(QString& line)
{
    // The longer "Error : my:" stands before "Error : " in the table: "Error : my: Feil" becomes "
    // Feil", whereas the shorter prefix would leave "my: Feil".
    for (const ReceiptLinePrefix& prefix : kReceiptLinePrefixes) {
        const QString text = QString::fromUtf8(prefix.text);
        const qsizetype at = text == QLatin1String(" ") ? (line.startsWith(text) ? 0 : -1) : line.indexOf(text);
        if (at >= 0) {
            line = line.mid(at + text.size());
            return prefix.type;
        }
    }
    // A line without a known prefix counts as an error and stays unchanged.
    return etError;
}

// Cuts the field path out of the line and returns it with the schema number in place of the root,
// or empty when there is none. For a schema numbered 1234 that is not Seres, "Feil verdi Full
// feltbane er '/Skjema/Gruppe/Felt'." gives 1234/Gruppe/Felt and leaves "Feil verdi ".
QString ReceiptTakePath(QString& line, const TAltinnShipmentSchemaXml& schema)
{
    QString path;
    for (const char* marker : kReceiptPathMarkers) {
        const QString text = QString::fromUtf8(marker);
        const qsizetype at = line.indexOf(text);
        if (at < 0)
            continue;
        path = line.mid(at + text.size());
        const qsizetype blank = path.indexOf(u' ');
        if (blank >= 0)
            path.truncate(blank);
        line.truncate(at);
        break;
    }
    // The second form puts the path first: "/Skjema/Felt : Feil" splits at the three characters "
    // : " into path and message. It is checked last and so replaces a path found by a marker.
    const qsizetype colon = line.indexOf(QStringLiteral(" : "));
    if (line.startsWith(QStringLiteral("/Skjema/"), Qt::CaseInsensitive) && colon >= 0) {
        path = line.left(colon);
        line = line.mid(colon + 3);
    }
    path.remove(u'\'');
    path.remove(u'.');
    const QString root = schema.Seres() ? QStringLiteral("/melding") : QStringLiteral("/Skjema");
    const qsizetype rootAt = path.indexOf(root);
    if (rootAt >= 0)
        path.replace(rootAt, root.size(), QString::number(schema.SchemaNo()));
    return path;
}

// Strips leading colons along with blanks, since cutting a prefix or a path can leave them: ": :
// Feil " becomes "Feil".
QString ReceiptTrimmed(const QString& line)
{
    QString text = line.trimmed();
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u' ' || text[start] == u':'))
        ++start;
    return text.mid(start);
}

void ReceiptClearErrorEntries(TAltinnShipmentXml& shipment)
{
    for (int i = 0; i < shipment.SchemaCount(); ++i) {
        TAltinnShipmentSchemaXml* schema = shipment.Schema(i);
        // Index 0 is taken each time because the remaining entries move up; the loop ends only
        // because FreeChild lowers the count.
        while (schema->ErrorEntryCount() > 0)
            schema->FreeChild(schema->ErrorEntry(0));
    }
}

QList<TAltinnShipmentElementXml*> ReceiptElements(const TAltinnShipmentXml& shipment)
{
    QList<TAltinnShipmentElementXml*> elements;
    for (int i = 0; i < shipment.SchemaCount(); ++i)
        elements << shipment.Schema(i);
    for (int i = 0; i < shipment.AttachmentCount(); ++i)
        elements << shipment.Attachment(i);
    return elements;
}

void ReceiptRemoveFirst(QString& line, const QString& text)
{
    const qsizetype at = line.indexOf(text);
    if (at >= 0)
        line.remove(at, text.size());
}

bool ReceiptIsFailure(TAltinnShipmentStatus status)
{
    return status == ssRejected || status == ssUnknownError || status == ssValidationError;
}

} // namespace

bool TAltinnManager::TranslateMessage(TAltinnShipmentXml&, TAltinnShipmentReceiptXml*, TAltinnShipmentElementXml*,
                                      QString& text, QString& path)
{
    QString translated;
    TAltinnTranslation::TranslateMessage(text, translated, path);
    text = translated;
    return true;
}

void TAltinnManager::ParseReceiptText(TAltinnShipmentReceiptXml& receipt, TAltinnShipmentElementXml& element,
                                      TAltinnShipmentXml& shipment)
{
    auto* schema = dynamic_cast<TAltinnShipmentSchemaXml*>(&element);
    for (QString line : ReceiptLines(receipt.Text())) {
        // Success ends the whole text, not just this line: later lines are not read, while entries
        // already added stay.
        if (line.contains(QStringLiteral("SchemaValidationSuccess")))
            return;
        if (line.contains(QStringLiteral("SchemaValidationError"))) {
            element.SetStatus(ssUnknownError);
            // The tags go first, because the later checks for a leading blank and a leading
            // /Skjema/ look at the start of the line.
            ReceiptRemoveFirst(line, QStringLiteral("<SchemaValidationError>"));
            ReceiptRemoveFirst(line, QStringLiteral("</SchemaValidationError>"));
        }
        if (!schema)
            continue;
        const TAltinnShipmentErrorType type = ReceiptTakePrefix(line);
        QString path = ReceiptTakePath(line, *schema);
        QString message = ReceiptTrimmed(line);
        if (!TranslateMessage(shipment, &receipt, &element, message, path))
            continue;
        TAltinnShipmentErrorEntryXml* entry = schema->AddErrorEntry();
        entry->SetErrorType(type);
        entry->SetMessage(message);
        if (!path.isEmpty())
            entry->SetPath(path);
    }
}

void TAltinnManager::ProcessReceipt(TAltinnShipmentXml& shipment, TAltinnShipmentReceiptXml* receipt)
{
    // Comes before the return below, so a shipment without receipts also ends with no old entries,
    // and processing twice does not double them.
    ReceiptClearErrorEntries(shipment);
    if (shipment.ReceiptCount() == 0)
        return;
    if (!receipt)
        receipt = shipment.Receipt(shipment.ReceiptCount() - 1);
    shipment.SetReceiptId(receipt->ReceiptId());
    TAltinnShipmentStatus status = ssUndetermined;
    const QList<TAltinnShipmentElementXml*> elements = ReceiptElements(shipment);
    if (receipt->Status() == rsOK) {
        shipment.SetArchiveReference(receipt->GetReference(rtArchiveReference));
        shipment.SetWorkflowReference(receipt->GetReference(rtWorkFlowReference));
        // An archive reference outranks a workflow reference, and a receipt with neither means
        // sent. A text of "Deleted" overrides all three.
        status = !shipment.ArchiveReference().isEmpty()    ? ssArchived
                 : !shipment.WorkflowReference().isEmpty() ? ssWorkflow
                                                           : ssSent;
        if (receipt->Text().compare(QLatin1String("Deleted"), Qt::CaseInsensitive) == 0)
            status = ssDeleted;
    } else if (receipt->Status() == rsUnexpectedError || receipt->Status() == rsRejected) {
        QString text = receipt->Text();
        QString path;
        status = receipt->Status() == rsRejected ? ssRejected : ssUnknownError;
        if (TranslateMessage(shipment, receipt, nullptr, text, path)) {
            // path was empty before the call, so a path here comes from the translation. The
            // message then belongs to a field and goes to the schema, not to the shipment as a
            // whole.
            shipment.SetStatusMessage(path.isEmpty() ? text : QString());
            for (TAltinnShipmentElementXml* element : elements)
                element->SetStatus(ssUndetermined);
            QString first;
            int index = 0;
            TAltinnPath::GetElement(path, 0, first, index);
            // The path is expected to start with the schema number, as in 1234/Gruppe/Felt. The
            // loop does not stop at a hit, so each schema with that number gets the entry.
            const int schemaNo = first.toInt();
            for (int i = 0; i < shipment.SchemaCount(); ++i) {
                TAltinnShipmentSchemaXml* schema = shipment.Schema(i);
                if (schema->SchemaNo() != schemaNo)
                    continue;
                schema->SetStatus(status);
                TAltinnShipmentErrorEntryXml* entry = schema->AddErrorEntry();
                entry->SetErrorType(etError);
                entry->SetMessage(text);
                entry->SetPath(path);
            }
        }
        shipment.SetStatus(status);
    }
    for (TAltinnShipmentElementXml* element : elements) {
        // The overall status is the starting point, and an element without a sub-receipt keeps it.
        // With ssArchived, a schema whose sub-receipt gives one etError entry ends as
        // ssValidationError, while one with warnings only stays ssArchived.
        element->SetStatus(status);
        TAltinnShipmentReceiptXml* sub = receipt->FindReceipt(element->EndUserSystemReference(), rtSendersReference);
        if (!sub)
            continue;
        ParseReceiptText(*sub, *element, shipment);
        const auto* schema = dynamic_cast<TAltinnShipmentSchemaXml*>(element);
        if (schema && schema->CountEntries(etError) > 0)
            element->SetStatus(ssValidationError);
        else if (!ReceiptIsFailure(status))
            element->SetStatus(status);
    }
}
