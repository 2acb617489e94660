/*
 * Builds the address objects that name things in the forms engine, and keeps the shared state of
 * the engine roots. The builders differ in what they carry over: some copy only the path numbers,
 * others the whole path with its package. Root ids come from NewRootId, are used by CreateRoot and
 * go back through DeleteRoot for the next root. Free ids, counter and cached check texts sit in
 * one RootIdState, which Reset replaces. The last functions pack cell positions and reach the
 * settings store.
 */
#include "Engines/DuzoApi/DuzoAddress.h"

#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "System/Base/ZolSettings.h"
#include "platform/Log.h"

using namespace vn::duzo;

TDuzoAddress::TDuzoAddress(const TBinPathObj& path, bool copy)
{
    // Copying the numbers leaves the package of the new path empty; the assignment takes the
    // package along.
    if (copy)
        m_path.CopyNumbers(&path);
    else
        m_path = path;
}

IDuzoAddressPtr TDuzoAddress::NewExtendWithAttribute(const QString& attribute, bool raise) const
{
    bool ok = false;
    std::unique_ptr<TBinPathObj> extended = m_path.ExtendWithAttribute(attribute, &ok);
    if (!ok) {
        if (raise)
            throw EDuzoException(
                QStringLiteral("TDuzoAddress.NewExtendWithAttribute: Invalid attribute \"%1\"").arg(attribute));
        return nullptr;
    }
    // The extended path is a temporary that ends with this function, so the address takes it over
    // whole, by value.
    return std::make_shared<TDuzoAddress>(*extended, false);
}

IDuzoAddressPtr TDuzoAddress::Clone() const
{
    return std::make_shared<TDuzoAddress>(m_path, true);
}

IDuzoAddressPtr NewDuzoAddress(const QString& package, int root, const QString& formId, bool raise,
                               const QString& attribute, const QString& field, int endlessRow,
                               const QString& endless, const QString& group, const QString& page, int instance)
{
    // The package takes part in the lookup, but only the numbers go into the result. A caller that
    // needs the package in the address sets it afterwards.
    const std::unique_ptr<TStrToBinMsgArgObj> converted = MakeBinPath(
        package, QString::number(root), formId, attribute, field, endlessRow, endless, group, page, instance);
    if (converted)
        return std::make_shared<TDuzoAddress>(converted->Param.Meta.Path(), true);
    // Each arg call fills the lowest-numbered markers still left, so the calls must keep the order
    // of %1 to %10.
    if (raise)
        throw EDuzoException(QStringLiteral("The path \"Package:%1 Root:%2 Form:%3 Instance:%4 Page:%5 Group:%6 "
                                            "Endless:%7 EndlessRow:%8 Field:%9 Attribute:%10\" is not an valid path.")
                                 .arg(package)
                                 .arg(root)
                                 .arg(formId)
                                 .arg(instance)
                                 .arg(page, group, endless)
                                 .arg(endlessRow)
                                 .arg(field, attribute));
    return nullptr;
}

IDuzoAddressPtr NewFieldAddress(const QString& package, int root, const QString& formId, bool raise,
                                const QString& attribute, int fieldNo, int pageNo, int instance)
{
    // Field 7 on page 2 becomes "F7" and "sid2". A field number of 0 or less gives an empty field
    // name, and the row -1 with empty block and group names leaves those parts out.
    const QString field = fieldNo > 0 ? QStringLiteral("F%1").arg(fieldNo) : QString();
    return NewDuzoAddress(package, root, formId, raise, attribute, field, -1, QString(), QString(),
                          QStringLiteral("sid%1").arg(pageNo), instance);
}

IDuzoAddressPtr NewFieldValueAddress(const QString& package, int root, const QString& formId, bool raise,
                                     int fieldNo, int pageNo, int instance)
{
    return NewFieldAddress(package, root, formId, raise, QStringLiteral("value"), fieldNo, pageNo, instance);
}

IDuzoAddressPtr NewEmptyDuzoAddress()
{
    return std::make_shared<TDuzoAddress>();
}

IDuzoAddressPtr NewDuzoRootAddress(const QString& package, int root)
{
    auto address = std::make_shared<TDuzoAddress>();
    address->SetPackage(package);
    address->SetRoot(root);
    return address;
}

IDuzoAddressPtr NewDuzoAddressFromRec(const TDuzoPathRec& rec)
{
    auto address = std::make_shared<TDuzoAddress>();
    address->GetBinPath().SetPathRec(rec);
    return address;
}

IDuzoAddressPtr NewDuzoAddressFromBinPath(const TBinPathObj& path, bool copy)
{
    return std::make_shared<TDuzoAddress>(path, copy);
}

IDuzoAddressPtr CopyDuzoAddress(const IDuzoAddress& address)
{
    // Copies the numbers only, as Clone does, so the new address starts with an empty package.
    return std::make_shared<TDuzoAddress>(address.GetBinPath(), true);
}

// --- root ids ---------------------------------------------------------------------------------

namespace {

struct RootIdState
{
    QStringList FreeIds;
    // Raised before use, so the first id handed out is 0.
    int Counter = -1;
    QHash<QString, QString> RootCrcs;
};

RootIdState& RootIds()
{
    static RootIdState state;
    return state;
}

} // namespace

// Takes a released id before counting on: after ids 0 to 3 are given out and 1 and then 2 are
// released, the next calls return 2, 1 and 4.
int NewRootId()
{
    RootIdState& state = RootIds();
    if (state.FreeIds.isEmpty())
        return ++state.Counter;
    return state.FreeIds.takeLast().toInt();
}

void ReleaseRootId(int id)
{
    // An id must be released only once. A second release would put it in the list twice, and two
    // roots would then get the same number.
    RootIds().FreeIds.append(QString::number(id));
}

bool TRootIdManager::CreateRoot(const QString& package, int& root)
{
    // The new id goes back to the caller through the reference. An id other than -1 is used as it
    // is and leaves the counter and the free list alone.
    if (root == -1)
        root = NewRootId();
    TBinMsgArgObj message;
    message.Path().Package = package;
    message.Path().Root = root;
    return GetDuzoInterface().Execute(cmdCreateRoot, message);
}

bool TRootIdManager::DeleteRoot(const QString& package, int root)
{
    TDuzoInterface& session = GetDuzoInterface();
    // Runs before the command, while the root still exists. If the core refuses, PostDeleteRoot is
    // not called and the id stays in use.
    session.PreDeleteRoot(package, root);
    TBinMsgArgObj message;
    message.Path().Package = package;
    message.Path().Root = root;
    if (!session.Execute(cmdDeleteRoot, message))
        return false;
    ReleaseRootId(root);
    session.PostDeleteRoot(package, root);
    return true;
}

QString TRootIdManager::GetRootCrc(const QString& packageName)
{
    RootIdState& state = RootIds();
    // A cached text is returned without asking the core again, until Reset clears it.
    const auto cached = state.RootCrcs.constFind(packageName);
    if (cached != state.RootCrcs.cend())
        return *cached;
    // The core's schema stands in for the engine's archive: it changes exactly when the engine's
    // forms change. It is asked through a message, so that the core in-process and the core of the
    // library bridge answer alike for the same forms.
    TBinMsgArgObj message;
    message.Path().Package = packageName;
    message.Params().Add().SetAsString(QString::fromUtf16(kSchemaFingerprintName));
    if (!GetDuzoInterface().Execute(cmdGetData, message) || message.Params().Count() < 1) {
        // Unknown: the checks that compare it are skipped, and nothing is kept for later.
        vn::LogLine(QStringLiteral("TRootIdManager.GetRootCrc: the forms engine gives no checksum"));
        return QString();
    }
    const QString text = QString::number(message.Params().Item(0).AsIntegerDefault(0));
    state.RootCrcs.insert(packageName, text);
    return text;
}

void TRootIdManager::Reset()
{
    // Numbering starts at 0 again, so no root may still be in use here, or NewRootId would hand
    // out its id a second time.
    RootIds() = RootIdState();
}

// --- cell positions and settings --------------------------------------------------------------

void SetCellPosField(TDuzoCellPos& position, int number)
{
    // Replaces the low half and keeps the row: 0x00020005 with field 7 becomes 0x00020007. Bits of
    // number above the low 16 are cut off, so they cannot spill into the row.
    position = qint32((quint32(position) & 0xFFFF0000u) | (quint32(number) & 0xFFFFu));
}

void SetCellPosRow(TDuzoCellPos& position, int number)
{
    // Replaces the high half and keeps the field: 0x00020005 with row 3 becomes 0x00030005. The
    // shift is done unsigned, so a row of 32768 or more does not overflow a signed value; the
    // packed position then turns negative, and CellPosRow still returns the row.
    position = qint32((quint32(position) & 0xFFFFu) | (quint32(number) << 16));
}

TZOLSettings* TryGetSettingsInstance()
{
    return TZOLSettings::IsInitialized() ? &TZOLSettings::GetInstance() : nullptr;
}

void InitProductSettings(const QString& companyKey, const QString& productKey)
{
    TZOLSettings::Init(companyKey, productKey, QString());
}

QList<QPair<QString, int>>& SettingsKeyKinds()
{
    static QList<QPair<QString, int>> kinds;
    return kinds;
}
