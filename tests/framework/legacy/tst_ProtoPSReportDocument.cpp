/*
 * Checks that a report document passes export and print requests on to its observers, and that it
 * reports no root id even when it sits under a root.
 */
#include "common/TestSupport.h"
#include "framework/legacy/ProtoPSReportDocument.h"

#include <QTest>
#include <vector>

namespace {

struct RecordingMonitor : IGroupNotification
{
    std::vector<std::pair<int, std::intptr_t>> events;
    // Keeps the events in the order they arrive, so the test also covers their order.
    void Notify(TProtoGroup*, int event, std::intptr_t data) override { events.emplace_back(event, data); }
};

} // namespace

class TstProtoPSReportDocument : public QObject
{
    Q_OBJECT
private slots:
    void exportAndPrintReachTheMonitors()
    {
        TProtoPSReportDocument document;
        RecordingMonitor monitor;
        document.AddObserver(&monitor, QStringLiteral("TPreviewMonitor"));
        document.RequestExport();
        document.RequestPrint();
        // The monitor is destroyed before the document, so it is taken off the list first.
        document.RemoveObserver(&monitor);
        // Export arrives as event 1 and print as event 2, both with data 0.
        const std::vector<std::pair<int, std::intptr_t>> expected{{1, 0}, {2, 0}};
        QCOMPARE(monitor.events, expected);
    }

    void belongsToNoDocumentFile()
    {
        TProtoRoot root;
        auto* document = new TProtoPSReportDocument;
        root.AddChild(document);
        QCOMPARE(document->DocType(), std::uint8_t(18));
        QCOMPARE(document->RootId(), -1);
        QCOMPARE(GroupRootId(document), -1);
    }
};

VN_TEST_CLASS(TstProtoPSReportDocument);
#include "tst_ProtoPSReportDocument.moc"
