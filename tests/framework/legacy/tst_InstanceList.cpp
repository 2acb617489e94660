/*
 * Checks that one list keeps its records sorted by number whatever the order of insertion, while
 * the other keeps numbers in the order they were added.
 */
#include "common/TestSupport.h"
#include "framework/legacy/InstanceList.h"

#include <QTest>

class TstInstanceList : public QObject
{
    Q_OBJECT
private slots:
    void recordsSortByTheirLeadingNumber()
    {
        TInstanceList list(4, 4);
        for (int number : {30, -2, 7, 100, 0})
            list.Insert(new TInstanceRecord(number, QByteArray::number(number)));
        QList<int> order;
        for (int i = 0; i < list.Count(); ++i)
            order << list.Record(i)->Number;
        QCOMPARE(order, QList<int>({-2, 0, 7, 30, 100}));
        QCOMPARE(list.Record(2)->Data, QByteArray("7"));
        // The search goes by number, so a key without data is enough. 30 sits at index 3 of -2, 0,
        // 7, 30, 100.
        TInstanceRecord key(30);
        int index = -1;
        QVERIFY(list.Search(&key, index));
        QCOMPARE(index, 3);
    }

    void numbersOfAMultList()
    {
        TMultList list;
        list.AddNumber(65535);
        list.AddNumber(3);
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.NumberAt(0), std::uint16_t(65535));
        QCOMPARE(list.NumberAt(1), std::uint16_t(3));
    }
};

VN_TEST_CLASS(TstInstanceList);
#include "tst_InstanceList.moc"
