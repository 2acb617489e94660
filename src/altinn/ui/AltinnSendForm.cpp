/*
 * Runs the dialog that picks schemas, attachments and options for a shipment to Altinn. Execute
 * creates the form, or a registered replacement, and either sends at once or shows it. The
 * constructor builds the widgets and then fills them in a fixed order, ending with the
 * authorities; choosing an authority refills the schema tree, and the current schema decides which
 * attachments are listed. Attachment rows carry no pointer: their position equals the index in the
 * main node's list, so the rows are refilled after that list changes. Client and system details
 * come from the Altinn manager.
 */
#include "altinn/ui/AltinnSendForm.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/ProgressDialog.h"
#include "System/Base/ui/ZolSettingsForm.h"
#include "platform/FormatSettings.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnManager.h"
#include "altinn/ui/AltinnAttachmentPreviewForm.h"
#include "altinn/ui/AltinnErrorForm.h"
#include "altinn/ui/AltinnRssFrame.h"
#include "altinn/ui/AltinnUiLibrary.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kAltinnSendSection = QStringLiteral("Altinn\\Export");
const QString kAltinnSendColumns = QStringLiteral("Altinn\\Export\\Columns");
// 20 * 1024 * 1024 bytes. The same limit applies to a single file and to the sum for one main
// schema, and the messages in AddFiles spell it out as 20 MB.
constexpr qint64 kAltinnSendMaxAttachmentSize = 20971520;

// Throws rather than returning null, so callers can use the manager directly.
TAltinnManager& AltinnSendManager()
{
    TAltinnManager* manager = TAltinnManager::Instance();
    if (!manager)
        throw EAltinnSendFormException(QStringLiteral("TAltinnSendForm: no Altinn manager"));
    return *manager;
}

// A Yes/No question whose starting answer is No; true for Yes.
bool AltinnSendAsk(const QString& text, TZOLQuestionButtons buttons = TZOLQuestionButtons::YesNo)
{
    IMessageDialogs* dialogs = GetMessageDialogs();
    // Without a dialog service the question counts as refused, so the callers fall back to the
    // cautious choice: the shipment stays complete, signing stays off, attachments stay.
    if (!dialogs)
        return false;
    bool ticked = false;
    const int answer = dialogs->QuestionDialog(QString(), text, QString(), ticked, false,
                                               buttons == TZOLQuestionButtons::OkCancel ? 4 : 2, buttons, QString());
    return answer == 6 || answer == kMrOk;
}

// Sub-schemas do not count: they are shown below a main schema, so an authority with nothing but
// sub-schemas would give an empty tree.
bool AltinnSendHasAvailableMainSchema(const TAltinnDefAuthorityXml& authority)
{
    for (int s = 0; s < authority.SchemaCount(); ++s) {
        const TAltinnDefSchemaXml* schema = authority.Schema(s);
        if (!schema->IsSubSchema() && TAltinnSendForm::IsSchemaAvailable(*schema))
            return true;
    }
    return false;
}

QMap<QString, TAltinnSendFormFactory>& AltinnSendFormClasses()
{
    // A static inside the function exists from its first use, so a form class may register itself
    // during static initialization, whatever the order of the source files.
    static QMap<QString, TAltinnSendFormFactory> classes;
    return classes;
}

} // namespace

void RegisterAltinnSendFormClass(const QString& name, TAltinnSendFormFactory factory)
{
    AltinnSendFormClasses().insert(name, std::move(factory));
}

// The order of the steps matters. The feeds are started before LoadSettings, which may fit columns
// to their rows, and FillClientDetails comes before FillAuthorities, because restoring attachments
// looks them up by the client id in OrgNoEdit. If no authority has a schema, the constructor
// throws before any widget is built.
TAltinnSendForm::TAltinnSendForm(QWidget* parent, bool silent) : QDialog(parent), m_silent(silent)
{
    TAltinnDefXml* definitions = AltinnDefinitions();
    bool anySchema = false;
    for (int a = 0; definitions && a < definitions->AuthorityCount() && !anySchema; ++a)
        anySchema = definitions->Authority(a)->SchemaCount() > 0;
    if (!anySchema)
        throw EAltinnSendFormException(QStringLiteral("En feil har oppstått i Altinn-modulen. Ta kontakt med support "
                                                      "\r\nmed følgende feilmelding: Ingen skjemadefinisjoner funnet"));
    setObjectName(QStringLiteral("AltinnSendForm"));
    setWindowTitle(QStringLiteral("Send til Altinn"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    BuildWidgets();
    BuildProgressDialog();
    StartNewsFrames();
    LoadSettings();
    ArrangeOptions();
    FillClientDetails();
    FillAuthorities();
}

TAltinnSendForm::~TAltinnSendForm()
{
    // showEvent may have given the manager a callback that captures this form, so a null one is
    // passed before the form goes. Instance() is used here because throwing out of a destructor
    // would end the program.
    if (TAltinnManager* manager = TAltinnManager::Instance())
        manager->StartQueueTimeQuery(nullptr);
    // The settings are read from the widgets, which Qt deletes after this body. Clearing the tree
    // frees the nodes and their attachments while the form's slots can still run.
    SaveSettings();
    SchemaTreeView->clear();
}

void TAltinnSendForm::BuildWidgets()
{
    PageControl = new QTabWidget(this);
    PageControl->addTab(BuildSchemaPage(), QStringLiteral("&Skjemaer"));
    auto* notes = new QTreeWidget;
    notes->setObjectName(QStringLiteral("NoteReferences"));
    notes->setHeaderLabels({QStringLiteral("Regnskapslinje"), QStringLiteral("Altinn-post"), QStringLiteral("Notenummer")});
    const int notesTab = PageControl->addTab(notes, QStringLiteral("Notehenvisninger"));
    PageControl->setTabVisible(notesTab, false);
    FrameDriftsmeldinger = new TAltinnRssFrame;
    FrameDriftsmeldinger->setObjectName(QStringLiteral("FrameDriftsmeldinger"));
    FrameNyheter = new TAltinnRssFrame;
    FrameNyheter->setObjectName(QStringLiteral("FrameNyheter"));
    // A feed's tab stays hidden until its frame reports content. OnContent must be set before
    // StartNewsFrames, since Start raises it for cached messages at once. The lookup by sender at
    // call time keeps it right if tabs have moved meanwhile.
    for (auto [frame, caption] : {std::pair{FrameDriftsmeldinger, "&Driftsmeldinger"}, std::pair{FrameNyheter, "&Nyheter"}}) {
        const int tab = PageControl->addTab(frame, QString::fromUtf8(caption));
        PageControl->setTabVisible(tab, false);
        frame->OnContent = [this](TAltinnRssFrame* sender) {
            PageControl->setTabVisible(PageControl->indexOf(sender), true);
        };
    }

    SendAction = new QAction(QStringLiteral("&Send"), this);
    connect(SendAction, &QAction::triggered, this, &TAltinnSendForm::SendActionExecute);
    ButtonSend = new QPushButton(QStringLiteral("&Send"), this);
    ButtonSend->setObjectName(QStringLiteral("ButtonSend"));
    ButtonSend->setDefault(true);
    connect(ButtonSend, &QPushButton::clicked, SendAction, &QAction::trigger);
    ButtonCancel = new QPushButton(QStringLiteral("&Avbryt"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonSend);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    resize(760, 640);
}

QWidget* TAltinnSendForm::BuildSchemaPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    AuthorityPanel = new QWidget(page);
    auto* authority = new QHBoxLayout(AuthorityPanel);
    authority->setContentsMargins(0, 0, 0, 0);
    authority->addWidget(new QLabel(QStringLiteral("Etat:"), AuthorityPanel));
    AuthorityComboBox = new QComboBox(AuthorityPanel);
    AuthorityComboBox->setObjectName(QStringLiteral("AuthorityComboBox"));
    authority->addWidget(AuthorityComboBox, 1);
    connect(AuthorityComboBox, &QComboBox::currentIndexChanged, this, &TAltinnSendForm::AuthorityComboBoxChange);
    layout->addWidget(AuthorityPanel);

    SchemaTreeView = new QTreeWidget(page);
    SchemaTreeView->setObjectName(QStringLiteral("SchemaTreeView"));
    SchemaTreeView->setHeaderLabels({QStringLiteral("Id"), QStringLiteral("Navn")});
    SchemaTreeView->setItemsExpandable(false);
    connect(SchemaTreeView, &QTreeWidget::currentItemChanged, this, &TAltinnSendForm::SchemaTreeViewChangeNode);
    // The box of a node is the schema's check state: a click on it goes through SetChecked.
    connect(SchemaTreeView, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* item, int column) {
        // SetChecked changes the node's state before its box, so the itemChanged signals it causes
        // find both equal and stop here instead of calling SetChecked again.
        auto* node = dynamic_cast<TSchemaNode*>(item);
        if (node && column == 0 && (item->checkState(0) == Qt::Checked) != node->Checked())
            node->SetChecked(item->checkState(0) == Qt::Checked);
    });
    layout->addWidget(SchemaTreeView, 2);

    AttachmentArea = new QWidget(page);
    m_attachmentLayout = new QVBoxLayout(AttachmentArea);
    m_attachmentLayout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QToolBar(AttachmentArea);
    AddAction = toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("&Legg til..."));
    RemoveAction = toolBar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("&Fjern vedlegget"));
    PreviewAction = toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                       QStringLiteral("Forhåndsvisning"));
    connect(AddAction, &QAction::triggered, this, &TAltinnSendForm::AddActionExecute);
    connect(RemoveAction, &QAction::triggered, this, &TAltinnSendForm::RemoveActionExecute);
    connect(PreviewAction, &QAction::triggered, this, &TAltinnSendForm::PreviewActionExecute);
    m_attachmentLayout->addWidget(toolBar);
    AttachmentListView = new QTreeWidget(AttachmentArea);
    AttachmentListView->setObjectName(QStringLiteral("AttachmentListView"));
    AttachmentListView->setHeaderLabels({QStringLiteral("Navn"), QStringLiteral("Type"), QStringLiteral("Mappe")});
    AttachmentListView->setRootIsDecorated(false);
    // Several rows can be selected, but one is current: removal works on the selection, the
    // preview on the current row.
    AttachmentListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(AttachmentListView, &QTreeWidget::itemSelectionChanged, this, &TAltinnSendForm::UpdateAttachmentActions);
    connect(AttachmentListView, &QTreeWidget::currentItemChanged, this, &TAltinnSendForm::UpdateAttachmentActions);
    connect(AttachmentListView, &QTreeWidget::itemDoubleClicked, this, [this]() {
        // A double click on a row whose preview is disabled, such as a chosen file, does nothing.
        if (PreviewAction->isEnabled())
            PreviewAction->trigger();
    });
    m_attachmentLayout->addWidget(AttachmentListView);
    layout->addWidget(AttachmentArea, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(BuildDetailsBox(), 1);
    BuildOptionsBox();
    lower->addWidget(OptionsBox, 1);
    layout->addLayout(lower);
    return page;
}

QWidget* TAltinnSendForm::BuildDetailsBox()
{
    auto* box = new QGroupBox(QStringLiteral(" Detaljer: "));
    auto* form = new QFormLayout(box);
    OrgNameEdit = new QLineEdit(box);
    OrgNoEdit = new QLineEdit(box);
    DataSystemIdEdit = new QLineEdit(box);
    for (QLineEdit* edit : {OrgNameEdit, OrgNoEdit, DataSystemIdEdit})
        edit->setReadOnly(true);
    OrgNoLabel = new QLabel(QStringLiteral("Klientens id:"), box);
    form->addRow(QStringLiteral("Klientens navn:"), OrgNameEdit);
    form->addRow(OrgNoLabel, OrgNoEdit);
    form->addRow(QStringLiteral("Datasystem-Id:"), DataSystemIdEdit);
    return box;
}

void TAltinnSendForm::BuildOptionsBox()
{
    OptionsBox = new QGroupBox(QStringLiteral(" Innstillinger: "));
    SendToAltinnCheckBox = new QCheckBox(QStringLiteral("&Send til Altinn"), OptionsBox);
    SendAsCompletedCheckBox = new QCheckBox(QStringLiteral("Send som &komplett"), OptionsBox);
    SigningCheckBox = new QCheckBox(QStringLiteral("Send si&gnert"), OptionsBox);
    PreviewDataCheckBox = new QCheckBox(QStringLiteral("&Forhåndsvis data"), OptionsBox);
    // The ticks are set before the signals are connected: SendActionUpdate uses SendAction and
    // ButtonSend, which BuildWidgets creates after this page. FillClientDetails calls both update
    // methods later to bring captions and states in line.
    SendToAltinnCheckBox->setChecked(true);
    SendAsCompletedCheckBox->setChecked(true);
    connect(SendToAltinnCheckBox, &QCheckBox::toggled, this, [this]() {
        SendActionUpdate();
        SignActionUpdate();
    });
    // clicked comes from the user and not from setChecked, so the handlers that ask a question can
    // set the box back without asking again. toggled comes with any change of the tick.
    connect(SendAsCompletedCheckBox, &QCheckBox::clicked, this, &TAltinnSendForm::SendAsCompletedActionExecute);
    connect(SendAsCompletedCheckBox, &QCheckBox::toggled, this, &TAltinnSendForm::SignActionUpdate);
    connect(SigningCheckBox, &QCheckBox::clicked, this, &TAltinnSendForm::SignActionExecute);
    OptionsBox->setMinimumHeight(120);
}

// Spreads the visible boxes evenly over the group box, which has no layout. With a minimum height
// of 120 and four boxes, step is 100 / 4 = 25 and the first top is 8 + 12 = 20, giving 20, 45, 70
// and 95; with three boxes step is 33 and the tops are 22, 55 and 88.
void TAltinnSendForm::ArrangeOptions()
{
    QList<QCheckBox*> visible;
    // isHidden is asked instead of isVisible, because in the constructor the form is not on screen
    // yet and isVisible would be false for each box.
    for (QCheckBox* box : {SendToAltinnCheckBox, SendAsCompletedCheckBox, SigningCheckBox, PreviewDataCheckBox})
        if (!box->isHidden())
            visible << box;
    if (visible.isEmpty())
        return;
    const int n = int(visible.size());
    const int step = (OptionsBox->minimumHeight() - 20) / n;
    int top = 2 * n + step / 2;
    for (QCheckBox* box : visible) {
        box->move(8, top);
        box->adjustSize();
        top += step;
    }
}

void TAltinnSendForm::StartNewsFrames()
{
    TAltinnManager& manager = AltinnSendManager();
    FrameDriftsmeldinger->Start(0, manager.GetArchiveFolder());
    FrameNyheter->Start(1, manager.GetArchiveFolder());
}

void TAltinnSendForm::FillClientDetails()
{
    TAltinnManager& manager = AltinnSendManager();
    DataSystemIdEdit->setText(manager.GetDataSystemId());
    DataSystemIdEdit->setToolTip(GetDataSystemIdHint());
    OrgNameEdit->setText(manager.GetOrgName(nullptr));
    OrgNoEdit->setText(manager.GetOrgNo(nullptr));
    // A nine-character number is labelled as an organization number. Any other length, empty
    // included, gets the birth number label.
    OrgNoLabel->setText(QStringLiteral("Klientens ") +
                        (OrgNoEdit->text().size() == 9 ? QStringLiteral("org.nr.:") : QStringLiteral("fødselsnr.:")));
    SendActionUpdate();
    SignActionUpdate();
}

QString TAltinnSendForm::GetDataSystemIdHint() const
{
    return QStringLiteral("Valgt Datasystem-Id");
}

void TAltinnSendForm::LoadSettings()
{
    if (!TZOLSettings::IsInitialized())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    ReadFormPlacement(settings, kAltinnSendSection, this, false);
    m_statusDelay = settings.ReadInteger(kAltinnSendSection, QStringLiteral("UpdateStatusDelay"), false, 2500);
    m_statusRetries = settings.ReadInteger(kAltinnSendSection, QStringLiteral("UpdateStatusRetries"), false, 5);
    m_previewSetting = settings.ReadBool(kAltinnSendSection, QStringLiteral("PreviewData"), false, true);
    // A silent run starts without the preview, whatever was stored. SaveSettings then skips the
    // value, so that the forced state does not overwrite the user's choice.
    PreviewDataCheckBox->setChecked(m_previewSetting && !m_silent);
    // The name column's width doubles as a sign that widths were saved before. It is read as text,
    // where an empty string means no entry, which a number with a fallback could not show. On a
    // first run the feed columns are fitted to their content instead.
    QString probe;
    settings.ReadString(kAltinnSendColumns, QStringLiteral("AttachmentName"), probe, false, QString());
    if (probe.isEmpty()) {
        FrameDriftsmeldinger->FitColumns();
        FrameNyheter->FitColumns();
        return;
    }
    const auto width = [&settings](const QString& name, int fallback) {
        return settings.ReadInteger(kAltinnSendColumns, name, false, fallback);
    };
    AttachmentListView->setColumnWidth(0, width(QStringLiteral("AttachmentName"), 200));
    AttachmentListView->setColumnWidth(1, width(QStringLiteral("Type"), 120));
    AttachmentListView->setColumnWidth(2, width(QStringLiteral("Folder"), 200));
    for (auto [frame, name] : {std::pair{FrameDriftsmeldinger, "Driftsmeldinger"}, std::pair{FrameNyheter, "Nyheter"}}) {
        frame->SetColumnWidth(0, width(QStringLiteral("Rss %1 Date").arg(QLatin1String(name)), 150));
        frame->SetColumnWidth(1, width(QStringLiteral("Rss %1 Title").arg(QLatin1String(name)), 250));
    }
}

void TAltinnSendForm::SaveSettings()
{
    if (!TZOLSettings::IsInitialized())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    WriteFormPlacement(settings, kAltinnSendSection, this, false);
    if (!m_silent)
        settings.WriteBool(kAltinnSendSection, QStringLiteral("PreviewData"), false, PreviewDataCheckBox->isChecked());
    // The list heights are saved here but read back in showEvent, not in LoadSettings, because a
    // splitter has no real height before the form is laid out.
    settings.WriteInteger(kAltinnSendSection, QStringLiteral("Rss Driftsmeldinger Height"), false,
                          FrameDriftsmeldinger->ListHeight());
    settings.WriteInteger(kAltinnSendSection, QStringLiteral("Rss Nyheter Height"), false, FrameNyheter->ListHeight());
    // Written as text to match the probe in LoadSettings, which then reads it again as a number.
    settings.WriteString(kAltinnSendColumns, QStringLiteral("AttachmentName"), false,
                         QString::number(AttachmentListView->columnWidth(0)));
    settings.WriteInteger(kAltinnSendColumns, QStringLiteral("Type"), false, AttachmentListView->columnWidth(1));
    settings.WriteInteger(kAltinnSendColumns, QStringLiteral("Folder"), false, AttachmentListView->columnWidth(2));
    for (auto [frame, name] : {std::pair{FrameDriftsmeldinger, "Driftsmeldinger"}, std::pair{FrameNyheter, "Nyheter"}}) {
        settings.WriteInteger(kAltinnSendColumns, QStringLiteral("Rss %1 Date").arg(QLatin1String(name)), false,
                              frame->ColumnWidth(0));
        settings.WriteInteger(kAltinnSendColumns, QStringLiteral("Rss %1 Title").arg(QLatin1String(name)), false,
                              frame->ColumnWidth(1));
    }
}

void TAltinnSendForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    TAltinnManager& manager = AltinnSendManager();
    const QString folder = manager.GetArchiveFolder();
    // The form closes itself when the folder cannot be made; mkpath returns true if it already
    // exists.
    if (!QDir().mkpath(folder)) {
        AltinnMessageBox(int(TZOLMessageKind::Error),
                         QStringLiteral("Kan ikke opprette mappen for Altinn-filer! (") + folder + QLatin1Char(')'));
        // Queued, so that the form is rejected from the event loop that exec() runs and not in the
        // middle of being shown. The return skips the rest of the setup.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    if (!manager.GetDataSystemId().isEmpty())
        manager.StartQueueTimeQuery([this](TAltinnManager&, int seconds) { QueueTimeEstimated(seconds); });
    if (TZOLSettings::IsInitialized()) {
        TZOLSettings& settings = TZOLSettings::GetInstance();
        FrameDriftsmeldinger->SetListHeight(settings.ReadInteger(
            kAltinnSendSection, QStringLiteral("Rss Driftsmeldinger Height"), false, FrameDriftsmeldinger->height() / 2));
        FrameNyheter->SetListHeight(settings.ReadInteger(kAltinnSendSection, QStringLiteral("Rss Nyheter Height"), false,
                                                         FrameNyheter->height() / 2));
    }
    TAltinnErrorForm::Clear();
    if (AuthorityPanel->isVisible())
        AuthorityComboBox->setFocus();
    else
        SchemaTreeView->setFocus();
}

// Up to 20 seconds gives an empty text, so no remark is shown. 45 gives "45 sek.", and from 60 on
// the time is in minutes with one decimal: 90 / 60.0 = 1.5 gives "1,5 min." when the decimal
// separator is a comma.
QString TAltinnSendForm::QueueTimeRemark(int seconds)
{
    if (seconds <= 20)
        return {};
    const QString start = QStringLiteral("Ventetid for innsendelser til Altinn er estimert til ");
    if (seconds >= 60) {
        QString minutes = QString::number(seconds / 60.0, 'f', 1);
        minutes.replace(QLatin1Char('.'), vn::FormatSettings::Current().DecimalSeparator);
        return start + minutes + QStringLiteral(" min.");
    }
    return start + QString::number(seconds) + QStringLiteral(" sek.");
}

void TAltinnSendForm::QueueTimeEstimated(int seconds)
{
    const QString text = QueueTimeRemark(seconds);
    if (!text.isEmpty())
        AddRemark(0, text);
}

void TAltinnSendForm::AddRemark(int imageIndex, const QString& text)
{
    Q_UNUSED(imageIndex);
    // The panel is made on the first remark, so the area gives it no space before. Later remarks
    // replace the text, so one is shown at a time. imageIndex has no effect.
    if (!m_remarkPanel) {
        m_remarkPanel = new QWidget(AttachmentArea);
        m_remarkPanel->setObjectName(QStringLiteral("RemarkPanel"));
        auto* row = new QHBoxLayout(m_remarkPanel);
        row->setContentsMargins(0, 2, 0, 2);
        auto* image = new QLabel(m_remarkPanel);
        image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
        image->setAlignment(Qt::AlignCenter);
        row->addWidget(image);
        row->addSpacing(8);
        RemarkLabel = new QLabel(m_remarkPanel);
        RemarkLabel->setWordWrap(true);
        RemarkLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row->addWidget(RemarkLabel, 1);
        m_attachmentLayout->insertWidget(0, m_remarkPanel);
    }
    RemarkLabel->setText(text);
}

void TAltinnSendForm::SendActionUpdate()
{
    const QString caption = SendToAltinnCheckBox->isChecked() ? QStringLiteral("&Send") : QStringLiteral("&Lagre");
    SendAction->setText(caption);
    ButtonSend->setText(caption);
}

void TAltinnSendForm::SendAsCompletedActionExecute()
{
    // The slot runs after the click has changed the box, so a ticked box means the user has just
    // turned the option back on, which needs no question. Declining ticks it again, and toggled
    // then updates the signing box.
    if (SendAsCompletedCheckBox->isChecked())
        return;
    if (!AltinnSendAsk(QStringLiteral("Det er ikke anbefalt å sende som 'Ikke komplett'. Ta kontakt med support "
                                      "dersom du har spørsmål angående dette!"),
                       TZOLQuestionButtons::OkCancel))
        SendAsCompletedCheckBox->setChecked(true);
}

void TAltinnSendForm::SignActionExecute()
{
    // The mirror image of the completed option: here ticking needs consent and unticking does not.
    if (!SigningCheckBox->isChecked())
        return;
    if (!AltinnSendAsk(QStringLiteral("Ved å sende signert vil innsendingen automatisk bli signert og arkivert i "
                                      "Altinn-portalen!"),
                       TZOLQuestionButtons::OkCancel))
        SigningCheckBox->setChecked(false);
}

void TAltinnSendForm::SignActionUpdate()
{
    // Signing needs both a real shipment and a complete one. Only the enabled state changes; an
    // existing tick stays in the box.
    SigningCheckBox->setEnabled(SendToAltinnCheckBox->isChecked() && SendAsCompletedCheckBox->isChecked());
}

bool TAltinnSendForm::IsAuthorityAvailable(const TAltinnDefAuthorityXml& authority)
{
    return authority.Enabled() && authority.IsInPeriod(vn::TodayDate());
}

bool TAltinnSendForm::IsSchemaAvailable(const TAltinnDefSchemaXml& schema)
{
    const TDateTime today = vn::TodayDate();
    if (!schema.Enabled() || !schema.IsInPeriod(today))
        return false;
    // The authority's period is tested too, as a schema can be asked about on its own. A schema
    // without an authority passes this step.
    if (const TAltinnDefAuthorityXml* authority = schema.GetAuthority(); authority && !authority->IsInPeriod(today))
        return false;
    const QString form = schema.GetForm();
    // A schema tied to no form needs nothing more than the tests above; one tied to a form also
    // needs an existing instance of it, and without a manager it counts as unavailable. Instance
    // numbers of 0 or less are passed as 0.
    if (form.isEmpty())
        return true;
    TAltinnManager* manager = TAltinnManager::Instance();
    return manager && manager->FormInstanceExists(form, schema.GetInstance() > 0 ? schema.GetInstance() : 0);
}

// Uses the same two tests as FillAuthorities, so true means that the authority box would get at
// least one entry.
bool TAltinnSendForm::HasSchemas()
{
    TAltinnDefXml* definitions = AltinnDefinitions();
    for (int a = 0; definitions && a < definitions->AuthorityCount(); ++a) {
        const TAltinnDefAuthorityXml* authority = definitions->Authority(a);
        if (IsAuthorityAvailable(*authority) && AltinnSendHasAvailableMainSchema(*authority))
            return true;
    }
    return false;
}

void TAltinnSendForm::FillAuthorities()
{
    // clear and addItem can change the current index, and each change would refill the schema
    // tree. The signals are blocked and AuthorityComboBoxChange is called once at the end.
    const QSignalBlocker block(AuthorityComboBox);
    AuthorityComboBox->clear();
    m_authorities.clear();
    TAltinnDefXml* definitions = AltinnDefinitions();
    for (int a = 0; definitions && a < definitions->AuthorityCount(); ++a) {
        TAltinnDefAuthorityXml* authority = definitions->Authority(a);
        if (!IsAuthorityAvailable(*authority) || !AltinnSendHasAvailableMainSchema(*authority))
            continue;
        // The list and the box grow together, because SelectedAuthority uses the box's index to
        // find the authority.
        m_authorities << authority;
        AuthorityComboBox->addItem(authority->Name());
    }
    AuthorityComboBox->setCurrentIndex(AuthorityComboBox->count() - 1);
    AuthorityPanel->setVisible(AuthorityComboBox->count() > 1);
    AuthorityComboBoxChange();
}

TAltinnDefAuthorityXml* TAltinnSendForm::SelectedAuthority() const
{
    const int index = AuthorityComboBox->currentIndex();
    return index >= 0 && index < m_authorities.size() ? m_authorities.at(index) : nullptr;
}

void TAltinnSendForm::AuthorityComboBoxChange()
{
    FillSchemas(SelectedAuthority());
    UpdateAttachmentActions();
}

TAttachmentFactory TAltinnSendForm::AttachmentClass() const
{
    return [](TSchemaNode* node, const QString& fileName) { return new TAttachment(node, fileName); };
}

TSchemaNode* TAltinnSendForm::AddSubSchemaNode(TSchemaNode* parent, TAltinnDefSchemaXml* schema)
{
    auto* node = new TSchemaNode(schema, AttachmentClass());
    node->OnCheckChanged = [this](TSchemaNode* changed) { SchemaCheckChanged(changed); };
    parent->addChild(node);
    return node;
}

void TAltinnSendForm::FillSchemas(TAltinnDefAuthorityXml* authority)
{
    if (!authority)
        return;
    // Blocked signals also mean that currentItemChanged does not reach the attachment list, so
    // SchemaTreeViewChangeNode is called by hand at the end.
    const QSignalBlocker block(SchemaTreeView);
    SchemaTreeView->clear();
    for (int s = 0; s < authority->SchemaCount(); ++s) {
        TAltinnDefSchemaXml* schema = authority->Schema(s);
        if (schema->IsSubSchema() || !IsSchemaAvailable(*schema))
            continue;
        auto* node = new TSchemaNode(schema, AttachmentClass());
        node->OnCheckChanged = [this](TSchemaNode* changed) { SchemaCheckChanged(changed); };
        SchemaTreeView->addTopLevelItem(node);
        QFont bold = SchemaTreeView->font();
        bold.setBold(true);
        node->setFont(0, bold);
        node->setFont(1, bold);
        // Attachments belong to the main schema, so the sub-schema nodes below get none.
        RestoreAttachments(node);
        for (int r = 0; r < schema->RelatedSchemaCount(); ++r)
            if (IsSchemaAvailable(*schema->RelatedSchema(r)))
                AddSubSchemaNode(node, schema->RelatedSchema(r));
    }
    SchemaTreeView->expandAll();
    const int count = SchemaTreeView->topLevelItemCount();
    // A single schema is ticked for the user. This comes after its sub-schemas are added, because
    // SetChecked passes the tick on to the children that exist then.
    if (count == 1)
        TopNode(0)->SetChecked(true);
    SchemaTreeView->setRootIsDecorated(count > 1);
    SchemaTreeView->setColumnWidth(0, count > 1 ? 120 : 100);
    if (count > 0)
        SchemaTreeView->setCurrentItem(TopNode(0));
    SchemaTreeViewChangeNode();
}

void TAltinnSendForm::SchemaCheckChanged(TSchemaNode* node)
{
    Q_UNUSED(node);
    SchemaTreeView->viewport()->update();
}

QString TAltinnSendForm::ClientId() const
{
    return OrgNoEdit->text();
}

void TAltinnSendForm::RestoreAttachments(TSchemaNode* node)
{
    TAttachmentRepository& memory = TAttachmentRepository::Instance();
    const int schemaNo = node->Schema()->SchemaNo();
    for (int n = 0; n < memory.Count(ClientId(), schemaNo); ++n)
        node->AddFileAttachment(memory.GetPath(ClientId(), schemaNo, n));
}

void TAltinnSendForm::RememberAttachments(TSchemaNode* node)
{
    TAttachmentRepository& memory = TAttachmentRepository::Instance();
    const int schemaNo = node->Schema()->SchemaNo();
    // The old entries are removed first, so that files taken off the node are forgotten as well.
    // Generated documents are left out, since a path alone could not bring them back.
    memory.Remove(ClientId(), schemaNo);
    for (int i = 0; i < node->AttachmentCount(); ++i)
        if (node->Attachment(i)->IsFile)
            memory.Add(ClientId(), schemaNo, node->Attachment(i)->FileName);
}

int TAltinnSendForm::TopNodeCount() const
{
    return SchemaTreeView->topLevelItemCount();
}

TSchemaNode* TAltinnSendForm::TopNode(int index) const
{
    return dynamic_cast<TSchemaNode*>(SchemaTreeView->topLevelItem(index));
}

TSchemaNode* TAltinnSendForm::CurrentMainNode() const
{
    auto* node = dynamic_cast<TSchemaNode*>(SchemaTreeView->currentItem());
    return node ? node->MainNode() : nullptr;
}

void TAltinnSendForm::SchemaTreeViewChangeNode()
{
    AttachmentListView->clear();
    if (TSchemaNode* node = CurrentMainNode()) {
        for (int i = 0; i < node->AttachmentCount(); ++i) {
            const TAttachment* attachment = node->Attachment(i);
            // Rows are added in list order and the view must stay unsorted, because
            // RemoveActionExecute and PreviewActionExecute use the row number as the attachment
            // index.
            auto* row = new QTreeWidgetItem(AttachmentListView,
                                            {attachment->Name(), attachment->TypeName, attachment->Folder()});
            row->setIcon(0, attachment->Icon);
        }
    }
    UpdateAttachmentActions();
}

QList<int> TAltinnSendForm::SelectedAttachmentRows() const
{
    QList<int> rows;
    for (QTreeWidgetItem* item : AttachmentListView->selectedItems())
        rows << AttachmentListView->indexOfTopLevelItem(item);
    // selectedItems promises no order, and RemoveActionExecute needs ascending rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TAltinnSendForm::UpdateAttachmentActions()
{
    const TAltinnDefAuthorityXml* authority = SelectedAuthority();
    TSchemaNode* node = CurrentMainNode();
    // Both the authority and the main schema must allow attachments. The other two actions build
    // on this flag, which also ensures that node is not null in the preview test.
    const bool add = authority && authority->AllowAttachments() && node && node->Schema()->AllowsAttachments();
    AddAction->setEnabled(add);
    RemoveAction->setEnabled(add && !AttachmentListView->selectedItems().isEmpty());
    const int focused = AttachmentListView->indexOfTopLevelItem(AttachmentListView->currentItem());
    PreviewAction->setEnabled(add && focused >= 0 && focused < node->AttachmentCount() &&
                              !node->Attachment(focused)->IsFile);
}

void TAltinnSendForm::AddActionExecute()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Velg vedlegg..."), QString(),
        QStringLiteral("Acrobat dokument (*.pdf);;Word dokument (*.doc);;Rikt tekstdokument (*.rtf);;Excel regneark "
                       "(*.xls);;Tekst-filer (*.txt);;Jpeg-bilder (*.jpg);;Alle filer (*)"));
    AddFiles(files);
}

void TAltinnSendForm::AddFiles(const QStringList& files)
{
    TSchemaNode* node = CurrentMainNode();
    if (!node)
        return;
    for (const QString& path : files) {
        const QFileInfo info(path);
        // A missing file counts as size 0 and is reported as empty.
        const qint64 size = info.exists() ? info.size() : 0;
        if (size == 0) {
            AltinnMessageBox(int(TZOLMessageKind::Warning), QStringLiteral("Filen ") + path + QStringLiteral(" er tom!"));
            continue;
        }
        if (size > kAltinnSendMaxAttachmentSize) {
            AltinnMessageBox(int(TZOLMessageKind::Warning), QStringLiteral("Filen ") + path +
                                                                QStringLiteral(" overskrider maksimal størrelse på ") +
                                                                QStringLiteral("20 MB") + QLatin1Char('!'));
            continue;
        }
        // A file too large by itself is skipped and the next one is tried, but exceeding the total
        // ends the loop: with 15 MB attached, a 6 MB file would give 21 MB, and the remaining
        // files are not tried. Exactly 20 MB is allowed in both tests.
        if (size + node->TotalAttachmentSize() > kAltinnSendMaxAttachmentSize) {
            AltinnMessageBox(int(TZOLMessageKind::Warning),
                             QStringLiteral("Den totale størrelsen på vedleggene overskrider maksimal størrelse på 20 MB!"));
            break;
        }
        // Size is set at once, because the total for the next file in the loop includes it.
        node->AddFileAttachment(path)->Size = size;
    }
    SchemaTreeViewChangeNode();
}

void TAltinnSendForm::RemoveActionExecute()
{
    TSchemaNode* node = CurrentMainNode();
    const QList<int> rows = SelectedAttachmentRows();
    if (!node || rows.isEmpty())
        return;
    if (!AltinnSendAsk(QStringLiteral("Vil du fjerne ") +
                       (rows.size() == 1 ? QStringLiteral("den merkede filen?") : QStringLiteral("de merkede filene?"))))
        return;
    // From the highest row down: with rows 1 and 3, deleting 1 first would move the attachment at
    // 3 to 2. Deleting 3 first leaves 1 in place.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        node->DeleteAttachment(*it);
    SchemaTreeViewChangeNode();
}

void TAltinnSendForm::PreviewActionExecute()
{
    TSchemaNode* node = CurrentMainNode();
    const int focused = AttachmentListView->indexOfTopLevelItem(AttachmentListView->currentItem());
    if (node && focused >= 0 && focused < node->AttachmentCount())
        ShowAttachmentPreview(*node->Attachment(focused));
}

void TAltinnSendForm::AddFieldError(TAltinnDefFieldXml& field, const QString& message)
{
    if (TAltinnErrorForm* errors = TAltinnErrorForm::Instance())
        errors->AddFieldError(1, field, message);
}

void TAltinnSendForm::AddGroupError(TAltinnDefGroupXml& group, const QString& message)
{
    if (TAltinnErrorForm* errors = TAltinnErrorForm::Instance())
        errors->AddGroupError(1, group, message);
}

bool TAltinnSendForm::Execute(bool silent)
{
    TAltinnManager& manager = AltinnSendManager();
    const auto found = AltinnSendFormClasses().constFind(manager.SendFormClass());
    // The manager names the form class to use; an unregistered name gives the plain form. The
    // pointer frees the form on every way out, and an exception from the constructor reaches the
    // caller.
    std::unique_ptr<TAltinnSendForm> form(found != AltinnSendFormClasses().constEnd()
                                              ? (*found)(AltinnDialogParent(), silent)
                                              : new TAltinnSendForm(AltinnDialogParent(), silent));
    // A silent run sends without exec(), so there is no dialog result and the outcome comes from
    // RunSucceeded.
    if (silent) {
        form->SendActionExecute();
        manager.StartQueueTimeQuery(nullptr);
        return form->RunSucceeded();
    }
    return form->exec() == QDialog::Accepted;
}

#include "moc_AltinnSendForm.cpp"
