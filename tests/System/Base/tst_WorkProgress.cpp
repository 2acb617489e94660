#include "common/TestSupport.h"
#include "System/Base/WorkProgress.h"

#include <QTest>

namespace {

// What the window of a run heard, as "fraction text"; it asks to cancel at update `cancelAt`.
struct RecordingWindows
{
    QStringList updates;
    int made = 0;
    int cancelAt = -1;
    bool cancelOffered = true;
};

class RecordingWindow : public IWorkProgressWindow
{
public:
    explicit RecordingWindow(RecordingWindows& record) : m_record(record) {}
    bool Update(double fraction, const QString& text) override
    {
        m_record.updates << QStringLiteral("%1 %2").arg(fraction, 0, 'f', 3).arg(text).trimmed();
        return m_record.updates.size() != m_record.cancelAt;
    }
    void OfferNoCancel() override { m_record.cancelOffered = false; }

private:
    RecordingWindows& m_record;
};

void InstallRecording(RecordingWindows& record)
{
    SetWorkProgressWindowFactory([&record](const QString&) {
        ++record.made;
        return std::make_unique<RecordingWindow>(record);
    });
}

} // namespace

class TstWorkProgress : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { SetWorkProgressWindowFactory(nullptr); }

    // Parts take their share of the part they are made in, from where it stands; a step inside
    // a part places the bar within it, and a part's text holds for the parts inside it. A run
    // begun inside a run is part of it and makes no window of its own.
    void partsPlaceTheBar()
    {
        RecordingWindows record;
        InstallRecording(record);
        {
            TWorkProgress run(QStringLiteral("Åpner"));
            {
                const TWorkProgressPart a(0.5, QStringLiteral("A"));
                WorkProgressAt(1, 2);
            }
            {
                const TWorkProgressPart b(0.4, QStringLiteral("B"));
                {
                    TWorkProgress inner(QStringLiteral("Indre"));
                    const TWorkProgressPart c(0.5);
                    WorkProgressAt(1, 1);
                }
                WorkProgressAt(3, 4);
            }
            const TWorkProgressPart rest(1.0);
            WorkProgressAt(1, 0);
        }
        // A: 0 to 0.5, halfway 0.25. B: 0.5 to 0.9; C: half of B's 0.4 from 0.5, to 0.7;
        // three quarters of B 0.5 + 0.3 = 0.8. The rest: 0.9 to 1, a step of no total stays at 0.9.
        QCOMPARE(record.updates, (QStringList{"0.000 A", "0.250 A", "0.500 B", "0.500 B", "0.700 B", "0.800 B",
                                              "0.900", "0.900"}));
        QCOMPARE(record.made, 1);
        // Outside a run a step costs nothing and shows nothing.
        WorkProgressAt(1, 2);
        QCOMPARE(record.updates.size(), 8);
    }

    // The window's cancel stops the work at that step and at every later one of the run; the
    // next run starts afresh.
    void cancelStopsTheRun()
    {
        RecordingWindows record;
        record.cancelAt = 2;
        InstallRecording(record);
        {
            TWorkProgress run(QStringLiteral("Åpner"));
            const TWorkProgressPart part(1.0, QStringLiteral("A"));
            QVERIFY_THROWS_EXCEPTION(EWorkCancelled, WorkProgressAt(1, 4));
            QVERIFY_THROWS_EXCEPTION(EWorkCancelled, WorkProgressAt(2, 4));
            QVERIFY_THROWS_EXCEPTION(EWorkCancelled, TWorkProgressPart(0.5));
        }
        QCOMPARE(record.updates, (QStringList{"0.000 A", "0.250 A"}));
        TWorkProgress again(QStringLiteral("Åpner"));
        WorkProgressAt(1, 2);
        QCOMPARE(record.updates.last(), QStringLiteral("0.500"));
        QVERIFY(record.cancelOffered);
    }

    // Work that cannot stop halfway tells its window to offer no cancel, and runs to its end even
    // when the window asks to cancel all the same.
    void runWithoutCancel()
    {
        RecordingWindows record;
        record.cancelAt = 2;
        InstallRecording(record);
        {
            TWorkProgress run(QStringLiteral("Nytt regnskapsår"), TWorkCancel::NotOffered);
            QVERIFY(!record.cancelOffered);
            const TWorkProgressPart part(1.0, QStringLiteral("A"));
            WorkProgressAt(1, 4);
            WorkProgressAt(2, 4);
            const TWorkProgressPart rest(1.0);
        }
        QCOMPARE(record.updates, (QStringList{"0.000 A", "0.250 A", "0.500 A", "0.500 A"}));
    }
};

VN_TEST_CLASS(TstWorkProgress);
#include "tst_WorkProgress.moc"
