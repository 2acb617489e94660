/*
 * Opens a generator document by unpacking its zip archive into a temporary folder, holds "DGD.XML"
 * as a DOM with a node tree over it, and packs the folder again on saving. Opening runs through
 * LoadFromFile, UnpackArchive and OpenXML; saving flushes the editors into the DOM and the DOM
 * into the folder before packing. The tree is built on the DOM, so it is freed first. A file that
 * could not be read is remembered and blocks saving. Helpers build skeleton XML, check node ids,
 * compare format versions and pass requests on to the assigned events.
 */
#include "docgen/DgdStream.h"

#include "System/Base/TempFiles.h"
#include "System/Base/TextConvert.h"
#include "System/Base/storage/StorageEntry.h"
#include "System/Base/storage/ZipFile.h"
#include "docgen/DgdNamespaces.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TreeNodeKinds.h"
#include "platform/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cstdio>

namespace {

// A4 portrait with its margins as ready attribute text, shared by the new document and the new
// page group so that both start from the same page.
const QString kDgdSixPageValues = QStringLiteral(
    "fo:page-width=\"21.0cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"1.50cm\" "
    "fo:margin-bottom=\"1.50cm\" fo:margin-left=\"2.50cm\" fo:margin-right=\"2.00cm\"");

// Each call makes a new id, so call it once per text node; using one result twice would give two
// nodes the same id.
QString DgdTextNodeXml()
{
    return QStringLiteral("<tkab:node tkab:id=\"%1\" tkab:name=\"Text\" tkab:version=\"1.0\" tkab:node_kind=\"text\">"
                          "<tkab:content><special-field-addresses/><special-field-formats/>"
                          "<office:automatic-styles/><tkab:text-frame/></tkab:content></tkab:node>")
        .arg(CreateNodeId());
}

// The files below the folder, relative, in a fixed order so that two saves pack alike.
QStringList DgdFolderFiles(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();
    return files;
}

// Whole numbers as this program writes them (no sign, no leading zero).
bool IsDgdVersionNumber(const QString& text)
{
    // Nine digits at most keep the value within an int, so toInt cannot overflow in
    // CompareDgdVersion. "06" does not count as a number.
    static const QRegularExpression number(QStringLiteral("^(0|[1-9][0-9]{0,8})$"));
    return number.match(text).hasMatch();
}

} // namespace

bool IsDgdNodeId(const QString& id)
{
    // An id of this form holds no slash or dot, so it cannot act as a path when
    // CreatePictureManager passes it on with the temporary folder.
    static const QRegularExpression guid(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    return guid.match(id).hasMatch();
}

QString CreateNodeId()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

int CompareDgdVersion(const QString& a, const QString& b)
{
    if (IsDgdVersionNumber(a) && IsDgdVersionNumber(b))
        return a.toInt() < b.toInt() ? -1 : (a.toInt() > b.toInt() ? 1 : 0);
    // One text that is no number is enough to get here. An empty version sorts below "6", so
    // OpenXML takes such a document for an older one and upgrades it.
    return QString::compare(a, b, Qt::CaseSensitive);
}

// An event must not add to this list while it runs, as a growing vector would invalidate the loop.
void TDataProviderEventList::Fire(IDataProvider* provider, int mode) const
{
    for (const TItem& item : m_items) {
        if (item.Event)
            item.Event(provider, mode);
    }
}

// The random name part keeps two saves to one target apart. Staying in the target's folder keeps
// the rename within one file system, where a POSIX rename replaces the old file in one step.
void DgdPackArchiveOver(const QString& fileName, const QStringList& files, const QString& root, const QString& failure)
{
    // A new archive beside the target, renamed over it only when it is whole.
    const QString packed = fileName + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    try {
        std::unique_ptr<IZipFile> zip = CreateZipFile();
        zip->Open(packed, false);
        zip->AddFilesRelative(files, root);
        // Closing belongs inside the try: an error while the archive is being finished must also
        // remove the partial file and leave the target alone.
        zip->Close();
    } catch (...) {
        QFile::remove(packed);
        throw;
    }
    // std::rename is used because QFile::rename refuses a target that already exists.
    if (std::rename(QFile::encodeName(packed).constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(packed);
        throw EInOutError(failure.arg(fileName));
    }
}

TDGDStream::TDGDStream(const QString& documentKinds, TTkXMLStyleManager* styleManager,
                       bool showNodeSettings, bool templateMode, const QString& fileName)
    : m_templateMode(templateMode), m_showNodeSettings(showNodeSettings), m_styleManager(styleManager)
{
    // The slash is part of the stored folder name, since the path of "DGD.XML" is made by plain
    // joining.
    m_tempFolder = CreateTempFileName(false, QStringLiteral("DGD")) + QLatin1Char('/');
    if (!QDir().mkpath(m_tempFolder))
        throw EInOutError(QStringLiteral("TDGDStream.Create: cannot create the folder %1").arg(m_tempFolder));
    SetDocumentKinds(documentKinds);
    m_xmlFileName = m_tempFolder + QStringLiteral("DGD.XML");
    try {
        LoadFromFile(fileName);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the folder is removed here.
        // The document is dropped without a flush, as its folder goes too.
        m_root.reset();
        m_xml.reset();
        ClearTempFolder();
        QDir().rmdir(m_tempFolder);
        throw;
    }
}

TDGDStream::~TDGDStream()
{
    // An exception leaving a destructor would end the program, so it is only logged and the folder
    // is still removed. The flush writes into the temporary folder alone; changes not saved with
    // SaveToFile are lost.
    try {
        CloseXml();
    } catch (...) {
        vn::LogCaughtError(QStringLiteral("TDGDStream.Destroy"));
    }
    ClearTempFolder();
    QDir().rmdir(m_tempFolder);
}

bool TDGDStream::LoadFromFile(const QString& fileName)
{
    // Closing must come before unpacking: it writes the old document to "DGD.XML" in the folder
    // and would otherwise overwrite the one just unpacked.
    CloseXml();
    m_unreadFile.clear();
    bool loaded = false;
    QString failure;
    // A missing file leaves the failure text empty, so the call ends with a new document and false
    // instead of an exception.
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        try {
            UnpackArchive(fileName);
            loaded = true;
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    if (loaded) {
        try {
            OpenXML();
        } catch (const vn::EXmlDomError& error) {
            // Malformed or hostile XML reads as an unreadable document; a newer one stays refused
            // as such.
            loaded = false;
            failure = error.Message();
        }
    }
    if (!loaded) {
        // Nothing half-unpacked or unreadable may reach the new document.
        ClearTempFolder();
        // OpenXML writes the skeleton into this folder; mkpath does nothing when it still exists.
        QDir().mkpath(m_tempFolder);
        OpenXML();
    }
    // Raised only after the new document is open, so a caller who catches the error still holds a
    // working stream, while m_unreadFile keeps SaveToFile from writing.
    if (!failure.isEmpty()) {
        m_unreadFile = fileName;
        throw EStorageException(QStringLiteral("TDGDStream.LoadFromFile: the document %1 cannot be read. %2")
                                    .arg(fileName, failure));
    }
    return loaded;
}

void TDGDStream::UnpackArchive(const QString& fileName)
{
    // Leftovers of the previous document have to go, because SaveToFile packs whatever the folder
    // holds.
    if (ClearTempFolder() && !QDir().mkpath(m_tempFolder))
        throw EInOutError(QStringLiteral("TDGDStream.LoadFromFile: cannot create the folder %1").arg(m_tempFolder));
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->Open(fileName, true);
    zip->ExtractAll(m_tempFolder);
    zip->Close();
}

void TDGDStream::OpenXML()
{
    if (!QFileInfo::exists(m_xmlFileName)) {
        QFile file(m_xmlFileName);
        const QByteArray bytes = NewDocumentXml().toUtf8();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            throw EInOutError(QStringLiteral("TDGDStream.OpenXML: cannot write %1").arg(m_xmlFileName));
    }
    // Loaded into a local first; m_xml takes it over only after the depth and version checks, so a
    // refused document never becomes the open one.
    auto xml = std::make_unique<vn::XmlDocument>();
    xml->LoadFile(m_xmlFileName);
    // The node tree is built, walked and freed recursively.
    vn::RequireNodeDepth(xml->DocumentElement(), QStringLiteral("TDGDStream.OpenXML: DGD.XML"));
    const QString version = xml->DocumentElement().AttributeValue(QStringLiteral("tkab:dgd-version"));
    // The document stays unopened: flushing it would stamp it with this release's version.
    if (CompareDgdVersion(version, QString::fromUtf16(kDgdVersion)) > 0)
        throw EStorageException(QStringLiteral("TDGDStream.OpenXML: Newer version of DGD. (%1)").arg(version));
    m_xml = std::move(xml);
    m_root = std::make_unique<TTreeNodeDocumentInfoData>(m_xml->DocumentElement(), this);
    // The upgrade works through the node tree and so has to wait for it. FlushXml later stamps the
    // current version on the root element.
    if (CompareDgdVersion(version, QString::fromUtf16(kDgdVersion)) < 0)
        m_root->UpgradeFromVersion(version);
}

bool TDGDStream::SaveToFile(const QString& fileName)
{
    if (!m_unreadFile.isEmpty())
        throw EStorageException(QStringLiteral("TDGDStream.SaveToFile: the document %1 could not be read and is not saved.")
                                    .arg(m_unreadFile));
    // The folder is what gets packed, so pending edits must be on disk before its files are
    // listed.
    FlushXml();
    const QStringList files = DgdFolderFiles(m_tempFolder);
    if (files.isEmpty())
        return false;
    DgdPackArchiveOver(fileName, files, m_tempFolder, QStringLiteral("TDGDStream.SaveToFile: cannot replace %1"));
    return true;
}

void TDGDStream::FlushXml()
{
    if (!m_xml)
        return;
    // Editors first, then the DOM: in the other order the last edits would miss the file.
    FlushEditors();
    m_xml->DocumentElement().SetAttribute(QStringLiteral("tkab:dgd-version"), QString::fromUtf16(kDgdVersion));
    m_xml->SaveFile(m_xmlFileName);
}

void TDGDStream::FlushEditors()
{
    if (m_root)
        m_root->FlushContent();
}

void TDGDStream::CloseXml()
{
    if (!m_xml)
        return;
    // If the flush raises, the resets are not reached and the document stays open. A second call
    // after a successful close does nothing.
    FlushXml();
    m_root.reset();
    m_xml.reset();
}

bool TDGDStream::ClearTempFolder()
{
    const QDir folder(m_tempFolder);
    // Hidden and system entries count as content; the result tells the caller whether anything was
    // cleared.
    if (folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return false;
    TFileUtils::DeleteFiles(m_tempFolder);
    return true;
}

QString TDGDStream::GetDgdVersion() const
{
    return m_xml ? m_xml->DocumentElement().AttributeValue(QStringLiteral("tkab:dgd-version")) : QString();
}

// The version is written out here and must follow kDgdVersion; if only the constant were raised,
// each new document would go through the upgrade. The multi-argument arg fills the markers in one
// pass, so a percent sign in an inserted text is not taken for a marker.
QString TDGDStream::NewDocumentXml()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<tkab:document%1 tkab:name=\"Untitled\" tkab:version=\"1.0\" tkab:dgd-version=\"6\">"
                          "<tkab:documentdata><tkab:comment>New document</tkab:comment>"
                          "<tkab:defaultpagestyle %2/></tkab:documentdata>%3</tkab:document>")
        .arg(vn::docgen::DgdNamespaceAttributes(), kDgdSixPageValues, DgdTextNodeXml());
}

// The section, the header, the footer and the text node in each of the latter two get ids of their
// own, so several page groups can stand in one document.
QString TDGDStream::NewPageGroupXml()
{
    const QString section = CreateNodeId();
    const QString header = CreateNodeId();
    const QString headerText = DgdTextNodeXml();
    const QString footer = CreateNodeId();
    const QString footerText = DgdTextNodeXml();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<tkab:group%1 tkab:group_kind=\"section\" tkab:id=\"%2\" tkab:name=\"New page\" tkab:version=\"1.0\">"
                          "<tkab:groupdata><tkab:defaultpagestyle %3/></tkab:groupdata>"
                          "<tkab:group tkab:group_kind=\"head\" tkab:id=\"%4\" tkab:name=\"Header\" tkab:version=\"1.0\">"
                          "<tkab:groupdata><style:header-style><style:properties fo:min-height=\"0cm\" fo:margin-bottom=\"0.5cm\"/>"
                          "</style:header-style></tkab:groupdata>%5</tkab:group>"
                          "<tkab:group tkab:group_kind=\"foot\" tkab:id=\"%6\" tkab:name=\"Footer\" tkab:version=\"1.0\">"
                          "<tkab:groupdata><style:footer-style><style:properties fo:min-height=\"0cm\" fo:margin-top=\"0.5cm\"/>"
                          "</style:footer-style></tkab:groupdata>%7</tkab:group></tkab:group>")
        .arg(vn::docgen::DgdNamespaceAttributes(), section, kDgdSixPageValues, header, headerText, footer, footerText);
}

void TDGDStream::SetDocumentKinds(const QString& commaText)
{
    m_documentKinds = ParseCommaText(commaText);
}

// One shared kind is enough, whatever its letter case: with document kinds "a,b" the text "B,c"
// gives true.
bool TDGDStream::HasAnyKind(const QString& commaText) const
{
    if (commaText.isEmpty())
        return false;
    for (const QString& kind : ParseCommaText(commaText)) {
        if (m_documentKinds.contains(kind, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void TDGDStream::SetCompileMode(int mode)
{
    if (mode == m_compileMode)
        return;
    // Pending edits are flushed while the old mode still holds, and only then does the mode
    // change.
    FlushEditors();
    m_compileMode = mode;
}

std::unique_ptr<TTkXMLPictureManager> TDGDStream::CreatePictureManager(const QString& nodeId) const
{
    if (!IsDgdNodeId(nodeId))
        throw EArgumentError(QStringLiteral("TDGDStream.CreatePictureManager: invalid node id \"%1\"").arg(nodeId));
    auto pictures = std::make_unique<TTkXMLPictureManager>(nodeId, m_tempFolder);
    pictures->Refresh();
    return pictures;
}

void TDGDStream::PurgeNodePictures(TTkXMLPictureManager& pictures) const
{
    pictures.DeleteUnused();
    if (pictures.GetCount() == 0) {
        // rmdir removes only an empty folder, so files still lying there have to go first.
        pictures.DeleteAllFiles();
        QDir().rmdir(pictures.PictureFolder());
    }
}

void TDGDStream::DoGetImportNode(const QString& fileName, std::shared_ptr<void>& source) const
{
    // Reset first, so that without an event, or with one that sets nothing, the caller gets null
    // and not an earlier source.
    source.reset();
    if (OnGetImportNode)
        OnGetImportNode(fileName, source);
}

void TDGDStream::DoGetExternalNode(const QString& address, std::shared_ptr<void>& source) const
{
    source.reset();
    if (OnGetExternalNode)
        OnGetExternalNode(address, source);
}

void TDGDStream::DoGetTemplateFile(bool& deleteAfterUse, QString& fileName) const
{
    // Both results get neutral values first, so an unassigned event reads as no template and
    // nothing to delete.
    deleteAfterUse = false;
    fileName.clear();
    if (OnGetTemplateFile)
        OnGetTemplateFile(deleteAfterUse, fileName);
}

bool TDGDStream::DoCanRestoreFromTemplate() const
{
    return OnCanRestoreFromTemplate ? OnCanRestoreFromTemplate() : false;
}

void TDGDStream::AddOfficeNamespaces(vn::XmlNode element)
{
    // This declares the "office" prefix that the two attributes below use.
    vn::docgen::SetDgdNamespaces(element);
    element.SetAttribute(QStringLiteral("office:class"), QStringLiteral("text"));
    element.SetAttribute(QStringLiteral("office:version"), QStringLiteral("1.0"));
}
