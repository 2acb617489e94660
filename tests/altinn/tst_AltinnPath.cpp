/*
 * Checks how slash-separated element paths such as 890/A/B are taken apart: popping the first
 * element, fetching one element by its number counted from zero, and splitting the whole path into
 * a list. The first two are table driven, with the rows of each _data slot feeding the slot of the
 * same name.
 */
#include "common/TestSupport.h"
#include "altinn/AltinnPath.h"

#include <QTest>

class TstAltinnPath : public QObject
{
    Q_OBJECT

private slots:
    void popFirst_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("rest");
        QTest::newRow("three elements") << "890/A/B" << "890" << 0 << "A/B";
        QTest::newRow("indexed single") << "B[3]" << "B" << 3 << "";
        // A bracket that holds no number gives index -1, which keeps it apart from an element
        // without brackets, whose index is 0.
        QTest::newRow("letter index") << "B[x]/C" << "B" << -1 << "C";
        QTest::newRow("empty path") << "" << "" << 0 << "";
        QTest::newRow("leading slash") << "/A" << "" << 0 << "A";
    }
    void popFirst()
    {
        QFETCH(QString, path);
        QString name;
        // No row expects 99, so a PopFirst that left the index alone would fail.
        int index = 99;
        TAltinnPath::PopFirst(path, name, index);
        QTEST(name, "name");
        QTEST(index, "index");
        QTEST(path, "rest");
    }

    void elementText_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("withIndex");
        QTest::addColumn<QString>("text");
        // "890/Grp-grp-1[2]/Felt[x]/Tom"
        QTest::newRow("index kept") << 1 << true << "Grp-grp-1[2]";
        QTest::newRow("index dropped") << 1 << false << "Grp-grp-1";
        QTest::newRow("letter index gives bare name") << 2 << true << "Felt";
        QTest::newRow("no brackets gives [0]") << 3 << true << "Tom[0]";
        // The path has elements 0 to 3. Number 4 therefore has an empty name and index 0, written
        // as [0].
        QTest::newRow("beyond the last element") << 4 << true << "[0]";
    }
    void elementText()
    {
        QFETCH(int, number);
        QFETCH(bool, withIndex);
        QString text;
        TAltinnPath::GetElementText(QStringLiteral("890/Grp-grp-1[2]/Felt[x]/Tom"), number, withIndex, text);
        QTEST(text, "text");
        // Both variables start with other values, so the checks show that GetElement resets them
        // for a number beyond the path.
        QString name = QStringLiteral("x");
        int index = 7;
        TAltinnPath::GetElement(QStringLiteral("890/A"), 5, name, index);
        QVERIFY(name.isEmpty());
        QCOMPARE(index, 0);
    }

    void split()
    {
        QCOMPARE(TAltinnPath::Split(QString()), QStringList());
        // Empty elements in front or in the middle are kept, while a trailing slash adds none.
        QCOMPARE(TAltinnPath::Split(QStringLiteral("a//b/")), (QStringList{"a", "", "b"}));
        QCOMPARE(TAltinnPath::Split(QStringLiteral("/a")), (QStringList{"", "a"}));
    }
};

VN_TEST_CLASS(TstAltinnPath);
#include "tst_AltinnPath.moc"
