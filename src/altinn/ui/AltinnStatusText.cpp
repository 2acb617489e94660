// The texts of the shipment overview: the lower lists of the chosen shipment or element, the
// error entries with the form fields they point at, and the clipboard and support description.

#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnManager.h"
#include "altinn/ui/AltinnErrorListBox.h"
#include "altinn/ui/AltinnStatusForm.h"
#include "System/Base/ui/ListView.h"

#include <QCheckBox>

namespace {

// The mask has one fixed length, so it gives no hint of how long the hidden value was.
const QString kAltinnStatusTextMask = QStringLiteral("XXXXX");

} // namespace

// Works on a copy made through the XML text, so the masking does not reach the shipment shown in
// the list. BuildClipboardText appends the result when it is asked for the XML.
QString TAltinnStatusForm::MaskedShipmentXml(const TAltinnShipmentXml& shipment)
{
    // The copy goes to the clipboard or to support: no credentials, no path of the user's files.
    TAltinnShipmentXml copy;
    copy.LoadFromString(shipment.AsString());
    // The tests read the original, and an empty value stays empty. The reader can thus tell a
    // value that was never set from one that was masked.
    if (!shipment.DataSystemId().isEmpty())
        copy.SetDataSystemId(kAltinnStatusTextMask);
    if (!shipment.DataSystemPassword().isEmpty())
        copy.SetDataSystemPassword(kAltinnStatusTextMask);
    if (!shipment.FileName().isEmpty())
        copy.SetFileName(kAltinnStatusTextMask);
    return copy.AsString();
}

QString TAltinnStatusForm::ElementCaption(const TAltinnShipmentElementXml& element) const
{
    return element.GetCaption();
}

// Errors pass whatever the check box says, other entry types only while it is ticked. The message
// list and the clipboard text both filter through this, so they agree on what is shown.
bool TAltinnStatusForm::EntryShown(const TAltinnShipmentErrorEntryXml& entry) const
{
    return ShowWarningsCheckBox->isChecked() || entry.ErrorType() == etError;
}

// Lets FillMessageList leave out the heading of a schema whose entries would all be filtered away.
// It stops at the first hit; a schema without entries gives false.
bool TAltinnStatusForm::SchemaHasShownEntries(const TAltinnShipmentSchemaXml& schema) const
{
    for (int i = 0; i < schema.ErrorEntryCount(); ++i)
        if (EntryShown(*schema.ErrorEntry(i)))
            return true;
    return false;
}

// Builds one text of several lines: the message first, then the place of the field, one tab deeper
// than the prefix. The field is looked up in the definitions, and the manager then supplies page,
// field number and row.
QString TAltinnStatusForm::ErrorEntryText(const TAltinnShipmentErrorEntryXml& entry, const QString& prefix)
{
    QStringList lines;
    // With warnings shown, both kinds are mixed and the type word tells them apart. Without them
    // only errors get through EntryShown, so the word is left out. With the prefix "\t", an error
    // "X" becomes "\tFeil: X" in the first case and "\tX" in the second.
    lines << prefix + (ShowWarningsCheckBox->isChecked()
                           ? (entry.ErrorType() == etError ? QStringLiteral("Feil") : QStringLiteral("Advarsel")) +
                                 QStringLiteral(": ") + entry.Message()
                           : entry.Message());
    // The cast gives null when the owner is not a schema. The lookup by Orid is then skipped, and
    // form and instance start out empty and 0.
    const auto* element = dynamic_cast<const TAltinnShipmentSchemaXml*>(entry.Owner());
    TAltinnDefXml* definitions = AltinnDefinitions();
    TAltinnDefFieldXml* field = nullptr;
    if (definitions && element && entry.Orid() != 0)
        field = definitions->FindFieldByOridAndForm(entry.Orid(), element->Form());
    // The path is tried last and wins over the Orid when both find a field. A path that finds
    // nothing leaves the Orid's field in place.
    if (definitions && !entry.Path().isEmpty())
        if (TAltinnDefFieldXml* byPath = definitions->FindFieldByPath(entry.Path()))
            field = byPath;
    TAltinnManager* manager = TAltinnManager::Instance();
    // Without a field or a manager there is no place to describe, and the message stands alone.
    if (!field || !manager)
        return lines.join(QStringLiteral("\r\n"));
    const QString p = prefix + u'\t';
    QString form = element ? element->Form() : QString();
    int instance = element ? element->Instance() : 0;
    // Zero means not known for all three: the lines below leave out a page, field number or row
    // that is still 0.
    int page = 0, fieldNo = 0, row = 0;
    const bool found = manager->FindFieldReference(*field, form, instance, page, fieldNo, row);
    // With an empty form, the schema id of the definition stands in. Instances 0 and 1 show the
    // form alone, while others get their number in front: instance 3 of form "A" gives "M3A".
    if (form.isEmpty())
        lines << p + QStringLiteral("Skjema:\t") + (field->GetSchema() ? field->GetSchema()->SchemaId() : QString());
    else if (instance == 0 || instance == 1)
        lines << p + QStringLiteral("Skjema:\t") + form;
    else
        lines << p + QStringLiteral("Skjema:\tM%1%2").arg(instance).arg(form);
    if (found) {
        if (page > 0)
            lines << p + QStringLiteral("Side:\t%1").arg(page);
        // Both texts go into one arg() call, so a "%1" inside the caption is not taken for a
        // placeholder. Field number 12 gives "(12)" after the caption, 0 gives nothing.
        lines << p + QStringLiteral("Felt:\t%1 %2")
                         .arg(field->GetCaption(), fieldNo != 0 ? QStringLiteral("(%1)").arg(fieldNo) : QString());
        if (row > 0)
            lines << p + QStringLiteral("Rad:\t%1").arg(row);
        if (entry.Orid() > 0)
            lines << p + QStringLiteral("Orid:\t%1").arg(entry.Orid());
    } else {
        lines << p + QStringLiteral("Felt:\t") + field->GetCaption();
        if (entry.Orid() > 0)
            lines << p + QStringLiteral("Orid:\t%1").arg(field->Orid());
    }
    return lines.join(QStringLiteral("\r\n"));
}

// m_messageImages runs parallel to the rows of MsgListBox: entry i belongs to row i. Add rows only
// through here, and clear both together, or the images slip to the wrong rows. Image 1 marks an
// error, 0 another entry, -1 a row without an entry.
void TAltinnStatusForm::AddMessage(const QString& text, int image)
{
    m_messageImages.push_back(image);
    MsgListBox->AddItem(text);
}

// Feeds two independent targets from one filtered loop: rows in MsgListBox when asMessages is set,
// and the caller's list when lines is not null.
void TAltinnStatusForm::AddSchemaEntries(const TAltinnShipmentSchemaXml& schema, const QString& prefix,
                                         bool asMessages, QStringList* lines)
{
    for (int i = 0; i < schema.ErrorEntryCount(); ++i) {
        const TAltinnShipmentErrorEntryXml& entry = *schema.ErrorEntry(i);
        if (!EntryShown(entry))
            continue;
        const QString text = ErrorEntryText(entry, prefix);
        if (asMessages)
            AddMessage(text, entry.ErrorType() == etError ? 1 : 0);
        if (lines)
            *lines << text;
    }
}

void TAltinnStatusForm::ClearLowerLists()
{
    ElementListView->clear();
    MsgListBox->clear();
    m_messageImages.clear();
}

// Lists schemas and attachments in one tree. Each item is built on the element itself, which
// ElementListViewSelectItem gets back through Element().
void TAltinnStatusForm::FillElementList(const TAltinnShipmentXml& shipment)
{
    ElementListView->setUpdatesEnabled(false);
    ElementListView->clear();
    const auto add = [this](TAltinnShipmentElementXml* element, const QString& type) {
        auto* item = new TElementListItem(element);
        item->setText(0, ElementCaption(*element));
        item->setText(1, type);
        item->setText(2, element->GetStatusName());
        item->setIcon(0, AltinnStatusIcon(AltinnStatusElementImage(element->Status())));
        ElementListView->addTopLevelItem(item);
    };
    for (int i = 0; i < shipment.SchemaCount(); ++i)
        add(shipment.Schema(i), QStringLiteral("Skjema"));
    for (int i = 0; i < shipment.AttachmentCount(); ++i)
        add(shipment.Attachment(i), QStringLiteral("Vedlegg"));
    // Sorted on the element, then on the status: the status order shows, equal ones by element.
    ElementListView->SetSort(0, 1);
    ElementListView->SetSort(2, 2);
    ElementListView->setUpdatesEnabled(true);
}

void TAltinnStatusForm::FillMessageList(const TAltinnShipmentXml& shipment)
{
    MsgListBox->setUpdatesEnabled(false);
    MsgListBox->clear();
    m_messageImages.clear();
    // The stops go with the tab counts in the texts: a heading has one leading tab, an entry three
    // and its detail lines four, with a further tab between label and value. Change the prefixes
    // and the stops together.
    MsgListBox->SetTabStops({20, 70, 90, 110, 160});
    MsgListBox->SetIndent(86);
    AddMessage(shipment.GetStatusText(), -1);
    for (int i = 0; i < shipment.SchemaCount(); ++i) {
        const TAltinnShipmentSchemaXml& schema = *shipment.Schema(i);
        if (!SchemaHasShownEntries(schema))
            continue;
        AddMessage(u'\t' + ElementCaption(schema) + u'\t' + schema.StatusMessage(), -1);
        AddSchemaEntries(schema, QStringLiteral("\t\t\t"), true, nullptr);
    }
    for (int i = 0; i < shipment.AttachmentCount(); ++i) {
        const TAltinnShipmentAttachmentXml& attachment = *shipment.Attachment(i);
        // This relies on the order of the status values: ssRejected and those below it are left
        // out. Schemas are chosen by their entries instead.
        if (attachment.Status() > ssRejected)
            AddMessage(u'\t' + ElementCaption(attachment) + u'\t' + attachment.GetStatusName() + u'\t' +
                           attachment.StatusMessage(),
                       -1);
    }
    MsgListBox->setUpdatesEnabled(true);
}

// Shows the chosen shipment in both lower lists. The messages are filled last, so they describe
// the whole shipment until an element is chosen.
void TAltinnStatusForm::ShipmentListViewSelectItem()
{
    m_lastSelectedList = ShipmentListView;
    TShipmentBaseListItem* item = FocusedItem();
    if (!item) {
        ClearLowerLists();
        return;
    }
    // Clearing and refilling the tree can change its current item without the user doing anything;
    // the flag marks that stretch as a reload.
    m_reloading = true;
    FillElementList(*item->Shipment());
    m_reloading = false;
    FillMessageList(*item->Shipment());
}

void TAltinnStatusForm::ElementListViewSelectItem()
{
    m_lastSelectedList = ElementListView;
    auto* item = dynamic_cast<TElementListItem*>(ElementListView->currentItem());
    // With no current element the messages stay as they are, unlike the shipment handler, which
    // clears the lists.
    if (!item)
        return;
    const TAltinnShipmentElementXml& element = *item->Element();
    MsgListBox->setUpdatesEnabled(false);
    MsgListBox->clear();
    m_messageImages.clear();
    // Entries have one leading tab here instead of three, as there is no schema heading above
    // them, so fewer stops are needed.
    MsgListBox->SetTabStops({20, 40, 90});
    MsgListBox->SetIndent(16);
    // The first row is never left blank for lack of a message: the status name takes over. An
    // attachment gets this row only, since the cast below fails for it.
    AddMessage(element.StatusMessage().isEmpty() ? element.GetStatusName() : element.StatusMessage(), -1);
    if (const auto* schema = dynamic_cast<const TAltinnShipmentSchemaXml*>(&element))
        AddSchemaEntries(*schema, QStringLiteral("\t"), true, nullptr);
    MsgListBox->setUpdatesEnabled(true);
}

// Gives an empty string when no shipment has the focus. Unlike the message list, it names each
// schema and attachment whatever its status or entries; only the entries themselves follow the
// warnings check box.
QString TAltinnStatusForm::BuildClipboardText(bool withXml)
{
    TShipmentBaseListItem* item = FocusedItem();
    if (!item)
        return QString();
    const TAltinnShipmentXml& shipment = *item->Shipment();
    QStringList lines;
    lines << QStringLiteral("Klient:\t") + shipment.OrgNo() << QStringLiteral("Navn:\t") + shipment.OrgName()
          << QStringLiteral("Eksportert:\t") + AltinnStatusTimeText(shipment.TimeStamp());
    const QString statusText = shipment.GetStatusText();
    // The parentheses come only with a text: name "A" and text "B" give "A (B)", an empty text
    // gives "A".
    lines << QStringLiteral("Status:\t") + shipment.GetStatusName() +
                 (statusText.isEmpty() ? QString() : QStringLiteral(" (") + statusText + u')');
    lines << QString() << QStringLiteral("Skjemaer:");
    for (int i = 0; i < shipment.SchemaCount(); ++i) {
        const TAltinnShipmentSchemaXml& schema = *shipment.Schema(i);
        lines << QStringLiteral("  ") + ElementCaption(schema) + u'\t' + schema.GetStatusName() + u'\t' +
                     schema.StatusMessage();
        AddSchemaEntries(schema, QStringLiteral("\t\t\t"), false, &lines);
    }
    if (shipment.AttachmentCount() > 0) {
        lines << QString() << QStringLiteral("Vedlegg:");
        for (int i = 0; i < shipment.AttachmentCount(); ++i) {
            const TAltinnShipmentAttachmentXml& attachment = *shipment.Attachment(i);
            lines << QStringLiteral("  ") + ElementCaption(attachment) + u'\t' + attachment.GetStatusName() + u'\t' +
                         attachment.StatusMessage();
        }
    }
    if (withXml)
        lines << QString() << QStringLiteral("Xml:") << MaskedShipmentXml(shipment);
    return lines.join(QStringLiteral("\r\n"));
}
