/*
 * Checks that a note table exported to a document ends up in the compiled package with its
 * caption, rows and formatted amounts. Each test fills a table with ExportTable, exports it under
 * the root of a fresh ExportDocument and looks at the nodes added. The first test also compiles
 * the document and searches the resulting XML. Compiling has to come after the export.
 */
#include "NoteTestSupport.h"
#include "common/TestSupport.h"
#include "docgen/DgdStream.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/DgdTestDocuments.h"
#include "notes/NotePrint.h"

#include <QTemporaryDir>
#include <QTest>

using namespace notestest;

namespace {

// A new document to export into.
struct ExportDocument
{
    // The directory and the styles are declared before the stream, so they are destroyed after it.
    // The stream is given a pointer to the styles and a path in the directory.
    QTemporaryDir dir;
    TTkXMLStyleManager styles{true};
    std::unique_ptr<TDGDStream> stream;
    int initialNodes = 0;
    ExportDocument()
    {
        stream = std::make_unique<TDGDStream>(QString(), &styles, false, false, dir.filePath(QStringLiteral("a.dgd")));
        // Counted before any export, so that nodes a new document already has are not taken for
        // exported ones.
        initialNodes = stream->Root()->Count();
    }
    QString CompiledContent()
    {
        const QString package = dir.filePath(QStringLiteral("a.sxw"));
        // The package has to be written to disk first, because its content.xml is read back from
        // that file.
        stream->Compile(package, nullptr, 0, nullptr);
        return QString::fromUtf8(dgdtest::EntryBytes(package, QStringLiteral("content.xml")));
    }
    // The nodes the export added.
    QStringList NodeNames() const
    {
        QStringList names;
        for (int i = initialNodes; i < stream->Root()->Count(); ++i)
            names << stream->Root()->Child(i)->GetName();
        return names;
    }
};

std::unique_ptr<TListGroup> ExportTable(const QList<QVariantList>& rows)
{
    // The two amount columns differ in decimals, so the test can see that each column's own format
    // is used.
    auto table = TListGroup::Create({MakeColumn(nftText), MakeColumn(nftAmount, {coTwoDecimals}), MakeColumn(nftAmount)},
                                    0, 1);
    // The table starts with one row, and SetRow appends the others as they are needed.
    for (int r = 0; r < rows.size(); ++r)
        SetRow(*table, r, rows[r]);
    table->SetHasCaption(true);
    table->SetCaption(QStringLiteral("Inventarier"));
    return table;
}

} // namespace

class TstNoteDocumentExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterNoteClasses();
        RegisterTkXmlAddressManager();
    }

    void tableRowsAndAmountsReachTheCompiledDocument()
    {
        ExportDocument document;
        auto table = ExportTable({{QStringLiteral("Maskiner"), 1234.5, 2000.0}, {QStringLiteral("Datorer"), 10.0, -300.0}});
        TReportCallbacks callbacks;
        table->ExportToDocument(*document.stream->Root(), document.styles, callbacks);
        // The caption becomes the "Text" node and the table itself the "Tabell" node after it.
        QCOMPARE(document.NodeNames(), QStringList({"Text", "Tabell"}));
        const QString content = document.CompiledContent();
        // The space at the end of the search text keeps it from matching longer element names such
        // as table:table-column.
        const int tableStart = content.indexOf(QStringLiteral("<table:table "));
        QVERIFY2(tableStart >= 0, qPrintable(content));
        const QString stored = content.mid(tableStart);
        QCOMPARE(stored.count(QStringLiteral("<table:table-column")), 3);
        // Two rows for two data rows: the table has no heading row.
        QCOMPARE(stored.count(QStringLiteral("<table:table-row")), 2);
        // The expected amounts go through the same formatting function, so the test does not
        // depend on how separators are written.
        const QString amount = NoteNumberText(1234.5, 2);
        const QStringList texts{QStringLiteral("Maskiner"), amount, NoteNumberText(2000, 0), QStringLiteral("Datorer"),
                                NoteNumberText(10, 2), NoteNumberText(-300, 0)};
        int at = 0;
        for (const QString& text : texts) {
            const int found = stored.indexOf(text, at);
            // Each text must lie after the one before it, which proves the order row by row and
            // column by column. A text that is not found gives -1 and fails here as well.
            QVERIFY2(found > at, qPrintable(text + u' ' + stored));
            at = found;
        }
        QVERIFY(content.indexOf(QStringLiteral("Inventarier")) < tableStart);
    }

    void tableWithoutValuesLeavesNoTableNode()
    {
        ExportDocument document;
        // An empty text and two zeros count as no values, so the row gives no table, but the
        // caption is still exported.
        auto table = ExportTable({{QString(), 0.0, 0.0}});
        TReportCallbacks callbacks;
        table->ExportToDocument(*document.stream->Root(), document.styles, callbacks);
        QCOMPARE(document.NodeNames(), QStringList({"Text"}));
    }
};

VN_TEST_CLASS(TstNoteDocumentExport);
#include "tst_NoteDocumentExport.moc"
