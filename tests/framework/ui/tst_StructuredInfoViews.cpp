/*
 * Checks the views that show a structured list read from XML: the column width sums, the list
 * frame with its search, sorting and scrolling, the filter query, and the dialog that lets the
 * user choose a row. Two XML files are written once into the program folder, and each test opens
 * its list from there through the shared manager, which cleanup frees afterwards. Frame tests put
 * the list on a real, shown panel; dialog tests set up a WhenModal callback first, then call
 * ShowStructuredInfoDialog and compare the returned row with the list's own rows.
 */
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "System/Base/HelpSystem.h"
#include "framework/StructuredInfoManager.h"
#include "framework/ui/StructuredInfoForm.h"
#include "framework/ui/StructuredInfoListviewFrame.h"
#include "framework/ui/StructuredInfoSearchListviewFrame.h"
#include "platform/FolderRoles.h"
#include "platform/FormatSettings.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The accounts 1910, 1930, 2440, 3010 with an amount column, and 30 numbered rows.
QByteArray AccountsXml()
{
    // The tests refer to these rows by index, 0 for 1910 up to 3 for 3010, so their order matters.
    // Account 2440 has no amount on purpose: it shows how an absent value is displayed and sorted.
    return R"(<list><caption>Konton</caption>
        <column><name>account</name><caption>Konto</caption><data-type>string</data-type><visible>true</visible><width>20</width></column>
        <column><name>account-name</name><caption>Namn</caption><data-type>string</data-type><sort>yes</sort><visible>true</visible><width>50</width></column>
        <column><name>amount</name><caption>Belopp</caption><data-type>double</data-type><sort>yes</sort><format>#,##0.00</format><align>right</align><visible>true</visible><width>30</width></column>
        <row><account>1910</account><account-name>Kassa</account-name><amount>1234.5</amount></row>
        <row><account>1930</account><account-name>Bank</account-name><amount>-2</amount></row>
        <row><account>2440</account><account-name>Leverantörsskulder</account-name></row>
        <row><account>3010</account><account-name>Försäljning</account-name><amount>7</amount></row></list>)";
}

QByteArray NumbersXml()
{
    QByteArray xml = "<list><column><name>n</name><data-type>string</data-type><visible>true</visible><width>90</width></column>";
    // The numbers are padded to two digits, 00 to 29, so that their order as text is also their
    // order as numbers and each row's index equals its number.
    for (int i = 0; i < 30; ++i)
        xml += QStringLiteral("<row><n>%1</n></row>").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
    return xml + "</list>";
}

// The name is found in the program folder, so initTestCase must have written the file. The
// reference must not be kept beyond the running test, because cleanup frees the manager.
TStructuredInfo& OpenList(const QString& name)
{
    return *GetStructuredInfoManager().GetInfo(name, nullptr, true);
}

// Asks the view's model rather than the list, so row 0 is the row shown first under the current
// sorting, and the text is the formatted one.
QString ShownText(TStructuredInfoFrameBase& frame, int row, int column)
{
    return frame.ListView->model()->index(row, column).data().toString();
}

// A frame on a panel of the dialog's size, shown, so that widths and scrolling are real.
struct ShownFrame
{
    explicit ShownFrame(TStructuredInfo& list, int initialIndex = 0, bool showSearch = true)
    {
        Panel.resize(574, 375);
        Panel.show();
        // The panel is the Qt parent and deletes the frame, so the raw pointer is valid for as
        // long as this struct lives.
        Frame = new TStructuredInfoListviewFrame(&Panel);
        Frame->Setup(&Panel, &list, false, showSearch, {}, {}, QString(), QString(), initialIndex);
        // Until the window is exposed its layout may not be final, and the checks on section
        // widths and on the top row would read unsettled sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&Panel));
    }
    QWidget Panel;
    TStructuredInfoListviewFrame* Frame;
};

} // namespace

class TstStructuredInfoViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Fixes the number format, so that the expected amount with its no-break space and decimal
        // comma does not depend on the machine's own settings.
        vn::FormatSettings::SetCurrentLcid(1044);
        QVERIFY(vntest::WriteFileBytes(QDir(vn::ProgramDir()).filePath(u"accounts.xml"_qs), AccountsXml()));
        QVERIFY(vntest::WriteFileBytes(QDir(vn::ProgramDir()).filePath(u"numbers.xml"_qs), NumbersXml()));
    }
    // Runs after every data row too, so a sorting made by one case cannot be carried into the next
    // through a shared list.
    void cleanup() { FreeStructuredInfoManager(); }

    void columnWidths_data()
    {
        QTest::addColumn<bool>("millimetres");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pixels");
        // The expected width lies a little below the exact share: 20 percent of 557 is 111.4, but
        // 110 is wanted.
        QTest::newRow("percent") << false << 557 << 20 << 110;
        QTest::newRow("percent rounded before the division") << false << 555 << 33 << 182;
        QTest::newRow("no percent") << false << 500 << 0 << 0;
        // At 25.4 mm to the inch, 20 mm at 96 dpi is 75.6 pixels and 10 mm at 120 dpi is 47.2. The
        // expected 75 and 46 both stay below the exact value.
        QTest::newRow("mm at 96 dpi") << true << 96 << 20 << 75;
        QTest::newRow("mm at 120 dpi") << true << 120 << 10 << 46;
    }
    void columnWidths()
    {
        QFETCH(bool, millimetres);
        QFETCH(int, base);
        QFETCH(int, width);
        QFETCH(int, pixels);
        // The two functions take their arguments in opposite order: the millimetre one has the
        // width first, the percent one the base.
        QCOMPARE(millimetres ? StructuredInfoMmWidth(width, base) : StructuredInfoPercentWidth(base, width), pixels);
    }

    void showsTheListsColumns()
    {
        ShownFrame shown(OpenList(u"accounts.xml"_qs));
        TStructuredInfoListviewFrame& frame = *shown.Frame;
        QCOMPARE(frame.DataDescriptionLabel->text(), u"Konton"_qs);
        QVERIFY(!frame.DataInformationShape->isVisible());
        QCOMPARE(frame.ListView->model()->columnCount(), 3);
        QCOMPARE(frame.ListView->model()->headerData(2, Qt::Horizontal).toString(), u"Belopp"_qs);
        QCOMPARE(ShownText(frame, 0, 2), u"1\u00a0234,50"_qs);
        // An absent amount is shown as an empty cell, not as 0,00.
        QCOMPARE(ShownText(frame, 2, 2), QString());
        // The 50 is the width given for account-name in the XML. It is a share of the viewport,
        // which leaves out the frame and any scroll bar, and not of the panel.
        QCOMPARE(frame.ListView->horizontalHeader()->sectionSize(1),
                 StructuredInfoPercentWidth(frame.ListView->viewport()->width(), 50));
    }

    // The worked example: the account search selects the row at or after the text.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("selected");
        // 1920 falls between 1910 in row 0 and 1930 in row 1, so the later of the two is selected.
        QTest::newRow("between accounts") << u"1920"_qs << true << 1;
        QTest::newRow("an account") << u"1930"_qs << true << 1;
        // A text before the first account does not select row 0, although that is the next row
        // after it. The search answers false and leaves the selection on row 3.
        QTest::newRow("before all: unchanged") << u"1000"_qs << false << 3;
        // Also answers false, but unlike the row above it does move the selection, back to the
        // initial index 0.
        QTest::newRow("empty: the initial item") << QString() << false << 0;
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(bool, answer);
        QFETCH(int, selected);
        ShownFrame shown(OpenList(u"accounts.xml"_qs));
        // Starts away from row 0, so that an unchanged selection can be told from a return to the
        // initial item.
        shown.Frame->SelectItem(3);
        QCOMPARE(shown.Frame->Search(text), answer);
        QCOMPARE(shown.Frame->SelectedIndex(), selected);
    }

    void typingStartsOneSearch()
    {
        ShownFrame shown(OpenList(u"accounts.xml"_qs));
        TStructuredInfoListviewFrame& frame = *shown.Frame;
        QCOMPARE(frame.SearchTimer->interval(), 1000);
        // Escape enters no text and must not start the timer.
        QTest::keyClick(frame.SearchEdit, Qt::Key_Escape);
        QVERIFY(!frame.SearchTimer->isActive());
        QTest::keyClicks(frame.SearchEdit, u"244"_qs);
        QVERIFY(frame.SearchTimer->isActive());
        // The search waits for the timer, so directly after typing the first row is still
        // selected.
        QCOMPARE(frame.SelectedIndex(), 0);
        // Polls for up to five seconds by default, well beyond the one-second interval. "244" then
        // leads to 2440 in row 2.
        QTRY_COMPARE(frame.SelectedIndex(), 2);
        QVERIFY(!frame.SearchTimer->isActive());
        // Deleting a character changes the search text as typing does, so it starts a new wait.
        QTest::keyClick(frame.SearchEdit, Qt::Key_Backspace);
        QVERIFY(frame.SearchTimer->isActive());
    }

    void typeAheadInTheList()
    {
        ShownFrame shown(OpenList(u"accounts.xml"_qs));
        // The list's own type-ahead works at once, without the search timer: "30" is the start of
        // 3010 in row 3.
        shown.Frame->ListView->keyboardSearch(u"30"_qs);
        QCOMPARE(shown.Frame->ListView->currentIndex().row(), 3);
    }

    void columnClicks_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QString>("firstRow");
        // These cases fit one direction that starts ascending and is turned by every click,
        // whichever column is hit. One click on the names therefore gives descending order, with
        // Leverantörsskulder (2440) first.
        QTest::newRow("first click descending") << QList<int>{1} << false << u"2440"_qs;
        QTest::newRow("second click ascending") << QList<int>{1, 1} << true << u"1930"_qs;
        QTest::newRow("third click descending") << QList<int>{1, 1, 1} << false << u"2440"_qs;
        // The first click turns the order to descending and the second, on the amounts, back to
        // ascending. The absent amount of 2440 sorts before the -2 of 1930.
        QTest::newRow("another column ascending") << QList<int>{1, 2} << true << u"2440"_qs;
        QTest::newRow("key column descending") << QList<int>{0} << false << u"3010"_qs;
    }
    void columnClicks()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(bool, ascending);
        QFETCH(QString, firstRow);
        ShownFrame shown(OpenList(u"accounts.xml"_qs));
        QHeaderView* header = shown.Frame->ListView->horizontalHeader();
        // The position is read anew for each click and lies five pixels inside the section, away
        // from the edge where a press would start a resize. The header's viewport is what receives
        // mouse events.
        for (int column : clicks)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        QCOMPARE(shown.Frame->SortAscending(), ascending);
        QCOMPARE(shown.Frame->SortColumn(), clicks.last());
        QCOMPARE(ShownText(*shown.Frame, 0, 0), firstRow);
    }

    void initialItemShowsAsThirdRow_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("topRow");
        QTest::newRow("near the top") << 1 << 0;
        // Row 10 as the third visible row means that rows 8 and 9 stand above it. Row 1 has only
        // one row above it, so in the case before this the view stays at the top.
        QTest::newRow("further down") << 10 << 8;
    }
    void initialItemShowsAsThirdRow()
    {
        QFETCH(int, initial);
        QFETCH(int, topRow);
        ShownFrame shown(OpenList(u"numbers.xml"_qs), initial);
        QCOMPARE(shown.Frame->SelectedIndex(), initial);
        // rowAt(0) answers the row at the upper edge of the viewport, which is how far the view
        // has scrolled.
        QCOMPARE(shown.Frame->ListView->rowAt(0), topRow);
    }

    void filterQuery_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("lookup");
        QTest::addColumn<QString>("query");
        const QString base = u"select * from data"_qs;
        QTest::newRow("no texts") << QStringList{QString(), QString()} << QList<bool>{false, false} << base;
        // Typed text becomes a prefix pattern with a star at the end, and its quote is doubled so
        // that it does not end the literal. The empty town adds no condition.
        QTest::newRow("typed prefix, quotes doubled")
            << QStringList{u"O'Brien"_qs, QString()} << QList<bool>{false, false} << base + u" where name like 'O''Brien*'"_qs;
        // A value chosen from the lookup must match whole, so 'A' gets no star, while the typed
        // "Sto" does. Conditions are joined with "and".
        QTest::newRow("chosen value and prefix") << QStringList{u"A"_qs, u"Sto"_qs} << QList<bool>{true, false}
                                                 << base + u" where name like 'A' and town like 'Sto*'"_qs;
    }
    void filterQuery()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, lookup);
        QFETCH(QString, query);
        // Names, texts and lookup flags belong together by position, so the three lists must have
        // the same length and order.
        QCOMPARE(StructuredInfoFilterQuery({u"name"_qs, u"town"_qs}, texts, std::vector<bool>(lookup.begin(), lookup.end())),
                 query);
    }

    // An XML list cannot be filtered: the boxes build their query and every row stays.
    void filterFrameOnAnXmlList()
    {
        TStructuredInfo& list = OpenList(u"accounts.xml"_qs);
        TStructuredInfoForm::TOptions options;
        options.UseFilterFrame = true;
        options.Names = {u"account"_qs, u"account-name"_qs};
        options.Widths = {30, 60};
        bool okAtFirst = true;
        QString query;
        int rows = 0;
        // The callback may write to the locals by reference because it runs inside
        // ShowStructuredInfoDialog, before this function goes on.
        vntest::WhenModal<TStructuredInfoForm>([&](TStructuredInfoForm& form) {
            // With nothing selected the OK button must be disabled; its state is saved here and
            // checked after the dialog has closed.
            form.SearchFrame->ListView->clearSelection();
            okAtFirst = form.OKButton->isEnabled();
            // The boxes follow the order of options.Names, so index 1 is account-name. Typing also
            // brings a selection back: OK is enabled again below, and the dialog answers row 0.
            QTest::keyClicks(form.SearchFrame->FilterBoxes[1]->lineEdit(), u"O'Brien"_qs);
            query = form.SearchFrame->Query();
            rows = form.SearchFrame->ItemCount();
            QVERIFY(form.OKButton->isEnabled());
            form.OKButton->click();
        });
        TStructuredInfoRow* row = ShowStructuredInfoDialog(list, options);
        QVERIFY(!okAtFirst);
        QCOMPARE(query, u"select * from data where account-name like 'O''Brien*'"_qs);
        QCOMPARE(rows, 4);
        QVERIFY(row);
        QCOMPARE(row, list.GetRow(0));
    }

    void dialogButtons_data()
    {
        QTest::addColumn<QString>("helpTopic");
        QTest::addColumn<bool>("helpShown");
        QTest::newRow("without help topic") << QString() << false;
        QTest::newRow("with help topic") << u"Konton"_qs << true;
    }
    void dialogButtons()
    {
        QFETCH(QString, helpTopic);
        QFETCH(bool, helpShown);
        QStringList topics;
        THelpSystem::SetUnhandledHelpHandler([&topics](const QString& topic) { topics << topic; });
        TStructuredInfoForm::TOptions options;
        options.HelpTopic = helpTopic;
        QString caption;
        // Starts as the opposite of what is expected, so the comparison fails if the callback
        // never sets it.
        bool helpVisible = !helpShown;
        int okRight = 0;
        int cancelRight = 0;
        vntest::WhenModal<TStructuredInfoForm>([&](TStructuredInfoForm& form) {
            QApplication::setActiveWindow(&form);
            caption = form.windowTitle();
            helpVisible = form.HelpButton->isVisible();
            okRight = form.OKButton->geometry().right();
            cancelRight = form.CancelButton->geometry().right();
            // F1 must report the topic when one was given and nothing when the topic is empty; the
            // handler above collects what arrives.
            QTest::keyClick(&form, Qt::Key_F1);
            form.CancelButton->click();
        });
        // Cancel answers null, even though the list has rows to choose from.
        QVERIFY(!ShowStructuredInfoDialog(OpenList(u"accounts.xml"_qs), options));
        // The handler holds a reference to the local topics, so it must be removed before this
        // function ends.
        THelpSystem::SetUnhandledHelpHandler(nullptr);
        QCOMPARE(caption, u"Informationssökning"_qs);
        QCOMPARE(helpVisible, helpShown);
        QVERIFY(okRight < cancelRight);
        QCOMPARE(topics, helpShown ? QStringList{helpTopic} : QStringList());
    }

    void doubleClickChooses()
    {
        TStructuredInfo& list = OpenList(u"accounts.xml"_qs);
        TStructuredInfoForm::TOptions options;
        options.Caption = u"Kontoförteckning"_qs;
        // The dialog opens on row 1, so an answer of row 3 can only come from the clicks.
        options.InitialIndex = 1;
        QString caption;
        vntest::WhenModal<TStructuredInfoForm>([&](TStructuredInfoForm& form) {
            caption = form.windowTitle();
            QTableView* view = form.ListFrame->ListView;
            // The cell's rectangle is in viewport coordinates, which is why the clicks go to the
            // viewport and not to the view.
            const QRect cell = view->visualRect(view->model()->index(3, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        });
        TStructuredInfoRow* row = ShowStructuredInfoDialog(list, options);
        QCOMPARE(caption, u"Kontoförteckning"_qs);
        QCOMPARE(row, list.GetRow(3));
    }

    void multiSelectAnswersTheFirst()
    {
        TStructuredInfo& list = OpenList(u"accounts.xml"_qs);
        TStructuredInfoForm::TOptions options;
        options.MultiSelect = true;
        vntest::WhenModal<TStructuredInfoForm>([&](TStructuredInfoForm& form) {
            QTableView* view = form.ListFrame->ListView;
            // Removes what the dialog selected on opening, so that only the three rows picked
            // below are counted.
            view->clearSelection();
            // Picked out of order on purpose: the answer is row 1 and the third selected is row 3,
            // so the result follows the list and not the order of picking.
            for (int row : {3, 1, 2})
                view->selectionModel()->select(view->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
            form.OKButton->click();
        });
        TStructuredInfoRow* row = ShowStructuredInfoDialog(list, options);
        // The dialog leaves the selection in the options, where it can still be read after the
        // form has closed.
        QCOMPARE(options.SelectedCount(), 3);
        QCOMPARE(row, list.GetRow(1));
        QCOMPARE(options.GetSelected(2), list.GetRow(3));
    }
};

VN_TEST_CLASS(TstStructuredInfoViews);
#include "tst_StructuredInfoViews.moc"
