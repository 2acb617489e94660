#pragma once

#include "System/Base/XmlObject.h"

#include <QDate>
#include <atomic>
#include <functional>
#include <thread>

class TQvRegManager;

// One date of the calendar of important dates: downloaded (with an id), or the user's own.
class TCalendarEntryXml : public TXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("CalendarEntry"); }
    bool CanContain(const TXmlObject&) const override { return false; }
    QString GetAttributesText() const override;
    void SetAttribute(const QString& name, const QString& value) override;

    qint32 Id() const { return m_id; }
    void SetId(qint32 value) { m_id = value; }
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& value) { m_title = value; }
    const QString& Link() const { return m_link; }
    void SetLink(const QString& value) { m_link = value; }
    TDateTime Date() const { return m_date; }
    void SetDate(TDateTime value) { m_date = value; }
    QDate DatePart() const;
    QString Description() const { return ElementText(); }
    void SetDescription(const QString& text) { SetElementText(text); }
    bool Own() const { return m_own; }
    void SetOwn(bool value) { m_own = value; }
    bool Hidden() const { return m_hidden; }
    void SetHidden(bool value) { m_hidden = value; }

private:
    qint32 m_id = 0;
    QString m_title;
    QString m_link;
    TDateTime m_date = 0;
    bool m_own = false;
    bool m_hidden = false;
};

class TCalendarXml : public TXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Calendar"); }
    bool CanContain(const TXmlObject& child) const override;

    int EntryCount() const { return GetChildCount(); }
    TCalendarEntryXml* Entry(int index) const { return static_cast<TCalendarEntryXml*>(GetChild(index)); }
    // By the day of the date (time of day ignored), then by title without regard to case.
    void Sort();
};

// Common base of the news headings and items.
class TInformationBaseItemXml : public TXmlObject
{
    VN_REFLECTABLE
    TInformationBaseItemXml() { m_visible = true; }

    TDateTime EndDate() const { return m_endDate; }
    void SetEndDate(TDateTime value) { m_endDate = value; }
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& value) { m_title = value; }
    TDateTime StartDate() const { return m_startDate; }
    void SetStartDate(TDateTime value) { m_startDate = value; }
    const QString& Version() const { return m_version; }
    void SetVersion(const QString& value) { m_version = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }

private:
    TDateTime m_endDate = 0;
    QString m_title;
    TDateTime m_startDate = 0;
    QString m_version;
    bool m_visible = true;
};

// One news item; its icon kind is 0 none, 1 "Warning", 2 "Error".
class TItemXml : public TInformationBaseItemXml
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Item"); }
    bool CanContain(const TXmlObject&) const override { return false; }
    QString GetAttributesText() const override;
    void SetAttribute(const QString& name, const QString& value) override;

    const QString& Link() const { return m_link; }
    void SetLink(const QString& value) { m_link = value; }
    quint8 Icon() const { return m_icon; }
    void SetIcon(quint8 value) { m_icon = value; }

private:
    QString m_link;
    quint8 m_icon = 0;
};

// A news heading holding its items.
class TGroupXml : public TInformationBaseItemXml
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Group"); }
    bool CanContain(const TXmlObject& child) const override;

    TDateTime Timestamp() const { return m_timestamp; }
    void SetTimestamp(TDateTime value) { m_timestamp = value; }
    int ItemCount() const { return GetChildCount(); }
    TItemXml* Item(int index) const { return static_cast<TItemXml*>(GetChild(index)); }

private:
    TDateTime m_timestamp = 0;
};

class TInformationXml : public TXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Information"); }
    bool CanContain(const TXmlObject& child) const override;

    TDateTime LastUpdate() const { return m_lastUpdate; }
    void SetLastUpdate(TDateTime value) { m_lastUpdate = value; }
    int GroupCount() const { return GetChildCount(); }
    TGroupXml* Group(int index) const { return static_cast<TGroupXml*>(GetChild(index)); }

private:
    TDateTime m_lastUpdate = 0;
};

// Registers the five element classes for reading by tag.
void RegisterStartPageXmlClasses();

// ---- the cache, the download and the user's own dates ----

inline const QString kStartPageCalendarFile = QStringLiteral("Calendar.xml");
inline const QString kStartPageInformationFile = QStringLiteral("Information.xml");

// The registry key of the user's changes to the calendar.
QString GetImportantDatesKey();
// Reads the cached calendar (cleared when it cannot be read) and merges the user's changes. An
// empty folder reads no file.
void LoadStartPageCalendar(TCalendarXml& calendar, const QString& cacheFolder);
// Reads the cached news (cleared when it cannot be read).
void LoadStartPageInformation(TInformationXml& information, const QString& cacheFolder);
// Writes the user's own and hidden entries to the registry key, replacing what it held.
void SaveStartPageOwnDates(const TCalendarXml& calendar);
// An own entry from its registry text "yyyy-mm-dd title=description"; null when it does not parse.
std::unique_ptr<TCalendarEntryXml> ParseOwnDate(const QString& text);

// Downloads the calendar and the news into the cache folder on a thread of its own. Each file is
// written beside its cache file and renamed over it whole, so a reader never sees half a file. A
// file that fails to download keeps its old copy; the other is still fetched. The thread is joined when the
// object goes; Stop cancels a running transfer first.
class TDownloadThread
{
public:
    TDownloadThread(const TQvRegManager& manager, const QString& cacheFolder);
    ~TDownloadThread();
    TDownloadThread(const TDownloadThread&) = delete;
    TDownloadThread& operator=(const TDownloadThread&) = delete;

    void Start();
    // Both files were written.
    bool Done() const { return m_done.load(); }
    // The work ended, with or without success.
    bool Finished() const { return m_finished.load(); }
    // Cancels a running transfer; the thread ends soon after.
    void Stop() { m_stop.store(true); }

private:
    void Execute();
    // Fetches one document and replaces its cache file; false (logged) when that failed.
    template <class TDocument>
    bool StoreDownload(const std::function<QString()>& fetch, const QString& fileName);

    const TQvRegManager& m_manager;
    QString m_cacheFolder;
    std::atomic_bool m_done{false};
    std::atomic_bool m_finished{false};
    std::atomic_bool m_stop{false};
    std::thread m_thread;
};
