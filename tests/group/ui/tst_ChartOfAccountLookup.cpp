/*
 * Checks the lookup of a typed account and the choice from a list against two small chart files,
 * written to the program folder once before the tests. Selection 1 reads the good chart, selection
 * 0 the unreadable one, and selection 2 has none. Both functions fill in a record owned by the
 * caller, so each test starts from a record with known values and compares it as one line of text,
 * which also shows when a failed or cancelled call has left it alone.
 */
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "framework/StructuredInfoManager.h"
#include "framework/ui/StructuredInfoForm.h"
#include "framework/ui/StructuredInfoListviewFrame.h"
#include "group/ui/ChartOfAccountLookup.h"
#include "platform/FolderRoles.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A chart read straight from the program folder (no archive is registered).
void WriteChart(const QString& name, const QByteArray& rows)
{
    // Four columns are declared, so a row with a fifth cell makes the chart unreadable. The two
    // code columns carry no visible tag.
    const QByteArray xml = "<chart><caption>Test</caption>"
                           "<column><name>account</name><data-type>string</data-type><visible>true</visible><width>20</width></column>"
                           "<column><name>account-name</name><data-type>string</data-type><visible>true</visible><width>60</width><sort>yes</sort></column>"
                           "<column><name>sru1</name><data-type>string</data-type><sort>yes</sort></column>"
                           "<column><name>sru2</name><data-type>string</data-type><sort>yes</sort></column>"
                           + rows + "</chart>";
    // QVERIFY returns from this helper alone, so the caller carries on after a failed write. The
    // failure still counts against initTestCase, and Qt Test then skips the tests.
    QVERIFY(vntest::WriteFileBytes(QDir(vn::ProgramDir()).filePath(name), xml));
}

QString EntryText(const TChartOfAccountRec& entry)
{
    return QStringLiteral("%1|%2|%3|%4").arg(entry.Account, entry.Name).arg(entry.Sru1).arg(entry.Sru2);
}

// Must stay equal to EntryText(Untouched()), or every test of an unchanged record fails.
const QString kUntouched = u"keyed|by hand|1|2"_qs;

TChartOfAccountRec Untouched()
{
    return {u"keyed"_qs, u"by hand"_qs, 1, 2};
}

} // namespace

class TstChartOfAccountLookup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The rows differ on purpose: 1930 has both codes, 1910 lacks the second, and 2440 has a
        // first code that is no number. Two accounts begin with 19, so that text alone names no
        // single account.
        WriteChart(u"chart-of-accountsAB.xml"_qs,
                   "<row><account>1910</account><account-name>Kassa</account-name><sru1>7281</sru1></row>"
                   "<row><account>1930</account><account-name>Företagskonto</account-name><sru1>7281</sru1><sru2>12</sru2></row>"
                   "<row><account>2440</account><account-name>Leverantörsskulder</account-name><sru1>x</sru1></row>");
        // The other chart cannot be read: a row with more cells than columns.
        WriteChart(u"chart-of-accounts96AB.xml"_qs,
                   "<row><account>1930</account><account-name>Bank</account-name><sru1>1</sru1><sru2>2</sru2><x>3</x></row>");
    }
    // Runs after every data row as well, so no row works with a manager left by the one before.
    void cleanup() { FreeStructuredInfoManager(); }

    void lookup_data()
    {
        QTest::addColumn<int>("selection");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("entry");
        QTest::newRow("account with both codes") << 1 << u"1930"_qs << true << u"1930|Företagskonto|7281|12"_qs;
        // The account still counts as found. Its unreadable first code and absent second code both
        // become 0, replacing the 1 and 2 the record held.
        QTest::newRow("code that is no number") << 1 << u"2440"_qs << true << u"2440|Leverantörsskulder|0|0"_qs;
        QTest::newRow("no such account") << 1 << u"1920"_qs << false << kUntouched;
        QTest::newRow("short text is no account") << 1 << u"19"_qs << false << kUntouched;
        QTest::newRow("unreadable chart") << 0 << u"1930"_qs << false << kUntouched;
        QTest::newRow("no chart for the selection") << 2 << u"1930"_qs << false << kUntouched;
    }
    void lookup()
    {
        QFETCH(int, selection);
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QString, entry);
        TChartOfAccountRec rec = Untouched();
        QCOMPARE(LookupChartAccount(selection, text, rec), found);
        // Compared on failure too, since a lookup that finds nothing must not clear what was
        // entered by hand.
        QCOMPARE(EntryText(rec), entry);
    }

    void chooseFromTheList_data()
    {
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<QString>("entry");
        QTest::newRow("Överför") << true << u"1930|Företagskonto|7281|12"_qs;
        // The script selects 1930 before closing here as well, so the unchanged record shows that
        // a selection without the transfer button has no effect.
        QTest::newRow("Stäng") << false << kUntouched;
    }
    void chooseFromTheList()
    {
        QFETCH(bool, transfer);
        QFETCH(QString, entry);
        QString caption;
        int initial = -1;
        vntest::WhenModal<TStructuredInfoForm>([&](TStructuredInfoForm& form) {
            caption = form.windowTitle();
            // Read before typing, to catch the row that the opening text "19" selected: 1910 at
            // index 0, the first account starting with it.
            initial = form.ListFrame->SelectedIndex();
            // The user types the account into the search box and waits for the search.
            QTest::keyClicks(form.ListFrame->SearchEdit, u"193"_qs);
            // The search runs with a delay after the keys, so the index is polled until it reaches
            // 1930 at index 1. Clicking sooner could transfer 1910.
            QTRY_COMPARE(form.ListFrame->SelectedIndex(), 1);
            (transfer ? form.OKButton : form.CancelButton)->click();
        });
        TChartOfAccountRec rec = Untouched();
        QCOMPARE(ChooseChartAccount(1, u"19"_qs, rec), transfer);
        QCOMPARE(caption, u"Kontoförteckning"_qs);
        QCOMPARE(initial, 0);
        QCOMPARE(EntryText(rec), entry);
    }

    void noListWithoutAChart()
    {
        bool shown = false;
        // Queued before the call because an opened dialog would block it. The timer would then
        // fire inside the dialog, note it and close it, so the test fails instead of hanging.
        QTimer::singleShot(0, this, [&shown] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = true;
                dialog->close();
            }
        });
        TChartOfAccountRec rec = Untouched();
        QVERIFY(!ChooseChartAccount(0, u"19"_qs, rec));
        // With no dialog the timer is still pending. Waiting lets it fire while the local flag it
        // refers to exists, and before the flag is checked.
        QTest::qWait(10);
        QVERIFY(!shown);
        QCOMPARE(EntryText(rec), kUntouched);
    }
};

VN_TEST_CLASS(TstChartOfAccountLookup);
#include "tst_ChartOfAccountLookup.moc"
