/*
 * Runs the compile step for the older word-processor format against small documents built in the
 * tests. A data double answers the compiler's questions about field values and sections from maps,
 * which a test fills before it starts a run. The numbering and section tests share one helper that
 * writes a source file, compiles it and reads the target back as plain text. The number-format
 * test calls the expansion directly, and the model test reaches the compiler through a model's
 * update, with the double wrapped in an object that records opening and closing.
 */
#include "wordproc/older/WpCompile.h"

#include "WpOldTestFiles.h"
#include "common/TestSupport.h"
#include "docgen/RtfDocument.h"
#include "docgen/WpSettings.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/older/WpOldRtf.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace wpoldtest;

namespace {

// The document's data from a table: values by id, in a repetition "id/n" of the innermost loop;
// section sizes by name, and which sections loop.
class WpCompileDataDouble : public TProtoQfIdInterFace
{
public:
    // Keys are field ids as the marker writes them, with the # and the dot, while counts and loops
    // go by the bare section name: "#Name." here, "Rep" there.
    QMap<QString, QString> values;
    QMap<QString, int> counts;
    QStringList loops;

    bool SelectByDocumentId(int, int) override { return true; }
    bool SelectByVlmId(int, int) override { return true; }
    bool Prepare() override { return true; }
    void Finish() override {}
    std::optional<QString> FieldText(const TSectionScopeList* scopes, const QString& id, int) override
    {
        // Only the innermost scope enters the key, so "#Amount." in the second repetition of a
        // loop looks up "#Amount./2", whatever loops lie around it.
        QString key = id;
        if (scopes && !scopes->empty())
            key += u'/' + QString::number(scopes->back().Value);
        // A missing key gives no value rather than an empty text, so the two stay distinct for the
        // caller.
        if (!values.contains(key))
            return std::nullopt;
        return values.value(key);
    }
    std::optional<QString> FieldTextAt(int, const QString&, int) override { return std::nullopt; }
    int ListItemCount(const QString&) override { return 1; }
    int FieldWidth(const QString&) override { return 0; }
    bool IsSectionField(const QString& id) override { return loops.contains(id); }
    int SectionCount(const TSectionScopeList*, const QString& id) override { return counts.value(id); }
    bool HasSection(const TSectionScopeList* scopes, const QString& id, int index) override
    {
        // With a count of 2, index 2 still exists and 3 does not. A name that is not in the map
        // counts 0, so even index 1 is refused.
        return index <= SectionCount(scopes, id);
    }
    bool DataKindIs21(const QString&) override { return false; }
};

// A compile-data object over the double.
class WpCompileDataObject : public IWpCompileData
{
public:
    WpCompileDataDouble data;
    bool opened = false;
    bool closed = false;
    void SetSeparators(QChar, QChar) override {}
    // Notes the call and reports success in one step; the model test reads the flag after the
    // update.
    bool Open(qint64, qint32) override { return opened = true; }
    bool Ready() override { return true; }
    void Close() override { closed = true; }
    TProtoQfIdInterFace& Data() override { return data; }
};

// The text "old" stands where the value goes. No expected result contains it, which shows that it
// is removed even when the field gives no text.
QByteArray WpCompileField(const QByteArray& marker)
{
    return Line({Field(marker), Text("old"), Field("#end[E]")});
}

// Paragraphs come back joined by newlines, so an empty paragraph shows up as two newlines in a
// row.
QString WpCompileRun(const QByteArray& body, WpCompileDataDouble& data)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("s.hed");
    const QString target = dir.filePath("t.hed");
    // A failed write returns a text that no test expects, so the caller's comparison fails with a
    // readable reason.
    if (!vntest::WriteFileBytes(source, Header(0) + body + EndOfDocument()))
        return QStringLiteral("not written");
    TWpCompile compile(data.Selection());
    compile.Compile(source, target, false, data);
    TRtfDocument document;
    ReadWpOldDocument(target, document);
    return document.Body().toPlainText();
}

} // namespace

class TstWpCompile : public QObject
{
    Q_OBJECT

private slots:
    // Numbering fields count per level through the whole document: a level-1 number sets the
    // deeper levels back, a reset starts all over, and a level or counter outside 1-9 gives no
    // text and counts nothing.
    void numberingFieldsCountPerLevel()
    {
        // Ten markers give ten paragraphs. The second level-1 number turns 1.2 into 2 and the next
        // level-2 number into 2.1. Level 10 and counter 0 each leave an empty paragraph, and the
        // 2.2 after them shows that neither was counted. After the reset the last field is 1
        // again, written as the letter a.
        QByteArray body;
        for (const char* marker : {"#Nr.[F N:1;%1#]", "#Nr.[F N:2;%1#.%2#]", "#Nr.[F N:2;%1#.%2#]", "#Nr.[F N:1]",
                                         "#Nr.[F N:2;%1#.%2#]", "#Nr.[F N:10;%1#]", "#Nr.[F N:2;%0#]",
                                         "#Nr.[F N:2;%1#.%2#]", "#Nr.[F R]", "#Nr.[F N:1;(%1a)]"})
            body += WpCompileField(marker);
        WpCompileDataDouble data;
        QCOMPARE(WpCompileRun(body, data), QStringLiteral("1\n1.1\n1.2\n2\n2.1\n\n\n2.2\n\n(a)"));
    }

    void expandedNumberFormats_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("text");
        // With the counters 3 and 2, %1A writes the third capital letter and %2a the second small
        // one.
        QTest::newRow("letters") << QByteArray("%1A-%2a") << QByteArray("C-b");
        QTest::newRow("unknown type gives nothing") << QByteArray("x%1?y") << QByteArray("xy");
        QTest::newRow("percent without digit") << QByteArray("100%") << QByteArray("100%");
        QTest::newRow("cut to 60") << QByteArray(70, 'z') << QByteArray(60, 'z');
    }
    void expandedNumberFormats()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, text);
        QCOMPARE(WpExpandNumberFormat(format, TWpCounters{3, 2}), text);
    }

    // Data fields take their value (in each repetition of a loop); a loop without instances and a
    // section without any write only their end marker's paragraph.
    void sectionsRepeatOrDrop()
    {
        const QByteArray loop = Line({Field("Rep.[B]")}) + WpCompileField("#Amount.[F]") + Line({Field("Rep.[E]")});
        const QByteArray once = Line({Field("Once.[B]")}) + Line({Text("Inside")}) + Line({Field("Once.[E]")});
        const QByteArray body = WpCompileField("#Name.[F]") + loop + once + Line({Text("After")});
        WpCompileDataDouble data;
        data.values[QStringLiteral("#Name.")] = QStringLiteral("Group AS");
        data.values[QStringLiteral("#Amount./1")] = QStringLiteral("10");
        data.values[QStringLiteral("#Amount./2")] = QStringLiteral("20");
        data.loops << QStringLiteral("Rep");
        data.counts[QStringLiteral("Rep")] = 2;
        data.counts[QStringLiteral("Once")] = 1;
        // The empty paragraphs come from the section markers: three around the two amounts, then
        // one before and one after "Inside".
        QCOMPARE(WpCompileRun(body, data), QStringLiteral("Group AS\n\n10\n\n20\n\n\nInside\n\nAfter"));
        // The amounts stay in the map, but without a repetition nothing asks for them. Each of the
        // two sections shrinks to a single empty paragraph.
        data.counts[QStringLiteral("Rep")] = 0;
        data.counts[QStringLiteral("Once")] = 0;
        QCOMPARE(WpCompileRun(body, data), QStringLiteral("Group AS\n\n\nAfter"));
    }

    // The update of a kind-2 document compiles its source with the host's data into the older
    // file and the rich-text result, and closes the data again.
    void modelUpdateCompilesTheSource()
    {
        auto manager = std::make_shared<TWordProcessorModelManager>();
        auto data = std::make_shared<WpCompileDataObject>();
        data->data.values[QStringLiteral("#Name.")] = QStringLiteral("Group AS");
        // The lambda shares ownership of the data object, and the test keeps its own reference to
        // read the flags after the update. Any kind but 2 gets no data.
        manager->Settings().OnGetCompileData = [data](int kind) { return kind == 2 ? data : nullptr; };
        manager->Settings().OnGetDuzoRootId = [](TWpModel*) { return qint64(1); };
        TWordProcessorModel& model = manager->GetOrCreateModel(1, QString());
        model.Kind = 2;
        model.ResultIsRtf = true;
        const QByteArray source = Header(0) + Line({Text("To "), Field("#Name.[F]"), Text("old"), Field("#Name.[E]")}) + EndOfDocument();
        QVERIFY(vntest::WriteFileBytes(model.SourceFile(), source));
        QVERIFY(model.Update());
        QVERIFY(data->opened && data->closed);
        QVERIFY(model.IdInfo.Compiled);
        // The source must stay untouched, since the compiled document goes to the older file.
        QCOMPARE(vntest::FileBytes(model.SourceFile()), source);
        TRtfDocument document;
        ReadWpOldDocument(model.OlderFile(), document);
        QCOMPARE(document.Body().toPlainText(), QStringLiteral("To Group AS"));
        QVERIFY(vntest::FileBytes(model.ResultFile()).contains("To Group AS"));
    }
};

VN_TEST_CLASS(TstWpCompile);
#include "tst_WpCompile.moc"
