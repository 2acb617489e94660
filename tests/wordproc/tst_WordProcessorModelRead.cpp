/*
 * Checks how documents are read from three kinds of input, all built in memory. ReadHeader gets a
 * version "1" header, a read entry gets numbered files whose meaning depends on flags in the
 * information element, and ReadOldWordProcessorDocument gets older streams with imploded parts. In
 * each case the bytes go into a model owned by a manager, and the test then looks at the model,
 * its attributes or its files. Attributes can be read because creators for "a1" and "a2" are
 * registered before the tests run.
 */
#include "wordproc/WordProcessorModelRead.h"

#include "WpTestAttributes.h"
#include "common/TestSupport.h"
#include "docgen/WpAttributes.h"
#include "platform/XmlDom.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"

#include <QBuffer>
#include <QtTest>

namespace {

// The buffer keeps its own QByteArray, so the argument may be a temporary. A caller that
// dereferences the result directly has the device until the end of that statement.
std::unique_ptr<QIODevice> WpReadBuffer(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// A string is stored as a four-byte length followed by its bytes, so "1" takes 5 bytes and
// "Tittel" 10.
QByteArray WpReadString(const QByteArray& text)
{
    const qint32 size = qint32(text.size());
    return QByteArray(reinterpret_cast<const char*>(&size), 4) + text;
}

// A part with an imploded "AIAIAIAIAIAIA".
QByteArray WpReadImplodedPart(const QByteArray& data = QByteArray::fromHex("00048224258F807F"))
{
    const qint32 size = qint32(data.size());
    return QByteArray::fromHex("065BC9C9C9C95D0000") + QByteArray(reinterpret_cast<const char*>(&size), 4) + data;
}

// Joins the attributes in model order as id=content, for instance "a1=ten,a2=eleven", so a single
// comparison shows both which file went to which attribute and their order.
QString WpAttributeBytes(TWordProcessorModel& model)
{
    QStringList texts;
    for (const auto& attribute : model.Attributes())
        texts << attribute->GetId() + QLatin1Char('=') + QString::fromLatin1(*attribute->SaveToStream());
    return texts.join(QLatin1Char(','));
}

} // namespace

class TstWordProcessorModelRead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterCreator(QStringLiteral("a1"), std::make_shared<wptest::WpTestAttributeCreator>());
        RegisterCreator(QStringLiteral("a2"), std::make_shared<wptest::WpTestAttributeCreator>());
    }
    void cleanupTestCase()
    {
        UnregisterCreator(QStringLiteral("a1"));
        UnregisterCreator(QStringLiteral("a2"));
    }

    void headerVersions()
    {
        auto manager = std::make_shared<TWordProcessorModelManager>();
        TWordProcessorModel& model = manager->GetOrCreateModel(1, QString());
        // Set before reading, because a version "1" header has neither value. Both must still be
        // there afterwards, which shows that reading leaves absent fields as they were.
        model.EditorKind = 9;
        model.CompileMode = 6;
        // Version "1" ends after the editor flag.
        const QByteArray version1 = WpReadString("1") + QByteArray::fromHex("04" "01" "00" "02000000" "05000000"
                                                                              "0100" "0200" "0300") +
                                    WpReadString("Tittel") + QByteArray::fromHex("00");
        model.ReadHeader(*WpReadBuffer(version1));
        QCOMPARE(model.Kind, quint8(4));
        QVERIFY(model.IdInfo.Compiled);
        QCOMPARE(model.CompilerOption, 2);
        QCOMPARE(model.Title, QStringLiteral("Tittel"));
        QVERIFY(!model.EditorFlag);
        QVERIFY(!model.IdInfo.AllowEditing);
        QCOMPARE(model.EditorKind, quint8(9));
        QCOMPARE(model.CompileMode, 6);

        QBuffer written;
        written.open(QIODevice::WriteOnly);
        model.WriteHeader(written);
        // Writing uses version "4" whatever was read. Skipping 5 bytes drops the old version
        // string, the rest is unchanged, and the values 9 and 6 set at the start now appear at the
        // end.
        QCOMPARE(written.data(), WpReadString("4") + version1.mid(5) + QByteArray::fromHex("00" "09" "06000000"));
        manager->Close();
    }

    // The information flags decide which files are attribute streams.
    void fileFlags_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("attributes");
        // Metadata takes file 7, history file 8 and graphlogo file 9. The attributes share the
        // files left over, in order, so here the first free one is 10.
        QTest::newRow("all flags") << QStringLiteral("metadata=1 history=1 graphlogo=1") << QStringLiteral("a1=ten,a2=eleven");
        // File 7 is free without metadata and goes to a1; 8 and 9 are still taken, so a2 gets file
        // 10.
        QTest::newRow("no metadata") << QStringLiteral("history=1 graphlogo=1") << QStringLiteral("a1=seven,a2=ten");
        // The attributes start at 10 again, so nodeversions takes file 8 even without history.
        QTest::newRow("nodeversions alone") << QStringLiteral("metadata=1 nodeversions=1 graphlogo=1")
                                            << QStringLiteral("a1=ten,a2=eleven");
        // Files 7 and 8 serve the two ids; the text in 10 and 11 must not show up, as no id is
        // left for it.
        QTest::newRow("nothing") << QString() << QStringLiteral("a1=seven,a2=eight");
    }
    void fileFlags()
    {
        QFETCH(QString, flags);
        QFETCH(QString, attributes);
        auto manager = std::make_shared<TWordProcessorModelManager>();
        vn::XmlDocument document;
        vn::XmlNode info = document.CreateDocumentElement(QStringLiteral("info"));
        info.SetAttribute(QStringLiteral("ID"), QStringLiteral("12"));
        // Skipping empty parts matters for the row without flags, where the split would otherwise
        // yield one empty name.
        for (const QString& flag : flags.split(u' ', Qt::SkipEmptyParts))
            info.SetAttribute(flag.section(u'=', 0, 0), flag.section(u'=', 1));
        info.AppendElement(QStringLiteral("attributes")).SetText(QStringLiteral("a1,a2"));
        TWordProcessorModelReadEntry entry(TXMLEntryType(), nullptr);
        // Must come before the streams, since the flags and ids read here decide what each file
        // number means.
        entry.ReadInfo(info);
        // Files that the flags claim stay empty, so that only attribute streams carry text.
        QList<QByteArray> files = {QByteArray(), QByteArray(), QByteArray(), QByteArray(), QByteArray(),
                                   QByteArray(), QByteArray(), "seven", "eight", "", "ten", "eleven"};
        if (flags.contains(QStringLiteral("metadata")))
            files[7].clear();
        if (flags.contains(QStringLiteral("history")))
            files[8].clear();
        for (int i = 0; i < files.size(); ++i) {
            // Files 4 to 6 get their stream from the entry itself, which is given the manager for
            // it; the others are read from memory.
            std::unique_ptr<QIODevice> stream = (i >= 4 && i <= 6) ? entry.CreateStream(i, manager.get())
                                                                   : WpReadBuffer(files[i]);
            entry.ReadStream(stream, i, static_cast<TObject*>(manager.get()));
        }
        TWordProcessorModel* model = manager->FindModel(12);
        QVERIFY(model);
        QCOMPARE(WpAttributeBytes(*model), attributes);
        manager->Close();
    }

    void olderDocuments_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("kind");
        const QByteArray lead = QByteArray(4, '\0');
        // After four bytes comes 04 for one part with kind 0, or 05 for two parts with kind 1.
        QTest::newRow("plain document") << lead + "\x04" + WpReadImplodedPart() << QString() << 0;
        QTest::newRow("field data") << lead + "\x05" + WpReadImplodedPart() + WpReadImplodedPart() << QString() << 1;
        QTest::newRow("empty") << QByteArray() << QStringLiteral("Error reading WPDoc") << 0;
        // The second data byte is 07 instead of 04, a dictionary value that Extract refuses.
        QTest::newRow("damaged part")
            << lead + "\x04" + WpReadImplodedPart(QByteArray::fromHex("00078224258F807F"))
            << QStringLiteral("Error reading WPDoc") << 0;
        // The first part is whole and the second ends inside its head. Kind is 1 despite the
        // error, so it is set before the second part has been read.
        QTest::newRow("part cut short") << lead + "\x05" + WpReadImplodedPart() + WpReadImplodedPart().left(5)
                                        << QStringLiteral("Error reading WPDoc") << 1;
    }
    void olderDocuments()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, error);
        QFETCH(int, kind);
        auto manager = std::make_shared<TWordProcessorModelManager>();
        TWordProcessorModel& model = manager->GetOrCreateModel(3, QString());
        // The text is empty when nothing is raised, so the rows with an empty error also demand
        // that reading succeeds.
        const QString raised = vntest::RaisedText([&] { ReadOldWordProcessorDocument(model, *WpReadBuffer(stream)); });
        QCOMPARE(raised, error);
        QCOMPARE(int(model.Kind), kind);
        // Files are compared only after a successful read. Even the plain row, with its single
        // part, expects the text in both the result file and the older file.
        if (error.isEmpty()) {
            QCOMPARE(vntest::FileBytes(model.ResultFile()), QByteArray("AIAIAIAIAIAIA"));
            QCOMPARE(vntest::FileBytes(model.OlderFile()), QByteArray("AIAIAIAIAIAIA"));
        }
        manager->Close();
    }
};

VN_TEST_CLASS(TstWordProcessorModelRead);
#include "tst_WordProcessorModelRead.moc"
