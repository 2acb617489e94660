/*
 * Checks what the Altinn support form uploads, which privacy addresses it opens, and which
 * screenshot files it removes. init gives each test a loopback server with a scripted upload
 * answer, writes the server's address to the setting the form sends to, and installs a manager
 * with its archive in a temporary folder. An upload is judged by unpacking the zip from the last
 * request. TAltinnSupportForm is the general form and TVnAltinnSupportForm the program's own, and
 * they differ in whether archives are sent by default.
 */
#include "altinn/AltinnLibrary.h"
#include "altinn/VnAltinnManager.h"
#include "altinn/ui/AltinnSupportForm.h"
#include "altinn/ui/AltinnUiLibrary.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "common/AltinnSupportStandIn.h"
#include "common/RecordingDialogs.h"
#include "common/RecordingLauncher.h"
#include "common/TestSupport.h"
#include "framework/ui/FrameworkApplication.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class SupportTestManager : public TVnAltinnManager
{
public:
    explicit SupportTestManager(QString folder) : m_folder(std::move(folder)) {}
    QString GetArchiveFolder() const override { return m_folder; }
    int GetFiscalYear() const override { return 2026; }

private:
    QString m_folder;
};

// Creates missing parent folders first, as an archive's folder may not exist yet. QVERIFY returns
// on failure, which is why the function is void; it leaves this helper alone, and the calling test
// goes on, marked as failed.
void SupportWriteFile(const QString& name, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The member names of the zip the stand-in received with the last upload.
QStringList SupportUploadedMembers(const vntest::LoopbackHttpServer& server, const QString& folder)
{
    // The zip travels as base64 text in one request parameter. At least one request must have
    // arrived, so callers check the count first.
    const QByteArray zip = QByteArray::fromBase64(
        vntest::SupportRequestParameter(server.Requests().last().body, QStringLiteral("AZipContent")).toLatin1());
    // OpenZipFile takes a file name, so the bytes go through a file. It is closed before reading
    // so that everything has been written out.
    const QString file = folder + QStringLiteral("/upload.zip");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(zip);
    out.close();
    QStringList names;
    const auto read = OpenZipFile(file);
    for (int i = 0; i < read->GetCount(); ++i)
        names << read->GetZipEntry(i).GetName();
    QFile::remove(file);
    return names;
}

} // namespace

// The support form outside the main window: what its boxes send and which screenshots it removes.
class TstAltinnSupportForm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<vntest::LoopbackHttpServer> m_server;
    // Not owned: the instance belongs to TAltinnManager from SetInstance in init, so this pointer
    // must not be used after cleanup.
    SupportTestManager* m_manager = nullptr;

private slots:
    void initTestCase()
    {
        RegisterAltinn();
        RegisterAltinnUi();
        InitCommonSettings(QStringLiteral("Tarvesk"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<vntest::LoopbackHttpServer>();
        m_server->Script(vntest::kSupportServicePath, vntest::SupportUploadAnswer(1));
        // Written for every test, because one of them blanks the address and would otherwise leave
        // the next without a server.
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Altinn\\Support"), QStringLiteral("WebServer"), false,
                                                m_server->Url(QString()));
        auto manager = std::make_unique<SupportTestManager>(m_dir->filePath(QStringLiteral("arkiv")) + u'/');
        // Taken before the move below, which leaves the local pointer empty.
        m_manager = manager.get();
        TAltinnManager::SetInstance(std::move(manager));
    }
    void cleanup()
    {
        TAltinnManager::SetInstance(nullptr);
        m_server.reset();
        m_dir.reset();
    }
    void cleanupTestCase()
    {
        UnregisterAltinnUi();
        TZOLSettings::FreeInstance();
    }

    void archivesGoOnlyWithAVisibleChoice_data()
    {
        QTest::addColumn<bool>("programForm");
        QTest::addColumn<QStringList>("members");
        // Order counts: the general form's zip has the client's archive first and the added note
        // second. The program form sends the note alone.
        QTest::newRow("general form") << false << QStringList{"910000001.ais", "note.txt"};
        QTest::newRow("program form") << true << QStringList{"note.txt"};
    }
    void archivesGoOnlyWithAVisibleChoice()
    {
        QFETCH(bool, programForm);
        // The archive exists in both cases, so its absence from the program form's upload is the
        // form's choice and not a missing file.
        SupportWriteFile(m_manager->GetShipmentArchiveName(QStringLiteral("910000001")), "arkiv");
        const QString note = m_dir->filePath(QStringLiteral("note.txt"));
        SupportWriteFile(note, "notat");
        std::unique_ptr<TAltinnSupportForm> form(programForm ? new TVnAltinnSupportForm : new TAltinnSupportForm);
        form->SetOrgNo(QStringLiteral("910000001"));
        form->show();
        // The box can be ticked in both forms, but starts ticked in the general form alone. The
        // test leaves it as it is, so the upload shows the default.
        QVERIFY(form->AltinnDataCheckBox->isEnabled());
        QCOMPARE(form->AltinnDataCheckBox->isChecked(), !programForm);
        QVERIFY(!form->ClientFileCheckBox->isEnabled());
        form->OtherAttachmentsCheckBox->click();
        form->AddAttachmentRow(note);
        form->PhoneEdit->setText(QStringLiteral("22 33 44 55"));
        // A phone number is not enough to send: the button stays disabled until the privacy box is
        // ticked as well.
        QVERIFY(!form->SendButton->isEnabled());
        form->GDPRCheckBox->click();
        form->SendButton->click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(m_server->Requests().size(), 1);
        QTEST(SupportUploadedMembers(*m_server, m_dir->path()), "members");
    }

    void privacyStatementOpensWebAddressesOnly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("https") << "https://vantrel.test/personvern-support.pdf"
                               << QStringList{"open https://vantrel.test/personvern-support.pdf"};
        // An address that is not a web address must not reach the launcher, so the list of opened
        // addresses is empty and one message is expected in its place.
        QTest::newRow("local file") << "file:///etc/passwd" << QStringList{};
        QTest::newRow("not set up") << "" << QStringList{};
    }
    void privacyStatementOpensWebAddressesOnly()
    {
        QFETCH(QString, address);
        vntest::RecordingLauncher launcher;
        vntest::RecordingDialogs dialogs;
        SetMessageDialogs(&dialogs);
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Altinn\\Support"), QStringLiteral("Privacy"), false,
                                                address);
        TVnAltinnSupportForm form;
        form.LinkGDPRLabelClick();
        // Done before the checks, since a failing check returns at once and would leave the global
        // pointer at a local object that no longer exists.
        SetMessageDialogs(nullptr);
        QTEST(launcher.calls, "opened");
        // An address that is not opened is explained.
        QCOMPARE(dialogs.shown.size(), launcher.calls.isEmpty() ? 1 : 0);
    }

    void noServiceAddressSendsNothing()
    {
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Altinn\\Support"), QStringLiteral("WebServer"), false,
                                                QString());
        QStringList shown;
        // The error raised by sending ends up in this handler, which collects its text. It
        // captures a local list, so it is removed again before the first check can return.
        SetApplicationExceptionHandler([&shown](const TExceptionSender&, const std::exception& error) {
            shown << QString::fromUtf8(error.what());
        });
        TVnAltinnSupportForm form;
        form.show();
        form.EmailEdit->setText(QStringLiteral("kari@firma.test"));
        form.GDPRCheckBox->click();
        form.SendButton->click();
        SetApplicationExceptionHandler(nullptr);
        // The form stays open after the failure, so what the user typed is still there.
        QVERIFY(form.isVisible());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("Adressen til supporttjenesten er ikke satt opp.")),
                 qPrintable(shown.first()));
        QVERIFY(m_server->Requests().isEmpty());
    }

    void screenshotsOfThisFormOnlyAreRemoved()
    {
        const QString folder = GetTempFolder();
        const QString other = QDir(folder).filePath(QStringLiteral("Screenshoot.bmp"));
        // Occupies the first file name, so the two pastes have to move on to "Screenshoot 2.bmp"
        // and "Screenshoot 3.bmp". It also stands for a file the form did not make and must leave
        // alone.
        SupportWriteFile(other, "not ours");
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QGuiApplication::clipboard()->setImage(image);
        QStringList made;
        {
            // The inner scope destroys the form, which is when its screenshots are expected to go.
            // The names are copied out first so they can be checked afterwards.
            TVnAltinnSupportForm form;
            form.PasteScreenshootAction->trigger();
            form.PasteScreenshootAction->trigger();
            made = form.Screenshots();
            QCOMPARE(form.OtherAttachmentFiles(), made);
        }
        QCOMPARE(made, (QStringList{QDir(folder).filePath(QStringLiteral("Screenshoot 2.bmp")),
                                    QDir(folder).filePath(QStringLiteral("Screenshoot 3.bmp"))}));
        for (const QString& file : made)
            QVERIFY(!QFileInfo::exists(file));
        QVERIFY(QFileInfo::exists(other));
        // This file lies in the program's temporary folder and not in m_dir, so the test has to
        // remove it itself. Left behind, it would still occupy the first name in a later run.
        QFile::remove(other);
    }
};

VN_TEST_CLASS(TstAltinnSupportForm);
#include "tst_AltinnSupportForm.moc"
