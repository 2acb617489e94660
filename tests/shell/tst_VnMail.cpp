/*
 * Runs one end-to-end mail test against an SMTP server inside the test process. The settings
 * dialog is filled with that server's address and port, a group file is opened, and the send
 * action is executed with the compose form answered by a callback. What the form showed is copied
 * into locals, what the server received is read from its mail list, and both are compared with the
 * file on disk. Each modal callback is set before the action that opens its dialog, since the
 * action does not return until the dialog closes.
 */
#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/LoopbackSmtpServer.h"
#include "common/RecordingDialogs.h"
#include "common/TestSupport.h"
#include "System/Base/ZolSettings.h"
#include "group/CompanyList.h"
#include "group/CompanyListTestSupport.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "platform/secrets/SecretStore.h"
#include "shell/MailInternetPage.h"
#include "shell/PropertyForm.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"
#include "shell/mail/SmtpSettings.h"
#include "shell/mail/ui/EmailComposeForm.h"
#include "shell/mail/ui/InternetPropertyForm.h"
#include "shell/mail/ui/MailUiLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace shelltest;

// E-mail as a user reaches it: the Internet page of "Inställningar" switches it on and names the
// server, and "Skicka till" mails the saved group file from the compose form.
class TstVnMail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterMailUi();
        // Ownership passes to the store's static instance, which stays for the whole class; init()
        // does not replace it between tests.
        vn::SecretStore::SetInstance(std::make_unique<vn::MemorySecretStore>());
    }
    void cleanupTestCase()
    {
        vn::SecretStore::SetInstance(nullptr);
        UnregisterMailUi();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    void sendTheGroupFileThroughTheSettingsServer()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("send.vtr"));
        WriteGroup(path, false);
        // Started before the settings are filled in, because the Internet page needs the port it
        // listens on.
        vntest::LoopbackSmtpServer server(vntest::LoopbackSmtpScript(), vntest::LoopbackCertificateFile(),
                                          vntest::LoopbackKeyFile());
        vntest::RecordingDialogs dialogs;
        SetMessageDialogs(&dialogs);
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        RegisterShell();
        RegisterMailInternetPage();
        TVnMainForm* mainForm = app->MainForm();
        mainForm->show();
        // The certificate the server presents is also named as the CA file, so it must be stored
        // before the mail is sent.
        TZOLSettings::GetInstance().WriteString(QStringLiteral("SMTP"), QStringLiteral("CAFile"), false,
                                                vntest::LoopbackCertificateFile());

        QStringList pages;
        vntest::WhenModal<TPropertyForm>([&](TPropertyForm& form) {
            for (int i = 0; i < form.PropertyPageControl->count(); ++i) {
                // Hidden tabs are left out, so the later check for "Internet" fails if the page
                // exists but the user cannot see it.
                if (form.PropertyPageControl->isTabVisible(i))
                    pages << form.PropertyPageControl->tabText(i);
            }
            form.PropertyPageControl->setCurrentIndex(TPropertyForm::kInternetPage);
            auto* page = form.findChild<TInternetPropertyForm*>();
            QVERIFY(page);
            page->EmailEnabledCheckBox->click();
            page->SMTPServerEdit->setText(QStringLiteral("127.0.0.1"));
            page->SMTPPortEdit->setText(QString::number(server.Port()));
            page->smtpSenderName->setText(QStringLiteral("Kari"));
            page->smtpSenderEmail->setText(QStringLiteral("kari@x.no"));
            form.resize(760, 640);
            // A picture is saved only when the variable names a folder; unset or empty, the step
            // is skipped.
            const QString png = qEnvironmentVariable("VN_MAIL_PNG_DIR");
            if (!png.isEmpty())
                form.grab().save(png + QStringLiteral("/internet-page.png"));
            form.OKButton->click();
        });
        QVERIFY(VnResourceDataModule().Action(QStringLiteral("ShowSettingsAction"))->Execute());
        QVERIFY(pages.contains(QStringLiteral("Internet")));
        // Holds only if OK carried the ticked box from the page into the settings.
        QVERIFY(IsSmtpActivated());

        QVERIFY(app->OpenGroupFile(QStringLiteral("send.vtr"), dir.path(), QString()));
        // Set on the open group in memory, not in the file; the compose form is expected to offer
        // it as recipient.
        app->Group()->FindCompanyList()->GetParentCompany()->EMail = QStringLiteral("mor@x.no");
        grouptest::QuestionScript questions(kGroupAnswerYes);
        QString attachLine;
        QString recipient;
        vntest::WhenModal<TEmailComposeForm>([&](TEmailComposeForm& form) {
            attachLine = form.AttachLabel->text();
            recipient = form.ToComboBox->currentText();
            const QString png = qEnvironmentVariable("VN_MAIL_PNG_DIR");
            if (!png.isEmpty())
                form.grab().save(png + QStringLiteral("/compose-form.png"));
            form.SendButton->click();
        });
        TVnAction* send = VnResourceDataModule().Action(QStringLiteral("PostProjectFileAction"));
        send->Update();
        QVERIFY(send->isEnabled());
        QVERIFY(send->Execute());
        // The recorder is a local, so it is detached before it goes out of scope; its recorded
        // messages stay readable below.
        SetMessageDialogs(nullptr);

        // absolutePath() gives the folder without the file name: for /tmp/a/send.vtr the label
        // reads "Vedlegg:send.vtr (/tmp/a)".
        QCOMPARE(attachLine, QStringLiteral("Vedlegg:send.vtr (") + QFileInfo(path).absolutePath() + u')');
        QCOMPARE(recipient, QStringLiteral("mor@x.no"));
        QVERIFY2(dialogs.shown.contains(QStringLiteral("information: E-posten er sendt.")),
                 qPrintable(dialogs.shown.join(u'\n')));
        QCOMPARE(server.Mails().size(), 1);
        QCOMPARE(server.Mails().first().rcptTo, QList<QByteArray>{"mor@x.no"});
        const QList<vntest::LoopbackMimePart> parts = vntest::LoopbackMimeParts(server.Mails().first().data);
        // The count is checked first because parts[1], the attachment, is indexed next.
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].body, vntest::FileBytes(path));
        QVERIFY(app->Group());
        // The application goes while the shell and the page are still registered; these are then
        // removed in reverse order of registration.
        app.reset();
        UnregisterMailInternetPage();
        UnregisterShell();
    }
};

VN_TEST_CLASS(TstVnMail);
#include "tst_VnMail.moc"
