/*
 * Turns the body rows of a report into tab-separated text and delivers it as a file or through the
 * clipboard. Both export methods open a TExportRun and let WriteTabSeparated fill a memory buffer,
 * so nothing is delivered unless the whole text could be made. TabSeparatedText walks the pages,
 * Line joins the texts of one row, and each text passes through NormalizeNumberText on the way.
 * The buffer holds 8-bit text, which the file takes as it is and the clipboard method decodes
 * again.
 */
#include "reports/ExportTabSeparated.h"

#include "reports/ExportSupport.h"
#include "reports/ZolReport.h"
#include "System/Base/ZolFormatting.h"
#include "platform/FormatSettings.h"
#include "platform/Log.h"
#include "platform/Text8.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>

namespace {

// Just these two characters count as digit-group blanks; a tab or line break inside a text makes
// it no number.
bool IsBlank(QChar c)
{
    return c == u' ' || c == QChar(0x00A0);
}

// What the row's object shows: a page number as it is printed on its page.
QString PrintedText(const TPrnTextObj& object, int pageNo, int pageCount)
{
    // Tested before the general case, because a page number object is reached through the same
    // base type; its number comes from the page being walked, in the object's own format.
    if (const auto* pageNumber = dynamic_cast<const TPrnPageNoObj*>(&object))
        return FormatPageNumber(pageNo, pageCount, pageNumber->Format);
    return ExportedText(object);
}

QByteArray Line(const TRowObj& row, int pageNo, int pageCount)
{
    QStringList texts;
    for (int i = 0; i < row.Items().Count(); ++i) {
        // Items that are not text objects add no cell, while an empty text still adds an empty one
        // and so keeps its column.
        if (const auto* text = dynamic_cast<const TPrnTextObj*>(row.Items().Item(i)))
            texts << NormalizeNumberText(PrintedText(*text, pageNo, pageCount));
    }
    return vn::ToText8(texts.join(u'\t')) + "\r\n";
}

} // namespace

QString NormalizeNumberText(const QString& text)
{
    const QChar decimal = vn::FormatSettings::Current().DecimalSeparator;
    // The empty test comes first because front() needs at least one character.
    if (text.isEmpty() || text.front() == u' ' || text.front() == decimal)
        return text;
    bool decimalSeen = false;
    // With a comma as decimal separator, "-1 234,50" becomes "-1234,50". The length of the groups
    // is not checked, so "12 34" becomes "1234".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // isDigit also accepts the digits of other scripts; the range test limits it to 0 to 9.
        if (c.isDigit() && c.unicode() < 0x80)
            continue;
        if (c == decimal && !decimalSeen) {
            decimalSeen = true;
            continue;
        }
        if (c == u'-' && i == 0)
            continue;
        // A blank needs a non-blank after it, so "123 " and "1  234" come back unchanged.
        if (IsBlank(c) && i + 1 < text.size() && !IsBlank(text[i + 1]))
            continue;
        return text;
    }
    QString number = text;
    number.remove(u' ').remove(QChar(0x00A0));
    return number;
}

QByteArray TabSeparatedText(TZolReport& report)
{
    QByteArray out;
    const int pageCount = int(report.Pages().size());
    for (int pageNo = 1; pageNo <= pageCount; ++pageNo) {
        for (const auto& row : report.Page(pageNo).BodyRows) {
            // A heading the printout repeats on a page would stand among the figures.
            if (!row->IsEmpty() && !row->Repeated)
                out += Line(*row, pageNo, pageCount);
        }
    }
    return out;
}

bool WriteTabSeparated(IRendableReportContainer* container, QIODevice& stream)
{
    const std::shared_ptr<TZolReport> report = ReportToExport(container);
    if (!report)
        return false;
    const QByteArray text = TabSeparatedText(*report);
    // A short write or the error result -1 differs from the size and so counts as failure.
    return stream.write(text) == text.size();
}

// --- TExportTabSeparatedFile -----------------------------------------------------------------

TExportTabSeparatedFile::TExportTabSeparatedFile() : TExportMethod(GetTabFileExportMethodName()) {}

QString TExportTabSeparatedFile::GetCaption()
{
    return QStringLiteral("Export tab separated data into file");
}

QString TExportTabSeparatedFile::GetCategory()
{
    return QStringLiteral("Spread sheet");
}

void TExportTabSeparatedFile::Export(const std::shared_ptr<IRendableReportContainer>& container,
                                     const std::shared_ptr<IExportOptions>& options)
{
    // Lives until the method returns, so a cancelled dialog ends the run too.
    TExportRun run(*this, options);
    // The dialog keeps its standard title.
    QString fileName;
    if (!AskExportFileName(QString(), QStringLiteral(".txt"), QStringLiteral("text-files (*.txt)|*.TXT"), fileName))
        return;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (WriteTabSeparated(container.get(), buffer))
        WriteExportFile(fileName, buffer.data());
}

// --- TExportTabSeparatedInClipboard ----------------------------------------------------------

TExportTabSeparatedInClipboard::TExportTabSeparatedInClipboard()
    : TExportMethod(GetTabClipboardExportMethodName())
{
}

QString TExportTabSeparatedInClipboard::GetCaption()
{
    return QStringLiteral("Export tab separated data into clipboard");
}

QString TExportTabSeparatedInClipboard::GetCategory()
{
    return QStringLiteral("Spread sheet");
}

void TExportTabSeparatedInClipboard::Export(const std::shared_ptr<IRendableReportContainer>& container,
                                            const std::shared_ptr<IExportOptions>& options)
{
    TExportRun run(*this, options);
    // The clipboard text takes the same 8-bit path as the file, so both exports give the same
    // characters, including any "?" replacements.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!WriteTabSeparated(container.get(), buffer))
        return;
    // Without a window system there is no clipboard to fill.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(vn::FromText8(buffer.data()));
    else
        vn::LogLine(QStringLiteral("TExportTabSeparatedInClipboard: no clipboard"));
}

QString GetTabFileExportMethodName()
{
    return QStringLiteral("TABFILE");
}

QString GetTabClipboardExportMethodName()
{
    return QStringLiteral("TABCLIPBOARD");
}
