// The send run of the send dialog: the processes and steps that build, preview, save, submit and
// follow the shipments, and the closing summary.
#include "altinn/ui/AltinnSendForm.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/ProgressDialog.h"
#include "altinn/AltinnDataBuild.h"
#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnManager.h"
#include "altinn/ui/AltinnErrorForm.h"
#include "altinn/ui/AltinnPreviewDataForm.h"
#include "altinn/ui/AltinnStatusForm.h"
#include "altinn/ui/AltinnUiLibrary.h"

#include <QCheckBox>
#include <QDialog>
#include <QTreeWidget>

namespace {

// Holds what the schema and attachment processes share. Both pointers are borrowed from a shipment
// that m_shipments owns, so processes must be cleared before the shipments, as ProgressDone does.
class TBaseProcess : public TProcess
{
public:
    using TProcess::TProcess;
    TAltinnShipmentXml* Shipment = nullptr;
    // The element being built in a schema process; in an attachment process it is the shipment's
    // main schema, element 0.
    TAltinnShipmentSchemaXml* SchemaElement = nullptr;
};

// Builds one schema element from a copy of the definition whose instance is the shipment's.
class TSchemaProcess : public TBaseProcess
{
public:
    using TBaseProcess::TBaseProcess;
    // A private copy, because several queued processes can stem from one tree node, each with its
    // own instance number, and the node's definition must keep its original one.
    std::unique_ptr<TAltinnDefSchemaXml> Schema;
};

// Copies one chosen file into one attachment element. Attachment points at the tree node's own
// record, which therefore has to stay in place until the run is over.
class TAttachmentProcess : public TBaseProcess
{
public:
    using TBaseProcess::TBaseProcess;
    TAttachment* Attachment = nullptr;
    TAltinnShipmentAttachmentXml* AttachmentElement = nullptr;
};

// The program's forms as the data builder reads them, with faults going to the error window.
class AltinnSendFormSource : public IAltinnFormSource
{
public:
    AltinnSendFormSource(TAltinnManager& manager, std::function<void(const TAltinnDefXmlObject&, const QString&)> report)
        : m_manager(manager), m_report(std::move(report))
    {
    }
    int GroupRowCount(const TAltinnDefGroupXml& group) override
    {
        int count = 0;
        // A failed lookup counts as zero rows, whatever the manager left in count.
        return m_manager.GetGroupRowCount(group, count) ? count : 0;
    }
    QString ReadValue(const QString& form, int instance, int row, int fieldNo, int pageNo) override
    {
        QString text;
        // The manager takes page before field and row last, unlike this method's own order. The
        // call's result is not used, so a lookup that writes nothing gives an empty string.
        m_manager.GetFieldTextAt(form, instance, pageNo, fieldNo, row, text);
        return text;
    }
    QString ConvertValue(const TAltinnDefFieldXml& field, const QString& value) override
    {
        return TAltinnManager::FormatFieldValue(field, value);
    }
    void Report(const TAltinnDefXmlObject& element, const QString& message) override { m_report(element, message); }

private:
    TAltinnManager& m_manager;
    std::function<void(const TAltinnDefXmlObject&, const QString&)> m_report;
};

// Decides which statuses SummaryText may call sent in. ssSent is not among them: a shipment still
// at ssSent after the status step has no confirmed outcome yet.
bool AltinnSendIsAccepted(TAltinnShipmentStatus status)
{
    return status == ssWorkflow || status == ssArchived || status == ssAwaiting;
}

} // namespace

// The pointers are borrowed and go stale as soon as ProgressDone empties m_shipments, so callers
// must not keep the list after the run.
QList<TAltinnShipmentXml*> TAltinnSendForm::Shipments() const
{
    QList<TAltinnShipmentXml*> list;
    for (const auto& shipment : m_shipments)
        list << shipment.get();
    return list;
}

// Ties the progress dialog's events to the run methods. The processes are not queued here but in
// OnStart, so each run is built from the choices in force when it starts.
void TAltinnSendForm::BuildProgressDialog()
{
    m_progress = std::make_unique<TProgressDialog>(this);
    m_progress->SetCaption(QStringLiteral("Eksporterer til Altinn"));
    m_progress->SetCancelable(true);
    m_progress->OnCanCancel = [this](TProgressDialog*, bool& allow) { ProgressCancelQuery(allow); };
    m_progress->OnDone = [this](TProgressDialog*, bool succeeded) {
        m_runSucceeded = succeeded;
        ProgressDone();
    };
    // A silent run gets no OnFinished handler, and so shows neither the summary box nor the status
    // window.
    if (!m_silent)
        m_progress->OnFinished = [this](TProgressDialog*) { ProgressFinished(); };
    m_progress->OnStart = [this](TProgressDialog*) { ProgressStart(); };
}

// Checks the choices, then runs the whole export inside m_progress->Execute(). Each refused check
// returns before anything is built or remembered, leaving the dialog open for the user to correct.
void TAltinnSendForm::SendActionExecute()
{
    TSchemaNode* node = nullptr;
    for (int i = 0; i < TopNodeCount() && !node; ++i)
        if (TopNode(i)->Checked())
            node = TopNode(i);
    if (!node) {
        AltinnMessageBox(int(TZOLMessageKind::Error), QStringLiteral("Minst ett hovedskjema må velges for innsending!"));
        return;
    }
    const TAltinnDefSchemaXml* schema = node->Schema();
    // Both limits are inclusive: with a minimum of 1 and a maximum of 3, counts 1, 2 and 3 pass,
    // while 0 and 4 are refused.
    if (node->AttachmentCount() < schema->MinAttachments()) {
        AltinnMessageBox(int(TZOLMessageKind::Error), QStringLiteral("Minimum %1 vedlegg må sendes inn med skjemaet %2")
                                                          .arg(schema->MinAttachments())
                                                          .arg(schema->SchemaId()));
        return;
    }
    if (node->AttachmentCount() > schema->MaxAttachments()) {
        AltinnMessageBox(int(TZOLMessageKind::Error), QStringLiteral("Maks %1 vedlegg kan sendes inn med skjemaet %2")
                                                          .arg(schema->MaxAttachments())
                                                          .arg(schema->SchemaId()));
        return;
    }
    TAltinnManager* manager = TAltinnManager::Instance();
    // Credentials that were rejected earlier are tried again only after a yes. Without a dialog
    // service nobody can be asked, and the send is dropped.
    if (manager && manager->HasRejectedCredentials()) {
        IMessageDialogs* dialogs = GetMessageDialogs();
        bool ticked = false;
        if (!dialogs || dialogs->QuestionDialog(QString(),
                                                QStringLiteral("Tidligere innsending med dette datasystem-id og passord "
                                                               "feilet. Vil du prøve igjen?"),
                                                QString(), ticked, false, 2, TZOLQuestionButtons::YesNo, QString())
                            != 6)
            return;
    }
    RememberAttachments(node);
    m_progress->SetStatusText(QStringLiteral("Bearbeider data..."));
    // Cleared before the run so that an earlier success cannot show through if this run ends
    // before OnDone reports.
    m_runSucceeded = false;
    try {
        m_progress->Execute();
    } catch (const std::exception& e) {
        m_runSucceeded = false;
        AltinnMessageBox(int(TZOLMessageKind::Error), QString::fromUtf8(e.what()));
    }
    // The result is Accepted whatever the outcome; RunSucceeded tells whether the run completed.
    // accept() is left out when the form is not visible, as in a silent run or after
    // ProgressFinished has hidden it.
    setResult(QDialog::Accepted);
    if (isVisible())
        accept();
}

// Starts from an empty process list and turns the cancel question back on. It does not empty
// m_shipments: that is left to ProgressDone, and BuildProcesses relies on it because it counts the
// whole list.
void TAltinnSendForm::ProgressStart()
{
    m_progress->Processes().Clear();
    m_waitingForStatus = false;
    BuildProcesses();
}

// Turns a definition's instance setting into real instance numbers: -2 gives every existing
// instance, -1 the first one, and any other value stands for itself.
QList<int> TAltinnSendForm::InstancesOf(const TAltinnDefSchemaXml& schema) const
{
    TAltinnManager& manager = *TAltinnManager::Instance();
    const QString form = schema.GetForm();
    const int instance = schema.GetInstance();
    if (instance == -2) {
        QList<int> all;
        const int last = manager.LastFormInstance(form);
        // Numbers can have gaps, so each is tested: with first 1, last 4 and 3 missing, the result
        // is 1, 2, 4. A negative first instance ends the loop at once and leaves the list empty.
        for (int i = manager.FirstFormInstance(form); i >= 0 && i <= last; ++i)
            if (manager.FormInstanceExists(form, i))
                all << i;
        return all;
    }
    if (instance == -1)
        return {manager.FirstFormInstance(form)};
    return {instance};
}

// Queues a process that calls the same step function the given number of times. SaveStep, SendStep
// and StatusStep use the step number directly as an index into m_shipments, so it has to count
// from 0.
TProcess* TAltinnSendForm::AddStepProcess(const QString& caption, int steps,
                                          std::function<void(TProcess*, int, bool&)> step)
{
    TProcess* process = m_progress->Processes().Add();
    process->SetCaption(caption);
    process->RunUntil(steps);
    process->OnExecuteStep = std::move(step);
    return process;
}

// Queues the run in working order: schemas and attachments per shipment, then preview, save, send
// and status. One ticked schema with instances 1 and 2 gives two shipments, and so two steps each
// for save, send and status.
void TAltinnSendForm::BuildProcesses()
{
    for (int i = 0; i < TopNodeCount(); ++i) {
        TSchemaNode* node = TopNode(i);
        if (!node->Checked())
            continue;
        for (int instance : InstancesOf(*node->Schema()))
            CreateShipmentProcesses(node, instance, nullptr);
    }
    // Taken after the loop above because CreateShipmentProcesses fills m_shipments; any earlier
    // and the later processes would get too few steps.
    const int count = int(m_shipments.size());
    if (PreviewDataCheckBox->isChecked())
        AddStepProcess(QStringLiteral("Forhåndsvisning av data..."), 1,
                       [this](TProcess*, int, bool& go) { PreviewStep(go); });
    AddStepProcess(QStringLiteral("Lagrer data til fil..."), count,
                   [this](TProcess*, int step, bool& go) { SaveStep(step, go); });
    // Without sending, the run ends with the archive copy.
    if (!SendToAltinnCheckBox->isChecked())
        return;
    AddStepProcess(QStringLiteral("Sender data til Altinn..."), count,
                   [this](TProcess*, int step, bool& go) { SendStep(step, go); });
    AddStepProcess(QStringLiteral("Venter på status fra Altinn..."), count,
                   [this](TProcess*, int step, bool& go) { StatusStep(step, go); });
}

// Creates one shipment for one instance of a main schema and queues the processes that fill it.
// With subNode null every ticked child is included; with a subNode only that child is, ticked or
// not.
TProcess* TAltinnSendForm::CreateShipmentProcesses(TSchemaNode* node, int instance, TSchemaNode* subNode)
{
    TAltinnManager& manager = *TAltinnManager::Instance();
    const TAltinnDefSchemaXml* schema = node->Schema();
    auto shipment = std::make_unique<TAltinnShipmentXml>();
    shipment->SetCompleted(SendAsCompletedCheckBox->isChecked());
    shipment->SetFileName(manager.GetClientFileName());
    shipment->SetDataSystemId(manager.GetDataSystemId());
    shipment->SetDataSystemPassword(manager.GetDataSystemPassword());
    // A given sub-schema decides the organisation number, while the name still comes from the main
    // schema.
    shipment->SetOrgNo(manager.GetOrgNo(subNode ? subNode->Schema() : schema));
    shipment->SetOrgName(manager.GetOrgName(schema));
    shipment->SetSchemaId(schema->SchemaId());
    shipment->SetSchemaName(schema->Name());
    // The name heads the shipment's folders in the archive. Every instance of a form is a shipment
    // of its own: sharing the form's name, two instances saved in one second would write one folder
    // and the later would replace the earlier's copy, and a status written back to the latest
    // folder of the name would land in another instance's copy. The first instance keeps the bare
    // form number; the others add their number as the archive names their form data.
    if (instance > 1)
        shipment->SetName(QStringLiteral("%1 (%2)").arg(schema->SchemaId()).arg(instance));
    shipment->SetServiceCode(schema->ServiceCode());
    shipment->SetServiceEdition(schema->ServiceEdition());
    shipment->SetSigning(SigningCheckBox->isChecked());
    // Taken before the move below empties the unique_ptr. It stays valid as the vector grows,
    // since only the owning pointers are moved, not the shipment.
    TAltinnShipmentXml* current = shipment.get();
    m_shipments.push_back(std::move(shipment));

    auto* process = new TSchemaProcess(&m_progress->Processes());
    process->RunUntil(1);
    process->OnExecuteStep = [this](TProcess* sender, int, bool& go) { SchemaStep(sender, go); };
    process->Shipment = current;
    // The main schema has to be added first: the attachment processes fetch it as Schema(0), and
    // sub-schemas are appended behind it.
    process->SchemaElement = current->AddSchema();
    process->SchemaElement->SetForm(schema->GetForm());
    process->SchemaElement->SetInstance(instance);
    process->SchemaElement->SetSchemaNo(schema->SchemaNo());
    process->SchemaElement->SetSchemaId(schema->SchemaId());
    process->SchemaElement->SetSchemaVersion(schema->SchemaVersion());
    process->Schema = std::make_unique<TAltinnDefSchemaXml>();
    process->Schema->Assign(*schema);
    // Must follow Assign, so that the concrete number replaces a copied setting such as -1 or -2.
    process->Schema->SetInstance(instance);

    for (int c = 0; c < node->childCount(); ++c) {
        TSchemaNode* child = node->ChildSchemaNode(c);
        if (!child || (subNode ? child != subNode : !child->Checked()))
            continue;
        // Each instance of a sub-schema becomes an element in this same shipment, unlike main
        // schema instances, which get a shipment each.
        for (int childInstance : InstancesOf(*child->Schema()))
            CreateSubSchemaProcess(process, child, childInstance);
    }
    // A count of 1 is the main schema alone. A ticked sub-schema whose form has no instances adds
    // nothing and so ends up here too.
    if (schema->PartialShipment() && current->SchemaCount() <= 1)
        throw EAltinnSendFormException(QStringLiteral("Skjemaet %1 må ha minst et underskjema").arg(schema->SchemaId()));
    // Queued after this shipment's schema processes, so AttachmentStep can stop on faults they
    // reported before any file is read.
    for (int a = 0; a < node->AttachmentCount(); ++a) {
        auto* attachment = new TAttachmentProcess(&m_progress->Processes());
        attachment->RunUntil(1);
        attachment->OnExecuteStep = [this](TProcess* sender, int, bool& go) { AttachmentStep(sender, go); };
        attachment->Shipment = current;
        attachment->SchemaElement = current->Schema(0);
        attachment->Attachment = node->Attachment(a);
        attachment->AttachmentElement = current->AddAttachment();
    }
    return process;
}

// Appends a sub-schema element to the main process's shipment and queues its building. mainProcess
// must be a TSchemaProcess, because the static_cast does not check it; overrides of
// CreateShipmentProcesses have to keep to that.
TProcess* TAltinnSendForm::CreateSubSchemaProcess(TProcess* mainProcess, TSchemaNode* subNode, int instance)
{
    auto* main = static_cast<TSchemaProcess*>(mainProcess);
    const TAltinnDefSchemaXml* schema = subNode->Schema();
    auto* process = new TSchemaProcess(&m_progress->Processes());
    process->RunUntil(1);
    process->OnExecuteStep = [this](TProcess* sender, int, bool& go) { SchemaStep(sender, go); };
    process->Shipment = main->Shipment;
    process->SchemaElement = main->Shipment->AddSchema();
    process->SchemaElement->SetForm(schema->GetForm());
    process->SchemaElement->SetInstance(instance);
    process->SchemaElement->SetSchemaNo(schema->SchemaNo());
    process->SchemaElement->SetSchemaId(schema->SchemaId());
    process->SchemaElement->SetSchemaVersion(schema->SchemaVersion());
    process->Schema = std::make_unique<TAltinnDefSchemaXml>();
    process->Schema->Assign(*schema);
    process->Schema->SetInstance(instance);
    return process;
}

// Passes failed on as the stop signal. Faults in fields or groups do not set it in
// BuildSchemaData; they are collected, and the attachment, preview and save steps stop on them.
void TAltinnSendForm::SchemaStep(TProcess* process, bool& go)
{
    auto* schemaProcess = static_cast<TSchemaProcess*>(process);
    m_progress->SetStatusText(QStringLiteral("Behandler ") + schemaProcess->Schema->SchemaId() + QStringLiteral("..."));
    bool failed = false;
    BuildSchemaData(process, failed);
    go = !failed;
}

// Fills the element's form data from the process's own definition copy, reading values through the
// manager. Faults go to AddFieldError or AddGroupError, and the build carries on, so one run can
// gather faults from several schemas.
void TAltinnSendForm::BuildSchemaData(TProcess* process, bool& failed)
{
    auto* schemaProcess = static_cast<TSchemaProcess*>(process);
    TAltinnDefSchemaXml& schema = *schemaProcess->Schema;
    TAltinnShipmentSchemaXml* element = schemaProcess->SchemaElement;
    element->SetSchemaId(schema.SchemaId());
    element->SetSchemaNo(schema.SchemaNo());
    element->SetSchemaVersion(schema.SchemaVersion());
    element->SetSeres(schema.Seres());
    AltinnSendFormSource source(*TAltinnManager::Instance(), [this](const TAltinnDefXmlObject& at, const QString& text) {
        // The handlers take non-const references, hence the const_cast. A pointer dynamic_cast
        // gives null on a mismatch, which is what lets the group be tried next.
        if (auto* field = dynamic_cast<TAltinnDefFieldXml*>(const_cast<TAltinnDefXmlObject*>(&at)))
            AddFieldError(*field, text);
        else if (auto* group = dynamic_cast<TAltinnDefGroupXml*>(const_cast<TAltinnDefXmlObject*>(&at)))
            AddGroupError(*group, text);
    });
    BuildAltinnDataSchema(element->FormData(), schema, source);
    failed = false;
}

// Shows any collected faults and stops before reading the file; otherwise loads it through
// ProcessAttachment, where an override can set failed to stop the run.
void TAltinnSendForm::AttachmentStep(TProcess* process, bool& go)
{
    if (TAltinnErrorForm::ShowIfNotEmpty()) {
        go = false;
        return;
    }
    auto* attachmentProcess = static_cast<TAttachmentProcess*>(process);
    m_progress->SetStatusText(QStringLiteral("Behandler ") + attachmentProcess->Attachment->FileName +
                              QStringLiteral("..."));
    bool failed = false;
    ProcessAttachment(process, failed);
    go = !failed;
}

void TAltinnSendForm::ProcessAttachment(TProcess* process, bool& failed)
{
    // The chosen file goes into the shipment: without its bytes the archive and Altinn would get
    // an empty attachment while the summary says it was sent.
    auto* attachmentProcess = static_cast<TAttachmentProcess*>(process);
    const TAttachment& attachment = *attachmentProcess->Attachment;
    TAltinnShipmentAttachmentXml& element = *attachmentProcess->AttachmentElement;
    element.SetTypeName(attachment.TypeName);
    element.LoadFromFile(attachment.FileName);
    failed = false;
}

// Runs once for all shipments, which are fully built by now. The answer from the preview form
// decides whether anything is saved or sent.
void TAltinnSendForm::PreviewStep(bool& go)
{
    if (TAltinnErrorForm::ShowIfNotEmpty()) {
        go = false;
        return;
    }
    go = ShowPreviewDataForm(TAltinnManager::Instance()->PreviewDataFormClass(), Shipments());
}

void TAltinnSendForm::SaveStep(int step, bool& go)
{
    // Needed here as well, since the preview step is optional and a shipment may have no
    // attachments; then this is the first step to look at the collected faults.
    if (TAltinnErrorForm::ShowIfNotEmpty()) {
        go = false;
        return;
    }
    // The flag is true when the shipment is only archived and will not be sent in this run.
    TAltinnManager::Instance()->SaveShipmentArchive(*m_shipments.at(size_t(step)), !SendToAltinnCheckBox->isChecked());
    go = true;
}

// Submits one shipment and, on success, writes its new state over the copy SaveStep made. On
// failure go turns false and the archived copy stays as it was saved.
void TAltinnSendForm::SendStep(int step, bool& go)
{
    TAltinnManager& manager = *TAltinnManager::Instance();
    TAltinnShipmentXml& shipment = *m_shipments.at(size_t(step));
    go = manager.Submit(shipment);
    if (go)
        manager.UpdateShipmentInArchive(shipment);
    m_progress->Refresh();
}

// Waits for a shipment's status to move on from ssSent, asking up to m_statusRetries times with a
// pause before each: by default 5 tries with a delay of 2500. A missing answer does not fail the
// run, so go stays true.
void TAltinnSendForm::StatusStep(int step, bool& go)
{
    // Set before the first wait: everything is submitted by now, so ProgressCancelQuery no longer
    // asks about breaking off the sending.
    m_waitingForStatus = true;
    go = true;
    TAltinnManager& manager = *TAltinnManager::Instance();
    TAltinnShipmentXml& shipment = *m_shipments.at(size_t(step));
    if (shipment.Status() != ssSent)
        return;
    for (int attempt = 0; attempt < m_statusRetries; ++attempt) {
        m_progress->Wait(m_statusDelay);
        const TAltinnShipmentStatus before = shipment.Status();
        if (!manager.Update(shipment, false))
            return;
        const TAltinnShipmentStatus after = shipment.Status();
        // Unchanged means try again. After the last try the shipment keeps its old status and the
        // archive is not touched.
        if (after == before)
            continue;
        // Only these three outcomes are tracked as errors, but any changed status is written to
        // the archive below.
        if (after == ssRejected || after == ssUnknownError || after == ssValidationError)
            manager.TrackShipmentError(QStringLiteral("UpdateStatusProgress"), shipment);
        manager.UpdateShipmentInArchive(shipment);
        return;
    }
}

// Asks only while a cancel could interrupt a sending. When nothing is to be sent, or only statuses
// are awaited, allow keeps the caller's value; without a dialog service it becomes false.
void TAltinnSendForm::ProgressCancelQuery(bool& allow)
{
    if (!SendToAltinnCheckBox->isChecked() || m_waitingForStatus)
        return;
    IMessageDialogs* dialogs = GetMessageDialogs();
    bool ticked = false;
    allow = dialogs && dialogs->QuestionDialog(QString(), QStringLiteral("Vil du avbryte sendingen til Altinn?"),
                                               QString(), ticked, false, 2, TZOLQuestionButtons::YesNo, QString())
                           == 6;
}

// Processes go first because they hold raw pointers into the shipments. ProgressFinished reads
// m_shipments for its summary, so it has to run before this; afterwards it would find the list
// empty and return.
void TAltinnSendForm::ProgressDone()
{
    m_progress->Processes().Clear();
    m_shipments.clear();
}

// Picks one text and box kind for the whole run. It expects at least one status, which
// ProgressFinished ensures by returning early when there are no shipments.
QString TAltinnSendForm::SummaryText(const QList<TAltinnShipmentStatus>& statuses, int& kind)
{
    const int n = int(statuses.size());
    int accepted = 0, rejected = 0;
    for (TAltinnShipmentStatus status : statuses) {
        accepted += AltinnSendIsAccepted(status) ? 1 : 0;
        // Relies on the enum's order: ssRejected and every value after it count as rejected, so a
        // new status must be placed with that in mind.
        rejected += status >= ssRejected ? 1 : 0;
    }
    const QString check = QStringLiteral(" Sjekk skjemakontrollen eller statusen i Altinn-status vinduet!");
    // Preset for the rejection texts, which return without touching it; the branches without
    // rejections overwrite it.
    kind = int(TZOLMessageKind::Error);
    if (n == 1) {
        if (rejected > 0)
            return QStringLiteral("Forsendelsen ble avvist.") + check;
        kind = accepted == 1 ? int(TZOLMessageKind::Information) : int(TZOLMessageKind::Warning);
        return accepted == 1 ? QStringLiteral("Forsendelsen er sendt inn!")
                             : QStringLiteral("Forsendelsen er sendt inn, men status er ukjent. Oppdater statusen i "
                                              "Altinn-status vinduet!");
    }
    if (rejected == 1)
        return QStringLiteral("En av forsendelsene ble avvist.") + check;
    // Must come before the test for two or more, which would also match. With 3 statuses, 3
    // rejected gives "Alle", 2 gives "Flere", and 1 was caught above.
    if (rejected == n)
        return QStringLiteral("Alle forsendelsene ble avvist.") + check;
    if (rejected >= 2)
        return QStringLiteral("Flere av forsendelsene ble avvist.") + check;
    // Nothing was rejected at this point, so a shortfall means unknown statuses: 2 accepted of 3
    // gives the warning.
    kind = accepted == n ? int(TZOLMessageKind::Information) : int(TZOLMessageKind::Warning);
    return accepted == n ? QStringLiteral("Forsendelsene er sendt inn!")
                         : QStringLiteral("Forsendelsene er sendt inn, men status for noen av disse er ukjent. "
                                          "Oppdater statusen i Altinn-status vinduet!");
}

void TAltinnSendForm::ProgressFinished()
{
    if (!SendToAltinnCheckBox->isChecked() || m_shipments.empty())
        return;
    QList<TAltinnShipmentStatus> statuses;
    for (const auto& shipment : m_shipments)
        statuses << shipment->Status();
    int kind = 0;
    const QString text = SummaryText(statuses, kind);
    IMessageDialogs* dialogs = GetMessageDialogs();
    // Starts as true and is handed to the message box as its tick; the value it holds afterwards
    // decides whether the status window opens.
    bool openStatus = true;
    if (dialogs)
        dialogs->MessageDialog(TZOLMessageKind(kind), QString(), text, QString(), openStatus, true, QString());
    else
        openStatus = false;
    if (!openStatus)
        return;
    // Hidden first so the status window does not open on top of the send dialog. SendActionExecute
    // then skips accept(), which is why the result is set by hand.
    hide();
    ShowStatusForm(TAltinnManager::Instance()->StatusFormClass(), m_shipments.front()->ReceiptId());
    setResult(QDialog::Accepted);
}
