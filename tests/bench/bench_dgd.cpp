// Opens, compiles and saves a generated generator document and prints the time and memory per
// node, beside a plain loop over the document's XML text that shows what reading the data costs
// at memory speed. Run by hand: build/tests/bench_dgd [groups] [nodes per group]

#include "BenchMemory.h"
#include "docgen/DgdAddressDouble.h"
#include "docgen/DgdTestDocuments.h"
#include "docgen/DgdStream.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// Groups of text nodes, every fourth with a condition, each with two paragraphs.
QString GeneratedNodes(int groups, int perGroup)
{
    QString nodes;
    for (int g = 0; g < groups; ++g) {
        // Each group opens with an empty groupdata element before its nodes and takes an id of its
        // own from CreateNodeId, as its text nodes do below.
        nodes += QStringLiteral("<tkab:group tkab:id=\"%1\" tkab:name=\"Group %2\" tkab:version=\"1.0\"><tkab:groupdata/>")
                     .arg(CreateNodeId())
                     .arg(g);
        for (int n = 0; n < perGroup; ++n) {
            const QString frame = QStringLiteral("<text:p text:style-name=\"Normal tekst\">Note %1.%2 of the annual report</text:p>"
                                                 "<text:p text:style-name=\"Normal tekst\">Second paragraph</text:p>")
                                      .arg(g)
                                      .arg(n);
            // Nodes 0, 4, 8 and so on carry the attribute, so with the default 19 nodes per group
            // 5 of them have it; the rest pass an empty string.
            const QString condition = n % 4 == 0 ? QStringLiteral(" no-sub-reset=\"1\"") : QString();
            nodes += dgdtest::TextNodeXml(CreateNodeId(), frame, condition);
        }
        nodes += QStringLiteral("</tkab:group>");
    }
    return nodes;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int groups = argc > 1 ? std::atoi(argv[1]) : 100;
    const int perGroup = argc > 2 ? std::atoi(argv[2]) : 19;
    // The one added is the group node itself: the defaults give 100 * (19 + 1) = 2000 nodes, the
    // divisor of each per-node figure below.
    const int nodeCount = groups * (perGroup + 1);

    QTemporaryDir dir;
    // Set before the stream is constructed, and inside dir, so what is put there goes when dir is
    // destroyed at the end of main.
    qputenv("VANTREL_TEMP_DIR", QFile::encodeName(dir.filePath(QStringLiteral("temp"))));
    DgdAddressDoubleInstalled addresses;
    const QString source = dir.filePath(QStringLiteral("source.dgd"));
    const QString xml = dgdtest::DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""), GeneratedNodes(groups, perGroup));
    dgdtest::WriteDgd(source, xml);
    // Declared before the stream that is given its address, so it is destroyed after it.
    TTkXMLStyleManager styles(true);

    // Read once the XML text is built and written to disk, so that neither counts as memory of the
    // open document.
    const long rssBefore = bench::CurrentRssKb();
    QElapsedTimer timer;
    timer.start();
    // The constructor is given the source path, so its run is what the open time measures.
    TDGDStream stream(QString(), &styles, false, false, source);
    const qint64 open = timer.nsecsElapsed();
    // Taken before Compile and SaveToFile, which keeps their memory out of the difference.
    const long rssAfter = bench::CurrentRssKb();
    timer.restart();
    stream.Compile(dir.filePath(QStringLiteral("out.sxw")), nullptr, 0, nullptr);
    const qint64 compile = timer.nsecsElapsed();
    timer.restart();
    stream.SaveToFile(dir.filePath(QStringLiteral("saved.dgd")));
    const qint64 save = timer.nsecsElapsed();

    // The same data read at memory speed: one pass over the document's text.
    const QByteArray bytes = xml.toUtf8();
    // Restarted after toUtf8, so the conversion is not part of the loop's time.
    timer.restart();
    // Printed at the end, so the compiler cannot drop the loop as unused; the unsigned arithmetic
    // may wrap.
    quint64 checksum = 0;
    for (int repeat = 0; repeat < 10; ++repeat) {
        for (const char c : bytes)
            checksum = checksum * 31 + quint8(c);
    }
    const qint64 loop = timer.nsecsElapsed() / 10;

    std::printf("groups %d, text nodes per group %d: %d nodes, %lld bytes of XML\n", groups, perGroup, nodeCount,
                static_cast<long long>(bytes.size()));
    // Times are in nanoseconds: 50,000,000 over 2000 nodes prints as 50.00 ms and 25.0 us per
    // node.
    std::printf("open:    %8.2f ms  (%.1f us per node)\n", open / 1e6, open / 1e3 / nodeCount);
    std::printf("compile: %8.2f ms  (%.1f us per node)\n", compile / 1e6, compile / 1e3 / nodeCount);
    std::printf("save:    %8.2f ms  (%.1f us per node)\n", save / 1e6, save / 1e3 / nodeCount);
    std::printf("tight loop over the XML text: %8.3f ms  (%.1f ns per node, checksum %llu)\n", loop / 1e6,
                double(loop) / nodeCount, static_cast<unsigned long long>(checksum));
    // At least 1 ns, so a text too short to time does not make the ratios divide by zero.
    const double base = double(std::max<qint64>(loop, 1));
    std::printf("open / loop: %.1f   compile / loop: %.1f   save / loop: %.1f\n", open / base, compile / base, save / base);
    std::printf("memory added by the open document: %ld KB (%.0f bytes per node)\n", rssAfter - rssBefore,
                (rssAfter - rssBefore) * 1024.0 / nodeCount);
    return 0;
}
