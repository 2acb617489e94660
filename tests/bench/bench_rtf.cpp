// A word-processor document of many pages (40 paragraphs of mixed runs a page, a table every
// tenth page, a page break before each page) written as RTF and read back: the time per page of
// each, beside a tight loop over the same RTF bytes in the same run, and the memory the read
// document adds per page.
// Run by hand: build/tests/bench_rtf [pages]

#include "BenchMemory.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RtfDocument.h"
#include "docgen/RtfReader.h"
#include "docgen/RtfWriter.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextTable>
#include <cstdio>
#include <cstdlib>

using namespace vn::richtext;

namespace {

void BuildPages(TRtfDocument& document, int pages)
{
    document.StyleNames = {QStringLiteral("Normal"), QStringLiteral("Heading 1")};
    QTextCursor cursor(&document.Body());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int page = 0; page < pages; ++page) {
        for (int line = 0; line < 40; ++line) {
            QTextBlockFormat format;
            format.setProperty(kStyleName, line == 0 ? QStringLiteral("Heading 1") : QStringLiteral("Normal"));
            if (line == 0 && page > 0)
                format.setProperty(kPageBreakBefore, true);
            if (page > 0 || line > 0)
                cursor.insertBlock(format, QTextCharFormat());
            else
                cursor.setBlockFormat(format);
            cursor.insertText(QStringLiteral("Konto %1 for år 2026: ").arg(page * 40 + line), QTextCharFormat());
            cursor.insertText(QStringLiteral("%1,00 kr").arg(line * 1000), bold);
            cursor.insertText(QStringLiteral("\tmerknad æøå"), QTextCharFormat());
        }
        if (page % 10 == 9) {
            QTextTable* table = cursor.insertTable(5, 4);
            for (int cell = 0; cell < 20; ++cell)
                table->cellAt(cell / 4, cell % 4).firstCursorPosition().insertText(QString::number(cell));
            cursor = table->lastCursorPosition();
            cursor.movePosition(QTextCursor::NextBlock);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 200;
    TRtfDocument document;
    BuildPages(document, pages);

    QElapsedTimer timer;
    timer.start();
    const QByteArray rtf = WriteRtf(document);
    const qint64 write = timer.nsecsElapsed();

    const long rssBefore = bench::CurrentRssKb();
    TRtfDocument read;
    timer.restart();
    ReadRtf(rtf, read);
    const qint64 readTime = timer.nsecsElapsed();
    const long rssAfter = bench::CurrentRssKb();

    // The floor: one pass over the same bytes that looks at each of them.
    timer.restart();
    unsigned long long checksum = 0;
    for (int round = 0; round < 10; ++round) {
        for (const char c : rtf)
            checksum = checksum * 31 + uchar(c);
    }
    const qint64 loop = timer.nsecsElapsed() / 10;

    const double base = double(std::max<qint64>(loop, 1));
    std::printf("%d pages, %lld bytes of RTF, %d blocks read\n", pages, qlonglong(rtf.size()), read.Body().blockCount());
    std::printf("write: %8.2f ms  (%.1f us per page)\n", write / 1e6, write / 1e3 / pages);
    std::printf("read:  %8.2f ms  (%.1f us per page)\n", readTime / 1e6, readTime / 1e3 / pages);
    std::printf("tight loop over the RTF bytes: %8.3f ms  (%.1f us per page, checksum %llu)\n", loop / 1e6,
                loop / 1e3 / pages, checksum);
    std::printf("write / loop: %.1f   read / loop: %.1f\n", write / base, readTime / base);
    std::printf("memory added by the read document: %ld KB (%.0f bytes per page)\n", rssAfter - rssBefore,
                (rssAfter - rssBefore) * 1024.0 / pages);
    return 0;
}
