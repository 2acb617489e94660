// vn_templc: packs a shipped template from its readable source folder into the template zip of the
// program folder's "templates".
//
//   vn_templc style <folder> <output>     metadata.xml and style.xml (a style package)
//   vn_templc document <folder> <output>  metadata.xml and DGD.XML, built into "data.dgd" through the
//                                         document generator's stream
//   vn_templc group <folder> <output>     metadata.xml of a template group
//
// Every output is read back as a template of its kind before the tool succeeds, so a source that
// the program could not use fails the build.

#include "System/Base/storage/StorageFiles.h"
#include "System/Base/storage/ZipFile.h"
#include "docgen/DgdStream.h"
#include "docgen/Templates.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QByteArray ReadSource(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    return file.readAll();
}

// Packed beside the output and renamed over it, so a failed build never leaves half an archive.
void WriteTemplateZip(const QString& output, const TZipEntryBytes& entries)
{
    const vn::StagingFolder staging = vn::storage::StagingFolderBeside(output);
    const QString packed = staging.Path() + QStringLiteral("/packed.zip");
    WriteZipEntries(packed, entries);
    vn::storage::ReplaceFileDurably(packed, output);
}

QByteArray CheckedStyles(const QString& fileName)
{
    const QByteArray bytes = ReadSource(fileName);
    TTkXMLStyleManager styles(false);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    styles.LoadFromStream(buffer);
    if (!styles.FindStyle(QString::fromUtf16(TTkXMLStyleManager::kDefaultStyleName)))
        throw Exception(QStringLiteral("\"%1\" has no default paragraph style").arg(fileName));
    return bytes;
}

// The generator document of DGD.XML, opened and saved by the stream as the program would.
QByteArray BuiltDocument(const QString& xmlFileName)
{
    QTemporaryDir work;
    if (!work.isValid())
        throw EInOutError(QStringLiteral("Cannot make a temporary folder"));
    const QString source = work.filePath(QStringLiteral("source.dgd"));
    WriteTemplateZip(source, {{QStringLiteral("DGD.XML"), ReadSource(xmlFileName)}});
    const QString built = work.filePath(QStringLiteral("data.dgd"));
    {
        TTkXMLStyleManager styles(true);
        TDGDStream stream(QString(), &styles, false, false, source);
        if (!stream.Root() || stream.Root()->Count() == 0)
            throw Exception(QStringLiteral("\"%1\" holds no document nodes").arg(xmlFileName));
        if (!stream.SaveToFile(built))
            throw Exception(QStringLiteral("The document of \"%1\" was not saved").arg(xmlFileName));
    }
    return ReadSource(built);
}

void Package(const QString& kind, const QString& folder, const QString& output)
{
    const QByteArray metadata = ReadSource(folder + QStringLiteral("/metadata.xml"));
    if (kind == QLatin1String("style")) {
        WriteTemplateZip(output, {{QStringLiteral("metadata.xml"), metadata},
                                  {QStringLiteral("style.xml"), CheckedStyles(folder + QStringLiteral("/style.xml"))}});
        TTemplateFile check(output, false);
    } else if (kind == QLatin1String("document")) {
        WriteTemplateZip(output, {{QStringLiteral("metadata.xml"), metadata},
                                  {QStringLiteral("data.dgd"), BuiltDocument(folder + QStringLiteral("/DGD.XML"))}});
        TTemplateFile check(output, false);
    } else if (kind == QLatin1String("group")) {
        WriteTemplateZip(output, {{QStringLiteral("metadata.xml"), metadata}});
        TTemplateGroup check(output, false);
    } else {
        throw EArgumentError(QStringLiteral("Unknown template kind \"%1\"").arg(kind));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: vn_templc style|document|group <source folder> <output file>\n");
        return 2;
    }
    try {
        QDir().mkpath(QFileInfo(args.at(3)).absolutePath());
        Package(args.at(1), args.at(2), args.at(3));
    } catch (const Exception& e) {
        std::fprintf(stderr, "vn_templc: %s\n", qPrintable(e.Message()));
        QFile::remove(args.at(3));
        return 1;
    }
    return 0;
}
