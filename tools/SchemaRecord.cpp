/*
 * Checks or extends a text record that pairs program versions with form schema fingerprints. Both
 * the check and the recording parse the whole text into ordered lines first, then look the version
 * up by exact spelling and compare fingerprints as text. The check hands problems back as a
 * message, bad record lines included, while recording raises them. No state is kept between calls,
 * and the caller's text changes only when a new version is appended.
 */
#include "SchemaRecord.h"

#include "Engines/DuzoCore/CoreSchema.h"
#include "FormCompiler.h"
#include "System/Base/ZolGlobal.h"

#include <QStringList>
#include <vector>

namespace {

struct RecordLine
{
    QString Version;
    QString Fingerprint;
};

const QString kUpdateHint = QStringLiteral(
    "raise the program version (project VERSION in CMakeLists.txt), then run "
    "\"cmake --build <build folder> --target vn_schema_record\"");

// The version lines in the order written; raises on a line that is not "<version> <fingerprint>",
// on a version written twice and on versions out of order.
std::vector<RecordLine> ParseRecord(const QString& recordText)
{
    std::vector<RecordLine> lines;
    const QStringList rows = recordText.split(u'\n');
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString row = rows[i].trimmed();
        if (row.isEmpty() || row.startsWith(u'#'))
            continue;
        const QStringList words = row.split(u' ', Qt::SkipEmptyParts);
        bool numeric = false;
        // The size test comes first, so words[1] is read only when it exists. toInt also bounds
        // the fingerprint to a signed 32-bit number. The reported number counts comment and blank
        // rows too.
        if (words.size() != 2 || (words[1].toInt(&numeric), !numeric))
            throw EFormCompileError(QStringLiteral("SCHEMA:%1: not \"<version> <fingerprint>\"").arg(i + 1));
        // Comparing with the previous entry alone keeps the whole list strictly ascending, which
        // also rules out duplicates.
        if (!lines.empty() && CompareReleaseTexts(words[0], lines.back().Version) <= 0)
            throw EFormCompileError(
                QStringLiteral("SCHEMA:%1: version %2 is not above %3").arg(i + 1).arg(words[0], lines.back().Version));
        lines.push_back({words[0], words[1]});
    }
    return lines;
}

// The result points into `lines`, so it is valid only while that vector lives unchanged; null
// means no such version.
const RecordLine* FindVersion(const std::vector<RecordLine>& lines, const QString& version)
{
    for (const RecordLine& line : lines)
        if (line.Version == version)
            return &line;
    return nullptr;
}

QString ChangedText(const QString& version, const QString& recorded, const QString& fingerprint)
{
    return QStringLiteral("the form schema changed without a new program version: version %1 is recorded with "
                          "fingerprint %2, the forms give %3; files saved by version %1 would be refused. %4")
        .arg(version, recorded, fingerprint, kUpdateHint);
}

} // namespace

QString SchemaFingerprintText(const QString& schemaText)
{
    // The cast makes values with the top bit set negative: 0xFFFFFFFF becomes "-1", which still
    // passes the toInt test in ParseRecord.
    return QString::number(qint32(vn::duzo::Schema::Parse(schemaText).Fingerprint()));
}

QString CheckSchemaRecord(const QString& recordText, const QString& version, const QString& fingerprint)
{
    std::vector<RecordLine> lines;
    try {
        lines = ParseRecord(recordText);
    } catch (const EFormCompileError& error) {
        return error.Message();
    }
    const RecordLine* line = FindVersion(lines, version);
    if (!line)
        return QStringLiteral("the program version %1 has no recorded form schema: run "
                              "\"cmake --build <build folder> --target vn_schema_record\"")
            .arg(version);
    if (line->Fingerprint != fingerprint)
        return ChangedText(version, line->Fingerprint, fingerprint);
    return QString();
}

QString RecordSchema(QString& recordText, const QString& version, const QString& fingerprint)
{
    const std::vector<RecordLine> lines = ParseRecord(recordText);
    const QString text = version + u' ' + fingerprint;
    if (const RecordLine* line = FindVersion(lines, version)) {
        if (line->Fingerprint != fingerprint)
            throw EFormCompileError(ChangedText(version, line->Fingerprint, fingerprint));
        return text;
    }
    // The last line holds the highest version, so this one comparison keeps the order ParseRecord
    // demands on the next read.
    if (!lines.empty() && CompareReleaseTexts(version, lines.back().Version) <= 0)
        throw EFormCompileError(QStringLiteral("version %1 is not above the last recorded version %2")
                                    .arg(version, lines.back().Version));
    // Without this break, "1.1 5" and a new "1.2 7" would join into "1.1 51.2 7", three words that
    // ParseRecord rejects.
    if (!recordText.isEmpty() && !recordText.endsWith(u'\n'))
        recordText += u'\n';
    recordText += text + u'\n';
    return text;
}
