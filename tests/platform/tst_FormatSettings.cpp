/*
 * Checks the number, date and name formats chosen by a language number, and the current setting
 * that the whole process shares. perLocale runs once for each data row and compares a few fields
 * of the looked-up settings. The current setting is changed in place, so the test that changes it
 * ends on Norwegian.
 */
#include "common/TestSupport.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"

#include <QTest>

using vn::FormatSettings;

class TstFormatSettings : public QObject
{
    Q_OBJECT
private slots:
    void perLocale_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("thousand");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("january");
        // The thousands separator is the no-break space U+00A0; a plain blank would fail the
        // comparison although it looks the same.
        QTest::newRow("norwegian") << 1044 << QChar(u',') << QChar(0x00A0) << "dd.MM.yyyy" << "januar";
        QTest::newRow("swedish") << 1053 << QChar(u',') << QChar(0x00A0) << "yyyy-MM-dd" << "januari";
        QTest::newRow("english") << 1033 << QChar(u'.') << QChar(u',') << "M/d/yyyy" << "January";
        QTest::newRow("unknown gives norwegian") << 9999 << QChar(u',') << QChar(0x00A0) << "dd.MM.yyyy"
                                                 << "januar";
    }
    void perLocale()
    {
        QFETCH(int, lcid);
        const FormatSettings fs = FormatSettings::ForLcid(lcid);
        QTEST(fs.DecimalSeparator, "decimal");
        QTEST(fs.ThousandSeparator, "thousand");
        QTEST(fs.ShortDateFormat, "shortDate");
        QTEST(fs.LongMonthNames[0], "january");
        // The name is just required to be there, so this test does not settle which weekday index
        // 0 is.
        QCOMPARE(fs.LongDayNames[0].isEmpty(), false);
    }

    void currentIsProcessWideAndIndependentOfLang()
    {
        qputenv("LANG", "en_US.UTF-8");
        // This has to run before the first SetCurrentLcid, as it checks the starting value:
        // Norwegian even with LANG set to English.
        QCOMPARE(FormatSettings::Current().Lcid, 1044);
        FormatSettings::SetCurrentLcid(vn::kLcidEnglish);
        QCOMPARE(FormatSettings::Current().DecimalSeparator, QChar(u'.'));
        FormatSettings::SetCurrentLcid(vn::kLcidNorwegian);
        QCOMPARE(FormatSettings::Current().DecimalSeparator, QChar(u','));
    }

    void lcidNames()
    {
        QCOMPARE(vn::LcidName(1044), QStringLiteral("nb-NO"));
        QVERIFY(vn::IsKnownLcid(1053));
        QVERIFY(!vn::IsKnownLcid(1030));
        // An unknown number gives an empty name here, whereas ForLcid falls back to Norwegian.
        QVERIFY(vn::LcidName(1030).isEmpty());
    }
};

VN_TEST_CLASS(TstFormatSettings);
#include "tst_FormatSettings.moc"
