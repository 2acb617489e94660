/*
 * Tests two habits of the inventory list: rows that may not be checked, and column widths
 * remembered between openings. The check box test paints the list, compares the boxes and clicks
 * them with the mouse, so it needs an exposed window. The width test passes values through the
 * shared settings, which is why the inventory section is erased before each test and each data
 * row.
 */
#include "altinn/AltinnStandIn.h"
#include "altinn/ui/AltinnInventoryForm.h"
#include "common/TestSupport.h"

#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString kInventoryColumnsSection = QStringLiteral("Altinn\\Inventory\\Columns");

// Where the list draws the check box of a row.
QRect InventoryCheckRect(QTreeWidget* list, QTreeWidgetItem* item)
{
    // Asks the style for the box the same way the view does when painting. The result is in
    // viewport coordinates, so clicks and picture copies must use the viewport too.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
}

} // namespace

class TstAltinnInventoryForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { altinntest::InitAltinnTestSettings(); }
    // Closing a form stores its widths, so without this the "Status alone" row would find a title
    // width left by the row before it.
    void init() { TZOLSettings::GetInstance().EraseSection(QStringLiteral("Altinn\\Inventory"), false); }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }

    void itemsThatMayNotBeCheckedStayUnchecked()
    {
        TAltinnInventoryForm form;
        form.show();
        // Row positions and the grabbed picture mean little until the window has been laid out and
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QList<TExListItem*> rows;
        for (bool canCheck : {true, false}) {
            auto* row = new TExListItem;
            row->SetCanCheck(canCheck);
            row->setText(0, canCheck ? QStringLiteral("Næringsoppgave") : QStringLiteral("Skattemelding"));
            row->setCheckState(0, Qt::Unchecked);
            form.ListView->addTopLevelItem(row);
            rows << row;
        }
        // A new item may be checked unless told otherwise.
        QVERIFY(TExListItem().CanCheck());
        // The box of the forbidden row is drawn greyed: it differs from the enabled empty box.
        const QImage picture = form.ListView->viewport()->grab().toImage();
        const QRect allowed = InventoryCheckRect(form.ListView, rows[0]);
        const QRect forbidden = InventoryCheckRect(form.ListView, rows[1]);
        // Two empty rectangles would make the picture comparison and the clicks say nothing about
        // the boxes.
        QVERIFY(!allowed.isEmpty());
        QVERIFY(picture.copy(allowed) != picture.copy(forbidden));
        for (TExListItem* row : rows)
            QTest::mouseClick(form.ListView->viewport(), Qt::LeftButton, {},
                              InventoryCheckRect(form.ListView, row).center());
        QCOMPARE(rows[0]->checkState(0), Qt::Checked);
        QCOMPARE(rows[1]->checkState(0), Qt::Unchecked);
    }

    void storedWidthsApplyOnlyWithTitle_data()
    {
        QTest::addColumn<bool>("storeTitle");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("nothing stored") << false << QList<int>{400, 120, 120, 100};
        // Status is stored as 55, but without a stored Tittel width it is ignored and the default
        // 100 stays.
        QTest::newRow("Status alone") << false << QList<int>{400, 120, 120, 100};
        // Tittel switches the stored widths on; the two columns with nothing stored keep their
        // default 120.
        QTest::newRow("Tittel and Status") << true << QList<int>{300, 120, 120, 55};
    }
    void storedWidthsApplyOnlyWithTitle()
    {
        QFETCH(bool, storeTitle);
        TZOLSettings& settings = TZOLSettings::GetInstance();
        // The tag tells the first two rows apart, since storeTitle is false in both.
        if (QByteArray(QTest::currentDataTag()) != "nothing stored")
            settings.WriteInteger(kInventoryColumnsSection, QStringLiteral("Status"), false, 55);
        if (storeTitle)
            settings.WriteInteger(kInventoryColumnsSection, QStringLiteral("Tittel"), false, 300);
        auto form = std::make_unique<TAltinnInventoryForm>();
        QList<int> widths;
        for (int c = 0; c < 4; ++c)
            widths << form->ListView->columnWidth(c);
        QTEST(widths, "widths");
        // Closing stores the four widths, after which they hold.
        form->ListView->setColumnWidth(2, 150);
        // Widths are written when the form is destroyed, so it has to go before the settings are
        // read.
        form.reset();
        QCOMPARE(settings.ReadInteger(kInventoryColumnsSection, QStringLiteral("Endret av"), false, 0), 150);
        // The first form stored its title width as well, so a new form accepts the stored 150.
        TAltinnInventoryForm again;
        QCOMPARE(again.ListView->columnWidth(2), 150);
    }
};

VN_TEST_CLASS(TstAltinnInventoryForm);
#include "tst_AltinnInventoryForm.moc"
