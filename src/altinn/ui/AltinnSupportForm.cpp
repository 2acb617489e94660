/*
 * Builds and runs the dialog that sends a support request: contact details, a comment and a zip of
 * the chosen files. The functions at the end create the form by class name, hand it the
 * organisation number, client file and context text, and run it modally. The first show turns
 * those values into the state of the attachment boxes, so they must be set before exec(). The send
 * button leads to SendRequest, which collects and zips the files, saves the contact details and
 * uploads in a background call. The form closes as accepted only when that succeeds; otherwise it
 * stays open with its contents.
 */
#include "altinn/ui/AltinnSupportForm.h"

#include "altinn/AltinnManager.h"
#include "altinn/AltinnServices.h"
#include "altinn/AltinnShipmentXml.h"
#include "altinn/AltinnSupport.h"
#include "altinn/ui/AltinnUiLibrary.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/BackgroundCall.h"
#include "System/Base/ui/ZolSettingsForm.h"
#include "framework/ui/FrameworkApplication.h"
#include "platform/Log.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The constructor reads the placement from this section and the destructor writes it back, so both
// must use the same name.
const QString kSupportFormSection = QStringLiteral("Altinn\\Support");
// Column 0 of an attachment row keeps the full path under this role; the visible columns only show
// its parts.
constexpr int kSupportPathRole = Qt::UserRole;

// Restores the cursor whichever way the send ends.
class SupportWaitCursor
{
public:
    // Qt keeps override cursors on a stack, so this push must be matched by exactly one restore.
    SupportWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~SupportWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time when destroyed and take away an override set
    // by someone else.
    SupportWaitCursor(const SupportWaitCursor&) = delete;
    SupportWaitCursor& operator=(const SupportWaitCursor&) = delete;
};

// A picture already on the clipboard goes first, so the user can choose what to send; otherwise
// the whole primary screen is grabbed. The result is a null image when there is no screen either,
// and the caller must test for that.
QImage SupportScreenImage()
{
    const QImage clipboard = QGuiApplication::clipboard()->image();
    if (!clipboard.isNull())
        return clipboard;
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

} // namespace

// Builds the panels from top to bottom, then fills in the stored contact and placement. What
// depends on the organisation number and client file waits for FormShow, as the setters run after
// construction.
TAltinnSupportForm::TAltinnSupportForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Send til support"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(BuildContactPanel());
    OptionsPanel = BuildOptionsPanel();
    layout->addWidget(OptionsPanel);
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setChildrenCollapsible(false);
    OtherAttachmentsPanel = BuildAttachmentsPanel();
    Splitter->addWidget(OtherAttachmentsPanel);
    auto* commentPanel = new QWidget(Splitter);
    auto* commentLayout = new QVBoxLayout(commentPanel);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    auto* commentLabel = new QLabel(QStringLiteral("Kommentar:"), commentPanel);
    CommentMemo = new QPlainTextEdit(commentPanel);
    CommentMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CommentMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CommentMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    commentLabel->setBuddy(CommentMemo);
    commentLayout->addWidget(commentLabel);
    commentLayout->addWidget(CommentMemo);
    Splitter->addWidget(commentPanel);
    // Starts hidden to match the unticked "Andre filer" box; OtherAttachmentsCheckBoxClick keeps
    // the two in step from here on.
    OtherAttachmentsPanel->hide();
    layout->addWidget(Splitter, 1);
    layout->addWidget(BuildConsentPanel());
    resize(401, 488);

    // The edits must exist by now, since the stored contact is written into them. The company is
    // fetched with the rest but has no field in the form.
    QString company, name = NameEdit->text(), email, phone;
    if (TAltinnManager* manager = TAltinnManager::Instance()) {
        manager->GetSupportContact(company, name, email, phone);
        NameEdit->setText(name);
        EmailEdit->setText(email);
        PhoneEdit->setText(phone);
    }
    // Comes after resize(), so a stored placement replaces the default size. A failure is only
    // logged: the form can do without its old position.
    try {
        if (TZOLSettings::IsInitialized())
            ReadFormPlacement(TZOLSettings::GetInstance(), kSupportFormSection, this, false);
    } catch (const std::exception& error) {
        vn::LogLine(QStringLiteral("Support form placement not read: ") + QString::fromUtf8(error.what()));
    }
}

TAltinnSupportForm::~TAltinnSupportForm()
{
    // An exception that left a destructor would end the program, so a failed write ends up in the
    // log.
    try {
        if (TZOLSettings::IsInitialized())
            WriteFormPlacement(TZOLSettings::GetInstance(), kSupportFormSection, this, false);
    } catch (const std::exception& error) {
        vn::LogLine(QStringLiteral("Support form placement not written: ") + QString::fromUtf8(error.what()));
    }
    // Only what this form saved: other screenshots in the folder are not ours to delete.
    for (const QString& file : m_screenshots)
        QFile::remove(file);
}

// Creates the edits that the constructor fills and the send reads. The recipient cannot be edited,
// yet SendRequest takes its address from this field, so the text shown is the one used.
QWidget* TAltinnSupportForm::BuildContactPanel()
{
    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    RecipientEdit = new QLineEdit(AltinnSupportRecipient(), panel);
    RecipientEdit->setReadOnly(true);
    RecipientEdit->setEnabled(false);
    NameEdit = new QLineEdit(panel);
    EmailEdit = new QLineEdit(panel);
    PhoneEdit = new QLineEdit(panel);
    form->addRow(QStringLiteral("Mottaker:"), RecipientEdit);
    form->addRow(QStringLiteral("Navn:"), NameEdit);
    form->addRow(QStringLiteral("E-post:"), EmailEdit);
    form->addRow(QStringLiteral("Telefon:"), PhoneEdit);
    return panel;
}

// The ticks set here are only starting values. FormShow sets the first two again once it knows
// whether there is anything to send.
QWidget* TAltinnSupportForm::BuildOptionsPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    AttachmentsLabel = new QLabel(QStringLiteral("Vedlegg:"), panel);
    row->addWidget(AttachmentsLabel, 0, Qt::AlignTop);
    auto* boxes = new QVBoxLayout;
    AltinnDataCheckBox = new QCheckBox(QStringLiteral("Altinn-data"), panel);
    AltinnDataCheckBox->setChecked(true);
    ClientFileCheckBox = new QCheckBox(QStringLiteral("Kundefilen"), panel);
    ClientFileCheckBox->setChecked(true);
    OtherAttachmentsCheckBox = new QCheckBox(QStringLiteral("Andre filer:"), panel);
    boxes->addWidget(AltinnDataCheckBox);
    boxes->addWidget(ClientFileCheckBox);
    boxes->addWidget(OtherAttachmentsCheckBox);
    row->addLayout(boxes, 1);
    // The clicked signal comes from the user's clicks and not from setChecked(), so code that
    // changes the tick must show or hide the panel itself.
    connect(OtherAttachmentsCheckBox, &QCheckBox::clicked, this, &TAltinnSupportForm::OtherAttachmentsCheckBoxClick);
    return panel;
}

// One set of actions serves both the tool bar and the context menu of the list, so the commands
// are wired up once.
QWidget* TAltinnSupportForm::BuildAttachmentsPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    AddAction = new QAction(QStringLiteral("&Legg til..."), this);
    AddAction->setToolTip(QStringLiteral("Legg til ett nytt vedlegg"));
    RemoveAction = new QAction(QStringLiteral("&Fjern vedlegget"), this);
    RemoveAction->setToolTip(QStringLiteral("Fjerner vedlegget"));
    PasteScreenshootAction = new QAction(QStringLiteral("Lim inn skjermbilde"), this);
    PasteScreenshootAction->setToolTip(QStringLiteral("Lim inn skjermbilde"));
    connect(AddAction, &QAction::triggered, this, &TAltinnSupportForm::AddActionExecute);
    connect(RemoveAction, &QAction::triggered, this, &TAltinnSupportForm::RemoveActionExecute);
    connect(PasteScreenshootAction, &QAction::triggered, this, &TAltinnSupportForm::PasteScreenshootActionExecute);
    auto* toolBar = new QToolBar(panel);
    toolBar->addActions({AddAction, RemoveAction, PasteScreenshootAction});
    layout->addWidget(toolBar);
    OtherAttachmentsListView = new QTreeWidget(panel);
    OtherAttachmentsListView->setHeaderLabels({QStringLiteral("Navn"), QStringLiteral("Type"), QStringLiteral("Mappe")});
    OtherAttachmentsListView->setRootIsDecorated(false);
    // Several rows can be marked at once, and RemoveActionExecute handles them together.
    OtherAttachmentsListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    OtherAttachmentsListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    OtherAttachmentsListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OtherAttachmentsListView->setColumnWidth(0, 115);
    OtherAttachmentsListView->setColumnWidth(1, 115);
    OtherAttachmentsListView->setColumnWidth(2, 229);
    // With this policy Qt builds the context menu from the actions added to the widget on the next
    // line.
    OtherAttachmentsListView->setContextMenuPolicy(Qt::ActionsContextMenu);
    OtherAttachmentsListView->addActions({AddAction, RemoveAction, PasteScreenshootAction});
    layout->addWidget(OtherAttachmentsListView);
    // This height is also what OtherAttachmentsCheckBoxClick adds to the form when the comment is
    // too low to give up room.
    panel->setMinimumHeight(120);
    return panel;
}

// Holds the consent text and the buttons. The send button starts disabled and is opened by
// GDPRCheckBoxClick, so nothing can be sent before the box is ticked.
QWidget* TAltinnSupportForm::BuildConsentPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(
        QStringLiteral("Vennligst unngå i størst mulig grad å sende oss personopplysninger i forbindelse med supporten. "
                       "Dersom vi mottar og behandler personopplysninger blir disse behandlet i samsvar med vår "),
        panel);
    text->setWordWrap(true);
    // The "#" is only there to make the text a link. The label does not open it but emits
    // linkActivated, and the handler finds the real address.
    LinkGDPRLabel = new QLabel(QStringLiteral("<a href=\"#\"><b>personvernerklæring support.</b></a>"), panel);
    LinkGDPRLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(LinkGDPRLabel, &QLabel::linkActivated, this, [this] { LinkGDPRLabelClick(); });
    auto* rest = new QLabel(QStringLiteral("Tilsendte filer blir fortløpende slettet og lagres maks. i 3 måneder. Merk "
                                           "feltet dersom du godtar vår personvernerklæring og ønsker å sende denne "
                                           "filen til support."),
                            panel);
    rest->setWordWrap(true);
    GDPRCheckBox = new QCheckBox(panel);
    auto* consent = new QHBoxLayout;
    consent->addWidget(GDPRCheckBox, 0, Qt::AlignTop);
    consent->addWidget(rest, 1);
    layout->addWidget(text);
    layout->addWidget(LinkGDPRLabel);
    layout->addLayout(consent);
    SendButton = new QPushButton(QStringLiteral("&Send"), panel);
    SendButton->setDefault(true);
    SendButton->setEnabled(false);
    CloseButton = new QPushButton(QStringLiteral("&Avbryt"), panel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SendButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(GDPRCheckBox, &QCheckBox::clicked, this, &TAltinnSupportForm::GDPRCheckBoxClick);
    connect(SendButton, &QPushButton::clicked, this, &TAltinnSupportForm::SendButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TAltinnSupportForm::CloseButtonClick);
    return panel;
}

void TAltinnSupportForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can get several show events, for instance when it is restored after being
    // minimised. Without the flag, FormShow would run again and undo the user's ticks.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Ticks what can be sent and disables the rest, from the values the setters left in the form.
void TAltinnSupportForm::FormShow()
{
    AltinnDataCheckBox->setEnabled(!m_orgNo.isEmpty());
    // A box the user cannot see never sends anything.
    AltinnDataCheckBox->setChecked(AltinnDataCheckBox->isEnabled() && !AltinnDataCheckBox->isHidden());
    // The path must lead to an existing file; an empty path, a folder or a file that is gone
    // disables the box and clears it.
    ClientFileCheckBox->setEnabled(!m_clientFile.isEmpty() && QFileInfo(m_clientFile).isFile());
    ClientFileCheckBox->setChecked(ClientFileCheckBox->isEnabled());
}

void TAltinnSupportForm::GDPRCheckBoxClick()
{
    SendButton->setEnabled(GDPRCheckBox->isChecked());
}

// Opens the address only when its scheme is http or https. An address without a scheme, or one
// such as "file:", gets the same message as an empty one, and the log notes it.
void TAltinnSupportForm::LinkGDPRLabelClick()
{
    const QString address = AltinnSupportPrivacyAddress();
    const QString scheme = QUrl(address).scheme().toLower();
    if (address.isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        vn::LogLine(QStringLiteral("Support privacy statement not opened: no web address is set up"));
        AltinnMessageBox(int(TZOLMessageKind::Information),
                         QStringLiteral("Adressen til personvernerklæringen er ikke satt opp i denne installasjonen."));
        return;
    }
    OpenWebAddressIfOnline(address);
}

// Unticking only hides the panel. The rows stay in the list for the next tick, while
// AttachmentFiles passes over them, and the form keeps its height. With a comment 100 high and a
// form 488 high, ticking makes the form 488 + 120 = 608 high.
void TAltinnSupportForm::OtherAttachmentsCheckBoxClick()
{
    const bool on = OtherAttachmentsCheckBox->isChecked();
    OtherAttachmentsPanel->setVisible(on);
    // The list takes its room from the comment; a low comment makes the form grow instead.
    if (on && CommentMemo->height() < 126)
        resize(width(), height() + OtherAttachmentsPanel->minimumHeight());
}

// Used for chosen files and pasted screenshots alike. Passing the list as parent appends the row
// and hands it over to the list.
void TAltinnSupportForm::AddAttachmentRow(const QString& fileName)
{
    const QFileInfo info(fileName);
    auto* row = new QTreeWidgetItem(OtherAttachmentsListView);
    row->setText(0, info.fileName());
    row->setText(1, QMimeDatabase().mimeTypeForFile(info).comment());
    row->setText(2, QDir::toNativeSeparators(info.absolutePath()));
    // The folder column has native separators and no file name, so the path to send is kept apart
    // from the shown texts.
    row->setData(0, kSupportPathRole, info.absoluteFilePath());
    row->setIcon(0, QFileIconProvider().icon(info));
}

// Reads the stored paths, in the order of the rows. It does not look at the check box;
// AttachmentFiles does that.
QStringList TAltinnSupportForm::OtherAttachmentFiles() const
{
    QStringList files;
    for (int i = 0; i < OtherAttachmentsListView->topLevelItemCount(); ++i)
        files << OtherAttachmentsListView->topLevelItem(i)->data(0, kSupportPathRole).toString();
    return files;
}

void TAltinnSupportForm::AddActionExecute()
{
    QFileDialog dialog(this, QStringLiteral("Velg vedlegg..."));
    dialog.setNameFilters({QStringLiteral("Alle filer (*.*)"), QStringLiteral("Acrobat dokument (*.pdf)"),
                           QStringLiteral("Word dokument (*.doc)"), QStringLiteral("Rikt tekstdokument (*.rtf)"),
                           QStringLiteral("Excel regneark (*.xls)"), QStringLiteral("Tekst-filer (*.txt)"),
                           QStringLiteral("Jpeg-bilder (*.jpg)")});
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // ExistingFile mode allows one file per dialog, so the first entry is the whole selection.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        AddAttachmentRow(dialog.selectedFiles().first());
}

// Removes rows, not files. A removed screenshot stays listed in m_screenshots, so its file is
// still deleted with the form.
void TAltinnSupportForm::RemoveActionExecute()
{
    const QList<QTreeWidgetItem*> selected = OtherAttachmentsListView->selectedItems();
    if (selected.isEmpty())
        return;
    const QString text = QStringLiteral("Vil du fjerne ")
                         + (selected.size() == 1 ? QStringLiteral("den merkede filen?") : QStringLiteral("de merkede filene?"));
    if (AskMsg(0, text, TZOLQuestionButtons::YesNo) != TZOLAnswer::Yes)
        return;
    // Deleting an item also takes it out of the tree. The selection is a list of its own, and the
    // rows have no children, so no item is deleted twice.
    qDeleteAll(selected);
}

// Saves the picture as a file in the temporary folder, since attachments are handled by path. The
// file must last until the zip is built, so its removal is left to the destructor.
void TAltinnSupportForm::PasteScreenshootActionExecute()
{
    const QImage image = SupportScreenImage();
    if (image.isNull())
        return;
    const QString fileName = AltinnScreenshotFileName(GetTempFolder());
    if (!image.save(fileName, "BMP")) {
        vn::LogLine(QStringLiteral("Screenshot not saved: ") + fileName);
        return;
    }
    // Noted only after a successful save, so the destructor's list holds nothing but files this
    // form wrote.
    m_screenshots << fileName;
    AddAttachmentRow(fileName);
}

// Cancelling still saves the contact details for the next time. reject() then makes the calling
// ShowSupportForm function return false.
void TAltinnSupportForm::CloseButtonClick()
{
    if (TAltinnManager* manager = TAltinnManager::Instance())
        manager->SaveSupportContact(NameEdit->text(), EmailEdit->text(), PhoneEdit->text());
    reject();
}

// Collects the paths behind the ticked boxes. An empty list is a valid answer, so a no from the
// user is reported through stop instead, and the caller must then give up the send.
QStringList TAltinnSupportForm::AttachmentFiles(bool& stop)
{
    TAltinnManager* manager = TAltinnManager::Instance();
    QStringList files;
    stop = false;
    if (AltinnDataCheckBox->isChecked() && !m_orgNo.isEmpty() && manager) {
        files << manager->GetShipmentArchiveName(m_orgNo) << manager->GetPrefillArchiveName(m_orgNo)
              << manager->GetAiaArchiveName(m_orgNo);
    }
    // The file is tested again, as it may have gone since FormShow ticked the box; it is then left
    // out without a message.
    if (ClientFileCheckBox->isChecked() && QFileInfo(m_clientFile).isFile()) {
        // Only the file the program has open now needs the question. Paths are compared without
        // regard to case, so "C:\A" and "c:\a" count as the same; without a manager no file counts
        // as open.
        const bool open = manager && m_clientFile.compare(manager->GetClientFileName(), Qt::CaseInsensitive) == 0;
        if (open && !ConfirmSendOpenClientFile()) {
            stop = true;
            return {};
        }
        files << m_clientFile;
    }
    if (OtherAttachmentsCheckBox->isChecked())
        files << OtherAttachmentFiles();
    return files;
}

// Returns true only when the background call reports success. A missing manager, a no to sending
// the open file and a cancelled transfer give false, and exceptions are left to SendButtonClick.
bool TAltinnSupportForm::SendRequest()
{
    TAltinnManager* manager = TAltinnManager::Instance();
    if (!manager)
        return false;
    QByteArray zip;
    // With no box ticked the zip stays empty, and the request goes out with the comment alone.
    if (AltinnDataCheckBox->isChecked() || ClientFileCheckBox->isChecked() || OtherAttachmentsCheckBox->isChecked()) {
        bool stop = false;
        const QStringList files = AttachmentFiles(stop);
        if (stop)
            return false;
        // Set after AttachmentFiles, so its question appears with the normal cursor. The block
        // ends before the upload, which has its own progress window.
        SupportWaitCursor wait;
        zip = AltinnSupportZip(files);
    }
    const QString comment = AltinnSupportComment(CommentMemo->toPlainText(), m_contextText);
    // Saved before the transfer, so the details are kept even if the upload fails or is cancelled.
    manager->SaveSupportContact(NameEdit->text(), EmailEdit->text(), PhoneEdit->text());
    // The lambda below holds a reference to this local, so the background call must be finished
    // with it before SendRequest returns.
    const TSupportUpload upload = manager->SupportUpload(RecipientEdit->text(), comment, zip);
    // The transfer runs beside the window, which goes on answering and offers to cancel; a
    // cancelled upload leaves the form open with everything typed.
    return RunBackgroundCall(this, windowTitle(), QStringLiteral("Sender til brukerstøtte..."),
                             [&upload](const std::atomic_bool& cancel) { upload.Send(&cancel); });
}

// Requires one way to reach the sender: an e-mail address or a phone number is enough, and blanks
// alone count as empty. The check comes first, before any file is read or zipped.
void TAltinnSupportForm::SendButtonClick()
{
    if (EmailEdit->text().trimmed().isEmpty() && PhoneEdit->text().trimmed().isEmpty()) {
        AltinnMessageBox(int(TZOLMessageKind::Warning),
                         QStringLiteral("Du må angi enten din e-post eller ditt telefonnummer!"));
        EmailEdit->setFocus();
        return;
    }
    // A false result needs no message here, as it leaves the form open; only true closes it.
    try {
        if (SendRequest())
            accept();
    } catch (const std::exception& error) {
        // Shown as the program shows every failed command; the form stays for another try.
        HandleApplicationException(TExceptionSender::Of(this), error);
    }
}

// The base constructor has already made the box, so it can be hidden here. Hiding is what makes
// FormShow keep it unticked; clearing the tick alone would not last, since FormShow sets it anew.
TVnAltinnSupportForm::TVnAltinnSupportForm(QWidget* parent) : TAltinnSupportForm(parent)
{
    setWindowTitle(QStringLiteral("Send til Support"));
    AltinnDataCheckBox->hide();
    AltinnDataCheckBox->setChecked(false);
}

namespace {

// The values go in before exec(), because the first show reads them. The unique_ptr destroys the
// form on return although it has a parent, and that is when the placement is written and the
// screenshots are deleted.
bool ShowSupportFormWith(const QString& formClass, const QString& orgNo, const QString& clientFile,
                         const QString& contextText)
{
    std::unique_ptr<TAltinnSupportForm> form(CreateAltinnFormAs<TAltinnSupportForm>(formClass, AltinnDialogParent()));
    form->SetOrgNo(orgNo);
    form->SetClientFile(clientFile);
    form->SetContextText(contextText);
    return form->exec() == QDialog::Accepted;
}

} // namespace

// Opens the form for the client the manager has open now, and gives false at once when there is no
// manager.
bool ShowSupportForm(const QString& formClass, const QString& contextText)
{
    TAltinnManager* manager = TAltinnManager::Instance();
    if (!manager)
        return false;
    return ShowSupportFormWith(formClass, manager->GetOrgNo(nullptr), manager->GetClientFileName(), contextText);
}

// Takes the organisation number and file from the shipment instead of the open client. The two can
// differ, which is why AttachmentFiles compares the file with the open one before it asks.
bool ShowSupportFormForShipment(const QString& formClass, const TAltinnShipmentXml& shipment, const QString& contextText)
{
    return ShowSupportFormWith(formClass, shipment.OrgNo(), shipment.FileName(), contextText);
}

#include "moc_AltinnSupportForm.cpp"
