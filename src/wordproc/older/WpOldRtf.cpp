/*
 * Turns a document of the older word processor into rich text and RTF. The header is read first,
 * because its font table names the faces, and then the body line by line. Lines are gathered into
 * paragraphs by their flags, and the text of each line is cut up by its runs.
 */
#include "wordproc/older/WpOldRtf.h"

#include "docgen/RtfDocument.h"
#include "docgen/RtfWriter.h"
#include "platform/Exception.h"
#include "platform/SystemErrorText.h"
#include "platform/Text8.h"
#include "wordproc/older/WpFileInfo.h"
#include "wordproc/older/WpStream.h"

#include <QFile>
#include <QTextCursor>

namespace {

constexpr double kWpOldRtfPointSize = 10;

// The visible text of a line's characters: a field shows its text, a picture and control
// characters other than the tab show nothing.
void WpOldRtfInsertLine(QTextCursor& cursor, const TWpLineObj& line, const THighEditFontTable& fonts)
{
    const QByteArray& text = line.Text();
    qsizetype at = 0;
    const auto insert = [&](const QByteArray& bytes, quint32 attributes) {
        QString visible;
        for (const char c : bytes) {
            if (uchar(c) >= 0x20 || c == '\t')
                visible += vn::FromText8Char(uchar(c));
        }
        if (visible.isEmpty())
            return;
        // The font records keep no size we read; the text shows at the editor's usual size.
        QTextCharFormat format;
        format.setFontPointSize(kWpOldRtfPointSize);
        // An index outside the font table, or a record without a name, leaves the family unset.
        const int font = int((attributes >> 16) & 0xFF);
        if (font < fonts.Count() && !fonts.Item(font).FaceName().isEmpty())
            format.setFontFamilies({vn::FromText8(fonts.Item(font).FaceName())});
        cursor.insertText(visible, format);
    };
    quint32 attributes = 0;
    // Run lengths keep the position in step with the text; the character that a field or picture
    // occupies is stepped over and not shown itself.
    for (const auto& run : line.Runs()) {
        if (run->Kind == TWpRawLineData::rkFont) {
            attributes = run->Attributes();
            insert(text.mid(at, run->Length), attributes);
        } else if (run->Kind == TWpRawLineData::rkField) {
            const auto* field = static_cast<const TWpFieldLineData*>(run.get());
            if (!field->Marker)
                insert(field->Text, field->Attr);
        }
        at += run->Length;
    }
    // Text beyond the last run takes the attributes of the last font run.
    if (at < text.size())
        insert(text.mid(at), attributes);
}

} // namespace

void ReadWpOldDocument(const QString& path, TRtfDocument& document)
{
    TWPStream stream(path, false, 2, QIODevice::ReadOnly);
    THighEditFileInfo info;
    info.ReadInfo(stream);
    // The loop below runs only while Ok holds, so the state left by reading the header is reset
    // first.
    stream.ResetOk();
    stream.SkipHeader();
    QTextCursor cursor(&document.Body());
    bool firstBlock = true;
    bool paragraphOpen = false;
    while (stream.Ok()) {
        TWpLineObj line(2);
        if (!line.Read(stream))
            continue;
        if (!line.HasText())
            continue;
        // A new block is opened only when a further line arrives, so no empty paragraph trails the
        // text. Three lines flagged continue, end, end give two paragraphs.
        if (!paragraphOpen && !firstBlock)
            cursor.insertBlock();
        firstBlock = false;
        paragraphOpen = true;
        WpOldRtfInsertLine(cursor, line, info.Fonts());
        if (line.Flags & kWpLineParagraphEnd)
            paragraphOpen = false;
    }
}

QByteArray WpOldDocumentToRtf(const QString& path)
{
    TRtfDocument document;
    ReadWpOldDocument(path, document);
    return WriteRtf(document);
}

void ConvertOldDocument(const QString& sourcePath, const QString& targetPath)
{
    // The RTF is complete before the target is truncated, so a source that cannot be opened leaves
    // an existing target as it was.
    const QByteArray rtf = WpOldDocumentToRtf(sourcePath);
    QFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(rtf) != rtf.size())
        throw EInOutError(vn::FileFailureText(vn::FileAction::Write, targetPath));
}
