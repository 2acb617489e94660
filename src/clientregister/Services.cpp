/*
 * Keeps a client's services as a tree, in which a service holds stages and a stage holds statuses,
 * data files and a checklist, and moves that tree to and from XML. Reading and writing go down
 * level by level, each list handling its own elements and passing the node on to the lists below
 * it. The catalogue is filled instead from three flat tables joined by id, and it supplies the
 * status texts that the checklist shows but does not store. The lists own their items, so the
 * pointers from the Find methods are borrowed and null when nothing matches.
 */
#include "clientregister/Services.h"

#include "clientregister/BureauFlags.h"
#include "clientregister/ClientXml.h"
#include "platform/XmlDom.h"

#include <QDir>
#include <QTime>
#include <algorithm>

using namespace clientxml;

namespace {

// The presence of a value counts, not what it says: even "0" would read as new. WriteNew therefore
// leaves the attribute out for items that are not new.
bool ReadNew(const vn::XmlNode& element)
{
    return !Attr(element, "New").isEmpty();
}

void WriteOptional(vn::XmlNode& element, const char* name, const QString& value)
{
    if (!value.isEmpty())
        SetAttr(element, name, value);
}

void WriteNew(vn::XmlNode& element, bool isNew)
{
    if (isNew)
        SetAttr(element, "New", QStringLiteral("1"));
}

// Paths below the checked-out folder are stored relative to it as well.
QString CheckedOutFolder()
{
    return GetCheckedOutFolder(0, false);
}

// An empty path stays empty, so that ResolvePath later falls back to the full name. With the
// folder C:/Out, the path C:/Out/1001/a.pdf becomes 1001/a.pdf.
QString RelativeToCheckedOut(const QString& path)
{
    return path.isEmpty() ? QString() : QDir(CheckedOutFolder()).relativeFilePath(path);
}

// The relative form wins when present, so the path follows a moved folder.
QString ResolvePath(const vn::XmlNode& element, const char* shortName, const char* fullName)
{
    const QString relative = Attr(element, shortName);
    if (relative.isEmpty())
        return Attr(element, fullName);
    // The two texts are joined without a separator, so the folder has to bring its own trailing
    // "/". cleanPath then resolves any ".." that relativeFilePath gave for a file outside the
    // folder.
    return QDir::cleanPath(CheckedOutFolder() + relative);
}

// Joins the Date and Time attributes into one value. When the time is missing or unreadable, the
// date alone is returned, which means midnight.
TDateTime ReadChecklistTime(const vn::XmlNode& element)
{
    const TDateTime date = ParseCompactDate(Attr(element, "Date"));
    QString text = Attr(element, "Time");
    const qsizetype dollar = text.indexOf(u'$');
    // FormatChecklistTime writes "$" between hour and minute, so 14$05 becomes 14:05 here. Only
    // the first "$" is replaced; a text that already has colons passes unchanged.
    if (dollar >= 0)
        text[dollar] = u':';
    // The form with seconds is tried first. 14:05 fails it and is then read as hour and minute,
    // with zero seconds.
    QTime time = QTime::fromString(text, QStringLiteral("H:m:s"));
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("H:m"));
    TDateTime timeValue = 0;
    if (!time.isValid() || !vn::TryEncodeTime(time.hour(), time.minute(), time.second(), 0, timeValue))
        return date;
    return vn::ComposeDateTime(date, timeValue);
}

// Writes two digits each for hour and minute, so 0.5 gives 12$00. Seconds are dropped, and a time
// that is saved and read back is cut to the full minute.
QString FormatChecklistTime(TDateTime value)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    vn::DecodeTime(value, hour, minute, second, msec);
    return QStringLiteral("%1$%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// Returns a borrowed pointer to the first match in list order, or null when there is none or the
// list is empty. The items are reached through unique_ptr, so a const list still gives out items
// that can be changed.
template <class List, class Pred>
auto FindFirst(const List& items, Pred pred) -> decltype(items.front().get())
{
    const auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) { return pred(*item); });
    return it == items.end() ? nullptr : it->get();
}

} // namespace

// ---- checklist

TTiStatusListItem& TTiStatusList::Add()
{
    // Each item has its own allocation, so the returned reference stays valid while the list
    // grows. It ends when the item is removed, as by Clear.
    m_items.push_back(std::make_unique<TTiStatusListItem>());
    return *m_items.back();
}

// Takes rows of id, checked and time, and appends them to what the list already holds. Short rows
// are allowed: a row of 3 and true gives Id 3, checked, with DateTime 0.
void TTiStatusList::CreateFromArray(const std::vector<std::vector<QVariant>>& rows)
{
    for (const auto& row : rows) {
        TTiStatusListItem& item = Add();
        item.Id = row.size() > 0 ? row[0].toInt() : 0;
        item.Checked = row.size() > 1 && row[1].toBool();
        const QVariant when = row.size() > 2 ? row[2] : QVariant();
        // A null time means not set and becomes 0. A QDateTime is converted, and anything else is
        // taken as a number already in the TDateTime scale.
        if (when.isNull())
            item.DateTime = 0;
        else if (when.typeId() == QMetaType::QDateTime)
            item.DateTime = vn::FromQDateTime(when.toDateTime());
        else
            item.DateTime = when.toDouble();
    }
}

void TTiStatusList::Assign(const TTiStatusList& other)
{
    // Without this test, assigning a list to itself would clear the source before it was copied.
    if (&other == this)
        return;
    Clear();
    for (const auto& item : other.m_items)
        Add() = *item;
}

// Clears first, so an element without a StatusList leaves an empty list. That is the counterpart
// of WriteToXml, which writes no StatusList when there are no items.
void TTiStatusList::ReadFromXml(const vn::XmlNode& element)
{
    Clear();
    const vn::XmlNode list = FirstDescendant(element, QStringLiteral("StatusList"));
    if (list.IsNull())
        return;
    for (const auto& node : Descendants(list, QStringLiteral("StatusListItem"))) {
        TTiStatusListItem& item = Add();
        item.Checked = Int(node, "Checked") != 0;
        item.Id = Int(node, "Id");
        item.DateTime = ReadChecklistTime(node);
    }
}

void TTiStatusList::WriteToXml(vn::XmlNode& element) const
{
    if (m_items.empty())
        return;
    vn::XmlNode list = element.AppendElement(QStringLiteral("StatusList"));
    for (const auto& item : m_items) {
        vn::XmlNode node = list.AppendElement(QStringLiteral("StatusListItem"));
        SetAttr(node, "Checked", item->Checked ? QStringLiteral("1") : QStringLiteral("0"));
        SetInt(node, "Id", item->Id);
        SetAttr(node, "Date", FormatCompactDate(item->DateTime));
        SetAttr(node, "Time", FormatChecklistTime(item->DateTime));
    }
}

// The texts are not part of the XML, so they have to be filled in again after reading. An id the
// catalogue does not know gets an empty text, which replaces any earlier one.
void TTiStatusList::FillTexts(const TAdministrationAreas& areas, std::int32_t serviceId, std::int32_t stageId)
{
    for (auto& item : m_items)
        item->Text = areas.StatusText(serviceId, stageId, item->Id);
}

// ---- data files

void TTiDataFileList::SetDataFile(const QString& localFileName, const QString& originalFileName)
{
    // Local names are compared without regard to case. A match changes only the original name and
    // keeps the stored spelling of the local one; otherwise a new entry is added, so repeated
    // calls for one file do not pile up.
    const QString wanted = localFileName.toLower();
    for (auto& file : m_items) {
        if (QString::localeAwareCompare(file->LocalFileName.toLower(), wanted) == 0) {
            file->OriginalFileName = originalFileName;
            return;
        }
    }
    m_items.push_back(std::make_unique<TTiDataFile>(TTiDataFile{localFileName, originalFileName}));
}

void TTiDataFileList::ReadFromXml(const vn::XmlNode& element)
{
    Clear();
    for (const auto& node : Descendants(element, QStringLiteral("DataFile"))) {
        auto file = std::make_unique<TTiDataFile>();
        file->LocalFileName = ResolvePath(node, "ShortLocalFileName", "LocalFileName");
        file->OriginalFileName = Attr(node, "OriginalFileName");
        m_items.push_back(std::move(file));
    }
}

// Stores both forms of the local path. The short one is preferred on reading, and the full one
// serves when the short one is empty.
void TTiDataFileList::WriteToXml(vn::XmlNode& element) const
{
    for (const auto& file : m_items) {
        vn::XmlNode node = element.AppendElement(QStringLiteral("DataFile"));
        SetAttr(node, "LocalFileName", file->LocalFileName);
        SetAttr(node, "ShortLocalFileName", RelativeToCheckedOut(file->LocalFileName));
        SetAttr(node, "OriginalFileName", file->OriginalFileName);
    }
}

// ---- statuses

TVorakStatus& TVorakStatusList::Add()
{
    m_items.push_back(std::make_unique<TVorakStatus>());
    return *m_items.back();
}

TVorakStatus* TVorakStatusList::FindById(std::int32_t id) const
{
    return FindFirst(m_items, [id](const TVorakStatus& s) { return s.Id == id; });
}

// The sort is stable, so statuses with equal Order keep their sequence: A with 20, B with 10 and C
// with 20 become B, A, C.
void TVorakStatusList::SortByOrder()
{
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b) { return a->Order < b->Order; });
}

// Appends without clearing. The stage reader calls it on a stage it has just added, whose list is
// still empty; any other caller must clear the list first to avoid duplicates.
void TVorakStatusList::ReadFromXml(const vn::XmlNode& element)
{
    for (const auto& node : Descendants(element, QStringLiteral("Status"))) {
        TVorakStatus& status = Add();
        status.Id = Int(node, "Id");
        status.Text = Attr(node, "Text");
        status.New = ReadNew(node);
    }
}

// Order is not written; the sequence of the elements carries it.
void TVorakStatusList::WriteToXml(vn::XmlNode& element) const
{
    for (const auto& status : m_items) {
        vn::XmlNode node = element.AppendElement(QStringLiteral("Status"));
        SetInt(node, "Id", status->Id);
        SetAttr(node, "Text", status->Text);
        WriteNew(node, status->New);
    }
}

// ---- stages

TVorakStage& TVorakStageList::Add()
{
    m_items.push_back(std::make_unique<TVorakStage>());
    return *m_items.back();
}

TVorakStage* TVorakStageList::FindById(std::int32_t id) const
{
    return FindFirst(m_items, [id](const TVorakStage& s) { return s.Id == id; });
}

// The match is exact, case included.
TVorakStage* TVorakStageList::FindByText(const QString& text) const
{
    return FindFirst(m_items, [&text](const TVorakStage& s) { return s.Text == text; });
}

// Stages that share an id are told apart by period here, while FindById stops at the first of
// them.
TVorakStage* TVorakStageList::FindByIdAndPeriod(std::int32_t id, const QString& periodId) const
{
    return FindFirst(m_items, [&](const TVorakStage& s) { return s.Id == id && s.PeriodId == periodId; });
}

// Replaces the whole list, so pointers to earlier stages are no longer valid afterwards. Each
// nested list then reads its own elements from the same Stage node.
void TVorakStageList::ReadFromXml(const vn::XmlNode& element)
{
    Clear();
    for (const auto& node : Descendants(element, QStringLiteral("Stage"))) {
        TVorakStage& stage = Add();
        stage.Id = Int(node, "Id");
        stage.Text = Attr(node, "Text");
        stage.New = ReadNew(node);
        stage.Administrator = Attr(node, "Administrator");
        stage.PeriodId = Attr(node, "PeriodId");
        stage.FileName = ResolvePath(node, "ShortFileName", "FileName");
        stage.DefaultPath = Attr(node, "DefaultPath");
        stage.Statuses.ReadFromXml(node);
        stage.DataFiles.ReadFromXml(node);
        stage.Checklist.ReadFromXml(node);
    }
}

void TVorakStageList::WriteToXml(vn::XmlNode& element) const
{
    for (const auto& stage : m_items) {
        vn::XmlNode node = element.AppendElement(QStringLiteral("Stage"));
        SetInt(node, "Id", stage->Id);
        SetAttr(node, "Text", stage->Text);
        SetAttr(node, "PeriodId", stage->PeriodId);
        WriteOptional(node, "Administrator", stage->Administrator);
        WriteNew(node, stage->New);
        // The two file attributes go together: a stage without a file gets neither. PeriodId above
        // is written even when empty.
        if (!stage->FileName.isEmpty()) {
            SetAttr(node, "FileName", stage->FileName);
            SetAttr(node, "ShortFileName", RelativeToCheckedOut(stage->FileName));
        }
        WriteOptional(node, "DefaultPath", stage->DefaultPath);
        stage->Statuses.WriteToXml(node);
        stage->DataFiles.WriteToXml(node);
        stage->Checklist.WriteToXml(node);
    }
}

// ---- services

TVorakService& TVorakServiceList::Add()
{
    m_items.push_back(std::make_unique<TVorakService>());
    return *m_items.back();
}

TVorakService* TVorakServiceList::FindById(std::int32_t id) const
{
    return FindFirst(m_items, [id](const TVorakService& s) { return s.Id == id; });
}

TVorakService* TVorakServiceList::FindByText(const QString& text) const
{
    return FindFirst(m_items, [&text](const TVorakService& s) { return s.Text == text; });
}

// Replaces the services and, with them, everything below, so earlier pointers to services, stages
// or statuses must not be kept across this call.
void TVorakServiceList::ReadFromXml(const vn::XmlNode& element)
{
    Clear();
    for (const auto& node : Descendants(element, QStringLiteral("Service"))) {
        TVorakService& service = Add();
        service.Id = Int(node, "Id");
        service.Text = Attr(node, "Text");
        service.New = ReadNew(node);
        service.Administrator = Attr(node, "Administrator");
        service.Stages.ReadFromXml(node);
    }
}

void TVorakServiceList::WriteToXml(vn::XmlNode& element) const
{
    for (const auto& service : m_items) {
        vn::XmlNode node = element.AppendElement(QStringLiteral("Service"));
        SetInt(node, "Id", service->Id);
        SetAttr(node, "Text", service->Text);
        WriteOptional(node, "Administrator", service->Administrator);
        WriteNew(node, service->New);
        service->Stages.WriteToXml(node);
    }
}

// ---- catalogue

void TAdministrationAreas::LoadFromTables(const vn::XmlNode& services, const vn::XmlNode& stages,
                                          const vn::XmlNode& statuses)
{
    // The tables have to be handled in this order, since a stage row needs its service in place
    // and a status row needs both. Services are appended, so loading twice into the same catalogue
    // would repeat them.
    const QString row = QStringLiteral("ROW");
    for (const auto& node : Descendants(services, row)) {
        TVorakService& service = Services.Add();
        service.Id = Int(node, "SERVICE_ID");
        service.Text = Attr(node, "SERVICE_TEXT");
    }
    for (const auto& node : Descendants(stages, row)) {
        // A row whose service is unknown is skipped, not reported.
        TVorakService* service = Services.FindById(Int(node, "SERVICE_ID"));
        if (!service)
            continue;
        TVorakStage& stage = service->Stages.Add();
        stage.Id = Int(node, "STAGE_ID");
        stage.Text = Attr(node, "STAGE_TEXT");
    }
    for (const auto& node : Descendants(statuses, row)) {
        TVorakService* service = Services.FindById(Int(node, "SERVICE_ID"));
        // The stage is looked up within its service, so the same STAGE_ID under two services means
        // two different stages.
        TVorakStage* stage = service ? service->Stages.FindById(Int(node, "STAGE_ID")) : nullptr;
        if (!stage)
            continue;
        TVorakStatus& status = stage->Statuses.Add();
        status.Id = Int(node, "STATUS_ID");
        status.Text = Attr(node, "STATUS_TEXT");
        status.Order = Int(node, "STATUS_ORDER");
        // Sorting after each row keeps the list ordered by STATUS_ORDER however the rows arrive.
        stage->Statuses.SortByOrder();
    }
}

TVorakStage* TAdministrationAreas::FindStage(const TVorakService& service, std::int32_t id)
{
    return service.Stages.FindById(id);
}

TVorakStage* TAdministrationAreas::FindStageByText(const TVorakService& service, const QString& text)
{
    return service.Stages.FindByText(text);
}

TVorakStatus* TAdministrationAreas::FindStatus(const TVorakStage& stage, std::int32_t id)
{
    return stage.Statuses.FindById(id);
}

// Goes down from service to stage to status and gives an empty text as soon as one id is not
// found. An empty result can therefore also mean a status whose own text is empty.
QString TAdministrationAreas::StatusText(std::int32_t serviceId, std::int32_t stageId, std::int32_t statusId) const
{
    const TVorakService* service = FindService(serviceId);
    const TVorakStage* stage = service ? FindStage(*service, stageId) : nullptr;
    const TVorakStatus* status = stage ? FindStatus(*stage, statusId) : nullptr;
    return status ? status->Text : QString();
}
