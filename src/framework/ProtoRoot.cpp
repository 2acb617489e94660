/*
 * Ties an open document file to its root id, its temporary folder and its storage unit, and lets
 * the groups below it find that id. The id is drawn first, as the folder name contains it and the
 * storage unit is looked up by it. Groups announce changes through NotifyChanged as a platform
 * request. Modified state is shared between the root's own flag and the unit, so both are asked
 * and both are cleared. The report data calls raise here, naming the operation and the address or
 * section.
 */
#include "framework/ProtoRoot.h"

#include "framework/PlatForm.h"
#include "framework/TvBasic.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageIndex.h"
#include "System/Base/storage/ZipStorage.h"

#include <QDir>
#include <QUuid>

namespace {

// Root ids of the run; a closed root's id is never given again.
int g_nextRootId = 0;

[[noreturn]] void RaiseProtoRootCall(const char* operation, const TZolAddressRef& address)
{
    // A null address is reported with an empty caption.
    const QString text = address ? address->GetCaption() : QString();
    throw Exception(QStringLiteral("Call to TProtoRoot.%1(I,\"%2\")").arg(QLatin1String(operation), text));
}

[[noreturn]] void RaiseProtoRootSectionCall(const char* operation, const QString& section)
{
    throw Exception(QStringLiteral("Call to TProtoRoot.%1(\"%2\")").arg(QLatin1String(operation), section));
}

} // namespace

// ---- TProtoInfoGroup ----

TProtoInfoGroup::TProtoInfoGroup(int capacity, int delta) : TProtoGroup(capacity, delta)
{
}

TProtoInfoGroup::~TProtoInfoGroup()
{
    Dismantle();
}

void TProtoInfoGroup::Dismantle()
{
    if (m_dismantled)
        return;
    // Set before the request and the freeing, so a second call, such as the one from the base
    // destructor after a derived one, does nothing.
    m_dismantled = true;
    // Sent while the items are still there, so a receiver can still compare or look into the group
    // that goes.
    NotifyChanged(kRequestGroupChanged, this);
    FreeAll();
}

int TProtoInfoGroup::AddChild(TProtoGroup* item)
{
    // The item is added first, so receivers of the request already find it in the group. The null
    // group tells an addition from a group that goes away, which passes itself.
    const int index = TProtoGroup::AddChild(item);
    NotifyChanged(kRequestGroupChanged, nullptr);
    return index;
}

void TProtoInfoGroup::NotifyChanged(std::uint16_t code, TProtoGroup* group)
{
    // The record lives on the stack; its address is good only until SendRequest returns, so a
    // receiver must not keep it.
    TRequestRecord record;
    record.Kind = kRequestKindGroup;
    record.RootId = -1;
    record.Group = group;
    SendRequest(nullptr, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&record), code);
}

int GroupRootId(const TProtoGroup* group)
{
    // Engines are asked first because RootId is virtual: a multi document answers -1 even when it
    // hangs below a root.
    if (auto* engine = dynamic_cast<const TProtoEngine*>(group))
        return engine->RootId();
    // Starts at the group itself, so a root answers its own id.
    for (; group; group = group->Parent()) {
        if (auto* root = dynamic_cast<const TProtoRoot*>(group))
            return root->RootId();
    }
    return -1;
}

// ---- TProtoEngine ----

TProtoEngine::TProtoEngine(int capacity, int delta) : TProtoInfoGroup(capacity, delta)
{
}

int TProtoEngine::RootId() const
{
    for (TProtoGroup* group = Parent(); group; group = group->Parent()) {
        if (auto* root = dynamic_cast<TProtoRoot*>(group))
            return root->RootId();
    }
    throw Exception(QStringLiteral("TProtoEngine.RootId didn't find root owner in class ")
                    + ClassName());
}

// ---- TProtoRoot ----

TProtoRoot::TProtoRoot() : TProtoInfoGroup(10, 10), m_rootId(g_nextRootId++)
{
    // Relies on m_rootId being set already by the initializer list.
    m_tempFolder = GetTempFolderName(m_rootId);
    CreateTempFolder();
}

TProtoRoot::~TProtoRoot()
{
    // Raised before anything is taken down, so code reached from the steps below can ask
    // Destroying().
    m_destroying = true;
    DeleteTempFolder();
    // The documents go while the root still answers for them; the storage unit goes after them.
    Dismantle();
    // Kept until here because documents being freed may still look up the unit by the root id.
    // Dismantle has to run in this destructor: in the base destructor the object is no longer a
    // TProtoRoot, and the dynamic_cast in RootId would not find it.
    GetZOLStorageUnitManager().RemoveStorageUnit(m_rootId);
}

QString TProtoRoot::GetTempFolderName(int rootId)
{
    const QUuid guid = QUuid::createUuid();
    if (guid.isNull())
        throw Exception(QStringLiteral("Cannot generate unique key"));
    const TZOLGlobal& global = GetZOLGlobal();
    const QString who = global.InstallationData().IsMultiUser() ? global.UserName() : QStringLiteral("Root");
    // Padded to three digits: root 26 gives "01A". Longer ids are not cut.
    const QString id = QString::number(rootId, 16).toUpper().rightJustified(3, u'0');
    return GetTempFolder() + global.ApplicationCode() + who + u'.' + id + u'_'
           + guid.toString(QUuid::WithBraces).toUpper() + u'/';
}

void TProtoRoot::CreateTempFolder()
{
    // mkpath also makes missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(m_tempFolder))
        throw Exception(TvGetMsgTextFmt(10371, {m_tempFolder}));
    vn::NoteCreatedFolder(m_tempFolder);
}

void TProtoRoot::DeleteTempFolder()
{
    if (QDir(m_tempFolder).exists())
        TFileUtils::DeleteFiles(m_tempFolder);
}

// Creates the unit on first use. Methods that merely ask or clear use FindStorageUnit instead, so
// that a question about the root does not make a unit.
TZOLStorageUnit* TProtoRoot::StorageUnit()
{
    TZOLStorageUnitManager& manager = GetZOLStorageUnitManager();
    if (TZOLStorageUnit* unit = manager.FindStorageUnit(m_rootId))
        return unit;
    TZOLStorageUnit* unit = manager.AddStorageUnit(TProtoPlatForm::Application());
    // Links the unit back to this root; the QOV entry reader passes unit->Id() to FindRoot to get
    // here.
    unit->SetId(m_rootId);
    return unit;
}

bool TProtoRoot::GetModified() const
{
    // The root's own flag settles it without a look at the unit; without a unit that flag is the
    // whole answer.
    if (TProtoGroup::GetModified())
        return true;
    TZOLStorageUnit* unit = GetZOLStorageUnitManager().FindStorageUnit(m_rootId);
    if (!unit || !unit->IsModified())
        return false;
    // Remembered on the root, as a document edited through its models is modified for good.
    const_cast<TProtoRoot*>(this)->SetModified(true);
    return true;
}

void TProtoRoot::SetModified(bool value)
{
    TProtoGroup::SetModified(value);
    if (!value) {
        // The unit has to be cleared too, or the next GetModified would take the state from it and
        // set the root's flag again. Setting true leaves the unit alone.
        if (TZOLStorageUnit* unit = GetZOLStorageUnitManager().FindStorageUnit(m_rootId))
            unit->ClearModified();
    }
}

void TProtoRoot::CollectStorageEntries(IStorageWriteManager* collector)
{
    if (!collector)
        return;
    // A root whose unit was never created writes no entry.
    if (TZOLStorageUnit* unit = GetZOLStorageUnitManager().FindStorageUnit(m_rootId))
        collector->WriteEntry(*unit, TXMLEntryType());
}

void TProtoRoot::Save(IStorageWriteManager& writer, const TXMLEntryType&)
{
    CollectStorageEntries(&writer);
}

void TProtoRoot::BeginSave(IStorageWriteManager& writer)
{
    // Goes through StorageUnit(), so a save creates the unit when the root has none yet.
    StorageUnit()->BeginSave(writer);
}

void TProtoRoot::EndSave(IStorageWriteManager& writer)
{
    StorageUnit()->EndSave(writer);
}

void TProtoRoot::Done()
{
}

bool TProtoRoot::HandlesAddressKind(const QString&)
{
    // Accepts answers through this method, so an override changes both.
    return false;
}

int TProtoRoot::ValueType(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address)
{
    // The helper is marked noreturn, which is why this method and the ones like it have no return
    // statement.
    RaiseProtoRootCall("ValueType", address);
}

bool TProtoRoot::ValueAsBoolean(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address)
{
    RaiseProtoRootCall("ValueAsBoolean", address);
}

int TProtoRoot::ValueAsInteger(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address)
{
    RaiseProtoRootCall("ValueAsInteger", address);
}

double TProtoRoot::ValueAsFloat(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address)
{
    RaiseProtoRootCall("ValueAsFloat", address);
}

QString TProtoRoot::ValueAsString(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address)
{
    RaiseProtoRootCall("ValueAsString", address);
}

double TProtoRoot::ValueAsDateTime(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address)
{
    RaiseProtoRootCall("ValueAsDateTime", address);
}

bool TProtoRoot::AnythingIn(TLoopIteratorStack*, TProviderDefaultList*, bool, const TZolAddressRef& address)
{
    RaiseProtoRootCall("AnythingIn", address);
}

std::shared_ptr<IZolAddressIterator> TProtoRoot::GetLoopIterator(TLoopIteratorStack*, TProviderDefaultList*,
                                                                 const TZolAddressRef& address)
{
    RaiseProtoRootCall("GetLoopIterator", address);
}

bool TProtoRoot::InitSectionData(const QString& data)
{
    RaiseProtoRootSectionCall("InitSectionData", data);
}

bool TProtoRoot::DoneSectionData(const QString& data)
{
    RaiseProtoRootSectionCall("DoneSectionData", data);
}
