// XBRL taxonomies and export settings. A copy of the test taxonomy lies in the work folder; the
// first byte picks the file the rest of the input replaces: the entry schema, its label,
// presentation or definition linkbase, or the export settings. These files are read only, never
// written: what was read is walked (elements, labels, linkbases, the settings' concept tree), and
// reading the same files again must give the same.
#include "FuzzSupport.h"

#include "docgen/xbrl/XbrlExportSettings.h"
#include "docgen/xbrl/XbrlLinkbase.h"
#include "docgen/xbrl/XbrlTaxonomy.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>

using vn::fuzz::Finding;

namespace {

// Each run restores the fixture files in the work folder, overwrites one of them with the input,
// and turns what the loaders read into text twice for comparison. The files on disk are the only
// state the steps share, so the copy must come before the overwrite, and the overwrite must be
// closed before a dump starts. Each dump builds its own objects, so nothing in them carries over
// from the first reading to the second.
const char* const kTarget = "xbrl_taxonomy";
// The order matters: the entry point indexes this array with the first byte modulo 5 and treats
// index 4 as the export settings.
const char* const kFiles[] = {"schemas/entry.xsd", "schemas/entry-lab.xml", "schemas/entry-pre.xml",
                              "schemas/entry-def.xml", "entry.xml"};

QString Folder()
{
    return vn::fuzz::WorkFolder() + QStringLiteral("/xbrl");
}

// Undoes the overwrite of the previous run. QFile::copy does not replace an existing file, so each
// target is removed first.
void CopyTaxonomy()
{
    const QString source = QStringLiteral(VN_FUZZ_FIXTURES_DIR "/xbrl");
    for (const char* file : kFiles) {
        const QString target = Folder() + u'/' + QLatin1String(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        QFile::copy(source + u'/' + QLatin1String(file), target);
    }
    QDir().mkpath(Folder() + QStringLiteral("/schemas/sub"));
    QFile::remove(Folder() + QStringLiteral("/schemas/sub/types.xsd"));
    QFile::copy(source + QStringLiteral("/schemas/sub/types.xsd"), Folder() + QStringLiteral("/schemas/sub/types.xsd"));
}

// A refusal becomes part of the result, so both readings must refuse with the same message.
QString DumpTaxonomy()
{
    TXbrlTaxonomy taxonomy;
    try {
        taxonomy.Load(Folder() + QStringLiteral("/schemas/entry.xsd"));
    } catch (const Exception& e) {
        return QStringLiteral("refused: ") + e.Message();
    }
    QString text;
    for (int s = 0; s < taxonomy.SchemaCount(); ++s) {
        TXbrlSchema& schema = *taxonomy.Schema(s);
        text += QStringLiteral("%1 %2 %3 linkbases %4 roles %5\n")
                    .arg(schema.GetShortFileName(), schema.Prefix(), schema.TargetNamespace())
                    .arg(schema.Linkbases().GetCount())
                    .arg(schema.RoleTypes().GetCount());
        for (int e = 0; e < schema.Elements().GetCount(); ++e) {
            const TXbrlElement& element = *schema.Elements().GetItem(e);
            text += QStringLiteral("  %1").arg(element.GetQName());
            for (const char* language : {"nb", "en"}) {
                QString label;
                if (schema.FindLabel(schema.GetFileName(), element.GetId(), QLatin1String(language), label))
                    text += QStringLiteral(" %1=%2").arg(QLatin1String(language), label);
            }
            text += u'\n';
        }
    }
    return text;
}

// Writes a parent before its children, indented two spaces per level (depth 2 gives four), so a
// moved node changes the text. An empty list ends the recursion.
QString DumpSettings(const TXbrlExportElementSettingList& list, int depth)
{
    QString text;
    for (int i = 0; i < list.GetCount(); ++i) {
        const TXbrlExportElementSetting& setting = *list.GetItem(i);
        text += QString(depth * 2, u' ') + setting.Caption + u' ' + setting.Ref + u'\n';
        text += DumpSettings(setting.Children, depth + 1);
    }
    return text;
}

QString DumpExportSettings()
{
    TXbrlExportSettings settings;
    try {
        settings.LoadFromFile(Folder() + QStringLiteral("/entry.xml"));
    } catch (const Exception& e) {
        return QStringLiteral("refused: ") + e.Message();
    }
    QString text = settings.SchemaRef + u'\n' + settings.AllTypes.join(u',') + u'\n';
    text += QStringLiteral("dimensions %1 units %2 namespaces %3\n")
                .arg(settings.DefaultDimensions.GetCount())
                .arg(settings.Units.GetCount())
                .arg(settings.NameSpaces.GetCount());
    for (int i = 0; i < settings.NameSpaces.GetCount(); ++i)
        text += settings.NameSpace(i)->Prefix + u'=' + settings.NameSpace(i)->URI + u'\n';
    return text + DumpSettings(settings.ElementSettings, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    if (size < 1)
        return 0;
    CopyTaxonomy();
    // A first byte of 7 gives 2, the presentation linkbase.
    const int file = data[0] % 5;
    QFile replaced(Folder() + u'/' + QLatin1String(kFiles[file]));
    if (!replaced.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Finding(kTarget, QStringLiteral("the work folder cannot be written"));
    // An input of one byte writes nothing and leaves the chosen file empty.
    replaced.write(reinterpret_cast<const char*>(data) + 1, qint64(size - 1));
    // Closing flushes the buffered bytes before the loaders open the file by its path.
    replaced.close();
    // The four other files are all read through the entry schema.
    QString (*const dump)() = file == 4 ? &DumpExportSettings : &DumpTaxonomy;
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the same files read otherwise"), dump(), dump());
    return 0;
}
