/*
 * Drives TBigCollection over small old-format document and info files that the tests build byte by
 * byte in a temporary directory. The usual path is Load, Evaluate and Save, after which the
 * document is read again from disk, so the checks see what was stored and a second round can start
 * from it. Field texts and group sizes come from a shared table, and a test steers the next round
 * by changing that table. The condition tests need no files, and the last two tests go through the
 * model's Update.
 */
#include "wordproc/older/BigCollection.h"

#include "WpOldTestFiles.h"
#include "System/Base/ZolSettings.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "docgen/RtfDocument.h"
#include "docgen/WpSettings.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/older/WpOldRtf.h"
#include "wordproc/older/WpStream.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace wpoldtest;

namespace {

// Field data answered from a table: "NAME" or "NAME/instance" gives the text; group and list
// sizes by request name.
class WpFieldDataDouble : public IWpFieldDataSource
{
public:
    // A key with an instance wins over the plain name. With "G-A" = "no" and "G-A/2" = "yes",
    // instance 2 gets "yes" while 1 and 3 fall back to "no".
    QMap<QString, QString> texts;
    // Keyed by the name the request carries, which for a group is not the bare name: the tests
    // whose section belongs to group "G" set "G-11". A name without an entry has 0 instances.
    QMap<QString, int> counts;
    int updates = 0;

    void BeginUpdate() override { ++updates; }
    void EndUpdate() override {}
    // Succeeds when either key is in the table, so a value stored as an empty text still counts as
    // found. Otherwise the text is emptied and the answer is false.
    bool GetText(const TWpFieldRequest& request, quint8, QString&, QString& text) override
    {
        const QString key = request.Name + u'/' + QString::number(request.Instance);
        text = texts.value(key, texts.value(request.Name));
        return texts.contains(key) || texts.contains(request.Name);
    }
    bool GetFileName(const TWpFieldRequest& request, quint8 format, QString& extra, QString& text) override
    {
        return GetText(request, format, extra, text);
    }
    int InstanceCount(const TWpFieldRequest& request) override { return counts.value(request.Name); }
    bool IsLineField(const TWpFieldRequest&) override { return false; }
    qint16 InstanceNumber(const TWpFieldRequest&, int position) override { return qint16(position); }
};

// Lays out a fixed 33-byte record: source in byte 1, name length in byte 2, name from byte 3, a
// 32-bit 1 at byte 25. "NAVN" gives length 4 and fills bytes 3 to 6. The name must stay within 22
// bytes, or the number written after it overwrites its tail.
QByteArray WpSectionsFieldEntry(quint8 source, const QByteArray& name)
{
    QByteArray record(33, '\0');
    record[1] = char(source);
    record[2] = char(name.size());
    record.replace(3, name.size(), name);
    record.replace(25, 4, Le32(1));
    return InfoRecord(50, record) + InfoRecord(35, "#");
}

// A conditional section: shown when the condition holds, left out when not.
QByteArray WpSectionsSectionEntry(const QByteArray& condition, const QByteArray& group = {})
{
    // Condition and group name each carry a one-byte length in front, which limits them to 255
    // bytes. "[FLAG,1] = 'yes'" has 16 characters, so the payload of its record 41 is 17 bytes;
    // without a group, record 44 holds a single zero byte.
    return InfoRecord(39, QByteArray(1, '\0')) + InfoRecord(40, QByteArray(1, '\x01') + 'S') +
           InfoRecord(41, char(condition.size()) + condition) + InfoRecord(42, QByteArray(1, '\0')) +
           InfoRecord(43, QByteArray(1, '\x03')) + InfoRecord(44, char(group.size()) + group) +
           InfoRecord(45, QByteArray(23, '\0')) + InfoRecord(46, Le32(0)) + InfoRecord(35, "#");
}

QByteArray WpSectionsInfo(const QList<QByteArray>& fields, const QList<QByteArray>& sections)
{
    QByteArray info = InfoRecord(33, Le32(quint32(fields.size())));
    for (const QByteArray& field : fields)
        info += field;
    info += InfoRecord(33, Le32(quint32(sections.size())));
    for (const QByteArray& section : sections)
        info += section;
    return info;
}

// Section 0 on lines of its own around one text line.
QByteArray WpSectionsSection(const QByteArray& content)
{
    return Line({Field("{IDSectionB.0.-1.0}")}) + Line({Text(content)}) + Line({Field("{IDSectionE.0.-1.0}")});
}

QString WpSectionsText(const QString& path)
{
    TRtfDocument document;
    ReadWpOldDocument(path, document);
    return document.Body().toPlainText();
}

// Counts lines that hold a marker, not the markers: a line with an opening and a closing marker
// adds 1. A line that cannot be read adds nothing, and the loop ends once the stream is no longer
// Ok.
int WpSectionsMarkerRuns(const QString& path)
{
    TWPStream stream(path, false, 1, QIODevice::ReadOnly);
    stream.SkipHeader();
    int markers = 0;
    while (stream.Ok()) {
        TWpLineObj line;
        if (line.Read(stream))
            markers += line.MarkerPosition() > 0 ? 1 : 0;
    }
    return markers;
}

// dir comes first because both paths are initialised from it and members are initialised in the
// order of declaration. The files vanish with the struct, so it has to outlive their use.
struct WpSectionsFiles
{
    QTemporaryDir dir;
    QString document = dir.filePath("doc.hed");
    QString info = dir.filePath("doc.inf");
    bool Write(const QByteArray& body, const QByteArray& infoBytes, const QByteArray& definitions = {})
    {
        return vntest::WriteFileBytes(document, Header(1440, {"Arial"}, definitions) + body + EndOfDocument()) &&
               vntest::WriteFileBytes(info, infoBytes);
    }
};

} // namespace

class TstBigCollection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString()); }

    // Data fields take their value, running numbers count 1, 2 in reading order and start again at
    // the next update; the saved document shows the values between the kept markers.
    void fieldsAreFilledAndRunningNumbersRestart()
    {
        WpSectionsFiles files;
        // A closing marker carries the number of its opening marker plus 16384: {0.1.0} pairs with
        // {16384.1.0} and {1.1.0} with {16385.1.0}. The number is the position of the entry in the
        // info file, so 0 is NAVN and 1 is LNR.
        QVERIFY(files.Write(Line({Text("Name: "), Field("{0.1.0}"), Text("old"), Field("{16384.1.0}")}) +
                                Line({Field("{1.1.0}"), Field("{16385.1.0}")}) + Line({Field("{1.1.0}"), Field("{16385.1.0}")}),
                            WpSectionsInfo({WpSectionsFieldEntry(0, "NAVN"), WpSectionsFieldEntry(2, "LNR")}, {})));
        auto data = std::make_shared<WpFieldDataDouble>();
        data->texts[QStringLiteral("NAVN")] = QStringLiteral("Ola Nordmann");
        // The second round loads what the first one saved. A counter that ran on, or a value added
        // beside the old one, would give a different text here.
        for (int update = 0; update < 2; ++update) {
            TBigCollection collection(files.document, files.info, false, data);
            collection.Load();
            QVERIFY(collection.Evaluate());
            collection.Save();
            QCOMPARE(WpSectionsText(files.document), QStringLiteral("Name: Ola Nordmann\n1\n2"));
            QCOMPARE(WpSectionsMarkerRuns(files.document), 3);
        }
        QCOMPARE(data->updates, 2);
    }

    void conditionsDecideTheSection_data()
    {
        QTest::addColumn<QByteArray>("condition");
        QTest::addColumn<bool>("shown");
        // '9' sorts after '1', so "99" is greater than '100' as text; compared as numbers the
        // condition would fail and the section be left out.
        QTest::newRow("texts compare by bytes") << QByteArray("[BELOP,1] > '100'") << true;
        QTest::newRow("equal texts") << QByteArray("[BELOP,1] = '99'") << true;
        // 'a' AND 'b' is worked out first and gives $FALSE$, which equals the left side. With =
        // first, the comparison with 'a' would fail and the AND would make the whole condition
        // false.
        QTest::newRow("and binds tighter than =") << QByteArray("'$FALSE$' = 'a' AND 'b'") << true;
        QTest::newRow("or of comparisons in brackets") << QByteArray("('a' = 'b') or ('c' = 'd')") << false;
        QTest::newRow("trailing spaces") << QByteArray("'a' = 'b'    ") << false;
        QTest::newRow("greater or equal") << QByteArray("'b' \xF2 'b'") << true;
        QTest::newRow("empty condition shows") << QByteArray("") << true;
        // This row and the next lack an operand, so they have no result; such a condition leaves
        // the section visible.
        QTest::newRow("operator without operands shows") << QByteArray("= 'a'") << true;
        QTest::newRow("operator after one operand shows") << QByteArray("'a' = 'b' AND") << true;
    }
    void conditionsDecideTheSection()
    {
        QFETCH(QByteArray, condition);
        QFETCH(bool, shown);
        auto data = std::make_shared<WpFieldDataDouble>();
        data->texts[QStringLiteral("BELOP")] = QStringLiteral("99");
        // The section is put in directly instead of being loaded, so no file is needed and
        // IsVisible can be asked for index 0 without Evaluate.
        TBigCollection collection(QString(), QString(), false, data);
        TSection section;
        section.Condition = condition;
        section.HasCondition = true;
        section.ActionFalse = 3;
        collection.Sections().Entries.push_back(section);
        QCOMPARE(collection.IsVisible(0), shown);
    }

    void conditionOrderAndUnbalancedBracket()
    {
        // AND comes out as & ahead of =, so it is applied to B and C first, and = then compares A
        // with that result.
        QCOMPARE(WpConditionPostfix("A = B AND C"), (QList<QByteArray>{"A", "B", "C", "&", "="}));
        QVERIFY(!vntest::RaisedText([] { WpConditionPostfix("A = B)) OR C"); }).isEmpty());
    }

    // Two occurrences of one left-out section share one hidden copy, stored once; when the
    // condition holds again both get their content back.
    void leftOutSectionsShareOneHiddenCopy()
    {
        WpSectionsFiles files;
        QVERIFY(files.Write(Line({Text("Intro")}) + WpSectionsSection("Content") + WpSectionsSection("Content"),
                            WpSectionsInfo({}, {WpSectionsSectionEntry("[FLAG,1] = 'yes'")})));
        auto data = std::make_shared<WpFieldDataDouble>();
        data->texts[QStringLiteral("FLAG")] = QStringLiteral("no");
        {
            TBigCollection collection(files.document, files.info, false, data);
            collection.Load();
            collection.Evaluate();
            collection.Save();
        }
        // Each left-out section keeps the paragraph of its end marker.
        QCOMPARE(WpSectionsText(files.document), QStringLiteral("Intro\n\n"));
        data->texts[QStringLiteral("FLAG")] = QStringLiteral("yes");
        TBigCollection collection(files.document, files.info, false, data);
        collection.Load();
        QCOMPARE(collection.HiddenCopies().size(), size_t(1));
        // The intro line is object 0 and the sections are objects 1 and 2, which is why the loop
        // with its cast to a section type starts at 1.
        QCOMPARE(collection.Objects().size(), size_t(3));
        // Looked at before Evaluate, so loading by itself has to leave both sections unhidden.
        for (size_t i = 1; i < 3; ++i)
            QCOMPARE(static_cast<TRawSectionObj*>(collection.Objects()[i].get())->Hidden, 0);
        collection.Evaluate();
        collection.Save();
        // Seven paragraphs: Intro, then for each section the empty one of the opening marker,
        // Content, and the empty one of the closing marker.
        QCOMPARE(WpSectionsText(files.document), QStringLiteral("Intro\n\nContent\n\n\nContent\n"));
        QCOMPARE(collection.Sections().GetOccurrences(0), 2);
    }

    // Three group instances, of which only the second satisfies the condition: all three stay,
    // the first and third collapsed, and only the second's content is shown.
    void onlyTheVisibleGroupInstanceShows()
    {
        WpSectionsFiles files;
        QVERIFY(files.Write(WpSectionsSection("Item"), WpSectionsInfo({}, {WpSectionsSectionEntry("[G-A,1] = 'yes'", "G")})));
        auto data = std::make_shared<WpFieldDataDouble>();
        data->counts[QStringLiteral("G-11")] = 3;
        data->texts[QStringLiteral("G-A")] = QStringLiteral("no");
        data->texts[QStringLiteral("G-A/2")] = QStringLiteral("yes");
        TBigCollection collection(files.document, files.info, false, data);
        collection.Load();
        collection.Evaluate();
        auto* group = dynamic_cast<TMultSectionObj*>(collection.Objects().front().get());
        QVERIFY(group);
        QCOMPARE(group->Children.size(), size_t(3));
        const QList<bool> expanded{false, true, false};
        for (size_t i = 0; i < 3; ++i)
            QCOMPARE(static_cast<TSectionObj*>(group->Children[i].get())->Expanded, expanded[int(i)]);
        collection.Save();
        // Collapsed instances stay as objects but must add no content to the saved document.
        QCOMPARE(WpSectionsText(files.document).count(QStringLiteral("Item")), 1);
    }

    // A group without instances collapses into a hidden copy and comes back with two.
    void groupWithoutInstancesCollapsesAndComesBack()
    {
        WpSectionsFiles files;
        QVERIFY(files.Write(Line({Text("Before")}) + WpSectionsSection("Item"), WpSectionsInfo({}, {WpSectionsSectionEntry("", "G")})));
        auto data = std::make_shared<WpFieldDataDouble>();
        // Round one saves a document with no Item left in its text, so the two Items of round two
        // must come out of the hidden copy that the collapse stored.
        for (int count : {0, 2}) {
            data->counts[QStringLiteral("G-11")] = count;
            TBigCollection collection(files.document, files.info, false, data);
            collection.Load();
            collection.Evaluate();
            collection.Save();
            QCOMPARE(WpSectionsText(files.document).count(QStringLiteral("Item")), count);
            QCOMPARE(collection.HiddenCopies().size(), size_t(count == 0 ? 1 : 0));
        }
    }

    // With the strip flag the document loses its markers, its header still defines the names,
    // and the info file stays as it was.
    void stripFlagWritesNoMarkersAndNoInfoFile()
    {
        WpSectionsFiles files;
        const QByteArray info = WpSectionsInfo({WpSectionsFieldEntry(0, "NAVN")}, {});
        // Defines a marker name that the body does not use. It stands in the header before the
        // update, so the check for {9.1.0} below shows that saving writes the names afresh instead
        // of carrying the old ones over.
        const QByteArray stale = Record(62, Le16(10) + QByteArray(9, '\0')) + Record(63, Le16(10) + "{9.1.0}" + '\0');
        QVERIFY(files.Write(Line({Text("Name: "), Field("{0.1.0}"), Field("{16384.1.0}")}), info, stale));
        auto data = std::make_shared<WpFieldDataDouble>();
        data->texts[QStringLiteral("NAVN")] = QStringLiteral("Kari");
        TBigCollection collection(files.document, files.info, true, data);
        collection.Load();
        collection.Evaluate();
        collection.Save();
        QCOMPARE(WpSectionsText(files.document), QStringLiteral("Name: Kari"));
        QCOMPARE(WpSectionsMarkerRuns(files.document), 0);
        const QByteArray saved = vntest::FileBytes(files.document);
        // Both names share id 10, and the closing one has 0x4000 added: 10 + 0x4000 = 0x400A.
        QVERIFY(saved.contains(Record(63, Le16(10) + "{0.1.0}" + '\0')));
        QVERIFY(saved.contains(Record(63, Le16(0x400A) + "{16384.1.0}" + '\0')));
        QVERIFY(!saved.contains("{9.1.0}"));
        QCOMPARE(collection.FieldNameCount(), 0);
        QCOMPARE(vntest::FileBytes(files.info), info);
    }

    // The update of a field-data document through its model fills the fields from the manager's
    // data and writes the rich-text result.
    void modelUpdateFillsTheFields()
    {
        auto manager = std::make_shared<TWordProcessorModelManager>();
        auto data = std::make_shared<WpFieldDataDouble>();
        data->texts[QStringLiteral("NAVN")] = QStringLiteral("Konsern AS");
        manager->Settings().FieldDataSource = data;
        manager->Settings().OnGetDuzoRootId = [](TWpModel*) { return qint64(1); };
        TWordProcessorModel& model = manager->GetOrCreateModel(1, QString());
        model.Kind = 1;
        model.ResultIsRtf = true;
        QVERIFY(vntest::WriteFileBytes(model.OlderFile(), Header(1440) + Line({Text("Firma: "), Field("{0.1.0}"), Field("{16384.1.0}")}) +
                                                             EndOfDocument()));
        QVERIFY(vntest::WriteFileBytes(model.SourceFile(), WpSectionsInfo({WpSectionsFieldEntry(0, "NAVN")}, {})));
        QVERIFY(model.Update());
        QVERIFY(model.IdInfo.Compiled);
        QCOMPARE(model.IdInfo.FieldNameCount, 1);
        QCOMPARE(WpSectionsText(model.OlderFile()), QStringLiteral("Firma: Konsern AS"));
        // Finding the words in one piece also shows that no marker is left between the label and
        // the value.
        QVERIFY(vntest::FileBytes(model.ResultFile()).contains("Firma: Konsern AS"));
    }

    // Without the host's field data nothing is updated and the document keeps its values.
    void updateWithoutFieldDataKeepsTheDocument()
    {
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        auto manager = std::make_shared<TWordProcessorModelManager>();
        manager->Settings().OnGetDuzoRootId = [](TWpModel*) { return qint64(1); };
        TWordProcessorModel& model = manager->GetOrCreateModel(1, QString());
        model.Kind = 1;
        model.Title = QStringLiteral("Letter");
        const QByteArray document = Header(1440) + Line({Field("{0.1.0}"), Text("Kept"), Field("{16384.1.0}")}) + EndOfDocument();
        QVERIFY(vntest::WriteFileBytes(model.OlderFile(), document));
        QVERIFY(vntest::WriteFileBytes(model.SourceFile(), WpSectionsInfo({WpSectionsFieldEntry(0, "NAVN")}, {})));
        QVERIFY(!model.Update());
        // Taken down before the remaining checks, since a failing QVERIFY leaves the method at
        // once. The recorded messages stay readable through the local pointer.
        SetMessageHandler(nullptr);
        QVERIFY(messages->shown.isEmpty());
        QVERIFY(!model.IdInfo.Compiled);
        QCOMPARE(vntest::FileBytes(model.OlderFile()), document);
    }
};

VN_TEST_CLASS(TstBigCollection);
#include "tst_BigCollection.moc"
