#include "DcTestSupport.h"
#include "LegacyTestFiles.h"

#include "framework/DefaultStorageManager.h"
#include "framework/GloClass.h"
#include "dc/LegacyDocument.h"
#include "framework/legacy/LegacyStream.h"
#include "framework/legacy/ListField.h"
#include "fuzz/LegacyFieldPage.h"
#include "System/Base/DateRules.h"
#include "System/Base/storage/StorageMetaData.h"

#include <QBuffer>
#include <QTest>

using namespace dctest;

namespace {

// A page of one text (1), one number (2), one date (3), one toggle (4) and a list of a text (5)
// and a number (6).
class TestPage : public TLegacyFieldPage
{
public:
    TestPage()
        : text(1), number(2), date(3), toggle(4), rows({5, 6}, 0), rowText(5, 0, &rows),
          rowNumber(6, 1, &rows)
    {
        rows.ClearLines();
    }

    std::vector<TField*> Fields() override { return {&text, &number, &date, &toggle, &rowText, &rowNumber}; }
    // Every value, the list's row by row.
    QStringList Values()
    {
        QStringList values{text.Value(), QString::number(number.Value()), date.GetData().toHex(),
                           QString::number(toggle.Value())};
        for (int row = 0; row < rows.LineCount(); ++row) {
            rowText.SetCurrentRow(row);
            values << rowText.Value() << QString::number(rowNumber.Value());
        }
        return values;
    }

    TTextField text;
    TRealField number;
    TDateField date;
    TToggleField toggle;
    TListFieldCollection rows;
    TTextListfield rowText;
    TRealListfield rowNumber;
};

// The page as data format 340 stores it: ids with the row in bits 8-23, texts in the OEM code
// page and the position scheme, 48-bit reals, the date and the toggle as texts.
QByteArray PageOf340()
{
    return QByteArray::fromHex("01000000" "80" "07" "02aa54"                  // text 1: "Ås"
                               "02000000" "40" "07" "06870000000048"          // number 2: 100
                               "03000000" "03" "07" "0a1e1e1f02021c06060806"  // date 3: "31.12.2003"
                               "04000000" "04" "07" "020507"                  // toggle 4: blanks, on
                               "09000000" "40" "07" "06870000000048"          // field 9: not on the page
                               "05010000" "80" "07" "026416"                  // row 1 of 5: "A1"
                               "05020000" "80" "07" "026715"                  // row 2 of 5: "B2"
                               "0000ffff"                                     // end of the rows
                               "06010000" "40" "07" "0688000000007a"          // row 1 of 6: 250
                               "06020000" "40" "07" "068200000000c0"          // row 2 of 6: -3
                               "0000ffff"
                               "00000000");
}

QByteArray HeaderOf(int seVer)
{
    // The test header ends in three bytes of its own; the page follows the header here.
    return legacytest::Header("2021.1", legacytest::kSecondLine, seVer).chopped(3);
}

int ReadFile(const QString& file, TestPage& page)
{
    TStorageMetaData metaData;
    std::unique_ptr<TGloBufStream> stream;
    const int status = OpenLegacyDocument(file, stream, metaData, false);
    return status != 0 ? status : ReadLegacyPageValues(*stream, page);
}

} // namespace

class TstLegacyValues : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<DcEnvironment>();
        GetGloClass().SetPassword(QString());
        SetLegacyMinimumVersion(QStringLiteral("2002"), QStringLiteral("0"));
        GetDateRules().Load(1044, vntest::BuildProgramDir());
    }
    void cleanup() { m_env.reset(); }

    void anOlderDocumentIsReadWrittenAndReadAgain()
    {
        auto app = TProtoPlatForm::Create<TestBaseApp>(true);
        const QString file = legacytest::WriteFile(QStringLiteral("Old340.dat"), HeaderOf(340) + PageOf340());
        TestPage page;
        QCOMPARE(ReadFile(file, page), 0);
        const QStringList expected{QStringLiteral("Ås"), "100", "d3070c001f00", "1", "A1", "250", "B2", "-3"};
        QCOMPARE(page.Values(), expected);

        // Written back in the current data format and read again.
        QByteArray bytes = HeaderOf(kLegacyWriteVersion);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::Append);
        TLegacyWriter writer(buffer);
        WriteLegacyValueRecords(writer, page.Fields());
        buffer.close();
        TestPage again;
        QCOMPARE(ReadFile(legacytest::WriteFile(QStringLiteral("New.dat"), bytes), again), 0);
        QCOMPARE(again.Values(), expected);

        // The program itself still refuses it: its form data are in the older core's format.
        QCOMPARE(DocumentStorageHooks().OpenDocumentInto(file, nullptr), 12);
        QVERIFY(!vntest::RaisedText([&] { LoadDocumentFile(file, false); }).isEmpty());
        QCOMPARE(app->Count(), 0);
    }

    void aDamagedPageFailsWithStatus12_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("cut in a record") << PageOf340().left(20);
        QTest::newRow("memo of 2 GB") << QByteArray::fromHex("07000000" "01" "07" "ffff" "41");
        QTest::newRow("unknown record type") << QByteArray::fromHex("01000000" "63" "07" "00");
        QTest::newRow("no closing id") << PageOf340().chopped(4);
    }
    void aDamagedPageFailsWithStatus12()
    {
        QFETCH(QByteArray, page);
        auto app = TProtoPlatForm::Create<TestBaseApp>(true);
        const QString file = legacytest::WriteFile(QStringLiteral("Damaged.dat"), HeaderOf(340) + page);
        TestPage read;
        QCOMPARE(ReadFile(file, read), 12);
        QCOMPARE(DocumentStorageHooks().OpenDocumentInto(file, nullptr), 12);
        QCOMPARE(app->Count(), 0);
    }

private:
    std::unique_ptr<DcEnvironment> m_env;
};

VN_TEST_CLASS(TstLegacyValues);
#include "tst_LegacyValues.moc"
