/*
 * Exercises TDgdHistory through its XML form. A test feeds text to LoadFromStream by way of an
 * in-memory buffer or fills a history by hand, looks at the node, version and group lists, and may
 * save it again to compare the written text with a literal. The helpers turn a history into bytes,
 * bytes into a history and the versions into short strings. Each test makes its own history, so no
 * order between them matters. The NodeDeletedUpdated mark on the root decides whether a load still
 * moves node deletions onto versions.
 */
#include "common/TestSupport.h"
#include "docgen/DgdHistory.h"

#include <QBuffer>
#include <QTest>

namespace {

QByteArray HistorySaved(const TDgdHistory& history)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    history.SaveToStream(buffer);
    return buffer.data();
}

void HistoryLoad(TDgdHistory& history, const QByteArray& text)
{
    QBuffer buffer;
    // The data has to be set while the buffer is closed: QBuffer ignores setData once it is open,
    // and the load would then read an empty stream.
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    history.LoadFromStream(buffer);
}

QString HistoryBody(const QByteArray& saved)
{
    // Cuts away what stands before the root element, such as an XML declaration, and the line end
    // after it. If the element is missing, indexOf gives -1 and mid(-1) returns the whole text, so
    // a failed comparison still shows what was written.
    const QString text = QString::fromUtf8(saved);
    return text.mid(text.indexOf(QStringLiteral("<history-data"))).trimmed();
}

QString HistoryVersionItem(const QString& node, const QString& version, const QString& attributes = {})
{
    // The arg() overload with several strings fills all places in one pass, so a percent sign
    // inside a value is not expanded again.
    return QStringLiteral("<version-item%1><node-id>%2</node-id><version>%3</version></version-item>")
        .arg(attributes, node, version);
}

QStringList HistoryVersionOrder(const TDgdHistory& history)
{
    QStringList order;
    // Node, version and deleted flag end up in one string, as in "A 1.1 deleted", so one list
    // comparison checks the order and the flags together.
    for (const TDgdHistory::TVersion& version : history.Versions())
        order << version.NodeId + u' ' + version.Version + (version.Deleted ? QStringLiteral(" deleted") : QString());
    return order;
}

} // namespace

class TstDgdHistory : public QObject
{
    Q_OBJECT

private slots:
    void emptyHistorySavesOnlyTheMark()
    {
        TDgdHistory history;
        QCOMPARE(HistoryBody(HistorySaved(history)), QStringLiteral("<history-data NodeDeletedUpdated=\"1\"/>"));
    }

    void versionsSortNumericallyNewestFirst()
    {
        // The items are given as 1.2, 2.0, 1.10. Compared as text, 1.10 would fall below 1.2;
        // compared by number, minor 10 is above minor 2, which gives 2.0, 1.10, 1.2.
        TDgdHistory history;
        HistoryLoad(history, QStringLiteral("<history-data NodeDeletedUpdated=\"1\"><version-list>%1%2%3</version-list></history-data>")
                          .arg(HistoryVersionItem(QStringLiteral("A"), QStringLiteral("1.2")),
                               HistoryVersionItem(QStringLiteral("A"), QStringLiteral("2.0")),
                               HistoryVersionItem(QStringLiteral("A"), QStringLiteral("1.10")))
                          .toUtf8());
        QCOMPARE(HistoryVersionOrder(history), (QStringList{QStringLiteral("A 2.0"), QStringLiteral("A 1.10"), QStringLiteral("A 1.2")}));
        QCOMPARE(history.FindNewestVersion(QStringLiteral("A"))->Version, QStringLiteral("2.0"));
        // A node without versions gives a null pointer, so a caller has to test the result before
        // reading from it.
        QCOMPARE(history.FindNewestVersion(QStringLiteral("B")), nullptr);
        // Written in that order, every flag attribute but the two optional ones present.
        QCOMPARE(HistoryBody(HistorySaved(history)),
                 QStringLiteral("<history-data NodeDeletedUpdated=\"1\"><version-list>"
                                "<version-item silent-update=\"0\" ignore-update=\"0\" deleted=\"0\"><node-id>A</node-id>"
                                "<version>2.0</version><description/><description-header/><group-id/><app-ver/></version-item>"
                                "<version-item silent-update=\"0\" ignore-update=\"0\" deleted=\"0\"><node-id>A</node-id>"
                                "<version>1.10</version><description/><description-header/><group-id/><app-ver/></version-item>"
                                "<version-item silent-update=\"0\" ignore-update=\"0\" deleted=\"0\"><node-id>A</node-id>"
                                "<version>1.2</version><description/><description-header/><group-id/><app-ver/></version-item>"
                                "</version-list></history-data>"));
    }

    void deletionsAreCarriedOverOnce()
    {
        // The root carries no mark, so the load moves the deletion of node A onto its newest
        // version: 1.1 becomes deleted and 1.0 stays as it is.
        const QByteArray old = QStringLiteral("<history-data><node-list><node-item deleted=\"1\"><id>A</id></node-item></node-list>"
                                              "<version-list>%1%2</version-list></history-data>")
                                   .arg(HistoryVersionItem(QStringLiteral("A"), QStringLiteral("1.0")),
                                        HistoryVersionItem(QStringLiteral("A"), QStringLiteral("1.1")))
                                   .toUtf8();
        TDgdHistory history;
        HistoryLoad(history, old);
        QCOMPARE(HistoryVersionOrder(history), (QStringList{QStringLiteral("A 1.1 deleted"), QStringLiteral("A 1.0")}));
        // Saved with the mark, the next load leaves the versions as they are.
        const QByteArray saved = HistorySaved(history);
        QVERIFY(saved.contains("NodeDeletedUpdated=\"1\""));
        // Version 1.2 is now the newest of a node whose deletion has already been moved. If the
        // second load moved it again, the flag would land on 1.2; because of the mark it stays on
        // 1.1 alone.
        TDgdHistory::TVersion newer;
        newer.NodeId = QStringLiteral("A");
        newer.Version = QStringLiteral("1.2");
        newer.Major = 1;
        newer.Minor = 2;
        history.AddVersion(newer);
        TDgdHistory again;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        history.SaveToStream(buffer);
        HistoryLoad(again, buffer.data());
        QCOMPARE(HistoryVersionOrder(again),
                 (QStringList{QStringLiteral("A 1.2"), QStringLiteral("A 1.1 deleted"), QStringLiteral("A 1.0")}));
    }

    void nodeStatesAndDuplicates()
    {
        // Four items give three nodes, ordered by id and not as stored: A, B, C. Of the two items
        // for A the first one wins, so its parent is "first" and it is not deleted.
        TDgdHistory history;
        HistoryLoad(history, QByteArray("<history-data NodeDeletedUpdated=\"1\"><node-list>"
                                 "<node-item deleted=\"2\"><id>B</id><pid>P</pid></node-item>"
                                 "<node-item deleted=\"0\"><id>A</id><pid>first</pid></node-item>"
                                 "<node-item deleted=\"1\"><id>A</id><pid>second</pid></node-item>"
                                 "<node-item deleted=\"x\"><id>C</id></node-item>"
                                 "</node-list></history-data>"));
        QCOMPARE(int(history.Nodes().size()), 3);
        const TDgdHistory::TNode& a = history.Nodes()[0];
        QCOMPARE(a.ParentId, QStringLiteral("first"));
        QVERIFY(!a.Deleted);
        const TDgdHistory::TNode& b = history.Nodes()[1];
        // The value 2 sets both flags and is written back as 2, while a value that is no number,
        // as on C, reads as not deleted.
        QVERIFY(b.Deleted && b.DeletedSecondKind);
        QVERIFY(!history.Nodes()[2].Deleted);
        const QString saved = HistoryBody(HistorySaved(history));
        QVERIFY(saved.contains(QStringLiteral("<node-item deleted=\"2\"><id>B</id><pid>P</pid></node-item>")));
    }

    void multiLineDescriptionsAndOptionalFlags()
    {
        TDgdHistory history;
        TDgdHistory::TVersion version;
        version.NodeId = QStringLiteral("A");
        version.Version = QStringLiteral("1.0");
        version.Major = 1;
        // Each line of a description becomes one item of a comma list. "Revenue, net" holds a
        // comma itself and is therefore quoted, and the line break turns into the comma between
        // the items.
        version.Description = QStringLiteral("Revenue, net\nsecond line");
        version.UpdateRowSelection = true;
        history.AddVersion(version);
        history.AddGroup({QStringLiteral("G"), QStringLiteral("Group"), QStringLiteral("one \"quoted\"\ntwo"), QStringLiteral("H")});
        const QByteArray saved = HistorySaved(history);
        QVERIFY(saved.contains("<description>\"Revenue, net\",second line</description>"));
        QVERIFY(saved.contains("update-row-selection=\"1\" deleted=\"0\">"));
        // The two optional flags are written when set and left out when false, unlike the deleted
        // flag, which is written as 0.
        QVERIFY(!saved.contains("parent-changed"));
        TDgdHistory loaded;
        HistoryLoad(loaded, saved);
        QCOMPARE(loaded.Versions()[0].Description, version.Description);
        QVERIFY(loaded.Versions()[0].UpdateRowSelection);
        QCOMPARE(loaded.Groups()[0].Description, QStringLiteral("one \"quoted\"\ntwo"));
        QCOMPARE(HistorySaved(loaded), saved);
    }

    void malformedVersionFailsTheLoad()
    {
        TDgdHistory history;
        // The node is there to show what a failed load leaves behind: the old contents are dropped
        // before reading, so the list ends up empty and not as it was.
        TDgdHistory::TNode node;
        node.Id = QStringLiteral("dropped");
        history.AddNode(node);
        const QString raised = vntest::RaisedText([&] {
            HistoryLoad(history, QStringLiteral("<history-data><version-list>%1</version-list></history-data>")
                              .arg(HistoryVersionItem(QStringLiteral("A"), QStringLiteral("1")))
                              .toUtf8());
        });
        QCOMPARE(raised, QStringLiteral("'' is not a valid integer value"));
        QVERIFY(history.Nodes().empty());
    }
};

VN_TEST_CLASS(TstDgdHistory);
#include "tst_DgdHistory.moc"
