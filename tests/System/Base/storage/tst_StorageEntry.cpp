#include "System/Base/storage/StorageEntry.h"

#include <QTest>

#include "common/TestSupport.h"

namespace {

// Records what the base class calls on it; fails where it is told to.
class ProbeEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;

    void ReadInfo(vn::XmlNode info) override { m_tag = info.AttributeValue(QStringLiteral("tag")); }
    void Load(void* target) override
    {
        static_cast<QStringList*>(target)->append(QStringLiteral("load ") + m_tag);
        if (m_tag.startsWith(QStringLiteral("failload")))
            throw Exception(QStringLiteral("load failed ") + m_tag);
    }
    void EndLoad(void* target) override
    {
        static_cast<QStringList*>(target)->append(QStringLiteral("end ") + m_tag);
        if (m_tag.startsWith(QStringLiteral("failend")))
            throw Exception(QStringLiteral("end failed, ") + m_tag);
    }
    void LoadAll(void* target) { LoadChildren(target); }
    void EndAll(void* target) { EndLoadChildren(target, -1); }

private:
    QString m_tag;
};

class OtherEntry : public ProbeEntry
{
public:
    using ProbeEntry::ProbeEntry;
};

// A parent entry with one child per tag.
TXMLFileType IndexWithChildren(const QStringList& tags)
{
    TXMLFileType index = NewIndexDocument();
    TXMLEntryType parent = index.Add();
    parent.SetType(QStringLiteral("TstProbe"));
    for (const QString& tag : tags) {
        TXMLEntryType child = parent.GetChildren().Add();
        child.SetType(QStringLiteral("TstProbe"));
        child.GetInfo().SetAttribute(QStringLiteral("tag"), tag);
    }
    return index;
}

} // namespace

class TstStorageEntry : public QObject
{
    Q_OBJECT

private slots:
    void init() { RegisterStorageEntry(QStringLiteral("TstProbe"), ReadEntryClassOf<ProbeEntry>()); }
    void cleanup() { UnregisterStorageEntry(QStringLiteral("TstProbe")); }

    void newMetaDataHasThreeKeys()
    {
        TStorageMetaData meta;
        QCOMPARE(meta.Count(), 3);
        QCOMPARE(meta.GetMetaData(QStringLiteral("zolenvironment")), QStringLiteral("win32"));
        QVERIFY(meta.GetCreated() > 40000);
        QVERIFY(!meta.Modified());
        meta.SetPassword(QStringLiteral("ABC"));
        meta.SetModified(false);
        meta.SetPassword(QString());
        QVERIFY(meta.Modified());
        QCOMPARE(meta.Count(), 3);
        QVERIFY(meta.Text().endsWith(QStringLiteral("\r\n")));
    }

    void lineBreaksAndNulAreRefused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("code");
        QTest::newRow("nul") << QStringLiteral("a") + QChar(0) << 0;
        QTest::newRow("line feed") << QStringLiteral("a\nb") << 10;
        QTest::newRow("carriage return") << QStringLiteral("a\rb") << 13;
    }

    void lineBreaksAndNulAreRefused()
    {
        QFETCH(QString, value);
        QFETCH(int, code);
        TStorageMetaData meta;
        try {
            meta.SetMetaData(QStringLiteral("Description"), value);
            QFAIL("no exception");
        } catch (const Exception& error) {
            QCOMPARE(error.Message(), QStringLiteral("A value with a character #%1 has been set in "
                                                     "TStorageMetaData.SetMetaData with Name Description").arg(code));
        }
        QCOMPARE(meta.GetDescription(), QString());
        QVERIFY(!meta.Modified());
    }

    void commentsAreDecoded()
    {
        TStorageMetaData meta;
        meta.SetDescription(QStringLiteral("Konsern æøå"));
        meta.SetMetaData(QStringLiteral("SCO_CHECKEDOUT"), QStringLiteral("LOCKED"));
        const QString hex = meta.SaveToText();
        QVERIFY(!hex.contains(QStringLiteral("Konsern")));

        TStorageMetaData back;
        back.LoadFromText(hex);
        QCOMPARE(back.Text(), meta.Text());

        back.LoadFromText(QStringLiteral("Description=Test"));
        QCOMPARE(back.Count(), 1);
        QCOMPARE(back.GetDescription(), QStringLiteral("Test"));

        // The stated length must match what is there.
        QVERIFY_THROWS_EXCEPTION(EStorageWrongFileFormat, back.LoadFromText(hex.chopped(2)));
    }

    void dateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("time") << QStringLiteral("2021-03-05 14:07") << QStringLiteral("2021-03-05 14:07");
        QTest::newRow("midnight") << QStringLiteral("2021-03-05 00:00") << QStringLiteral("2021-03-05");
        QTest::newRow("date only") << QStringLiteral("2021-03-05") << QStringLiteral("2021-03-05");
        QTest::newRow("unreadable") << QStringLiteral("05.03.2021") << QString();
        QTest::newRow("impossible") << QStringLiteral("2021-02-30 10:00") << QString();
    }

    void dateTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, formatted);
        const TDateTime value = TStorageMetaData::ParseDateTimeText(text);
        if (formatted.isEmpty()) {
            QCOMPARE(value, 0.0);
            return;
        }
        TStorageMetaData meta;
        meta.SetLastModified(value);
        QCOMPARE(meta.GetMetaData(QStringLiteral("LastModified")), formatted);
    }

    void doubleRegistration()
    {
        try {
            RegisterStorageEntry(QStringLiteral("TstProbe"), ReadEntryClassOf<OtherEntry>(), false);
            QFAIL("no exception");
        } catch (const Exception& error) {
            QCOMPARE(error.Message(), QStringLiteral("Entry registred twice in TStorageEntryFactory.RegisterEntry"));
        }
        TXMLFileType index = IndexWithChildren({});
        TStorageMetaData meta;
        QVERIFY(!dynamic_cast<OtherEntry*>(CreateReadEntry(index.Entry(0), &meta).get()));
        RegisterStorageEntry(QStringLiteral("TstProbe"), ReadEntryClassOf<OtherEntry>(), true);
        QVERIFY(dynamic_cast<OtherEntry*>(CreateReadEntry(index.Entry(0), &meta).get()));
        QVERIFY(!FindFactoryInfo(QStringLiteral("tstprobe")));
    }

    // The first failure reaches the caller; a sibling that then fails to end is logged.
    void failedLoadRollsBackEarlierSiblings()
    {
        TXMLFileType index =
            IndexWithChildren({QStringLiteral("failend a"), QStringLiteral("failload b"), QStringLiteral("c")});
        TStorageMetaData meta;
        auto entry = CreateReadEntry(index.Entry(0), &meta);
        QCOMPARE(entry->GetChildCount(), 3);
        QStringList log;
        try {
            static_cast<ProbeEntry*>(entry.get())->LoadAll(&log);
            QFAIL("no exception");
        } catch (const Exception& error) {
            QCOMPARE(error.Message(), QStringLiteral("load failed failload b"));
        }
        QCOMPARE(log, QStringList({QStringLiteral("load failend a"), QStringLiteral("load failload b"),
                                   QStringLiteral("end failend a")}));
        const QStringList lines = vntest::LogTexts();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last(), QStringLiteral("TStorageReadEntry.LoadChildren: ending a rolled-back load: "
                                              "\"end failed, failend a\""));
    }

    void endLoadFailuresAreGathered()
    {
        TXMLFileType index =
            IndexWithChildren({QStringLiteral("failend1"), QStringLiteral("ok"), QStringLiteral("failend2")});
        TStorageMetaData meta;
        auto entry = CreateReadEntry(index.Entry(0), &meta);
        QStringList log;
        try {
            static_cast<ProbeEntry*>(entry.get())->EndAll(&log);
            QFAIL("no exception");
        } catch (const EStorageException& error) {
            QCOMPARE(error.Message(), QStringLiteral("\"end failed, failend1\",\"end failed, failend2\""));
        }
        QCOMPARE(log.size(), 3);
    }

    void unregisteredTypeHidesItsSubtree()
    {
        TXMLFileType index = NewIndexDocument();
        TXMLEntryType parent = index.Add();
        parent.SetType(QStringLiteral("TstProbe"));
        TXMLEntryType unknown = parent.GetChildren().Add();
        unknown.SetType(QStringLiteral("Unknown"));
        unknown.GetChildren().Add().SetType(QStringLiteral("TstProbe"));
        parent.GetChildren().Add().SetType(QStringLiteral("TstProbe"));
        TStorageMetaData meta;
        auto entry = CreateReadEntry(index.Entry(0), &meta);
        QCOMPARE(entry->GetChildCount(), 1);
        QCOMPARE(entry->GetChild(0).GetChildCount(), 0);
    }

    void indexBytes()
    {
        const QByteArray text = "<?xml version=\"1.0\"?><file><entry type=\"TstProbe\"/></file>";
        QCOMPARE(LoadIndexDocument(text + '\0').Count(), 1);
        QCOMPARE(LoadIndexDocument("<file/>").Count(), 0);
        QVERIFY_THROWS_EXCEPTION(vn::EXmlDomError, LoadIndexDocument("<other/>"));
        // Entries are read recursively: an absurdly deep index is refused, not followed.
        const auto nested = [](int levels) {
            return "<file>" + QByteArray("<entry><children>").repeated(levels) +
                   QByteArray("</children></entry>").repeated(levels) + "</file>";
        };
        QCOMPARE(LoadIndexDocument(nested(500)).Count(), 1);
        try {
            LoadIndexDocument(nested(1500));
            QFAIL("no exception");
        } catch (const vn::EXmlDomError& error) {
            QVERIFY2(error.Message().contains(QStringLiteral("nested")), qPrintable(error.Message()));
        }
    }
};

VN_TEST_CLASS(TstStorageEntry);
#include "tst_StorageEntry.moc"
