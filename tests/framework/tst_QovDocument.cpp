/*
 * Follows overview documents from their creation in a root through saving, loading and printing.
 * The root hands out their ids, and Overviews picks them out of its items again by type. A record
 * in the binary form is built byte by byte with Record and read with ReadQovRecord, while printing
 * is observed through a printer that turns each call into a log entry. The application code,
 * version, password and registration of the document type are global, so init sets them up before
 * each test.
 */
#include "common/TestSupport.h"
#include "FrameworkTestSupport.h"

#include "framework/DefaultStorageManager.h"
#include "framework/QovDocument.h"
#include "framework/TvBasic.h"
#include "System/Base/ZolGlobal.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using frametest::TestApp;
using vntest::RaisedText;

namespace {

class RecordingPagePrinter : public IPagePrinter
{
public:
    void BeginPage(const QString& title, int copies) override { log << QStringLiteral("page %1 x%2").arg(title).arg(copies); }
    void TextLine(const QString& text, int style) override { log << QStringLiteral("%1:%2").arg(style).arg(text); }
    void NewRow() override { log << QStringLiteral("row"); }
    void Print() override { log << QStringLiteral("print"); }
    QStringList log;
};

// Lays out four bytes of id, one of engine class, four of length and then the text, with the
// numbers in little-endian order. Id 5, class 2, length 3 and "abc" give 05 00 00 00 02 03 00 00
// 00 61 62 63. The length is an argument of its own so that it can disagree with the text.
QByteArray Record(qint32 id, quint8 engineClass, qint32 length, const QByteArray& text)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(id, bytes.data());
    bytes.append(char(engineClass));
    QByteArray len(4, '\0');
    qToLittleEndian(length, len.data());
    return bytes + len + text;
}

// Keeps the order in which ForEach visits the items, which the tests rely on when they take
// docs[0] and docs[1]. The pointers are of use only while the root is open.
std::vector<TQOVDocument*> Overviews(TSeRoot& root)
{
    std::vector<TQOVDocument*> found;
    root.ForEach([&](TObject* item) {
        if (auto* doc = dynamic_cast<TQOVDocument*>(item))
            found.push_back(doc);
    });
    return found;
}

} // namespace

class TstQovDocument : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        SetCurrentDocumentPassword(QString());
        RegisterQovDocument();
    }
    // Takes back the registration from init, so that each test starts with a new one.
    void cleanup() { UnregisterQovDocument(); }

    void overviewsSurviveAReopen()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("group.vtr"));
        auto app = TProtoPlatForm::Create<TestApp>();
        auto* root = static_cast<TSeRoot*>(app->OpenNewRoot());
        // The text holds markup characters and a letter outside ASCII, which would come back
        // damaged if saving did not escape or encode them. The return value is the id given out.
        QCOMPARE(root->NewQovDocument(3, QStringLiteral("Balanse <&> ø")), 0);
        QCOMPARE(root->NewQovDocument(7, QString()), 1);
        QVERIFY(TDefaultStorageManager::SaveDocument(root, file));
        // Closed before the file is loaded, so that what is compared below comes from the file and
        // not from the objects saved.
        app->CloseRoot(root->RootId());
        TSeRoot* reopened = LoadDocumentFile(file, false);
        const std::vector<TQOVDocument*> docs = Overviews(*reopened);
        QCOMPARE(docs.size(), size_t(2));
        QCOMPARE(docs[0]->Id(), 0);
        QCOMPARE(int(docs[0]->EngineClass()), 3);
        QCOMPARE(docs[0]->Text(), QStringLiteral("Balanse <&> ø"));
        QCOMPARE(docs[1]->Id(), 1);
        QCOMPARE(int(docs[1]->EngineClass()), 7);
        QCOMPARE(docs[1]->Text(), QString());
        QCOMPARE(docs[0]->DocType(), kDocTypeQovDocument);
    }

    void anExistingIdStays()
    {
        auto app = TProtoPlatForm::Create<TestApp>();
        auto* root = static_cast<TSeRoot*>(app->OpenNewRoot());
        root->GetQovDocument(4, 1, QStringLiteral("first"));
        // Id 4 is taken, so the existing document is returned and the class 9 and the new text are
        // ignored.
        auto* again = static_cast<TQOVDocument*>(root->GetQovDocument(4, 9, QStringLiteral("second")));
        QCOMPARE(again->Text(), QStringLiteral("first"));
        QCOMPARE(int(again->EngineClass()), 1);
        QCOMPARE(Overviews(*root).size(), size_t(1));
    }

    // A new overview takes the lowest id none has, also below or between those taken.
    void aNewOverviewTakesTheLowestFreeId()
    {
        auto app = TProtoPlatForm::Create<TestApp>();
        auto* root = static_cast<TSeRoot*>(app->OpenNewRoot());
        for (const int id : {1, 2, 4, 40})
            root->GetQovDocument(id, 1, QString());
        // With 1, 2, 4 and 40 taken, the answers are 0, then 3 from the gap, then 5. The 40 does
        // not push the next id to 41.
        QCOMPARE(root->NewQovDocument(1, QString()), 0);
        QCOMPARE(root->NewQovDocument(1, QString()), 3);
        QCOMPARE(root->NewQovDocument(1, QString()), 5);
    }

    void legacyRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("text") << Record(5, 2, 3, "abc") << "abc" << "";
        QTest::newRow("empty text") << Record(5, 2, 0, "") << "" << "";
        // The header promises ten bytes of text but three follow.
        QTest::newRow("length beyond the stream") << Record(5, 2, 10, "abc") << "" << "Read beyond end of stream";
        // Two bytes end inside the id. The size has to be given, as a literal with a zero byte in
        // it would otherwise be cut there.
        QTest::newRow("truncated header") << QByteArray("\x05\x00", 2) << "" << "Read beyond end of stream";
    }
    void legacyRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        // Starts with values that differ from those in the records, so a match proves that the
        // field was read.
        TQOVDocument doc(0, 0, QStringLiteral("before"));
        QCOMPARE(RaisedText([&] { ReadQovRecord(doc, stream); }), error);
        // The fields are compared only after a good read; what a failed one leaves behind is not
        // laid down here.
        if (error.isEmpty()) {
            QCOMPARE(doc.Id(), 5);
            QCOMPARE(int(doc.EngineClass()), 2);
            QCOMPARE(doc.Text(), text);
        }
    }

    void printsTheListWithHeaderStyles()
    {
        TTvMessageHooks hooks;
        // Builds the text from the number and parameters alone, so the expected lines do not
        // depend on the wording of real messages.
        hooks.Text = [](int number, const QStringList& parameters, int, QString&, QString& text) {
            text = QStringLiteral("#%1(%2)").arg(number).arg(parameters.join(QLatin1Char(',')));
        };
        SetTvMessageHooks(hooks);
        RecordingPagePrinter printer;
        SetPagePrinter(&printer);
        TQOVDocument doc(1, 3, QStringLiteral("Saldo"));
        doc.PrintOverview({QStringLiteral("line 1"), QStringLiteral("line 2")});
        // The global pointer refers to a local object, and a failed QCOMPARE leaves the function
        // at once. Printer and hooks are therefore taken back before the first comparison.
        SetPagePrinter(nullptr);
        SetTvMessageHooks({});
        // One page, two header lines and two rows make five, each of the two lines adds itself and
        // a row, and print is the tenth.
        QCOMPARE(printer.log.size(), 10);
        QCOMPARE(printer.log[0], QStringLiteral("page #10313(Saldo) x1"));
        QCOMPARE(printer.log[1], QStringLiteral("101:#10313(Saldo)"));
        // Only the start is compared, which leaves the parameters of this header line open.
        QVERIFY(printer.log[2].startsWith(QStringLiteral("101:#10314(")));
        QCOMPARE(printer.log.mid(3), (QStringList{"row", "row", "100:line 1", "row", "100:line 2", "row", "print"}));
    }
};

VN_TEST_CLASS(TstQovDocument);
#include "tst_QovDocument.moc"
