/*
 * Checks the model behind a table's settings: its columns, its plain or advanced header and the
 * rows of cells that make up the advanced header. A test changes the model through the manager's
 * setters and then reads the tree by path, because column numbers, total width and row summaries
 * are derived values that observers inside the manager keep up to date. The list of observed
 * addresses is checked as well, since a row that loses its observer would stop updating its
 * summary without any error. Setters and getters count from 0, while paths count from 1.
 */
#include "common/TestSupport.h"
#include "MvFixtures.h"

#include "System/Base/modelview/DGDTableSettingsMvModelManager.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageEntry.h"

#include <QBuffer>
#include <QTest>

namespace {

// The two styles differ on purpose: the first is expected back as font style and the second as
// cell style, so a mix-up between them shows.
const QString kStyle = QStringLiteral("Normal");
const QString kCellStyle = QStringLiteral("Cell");

// Adds reading by path to the manager under test. The constructor builds the default model at
// once, so each test starts from one column and one advanced row.
struct Settings : TDGDTableSettingsMvModelManager
{
    Settings() : TDGDTableSettingsMvModelManager(kStyle, kCellStyle) { CreateDefaultModel(); }
    TMd* Node(const QString& path) const
    {
        // A wrong path raises an error that names it, instead of letting the callers below
        // dereference null.
        TMd* node = FindByPath(path);
        if (!node)
            throw EMvModelException(QStringLiteral("no node at ") + path);
        return node;
    }
    // Reads a field without knowing whether it holds a float or an integer. The sum works because
    // the accessor of the other type gives 0: a column number of 1 comes out as 1 + 0, a width of
    // 7.5 as 7.5 + 0.
    double Number(const QString& path) const { return Node(path)->AsFloat() + Node(path)->AsInteger(); }
    // The cast is unchecked, so the path has to lead to a field and not to a grid or a plain node.
    bool Defined(const QString& path) const { return static_cast<TFldMd*>(Node(path))->GetDefined(); }
    // Lists the cells from the first row down, adding the two accessors as Number does; entry 0 of
    // the result is the cell with path index [1].
    QList<double> Column(const QString& path) const
    {
        QList<double> values;
        const TMd* column = Node(path);
        for (int i = 0; i < column->GetChildCount(); ++i)
            values << column->GetChild(i)->AsFloat() + column->GetChild(i)->AsInteger();
        return values;
    }
    // Keeps the order of the observer list. Tests that depend on that order compare the result
    // directly, the others sort it first.
    QStringList ObservedAddresses() const
    {
        QStringList addresses;
        for (int i = 0; i < Observers().Count(); ++i)
            addresses << Observers().Entry(i).Text;
        return addresses;
    }
};

} // namespace

class TstDGDTableSettingsMvModelManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The factory entry tells whether the library is registered already, so that registration
        // is run at most once from here.
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
    }

    void aFreshModelHasOneColumnAndOneAdvancedRow()
    {
        Settings s;
        QCOMPARE(s.GetRowCount(), 5);
        QVERIFY(!s.GetUseHeader() && !s.GetUseAdvancedHeader());
        QCOMPARE(s.GetColumnCount(), 1);
        QCOMPARE(s.Column(QStringLiteral("base/columns/colNo")), QList<double>({1}));
        QCOMPARE(s.GetColumnType(0), QStringLiteral("Editing"));
        QCOMPARE(s.GetColumnWidth(0), 5.0);
        QCOMPARE(s.GetHeaderFontStyle(0), kStyle);
        QCOMPARE(s.GetColumnCellStyle(0), kCellStyle);
        // The default column is 5 wide, yet the total is still 0 and undefined: nothing has
        // changed so far, and the total is worked out in response to a change.
        QCOMPARE(s.GetTotalWidth(), 0.0);
        QVERIFY(!s.Defined(QStringLiteral("base/totalWidth")));

        QCOMPARE(s.GetAdvancedRowCount(), 1);
        // advancedRows holds one summary line per advanced row: its number, its count of cells and
        // their total width. The cells themselves are in the rowColumns element with the same
        // index.
        QCOMPARE(s.Number(QStringLiteral("base/advancedRows/row[1]")), 1.0);
        QCOMPARE(s.Number(QStringLiteral("base/advancedRows/columns[1]")), 1.0);
        QCOMPARE(s.Number(QStringLiteral("base/advancedRows/width[1]")), 5.0);
        QCOMPARE(s.Column(QStringLiteral("base/rowColumns[1]/columnData/width")), QList<double>({5}));
        QCOMPARE(s.GetRowCellCellStyle(0, 0), kCellStyle);
        QCOMPARE(s.GetRowCellFontStyle(0, 0), kStyle);
        // These four registrations come first in the list; the test of the advanced rows skips
        // them by position.
        QCOMPARE(s.ObservedAddresses(), QStringList({"base/rowColumns[1]", "base/columns", "base/useHeader",
                                                     "base/useAdvancedHeader"}));
    }

    void columnNumbersAndTheTotalWidthFollowTheColumns()
    {
        Settings s;
        s.SetColumnWidth(0, 7.5);
        QCOMPARE(s.GetTotalWidth(), 7.5);
        // The return value is the 0-based index of the new column. It gets the default width of 5,
        // so the total becomes 7.5 + 5 = 12.5.
        QCOMPARE(s.AppendColumn(), 1);
        QCOMPARE(s.Column(QStringLiteral("base/columns/colNo")), QList<double>({1, 2}));
        QCOMPARE(s.GetTotalWidth(), 12.5);

        // Two more columns of 5 bring the total to 12.5 + 10 = 22.5.
        s.SetColumnCount(4);
        QCOMPARE(s.Column(QStringLiteral("base/columns/colNo")), QList<double>({1, 2, 3, 4}));
        QCOMPARE(s.GetTotalWidth(), 22.5);
        // Removes the column of 7.5, which leaves three of 5. The numbers close up to 1, 2, 3
        // instead of keeping the gap.
        s.DeleteColumn(0);
        QCOMPARE(s.Column(QStringLiteral("base/columns/colNo")), QList<double>({1, 2, 3}));
        QCOMPARE(s.GetTotalWidth(), 15.0);
        s.SetColumnCount(1);
        QCOMPARE(s.GetColumnCount(), 1);
        QCOMPARE(s.GetTotalWidth(), 5.0);

        // An empty type is read back as the default type, so callers get a usable name.
        s.SetColumnType(0, QString());
        QCOMPARE(s.GetColumnType(0), QStringLiteral("Editing"));
    }

    void theDisplayHeaderLeavesOutControlCharacters()
    {
        Settings s;
        // Carriage return, line feed and tab are dropped without a space in their place, which is
        // why the words run together.
        s.SetColumnHeader(0, QStringLiteral("Sum\r\nyear\t1"));
        QCOMPARE(s.Node(QStringLiteral("base/columns/displayHeader[1]"))->AsString(), QStringLiteral("Sumyear1"));
    }

    void moreCellsInAnAdvancedRowCopyTheFirstAndTheRowFollows()
    {
        Settings s;
        s.SetRowCellWidth(0, 0, 4);
        s.SetRowCellText(0, 0, QStringLiteral("Title"));
        QCOMPARE(s.Number(QStringLiteral("base/advancedRows/width[1]")), 4.0);
        // New cells take width and styles from the first cell but not its text. With three cells
        // of 4, the summary has to show 3 columns and a width of 12.
        s.SetRowColumnCount(0, 3);
        QCOMPARE(s.Column(QStringLiteral("base/rowColumns[1]/columnData/width")), QList<double>({4, 4, 4}));
        QCOMPARE(s.Column(QStringLiteral("base/rowColumns[1]/columnData/col")), QList<double>({1, 2, 3}));
        QCOMPARE(s.GetRowCellCellStyle(0, 2), kCellStyle);
        QCOMPARE(s.GetRowCellFontStyle(0, 2), kStyle);
        QCOMPARE(s.GetRowCellText(0, 2), QString());
        QCOMPARE(s.Number(QStringLiteral("base/advancedRows/columns[1]")), 3.0);
        QCOMPARE(s.Number(QStringLiteral("base/advancedRows/width[1]")), 12.0);

        // Shrinking removes cells from the end, so the first cell keeps its text and the summary
        // goes back to one cell of 4.
        s.SetRowColumnCount(0, 1);
        QCOMPARE(s.Column(QStringLiteral("base/rowColumns[1]/columnData/col")), QList<double>({1}));
        QCOMPARE(s.GetRowCellText(0, 0), QStringLiteral("Title"));
        QCOMPARE(s.Number(QStringLiteral("base/advancedRows/width[1]")), 4.0);
    }

    void thePlainAndTheAdvancedHeaderExcludeEachOther_data()
    {
        // The first two columns give the starting state, the next two the setter to call and its
        // value, the last two the state expected afterwards.
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("value");
        QTest::addColumn<bool>("headerAfter");
        QTest::addColumn<bool>("advancedAfter");
        QTest::newRow("header on turns advanced off") << false << true << "header" << true << true << false;
        QTest::newRow("advanced on turns header off") << true << false << "advanced" << true << false << true;
        QTest::newRow("header off changes nothing else") << true << false << "header" << false << false << false;
        QTest::newRow("advanced off changes nothing else") << false << true << "advanced" << false << false << false;
    }
    void thePlainAndTheAdvancedHeaderExcludeEachOther()
    {
        QFETCH(bool, header);
        QFETCH(bool, advanced);
        QFETCH(QString, set);
        QFETCH(bool, value);
        QFETCH(bool, headerAfter);
        QFETCH(bool, advancedAfter);
        Settings s;
        // At most one of the two flags is true at the start of a row, so these calls don't disturb
        // each other; the two comparisons below make sure of it before the real step.
        s.SetUseHeader(header);
        s.SetUseAdvancedHeader(advanced);
        QCOMPARE(s.GetUseHeader(), header);
        QCOMPARE(s.GetUseAdvancedHeader(), advanced);
        if (set == u"header")
            s.SetUseHeader(value);
        else
            s.SetUseAdvancedHeader(value);
        QCOMPARE(s.GetUseHeader(), headerAfter);
        QCOMPARE(s.GetUseAdvancedHeader(), advancedAfter);
    }

    void advancedRowsAreNumberedAndEveryElementStaysObserved()
    {
        Settings s;
        s.AppendAdvancedRow();
        // The text marks the appended row. Inserting at index 1 has to push it to index 2, with
        // its cells moving along.
        s.SetRowCellText(1, 0, QStringLiteral("second"));
        s.InsertAdvancedRow(1);
        QCOMPARE(s.GetAdvancedRowCount(), 3);
        QCOMPARE(s.Column(QStringLiteral("base/advancedRows/row")), QList<double>({1, 2, 3}));
        QCOMPARE(s.GetRowCellText(2, 0), QStringLiteral("second"));
        // Observers belong to addresses: after the insertion there are three elements, so [2] and
        // [3] are registered behind the four default entries.
        QCOMPARE(s.ObservedAddresses().mid(4), QStringList({"base/rowColumns[2]", "base/rowColumns[3]"}));

        // Going from three rows to two drops the last one, and deleting index 0 leaves a single
        // row. Index 5 is past the end and must change nothing.
        s.SetAdvancedRowCount(2);
        s.DeleteAdvancedRow(0);
        s.DeleteAdvancedRow(5);
        QCOMPARE(s.GetAdvancedRowCount(), 1);
        QCOMPARE(s.Column(QStringLiteral("base/advancedRows/row")), QList<double>({1}));
        QVERIFY(s.ObservedAddresses().contains(QStringLiteral("base/rowColumns[1]")));
        QVERIFY(!s.ObservedAddresses().contains(QStringLiteral("base/rowColumns[2]")));
        // Only the observer keeps the row's width: it follows, so the element is still observed.
        s.SetRowCellWidth(0, 0, 8);
        QCOMPARE(s.Number(QStringLiteral("base/advancedRows/width[1]")), 8.0);
    }

    void aSnapshotRestoresTheSettingsAndTheirObservers()
    {
        Settings s;
        s.SetColumnWidth(0, 3);
        s.AppendAdvancedRow();
        QBuffer snapshot;
        snapshot.open(QIODevice::WriteOnly);
        s.SaveToStream(QStringLiteral("1"), snapshot);
        // Taken while there are two advanced rows, and sorted because registering again may give
        // another order.
        QStringList observed = s.ObservedAddresses();
        observed.sort();

        // Moves the model away from the snapshot in both directions, more columns and fewer rows,
        // so that the load has something to undo.
        s.SetColumnCount(3);
        s.SetAdvancedRowCount(1);
        s.UnregisterObservers();
        QVERIFY(s.ObservedAddresses().isEmpty());
        // A QBuffer has to be closed before it can be opened in another mode; opening it again for
        // reading starts at the first byte.
        snapshot.close();
        snapshot.open(QIODevice::ReadOnly);
        s.LoadFromStream(QStringLiteral("1"), snapshot);
        // Registers for the tree as loaded, so the second advanced row is observed again although
        // it was gone just before.
        s.RegisterObservers();

        QCOMPARE(s.GetColumnCount(), 1);
        QCOMPARE(s.GetColumnWidth(0), 3.0);
        QCOMPARE(s.GetAdvancedRowCount(), 2);
        QStringList observedAgain = s.ObservedAddresses();
        observedAgain.sort();
        QCOMPARE(observedAgain, observed);
        // Shows that the observers registered again also work: without them the total would not
        // follow the new width.
        s.SetColumnWidth(0, 6);
        QCOMPARE(s.GetTotalWidth(), 6.0);
    }
};

// The .moc file is included below because the Q_OBJECT class is declared in this .cpp and not in a
// header.
VN_TEST_CLASS(TstDGDTableSettingsMvModelManager);
#include "tst_DGDTableSettingsMvModelManager.moc"
