/*
 * Takes the edit frame for a named address from the factory that the manager finds for that
 * address, fills it, types a new name and reads back a separate address, leaving the original
 * unchanged.
 */
#include "common/TestSupport.h"
#include "System/Data/NaZolAddress.h"
#include "System/Data/ReportDataLibrary.h"
#include "System/Data/ui/NaZolAddressFrame.h"
#include "System/Data/ui/ReportDataUiLibrary.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

class TstNaZolAddressFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterReportData();
        RegisterReportDataUi();
    }
    void cleanupTestCase() { UnregisterReportData(); }

    // The way an address editor gets the frame: from the factory of the kind it chose.
    void factoryFrameEditsTheName()
    {
        QWidget area;
        auto named = std::make_shared<TNaZolAddress>();
        const TZolAddressFactory* factory = GetZolAddressManager().FactoryFor(*named);
        QVERIFY(factory);
        QWidget* widget = factory->CreateEditFrame(&area);
        QVERIFY(widget);
        QCOMPARE(widget->parent(), &area);
        QCOMPARE(widget->size(), QSize(292, 51));
        auto* label = widget->findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Named address"));
        QVERIFY(label->font().bold());

        // The factory returns a plain QWidget pointer, so the address interface has to be reached
        // by a dynamic_cast across to it.
        auto* frame = dynamic_cast<IAddressFrame*>(widget);
        QVERIFY(frame);
        named->SetName(QStringLiteral("Sales"));
        frame->SetAddress(named, false);
        auto* edit = widget->findChild<QLineEdit*>(QStringLiteral("AddressEdit"));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("Sales"));

        // A null address is ignored: the name shown before stays in the box.
        frame->SetAddress(nullptr, false);
        QCOMPARE(edit->text(), QStringLiteral("Sales"));

        area.show();
        // With everything selected the typed text replaces "Sales" and is not added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Costs"));
        const TZolAddressRef edited = frame->GetAddress();
        // The frame hands out a new object, so the caller decides whether the edit takes the place
        // of the original.
        QVERIFY(edited && edited != named);
        QCOMPARE(edited->GetCaption(), QStringLiteral("NA: Costs"));
        QCOMPARE(named->Name(), QStringLiteral("Sales"));
    }
};

VN_TEST_CLASS(TstNaZolAddressFrame);
#include "tst_NaZolAddressFrame.moc"
