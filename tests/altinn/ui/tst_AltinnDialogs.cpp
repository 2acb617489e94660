/*
 * Drives the Altinn logon dialog and the error window without a real program behind them. A test
 * manager stands in for the program: the error window asks it where a definition field lies in the
 * forms and tells it to go there, and the tests set the answers and read back the visits. Settings
 * and the two library registrations last for the whole run, while the manager and the error window
 * are renewed around each test. The logon tests cover the stored method and the input checks, and
 * the last test works out row heights in the error list box.
 */
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnLibrary.h"
#include "altinn/VnAltinnManager.h"
#include "altinn/ui/AltinnConnectForm.h"
#include "altinn/ui/AltinnErrorForm.h"
#include "altinn/ui/AltinnErrorListBox.h"
#include "altinn/ui/AltinnUiLibrary.h"
#include "System/Base/ZolSettings.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Program positions of the definition fields by Orid: form, instance, page, field, row.
class DialogsTestManager : public TVnAltinnManager
{
public:
    struct Position
    {
        // A place needs at least a form and a field number; the defaults give the first instance
        // and page, and row 0 for a field outside a table.
        QString form;
        int instance = 1;
        int page = 1;
        int fieldNo = 0;
        int row = 0;
    };
    // Filled by the test, keyed by Orid. A field with no entry here counts as having no place in
    // the program's forms.
    QMap<int, Position> positions;
    QStringList visited;

    bool FindFieldReference(TAltinnDefFieldXml& field, QString& form, int& instance, int& page, int& fieldNo,
                            int& row) override
    {
        // Returns before the lookup below, since operator[] on a non-const map would insert an
        // empty position for an unknown Orid and make the field look placed next time.
        if (!positions.contains(field.Orid()))
            return false;
        const Position& at = positions[field.Orid()];
        form = at.form;
        instance = at.instance;
        page = at.page;
        fieldNo = at.fieldNo;
        row = at.row;
        return true;
    }
    void GotoField(const QString& form, int instance, int page, int fieldNo, int row) override
    {
        // Writes the jump as one string in the order form, instance, page, field, row, for example
        // "RF1028 2 3 7 1".
        visited << QStringLiteral("%1 %2 %3 %4 %5").arg(form).arg(instance).arg(page).arg(fieldNo).arg(row);
    }
};

// Builds a detached field that the caller owns; an empty number list makes it a field without
// program field numbers.
std::unique_ptr<TAltinnDefFieldXml> DialogsField(int orid, const QString& name, const QString& fieldNoList = QString())
{
    auto field = std::make_unique<TAltinnDefFieldXml>();
    field->SetOrid(orid);
    field->SetName(name);
    field->SetFieldNoList(fieldNoList);
    return field;
}

} // namespace

// The logon dialog's checks and remembered method, and the error window with its list box.
class TstAltinnDialogs : public QObject
{
    Q_OBJECT

private:
    // Does not own the manager. It is valid from init() until cleanup() sets the instance to null.
    DialogsTestManager* m_manager = nullptr;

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
        auto manager = std::make_unique<DialogsTestManager>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
        m_manager = manager.get();
        TAltinnManager::SetInstance(std::move(manager));
    }
    void cleanup()
    {
        // The window is shared by the whole process, so it is freed after each test; entries left
        // in it would upset the counts of the next one. It goes before the manager it asks for
        // positions.
        TAltinnErrorForm::FreeInstance();
        TAltinnManager::SetInstance(nullptr);
    }
    void cleanupTestCase()
    {
        UnregisterAltinnUi();
        TZOLSettings::FreeInstance();
    }

    void storedMethodIsKeptWithinTheEntries_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("selected");
        // The dialog has three entries, indexes 0 to 2, so a stored 7 is brought down to 2 and a
        // stored -3 up to 0.
        QTest::newRow("beyond the last") << 7 << 2;
        QTest::newRow("below the first") << -3 << 0;
        QTest::newRow("letter from Altinn") << 1 << 1;
    }
    void storedMethodIsKeptWithinTheEntries()
    {
        QFETCH(int, stored);
        TZOLSettings::GetInstance().WriteInteger(QStringLiteral("Altinn"), QStringLiteral("Authentication Method"), false,
                                                 stored);
        // Stays -1 if the modal handler does not run, which no data row expects.
        int selected = -1;
        QStringList entries;
        // The handler is set up before the dialog opens, because ShowConnectForm does not return
        // until the dialog is closed.
        vntest::WhenModal<TAltinnConnectForm>([&](TAltinnConnectForm& form) {
            selected = form.AuthMethodComboBox->currentIndex();
            for (int i = 0; i < form.AuthMethodComboBox->count(); ++i)
                entries << form.AuthMethodComboBox->itemText(i);
            form.CancelButton->click();
        });
        // False stands for a cancelled logon.
        QVERIFY(!ShowConnectForm(QStringLiteral("TAltinnConnectForm"), 0));
        QTEST(selected, "selected");
        QCOMPARE(entries, (QStringList{"På SMS", "Brev fra Altinn", "Brev fra skatteetaten"}));
        // Cancelling still keeps the method shown.
        QTEST(TZOLSettings::GetInstance().ReadInteger(QStringLiteral("Altinn"), QStringLiteral("Authentication Method"),
                                                      false, -1),
              "selected");
    }

    void logonChecks_data()
    {
        QTest::addColumn<QString>("ssn");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << "" << "pw" << "Du må angi ditt fødselsnr";
        QTest::newRow("10 digits") << "1234567890" << "pw" << "Fødselsnr må ha 11 siffer";
        QTest::newRow("12 digits") << "123456789012" << "pw" << "Fødselsnr må ha 11 siffer";
        // Eleven characters long but without a digit: the check counts digits, not length, and
        // gives the message for a wrong count rather than the one for an empty box.
        QTest::newRow("11 blanks") << "           " << "pw" << "Fødselsnr må ha 11 siffer";
        // Blanks between the digits are ignored, so this number passes with its 11 digits and the
        // password check is reached.
        QTest::newRow("no password") << "123 456 789 01" << "" << "Du må angi ditt passord";
        QTest::newRow("complete") << "12345678901" << "pw" << "";
    }
    void logonChecks()
    {
        QFETCH(QString, ssn);
        QFETCH(QString, password);
        TAltinnConnectForm form;
        // The form is created directly here instead of through ShowConnectForm, so the test fills
        // the method list itself.
        form.AuthMethodComboBox->addItems(AltinnAuthMethodEntries());
        form.AuthMethodComboBox->setCurrentIndex(0);
        form.UserSSNEdit->setText(ssn);
        form.UserPasswordEdit->setText(password);
        // CheckInput reports a problem by throwing. The message stays empty when the input passes,
        // which is what the "complete" row expects.
        QString message;
        try {
            form.CheckInput();
        } catch (const EAltinnConnectFormException& error) {
            message = error.Message();
        }
        QTEST(message, "message");
    }

    void numberBoxTakesDigitsAndBlanks()
    {
        TAltinnConnectForm form;
        QTest::keyClicks(form.UserSSNEdit, QStringLiteral("12a 3-4"));
        // The letter and the hyphen are dropped as they are typed, while the blank is kept.
        QCOMPARE(form.UserSSNEdit->text(), QStringLiteral("12 34"));
    }

    void errorEntriesMergeAndHide()
    {
        m_manager->positions[100] = {QStringLiteral("RF1028"), 1, 2, 5, 0};
        // Instance 2 of the form and row 1 of a table, so that both show up in the entry text and
        // in the jump.
        m_manager->positions[201] = {QStringLiteral("RF1028"), 2, 3, 7, 1};
        const auto plain = DialogsField(100, QStringLiteral("Navn"));
        const auto table = DialogsField(201, QStringLiteral("Belop"), QStringLiteral("7,8"));
        const auto unplaced = DialogsField(300, QStringLiteral("Merknad"));
        TAltinnErrorForm* window = TAltinnErrorForm::Instance();
        window->AddFieldError(1, *plain, QStringLiteral("Navn mangler"));
        window->AddFieldError(1, *plain, QStringLiteral("Navn mangler"));
        window->AddFieldError(1, *table, QStringLiteral("Belop mangler"));
        // The same field now reports another row. With the same message it must become an entry of
        // its own, so the row takes part in deciding what is a duplicate.
        m_manager->positions[201].row = 2;
        window->AddFieldError(1, *table, QStringLiteral("Belop mangler"));
        window->AddFieldError(1, *unplaced, QStringLiteral("Merknad mangler"));
        window->AddFieldError(1, *unplaced, QStringLiteral("Merknad mangler"));
        // One entry for the plain field, one per row of the table field, each failure of a field
        // without a place in the program's forms.
        QCOMPARE(window->EntryCount(), 5);
        // Row 0 gives no "Rad" line, and the empty number list leaves just the blank after the
        // field name.
        QCOMPARE(window->ListBox->item(0)->text(),
                 QStringLiteral("Navn mangler\r\n\tSkjema:\tRF1028\r\n\tSide:\t2\r\n\tFelt:\tNavn \r\n\tOrid:\t100"));
        // Instance 2 puts "M2" before the form name, and the row number adds a "Rad" line.
        QCOMPARE(window->ListBox->item(2)->text(),
                 QStringLiteral("Belop mangler\r\n\tSkjema:\tM2RF1028\r\n\tSide:\t3\r\n\tFelt:\tBelop (7)\r\n\tRad:\t2"
                                "\r\n\tOrid:\t201"));
        // Without a position the form name is blank and the "Side" line is left out.
        QCOMPARE(window->ListBox->item(3)->text(), QStringLiteral("Merknad mangler\r\n\tSkjema:\t\r\n\tFelt:\tMerknad\r\n\tOrid:\t300"));

        QVERIFY(TAltinnErrorForm::ShowIfNotEmpty());
        QVERIFY(window->isVisible());
        // This entry was added while the field lay in row 1. The map says row 2 by now, but the
        // jump must go to row 1: an entry keeps the position it was added with.
        window->ListBox->setCurrentRow(1);
        QVERIFY(window->GotoAction->isEnabled());
        window->GotoAction->trigger();
        QCOMPARE(m_manager->visited, QStringList{QStringLiteral("RF1028 2 3 7 1")});
        window->ListBox->setCurrentRow(3);
        // The entry has no position, so there is nowhere to go.
        QVERIFY(!window->GotoAction->isEnabled());
        // Deletes from the top until nothing is left. The window has to stay open through the
        // first four deletions and hide itself after the fifth.
        for (int left = 5; left > 0; --left) {
            QVERIFY(window->isVisible());
            window->ListBox->setCurrentRow(0);
            window->DeleteAction->trigger();
            QCOMPARE(window->EntryCount(), left - 1);
        }
        QVERIFY(!window->isVisible());
        QVERIFY(!TAltinnErrorForm::ShowIfNotEmpty());
    }

    void itemHeights_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("itemHeight");
        QTest::addColumn<bool>("image");
        QTest::addColumn<int>("height");
        // Height is lines times item height: 3 * 18 = 54.
        QTest::newRow("three lines") << "Feil\r\n\tSkjema:\tA\r\n\tOrid:\t1" << 18 << false << 54;
        // A line break at the very end opens no further line, so this counts as 2 * 18 = 36.
        QTest::newRow("closing line break") << "Feil\r\n\tOrid:\t1\r\n" << 18 << false << 36;
        // The text needs 13, less than the picture, so the picture decides: 16 pixels plus 2 gives
        // 18.
        QTest::newRow("one line, 16-pixel image") << "Feil" << 13 << true << 18;
        // Two lines need 2 * 13 = 26, more than the 18 the picture asks for, so the text decides.
        QTest::newRow("two lines, image smaller") << "Feil\r\nmer" << 13 << true << 26;
    }
    void itemHeights()
    {
        QFETCH(QString, text);
        QFETCH(int, itemHeight);
        QFETCH(bool, image);
        TAltinnErrorListBox box;
        box.SetItemHeight(itemHeight);
        if (image) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::red);
            box.SetImages({pixmap});
        }
        QTEST(box.ItemHeightOf(text), "height");
    }
};

VN_TEST_CLASS(TstAltinnDialogs);
#include "tst_AltinnDialogs.moc"
