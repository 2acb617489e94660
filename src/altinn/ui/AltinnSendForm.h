#pragma once

#include "altinn/AltinnShipmentXml.h"
#include "altinn/ui/AltinnSchemaTree.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;
class TAltinnDefAuthorityXml;
class TAltinnDefFieldXml;
class TAltinnDefGroupXml;
class TAltinnDefSchemaXml;
class TAltinnManager;
class TAltinnRssFrame;
class TProcess;
class TProgressDialog;

// "Send til Altinn": the user picks the authority, the schemas with their sub-schemas and the
// attachments, and sends. A progress run builds each shipment's form data, optionally shows it
// for approval, saves every shipment in the local archive, submits it and follows its status.
class TAltinnSendForm : public QDialog
{
    Q_OBJECT
public:
    TAltinnSendForm(QWidget* parent, bool silent);
    ~TAltinnSendForm() override;

    // Shows the dialog (true when it closed with OK), or sends at once without showing it when
    // silent (true when the run succeeded).
    static bool Execute(bool silent);
    static bool HasSchemas();
    static bool IsAuthorityAvailable(const TAltinnDefAuthorityXml& authority);
    static bool IsSchemaAvailable(const TAltinnDefSchemaXml& schema);
    // The remark for an expected queue time; empty for 20 seconds or less.
    static QString QueueTimeRemark(int seconds);
    // The closing summary of a run's statuses, and its box kind (TZOLMessageKind).
    static QString SummaryText(const QList<TAltinnShipmentStatus>& statuses, int& kind);

    bool Silent() const { return m_silent; }
    QList<TAltinnShipmentXml*> Shipments() const;
    bool WaitingForStatus() const { return m_waitingForStatus; }
    TProgressDialog* ProgressDialog() const { return m_progress.get(); }
    // Whether the last send run completed.
    bool RunSucceeded() const { return m_runSucceeded; }

    TSchemaNode* TopNode(int index) const;
    int TopNodeCount() const;
    TSchemaNode* CurrentMainNode() const;

    // ---- widgets ----
    QTabWidget* PageControl = nullptr;
    QWidget* AuthorityPanel = nullptr;
    QComboBox* AuthorityComboBox = nullptr;
    QTreeWidget* SchemaTreeView = nullptr;
    QWidget* AttachmentArea = nullptr;
    QTreeWidget* AttachmentListView = nullptr;
    QLineEdit* OrgNameEdit = nullptr;
    QLineEdit* OrgNoEdit = nullptr;
    QLabel* OrgNoLabel = nullptr;
    QLineEdit* DataSystemIdEdit = nullptr;
    QGroupBox* OptionsBox = nullptr;
    QCheckBox* SendToAltinnCheckBox = nullptr;
    QCheckBox* SendAsCompletedCheckBox = nullptr;
    QCheckBox* SigningCheckBox = nullptr;
    QCheckBox* PreviewDataCheckBox = nullptr;
    QPushButton* ButtonSend = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QAction* SendAction = nullptr;
    QAction* AddAction = nullptr;
    QAction* RemoveAction = nullptr;
    QAction* PreviewAction = nullptr;
    TAltinnRssFrame* FrameDriftsmeldinger = nullptr;
    TAltinnRssFrame* FrameNyheter = nullptr;
    QLabel* RemarkLabel = nullptr;

    // ---- operations ----
    void SendActionExecute();
    void SendActionUpdate();
    void SendAsCompletedActionExecute();
    void SignActionExecute();
    void SignActionUpdate();
    void AuthorityComboBoxChange();
    void SchemaTreeViewChangeNode();
    void UpdateAttachmentActions();
    // The chosen files of the add action, checked for size as one choice.
    void AddFiles(const QStringList& files);
    void AddActionExecute();
    void RemoveActionExecute();
    void PreviewActionExecute();
    void QueueTimeEstimated(int seconds);
    void AddRemark(int imageIndex, const QString& text);

protected:
    virtual void AddFieldError(TAltinnDefFieldXml& field, const QString& message);
    virtual void AddGroupError(TAltinnDefGroupXml& group, const QString& message);
    virtual TSchemaNode* AddSubSchemaNode(TSchemaNode* parent, TAltinnDefSchemaXml* schema);
    virtual TProcess* CreateShipmentProcesses(TSchemaNode* node, int instance, TSchemaNode* subNode);
    virtual TProcess* CreateSubSchemaProcess(TProcess* mainProcess, TSchemaNode* subNode, int instance);
    virtual TAttachmentFactory AttachmentClass() const;
    virtual QString GetDataSystemIdHint() const;
    virtual void FillAuthorities();
    virtual void BuildProcesses();
    virtual void FillSchemas(TAltinnDefAuthorityXml* authority);
    virtual void RestoreAttachments(TSchemaNode* node);
    virtual void BuildSchemaData(TProcess* process, bool& failed);
    // Reads the chosen file into the shipment's attachment element.
    virtual void ProcessAttachment(TProcess* process, bool& failed);
    virtual void SchemaCheckChanged(TSchemaNode* node);

    void showEvent(QShowEvent* event) override;

private:
    void BuildWidgets();
    QWidget* BuildSchemaPage();
    QWidget* BuildDetailsBox();
    void BuildOptionsBox();
    void BuildProgressDialog();
    void StartNewsFrames();
    void ArrangeOptions();
    void LoadSettings();
    void SaveSettings();
    void FillClientDetails();
    TAltinnDefAuthorityXml* SelectedAuthority() const;
    QList<int> InstancesOf(const TAltinnDefSchemaXml& schema) const;
    QString ClientId() const;
    void RememberAttachments(TSchemaNode* node);
    QList<int> SelectedAttachmentRows() const;

    // ---- the run ----
    void ProgressStart();
    void ProgressDone();
    void ProgressFinished();
    void ProgressCancelQuery(bool& allow);
    void SchemaStep(TProcess* process, bool& go);
    void AttachmentStep(TProcess* process, bool& go);
    void PreviewStep(bool& go);
    void SaveStep(int step, bool& go);
    void SendStep(int step, bool& go);
    void StatusStep(int step, bool& go);
    TProcess* AddStepProcess(const QString& caption, int steps,
                             std::function<void(TProcess*, int, bool&)> step);

    bool m_silent;
    bool m_waitingForStatus = false;
    bool m_runSucceeded = false;
    bool m_previewSetting = true;
    int m_statusDelay = 2500;
    int m_statusRetries = 5;
    std::vector<std::unique_ptr<TAltinnShipmentXml>> m_shipments;
    std::unique_ptr<TProgressDialog> m_progress;
    QList<TAltinnDefAuthorityXml*> m_authorities;
    QWidget* m_remarkPanel = nullptr;
    QVBoxLayout* m_attachmentLayout = nullptr;
};

// A host's own send dialog class, under the name its manager hands out (SendFormClass).
using TAltinnSendFormFactory = std::function<TAltinnSendForm*(QWidget* parent, bool silent)>;
void RegisterAltinnSendFormClass(const QString& name, TAltinnSendFormFactory factory);
