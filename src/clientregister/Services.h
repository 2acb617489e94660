#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace vn {
class XmlNode;
}

class TAdministrationAreas;

// One checklist entry of a stage: a status of the stage, checked or not, and when.
struct TTiStatusListItem
{
    bool Checked = false;
    std::int32_t Id = 0;
    TDateTime DateTime = 0;
    QString Text;
};

// The checklist of a stage. In XML a "StatusList" element with one "StatusListItem" per entry.
class TTiStatusList
{
public:
    int Count() const { return int(m_items.size()); }
    TTiStatusListItem& operator[](int index) const { return *m_items[size_t(index)]; }
    TTiStatusListItem& Add();
    void Clear() { m_items.clear(); }
    // Rows of (status id, checked, date-time or null) from a server.
    void CreateFromArray(const std::vector<std::vector<QVariant>>& rows);
    void Assign(const TTiStatusList& other);
    // The first "StatusList" below the element; an unparsable date gives -1, a bad time the date alone.
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;
    // Texts of the entries' statuses in that stage of that service; empty when not found.
    void FillTexts(const TAdministrationAreas& areas, std::int32_t serviceId, std::int32_t stageId);

private:
    std::vector<std::unique_ptr<TTiStatusListItem>> m_items;
};

struct TTiDataFile
{
    QString LocalFileName;    // full path of the local copy
    QString OriginalFileName; // the name the file had where it came from
};

class TTiDataFileList
{
public:
    int Count() const { return int(m_items.size()); }
    TTiDataFile& operator[](int index) const { return *m_items[size_t(index)]; }
    void Clear() { m_items.clear(); }
    // Updates the entry with that local name (letter case ignored) or appends one.
    void SetDataFile(const QString& localFileName, const QString& originalFileName);
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;

private:
    std::vector<std::unique_ptr<TTiDataFile>> m_items;
};

struct TVorakStatus
{
    std::int32_t Id = 0;
    QString Text;
    bool New = false;
    std::int32_t Order = 0; // sort key of the catalogue; not written
};

class TVorakStatusList
{
public:
    int Count() const { return int(m_items.size()); }
    TVorakStatus& operator[](int index) const { return *m_items[size_t(index)]; }
    TVorakStatus& Add();
    void Clear() { m_items.clear(); }
    TVorakStatus* FindById(std::int32_t id) const;
    // Stable, so statuses of equal order keep their order of arrival.
    void SortByOrder();
    // Appends every "Status" below the element.
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;

private:
    std::vector<std::unique_ptr<TVorakStatus>> m_items;
};

// A work step of a service; in a client's list it carries the period, the document and checklist.
struct TVorakStage
{
    std::int32_t Id = 0;
    QString Text;
    bool New = false;
    TVorakStatusList Statuses;
    QString PeriodId;
    TTiDataFileList DataFiles;
    QString Administrator;
    QString FileName;    // full path of the stage's document
    QString DefaultPath; // folder proposed for the stage's documents
    TTiStatusList Checklist;
};

class TVorakStageList
{
public:
    int Count() const { return int(m_items.size()); }
    TVorakStage& operator[](int index) const { return *m_items[size_t(index)]; }
    TVorakStage& Add();
    void Clear() { m_items.clear(); }
    TVorakStage* FindById(std::int32_t id) const;
    TVorakStage* FindByText(const QString& text) const;
    TVorakStage* FindByIdAndPeriod(std::int32_t id, const QString& periodId) const;
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;

private:
    std::vector<std::unique_ptr<TVorakStage>> m_items;
};

struct TVorakService
{
    std::int32_t Id = 0;
    QString Text;
    bool New = false;
    TVorakStageList Stages;
    QString Administrator;
};

// A client's work items, or the services of the catalogue. File names are stored relative to the
// checked-out folder as well, so a stored list follows that folder when it moves.
class TVorakServiceList
{
public:
    int Count() const { return int(m_items.size()); }
    TVorakService& operator[](int index) const { return *m_items[size_t(index)]; }
    TVorakService& Add();
    void Clear() { m_items.clear(); }
    TVorakService* FindById(std::int32_t id) const;
    TVorakService* FindByText(const QString& text) const;
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;

private:
    std::vector<std::unique_ptr<TVorakService>> m_items;
};

// The register's catalogue of services, their stages and the stages' statuses.
class TAdministrationAreas
{
public:
    TVorakServiceList Services;

    // Adds the "ROW" elements of three table exports; rows naming a missing service or stage are
    // skipped. Nothing is cleared first.
    void LoadFromTables(const vn::XmlNode& services, const vn::XmlNode& stages, const vn::XmlNode& statuses);

    TVorakService* FindService(std::int32_t id) const { return Services.FindById(id); }
    TVorakService* FindServiceByText(const QString& text) const { return Services.FindByText(text); }
    static TVorakStage* FindStage(const TVorakService& service, std::int32_t id);
    static TVorakStage* FindStageByText(const TVorakService& service, const QString& text);
    static TVorakStatus* FindStatus(const TVorakStage& stage, std::int32_t id);
    // The text of a status; empty when the service, stage or status is missing.
    QString StatusText(std::int32_t serviceId, std::int32_t stageId, std::int32_t statusId) const;
};

// A stage and the file of it, as returned for a period.
struct TTiStagesListItem
{
    TTiStagesListItem(std::int32_t stageId, const QString& fileName) : StageId(stageId), FileName(fileName) {}
    std::int32_t StageId = 0;
    QString FileName;
};
