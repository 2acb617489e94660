#pragma once

#include "framework/DataApi.h"

#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class TProtoEngine;
class TRMRow;
class TRowManager;
class TVnRoot;

// Document-type codes of the cash-flow documents (they pick the cash-flow views).
constexpr std::uint8_t kDocTypeCashFlowLayout = 26;
constexpr std::uint8_t kDocTypeCashFlowTable = 27;

// What the group document needs of its cash-flow layout, which the tables library makes: the
// entry payload and the layout-file section, the links of its rows to the statement layouts, the
// steps that bring an older file up to date, and its answer to changed form values.
class IVnCashFlowLayout
{
public:
    virtual ~IVnCashFlowLayout() = default;
    virtual TRowManager& Layout() = 0;
    // The entry payload: layout block and table block (the same bytes as the layout-file section).
    virtual void LoadPayload(QIODevice& stream, const QString& fileVersion) = 0;
    virtual void SavePayload(QIODevice& stream) = 0;
    // The statement layouts' rows are about to be replaced: the cached links are dropped, the
    // GUIDs stay and are looked up again at the next calculation.
    virtual void ClearImportLinks() = 0;
    // A statement row is being deleted: rows linked to it lose their link and GUID.
    virtual void UnlinkLayoutRow(const TRMRow* row) = 0;
    // The upgrade steps of an older file, in the order the root runs them: the period columns of
    // the table, the form-field indexes of the import rows, the difference row of older templates,
    // the rows later templates added.
    virtual void UpgradePeriodColumns(const QString& version) = 0;
    virtual void UpgradeFieldIndexes(const QString& version) = 0;
    virtual void ReplaceOldDifferenceRow(bool functionDivided) = 0;
    // The rows of the template that layouts of an earlier version lack, where their place is found.
    virtual void AddLaterTemplateRows(const QString& version) = 0;
    // A form value changed; true when the layout took it (and recalculated).
    virtual bool CashflowFieldChanged(const TValuePath& path) = 0;
    // A new child document of that type (26 layout, 27 table) over this layout; not owned.
    virtual TProtoEngine* CreateDocument(std::uint8_t docType, TVnRoot& root) = 0;
};

// The tables library installs the factory at start-up; Root is nullptr for a scratch layout that
// only checks a layout-file section.
using TCashFlowLayoutFactory = std::function<std::unique_ptr<IVnCashFlowLayout>(TVnRoot* root)>;
TCashFlowLayoutFactory SetCashFlowLayoutFactory(TCashFlowLayoutFactory factory);
// nullptr while no factory is installed.
std::unique_ptr<IVnCashFlowLayout> CreateCashFlowLayout(TVnRoot* root);
