/*
 * Tests the logon dialog, the form for choosing between clients with the same number, and the save
 * location question. Some tests build a dialog directly, others reach it through the connection or
 * the registered dialogs, where a WhenModal handler must be in place first. The store holds two
 * clients sharing one organisation number, which is what makes a choice necessary. A flag on the
 * fixture decides whether the bureau counts as connected, and with it texts, rows and letter case.
 */
#include "System/Base/ui/RadioButtonSelectionForm.h"
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/SsnRules.h"
#include "clientregister/ui/ClientRegisterUiLibrary.h"
#include "clientregister/ui/PasswordDlg.h"
#include "clientregister/ui/PersonForm.h"
#include "common/BureauServerDouble.h"
#include "common/DialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "common/VorakBackEndDouble.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Key under which the store counts the user check; the tests use it to prove whether a logon
// attempt reached the server.
const QString kCheckUser = QStringLiteral("IBureauBasicFacade.3");
// Written with braces, because the lookup test compares it with
// QUuid::toString(QUuid::WithBraces).
const QString kDialogFirstId = QStringLiteral("{11111111-0000-0000-0000-000000000001}");
const QString kDialogSecondId = QStringLiteral("{11111111-0000-0000-0000-000000000002}");
const QString kDialogOrgNumber = QStringLiteral("912345688");

// Fetches the list through a real search instead of building it by hand, so init must have
// connected first. Row 0 is Alfa Bygg AS and row 1 Alfa Drift AS, the order in which init stores
// them.
TtiPersonLightList TwoFoundClients(TVorakConnection& connection)
{
    TtiPersonLightList list;
    connection.FindClientsBySsn(kDialogOrgNumber, list);
    return list;
}

void SaveDialogPicture(QWidget& widget, const QString& name)
{
    widget.show();
    // Lets pending layout and paint events run, so that the picture shows the finished widget. The
    // widget stays shown afterwards.
    QApplication::processEvents();
    widget.grab().save(vntest::GrabPath(name + QStringLiteral(".png")));
}

} // namespace

class TstClientRegisterDialogs : public QObject
{
    Q_OBJECT

    vntest::BureauTestBed m_bed;
    std::unique_ptr<TVorakConnection> m_connection;
    // Not owned: the factory in init hands the object over as a unique_ptr and keeps this pointer
    // so tests can reach it.
    vntest::VorakBackEndDouble* m_backEnd = nullptr;
    // Read through a callback each time the flag is asked for, so a test sets it before the dialog
    // under test is created.
    bool m_bureauConnected = true;

private slots:
    void init()
    {
        // The raw pointer is taken before the return gives ownership away. The QVERIFY at the end
        // of init confirms that the factory was really called.
        m_bed.Start([this] {
            auto backEnd = std::make_unique<vntest::VorakBackEndDouble>();
            m_backEnd = backEnd.get();
            return backEnd;
        });
        m_bed.Store().persons = {{kDialogFirstId, QStringLiteral("Alfa Bygg AS"), kDialogOrgNumber},
                                 {kDialogSecondId, QStringLiteral("Alfa Drift AS"), kDialogOrgNumber}};
        m_bureauConnected = true;
        // Replaces the flag manager's answer with the fixture's member; capturing this rather than
        // a value lets a later change take effect.
        BureauFlagManager().OnGetConnected = [this](bool& value) { value = m_bureauConnected; };
        SsnRules().SetLocale(1044);
        // Puts the real dialogs in place, which logonReturnsThePairTheRegisterAccepted fetches
        // through ClientRegisterDialogs(). cleanup takes them out again with a null pointer.
        RegisterClientRegisterUi();
        m_connection = std::make_unique<TVorakConnection>();
        m_connection->Connect(3);
        QVERIFY(m_backEnd);
    }
    void cleanup()
    {
        // Teardown mirrors init: dialogs out first, then the connection, and last the bed it talks
        // to.
        SetClientRegisterDialogs(nullptr);
        m_connection.reset();
        m_bed.Stop();
    }

    // Without the bureau, "anna" and "hemligt" match the stored "ANNA" and "HEMLIGT", and the
    // upper-cased pair is what the caller receives. With the bureau, letter case is kept in both.
    void logonReturnsThePairTheRegisterAccepted_data()
    {
        QTest::addColumn<bool>("bureauConnected");
        QTest::addColumn<QString>("storedUser");
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QString>("typedUser");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<QString>("expectUser");
        QTest::addColumn<QString>("expectPassword");
        QTest::newRow("register: both upper-cased") << false << "ANNA" << "HEMLIGT" << "anna" << "hemligt"
                                                    << "ANNA" << "HEMLIGT";
        QTest::newRow("bureau: as typed") << true << "Anna" << "Hemligt" << "Anna" << "Hemligt" << "Anna"
                                          << "Hemligt";
    }
    void logonReturnsThePairTheRegisterAccepted()
    {
        QFETCH(bool, bureauConnected);
        QFETCH(QString, storedUser);
        QFETCH(QString, storedPassword);
        QFETCH(QString, typedUser);
        QFETCH(QString, typedPassword);
        QFETCH(QString, expectUser);
        QFETCH(QString, expectPassword);
        // Must come before the dialog opens, since both the caption and the upper-casing depend on
        // it.
        m_bureauConnected = bureauConnected;
        m_bed.Store().users.insert(storedUser, storedPassword);
        QString caption;
        vntest::WhenModal<TTiPasswordDlg>([&](TTiPasswordDlg& dialog) {
            caption = dialog.windowTitle();
            QTest::keyClicks(dialog.UserNameEdit(), typedUser);
            QTest::keyClicks(dialog.PasswordEdit(), typedPassword);
            // Taken before the click, because a successful logon closes the dialog.
            SaveDialogPicture(dialog, QStringLiteral("logon-dialog"));
            dialog.LoginButton()->click();
        });
        QString user;
        QString password;
        QVERIFY(ClientRegisterDialogs()->ExecutePasswordDialog(*m_backEnd, user, password));
        QCOMPARE(user, expectUser);
        QCOMPARE(password, expectPassword);
        QCOMPARE(caption, QString::fromUtf8("Inloggning till %1").arg(bureauConnected ? "Tolmå" : "Klient"));
        // An accepted pair must not produce a message;
        // wrongPairShowsTheMessageAndClearsThePassword covers the other case.
        QVERIFY(m_bed.messages->shown.isEmpty());
    }

    // Return in the password field must not get round the disabled button. A new QDialog already
    // has the result Rejected, so it is the visibility check and the call count of 0 that show
    // nothing happened.
    void emptyUserNameCannotLogIn()
    {
        TTiPasswordDlg dialog(*m_backEnd);
        dialog.show();
        QVERIFY(!dialog.LoginButton()->isEnabled());
        QTest::keyClicks(dialog.PasswordEdit(), QStringLiteral("hemligt"));
        QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(m_bed.Store().CallCount(kCheckUser), 0);
        QTest::keyClicks(dialog.UserNameEdit(), QStringLiteral("Anna"));
        QVERIFY(dialog.LoginButton()->isEnabled());
    }

    // The user exists and only the password is wrong. init leaves the bureau connected, so "Anna"
    // is sent as typed. The name stays and the password is emptied, so only the latter has to be
    // typed again, and a count of 1 shows that the check is not repeated.
    void wrongPairShowsTheMessageAndClearsThePassword()
    {
        m_bed.Store().users.insert(QStringLiteral("Anna"), QStringLiteral("Hemligt"));
        TTiPasswordDlg dialog(*m_backEnd);
        dialog.show();
        QTest::keyClicks(dialog.UserNameEdit(), QStringLiteral("Anna"));
        QTest::keyClicks(dialog.PasswordEdit(), QStringLiteral("fel"));
        dialog.LoginButton()->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_bed.messages->shown,
                 QStringList{QString::fromUtf8(
                     "2200 information Användarnamnet och/eller lösenordet som angavs är felaktigt. Tolmå känner "
                     "inte till användaren eller lösenordet för denna användare.")});
        QCOMPARE(dialog.PasswordEdit()->text(), QString());
        QCOMPARE(dialog.UserNameEdit()->text(), QStringLiteral("Anna"));
        QCOMPARE(m_bed.Store().CallCount(kCheckUser), 1);
    }

    // A row is the number, two spaces and the name. The row for adding a new client appears only
    // without the bureau and comes last, so it does not shift the indexes of the found clients.
    void clientChoiceRows_data()
    {
        QTest::addColumn<bool>("bureauConnected");
        QTest::addColumn<QStringList>("expectRows");
        QTest::newRow("bureau connected: no add-new row")
            << true << QStringList{"912345688  Alfa Bygg AS", "912345688  Alfa Drift AS"};
        QTest::newRow("not connected: add-new row last")
            << false
            << QStringList{"912345688  Alfa Bygg AS", "912345688  Alfa Drift AS",
                           QString::fromUtf8("Lägg till som ny klient")};
    }
    void clientChoiceRows()
    {
        QFETCH(bool, bureauConnected);
        QFETCH(QStringList, expectRows);
        m_bureauConnected = bureauConnected;
        const TtiPersonLightList list = TwoFoundClients(*m_connection);
        TTiPersonForm form(kDialogOrgNumber, QStringLiteral("Alfa AS"), list);
        QStringList rows;
        for (int i = 0; i < form.List()->count(); ++i)
            rows << form.List()->item(i)->text();
        QCOMPARE(rows, expectRows);
        // The first found client is preselected, also when the add-new row is there.
        QCOMPARE(form.List()->currentRow(), 0);
        SaveDialogPicture(form, bureauConnected ? QStringLiteral("client-choice-bureau")
                                                : QStringLiteral("client-choice-register"));
    }

    // An empty number is treated as a personal number, not as an organisation number.
    void numberKindChoosesTheTexts_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expectLabel");
        QTest::addColumn<QString>("expectHeader");
        QTest::newRow("organisation number") << kDialogOrgNumber << "&Organisationsnummer:"
                                             << QString::fromUtf8(
                                                    "Organisationsnumret finns redan upplagt i Tolmå med ett annat "
                                                    "namn.");
        QTest::newRow("empty number") << QString() << "&Personnummer:"
                                      << QString::fromUtf8(
                                             "Personnumret finns redan upplagt i Tolmå med ett annat namn.");
    }
    void numberKindChoosesTheTexts()
    {
        QFETCH(QString, number);
        QFETCH(QString, expectLabel);
        QFETCH(QString, expectHeader);
        // The same list is used for both rows, so only the number given to the form can cause the
        // difference in texts.
        const TtiPersonLightList list = TwoFoundClients(*m_connection);
        TTiPersonForm form(number, QStringLiteral("Alfa AS"), list);
        QCOMPARE(form.NumberLabel()->text(), expectLabel);
        QCOMPARE(form.HeaderText()->text(), expectHeader);
        QCOMPARE(form.windowTitle(), QString::fromUtf8("Överföring till Tolmå"));
        // Enough for these two rows, where the only number that is not empty is an organisation
        // number; a row with a personal number would need its own expected value.
        QCOMPARE(form.IsLegalPerson(), !number.isEmpty());
    }

    // The front object's lookup asks the user when several clients share the number, and loads
    // the one picked.
    void lookupAsksTheUserAndLoadsTheChosenClient()
    {
        // The search finds clients in the store, but the chosen one is loaded from the back end,
        // so both ids are entered there too.
        m_backEnd->clients[kDialogFirstId] = {4, QStringLiteral("Alfa Bygg AS")};
        m_backEnd->clients[kDialogSecondId] = {4, QStringLiteral("Alfa Drift AS")};
        vntest::WhenModal<TTiPersonForm>([](TTiPersonForm& form) {
            // Picks the row that is not preselected; with row 0 the test could not tell a choice
            // from the default.
            form.List()->setCurrentRow(1);
            form.TransferButton()->click();
        });
        // Both start as true, so the checks for false prove that the lookup has written them.
        bool isNew = true;
        bool ambiguous = true;
        auto client = m_connection->LookupClient(QString(), QStringLiteral("Alfa AS"), kDialogOrgNumber, isNew, true,
                                                 ambiguous, 4, false);
        QVERIFY(client);
        QCOMPARE(client->ClientId.toString(QUuid::WithBraces), kDialogSecondId);
        QVERIFY(!isNew);
        QVERIFY(!ambiguous);
    }

    // Rows count from 0, so -1 cannot be mistaken for a client.
    void cancelledChoiceAnswersMinusOne()
    {
        vntest::WhenModal<TTiPersonForm>([](TTiPersonForm& form) { form.reject(); });
        QCOMPARE(m_connection->ChooseClient(kDialogOrgNumber, QStringLiteral("Alfa AS"), TwoFoundClients(*m_connection)),
                 -1);
    }

    // The answer is not the index of the button: the first option gives 1, the second gives 0, and
    // cancelling gives 3.
    void saveLocation_data()
    {
        QTest::addColumn<int>("choice"); // -1 cancels
        QTest::addColumn<int>("expect");
        QTest::newRow("local file") << 0 << 1;
        QTest::newRow("bureau") << 1 << 0;
        QTest::newRow("cancelled") << -1 << 3;
    }
    void saveLocation()
    {
        QFETCH(int, choice);
        QFETCH(int, expect);
        QStringList options;
        vntest::WhenModal<TRadioButtonsSelectionForm>([&](TRadioButtonsSelectionForm& form) {
            // Collected before the cancel branch, so the option texts are checked in the cancelled
            // row as well.
            for (QRadioButton* button : form.RadioButtons())
                options << button->text();
            if (choice < 0) {
                form.reject();
                // Leaves only the handler, and keeps -1 from being used as an index into the
                // buttons.
                return;
            }
            form.RadioButtons()[choice]->click();
            form.OKButton()->click();
        });
        QCOMPARE(m_connection->AskSaveLocation(true), expect);
        QCOMPARE(options, QStringList({"&As a local file", QString::fromUtf8("In &Tolmå")}));
    }
};

VN_TEST_CLASS(TstClientRegisterDialogs);
#include "tst_ClientRegisterDialogs.moc"
