/*
 * Keeps the files attached to a document as working copies on disk, notices when another program
 * edits them, and moves them into and out of the storage. On reading, an entry takes its info,
 * unpacks stream 0 into a numbered folder, builds an attachment from both and hands it to the
 * manager; stream 1 then supplies the metadata. On writing, the manager passes its attachments on
 * as entries, and these deliver the same two streams and an info element with matching names.
 * Changes are found by comparing a working copy's time stamp with the one noted at load or at the
 * last reset, also during idle time. A working copy has one owner at a time, first the read entry
 * and then the attachment, and that owner deletes its folder.
 */
#include "System/Base/modelview/ExternalDocumentManager.h"

#include "System/Base/DateTimeValue.h"
#include "System/Base/FileUtils.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolDate.h"
#include "System/Base/modelview/ZolModelManagerFactory.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageIndex.h"
#include "System/Base/storage/ZipStorage.h"
#include "platform/Log.h"
#include "platform/SystemErrorText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>

#include <algorithm>

// The developer's trace of attachments; off unless QT_LOGGING_RULES switches it on.
Q_LOGGING_CATEGORY(lcExternalDocuments, "vantrel.externaldocuments", QtInfoMsg)

const QString kExternalDocumentManagerEntryType = QStringLiteral("EXTERNAL_DOCUMENT_manager");
const QString kExternalDocumentDataEntryType = QStringLiteral("EXTERNAL_DOCUMENT_Data");

namespace {

// MakeExternalTempPath builds folder names with this prefix and IsWorkingCopyFolder recognises
// them by it, so both must go on using the same text.
const QLatin1String kWorkingCopyFolderPrefix("~TempDir");
// The bars make a lookup match whole extensions only: "|.xls|" is found, while "|.xlsx|" and
// "|.xl|" are not.
const QLatin1String kSpreadsheetExtensions("|.xla|.xlc|.xls|.xlt|.xlm|.xlw|.xlb|.xlk|.xll|");

// The last name of a stored path, after either separator.
QString ExternalLastPart(const QString& name)
{
    // With no separator both searches give -1, so mid(0) keeps the whole name; "C:\docs/a.xls"
    // gives "a.xls".
    return name.mid(qMax(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/')) + 1);
}

// The extension keeps its dot, as the spreadsheet list expects. Only the last name is searched, so
// "v1.2/readme" has none and "a.tar.gz" gives ".gz".
QString ExternalExtensionOf(const QString& name)
{
    const QString last = ExternalLastPart(name);
    const int dot = last.lastIndexOf(u'.');
    return dot < 0 ? QString() : last.mid(dot);
}

// An empty folder stays empty, because a lone slash would turn "no folder" into the root.
QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// The result is in local time, Qt's default for a date and a time without a zone.
QDateTime ExternalDateTimeOf(TDateTime value)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    vn::DecodeTime(value, hour, minute, second, msec);
    return QDateTime(vn::DateOf(value), QTime(hour, minute, second, msec));
}

// Working copies live in folders "~TempDirN" directly below the manager's folder; only such a
// folder is ever deleted with its attachment.
bool IsWorkingCopyFolder(const QString& folder, const QString& baseFolder)
{
    const QFileInfo info(folder);
    const QString name = info.fileName();
    const QStringView number = QStringView(name).mid(kWorkingCopyFolderPrefix.size());
    // "~TempDir7" passes; "~TempDir" and "~TempDir7a" do not.
    const bool numbered = name.startsWith(kWorkingCopyFolderPrefix) && !number.isEmpty()
                          && std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
    if (!numbered || baseFolder.isEmpty() || !vn::IsPathInside(baseFolder, folder))
        return false;
    // Canonical paths resolve links and relative parts, so two spellings of one folder compare
    // equal. They are empty for a folder that does not exist, which must not count as a match.
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    return !parent.isEmpty() && parent == QFileInfo(QDir::cleanPath(baseFolder)).canonicalFilePath();
}

// Removes the folder with everything in it, not just the working copy. A file that lies anywhere
// but in a numbered folder below baseFolder is left alone.
void DeleteWorkingCopyFolder(const QString& workingCopy, const QString& baseFolder)
{
    if (workingCopy.isEmpty())
        return;
    const QString folder = QFileInfo(workingCopy).absolutePath();
    if (IsWorkingCopyFolder(folder, baseFolder))
        TFileUtils::DeleteFiles(folder);
}

TExternalDocumentManager* ExternalManagerOf(void* target)
{
    // A void pointer may only be cast back to the type it was made from, so callers must pass the
    // target as TObject*, never as a pointer to the derived class.
    auto* object = static_cast<TObject*>(target);
    if (auto* manager = dynamic_cast<TExternalDocumentManager*>(object))
        return manager;
    // The caller gets a plain pointer without ownership, so the manager must be kept alive
    // elsewhere while the entry is read.
    if (auto* unit = dynamic_cast<TZOLStorageUnit*>(object))
        return unit->GetModelManager<TExternalDocumentManager>().get();
    throw EExternalDocumentStorageException(
        QStringLiteral("TExternalDocumentManagerStorageReadEntry: the target is neither a storage unit nor a manager."));
}

} // namespace

// ---- TExternalDocumentInfo ----

TExternalDocumentInfo TExternalDocumentInfo::FromElement(vn::XmlNode info)
{
    // A null element gives an info with all fields empty; an absent child likewise leaves its
    // field empty.
    TExternalDocumentInfo result;
    if (info.IsNull())
        return result;
    const auto text = [&info](const char* name) { return info.ChildElement(QLatin1String(name)).Text(); };
    result.OriginalFileName = text("originalfilename");
    result.FileDateTime = text("filedatetime");
    result.UniqueId = text("uniqueid");
    result.FilePath = text("filepath");
    result.Url = text("url");
    result.Description = text("description");
    result.GroupName = text("groupname");
    const vn::XmlNode metaData = info.ChildElement(QStringLiteral("metadata"));
    if (!metaData.IsNull()) {
        // Only the first element below "metadata" is kept, as text that the attachment's
        // constructor parses again.
        const std::vector<vn::XmlNode> children = metaData.ChildElements();
        if (!children.empty())
            result.MetaData = children.front().ToString();
    }
    return result;
}

// ---- TExternalDocument ----

TExternalDocument::TExternalDocument(TExternalDocumentManager* manager)
    : m_uniqueId(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()), m_manager(manager)
{
}

// Builds an attachment from stored data. It takes over the working copy: from here on its
// destructor deletes the folder, unless m_keepFiles is set.
TExternalDocument::TExternalDocument(const QString& workingCopy, const TExternalDocumentInfo& info,
                                     TExternalDocumentManager* manager)
    : m_uniqueId(info.UniqueId), m_kind(edkFileCopy), m_sourceFileName(info.OriginalFileName),
      m_filePath(info.FilePath), m_url(info.Url), m_description(info.Description), m_groupName(info.GroupName),
      m_tempFile(workingCopy), m_manager(manager)
{
    // The stored time goes onto the unpacked file before the stamps are read, so they start from
    // the stored time and not from the moment of unpacking. If the file cannot be opened, both
    // stamps still agree and the attachment counts as unchanged.
    const TDateTime stamp = IsoTextToDateTime(info.FileDateTime);
    if (!m_tempFile.isEmpty() && stamp != 0) {
        QFile file(m_tempFile);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(ExternalDateTimeOf(stamp), QFileDevice::FileModificationTime);
    }
    if (!info.MetaData.isEmpty())
        m_metaData.LoadString(info.MetaData);
    ReadTimeStamp(m_currentTimeStamp);
    // A file name wins over a path, and a path over a URL. The extension comes last because it
    // depends on the kind.
    m_loadTimeStamp = m_currentTimeStamp;
    if (!m_sourceFileName.isEmpty())
        m_kind = edkFileCopy;
    else if (!m_filePath.isEmpty())
        m_kind = edkFilePath;
    else if (!m_url.isEmpty())
        m_kind = edkUrl;
    UpdateExtension();
    qCDebug(lcExternalDocuments, "TExternalDocument.Create: Done");
}

TExternalDocument::~TExternalDocument()
{
    // The lock goes first, since a save that broke off between FirstStream and NextStream may
    // still hold the file that is about to be deleted.
    m_streamLock.Unlock();
    if (!m_keepFiles) {
        try {
            // The base folder must be the one the copy was made in, otherwise the folder is not
            // recognised and stays on disk.
            DeleteWorkingCopyFolder(m_tempFile, m_manager ? m_manager->TempFolder() : GetTempFolder());
        } catch (...) {
            vn::LogCaughtError(QStringLiteral("TExternalDocument.Destroy"));
        }
    }
    qCDebug(lcExternalDocuments, "TExternalDocument.Destroy: Done");
}

void TExternalDocument::SetSourceFileName(const QString& name)
{
    m_sourceFileName = name;
    UpdateExtension();
}

void TExternalDocument::SetFilePath(const QString& path)
{
    m_filePath = path;
    UpdateExtension();
}

// Makes the given file the new baseline: both stamps are set alike, so assigning it does not count
// as a change.
void TExternalDocument::SetTempFile(const QString& path)
{
    m_tempFile = path;
    ReadTimeStamp(m_currentTimeStamp);
    m_loadTimeStamp = m_currentTimeStamp;
}

void TExternalDocument::UpdateExtension()
{
    m_extension = ExternalExtensionOf(m_kind == edkFilePath ? m_filePath : m_sourceFileName);
}

// On failure the stamp keeps its old value; GetFileDateTime relies on this to answer the last
// known time when the file cannot be read.
bool TExternalDocument::ReadTimeStamp(QDateTime& stamp) const
{
    if (m_tempFile.isEmpty())
        return false;
    const QFileInfo info(m_tempFile);
    if (!info.isFile())
        return false;
    const QDateTime read = info.lastModified();
    if (!read.isValid())
        return false;
    stamp = read;
    return true;
}

// Only an embedded copy can be open; a path or a URL answers false without the file being probed.
bool TExternalDocument::IsOpen() const
{
    if (m_kind != edkFileCopy || m_tempFile.isEmpty() || !QFileInfo(m_tempFile).isFile())
        return false;
    if (!vn::IsHeldElsewhere(vn::ProbeExclusive(m_tempFile)))
        return false;
    qCDebug(lcExternalDocuments, "TExternalDocument.IsOpen: True");
    return true;
}

// While another program holds a spreadsheet, the last known stamp stands, so HasChanged overlooks
// newer stamps until the file is released. Other files are read afresh on each call.
QDateTime TExternalDocument::GetFileDateTime()
{
    const bool spreadsheet = !m_extension.isEmpty()
                             && kSpreadsheetExtensions.contains(u'|' + m_extension + u'|', Qt::CaseInsensitive);
    if (!(spreadsheet && IsOpen()))
        ReadTimeStamp(m_currentTimeStamp);
    return m_currentTimeStamp;
}

// Once true, the answer stays true until ResetChanged, even if the file gets its old time back.
bool TExternalDocument::HasChanged()
{
    if (m_changed)
        return true;
    if (m_kind != edkFileCopy && m_kind != edkFilePath)
        return false;
    // This reading only shows that the working copy exists; a deleted copy is not reported as a
    // change.
    QDateTime stamp;
    if (!ReadTimeStamp(stamp))
        return false;
    // Any difference counts, also an older stamp, as when the user puts back an earlier file.
    m_changed = GetFileDateTime() != m_loadTimeStamp;
    return m_changed;
}

void TExternalDocument::ResetChanged()
{
    m_changed = false;
    // Takes the present stamp as the new baseline, through GetFileDateTime so that the rule for
    // open spreadsheets holds here too.
    m_loadTimeStamp = GetFileDateTime();
}

QString TExternalDocument::GetDescription() const
{
    return QStringLiteral("Embedded document %1").arg(m_description);
}

// Delivers stream 0, the file itself. A path or URL attachment gives an empty stream instead, so
// the metadata is stream 1 for every kind. The lock taken here lasts until NextStream.
std::unique_ptr<QIODevice> TExternalDocument::FirstStream(TWriteSettings& settings)
{
    m_streamPhase = true;
    if (m_kind != edkFileCopy) {
        auto empty = std::make_unique<QBuffer>();
        empty->open(QIODevice::ReadOnly);
        return empty;
    }
    const auto refuse = [this](const QString& reason) {
        return EExternalDocumentStorageException(
            QStringLiteral("Couldn't save the embedded file \"%1\". Make sure the file is not opened in an "
                           "application.\r\n\r\n(Error message:\"%2\")")
                .arg(m_tempFile, reason));
    };
    // A normal save refuses a working copy another program holds, as it may be half written; an
    // automatic save takes it as it is.
    if (settings.AutoSave() != 1 && m_streamLock.Lock(m_tempFile, vn::FileLockMode::Exclusive) != vn::FileLockResult::Locked)
        throw refuse(m_streamLock.ErrorString());
    auto file = std::make_unique<QFile>(m_tempFile);
    if (!file->open(QIODevice::ReadOnly)) {
        // Without this the refused save would leave the working copy locked by ourselves.
        m_streamLock.Unlock();
        throw refuse(file->errorString());
    }
    return file;
}

std::unique_ptr<QIODevice> TExternalDocument::NextStream(TWriteSettings&)
{
    // The working copy has been copied by now.
    m_streamLock.Unlock();
    // The flag set by FirstStream allows one metadata stream; the next call finds it cleared and
    // ends the entry.
    if (!m_streamPhase)
        return nullptr;
    m_streamPhase = false;
    if (m_metaData.DocumentElement().IsNull())
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(m_metaData.Save());
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

void TExternalDocument::WriteInfo(vn::XmlNode info, TWriteSettings&)
{
    const QDateTime stamp = GetFileDateTime();
    const QString stampText = stamp.isValid() ? DateTimeToIsoText(vn::FromQDateTime(stamp)) : QString();
    // The names must match those FromElement reads. The metadata is not among them, as it travels
    // in the second stream.
    const std::pair<const char*, QString> items[] = {
        {"originalfilename", m_sourceFileName}, {"filedatetime", stampText}, {"uniqueid", m_uniqueId},
        {"filepath", m_filePath}, {"url", m_url}, {"description", m_description}, {"groupname", m_groupName},
    };
    for (const auto& [name, text] : items)
        info.AppendElement(QLatin1String(name)).SetText(text);
}

// ---- TExternalDocumentManager ----

TExternalDocumentManager::TExternalDocumentManager() : m_tempFolder(GetTempFolder())
{
    m_applicationEvents.OnIdle = [this] { IdleCheck(); };
}

TExternalDocumentManager::~TExternalDocumentManager()
{
    // The handler holds a plain pointer to this manager and must not run while the attachments are
    // being destroyed.
    m_applicationEvents.OnIdle = nullptr;
    // The attachments ask for the temporary folder as they go, so they go first.
    m_documents.clear();
}

TExternalDocument* TExternalDocumentManager::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EArgumentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_documents[size_t(index)].get();
}

// Takes ownership; the document must not be null. The answered pointer stays valid when the list
// grows, because the list holds pointers and not the documents themselves.
TExternalDocument* TExternalDocumentManager::Add(std::unique_ptr<TExternalDocument> document)
{
    document->SetManager(this);
    m_documents.push_back(std::move(document));
    Changed();
    return m_documents.back().get();
}

void TExternalDocumentManager::Changed()
{
    // Attachments read with the document are no change to it.
    if (!GetState().testFlag(TZOLModelManagerState::Loading))
        m_modified = true;
    if (OnChange)
        OnChange(this);
}

// Looks at the files only while nothing is known to have changed, and stops at the first changed
// one. The finding is remembered without calling OnChange.
bool TExternalDocumentManager::IsModified()
{
    if (m_modified)
        return true;
    for (const auto& document : m_documents) {
        if (document->HasChanged()) {
            m_modified = true;
            return true;
        }
    }
    return false;
}

void TExternalDocumentManager::ClearModified()
{
    // Each attachment remembers its own change, so clearing the manager's flag alone would make
    // the next IsModified answer true again.
    for (const auto& document : m_documents)
        document->ResetChanged();
    m_modified = false;
    // Handlers get null here but the manager in Changed, so they must not use the argument
    // unchecked.
    if (OnChange)
        OnChange(nullptr);
}

void TExternalDocumentManager::IdleCheck()
{
    // The answer is dropped on purpose: the call matters for the flags it sets.
    if (m_idleCheck)
        IsModified();
}

void TExternalDocumentManager::SetTempFolder(const QString& folder)
{
    // Attachments compare their folder with this one when they are destroyed, so set it before any
    // working copy is made.
    m_tempFolder = WithSlash(folder);
}

void TExternalDocumentManager::Initialize(IZOLModelManagerInitializator* initializator)
{
    TZOLModelManager::Initialize(initializator);
    if (initializator)
        initializator->InitModelManagerSettings(this);
}

void TExternalDocumentManager::WriteChildren(IStorageWriteManager& writeManager, const TXMLEntryType& entryElement,
                                             TWriteSettings&)
{
    for (const auto& document : m_documents)
        writeManager.WriteEntry(*document, entryElement);
}

// ---- working copies ----

QString ExternalWorkingCopyName(const QString& fileName)
{
    QString name = ExternalLastPart(fileName);
    // A drive without a separator survives the step above: "C:notes.txt" becomes "notes.txt". It
    // must go before the colon is replaced, or the name would be "C_notes.txt".
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter())
        name.remove(0, 2);
    // Replaces control characters and those Windows forbids in names, so "a?b.txt" becomes
    // "a_b.txt". Both slashes are already gone.
    for (QChar& c : name) {
        if (c.unicode() < 32 || QStringLiteral("<>:\"|?*").contains(c))
            c = u'_';
    }
    // "." and ".." would mean the folder itself or its parent instead of a file in it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("_");
    return name;
}

// Creates a fresh folder and answers the path for a file in it; the file itself is left to the
// caller.
QString MakeExternalTempPath(const QString& baseFolder, const QString& fileName)
{
    const QString base = WithSlash(baseFolder);
    const QString name = ExternalWorkingCopyName(fileName);
    QDir dir;
    if (base.isEmpty() || !dir.mkpath(base))
        throw EExternalDocumentStorageException(
            QStringLiteral("MakeExternalTempPath: cannot create the folder \"%1\".").arg(base));
    // Making the folder claims it, so two attachments never share one.
    constexpr int kMaxFolders = 100000;
    // The lowest free number wins: with "~TempDir1" and "~TempDir2" present the third is made. If
    // another process takes a name between the check and mkdir, mkdir fails and the next number is
    // tried.
    for (int n = 1; n <= kMaxFolders; ++n) {
        const QString folder = base + kWorkingCopyFolderPrefix + QString::number(n);
        if (QFileInfo::exists(folder) || !dir.mkdir(folder))
            continue;
        vn::NoteCreatedFolder(folder);
        return folder + u'/' + name;
    }
    throw EExternalDocumentStorageException(
        QStringLiteral("MakeExternalTempPath: no free folder in \"%1\".").arg(base));
}

// ---- reading ----

bool TExternalDocumentManagerStorageReadEntry::ReadChildren(IStorageReadManager& readManager, void* target)
{
    // The manager is handed on as TObject*, the form ExternalManagerOf needs to get it back from
    // the void pointer.
    TExternalDocumentManager* manager = ExternalManagerOf(target);
    for (int i = 0; i < GetChildCount(); ++i)
        readManager.ReadEntry(GetChild(i), static_cast<TObject*>(manager));
    return true;
}

TExternalDocumentStorageReadEntry::~TExternalDocumentStorageReadEntry()
{
    // A working copy extracted for an attachment that never came to be.
    try {
        // The path is still set only if no attachment took the copy over, for example because
        // unpacking failed.
        if (!m_workingCopy.isEmpty())
            DeleteWorkingCopyFolder(m_workingCopy, m_baseFolder);
    } catch (...) {
        vn::LogCaughtError(QStringLiteral("TExternalDocumentStorageReadEntry"));
    }
}

void TExternalDocumentStorageReadEntry::ReadInfo(vn::XmlNode info)
{
    TStorageReadEntry::ReadInfo(info);
    // Must come before the streams: the file name decides whether a working copy is made, and the
    // constructor reads the other fields.
    m_info = TExternalDocumentInfo::FromElement(info);
}

std::unique_ptr<QIODevice> TExternalDocumentStorageReadEntry::CreateStream(int fileNumber, void* target)
{
    // Only stream 0 of an attachment with a file name goes to disk; the metadata and the empty
    // stream of a path or URL use the default stream.
    if (fileNumber != 0 || m_info.OriginalFileName.isEmpty())
        return TStorageReadEntry::CreateStream(fileNumber, target);
    m_baseFolder = ExternalManagerOf(target)->TempFolder();
    // The path is noted before the file is opened, so the destructor removes the new folder even
    // if opening fails.
    m_workingCopy = MakeExternalTempPath(m_baseFolder, m_info.OriginalFileName);
    auto file = std::make_unique<QFile>(m_workingCopy);
    if (!file->open(QIODevice::WriteOnly))
        throw EExternalDocumentStorageException(vn::FileFailureText(vn::FileAction::Create, m_workingCopy, vn::FileErrorText(*file)));
    return file;
}

void TExternalDocumentStorageReadEntry::ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target)
{
    if (fileNumber == 0) {
        // Closes the working copy before its time stamp is set.
        stream.reset();
        TExternalDocumentManager* manager = ExternalManagerOf(target);
        auto document = std::make_unique<TExternalDocument>(m_workingCopy, m_info, manager);
        // Cleared only once the attachment exists. If its constructor throws, this entry still
        // owns the copy and deletes it; afterwards the attachment does, even if Add fails.
        m_workingCopy.clear();
        m_document = manager->Add(std::move(document));
    } else if (fileNumber == 1 && m_document && stream) {
        // Replaces metadata that came with the info. The pointer belongs to the manager, and
        // stream 0 must have been read first to set it.
        m_document->MetaDataDocument().Load(stream->readAll());
    }
}

// ---- registration ----

void RegisterExternalDocuments()
{
    TZOLModelManagerFactory& factory = GetZOLModelManagerFactory();
    // The check lets this function run again without registering the manager class twice.
    if (!factory.IsRegistered(typeid(TExternalDocumentManager)))
        factory.RegisterModelManager<TExternalDocumentManager>();
    RegisterStorageEntry(kExternalDocumentManagerEntryType,
                         ReadEntryClassOf<TExternalDocumentManagerStorageReadEntry>(), true);
    RegisterStorageEntry(kExternalDocumentDataEntryType, ReadEntryClassOf<TExternalDocumentStorageReadEntry>(), true);
}

void UnregisterExternalDocuments()
{
    // Takes back all three registrations, the manager class and both entry types.
    GetZOLModelManagerFactory().UnregisterModelManager(typeid(TExternalDocumentManager));
    UnregisterStorageEntry(kExternalDocumentManagerEntryType);
    UnregisterStorageEntry(kExternalDocumentDataEntryType);
}
