/*
 * Builds generator documents as XML strings, packs them into zip archives and reads archives back,
 * so a test can write its input and inspect the stream's output. DocumentXml wraps the nodes made
 * by TextNodeXml or SectionXml, WriteDgd stores that text as an entry, and EntryBytes and
 * EntryNames open an archive by its path. The builders insert their arguments without escaping, so
 * callers pass finished markup and must escape special characters themselves.
 */
#pragma once

// Generator documents written for the tests: a document around given nodes, text nodes and
// sections, and readers of the archives the stream writes.

#include "System/Base/storage/ZipFile.h"
#include "docgen/DgdStream.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace dgdtest {

// The prefixes are declared once on the document's root element, so the node and section fragments
// below can use them without declarations of their own. A fragment is therefore not complete XML
// until DocumentXml wraps it.
inline const char* const kDgdNs = " xmlns:tkab=\"urn:tarvesk:vantrel:document-generator\" xmlns:office=\"http://openoffice.org/2000/office\""
                           " xmlns:style=\"http://openoffice.org/2000/style\" xmlns:text=\"http://openoffice.org/2000/text\""
                           " xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" xmlns:draw=\"http://openoffice.org/2000/drawing\""
                           " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
inline const char* const kTextId = "{11111111-2222-3333-4444-555555555555}";
inline const char* const kPictureId = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

// A zip archive of the given entries.
inline void WriteZip(const QString& fileName, const TZipEntryBytes& entries)
{
    WriteZipEntries(fileName, entries);
}

// A generator document file holding the given "DGD.XML" and further entries.
inline void WriteDgd(const QString& fileName, const QString& xml, const QList<std::pair<QString, QByteArray>>& more = {})
{
    // The document goes in as UTF-8, matching the encoding its XML declaration names, and stands
    // before the further entries.
    WriteZip(fileName, QList<std::pair<QString, QByteArray>>{{QStringLiteral("DGD.XML"), xml.toUtf8()}} + more);
}

inline QString DocumentXml(const QString& versionAttribute, const QString& children)
{
    // One arg() call with several strings fills the places in a single pass, so a "%1" inside the
    // children stays as it is. Chained calls would replace it.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tkab:document%1 tkab:name=\"Report\" "
                          "tkab:version=\"1.0\"%2><tkab:documentdata><tkab:defaultpagestyle fo:page-width=\"21.0cm\" "
                          "fo:page-height=\"29.7cm\"/></tkab:documentdata>%3</tkab:document>")
        .arg(QLatin1String(kDgdNs), versionAttribute, children);
}

inline QString TextNodeXml(const QString& id, const QString& frame, const QString& attributes = {})
{
    return QStringLiteral("<tkab:node tkab:id=\"%1\" tkab:name=\"Text\" tkab:version=\"1.0\" tkab:node_kind=\"text\"%2>"
                          "<tkab:content><special-field-addresses/><special-field-formats/><office:automatic-styles/>"
                          "<tkab:text-frame>%3</tkab:text-frame></tkab:content></tkab:node>")
        .arg(id, attributes, frame);
}

inline QString SectionXml(const QString& children)
{
    // The section's page is 29.7 by 21.0 cm, the document's default page turned on its side, so
    // the two can be told apart.
    return QStringLiteral("<tkab:group tkab:group_kind=\"section\" tkab:id=\"%1\" tkab:name=\"Page\" tkab:version=\"1.0\">"
                          "<tkab:groupdata><tkab:defaultpagestyle fo:page-width=\"29.7cm\" fo:page-height=\"21.0cm\"/>"
                          "</tkab:groupdata>%2</tkab:group>")
        .arg(CreateNodeId(), children);
}

inline QByteArray EntryBytes(const QString& archive, const QString& entry)
{
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->Open(archive, true);
    return zip->ExtractToBytes(entry, 1 << 24);
}

inline QStringList EntryNames(const QString& archive)
{
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->Open(archive, true);
    QStringList names;
    // The names keep the archive's own order, so a test comparing the list also checks the order
    // of the entries.
    for (int i = 0; i < zip->GetCount(); ++i)
        names << zip->GetZipEntry(i).GetName();
    return names;
}

inline QByteArray JpegBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into bytes, so the encoded picture is there once save() returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace dgdtest
