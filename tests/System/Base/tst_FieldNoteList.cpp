#include "common/TestSupport.h"

#include "System/Base/FieldNoteList.h"

#include <QTest>

namespace {

// A note on a value held by the test; clearing the value marks it cleared.
class ValueNote : public TFieldNote
{
public:
    double value = 800;
    bool cleared = false;
    QStringList* log = nullptr;

    void SetFieldValue(double v) override
    {
        value = v;
        if (log)
            *log << QStringLiteral("set %1").arg(v);
    }
    double GetFieldValue() override { return value; }
    void ClearField() override
    {
        cleared = true;
        if (log)
            *log << QStringLiteral("clear");
    }
};

class LoggingList : public TFieldNoteList
{
public:
    QStringList log;
    void Save() override { log << QStringLiteral("save"); }
    std::unique_ptr<TFieldNoteShowOptions> CreateShowOptions(const IFieldNotePtr& note, const TFieldNotePrintEvent& onPrint,
                                                             const TPrintFieldNoteHeader& onPrintHeader) override
    {
        return std::make_unique<TFieldNoteShowOptions>(true, onPrint, onPrintHeader,
                                                       qint64(note->GetFieldValue() * 10000), TTransferType::ttAlwaysAsk);
    }
};

} // namespace

class TstFieldNoteList : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SetFieldNoteDialog({}); }

    // The dialog's transfer decision: S is the new sum, S0 the sum on opening, V the field's value.
    void transferDecision_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("valueIsSum");
        QTest::addColumn<QString>("expected"); // "yes"/"no" without a question, "ask" when asked
        const char* const names[] = {"transfer", "always ask", "never"};
        // Expected outcomes, per type, for (changed, lines, V = S) in the order of the loop below.
        const char* const outcomes[3][8] = {
            // changed+lines+V=S, changed+lines, changed+V=S, changed, same+lines+V=S, same+lines, same+V=S, same
            {"yes", "yes", "yes", "yes", "no", "ask", "no", "no"},
            {"yes", "ask", "yes", "yes", "no", "ask", "no", "no"},
            {"no", "no", "no", "no", "no", "no", "no", "no"},
        };
        for (int type = 0; type < 3; ++type) {
            int i = 0;
            for (bool changed : {true, false})
                for (bool lines : {true, false})
                    for (bool valueIsSum : {true, false}) {
                        QTest::addRow("%s, %s, %s, %s", names[type], changed ? "changed" : "unchanged",
                                      lines ? "lines" : "no lines", valueIsSum ? "V = S" : "V != S")
                            << type << changed << lines << valueIsSum << QString::fromLatin1(outcomes[type][i++]);
                    }
        }
    }
    void transferDecision()
    {
        QFETCH(int, type);
        QFETCH(bool, changed);
        QFETCH(bool, lines);
        QFETCH(bool, valueIsSum);
        QFETCH(QString, expected);
        const qint64 s = 17505000;
        const qint64 s0 = changed ? 15000000 : s;
        const qint64 v = valueIsSum ? s : 8000000;
        for (bool answer : {true, false}) {
            bool asked = false;
            const bool transfer = DecideFieldNoteTransfer(TTransferType(type), s, s0, v, false, lines, [&] {
                asked = true;
                return answer;
            });
            QCOMPARE(asked, expected == u"ask");
            QCOMPARE(transfer, expected == u"yes" || (expected == u"ask" && answer));
        }
    }

    // With ttAlwaysAsk an empty note never asks: it transfers when the sum changed.
    void emptyNoteAlwaysAsk()
    {
        int questions = 0;
        const auto ask = [&] { return ++questions > 0; };
        QVERIFY(DecideFieldNoteTransfer(TTransferType::ttAlwaysAsk, 0, 5, 9, true, false, ask));
        QVERIFY(!DecideFieldNoteTransfer(TTransferType::ttAlwaysAsk, 0, 0, 9, true, false, ask));
        QCOMPARE(questions, 0);
    }

    // What EditNote does with the note, the field and the list after the dialog.
    void editNote_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<int>("content"); // 0 emptied, 1 comment only, 2 lines, 3 lines summing to 0
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("count");
        QTest::newRow("emptied: deleted and saved") << true << false << 0 << false << "save" << 0;
        QTest::newRow("comment only, no transfer: value kept") << true << false << 1 << false << "save" << 1;
        QTest::newRow("comment only, transfer: field cleared") << true << false << 1 << true << "clear save" << 1;
        QTest::newRow("lines, transfer") << true << false << 2 << true << "set 1750.5 save" << 1;
        QTest::newRow("lines, no transfer") << true << false << 2 << false << "save" << 1;
        QTest::newRow("lines summing to 0, no transfer: value kept") << true << false << 3 << false << "save" << 1;
        QTest::newRow("cancelled, new note removed") << false << true << 2 << false << "" << 0;
        QTest::newRow("cancelled, existing note kept") << false << false << 2 << false << "" << 1;
    }
    void editNote()
    {
        QFETCH(bool, saved);
        QFETCH(bool, isNew);
        QFETCH(int, content);
        QFETCH(bool, transfer);
        LoggingList list;
        auto note = std::make_shared<ValueNote>();
        note->log = &list.log;
        note->SetTitle(QStringLiteral("old"));
        list.Add(note);
        SetFieldNoteDialog([&](const IFieldNotePtr& n, TFieldNoteShowOptions& options, bool showAttached) {
            if (showAttached)
                return false;
            n->Clear();
            if (content == 1)
                n->SetComment(QStringLiteral("only a comment"));
            if (content == 2) {
                n->AddItem({QStringLiteral("Jan"), 1500});
                n->AddItem({QStringLiteral("Feb"), 250.5});
            }
            if (content == 3)
                n->AddItem({QStringLiteral("Jan"), 0});
            options.Transfer = transfer;
            options.Value = n->GetObject()->ItemSum();
            return saved;
        });
        list.ShowNote(note, isNew, {}, {});
        QTEST(list.log.join(u' '), "log");
        QTEST(list.Count(), "count");
        QCOMPARE(note->value, transfer && content == 2 ? 1750.5 : 800.0);
        QCOMPARE(note->Owner(), &list);
    }

    // A note's mark reaches its list; clearing the list's mark clears every note's.
    void modifiedMarks()
    {
        LoggingList list;
        auto note = std::make_shared<ValueNote>();
        list.Add(note);
        note->SetModified(true);
        QVERIFY(list.Modified());
        list.SetModified(false);
        QVERIFY(!note->Modified());
    }

    // A plain note answers the annotated-value operations with the abstract error; Assign refuses
    // an object of another class.
    void plainNoteFailures()
    {
        auto note = std::make_shared<TFieldNote>();
        QVERIFY(vntest::RaisedText([&] { note->SetFieldValue(1); }).contains(QStringLiteral("Abstract")));
        QVERIFY(vntest::RaisedText([&] { note->Clone(); }).contains(QStringLiteral("Abstract")));
        QVERIFY(vntest::RaisedText([&] { note->ShowEditor({}, {}); }).startsWith(QStringLiteral("TFieldNote.ShowEditor")));
    }

    void listListOwnsItsLists()
    {
        auto* borrowed = new LoggingList;
        {
            TFieldNoteListList lists;
            lists.AddList(std::make_unique<LoggingList>());
            lists.AddList(borrowed, false);
            QCOMPARE(lists.Count(), 2);
            QCOMPARE(lists.GetList(1), borrowed);
        }
        delete borrowed; // still alive: the list of lists did not own it
    }
};

VN_TEST_CLASS(TstFieldNoteList);
#include "tst_FieldNoteList.moc"
