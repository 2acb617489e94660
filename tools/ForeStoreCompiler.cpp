// vn_forec <source folder> <store file>
//
// Builds the band layout store ("VNfore.dat") from its readable source: the folder's metadata.xml
// and one text layout per entry it lists. Every layout is read through the program's own layout
// reader, so a layout the program could not read fails the build, naming its file and line.
// The entries are stored in Windows-1252, as the program reads them, and encrypted with the
// store word's default.
#include "reports/ForeLayout.h"
#include "reports/ForestManager.h"
#include "reports/ReportCommon.h"
#include "System/Base/storage/ZipFile.h"
#include "platform/ComponentStream.h"
#include "platform/Text8.h"
#include "platform/XmlDom.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

[[noreturn]] void Fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

QByteArray FileBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("%1: cannot be read").arg(fileName));
    return file.readAll();
}

struct ListedLayout
{
    QString ReportId;
    int Page = -1;
    QString FileName;
};

std::vector<ListedLayout> ReadMetadata(const QDir& folder, const QByteArray& bytes)
{
    const QString path = folder.filePath(kForeMetadataEntry);
    vn::XmlDocument document;
    try {
        document.Load(bytes);
    } catch (const Exception& e) {
        Fail(QStringLiteral("%1: %2").arg(path, e.Message()));
    }
    const vn::XmlNode list = document.DocumentElement().ChildElement(QStringLiteral("report-list"));
    if (!list)
        Fail(QStringLiteral("%1: no report-list").arg(path));
    std::vector<ListedLayout> layouts;
    for (const vn::XmlNode& node : list.ChildElements()) {
        ListedLayout layout{ReadChildText(node, QStringLiteral("reportid"), QString()),
                            ReadChildInteger(node, QStringLiteral("page"), -1),
                            ReadChildText(node, QStringLiteral("filename"), QString())};
        if (layout.ReportId.isEmpty() || layout.ReportId != layout.ReportId.toUpper())
            Fail(QStringLiteral("%1: report id \"%2\" must be upper case and not empty").arg(path, layout.ReportId));
        if (layout.FileName.isEmpty() || !QFile::exists(folder.filePath(layout.FileName)))
            Fail(QStringLiteral("%1: report %2 names no layout file of this folder (\"%3\")")
                     .arg(path, layout.ReportId, layout.FileName));
        layouts.push_back(layout);
    }
    return layouts;
}

// The line of the object with that number (pre-order, from 0), or of its property with that
// number; 0 when the text does not have it.
int LineOf(const QStringList& lines, int object, int property)
{
    static const QRegularExpression header(QStringLiteral("^(\\s*)(object|inherited|inline)\\s"));
    static const QRegularExpression propertyLine(QStringLiteral("^(\\s*)[A-Za-z_][\\w.]*\\s*="));
    int seen = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const auto match = header.match(lines[i]);
        if (!match.hasMatch() || ++seen < object)
            continue;
        if (property < 0)
            return i + 1;
        const qsizetype indent = match.capturedLength(1) + 2;
        int index = -1;
        for (int j = i + 1; j < lines.size(); ++j) {
            const auto prop = propertyLine.match(lines[j]);
            if (prop.hasMatch() && prop.capturedLength(1) == indent && ++index == property)
                return j + 1;
            if (header.match(lines[j]).hasMatch())
                return 0;
        }
        return 0;
    }
    return 0;
}

// Reads each object of the tree again on its own, property by property, to find the first one
// the reader refuses: its number in pre-order and the property's (-1 for the object itself).
bool FindRefusal(const vn::ComponentReader& reader, const vn::StreamObject& tree, bool root, int& ordinal,
                 int& property)
{
    const vn::ClassInfo* cls = root ? &TForeReport::StaticClassInfo() : reader.ResolveClass(tree.ClassName);
    if (!cls || !cls->CanCreate()) {
        property = -1;
        return true;
    }
    const std::unique_ptr<vn::Reflectable> object = cls->Create();
    for (int i = 0; i < int(tree.Properties.size()); ++i) {
        try {
            reader.SetProperty(*object, tree.Properties[std::size_t(i)]);
        } catch (const std::exception&) {
            property = i;
            return true;
        }
    }
    for (const vn::StreamObject& child : tree.Children) {
        ++ordinal;
        if (FindRefusal(reader, child, false, ordinal, property))
            return true;
    }
    return false;
}

// The layout's text, checked: it holds only characters the stored form can keep, and reads.
QString CheckedLayout(const QString& path, const ListedLayout& listed)
{
    const QString text = vn::FromUtf8Text(FileBytes(path));
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (!vn::IsText8Representable(lines[i]))
            Fail(QStringLiteral("%1:%2: a character Windows-1252 does not have").arg(path).arg(i + 1));
    }
    vn::StreamObject tree;
    try {
        tree = vn::ReadComponentText(text);
    } catch (const Exception& e) {
        Fail(QStringLiteral("%1: %2").arg(path, e.Message()));
    }
    TForeReport layout;
    try {
        ReadForeLayout(layout, text);
    } catch (const Exception& e) {
        vn::ComponentReader reader;
        SetUpForeReader(reader);
        int ordinal = 0;
        int property = -1;
        const int line = FindRefusal(reader, tree, true, ordinal, property) ? LineOf(lines, ordinal, property) : 0;
        Fail(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(e.Message()));
    }
    if (layout.ReportId() != listed.ReportId || layout.Page() != listed.Page)
        Fail(QStringLiteral("%1: ReportId %2 page %3 differs from metadata.xml (%4 page %5)")
                 .arg(path, layout.ReportId())
                 .arg(layout.Page())
                 .arg(listed.ReportId)
                 .arg(listed.Page));
    return text;
}

void AddEntry(IZipFile& store, const QByteArray& bytes, const QString& name)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    store.AddStream(buffer, name);
}

void BuildStore(const QDir& folder, const QString& storeFile)
{
    const QByteArray metadata = FileBytes(folder.filePath(kForeMetadataEntry));
    const std::vector<ListedLayout> layouts = ReadMetadata(folder, metadata);
    QStringList listed;
    std::vector<QByteArray> texts;
    for (const ListedLayout& layout : layouts) {
        texts.push_back(vn::ToText8(CheckedLayout(folder.filePath(layout.FileName), layout)));
        listed << layout.FileName.toLower();
    }
    for (const QString& name : folder.entryList({QStringLiteral("*.for")}, QDir::Files)) {
        if (!listed.contains(name.toLower()))
            Fail(QStringLiteral("%1: not listed in metadata.xml").arg(folder.filePath(name)));
    }
    // Written beside the store and renamed, so a failed build leaves no half store.
    const QString temporary = storeFile + QStringLiteral(".new");
    QFile::remove(temporary);
    {
        std::unique_ptr<IZipFile> store = OpenZipFile(temporary);
        store->SetPassword(TForestManager2::GetStorePassword());
        store->SetUseCache(true);
        AddEntry(*store, metadata, kForeMetadataEntry);
        for (std::size_t i = 0; i < layouts.size(); ++i)
            AddEntry(*store, texts[i], layouts[i].FileName);
        store->FlushCache();
        store->Close();
    }
    QFile::remove(storeFile);
    if (!QFile::rename(temporary, storeFile))
        Fail(QStringLiteral("%1: cannot be written").arg(storeFile));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: vn_forec <source folder> <store file>\n");
        return 1;
    }
    try {
        RegisterForeClasses();
        BuildStore(QDir(QString::fromLocal8Bit(argv[1])), QString::fromLocal8Bit(argv[2]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "vn_forec: %s\n", qPrintable(e.Message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vn_forec: %s\n", e.what());
        return 1;
    }
    return 0;
}
