#include "tables/VnCashFlowRowManager.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/ZolGlobal.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/GroupUtils.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/VnRowManager.h"
#include "platform/SystemErrorText.h"
#include "platform/Text8.h"
#include "tables/CfGridManager.h"

#include <QSaveFile>
#include <cmath>
#include <utility>

using vn::ClassInfo;
using vn::MakeFactory;

namespace {

constexpr int kLayoutHeaderSize = 45;
constexpr int kLayoutTagWidth = 40;
const QString kLayoutTag = QStringLiteral("CashflowRowManager");
constexpr int kMessageCalculationFailed = 223;
// Rows of a layout from before the accounts' signs were read that turn a figure the worksheets
// show turned.
constexpr int kMessageEarlierTurnedRows = 6140;
const QString kCfSummaryForm = QStringLiteral("KOMPKFSUM");
constexpr int kExportVersionLine = 15;

// The quoted names of a form's list text, in order.
QStringList QuotedNames(const QString& text)
{
    QStringList names;
    for (qsizetype at = text.indexOf(u'"'); at >= 0;) {
        const qsizetype end = text.indexOf(u'"', at + 1);
        if (end < 0)
            break;
        if (const QString name = text.mid(at + 1, end - at - 1).trimmed(); !name.isEmpty())
            names << name;
        at = text.indexOf(u'"', end + 1);
    }
    return names;
}

TCfAddRowDialog& AddRowDialog()
{
    static TCfAddRowDialog dialog;
    return dialog;
}

TCfPrintHook& PrintHook()
{
    static TCfPrintHook hook;
    return hook;
}

} // namespace

TCfAddRowDialog SetCfAddRowDialog(TCfAddRowDialog dialog)
{
    return std::exchange(AddRowDialog(), std::move(dialog));
}

std::unique_ptr<TVnCashflowRow> ShowCfAddRowDialog(TVnCashflowRow* selected)
{
    return AddRowDialog() ? AddRowDialog()(selected) : nullptr;
}

TCfPrintHook SetCfPrintHook(TCfPrintHook hook)
{
    return std::exchange(PrintHook(), std::move(hook));
}

const ClassInfo& TVnCashflowRowManager::StaticClassInfo()
{
    static const ClassInfo info("TVnCashflowRowManager", &TCashflowRowManager::StaticClassInfo(),
                                MakeFactory<TVnCashflowRowManager>());
    return info;
}

void RegisterCashFlowClasses()
{
    static const bool registered = [] {
        for (const ClassInfo* info :
             {&TCashflowRowManager::StaticClassInfo(), &TVnCashflowRowManager::StaticClassInfo(),
              &TCashflowRow::StaticClassInfo(), &TVnCashflowRow::StaticClassInfo(), &TVnCfRootRow::StaticClassInfo(),
              &TVnHeaderCfRow::StaticClassInfo(), &TVnSumCfRow::StaticClassInfo(), &TVnTotalsumCfRow::StaticClassInfo(),
              &TVnCustomCfRow::StaticClassInfo(), &TVnCollectionCfRow::StaticClassInfo(),
              &TVnAmountCfRow::StaticClassInfo(), &TVnImportCfRow::StaticClassInfo(),
              &TVnDifferenceCFRow::StaticClassInfo()})
            vn::RegisterClass(*info);
        RegisterCashFlowCarry();
        return true;
    }();
    (void)registered;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

TVnCashflowRowManager::TVnCashflowRowManager(IGroupRoot* root) : m_root(root)
{
    RegisterCashFlowClasses();
    TVnCashflowRowManager::InitFields();
    m_table = std::make_unique<TCfGridManager>(*this);
}

TVnCashflowRowManager::~TVnCashflowRowManager()
{
    m_table.reset();
    OnLayoutChanged = nullptr;
    if (m_subscribed)
        TBroadcast::Unsubscribe(m_root, this, &TVnCashflowRowManager::OnBroadcast);
}

void TVnCashflowRowManager::InitFields()
{
    TCashflowRowManager::InitFields();
    ResetCursor();
    m_tableRowCount = 0;
    if (!m_subscribed && m_root && m_root->Broadcast()) {
        TBroadcast::Subscribe(m_root, this, &TVnCashflowRowManager::OnBroadcast);
        m_subscribed = true;
    }
    OnLayoutChanged = [this](int) { OnLayoutChangedHandler(); };
    m_fields = std::make_unique<TCfDuzoController>(m_root ? m_root->RootId() : -1);
}

std::unique_ptr<TRMRow> TVnCashflowRowManager::CreateRootRow()
{
    return std::make_unique<TVnCfRootRow>(this);
}

void TVnCashflowRowManager::OnLayoutChangedHandler()
{
    if (m_table)
        m_table->Rebuild();
    TBroadcast::Send(m_root, kbcCashFlowLayoutChanged, this);
}

void TVnCashflowRowManager::OnBroadcast(int event, void* data)
{
    switch (event) {
    case kbcAccountsChanged:
    case kbcLayoutChanged: Recalculate(); break;
    case kbcNewFormAdded:
        if (const auto* rec = static_cast<const TbcNewFormAddedRec*>(data); rec && rec->FormName == kCfSummaryForm)
            m_fields->LoadExportList(rec->Path);
        break;
    default: break;
    }
}

void TVnCashflowRowManager::BeforeCalculate()
{
    m_missingReference = false;
    m_checkDifference = false;
    m_roundingRow = nullptr;
    m_roundingAdjustment = 0;
    m_exactNetChange = 0;
    // The group's cash-flow form names the companies bought this year whose balances at the
    // acquisition are missing, one quoted name each.
    m_missingAcquisitions = QuotedNames(m_fields->MissingAcquisitionText());
    m_missingPreAcquisitionIncome = QuotedNames(m_fields->MissingPreAcquisitionIncomeText());
}

namespace {
// The rows the statement's check reads: the net change and the cash at the start and at the end.
struct TCashCheckRows
{
    const TCashflowRow* Net = nullptr;
    const TCashflowRow* Start = nullptr;
    const TCashflowRow* End = nullptr;
    bool HasCheckRow = false;
    bool Complete() const { return Net && Start && End; }
};

TCashCheckRows FindCashCheckRows(TRMRow* root)
{
    TCashCheckRows rows;
    for (TRMRow* row = root; row; row = row->NextRow()) {
        const QString& guid = row->GUID();
        if (guid == kCfNetChangeRowGuid)
            rows.Net = dynamic_cast<const TCashflowRow*>(row);
        else if (guid == kCfStartCashRowGuid)
            rows.Start = dynamic_cast<const TCashflowRow*>(row);
        else if (guid == kCfEndCashRowGuid)
            rows.End = dynamic_cast<const TCashflowRow*>(row);
        else if (guid == kCfCheckRowGuid)
            rows.HasCheckRow = true;
    }
    return rows;
}
} // namespace

bool TVnCashflowRowManager::CheckDifference(double& difference) const
{
    difference = 0;
    const TCashCheckRows rows = FindCashCheckRows(Root());
    const TCashflowRow* net = rows.Net;
    const TCashflowRow* start = rows.Start;
    const TCashflowRow* end = rows.End;
    // Without last year's figures the start is unknown and the words say so; there is nothing to
    // check against.
    if (!rows.Complete() || m_missingReference)
        return false;
    // The figures are compared as shown (each rounded as the layout shows it): what is left below
    // that is the binary rest of the sums, not a difference.
    difference = RoundAmount(WithDecimals(), ValueScale(), start->GetUB() + net->GetUB() - end->GetUB());
    if (difference == 0)
        difference = 0;
    return true;
}

namespace {
// Whether a line of the statement is its own: a change it works out from the balance sheet (a
// difference row among its rows), which no other statement shows. A line that only reads a
// figure of another statement or a typed item shows that figure as it is shown there.
bool IsOwnLine(const TRMRow& line)
{
    for (int i = 0; i < line.ChildCount(); ++i)
        if (line.GetChild(i)->RowType() == kCfDifference)
            return true;
    return false;
}

// Whether the line holds the change of the group's translation differences.
bool IsRatesLine(const TRMRow& line)
{
    for (int i = 0; i < line.ChildCount(); ++i)
        if (line.GetChild(i)->GUID() == kCfTranslationRowGuid)
            return true;
    return false;
}
} // namespace

const TCashflowRow* TVnCashflowRowManager::RoundingLine(const TCashflowRow* start, const TCashflowRow* end) const
{
    // The lines of the sums are the collections the totals add up (the cash at the start and at
    // the end are no line of them). The line of exchange rates takes the rounding where it holds
    // anything, else the largest of the statement's own lines that holds anything: the figures
    // other statements show stay as they show them, and a line where nothing moved shows
    // nothing. A statement without such a line gives it to its largest line.
    const TCashflowRow* rates = nullptr;
    const TCashflowRow* own = nullptr;
    const TCashflowRow* any = nullptr;
    const auto larger = [](const TCashflowRow* line, const TCashflowRow* than) {
        return !than || std::abs(line->SignedUB()) > std::abs(than->SignedUB());
    };
    for (TRMRow* row = Root(); row; row = row->NextRow()) {
        const auto* line = dynamic_cast<const TVnCashflowRow*>(row);
        if (!line || row->RowType() != kCfCollection || !line->IsTableRow() || !line->Visible() || row == start
            || row == end)
            continue;
        if (larger(line, any))
            any = line;
        // To the øre: what is below it moved nothing.
        if (RoundHalfEven(2, line->SignedUB()) == 0 || !IsOwnLine(*row))
            continue;
        if (!rates && IsRatesLine(*row))
            rates = line;
        if (larger(line, own))
            own = line;
    }
    return rates ? rates : own ? own : any;
}

bool TVnCashflowRowManager::NeedsSecondPass(TCalculateSum&)
{
    if (m_roundingRow)
        return false;
    const TCashCheckRows rows = FindCashCheckRows(Root());
    const TCashflowRow* net = rows.Net;
    const TCashflowRow* start = rows.Start;
    const TCashflowRow* end = rows.End;
    if (!rows.Complete() || !rows.HasCheckRow || m_missingReference)
        return false;
    // The shown check, and the check the statement's lines make before each is rounded, the
    // typed flows taken as the amounts they stand for (a flow field holds whole kroner).
    const double shown = RoundAmount(WithDecimals(), ValueScale(), start->GetUB() + net->GetUB() - end->GetUB());
    const double exact = ShownCashflowAmount(
        WithDecimals(), ValueScale(), start->SignedUB() + m_exactNetChange - end->SignedUB() - RoundingOfTypedFlows());
    if (shown == 0 || exact != 0)
        return false;
    const TCashflowRow* largest = RoundingLine(start, end);
    if (!largest)
        return false;
    m_roundingRow = largest;
    // The line takes the shown amount that ties, exactly: a half rounded to even would move
    // by two units where one unit is added to it.
    m_roundingAdjustment = UnscaleValue(ValueScale(), largest->GetUB() - shown) - largest->SignedUB();
    return true;
}

int TVnCashflowRowManager::TableRowOfGuid(const QString& guid) const
{
    for (TRMRow* row = Root(); row; row = row->NextRow()) {
        if (row->GUID() == guid)
            return TableRowOf(row);
    }
    return -1;
}

namespace {

// Whether what a row adds to the sums of a pass needs last year's figures: a difference row, an
// import row of last year's balance, and a collection or header holding one. Sum rows add nothing.
bool AddsWhatNeedsLastYear(const TRMRow& row)
{
    switch (row.RowType()) {
    case kCfDifference: return true;
    case kCfImport: {
        const auto* import = dynamic_cast<const TVnImportCfRow*>(&row);
        return import && import->LinkMode() == 0 && import->SwitchUbAndIb();
    }
    case kCfCollection:
    case kCfHeader:
        for (int i = 0; i < row.ChildCount(); ++i) {
            if (AddsWhatNeedsLastYear(*row.GetChild(i)))
                return true;
        }
        return false;
    default: return false;
    }
}

} // namespace

bool TVnCashflowRowManager::RowNeedsLastYear(const TRMRow* row) const
{
    if (!row)
        return false;
    switch (row->RowType()) {
    case kCfTotalSum: return true;
    case kCfCollection: return AddsWhatNeedsLastYear(*row);
    case kCfSum: {
        // A sum adds up its level since its section began: the rows before it under its parent,
        // back to the last heading of the top level for a sum of the top level.
        const TRMRow* parent = row->GetParentRow();
        for (int i = row->IndexInParent() - 1; parent && i >= 0; --i) {
            const TRMRow* before = parent->GetChild(i);
            if (AddsWhatNeedsLastYear(*before))
                return true;
            if (row->Level() == 0 && before->RowType() == kCfHeader)
                break;
        }
        return false;
    }
    default: return row->GUID() == kCfCheckRowGuid;
    }
}

void TVnCashflowRowManager::CalculateCheckRow(TVnCustomCfRow& check)
{
    double difference = 0;
    CheckDifference(difference);
    check.TRMRow::SetUB(check.Unscale(difference));
    check.TRMRow::SetIB(0);
    m_checkDifference = check.GetUB() != 0;
}

void TVnCashflowRowManager::Recalculate()
{
    try {
        TCashflowRowManager::Recalculate();
    } catch (const Exception& e) {
        ShowGroupMessage(QStringLiteral("Fcash"), kMessageCalculationFailed, e.Message());
        throw;
    }
    if (m_earlierSignsToCheck)
        SayWhatEarlierTurnedRowsShow();
}

QStringList TVnCashflowRowManager::EarlierTurnedRows(bool& linked) const
{
    QStringList captions;
    linked = false;
    ForEachImportRow([&](TVnImportCfRow& row) {
        const auto* statementRow = dynamic_cast<const TVnRMRow*>(row.LinkedRow());
        if (row.LinkMode() != 0 || !statementRow)
            return;
        linked = true;
        if (row.ChangeSign() && TVnImportCfRow::ShownReversed(*statementRow))
            captions << row.Caption();
    });
    return captions;
}

void TVnCashflowRowManager::SayWhatEarlierTurnedRowsShow()
{
    // Said once, when the rows are linked to the statements they read: before that nothing tells
    // which figures the worksheets show turned.
    bool linked = false;
    const QStringList captions = EarlierTurnedRows(linked);
    if (!linked)
        return;
    m_earlierSignsToCheck = false;
    if (!captions.isEmpty())
        ShowGroupMessage(QStringLiteral("Icash"), kMessageEarlierTurnedRows,
                         u'«' + captions.join(QStringLiteral("», «")) + u'»');
}

void TVnCashflowRowManager::SetValueScale(int value)
{
    if (value == ValueScale())
        return;
    TCashflowRowManager::SetValueScale(value);
    SetWithDecimals(value == vsMillion);
    if (IsLoading() || !m_root)
        return;
    for (TVnRowManager* layout : {m_root->IncomeLayout(), m_root->BalanceLayout()}) {
        if (layout)
            layout->SetValueScale(value);
    }
}

// ---------------------------------------------------------------------------------------------
// Table rows

namespace {
bool IsCountedTableRow(const TRMRow* row)
{
    const auto* cf = dynamic_cast<const TVnCashflowRow*>(row);
    return cf && cf->IsTableRow() && cf->Visible() && cf->IsInTree();
}
} // namespace

void TVnCashflowRowManager::ResetCursor()
{
    m_cursorRow = nullptr;
    m_cursorIndex = -1;
}

void TVnCashflowRowManager::CountTableRows()
{
    m_tableRowCount = 0;
    for (TRMRow* row = Root(); row; row = row->NextRow())
        m_tableRowCount += IsCountedTableRow(row) ? 1 : 0;
    ResetCursor();
}

int TVnCashflowRowManager::TableRowOf(const TRMRow* row) const
{
    if (!row || !IsCountedTableRow(row) || row->GetRowManager() != this)
        return -1;
    int index = 0;
    for (TRMRow* r = Root(); r; r = r->NextRow()) {
        if (r == row)
            return index;
        index += IsCountedTableRow(r) ? 1 : 0;
    }
    return -1;
}

TVnCashflowRow* TVnCashflowRowManager::RowAtTableRow(int index)
{
    if (index < 0)
        return nullptr;
    TRMRow* row = Root();
    int at = -1;
    if (m_cursorRow && index >= m_cursorIndex) {
        row = m_cursorRow;
        at = m_cursorIndex - 1;
    }
    for (; row; row = row->NextRow()) {
        if (IsCountedTableRow(row) && ++at == index) {
            m_cursorRow = static_cast<TVnCashflowRow*>(row);
            m_cursorIndex = index;
            return m_cursorRow;
        }
    }
    return nullptr;
}

double TVnCashflowRowManager::TableAmountAt(int index)
{
    const TVnCashflowRow* row = RowAtTableRow(index);
    return row ? row->SignedUB() : 0;
}

void TVnCashflowRowManager::TableRowAdded(TRMRow* row)
{
    ResetCursor();
    if (!row || m_moving || !row->IsInTree())
        return;
    // The row and every table row below it take their places in the table, in order.
    for (TRMRow* r = row; r; r = r->NextRow()) {
        if (r != row && !row->IsDescendant(r))
            break;
        if (IsCountedTableRow(r)) {
            ++m_tableRowCount;
            if (m_table)
                m_table->InsertRow(TableRowOf(r));
            ResetCursor();
        }
    }
}

std::vector<int> TVnCashflowRowManager::TableRowsOfSubtree(const TRMRow* row) const
{
    std::vector<int> rows;
    int first = -1;
    int count = 0;
    for (const TRMRow* r = row; r && (r == row || row->IsDescendant(r)); r = r->NextRow()) {
        if (!IsCountedTableRow(r))
            continue;
        if (first < 0)
            first = TableRowOf(r);
        ++count;
    }
    // A subtree's table rows follow one another in the table.
    for (int i = 0; i < count; ++i)
        rows.push_back(first + i);
    return rows;
}

void TVnCashflowRowManager::TableRowsRemoved(const std::vector<int>& tableRows)
{
    // Rows being freed hide their children on the way out, which counts them out one by one;
    // the count is taken again from the tree that remains.
    CountTableRows();
    for (auto it = tableRows.rbegin(); it != tableRows.rend(); ++it) {
        if (m_table)
            m_table->DeleteRow(*it);
    }
}

void TVnCashflowRowManager::TableRowShown(bool shown)
{
    m_tableRowCount += shown ? 1 : -1;
    ResetCursor();
}

void TVnCashflowRowManager::RebuildTableSums()
{
    if (!m_table)
        return;
    m_table->ClearSumLinks();
    m_table->ClearHeaderMarks();
    m_table->ClearContentRows();
    std::vector<int> allRows;
    std::vector<int> sectionRows;
    int index = 0;
    for (TRMRow* row = Root(); row; row = row->NextRow()) {
        if (!IsCountedTableRow(row))
            continue;
        static_cast<TVnCashflowRow*>(row)->BuildTableSums(allRows, sectionRows, index);
        ++index;
    }
    m_table->SetContentRows(allRows);
}

// ---------------------------------------------------------------------------------------------
// Links to the statements and the forms engine

TRMRow* TVnCashflowRowManager::FindStatementRow(const QString& guid) const
{
    if (!m_root || guid.isEmpty())
        return nullptr;
    for (TVnRowManager* layout : {m_root->IncomeLayout(), m_root->BalanceLayout()}) {
        if (TRMRow* row = layout ? layout->FindRowByGuid(guid) : nullptr)
            return row;
    }
    return nullptr;
}

void TVnCashflowRowManager::ResolveImportLinks()
{
    ForEachImportRow([this](TVnImportCfRow& row) {
        if (!row.ImportRowGuid().isEmpty())
            row.LinkRow(FindStatementRow(row.ImportRowGuid()));
    });
}

void TVnCashflowRowManager::ClearImportLinks()
{
    ForEachImportRow([](TVnImportCfRow& row) { row.DropLinkedRow(); });
}

void TVnCashflowRowManager::UnlinkLayoutRow(const TRMRow* row)
{
    if (!row)
        return;
    ForEachImportRow([row](TVnImportCfRow& import) {
        // A row not looked up yet is named by its GUID alone.
        if (import.LinkedRow() == row || (import.LinkMode() == 0 && !import.ImportRowGuid().isEmpty()
                                          && import.ImportRowGuid() == row->GUID()))
            import.LinkRow(nullptr);
    });
}

void TVnCashflowRowManager::UpgradeFieldIndexes(const QString& version)
{
    if (VersionAtLeast(version, "2009.2"))
        return;
    ForEachImportRow([](TVnImportCfRow& row) {
        const int index = row.VifIndex();
        // Field 4 left the export list; the fields after it moved up one place. Indexes past the
        // old list's end follow the same shift.
        if (index == 4)
            row.SetVifIndex(-1);
        else if (index >= 5)
            row.SetVifIndex(index + 1);
    });
}

void TVnCashflowRowManager::UpgradePeriodColumns(const QString& version)
{
    if (m_table)
        m_table->UpgradePeriodColumns(version);
}

void TVnCashflowRowManager::ReplaceOldDifferenceRow(bool functionDivided)
{
    TRMRow* old = nullptr;
    for (TRMRow* row = Root(); row; row = row->NextRow()) {
        if (row->GUID() == QLatin1String("{4BB89DCD-38C7-11D5-95FE-0010B5070F5A}")) {
            old = row;
            break;
        }
    }
    auto* difference = dynamic_cast<TVnDifferenceCFRow*>(old);
    if (!difference)
        return;
    auto row = std::make_unique<TVnImportCfRow>(this);
    row->SetGUID(functionDivided ? QStringLiteral("{7DBA999C-364B-4084-BF6B-0608AF9B1F28}")
                                 : QStringLiteral("{2796EB72-B86B-480F-B45E-8A490DE5FF9A}"));
    row->SetCaption(difference->Caption());
    row->SetVifIndex(17);
    row->SetChangeSign(difference->ChangeSign());
    InUpdate([&] {
        // The new row takes the old row's place: inserted right before it, then the old one goes.
        difference->InsertRow(std::move(row), 4);
        difference->GetParentRow()->DeleteChild(difference->IndexInParent());
        return nullptr;
    });
}

void TVnCashflowRowManager::AddLaterTemplateRows(const QString& version)
{
    const auto rowOf = [this](const QString& guid) -> TRMRow* {
        for (TRMRow* row = Root(); row; row = row->NextRow())
            if (row->GUID() == guid)
                return row;
        return nullptr;
    };
    if (VersionAtLeast(version, "2022.6") || rowOf(kCfWholeSaleLineGuid))
        return;
    // The line of the subsidiaries sold whole stands after that of the subsidiaries bought, else
    // last in the investing activities; a layout with neither has no place for it the program
    // can tell, and the user adds it.
    TRMRow* after = rowOf(kCfPurchaseLineGuid);
    TRMRow* sum = after ? nullptr : rowOf(kCfInvestingSumGuid);
    if (!after && !sum)
        return;
    const QString caption = QStringLiteral("Innbetalinger ved salg av datterselskap");
    auto line = std::make_unique<TVnCollectionCfRow>(this);
    line->SetGUID(kCfWholeSaleLineGuid);
    line->SetCaption(caption);
    auto item = std::make_unique<TVnImportCfRow>(this);
    item->SetGUID(kCfWholeSaleItemGuid);
    item->SetCaption(caption);
    item->SetVifIndex(kCfWholeSaleItem);
    InUpdate([&] {
        TRMRow* added = after ? after->InsertRow(std::move(line), 5) : sum->InsertRow(std::move(line), 4);
        if (added)
            added->InsertRow(std::move(item), 2);
        return added;
    });
}

bool TVnCashflowRowManager::CashflowFieldChanged(const TValuePath& path)
{
    if (!m_fields->BelongsToForm(path) || m_fields->Count() == 0)
        return false;
    Recalculate();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Storage

void TVnCashflowRowManager::LoadFromStream(QIODevice& stream, const QString& fileVersion)
{
    ClearImportLinks();
    TGroupReader reader(stream, QStringLiteral("TVnCashflowRowManager.LoadFromStream"));
    reader.ReadBytes(kLayoutHeaderSize);
    const bool enabled = CalculationEnabled();
    EnableCalculation(false);
    try {
        TCashflowRowManager::LoadFromStream(stream);
        const QString version = fileVersion.isEmpty() ? VersionNumber() : fileVersion;
        // Before 2021.5 an import row took a figure as the worksheets showed it, and a user could
        // turn its sign to make up for that; it is now read in the accounts' signs. A layout file
        // (a template, without the version of a group) holds no user's turned signs.
        m_earlierSignsToCheck = !fileVersion.isEmpty() && !VersionAtLeast(fileVersion, "2021.5");
        m_table.reset();
        ResetCursor();
        m_table = std::make_unique<TCfGridManager>(*this, stream, version);
    } catch (...) {
        if (!m_table)
            m_table = std::make_unique<TCfGridManager>(*this);
        throw;
    }
    RebuildTableSums();
    if (enabled)
        EnableCalculation(true);
}

void TVnCashflowRowManager::SaveToStream(QIODevice& stream)
{
    const qint64 start = stream.pos();
    TGroupWriter writer(stream);
    writer.WriteBytes(QByteArray(kLayoutHeaderSize, '\0'));
    TCashflowRowManager::SaveToStream(stream);
    const qint64 end = stream.pos();
    if (!stream.seek(start))
        throw EGroupWriteError(QStringLiteral("TVnCashflowRowManager.SaveToStream: the stream cannot seek"));
    writer.WriteFixedShortString(kLayoutTag, kLayoutTagWidth);
    writer.WriteInt32(qint32(end - start));
    if (!stream.seek(end))
        throw EGroupWriteError(QStringLiteral("TVnCashflowRowManager.SaveToStream: the stream cannot seek"));
    m_table->SaveToStream(stream);
}

// ---------------------------------------------------------------------------------------------
// Export and print

double TVnCashflowRowManager::ScaledExportValue(double value) const
{
    return m_table ? m_table->ScaledAmount(value) : value;
}

void TVnCashflowRowManager::WriteExportRows(QStringList& lines)
{
    int index = 0;
    for (TRMRow* row = Root(); row; row = row->NextRow()) {
        if (!IsCountedTableRow(row))
            continue;
        static_cast<TVnCashflowRow*>(row)->WriteExportLines(lines, index);
        ++index;
    }
}

QStringList TVnCashflowRowManager::ExportLines(const QString& version, bool firstYear)
{
    QStringList lines;
    lines << QStringLiteral("#HarvelinVersion 2001.2") << (QStringLiteral("#Version ") + version).left(kExportVersionLine)
          << (firstYear ? QStringLiteral("#IsFirstYear TRUE") : QStringLiteral("#IsFirstYear FALSE"));
    WriteExportRows(lines);
    return lines;
}

void TVnCashflowRowManager::ExportToFile(const QString& fileName)
{
    const TCompanyList* list = m_root ? m_root->CompanyList() : nullptr;
    const QStringList lines = ExportLines(GetZOLGlobal().VersionText(), list && list->FirstYear);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(vn::FileFailureText(vn::FileAction::Create, fileName, vn::FileErrorText(file)));
    for (const QString& line : lines)
        file.write(vn::ToText8(line) + "\r\n");
    if (!file.commit())
        throw EInOutError(vn::FileFailureText(vn::FileAction::Create, fileName, vn::FileErrorText(file)));
}

void TVnCashflowRowManager::PrintLayout(int mode, int copies)
{
    if (PrintHook())
        PrintHook()(*this, mode, copies, false);
}

void TVnCashflowRowManager::PrintTablePages(int mode, int copies)
{
    if (PrintHook())
        PrintHook()(*this, mode, copies, true);
}
