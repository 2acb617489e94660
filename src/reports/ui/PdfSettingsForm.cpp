/*
 * Lets the user edit the document information, password and follow-up actions of a PDF export. The
 * constructor builds three groups, and ShowSettings fills them from m_settings once all controls
 * exist. While the form is open, changes stay in the controls, and UseSecurityChanged and
 * UpdateRemoveBox merely enable or disable dependent fields. Only accept writes back to
 * m_settings, after the password checks have passed, so cancelling leaves the settings as they
 * were.
 */
#include "reports/ui/PdfSettingsForm.h"

#include "reports/PdfExportSettings.h"
#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kHelpTopic = QStringLiteral("DLG_PDFExportSettings");

QLineEdit* AddEdit(QFormLayout& form, const char* caption, const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    auto* label = new QLabel(LangText(QString::fromUtf8(caption)));
    // The buddy makes the letter marked with & in the caption move the focus to this field.
    label->setBuddy(edit);
    form.addRow(label, edit);
    return edit;
}

QCheckBox* NewCheckBox(const char* caption, const char* name)
{
    auto* box = new QCheckBox(LangText(QString::fromUtf8(caption)));
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TPDFSettingsForm::TPDFSettingsForm(TPdfExportSettings& settings, bool showPostActions, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(LangText(QStringLiteral("PDF Export Settings")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildInformationGroup());
    layout->addWidget(BuildSecurityGroup());
    layout->addWidget(BuildPostActionPanel());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(LangText(QStringLiteral("Cancel")));
    QPushButton* help = buttons->addButton(LangText(QStringLiteral("&Help")), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TPDFSettingsForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPDFSettingsForm::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
    layout->addWidget(buttons);

    // Has to follow the three build calls, since it writes to controls from all of them.
    ShowSettings();
    // Without the post-export options the form is as much shorter as their panel is high.
    PostActionSettingsPanel->setVisible(showPostActions);
    adjustSize();
}

QWidget* TPDFSettingsForm::BuildInformationGroup()
{
    auto* group = new QGroupBox(LangText(QStringLiteral("Extra file information")));
    auto* form = new QFormLayout(group);
    AuthorEdit = AddEdit(*form, "&Author:", "AuthorEdit");
    TitleEdit = AddEdit(*form, "&Title:", "TitleEdit");
    SubjectEdit = AddEdit(*form, "&Subject:", "SubjectEdit");
    KeywordsEdit = AddEdit(*form, "&Keywords:", "KeywordsEdit");
    return group;
}

QWidget* TPDFSettingsForm::BuildSecurityGroup()
{
    auto* group = new QGroupBox(LangText(QStringLiteral("File security")));
    auto* layout = new QVBoxLayout(group);
    UseSecurityCheckBox = NewCheckBox("&Use password protection", "UseSecurityCheckBox");
    layout->addWidget(UseSecurityCheckBox);
    auto* form = new QFormLayout;
    OwnerPasswordEdit = AddEdit(*form, "&Password:", "OwnerPasswordEdit");
    RepeatPasswordEdit = AddEdit(*form, "&Repeat password:", "RepeatPasswordEdit");
    // AddEdit returns just the edit field, so its label is looked up in the form;
    // UseSecurityChanged greys both together.
    OwnerPasswordLabel = qobject_cast<QLabel*>(form->labelForField(OwnerPasswordEdit));
    RepeatPasswordLabel = qobject_cast<QLabel*>(form->labelForField(RepeatPasswordEdit));
    for (QLineEdit* edit : {OwnerPasswordEdit, RepeatPasswordEdit})
        edit->setEchoMode(QLineEdit::Password);
    // The form layout was created without a parent; adding it here gives its labels and fields to
    // the group.
    layout->addLayout(form);
    connect(UseSecurityCheckBox, &QCheckBox::toggled, this, &TPDFSettingsForm::UseSecurityChanged);
    return group;
}

QWidget* TPDFSettingsForm::BuildPostActionPanel()
{
    PostActionSettingsPanel = new QWidget;
    PostActionSettingsPanel->setObjectName(QStringLiteral("PostActionSettingsPanel"));
    auto* panelLayout = new QVBoxLayout(PostActionSettingsPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(LangText(QStringLiteral("After export")));
    auto* layout = new QVBoxLayout(group);
    OpenAdobeReaderCheckBox = NewCheckBox("&View file in Adobe Reader", "OpenAdobeReaderCheckBox");
    EmailFileCheckBox = NewCheckBox("&E-mail the file", "EmailFileCheckBox");
    RemoveFileAfterEmailCheckBox = NewCheckBox("Re&move file after e-mailing", "RemoveFileAfterEmailCheckBox");
    for (QCheckBox* box : {OpenAdobeReaderCheckBox, EmailFileCheckBox, RemoveFileAfterEmailCheckBox})
        layout->addWidget(box);
    panelLayout->addWidget(group);
    // These connections use clicked, which setChecked does not raise, so ShowSettings has to call
    // UpdateRemoveBox itself.
    connect(OpenAdobeReaderCheckBox, &QCheckBox::clicked, this, &TPDFSettingsForm::UpdateRemoveBox);
    connect(EmailFileCheckBox, &QCheckBox::clicked, this, &TPDFSettingsForm::UpdateRemoveBox);
    return PostActionSettingsPanel;
}

void TPDFSettingsForm::ShowSettings()
{
    const TPdfDocumentInfo& info = m_settings.DocumentInfo;
    AuthorEdit->setText(info.Author);
    TitleEdit->setText(info.Title);
    SubjectEdit->setText(info.Subject);
    KeywordsEdit->setText(info.Keywords);
    // Protection starts switched off whatever the settings hold. An unchecked box raises no
    // toggled signal when unchecked again, so the fields are disabled by the explicit call that
    // follows.
    UseSecurityCheckBox->setChecked(false);
    UseSecurityChanged();

    const bool reader = m_settings.ReaderAvailable();
    // A stored wish is shown only if it can be carried out: without a reader the box is clear and
    // disabled, and the same goes for e-mail without SMTP.
    OpenAdobeReaderCheckBox->setChecked(reader && m_settings.ViewFile);
    OpenAdobeReaderCheckBox->setEnabled(reader);
    const bool smtp = m_settings.SmtpActivated();
    EmailFileCheckBox->setChecked(smtp && m_settings.EMailFile);
    EmailFileCheckBox->setEnabled(smtp);
    // Removal requires mailing and excludes viewing, as the viewer would lose its file. With all
    // three stored and available, this box starts clear. It reads the two boxes above, so they
    // must be set first.
    RemoveFileAfterEmailCheckBox->setChecked(smtp && m_settings.RemoveFile && EmailFileCheckBox->isChecked()
                                             && !OpenAdobeReaderCheckBox->isChecked());
    UpdateRemoveBox();
}

void TPDFSettingsForm::UseSecurityChanged()
{
    const bool on = UseSecurityCheckBox->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{OwnerPasswordLabel, OwnerPasswordEdit,
                                                           RepeatPasswordLabel, RepeatPasswordEdit})
        widget->setEnabled(on);
}

void TPDFSettingsForm::UpdateRemoveBox()
{
    // Changes the enabled state but not the tick: a user who ticks removal and then viewing sees a
    // disabled box that is still ticked. accept takes care of that case.
    RemoveFileAfterEmailCheckBox->setEnabled(m_settings.SmtpActivated() && EmailFileCheckBox->isChecked()
                                             && !OpenAdobeReaderCheckBox->isChecked());
}

void TPDFSettingsForm::accept()
{
    const bool secure = UseSecurityCheckBox->isChecked();
    // A protected file needs a password: without one it would be written open to anyone.
    if (secure && OwnerPasswordEdit->text().isEmpty()) {
        OwnerPasswordEdit->setFocus();
        return;
    }
    // Reached with a password present. On a mismatch the focus goes to the repeated entry, the
    // form stays open and no setting has been touched.
    if (secure && OwnerPasswordEdit->text() != RepeatPasswordEdit->text()) {
        RepeatPasswordEdit->setFocus();
        return;
    }
    TPdfDocumentInfo& info = m_settings.DocumentInfo;
    info.Author = AuthorEdit->text();
    info.Title = TitleEdit->text();
    info.Subject = SubjectEdit->text();
    info.Keywords = KeywordsEdit->text();
    // Without protection both passwords are emptied, even if text was typed before the box was
    // cleared. With it, the user password comes from PdfOpenPassword, not from this form.
    m_settings.OwnerPassword = secure ? OwnerPasswordEdit->text() : QString();
    m_settings.UserPassword = secure ? PdfOpenPassword() : QString();
    m_settings.ViewFile = OpenAdobeReaderCheckBox->isChecked();
    m_settings.EMailFile = EmailFileCheckBox->isChecked();
    // Uses the two values just stored, so it must come after them. A tick left in the disabled box
    // is dropped: viewing and removal both ticked gives RemoveFile false.
    m_settings.RemoveFile = RemoveFileAfterEmailCheckBox->isChecked() && m_settings.EMailFile && !m_settings.ViewFile;
    QDialog::accept();
}

void TPDFSettingsForm::keyPressEvent(QKeyEvent* event)
{
    // F1 with a modifier key is left to the dialog; plain F1 opens the same topic as the Help
    // button.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelpTopic(kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

#include "moc_PdfSettingsForm.cpp"
