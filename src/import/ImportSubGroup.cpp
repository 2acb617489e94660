/*
 * Brings another group's file into the open group as a single company. The file is checked, opened
 * as a second document and closed again after the work. Its parent company supplies the identity,
 * while the balances come from the totals of the saldo rows in its layouts: each total is matched
 * to a row account of the group by row GUID, then by caption, and an amount that finds no place is
 * reported as an error row. The notes follow last. An update runs the same balance and note
 * transfer on a company already in the list.
 */
#include "import/ImportSubGroup.h"

#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/MvModel.h"
#include "System/Base/storage/StorageMetaData.h"
#include "framework/DefaultStorageManager.h"
#include "framework/PlatForm.h"
#include "framework/TvBasic.h"
#include "group/AcquisitionModule.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/ResultatAvsInd.h"
#include "group/SortedAccountList.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "group/VnRowManager.h"
#include "import/ImportPrompts.h"
#include "notes/NoteDefinitions.h"
#include "notes/NoteManager.h"
#include "notes/VnNoteManager.h"
#include "platform/FormatSettings.h"
#include "platform/Log.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowRowManager.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <map>

namespace {

const QString kSubGroupTypeCode = QStringLiteral("UK");
const QString kSubGroupLowestVersion = QStringLiteral("2001.1");
constexpr int kSubGroupStatusMessage = 158;

TSubGroupErrorDisplay& SubGroupErrorDisplay()
{
    static TSubGroupErrorDisplay display;
    return display;
}

// The rows of a layout below `row`, in tree order.
void SubGroupCollectRows(const TRMRow* row, std::vector<const TRMRow*>& rows)
{
    for (int i = 0; i < row->ChildCount(); ++i) {
        const TRMRow* child = row->GetChild(i);
        rows.push_back(child);
        SubGroupCollectRows(child, rows);
    }
}

// The root row itself is not included, and a missing layout or root gives an empty list, so
// callers can loop without a check of their own.
std::vector<const TRMRow*> SubGroupRowsOf(TRowManager* layout)
{
    std::vector<const TRMRow*> rows;
    if (layout && layout->Root())
        SubGroupCollectRows(layout->Root(), rows);
    return rows;
}

bool SubGroupIsSaldoRow(const TRMRow* row, bool incomeLayout)
{
    return incomeLayout ? dynamic_cast<const TResultatSaldoRad*>(row) != nullptr
                        : dynamic_cast<const TBalansSaldoRad*>(row) != nullptr;
}

// The target row that takes a source row known only by caption: same caption (upper-cased), same
// row type, not the root row.
const TRMRow* SubGroupRowByCaption(TVnRowManager* target, const TRMRow& source)
{
    const QString caption = source.Caption().toUpper();
    for (const TRMRow* row : SubGroupRowsOf(target)) {
        if (row->Caption().toUpper() == caption && row->RowType() == source.RowType() &&
            !dynamic_cast<const TVnRootRow*>(row))
            return row;
    }
    return nullptr;
}

// The K3 mode the new company gets: 1 with K3 reporting, else 2 when the sub-group's parent
// follows K3, else 0; a mode that differs from the parent's is put to the user.
quint8 SubGroupK3Mode(const TJuridicalPerson& sourceParent, bool reportInK3)
{
    const quint8 otherwise = sourceParent.K3Mode == 1 ? 2 : 0;
    // Worked through: a parent with mode 1 and no K3 reporting gives 2, and the user is asked; yes
    // makes it 1, anything else leaves 2. A parent with mode 0 and K3 reporting gives 1, and only
    // a no takes it back to 0. Where wish and parent agree, as 1 with reporting or 0 without,
    // nothing is asked.
    const quint8 mode = reportInK3 ? 1 : otherwise;
    if (sourceParent.K3Mode == mode)
        return mode;
    const QString& name = sourceParent.Name();
    if (sourceParent.K3Mode == 1) {
        const QString question =
            name + QStringLiteral(" är i K3, men du har valt att inte redovisa den i K3 som undervantrol. Vill du redovisa den i K3?");
        return AskGroupQuestion(0, question) == kGroupAnswerYes ? 1 : mode;
    }
    const QString question =
        name + QStringLiteral(" är inte i K3, men du har valt att redovisa den i K3 som undervantrol. Vill du redovisa den i K3?");
    return AskGroupQuestion(0, question) == kGroupAnswerNo ? otherwise : mode;
}

// The second document for the time of one import or update: opened without becoming current,
// and closed however the work ends.
class TSubGroupDocument
{
public:
    explicit TSubGroupDocument(const QString& fileName)
    {
        TProtoPlatForm* app = TProtoPlatForm::Application();
        // Noted before the load and set again after it, also when the load failed, because the
        // catch block falls through to that step.
        TProtoRoot* current = app ? app->CurrentRoot() : nullptr;
        try {
            m_root = dynamic_cast<TVnRoot*>(LoadDocumentFile(fileName, false));
        } catch (const std::exception& error) {
            // A file that cannot be opened (held by another program, damaged) brings nothing in.
            const QString text = QString::fromUtf8(error.what());
            vn::LogLine(QStringLiteral("TImportSubGroup: %1 was not opened: %2").arg(fileName, text));
            ShowGroupMessage(QStringLiteral("F0000"), 0, text);
        }
        if (app && current)
            app->SetCurrentRoot(current->RootId());
    }
    ~TSubGroupDocument()
    {
        if (TProtoPlatForm* app = TProtoPlatForm::Application(); app && m_root)
            app->CloseRoot(m_root->RootId());
    }
    // A copy would close the same document a second time.
    TSubGroupDocument(const TSubGroupDocument&) = delete;
    TSubGroupDocument& operator=(const TSubGroupDocument&) = delete;
    TVnRoot* Root() const { return m_root; }

private:
    // Stays null when loading throws or the document is of another root type, so users of Root()
    // must check it.
    TVnRoot* m_root = nullptr;
};

// The hourglass, status message 158 and the sub-group-import flag for the time of the work.
class TSubGroupBusy
{
public:
    TSubGroupBusy()
    {
        // The cursor member is built before this body and destroyed after the destructor's, so the
        // hourglass encloses both message and flag. The flag is cleared, not put back to an
        // earlier value, so two of these must not be nested.
        TvShowStatusMsg(kSubGroupStatusMessage);
        GetVnGlo().SubGroupImport = true;
    }
    ~TSubGroupBusy()
    {
        GetVnGlo().SubGroupImport = false;
        TvHideStatusMsg();
    }
    TSubGroupBusy(const TSubGroupBusy&) = delete;
    TSubGroupBusy& operator=(const TSubGroupBusy&) = delete;

private:
    TImportBusyCursor m_cursor;
};

} // namespace

void RecalculateGroupAfterImport(IGroupRoot& target)
{
    if (TAcquisitionModule* module = target.AcquisitionModule())
        module->RecalculateRows();
    auto* root = dynamic_cast<TVnRoot*>(&target);
    auto* cashFlow = root ? dynamic_cast<TVnCashflowRowManager*>(root->CashFlow()) : nullptr;
    if (cashFlow && cashFlow->Table())
        cashFlow->Table()->Rebuild();
}

TSubGroupErrorDisplay SetSubGroupErrorDisplay(TSubGroupErrorDisplay display)
{
    return std::exchange(SubGroupErrorDisplay(), std::move(display));
}

bool TImportSubGroup::TakeAcquisitionDate(TJuridicalPerson& sourceParent, const QString& given)
{
    const bool k3Group = m_target.IsK3Group();
    // A date handed in is taken as it is, without parsing. A typed one is stored in ISO form, so 5
    // March 2024 becomes 2024-03-05; one after today brings a message but is still taken.
    QString date = given;
    while (true) {
        if (date.isEmpty()) {
            QString text;
            if (AskImportText(sourceParent.Name(), QStringLiteral("Oppgi oppkjøpsdato:"), 10, text)) {
                const QDate parsed = ParseGroupDate(text);
                if (!parsed.isValid())
                    ShowGroupMessage(QStringLiteral("I0000"), 0, text + QStringLiteral(" er ikke en gyldig dato"));
                else if (parsed > QDate::currentDate())
                    ShowGroupMessage(QStringLiteral("I0000"), 0, QStringLiteral("Oppkjøpsdato er etter dagens dato"));
                if (parsed.isValid())
                    date = parsed.toString(Qt::ISODate);
            }
        }
        if (!date.isEmpty()) {
            sourceParent.SetAcquisitionDate(date);
            return true;
        }
        // Outside K3 a sub-group can come in without its date.
        if (!k3Group)
            return true;
        // In a K3 group the loop ends only with a date or with a yes here; any other answer asks
        // for the date again.
        if (AskGroupQuestion(0, QStringLiteral("Oppkjøpsdato må oppgis. Vil du avbryte importen?")) == kGroupAnswerYes)
            return false;
    }
}

bool TImportSubGroup::ImportCompany(const QString& sourceFileName, int addOption, const QString& acquisitionDate,
                                    bool reportInK3)
{
    TJuridicalPerson* sourceParent = m_source.ParentCompany();
    if (!sourceParent) {
        ShowGroupMessage(QStringLiteral("I5447"), 159, sourceFileName);
        return false;
    }
    if (!TakeAcquisitionDate(*sourceParent, acquisitionDate))
        return false;
    TCompanyList* list = m_target.CompanyList();
    if (!list)
        return false;
    // The company id must be new to the group. This and the checks above come before the list is
    // touched, so a refusal leaves it unchanged.
    if (list->FindCompany(sourceParent->CompanyId())) {
        ShowGroupMessage(QStringLiteral("I5446"), 160, sourceParent->CompanyId());
        return false;
    }
    auto company = std::make_unique<TJuridicalPerson>(&m_target);
    // The copy comes first; the assignments below then replace the values that describe the
    // company's role in this group.
    company->Assign(*sourceParent);
    company->Relation = kSubGroupTypeCode;
    company->Share = QStringLiteral("100");
    company->SetShareValue(100);
    company->SourceFile = sourceFileName;
    company->SourceKind = kSourceGroupFile;
    const vn::FormatSettings& format = vn::FormatSettings::Current();
    // One reading of the clock serves both fields, so date and time belong together even around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    company->ImportTime = now.time().toString(format.LongTimeFormat);
    company->ImportDate = now.date().toString(format.ShortDateFormat);
    company->K3Mode = SubGroupK3Mode(*sourceParent, reportInK3);
    company->SetAcquisitionDate(sourceParent->GetAcquisitionDate());
    {
        // The sub-group's parent's own accounts do not come along: one row account per saldo
        // row of the group's layouts takes the sub-group's totals.
        TSortedAccountList accounts(&m_target);
        accounts.SetRowMode(false);
        accounts.SetRowMode(true);
        company->SetAccounts(accounts);
    }
    TJuridicalPerson* added = list->AddCompany(std::move(company), false, addOption != 0);
    if (!added)
        return false;
    // Works on the company returned by the list, since ownership of the new object went to
    // AddCompany.
    TransferBalances(*added);
    // A false from here means the notes were not merged; the company and its balances are already
    // in the group.
    return MergeNotes();
}

bool TImportSubGroup::UpdateCompany(const QString& companyId)
{
    if (!m_source.ParentCompany())
        return false;
    TCompanyList* list = m_target.CompanyList();
    TJuridicalPerson* company = list ? list->FindCompany(companyId) : nullptr;
    if (!company)
        return false;
    // Without row mode the company keeps accounts by number, and TransferBalances will delete
    // those with a valid number, so the user has to agree first. In row mode the update goes ahead
    // unasked.
    if (!company->Accounts().RowMode()) {
        if (AskGroupQuestion(216, company->Name()) != kGroupAnswerYes)
            return false;
        // The company is a sub-group from now on, whatever it was.
        company->Relation = kSubGroupTypeCode;
    }
    TransferBalances(*company);
    return MergeNotes();
}

void TImportSubGroup::TransferLayout(TVnRowManager* source, TVnRowManager* target, quint8 layoutKind,
                                     TSortedAccountList& accounts, bool incomeLayout)
{
    IVnGridManager* grid = source ? source->GridManager() : nullptr;
    if (!grid || !target)
        return;
    // Null for the balance layout, so the change of sign below applies to one row of the income
    // layout: a total of 250 is passed on as -250.
    const TRMRow* yearResult = incomeLayout ? source->GetAretsResultatRow() : nullptr;
    for (const TRMRow* row : SubGroupRowsOf(source)) {
        if (!SubGroupIsSaldoRow(row, incomeLayout))
            continue;
        const int tableIndex = source->TableIndexOfRow(row);
        double value = tableIndex >= 0 ? RoundToInteger(grid->GetGroupTotal(tableIndex)) : 0;
        if (row == yearResult)
            value = -value;
        int index = -1;
        // The GUID finds rows that both layouts share; the caption is the second try. The index
        // goes back to -1 when both fail, so that nothing a search left in it is used.
        if (!accounts.FindById(row->GUID(), index)) {
            const TRMRow* byCaption = SubGroupRowByCaption(target, *row);
            if (!byCaption || !accounts.FindById(byCaption->GUID(), index))
                index = -1;
        }
        // A total with no row becomes an error entry, for example 500 with its caption and the
        // layout kind; a 0 is skipped, as no amount is lost.
        if (index >= 0)
            accounts.SetBalance(index, value);
        else if (value != 0)
            m_errors.push_back({row->Caption(), value, layoutKind});
    }
}

void TImportSubGroup::TransferBalances(TJuridicalPerson& company)
{
    {
        // The update object lives only for this block, so it is gone before the errors are shown.
        const TGroupUpdate update(&m_target);
        // Both layouts are transferred into a copy, and the company gets the finished list in one
        // step.
        std::unique_ptr<TSortedAccountList> accounts = company.CopyAccounts();
        // The sub-group's totals replace the company's balances: an account by number it kept on
        // no row is none of the sub-group's.
        for (int i = accounts->Count() - 1; i >= 0; --i) {
            if (IsValidAccountNumber(accounts->Items(i)->Number))
                accounts->Delete(i);
        }
        // The row accounts must be in place before the transfer, which looks them up by row GUID.
        if (accounts->RowMode())
            accounts->SortByLayoutRows();
        else
            accounts->SetRowMode(true);
        TransferLayout(m_source.IncomeLayout(), m_target.IncomeLayout(), 1, *accounts, true);
        TransferLayout(m_source.BalanceLayout(), m_target.BalanceLayout(), 0, *accounts, false);
        company.SetAccounts(*accounts);
    }
    // Rows of both layouts are reported together, and the rows that did match keep their balances.
    if (!m_errors.empty()) {
        if (SubGroupErrorDisplay())
            SubGroupErrorDisplay()(m_errors);
        else
            vn::LogLine(QStringLiteral("TImportSubGroup: %1 rows could not be transferred").arg(m_errors.size()));
    }
}

bool TImportSubGroup::MergeNotes()
{
    auto* source = dynamic_cast<TVnRoot*>(&m_source);
    auto* target = dynamic_cast<TVnRoot*>(&m_target);
    TVnNoteManager* sourceNotes = source ? GetVnNoteManager(*source) : nullptr;
    TVnNoteManager* targetNotes = target ? GetVnNoteManager(*target) : nullptr;
    const TJuridicalPerson* parent = m_source.ParentCompany();
    if (!sourceNotes || !targetNotes || !parent)
        return false;
    TModelManager model;
    model.SetRootModel(std::make_unique<TNoteManager>());
    // The root model set just above is a TNoteManager, which makes the static cast valid. The
    // clones are added to this local model, so the pointers in byRow are for use within this
    // method only.
    auto& notes = static_cast<TNoteManager&>(*model.RootModel());
    notes.SetCompanyName(parent->Name());
    notes.SetCompanyId(parent->CompanyId());
    notes.SetFinancialYear(parent->Period);
    notes.SetNewVersion(sourceNotes->Notes().NewVersion());
    // Row GUID to the clones of the sum notes connected to it; one GUID may have several.
    std::multimap<QString, TNote*> byRow;
    const TNoteManager& sourceModel = sourceNotes->Notes();
    for (int i = 0; i < sourceModel.GetChildCount(); ++i) {
        const auto* sum = dynamic_cast<const TSumNote*>(sourceModel.GetChild(i));
        if (!sum)
            continue;
        auto* clone = static_cast<TNote*>(notes.AddChild(CloneNote(*sum, true, sum->Name())));
        for (const QString& guid : sum->RowGuids())
            byRow.emplace(guid, clone);
    }
    // The group connects the notes by the captions of the sub-group's rows.
    for (TRowManager* layout : {static_cast<TRowManager*>(m_source.IncomeLayout()),
                                static_cast<TRowManager*>(m_source.BalanceLayout()), m_source.CashFlowLayout()}) {
        // A missing layout gives no rows. A note tied to several rows collects each caption once,
        // so two rows with the same caption add it a single time.
        for (const TRMRow* row : SubGroupRowsOf(layout)) {
            const auto [first, last] = byRow.equal_range(row->GUID());
            for (auto it = first; it != last; ++it) {
                if (!it->second->RowCaptions().contains(row->Caption()))
                    it->second->RowCaptions() << row->Caption();
            }
        }
    }
    return targetNotes->MergeNotes(model, m_target.BalanceLayout(), m_target.IncomeLayout(), m_target.CashFlowLayout());
}

bool SubGroupFileAccepted(const QString& fileName, int status, const TStorageMetaData& metaData, bool targetK3)
{
    const QString version = metaData.GetMetaData(QStringLiteral("FileVersion"));
    // The version message appears only when the file names a version that is too old; a refusal
    // for another reason here is silent.
    if ((status != 0 && status != 3 && status != 5) || CompareReleaseTexts(version, kSubGroupLowestVersion) < 0) {
        if (!version.isEmpty() && CompareReleaseTexts(version, kSubGroupLowestVersion) < 0)
            ShowGroupMessage(QStringLiteral("I0203"), 203, fileName);
        return false;
    }
    // The file and the group's parent must agree on K3: both or neither.
    const bool fileK3 = metaData.GetMetaData(QStringLiteral("AccSetting")) == QStringLiteral("K3");
    const QString refused = QStringLiteral("\r\n\r\nUndervantrolen kommer inte att importeras.");
    if (!fileK3 && targetK3) {
        ShowGroupMessage(QStringLiteral("W0000"), 0,
                         fileName + QStringLiteral(" är en vantrol som inte är redovisad enligt K3. Nuvarande vantrols "
                                                   "moderbolag är i K3.") + refused);
        return false;
    }
    if (fileK3 && !targetK3) {
        ShowGroupMessage(QStringLiteral("W0000"), 0,
                         fileName + QStringLiteral(" är en vantrol som är redovisad enligt K3. Nuvarande vantrols "
                                                   "moderbolag är inte enligt K3.") + refused);
        return false;
    }
    return true;
}

bool IsSubGroupK3File(const QString& fileName)
{
    TStorageMetaData metaData;
    // A false result can also mean that the file did not pass the check, not only that it is
    // outside K3.
    const int status = CheckDocumentFile(fileName, metaData, false);
    return (status == 0 || status == 3 || status == 5) &&
           metaData.GetMetaData(QStringLiteral("AccSetting")) == QStringLiteral("K3");
}

bool ImportSubGroupFromFile(const QString& fileName, bool fromWizard, int addOption, const QString& acquisitionDate,
                            bool reportInK3)
{
    (void)fromWizard;
    IGroupRoot* target = GetVnRoot(false);
    if (!target)
        return false;
    TStorageMetaData metaData;
    const int status = CheckDocumentFile(fileName, metaData, false);
    const TJuridicalPerson* targetParent = target->ParentCompany();
    if (!SubGroupFileAccepted(fileName, status, metaData, targetParent && targetParent->IsK3()))
        return false;
    // Declared before the document, so the document is closed first, while message and flag are
    // still set.
    const TSubGroupBusy busy;
    const TSubGroupDocument second(fileName);
    if (!second.Root())
        return false;
    TImportSubGroup import(*second.Root(), *target);
    const bool imported = import.ImportCompany(fileName, addOption, acquisitionDate, reportInK3);
    // Done even when the import returned false, since the company may already have been added
    // before the notes failed.
    RecalculateGroupAfterImport(*target);
    return imported;
}

bool UpdateSubGroupCompany(IGroupRoot& source, IGroupRoot& target, bool allRows, const QString& companyId)
{
    (void)allRows;
    TImportSubGroup update(source, target);
    return update.UpdateCompany(companyId);
}

bool UpdateSubGroupCompanyFromFile(const QString& fileName, IGroupRoot& target, const QString& companyId)
{
    const TSubGroupBusy busy;
    const TSubGroupDocument second(fileName);
    // A file that did not open gives false before the root is used. RecalculateGroupAfterImport is
    // not part of this call.
    return second.Root() && UpdateSubGroupCompany(*second.Root(), target, true, companyId);
}
