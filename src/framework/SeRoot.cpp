/*
 * Gives a document root a number that is unique among running copies, derives its auto-save file
 * name from it, and looks after the overviews and info documents among its children. A number is
 * claimed on first use by locking a file named after it, and is given back in the destructor or
 * when another is assigned. Child documents are made by creators that must be registered
 * beforehand, since the concrete classes are not known here; finding, numbering and legacy reading
 * all go through GetQovDocument and GetInfoDocument. Several conversion and lookup operations only
 * have neutral answers here.
 */
#include "framework/SeRoot.h"

#include "framework/PlatForm.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/ExternalDocumentManager.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageIndex.h"
#include "System/Base/storage/StorageManager.h"
#include "platform/Text8.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <vector>

namespace {

TInfoDocumentCreator& SeInfoDocumentCreator()
{
    // Empty until a creator is registered; GetInfoDocument throws if it needs one before that.
    static TInfoDocumentCreator creator;
    return creator;
}

TQovDocumentCreator& SeQovDocumentCreator()
{
    static TQovDocumentCreator creator;
    return creator;
}

// user + "_" + number + "." + application code + "~" (the pattern has "*" for the number); only
// the file name is lower-cased, as the folder is the user's own and may carry capitals.
QString SeAutoSaveFileName(const QString& folder, const QString& numberText)
{
    QString user = GetZOLGlobal().UserName();
    if (user.isEmpty())
        user = QStringLiteral("MASTER");
    // Without a user name, number 3 and code "AB" give "master_3.ab~", and the pattern is
    // "master_*.ab~".
    const QString name = user + u'_' + numberText + u'.' + GetZOLGlobal().ApplicationCode() + u'~';
    return folder + name.toLower();
}

// The block marker: a length byte and the text. Leaves the stream after the marker when it is
// there, else where it was.
bool SeReadBlockMarker(QIODevice& stream, const QByteArray& marker)
{
    // Remembered for going back, so the stream must be able to seek.
    const qint64 start = stream.pos();
    const QByteArray read = stream.read(marker.size() + 1);
    // For "QOVINFO" this takes 8 bytes, the first being 7. The size is tested first, so a stream
    // that ends early means "no marker" and is not an error.
    if (read.size() == marker.size() + 1 && quint8(read[0]) == marker.size() && read.mid(1) == marker)
        return true;
    stream.seek(start);
    return false;
}

qint32 SeReadInt32(QIODevice& stream)
{
    const QByteArray bytes = stream.read(4);
    if (bytes.size() != 4)
        throw EInOutError(QStringLiteral("TSeRoot.ReadLegacyStream: unexpected end of stream"));
    return qFromLittleEndian<qint32>(bytes.constData());
}

const QByteArray kSeQovMarker = QByteArrayLiteral("QOVINFO");
const QByteArray kSeInfoMarker = QByteArrayLiteral("INFODOCUMENT");
// Files after this version carry a block length after the marker.
constexpr int kSeBlockLengthVersion = 770;

void SeSkipBlock(QIODevice& stream, int seVer, const QByteArray& marker, const char* what)
{
    // The block is optional, so a missing marker is no error.
    if (!SeReadBlockMarker(stream, marker))
        return;
    // Without a stored length the end of the block could only be found by reading its records.
    if (seVer <= kSeBlockLengthVersion)
        throw EInOutError(QStringLiteral("Can not skip %1 in this fileversion").arg(QLatin1String(what)));
    const qint32 length = SeReadInt32(stream);
    // The length counts from behind its own four bytes.
    stream.seek(stream.pos() + length);
}

} // namespace

void SetInfoDocumentCreator(TInfoDocumentCreator creator)
{
    SeInfoDocumentCreator() = std::move(creator);
}

void SetQovDocumentCreator(TQovDocumentCreator creator)
{
    SeQovDocumentCreator() = std::move(creator);
}

TProtoInfoDocument::TProtoInfoDocument(int id) : TProtoEngine(1, 1), m_id(id)
{
    SetDocType(kDocTypeInfoDocument);
}

TProtoQOVDocument::TProtoQOVDocument(int id, std::uint8_t mode, const QString& name)
    : TProtoEngine(1, 1), m_id(id), m_mode(mode), m_name(name)
{
    SetDocType(kDocTypeQovDocument);
}

// ---- TSeRoot ----

TSeRoot::TSeRoot() = default;

TSeRoot::~TSeRoot()
{
    // A closed document no longer holds its file.
    try {
        // An exception leaving a destructor would end the program, so a failed unlock is dropped.
        UnlockDocumentFile();
    } catch (...) {
    }
    // Tests the member, because RootNumber() would claim a number just to give it up. The
    // auto-save file goes first: after the release its name could no longer be formed from this
    // number.
    if (m_rootNumber != -1) {
        QFile::remove(AutoSaveFileName());
        ReleaseRootNumber();
    }
}

int TSeRoot::RootNumber()
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    // Another copy may take a free number between the look and the lock; then look again.
    for (int attempt = 0; m_rootNumber == -1 && app && attempt < kMaxOpenRoots; ++attempt) {
        const int number = app->FreeRootNumber();
        if (number < 0 || ClaimRootNumber(number))
            break;
    }
    // Still -1 when there is no application object, no number was offered or every attempt failed.
    return m_rootNumber;
}

QString TSeRoot::RootNumberLockFile(int number)
{
    return SeAutoSaveFileName(GetWindowsTempPath(true), QString::number(number)) + QStringLiteral(".lock");
}

bool TSeRoot::ClaimRootNumber(int number)
{
    const QString lockFile = RootNumberLockFile(number);
    QFile file(lockFile);
    // Append creates a missing lock file and leaves an existing one unchanged.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.close();
    if (m_numberLock.Lock(lockFile, vn::FileLockMode::Exclusive) != vn::FileLockResult::Locked)
        return false;
    // Set only once the lock is held, so a failed claim leaves the root without a number.
    m_rootNumber = number;
    return true;
}

void TSeRoot::ReleaseRootNumber()
{
    // Removed while the lock is still held: after unlocking, the file could already belong to
    // another copy that claimed the number. The name needs m_rootNumber, which is therefore reset
    // last.
    QFile::remove(RootNumberLockFile(m_rootNumber));
    m_numberLock.Unlock();
    m_rootNumber = -1;
}

bool TSeRoot::AssignRootNumber(int number)
{
    if (number == m_rootNumber)
        return true;
    // One lock member serves one number, so the old one goes first. If the new claim then fails,
    // the root has no number until RootNumber() finds a free one.
    if (m_rootNumber != -1)
        ReleaseRootNumber();
    return ClaimRootNumber(number);
}

QString TSeRoot::AutoSaveFileOfNumber(int number)
{
    return SeAutoSaveFileName(GetWindowsTempPath(true), number < 0 ? QStringLiteral("*") : QString::number(number));
}

bool TSeRoot::RootNumberHeldElsewhere(int number)
{
    vn::FileLock probe;
    return vn::IsHeldElsewhere(probe.Lock(RootNumberLockFile(number), vn::FileLockMode::Exclusive));
}

void TSeRoot::SetModified(bool value)
{
    TProtoRoot::SetModified(value);
    // Once set, this stays set here, even when the document is marked unmodified after saving.
    m_everModified = m_everModified || value;
    if (value) {
        m_needsAutoSave = true;
        return;
    }
    // Attachments keep their own modified state, so it is cleared along with the root's.
    if (TZOLStorageUnit* unit = GetZOLStorageUnitManager().FindStorageUnit(RootId())) {
        if (auto attachments = unit->FindModelManager<TExternalDocumentManager>())
            attachments->ClearModified();
    }
}

void TSeRoot::CollectStorageEntries(IStorageWriteManager* collector)
{
    TProtoRoot::CollectStorageEntries(collector);
    if (!collector)
        return;
    ForEach([collector](TObject* item) {
        // The result of the second cast is used directly, so an overview or info document among
        // the children must also implement IStorageSaver.
        if (dynamic_cast<TProtoQOVDocument*>(item) || dynamic_cast<TProtoInfoDocument*>(item))
            dynamic_cast<IStorageSaver*>(item)->Save(*collector, TXMLEntryType());
    });
}

void TSeRoot::LockDocumentFile()
{
    if (m_documentFileName.isEmpty() || m_fileLocked)
        return;
    LockStorageFile(m_documentFileName);
    // Set after the call, so that a lock that throws is not recorded as held.
    m_fileLocked = true;
}

void TSeRoot::UnlockDocumentFile()
{
    // Unlocks by the current name, so m_documentFileName must not change while the file is locked.
    if (m_fileLocked)
        UnlockStorageFile(m_documentFileName);
    m_fileLocked = false;
}

QString TSeRoot::AutoSaveFileName()
{
    // Claims a number, and with it a lock file, if the root has none yet.
    return AutoSaveName(RootNumber());
}

QString TSeRoot::AutoSaveName(int number) const
{
    return SeAutoSaveFileName(GetTempDir(), QString::number(number));
}

QString TSeRoot::GetAutoSaveFileName(int number) const
{
    return number < 0 ? SeAutoSaveFileName(GetTempDir(), QStringLiteral("*")) : AutoSaveName(number);
}

QString TSeRoot::GetTempDir() const
{
    return GetWindowsTempPath(true);
}

void TSeRoot::BeginLoad()
{
}

void TSeRoot::EndLoad(bool)
{
}

bool TSeRoot::StartConversion(const QString&)
{
    return false;
}

void TSeRoot::FinishConversion()
{
    if (TProtoConvert* conversion = GetZOLGlobal().RunningConversion())
        conversion->FinishConversion();
}

void TSeRoot::EndConversion()
{
}

void TSeRoot::AbandonConversion()
{
}

int TSeRoot::DocumentIdOf(TProtoEngine*)
{
    return -1;
}

int TSeRoot::VlmIdOf(TProtoEngine*)
{
    return -1;
}

int TSeRoot::NamedDocumentId(std::uint8_t, const QString&, const QString&)
{
    return -1;
}

int TSeRoot::NamedVlmId(std::uint8_t, const QString&)
{
    return -1;
}

TProtoInfoDocument* TSeRoot::GetInfoDocument(int id)
{
    // The predicate accepts only objects of the wanted type, which is what makes the static_cast
    // valid.
    auto* found = static_cast<TProtoInfoDocument*>(FirstThat([id](TObject* item) {
        auto* doc = dynamic_cast<TProtoInfoDocument*>(item);
        return doc && doc->Id() == id;
    }));
    if (found)
        return found;
    if (!SeInfoDocumentCreator())
        throw Exception(QStringLiteral("TSeRoot.GetInfoDocument: no creator of TInfoDocument registered"));
    found = SeInfoDocumentCreator()(id).release();
    AddChild(found);
    return found;
}

TProtoQOVDocument* TSeRoot::GetQovDocument(int id, std::uint8_t mode, const QString& name)
{
    auto* found = static_cast<TProtoQOVDocument*>(FirstThat([id](TObject* item) {
        auto* doc = dynamic_cast<TProtoQOVDocument*>(item);
        return doc && doc->Id() == id;
    }));
    // Mode and name matter only for a new overview; an existing one is returned unchanged.
    if (found)
        return found;
    if (!SeQovDocumentCreator())
        throw Exception(QStringLiteral("TSeRoot.GetQovDocument: no creator of TQOVDocument registered"));
    // The unique_ptr gives up the object here, and the root takes it as a child.
    found = SeQovDocumentCreator()(id, mode, name).release();
    AddChild(found);
    return found;
}

int TSeRoot::NewQovDocument(std::uint8_t mode, const QString& name)
{
    // The lowest id no overview has, found in one pass over the children: a group makes an
    // overview for every form of every company, so a search per id would grow with the square.
    std::vector<bool> taken;
    for (int i = 0; i < Count(); ++i) {
        auto* doc = dynamic_cast<TProtoQOVDocument*>(At(i));
        // With n children at most n ids are in use, so one from 0 to n is free and larger ids
        // cannot affect the answer. This also keeps the vector small.
        if (!doc || doc->Id() < 0 || doc->Id() > Count())
            continue;
        if (size_t(doc->Id()) >= taken.size())
            taken.resize(size_t(doc->Id()) + 1, false);
        taken[size_t(doc->Id())] = true;
    }
    // Ids 0, 1 and 3 give 2. Without a gap find returns the end, so 0 and 1 also give 2, and no
    // overviews give 0.
    const int id = int(std::find(taken.begin(), taken.end(), false) - taken.begin());
    GetQovDocument(id, mode, name);
    return id;
}

void TSeRoot::ReadLegacyStream(QIODevice& stream, int seVer)
{
    // The overview block comes before the info block; either may be missing, as a failed marker
    // test leaves the stream where it was.
    if (SeReadBlockMarker(stream, kSeQovMarker)) {
        // The length only serves skipping, so it is read and dropped.
        if (seVer > kSeBlockLengthVersion)
            SeReadInt32(stream);
        // Each record goes into an overview requested with id -1 and must bring its own id: one
        // left at -1 would be found again and refilled by the next record.
        for (qint32 n = SeReadInt32(stream); n > 0; --n)
            GetQovDocument(-1, 0, QString())->ReadLegacyStream(stream);
    }
    if (!SeReadBlockMarker(stream, kSeInfoMarker))
        return;
    if (seVer > kSeBlockLengthVersion)
        SeReadInt32(stream);
    for (qint32 n = SeReadInt32(stream); n > 0; --n)
        GetInfoDocument(-1)->ReadLegacyStream(stream);
}

void SkipInfoDocumentBlock(QIODevice& stream, int seVer)
{
    // Works only where the info block is next in the stream; a preceding overview block has to be
    // read or skipped first.
    SeSkipBlock(stream, seVer, kSeInfoMarker, "InfoDocument");
}

void SkipQovDocumentBlock(QIODevice& stream, int seVer)
{
    SeSkipBlock(stream, seVer, kSeQovMarker, "QOVDocument");
}
