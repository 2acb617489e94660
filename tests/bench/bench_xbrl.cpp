// Loads a generated taxonomy: one schema with the given number of concepts, a label linkbase with
// a Norwegian and an English label per concept and a presentation linkbase over all of them.
// Prints the time and the memory the load adds per concept, beside two loops over the same files
// in the same run: reading their bytes, and parsing them into the DOM without building the model.
// Then looks up every label, beside a hash lookup of as many keys.
// Run by hand: build/tests/bench_xbrl [concepts]

#include "BenchMemory.h"
#include "docgen/xbrl/XbrlTaxonomy.h"
#include "platform/FormatSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Names the two linkbases by relative path, so all three files must lie in one folder under
// exactly these names. The role with id "All" is the one the presentation linkbase refers to as
// bench.xsd#All. The root element is left open for WriteBenchTaxonomy to add the concepts and
// close it.
const char* const kBenchSchemaHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xbrli=\"http://www.xbrl.org/2003/instance\"\n"
    "  xmlns:link=\"http://www.xbrl.org/2003/linkbase\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
    "  xmlns:bt=\"http://example.test/bench\" targetNamespace=\"http://example.test/bench\">\n"
    "  <xs:annotation><xs:appinfo>\n"
    "    <link:linkbaseRef xlink:type=\"simple\" xlink:href=\"bench-lab.xml\" "
    "xlink:role=\"http://www.xbrl.org/2003/role/labelLinkbaseRef\"/>\n"
    "    <link:linkbaseRef xlink:type=\"simple\" xlink:href=\"bench-pre.xml\" "
    "xlink:role=\"http://www.xbrl.org/2003/role/presentationLinkbaseRef\"/>\n"
    "    <link:roleType roleURI=\"http://example.test/role/All\" id=\"All\"><link:definition>All</link:definition>"
    "</link:roleType>\n"
    "  </xs:appinfo></xs:annotation>\n";

// Shared by the label and the presentation linkbase; the root element stays open until the end
// tags are appended after the concept loop.
const char* const kBenchLinkbaseHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<link:linkbase xmlns:link=\"http://www.xbrl.org/2003/linkbase\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";

// False when the file cannot be opened or takes fewer bytes than given; the QFile closes itself on
// return.
bool WriteBenchFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The three files of the taxonomy; returns the entry schema's path.
QString WriteBenchTaxonomy(const QString& folder, int concepts)
{
    QByteArray schema = kBenchSchemaHead;
    QByteArray labels = QByteArray(kBenchLinkbaseHead) +
                        "<link:labelLink xlink:type=\"extended\" xlink:role=\"http://www.xbrl.org/2003/role/link\">\n";
    // The locator of C0 is written here, ahead of the loop, because C0 is the parent in every
    // presentation arc.
    QByteArray presentation = QByteArray(kBenchLinkbaseHead) +
                              "<link:roleRef roleURI=\"http://example.test/role/All\" xlink:type=\"simple\" "
                              "xlink:href=\"bench.xsd#All\"/>\n"
                              "<link:presentationLink xlink:type=\"extended\" xlink:role=\"http://example.test/role/All\">\n"
                              "<link:loc xlink:type=\"locator\" xlink:href=\"bench.xsd#bt_C0\" xlink:label=\"C0\"/>\n";
    for (int i = 0; i < concepts; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Mixes the item types: C0 and C3 are strings, C1 and C2 monetary.
        const char* type = i % 3 == 0 ? "xbrli:stringItemType" : "xbrli:monetaryItemType";
        // The id, such as bt_C7, is what the locators' href fragments point to and what main looks
        // the labels up by; the name is only C7.
        schema += "  <xs:element id=\"bt_C" + n + "\" name=\"C" + n + "\" type=\"" + type +
                  "\" substitutionGroup=\"xbrli:item\" xbrli:periodType=\"duration\" nillable=\"true\"/>\n";
        // Five elements per concept: a locator, two label resources and an arc from the locator to
        // each label. For concept 7, loc_C7 leads to lab_C7_nb with the text "Begrep 7" and to
        // lab_C7_en with "Concept 7".
        labels += "<link:loc xlink:type=\"locator\" xlink:href=\"bench.xsd#bt_C" + n + "\" xlink:label=\"loc_C" + n +
                  "\"/>\n<link:label xlink:type=\"resource\" xlink:label=\"lab_C" + n + "_nb\" xml:lang=\"nb\">Begrep " +
                  n + "</link:label>\n<link:label xlink:type=\"resource\" xlink:label=\"lab_C" + n +
                  "_en\" xml:lang=\"en\">Concept " + n + "</link:label>\n<link:labelArc xlink:type=\"arc\" "
                  "xlink:arcrole=\"http://www.xbrl.org/2003/arcrole/concept-label\" xlink:from=\"loc_C" + n +
                  "\" xlink:to=\"lab_C" + n + "_nb\"/>\n<link:labelArc xlink:type=\"arc\" "
                  "xlink:arcrole=\"http://www.xbrl.org/2003/arcrole/concept-label\" xlink:from=\"loc_C" + n +
                  "\" xlink:to=\"lab_C" + n + "_en\"/>\n";
        // Makes a tree one level deep: every concept but C0 is a child of C0, with its own number
        // as the order. 5000 concepts give C0 4999 children.
        if (i > 0) {
            presentation += "<link:loc xlink:type=\"locator\" xlink:href=\"bench.xsd#bt_C" + n + "\" xlink:label=\"C" +
                            n + "\"/>\n<link:presentationArc xlink:type=\"arc\" "
                            "xlink:arcrole=\"http://www.xbrl.org/2003/arcrole/parent-child\" xlink:from=\"C0\" xlink:to=\"C" +
                            n + "\" order=\"" + n + "\"/>\n";
        }
    }
    schema += "</xs:schema>\n";
    labels += "</link:labelLink>\n</link:linkbase>\n";
    presentation += "</link:presentationLink>\n</link:linkbase>\n";
    const QString entry = folder + QStringLiteral("/bench.xsd");
    // Stops at the first file that fails; the empty path returned then is how main learns of it.
    if (!WriteBenchFile(entry, schema) || !WriteBenchFile(folder + QStringLiteral("/bench-lab.xml"), labels) ||
        !WriteBenchFile(folder + QStringLiteral("/bench-pre.xml"), presentation))
        return {};
    return entry;
}

// Must list the same three names as WriteBenchTaxonomy writes, or the two comparison loops would
// measure something other than what the load reads.
QStringList BenchFiles(const QString& folder)
{
    return {folder + QStringLiteral("/bench.xsd"), folder + QStringLiteral("/bench-lab.xml"),
            folder + QStringLiteral("/bench-pre.xml")};
}

// The floor of any loader: the files' bytes read and touched once.
qint64 ReadLoop(const QStringList& files, qint64& checksum)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : files) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        // Counting the '<' characters makes the loop look at every byte, and adding to the
        // caller's checksum keeps the result in use.
        for (const char c : bytes)
            checksum += c == '<';
    }
    return timer.nsecsElapsed();
}

// The files parsed into the DOM, nothing built from them.
qint64 ParseLoop(const QStringList& files, qint64& checksum)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : files) {
        // Lives for one round only, so the time covers freeing each DOM as well as building it.
        vn::XmlDocument document;
        document.LoadFile(path);
        checksum += qint64(document.DocumentElement().ChildElements().size());
    }
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    vn::FormatSettings::SetCurrent(vn::FormatSettings::ForLcid(1044));
    // At least one concept, since the figures below are divided by this count; an argument that is
    // not a number also gives 1.
    const int concepts = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    // Removes the folder and its files when main ends, so it has to outlive the load and the loops
    // over the files.
    QTemporaryDir dir;
    const QString entry = WriteBenchTaxonomy(dir.path(), concepts);
    if (entry.isEmpty()) {
        std::fprintf(stderr, "cannot write the taxonomy to %s\n", qPrintable(dir.path()));
        return 1;
    }
    const QStringList files = BenchFiles(dir.path());
    qint64 checksum = 0;
    // Both comparison loops run before the load, so the files have already been read twice when
    // the taxonomy is loaded.
    const qint64 read = ReadLoop(files, checksum);
    const qint64 parse = ParseLoop(files, checksum);

    // Read after ParseLoop has released its documents and before the taxonomy is constructed, so
    // the difference is meant for the load alone.
    const long rssBefore = bench::CurrentRssKb();
    QElapsedTimer timer;
    timer.start();
    TXbrlTaxonomy taxonomy;
    try {
        // A failed load ends the run with exit code 1 before any figure is printed.
        taxonomy.Load(entry);
    } catch (const Exception& e) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(e.Message()));
        return 1;
    }
    const qint64 load = timer.nsecsElapsed();
    const long rssAfter = bench::CurrentRssKb();

    // Every label in both languages, by concept.
    TXbrlSchema* schema = taxonomy.EntrySchema();
    const QString file = schema->GetFileName();
    // The ids are made before the timer restarts, so building them is not counted as lookup time.
    QStringList ids;
    for (int i = 0; i < concepts; ++i)
        ids << QStringLiteral("bt_C%1").arg(i);
    int found = 0;
    QString text;
    timer.restart();
    // Two lookups per concept, one for each language; found should reach 2 * concepts, and the
    // first printed line shows both numbers.
    for (const QString& id : ids) {
        found += schema->FindLabel(file, id, QStringLiteral("nb"), text);
        found += schema->FindLabel(file, id, QStringLiteral("en"), text);
    }
    const qint64 lookup = timer.nsecsElapsed();
    QHash<QString, int> plain;
    for (int i = 0; i < concepts; ++i)
        plain.insert(file + u':' + ids[i], i);
    timer.restart();
    // The key is joined inside the timed loop, so the hash time includes building the string.
    // There is one lookup per concept here, against two in the label loop.
    for (const QString& id : ids)
        checksum += plain.value(file + u':' + id) * 2;
    const qint64 hashLookup = timer.nsecsElapsed();

    std::printf("concepts %d, labels found %d of %d\n", concepts, found, 2 * concepts);
    std::printf("load taxonomy:        %8.1f ms  (%6.0f ns per concept)\n", load / 1e6, double(load) / concepts);
    std::printf("read the files:       %8.1f ms  (%6.0f ns per concept)  ratio %.0f\n", read / 1e6,
                double(read) / concepts, double(load) / double(std::max<qint64>(read, 1)));
    // The ratio compares the whole load with parsing alone: 300 ms against 100 ms prints 3.0, the
    // part above 1 being what the load costs beyond the DOM.
    std::printf("parse the files only: %8.1f ms  (%6.0f ns per concept)  ratio %.1f\n", parse / 1e6,
                double(parse) / concepts, double(load) / double(std::max<qint64>(parse, 1)));
    std::printf("memory added:         %8ld KB   (%6.0f bytes per concept)\n", rssAfter - rssBefore,
                (rssAfter - rssBefore) * 1024.0 / concepts);
    std::printf("label lookups:        %8.1f ms  (%6.0f ns per lookup)\n", lookup / 1e6, double(lookup) / (2.0 * concepts));
    // Halves the label time because that loop made twice as many lookups. With 5000 concepts, 10
    // ms of label lookups is 1000 ns each and 1 ms of hash lookups 200 ns each, so the ratio is 5.
    // The lower limit of 1 ns avoids a division by zero.
    std::printf("hash lookups:         %8.1f ms  (%6.0f ns per lookup)  ratio %.0f\n", hashLookup / 1e6,
                double(hashLookup) / concepts, double(lookup) / 2.0 / double(std::max<qint64>(hashLookup, 1)));
    // Printed so that the results of the read, parse and hash loops are used and their work cannot
    // be optimised away.
    std::printf("(checksum %lld)\n", static_cast<long long>(checksum));
    return 0;
}
