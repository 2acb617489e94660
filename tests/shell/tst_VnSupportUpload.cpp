/*
 * Drives the support form from the help menu of a running program and checks both what reaches a
 * loopback HTTP server and what the user is told when a send fails. Each test scripts the server's
 * answer, starts the program with its settings pointing there, and registers handlers for the
 * modal windows before opening the form. Error boxes are caught by one observer that collects
 * their texts in a list shared by the tests and emptied before each. The program has to be
 * destroyed before the shell is unregistered, and the dialog recorder detached before it goes out
 * of scope.
 */
#include "GroupFileTestSupport.h"
#include "common/AltinnSupportStandIn.h"
#include "common/DialogTesting.h"
#include "common/RecordingDialogs.h"
#include "common/TestSupport.h"
#include "altinn/ui/AltinnSupportForm.h"
#include "altinn/ui/AltinnUiLibrary.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "System/Base/ui/MsgDlgForms.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/BackgroundCall.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace shelltest;

namespace {

// The item of the main window's help menu, as the user finds it.
QAction* SupportHelpMenuItem(TVnMainForm& mainForm)
{
    for (QAction* top : mainForm.menuBar()->actions()) {
        // The text is compared with its mnemonic marker, so "&Hjälp" matches and "Hjälp" would
        // not. Top-level entries without a menu are skipped before their items are read.
        if (top->text() != QString::fromUtf8("&Hjälp") || !top->menu())
            continue;
        for (QAction* item : top->menu()->actions()) {
            if (item->text() == QStringLiteral("Send til brukerstøtte"))
                return item;
        }
    }
    return nullptr;
}

// Returns the entry names of the uploaded archive in archive order. The request carries the zip as
// base64 text, which is decoded and written to received.zip in the folder, because the zip reader
// is opened by file name. If that file can't be created the list is empty, so a comparison with
// expected names fails.
QStringList SupportZipMembers(const QByteArray& body, const QString& folder)
{
    const QByteArray zip =
        QByteArray::fromBase64(vntest::SupportRequestParameter(body, QStringLiteral("AZipContent")).toLatin1());
    const QString file = folder + QStringLiteral("/received.zip");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(zip);
    // Closing flushes the buffered bytes, so the reader opened below finds the complete archive.
    out.close();
    QStringList names;
    const auto read = OpenZipFile(file);
    for (int i = 0; i < read->GetCount(); ++i)
        names << read->GetZipEntry(i).GetName();
    return names;
}

void SupportSetting(const QString& name, const QString& value)
{
    TZOLSettings::GetInstance().WriteString(QStringLiteral("Altinn\\Support"), name, false, value);
}

// The program with its main window shown and the support service at `url`, sending to
// support@vantrel.test.
auto ProgramWithSupportAt(const QString& url)
{
    // The caller owns the program and has to reset it before calling UnregisterShell, as both
    // users of this function do.
    auto app = TProtoPlatForm::Create<GroupFileApp>();
    RegisterShell();
    app->MainForm()->show();
    SupportSetting(QStringLiteral("WebServer"), url);
    SupportSetting(QStringLiteral("Recipient"), QStringLiteral("support@vantrel.test"));
    return app;
}

// Clicks the item of the main window's help menu as a user does: the menu opens, the item is
// clicked.
bool ClickSupportHelpMenuItem(TVnMainForm& mainForm)
{
    QAction* item = SupportHelpMenuItem(mainForm);
    for (QAction* top : mainForm.menuBar()->actions()) {
        // With no item found every menu is skipped and the result is false; otherwise only the
        // menu that holds the item gets past this line.
        if (!item || !top->menu() || !top->menu()->actions().contains(item))
            continue;
        QMenu* popup = top->menu();
        popup->popup(mainForm.mapToGlobal(QPoint(0, 0)));
        // The click position comes from the popup's own layout, so the popup has to be on screen
        // before the mouse event is sent.
        if (!QTest::qWaitForWindowExposed(popup))
            return false;
        // The item opens a modal form, so handlers for that form have to be registered before this
        // function is called.
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
        return true;
    }
    return false;
}

// What a send through the help menu left: the form still open after Send, the error boxes
// shown, how long Send took.
struct SupportSendRun
{
    bool stayedOpen = false;
    // Milliseconds spent in the click on Send. It stays 0 if the group file did not open or the
    // form did not come up, and is -1 if the menu item could not be clicked, so a check for more
    // than 0 rejects these cases too.
    qint64 sendMs = 0;
};

} // namespace

// "Send til brukerstøtte" in the help menu of the main window with a group open, against a
// loopback support service.
class TstVnSupportUpload : public QObject
{
    Q_OBJECT

private:
    // Texts of the error boxes in the order they came. Tests compare the whole list, so an extra
    // box fails them as surely as a missing one.
    QStringList m_errors;

private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        // The support upload needs the windows only: the Altinn element classes stay out of the
        // XML class registry, where later test classes would find them.
        RegisterAltinnUi();
        // The program's error box for a failed command: its text is kept and the box closed.
        SetMessageFormObserver([this](TBaseMsgDlgForm& form) {
            // Deferred to the event loop, so the box is read and rejected once its own loop runs.
            // With the form as context object, the call is dropped if the form is destroyed first.
            QTimer::singleShot(0, &form, [this, &form] {
                m_errors << form.TextMemo()->toPlainText();
                form.reject();
            });
        });
    }
    void cleanupTestCase()
    {
        // The observer captures this test object, so it is removed before the object goes away.
        SetMessageFormObserver(nullptr);
        UnregisterAltinnUi();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        m_errors.clear();
    }
    void cleanup()
    {
        // A test may end before the settings exist, and then there is nothing to put back.
        if (!TZOLSettings::IsInitialized())
            return;
        // Puts both limits back to 0, the value used by the rows that test no limit. Otherwise the
        // 2 seconds of one row would still apply in the next test.
        for (const char* name : {"SoapSeconds", "SoapMaxKB"})
            TZOLSettings::GetInstance().WriteInteger(QStringLiteral("Http"), QString::fromLatin1(name), false, 0);
    }

    // The program with a group open, the support service at the server: the support form opened
    // from the help menu, filled in and sent; `whileSending` gets the window shown while the
    // transfer runs.
    SupportSendRun SendWithTheService(const vntest::LoopbackHttpServer& server,
                                      const std::function<void(TBackgroundCallForm&)>& whileSending)
    {
        SupportSendRun run;
        QTemporaryDir dir;
        WriteGroup(dir.filePath(QStringLiteral("send.vtr")), false);
        vntest::RecordingDialogs dialogs;
        // The recorder is a local variable, so it is detached again below before the function
        // returns.
        SetMessageDialogs(&dialogs);
        auto app = ProgramWithSupportAt(server.Url(QString()));
        TVnMainForm* mainForm = app->MainForm();
        if (app->OpenGroupFile(QStringLiteral("send.vtr"), dir.path(), QString())) {
            VnResourceDataModule().UpdateActions();
            // The transfer window appears while Send is still being handled, inside the support
            // form's handler. Its own handler therefore has to be registered before the menu
            // click, just like the form's.
            if (whileSending)
                vntest::WhenModal<TBackgroundCallForm>(whileSending);
            vntest::WhenModal<TVnAltinnSupportForm>([&run](TVnAltinnSupportForm& form) {
                // Send is disabled until this box is ticked.
                form.GDPRCheckBox->click();
                form.NameEdit->setText(QStringLiteral("Kari"));
                form.EmailEdit->setText(QStringLiteral("kari@firma.test"));
                form.ClientFileCheckBox->setChecked(false);
                form.CommentMemo->setPlainText(QStringLiteral("Tallene stemmer ikke"));
                QElapsedTimer clock;
                clock.start();
                // The click returns when the transfer has ended, failed or been cancelled, so the
                // clock covers the entire send, including the time spent in the transfer window's
                // handler.
                QTest::mouseClick(form.SendButton, Qt::LeftButton);
                run.sendMs = clock.elapsed();
                // Read before the Close click below, which would hide the form in either case.
                run.stayedOpen = form.isVisible();
                form.CloseButton->click();
            });
            if (!ClickSupportHelpMenuItem(*mainForm))
                run.sendMs = -1;
        }
        SetMessageDialogs(nullptr);
        // The program goes first, while the shell it uses is still registered.
        app.reset();
        UnregisterShell();
        return run;
    }

    void aSilentServiceCanBeCancelledWhileTheWindowAnswers()
    {
        vntest::LoopbackHttpServer server;
        vntest::LoopbackAnswer silent;
        // The same pair of settings, stall with a cut after 0, makes the silent row in the failure
        // table below. The server still records the request.
        silent.stall = true;
        silent.cutAfter = 0;
        silent.body = "never";
        server.Script(vntest::kSupportServicePath, silent);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        // Both results start at -1, so the checks fail if the transfer window does not appear or
        // is not destroyed after Cancel.
        int ticksWhileSending = -1;
        qint64 cancelledAfterMs = -1;
        QElapsedTimer sinceCancel;
        const SupportSendRun run = SendWithTheService(server, [&](TBackgroundCallForm& form) {
            // Connected before the click on Cancel, so that the window's destruction can't be
            // missed. The time is taken from the click.
            connect(&form, &QObject::destroyed, this, [&] { cancelledAfterMs = sinceCancel.elapsed(); });
            ticks = 0;
            // A 20 ms timer over a 600 ms wait can give about 30 ticks. More than 5 are required,
            // which leaves room for a slow machine but fails if the user interface thread is
            // blocked.
            ticker.start(20);
            QTest::qWait(600);
            ticksWhileSending = ticks;
            // A picture is saved only when this variable names a folder; the checks do not depend
            // on it.
            const QString png = qEnvironmentVariable("VN_SUPPORT_PNG_DIR");
            if (!png.isEmpty())
                form.grab().save(png + QStringLiteral("/support-sending.png"));
            sinceCancel.start();
            QTest::mouseClick(form.CancelButton, Qt::LeftButton);
        });
        QVERIFY2(ticksWhileSending > 5, qPrintable(QString::number(ticksWhileSending)));
        QVERIFY(run.stayedOpen);
        QVERIFY(cancelledAfterMs >= 0 && cancelledAfterMs < 3000);
        // The wait in the handler alone takes about 600 ms, and the upper bound shows that Cancel
        // ended the send.
        QVERIFY2(run.sendMs > 0 && run.sendMs < 5000, qPrintable(QString::number(run.sendMs)));
        // Cancelled by the user: nothing to tell of.
        QCOMPARE(m_errors, QStringList());
        // One request means that the cancelled send was not tried again.
        QCOMPARE(server.Requests().size(), 1);
    }

    // Each row scripts one answer and the two limits in force, with the text expected after the
    // common prefix. A limit of 0 does not mean that nothing is accepted: rows with 0 still have
    // their answer read and judged by its content.
    void failuresNameWhatFailed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("soapSeconds");
        QTest::addColumn<int>("soapMaxKb");
        QTest::addColumn<QString>("message");
        const QByteArray page = "<html><body>Internal Server Error</body></html>";
        // The status decides here: the same page sent with status 200 gives the message about an
        // invalid SOAP answer instead.
        QTest::newRow("HTTP 500") << 500 << page << false << 0 << 0 << "Ugyldig kall mot webserveren: HTTP-status 500";
        QTest::newRow("silent past SoapSeconds") << 200 << QByteArray("never") << true << 2 << 0
                                                 << "Ugyldig kall mot webserveren: fikk ikke svar innen 2 s";
        QTest::newRow("no envelope") << 200 << page << false << 0 << 0
                                     << "Ugyldig kall mot webserveren: svaret er ikke et gyldig SOAP-svar";
        QTest::newRow("empty body") << 200
                                    << QByteArray("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
                                                  "envelope/\"><soap:Body/></soap:Envelope>")
                                    << false << 0 << 0 << "Ugyldig kall mot webserveren: svaret er ikke et gyldig SOAP-svar";
        // Starts from a good answer with result 1 and changes only the element's content to abc.
        // The envelope stays valid, so the failure is in reading the number and has its own
        // message.
        QByteArray unreadable = vntest::SupportUploadAnswer(1).body;
        unreadable.replace(">1<", ">abc<");
        QTest::newRow("result no number") << 200 << unreadable << false << 0 << 0
                                          << "Svaret fra webserveren kunne ikke leses.";
        // The limit of 2 KB is 2 * 1024 = 2048 bytes, and the body has 3000. The size is reported,
        // though a body of x characters is no SOAP answer either.
        QTest::newRow("larger than SoapMaxKB") << 200 << QByteArray(3000, 'x') << false << 0 << 2
                                               << "Ugyldig kall mot webserveren: svaret er større enn 2048 byte";
    }
    void failuresNameWhatFailed()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(int, soapSeconds);
        QFETCH(int, soapMaxKb);
        QFETCH(QString, message);
        vntest::LoopbackHttpServer server;
        vntest::LoopbackAnswer answer;
        answer.status = status;
        answer.body = body;
        answer.stall = silent;
        // 0 holds back the answer of the silent row; the other rows use -1, since their answer has
        // to arrive in full.
        answer.cutAfter = silent ? 0 : -1;
        server.Script(vntest::kSupportServicePath, answer);
        // The settings the program starts with, before the program is up.
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        TZOLSettings::GetInstance().WriteInteger(QStringLiteral("Http"), QStringLiteral("SoapSeconds"), false, soapSeconds);
        TZOLSettings::GetInstance().WriteInteger(QStringLiteral("Http"), QStringLiteral("SoapMaxKB"), false, soapMaxKb);
        const SupportSendRun run = SendWithTheService(server, nullptr);
        QVERIFY(run.stayedOpen);
        message.replace(QStringLiteral("SERVICE"), server.Url(QString::fromLatin1(vntest::kSupportServicePath)));
        // Exactly one box is expected, with the form's prefix in front of the row's message.
        QCOMPARE(m_errors, QStringList{QStringLiteral("En feil oppsto under sendingen: ") + message});
        // The silent row has a limit of 2 s. The lower bound of 1500 ms shows that the limit was
        // waited for, with some slack for timing, and the upper bound that the send gave up.
        if (silent)
            QVERIFY2(run.sendMs >= 1500 && run.sendMs < 10000, qPrintable(QString::number(run.sendMs)));
    }

    // Runs three sends through one program and one server: a good one, one to a port that refuses,
    // and one answered with 503. The request count, 1, then still 1, then 2, tells which of them
    // reached the server, so the order of the steps matters.
    void sendFromTheHelpMenu()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("send.vtr"));
        WriteGroup(path, false);
        vntest::LoopbackHttpServer server;
        server.Script(vntest::kSupportServicePath, vntest::SupportUploadAnswer(1));
        vntest::RecordingDialogs dialogs;
        SetMessageDialogs(&dialogs);
        auto app = ProgramWithSupportAt(server.Url(QString()));
        TVnMainForm* mainForm = app->MainForm();
        QVERIFY(app->OpenGroupFile(QStringLiteral("send.vtr"), dir.path(), QString()));
        QAction* item = SupportHelpMenuItem(*mainForm);
        QVERIFY(item);
        VnResourceDataModule().UpdateActions();
        QVERIFY(item->isEnabled());
        QImage screen(64, 48, QImage::Format_RGB32);
        screen.fill(Qt::darkGreen);
        // Gives the paste action in the form an image to pick up.
        QGuiApplication::clipboard()->setImage(screen);

        QList<bool> sendEnabled;
        int requestsAfterWarning = -1;
        bool clientFileChecked = false;
        QStringList screenshots;
        vntest::WhenModal<TVnAltinnSupportForm>([&](TVnAltinnSupportForm& form) {
            // Samples the button before consent, after it and after its withdrawal, giving false,
            // true, false. The further click leaves the box ticked for the send.
            sendEnabled << form.SendButton->isEnabled();
            form.GDPRCheckBox->click();
            sendEnabled << form.SendButton->isEnabled();
            form.GDPRCheckBox->click();
            sendEnabled << form.SendButton->isEnabled();
            form.GDPRCheckBox->click();
            form.NameEdit->setText(QStringLiteral("Kari"));
            // Only spaces in the e-mail field and nothing in the phone field count as no contact
            // at all, so this Send has to end in a warning with no request made.
            form.EmailEdit->setText(QStringLiteral("  "));
            form.PhoneEdit->clear();
            form.SendButton->click();
            requestsAfterWarning = int(server.Requests().size());
            // One of the two contacts is enough. The phone number alone lets the send through, and
            // the customer text then has nothing in front of its comma.
            form.EmailEdit->clear();
            form.PhoneEdit->setText(QStringLiteral("22 33 44 55"));
            clientFileChecked = form.ClientFileCheckBox->isChecked() && !form.AltinnDataCheckBox->isChecked();
            form.OtherAttachmentsCheckBox->click();
            // Pasting the same image twice has to give two files with distinct names, the second
            // numbered 2.
            form.PasteScreenshootAction->trigger();
            form.PasteScreenshootAction->trigger();
            // The paths are copied while the form is open, so that the files can be looked for
            // after the send.
            screenshots = form.Screenshots();
            form.CommentMemo->setPlainText(QStringLiteral("Tallene stemmer ikke, æ"));
            const QString png = qEnvironmentVariable("VN_SUPPORT_PNG_DIR");
            if (!png.isEmpty())
                form.grab().save(png + QStringLiteral("/support-form.png"));
            // No Close click follows: a successful send has to close the form itself, or the
            // trigger below would not return.
            form.SendButton->click();
        });
        item->trigger();

        QCOMPARE(sendEnabled, (QList<bool>{false, true, false}));
        QCOMPARE(requestsAfterWarning, 0);
        QVERIFY2(dialogs.shown.contains(QStringLiteral("warning: Du må angi enten din e-post eller ditt telefonnummer!")),
                 qPrintable(dialogs.shown.join(u'\n')));
        QVERIFY(clientFileChecked);
        QCOMPARE(server.Requests().size(), 1);
        const QByteArray body = server.Requests().first().body;
        QCOMPARE(SupportZipMembers(body, dir.path()),
                 (QStringList{"send.vtr", "Screenshoot.bmp", "Screenshoot 2.bmp"}));
        // The comment travels as UTF-8 bytes, each widened as the service reads it, and ends in the
        // two line breaks before the (here empty) context text.
        QCOMPARE(vntest::SupportRequestParameter(body, QStringLiteral("AComment")),
                 QStringLiteral("Tallene stemmer ikke, \u00C3\u00A6\r\n\r\n"));
        QCOMPARE(vntest::SupportRequestParameter(body, QStringLiteral("ARecipient")), QStringLiteral("support@vantrel.test"));
        QCOMPARE(vntest::SupportRequestParameter(body, QStringLiteral("ACustomer")),
                 QStringLiteral("Kari (, tlf: 22 33 44 55)"));
        // The pasted images exist as files only until the send is done.
        for (const QString& file : screenshots)
            QVERIFY(!QFileInfo::exists(file));

        // An unreachable service: the message, and the form stays for another try; Cancel keeps
        // what was typed.
        const QString unreachable = QStringLiteral("http://127.0.0.1:%1").arg(vntest::RefusedLoopbackPort());
        // Changed while the program runs; the next send has to use the new value without a
        // restart.
        SupportSetting(QStringLiteral("WebServer"), unreachable);
        bool stayedOpen = false;
        vntest::WhenModal<TVnAltinnSupportForm>([&](TVnAltinnSupportForm& form) {
            // Consent is asked for anew each time the form opens. The contact fields are left
            // alone, and that no warning stops this send shows that they were kept from the first
            // one.
            form.GDPRCheckBox->click();
            form.SendButton->click();
            stayedOpen = form.isVisible();
            // Typed after the failed send and left by the Close button, so the next opening shows
            // whether closing without sending keeps the contact details.
            form.NameEdit->setText(QStringLiteral("Ola"));
            form.EmailEdit->setText(QStringLiteral("ola@firma.test"));
            form.PhoneEdit->setText(QStringLiteral("99 88 77 66"));
            form.CloseButton->click();
        });
        item->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(m_errors, QStringList{QStringLiteral("En feil oppsto under sendingen: Fikk ikke kontakt med webserveren (")
                                       + unreachable + QStringLiteral("/)")});
        QStringList contact;
        vntest::WhenModal<TVnAltinnSupportForm>([&](TVnAltinnSupportForm& form) {
            contact << form.NameEdit->text() << form.EmailEdit->text() << form.PhoneEdit->text();
            form.CloseButton->click();
        });
        item->trigger();
        QCOMPARE(contact, (QStringList{"Ola", "ola@firma.test", "99 88 77 66"}));
        // Still the one request of the first send, as the refused attempt went to another port.
        QCOMPARE(server.Requests().size(), 1);

        // A service that answers with a failure status is no receipt, however well-formed the
        // envelope it sends: the message, and the form stays.
        vntest::LoopbackAnswer unavailable = vntest::SupportUploadAnswer(1);
        unavailable.status = 503;
        server.Script(vntest::kSupportServicePath, unavailable);
        SupportSetting(QStringLiteral("WebServer"), server.Url(QString()));
        // The list still holds the connection error from the previous send, which would break the
        // comparison below.
        m_errors.clear();
        stayedOpen = false;
        vntest::WhenModal<TVnAltinnSupportForm>([&](TVnAltinnSupportForm& form) {
            form.GDPRCheckBox->click();
            form.SendButton->click();
            stayedOpen = form.isVisible();
            form.CloseButton->click();
        });
        item->trigger();
        QVERIFY(stayedOpen);
        // The second request shows that the 503 answer came from the server and that this was not
        // another connection failure.
        QCOMPARE(server.Requests().size(), 2);
        QCOMPARE(m_errors, QStringList{QStringLiteral("En feil oppsto under sendingen: Ugyldig kall mot webserveren: HTTP-status 503")});

        // The clipboard is shared beyond this test, so the image is removed before other tests
        // read it.
        QGuiApplication::clipboard()->clear();
        SetMessageDialogs(nullptr);
        app.reset();
        UnregisterShell();
    }
};

VN_TEST_CLASS(TstVnSupportUpload);
#include "tst_VnSupportUpload.moc"
