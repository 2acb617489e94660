/*
 * Holds a group's yearbook notes as a model with a TNoteManager at its root, and reads, merges,
 * saves and reorders them. Changes in the company list arrive as broadcasts and are passed on to
 * the model. The sums are disconnected before the model is replaced or merged into, and connected
 * again afterwards. Reading and saving measure memory by the same rule, so that what is saved can
 * be opened again. Helper functions match sum notes to layout rows by caption and write the period
 * texts for the year settings.
 */
#include "notes/VnNoteManager.h"

#include "System/Base/DateRules.h"
#include "System/Base/NumberedMessage.h"
#include "System/Base/WorkProgress.h"
#include "System/Base/ZolDate.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/RowManager.h"
#include "group/VnRoot.h"
#include "notes/NoteListGroup.h"
#include "notes/NoteSums.h"

#include <QBuffer>
#include <algorithm>
#include <utility>

namespace {

// Of the time a group's notes take to open, reading them takes the most; computing the sums the rest.
constexpr double kReadingShare = 0.9;
// "The notes would take more than %1 MB of memory to open"
constexpr int kMsgNotesTooLargeToOpen = 6178;
// "The notes become larger than %1 MB": the save is refused.
constexpr int kMsgNotesTooLargeToSave = 6171;

// Returned by reference so that SetNotesModelBound can exchange the value in place. The start
// value is 768 MB, that is 768 * 1048576 = 805306368 bytes.
qint64& ModelBound()
{
    static qint64 bound = qint64(768) << 20;
    return bound;
}
const QString kYearbookModelVersion = QStringLiteral("1");
constexpr int kYearbookCashFlowFirstType = 100, kYearbookCashFlowLastType = 103;

// Name and path lists of the row captions of a sum note's members, compared without case.
struct TYearbookCaptionLists
{
    // The two lists run in parallel: the same index in both stands for one caption. The path is
    // empty for a caption without a backslash.
    QStringList Names;
    QStringList Paths;

    int IndexOfName(const QString& name) const { return IndexIn(Names, name); }
    int IndexOfPath(const QString& path) const { return IndexIn(Paths, path); }
    static int IndexIn(const QStringList& list, const QString& text)
    {
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    // Both lists lose the entry together, otherwise names and paths would no longer belong to each
    // other.
    void RemoveAt(int index)
    {
        Names.removeAt(index);
        Paths.removeAt(index);
    }
};

TYearbookCaptionLists YearbookCaptionLists(const TSumNote& sumNote)
{
    QStringList captions;
    for (const TNote* member : sumNote.Members()) {
        for (const QString& caption : member->RowCaptions()) {
            // A caption that several members share, in whatever case, is listed once, in the
            // spelling met first.
            if (!captions.contains(caption, Qt::CaseInsensitive))
                captions << caption;
        }
    }
    std::sort(captions.begin(), captions.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    TYearbookCaptionLists lists;
    for (const QString& caption : captions) {
        // "Assets\Cash" gives the name "Cash" and the path "Assets\Cash"; plain "Cash" gives the
        // name "Cash" and an empty path.
        const qsizetype slash = caption.lastIndexOf(u'\\');
        lists.Names << (slash < 0 ? caption : caption.mid(slash + 1));
        lists.Paths << (slash < 0 ? QString() : caption);
    }
    return lists;
}

void YearbookAddRowGuid(TSumNote& sumNote, const QString& guid)
{
    if (!guid.isEmpty() && !sumNote.RowGuids().contains(guid))
        sumNote.RowGuids() << guid;
}

// Takes out every "- " in the text, not just a leading one: "- Cash" becomes "Cash" and "A - B"
// becomes "A B".
QString YearbookWithoutDashes(QString text)
{
    return text.remove(QStringLiteral("- "));
}

// One layout of the caption matching: rows whose parent and caption form a member's row caption
// are connected; when none is, every row whose caption alone matches is.
void YearbookConnectLayout(TSumNote& sumNote, TRowManager* layout, TYearbookCaptionLists& lists)
{
    if (!layout)
        return;
    // Rows that match by name alone wait here until the whole layout has been walked, because one
    // match by path makes them all void.
    std::vector<const TRMRow*> candidates;
    bool connectedByPath = false;
    for (const TRMRow* row = layout->NextRow(nullptr); row; row = layout->NextRow(row)) {
        if (row->IsRootRow() || !YearbookRowAcceptsNotes(*row))
            continue;
        QString name = row->Caption();
        // The caption is tried as it stands first; the dashes go only when that fails, so a member
        // caption that has them itself still matches.
        if (lists.IndexOfName(name) < 0 && name.contains(QStringLiteral("- ")))
            name = YearbookWithoutDashes(name);
        if (lists.IndexOfName(name) < 0)
            continue;
        const TRMRow* parent = row->GetParentRow();
        const QString parentCaption = parent && !parent->IsRootRow() ? parent->Caption() : QString();
        // A row at the top level gives a path that begins with the backslash, such as "\Cash". It
        // cannot equal the empty path of a plain caption, so such a caption connects through the
        // candidates.
        int at = lists.IndexOfPath(parentCaption + u'\\' + name);
        if (at < 0) {
            const QString plainParent =
                parentCaption.contains(QStringLiteral("- ")) ? YearbookWithoutDashes(parentCaption) : QString();
            at = lists.IndexOfPath(plainParent + u'\\' + name);
        }
        if (at >= 0) {
            // A used path is taken out, so it connects one row at most. The lists belong to the
            // caller, so the entry is also gone for the layouts that follow.
            lists.RemoveAt(at);
            YearbookAddRowGuid(sumNote, row->GUID());
            connectedByPath = true;
        } else {
            candidates.push_back(row);
        }
    }
    // Decided for each layout by itself. If "Cash" occurs under two parents and a member names one
    // of them, that row alone is connected; if no path fits, both rows are.
    if (!connectedByPath) {
        for (const TRMRow* row : candidates)
            YearbookAddRowGuid(sumNote, row->GUID());
    }
}

TZolDate YearbookParseDate(const QString& text)
{
    TZolDate date;
    GetDateRules().ParseDate(date, text, QStringLiteral("%D%M%C%Y"));
    return date;
}
} // namespace

const std::array<TYearbookSpecialRow, 2>& YearbookSpecialRows()
{
    static const std::array<TYearbookSpecialRow, 2> rows{{
        {QStringLiteral("Ställda säkerheter"), QStringLiteral("{E8EC581E-A83D-4E5D-AE68-AC986DF6F583}")},
        {QStringLiteral("Ansvarsförbindelser"), QStringLiteral("{0DF999CE-B57A-48AD-8DF0-4B5FC720DB7E}")},
    }};
    return rows;
}

bool YearbookRowAcceptsNotes(const TRMRow& row)
{
    // Cash-flow layouts are plain row managers; the statement layouts are group layouts.
    TRowManager* layout = row.GetRowManager();
    // Rows of a group layout are turned down whatever their type; only then does the range of row
    // types decide.
    if (layout && layout->AsGroupLayout())
        return false;
    return row.RowType() >= kYearbookCashFlowFirstType && row.RowType() <= kYearbookCashFlowLastType;
}

QString YearbookDateText(const QString& date)
{
    return GetDateRules().FormatDate(YearbookParseDate(date), 2);
}

// A period that is exactly one calendar year becomes the year alone: 1 January to 31 December 2023
// gives "2023" and an empty second text. Any other period, such as July to June, gives both dates.
// The second text is cleared explicitly because callers may pass in strings they have used before.
void YearbookPeriodTexts(const QString& start, const QString& end, QString& text1, QString& text2)
{
    const TZolDate first = YearbookParseDate(start);
    const TZolDate last = YearbookParseDate(end);
    if (first.IsValid() && last.IsValid() && first.Month == 1 && first.Day == 1 && last.Month == 12
        && last.Day == 31 && first.GetYear() == last.GetYear()) {
        text1 = QString::number(first.GetYear());
        text2.clear();
        return;
    }
    text1 = GetDateRules().FormatDate(first, 2);
    text2 = GetDateRules().FormatDate(last, 2);
}

// Without a company list the periods stay as they are constructed.
TYearbookPeriods YearbookPeriodsOf(const TCompanyList* companies)
{
    TYearbookPeriods periods;
    if (companies) {
        periods.Start = companies->GetPeriodStart();
        periods.End = companies->GetPeriodEnd();
        periods.LastStart = companies->LastYearStart;
        periods.LastEnd = companies->LastYearEnd;
    }
    return periods;
}

QStringList YearbookYearSettings(const TYearbookPeriods& periods, int valueScale)
{
    QStringList lines;
    // Empty values write no line, so a calendar year yields Y1Income1 but no Y1Income2.
    auto add = [&lines](const QString& key, const QString& value) {
        if (!value.isEmpty())
            lines << key + u'=' + value;
    };
    add(QStringLiteral("Y1Balance1"), YearbookDateText(periods.End));
    QString text1, text2;
    YearbookPeriodTexts(periods.Start, periods.End, text1, text2);
    add(QStringLiteral("Y1Income1"), text1);
    add(QStringLiteral("Y1Income2"), text2);
    // The lines for the year before appear only when there is one; ShowLastYear is written either
    // way, as 1 or 0.
    if (periods.HasPrevious()) {
        add(QStringLiteral("Y2Balance1"), YearbookDateText(periods.LastEnd));
        YearbookPeriodTexts(periods.LastStart, periods.LastEnd, text1, text2);
        add(QStringLiteral("Y2Income1"), text1);
        add(QStringLiteral("Y2Income2"), text2);
    }
    add(QStringLiteral("ShowLastYear"), periods.HasPrevious() ? QStringLiteral("1") : QStringLiteral("0"));
    // A scale outside 0 to 2 leaves the line out altogether.
    if (valueScale >= 0 && valueScale <= 2)
        add(QStringLiteral("ValueScale"), QString::number(valueScale));
    return lines;
}

void YearbookConnectRowsByCaptions(TNoteManager& notes, TRowManager* balance, TRowManager* income,
                                   TRowManager* cashFlow)
{
    for (TSumNote* sumNote : notes.SumNotes()) {
        // A sum note that already has rows keeps them as they are; captions serve only notes not
        // yet connected.
        if (!sumNote->RowGuids().isEmpty())
            continue;
        TYearbookCaptionLists lists = YearbookCaptionLists(*sumNote);
        if (lists.Names.isEmpty())
            continue;
        // The order counts: a path found in an earlier layout has left the lists and is not looked
        // for in a later one.
        for (TRowManager* layout : {balance, income, cashFlow})
            YearbookConnectLayout(*sumNote, layout, lists);
        // These rows are matched by name against what the layouts left in the lists, and their ids
        // are fixed rather than taken from a layout row.
        for (const TYearbookSpecialRow& special : YearbookSpecialRows()) {
            if (lists.IndexOfName(special.Caption) >= 0)
                YearbookAddRowGuid(*sumNote, special.Guid);
        }
    }
}

// ---- TVnNoteManager ----

TVnNoteManager::TVnNoteManager(TVnRoot& root)
    : TProtoEngine(10, 10), m_root(root), m_modelManager(std::make_unique<TModelManager>())
{
    m_modelManager->SetRootModel(std::make_unique<TNoteManager>());
    SetDocType(kDocTypeYearbookNotes);
    TBroadcast::Subscribe(&m_root, this, &TVnNoteManager::HandleBroadcast);
    // The order is fetched once here, since afterwards it is renewed only by broadcasts and
    // merges.
    UpdateCompanyOrder();
}

TVnNoteManager::~TVnNoteManager()
{
    // Unsubscribed first, so that no broadcast reaches a manager being taken down.
    TBroadcast::Unsubscribe(&m_root, this, &TVnNoteManager::HandleBroadcast);
    // The root is asked for directly, because Notes() would make an empty model just to disconnect
    // it. The model manager is still alive here, as members are destroyed after this body.
    if (auto* notes = dynamic_cast<TNoteManager*>(m_modelManager->RootModel()))
        notes->DisconnectAll(*m_modelManager);
}

TNoteManager& TVnNoteManager::Notes() const
{
    // A failed load leaves the model manager without root; an empty model takes its place.
    if (!dynamic_cast<TNoteManager*>(m_modelManager->RootModel()))
        m_modelManager->SetRootModel(std::make_unique<TNoteManager>());
    return *static_cast<TNoteManager*>(m_modelManager->RootModel());
}

// The view positions are kept for choices 0 to 3. Any other choice reads as 0 and is ignored when
// set.
int TVnNoteManager::GetTopRow(int choice) const
{
    return choice >= 0 && choice < 4 ? m_topRow[size_t(choice)] : 0;
}

void TVnNoteManager::SetTopRow(int choice, int value)
{
    if (choice >= 0 && choice < 4)
        m_topRow[size_t(choice)] = value;
}

int TVnNoteManager::GetFocusedRow(int choice) const
{
    return choice >= 0 && choice < 4 ? m_focusedRow[size_t(choice)] : 0;
}

void TVnNoteManager::SetFocusedRow(int choice, int value)
{
    if (choice >= 0 && choice < 4)
        m_focusedRow[size_t(choice)] = value;
}

// The old notes are given up before reading starts, so a failed load does not bring them back.
// Whatever goes wrong, the exception is passed on and Notes() has a usable root again.
void TVnNoteManager::LoadFromStream(QIODevice& stream)
{
    if (auto* notes = dynamic_cast<TNoteManager*>(m_modelManager->RootModel()))
        notes->DisconnectAll(*m_modelManager);
    // The model held before goes first: the budget counts only what the stream makes.
    m_modelManager->SetRootModel(nullptr);
    const qint64 bound = NotesModelBound();
    try {
        // Read and connected within the bound, whoever made the stream: its sums make rows too.
        const TMdMemoryBudget budget(bound);
        {
            // Each sum note is read alone: the notes of a large group hold millions of nodes.
            const TWorkProgressPart reading(kReadingShare, QStringLiteral("Leser notene"));
            m_modelManager->LoadFromStream(kYearbookModelVersion, stream, TModelXmlRead::RootChildrenApart);
        }
        const TWorkProgressPart connecting(1.0, QStringLiteral("Beregner notene"));
        // Sorted before it is connected: each sum is connected once and not again for the order.
        Notes().SortByCompanyOrder(CompanyOrderIds());
        Notes().ConnectAll(*m_modelManager);
        // What was read is measured by the rule the save keeps to (OpenMemory): the save writes
        // exactly the notes this open reads. The budget counted no more on the way.
        if (OpenMemory() > bound)
            throw EMvModelMemory(QStringLiteral("TVnNoteManager.LoadFromStream: the notes take more than %1 bytes.").arg(bound));
    } catch (const EMvModelMemory&) {
        // The bound may be exceeded after everything was read and connected, so the model can be
        // complete here. It is disconnected and dropped, and an empty one takes its place.
        if (auto* notes = dynamic_cast<TNoteManager*>(m_modelManager->RootModel()))
            notes->DisconnectAll(*m_modelManager);
        m_modelManager->SetRootModel(nullptr);
        Notes();
        // The shift turns bytes into whole megabytes for the message: 805306368 gives 768.
        throw ENumberedMessage(kMsgNotesTooLargeToOpen, QString::number(bound >> 20));
    } catch (...) {
        // Makes an empty model only if the failed read left no root of the right type.
        Notes();
        throw;
    }
}

// Makes sure that there is a root to write, even after a failed load.
void TVnNoteManager::PrepareSave()
{
    Notes();
}

void TVnNoteManager::SaveToStream(QIODevice& stream)
{
    // What the open would make of these notes, by the rule it measures what it read: past its bound
    // the save is refused before anything is written. The model with its sums' work.
    const qint64 bound = NotesModelBound();
    try {
        // The model may take what the largest sum leaves of the bound: with 768 MB and a sum that
        // works in 68 MB, the limit is 700 MB. This is OpenMemory's addition turned round.
        m_modelManager->SaveToStream(kYearbookModelVersion, stream, 0, bound - LargestSumWork());
    } catch (const EMvModelMemory&) {
        throw ENumberedMessage(kMsgNotesTooLargeToSave, QString::number(bound >> 20));
    } catch (const ENumberedMessage& refusal) {
        // A sum note too large to be read back is named by its id; the user knows it by its name.
        for (const TSumNote* sum : Notes().SumNotes()) {
            if (sum->Name() == refusal.Parameter())
                throw ENumberedMessage(refusal.Number(), sum->GetNoteName());
        }
        // A refusal that fits no sum note goes on unchanged.
        throw;
    }
}

// Takes the largest table, not the total: tables that need 5 and 8 MB count as 8. Without such
// tables the result is 0.
qint64 TVnNoteManager::LargestSumWork() const
{
    qint64 largest = 0;
    for (const TSumNote* sum : Notes().SumNotes()) {
        for (int i = 0; i < sum->GetChildCount(); ++i) {
            // A table of fixed rows is worked out in its own cells.
            const auto* table = dynamic_cast<const TSumListGroup*>(sum->GetChild(i));
            if (table && !table->HasOption(loFixedRowCount))
                largest = std::max(largest, TListGroupColumnSum::WorkMemory(table->RowCount(), table->ColumnCount()));
        }
    }
    return largest;
}

qint64 TVnNoteManager::OpenMemory() const
{
    return MdTreeMemory(&Notes()) + LargestSumWork();
}

void TVnNoteManager::UpdateCompanyOrder()
{
    Notes().SetCompanyOrder(CompanyOrderIds(), *m_modelManager);
}

// The parent company comes first, then the companies in list order. Without a company list the
// order is empty.
QStringList TVnNoteManager::CompanyOrderIds() const
{
    QStringList ids;
    if (TCompanyList* companies = m_root.FindCompanyList()) {
        if (TJuridicalPerson* parent = companies->GetParentCompany())
            ids << parent->CompanyId();
        for (int i = 0; i < companies->GetChildCount(); ++i) {
            if (TJuridicalPerson* company = companies->GetChildCompany(i))
                ids << company->CompanyId();
        }
    }
    return ids;
}

void TVnNoteManager::RemoveCompanyNotes(const QString& companyId)
{
    Notes().RemoveCompany(*m_modelManager, companyId);
    // Observers hear of it after the removal, so a refresh shows the remaining notes.
    NotifyObservers(yveRefresh, 0);
}

// The company notes are merged first and the rows matched last, because the captions come from the
// members of the sum notes. A source without a note manager at its root adds nothing, but the rows
// are still matched.
bool TVnNoteManager::MergeNotes(TModelManager& source, TRowManager* balance, TRowManager* income,
                                TRowManager* cashFlow)
{
    TNoteManager& notes = Notes();
    notes.DisconnectAll(*m_modelManager);
    try {
        if (auto* sourceNotes = dynamic_cast<TNoteManager*>(source.RootModel())) {
            notes.MergeCompanyNotes(*m_modelManager, *sourceNotes);
            notes.AttachCompanyNotes(*sourceNotes);
        }
        ConnectRowsByCaptions(balance, income, cashFlow);
    } catch (...) {
        // The sums are connected again even on failure, so the notes stay live. What was merged
        // before the error is not taken back.
        notes.ConnectAll(*m_modelManager);
        throw;
    }
    notes.ConnectAll(*m_modelManager);
    // Puts the companies that came in with the merge in the group's order.
    UpdateCompanyOrder();
    return true;
}

void TVnNoteManager::ImportNotes(QIODevice& stream, TRowManager* balance, TRowManager* income, TRowManager* cashFlow)
{
    // The stream is read into a model of its own, so a read that fails leaves the notes held here
    // untouched.
    TModelManager source;
    source.LoadFromStream(kYearbookModelVersion, stream, TModelXmlRead::RootChildrenApart);
    MergeNotes(source, balance, income, cashFlow);
}

void TVnNoteManager::ConnectRowsByCaptions(TRowManager* balance, TRowManager* income, TRowManager* cashFlow)
{
    YearbookConnectRowsByCaptions(Notes(), balance, income, cashFlow);
}

void TVnNoteManager::PrintView()
{
    NotifyObservers(yvePrint, 0);
}

// The type of the record behind data follows from the event, so each cast must match its case.
void TVnNoteManager::HandleBroadcast(int event, void* data)
{
    switch (event) {
    case kbcCompanyIdChanged: {
        const auto* rec = static_cast<const TbcCompanyIDChangedRec*>(data);
        Notes().ChangeCompanyId(rec->OldId, rec->NewId);
        break;
    }
    case kbcCompanyNameChanged: {
        const auto* rec = static_cast<const TbcCompanyNameChangedRec*>(data);
        Notes().RenameCompany(rec->CompanyId, rec->Name);
        break;
    }
    case kbcCompanyDeleted:
        // The notes go first; the order is then taken from the company list anew.
        RemoveCompanyNotes(static_cast<const TbcCompanyDeletedRec*>(data)->CompanyId);
        UpdateCompanyOrder();
        break;
    case kbcCompanyAdded:
    case kbcCompanyMoved: UpdateCompanyOrder(); break;
    case kbcNewPeriod:
        try {
            const TWorkProgressPart notes(0.5, QStringLiteral("Flytter notene til det nye året"));
            Notes().StartNewPeriod();
        } catch (const std::exception& e) {
            // A failure is shown to the user and ends here instead of passing through the
            // broadcast to its sender.
            ShowGroupMessage(QStringLiteral("V7812"), 424, QString::fromUtf8(e.what()));
        }
        break;
    default: break;
    }
}

// ---- the group's factory ----

qint64 NotesModelBound()
{
    return ModelBound();
}

// Returns the bound that applied before, so a caller can put it back.
qint64 SetNotesModelBound(qint64 bound)
{
    return std::exchange(ModelBound(), bound);
}

TVnNoteManager* GetVnNoteManager(TVnRoot& root)
{
    // The result is null when the group's notes document is not a TVnNoteManager.
    return dynamic_cast<TVnNoteManager*>(GetYearbookNotesDoc(root));
}

void RegisterYearbookNotes()
{
    SetYearbookNotesFactory([](TVnRoot& root) -> TProtoEngine* { return new TVnNoteManager(root); });
}
