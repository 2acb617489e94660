#pragma once

#include "shell/StartPageContent.h"
#include "shell/StartPageItemBoxes.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

enum class TStartPageLink {
    splNews,
    splWorkProcess,
    splHomepage,
    splSupport,
    splTeamviewer,
    splAltinn,
    splSkatteetaten
};

// The start page's five boxes: clients, recent files, news, important dates and web links.
class TStartPageFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TStartPageFrame(QWidget* parent = nullptr);
    ~TStartPageFrame() override;

    TStartPageListBox* ClientBox;
    TStartPageListBox* RecentFilesBox;
    TStartPageContentBox* InfoBox;
    TStartPageContentBox* CalendarBox;
    TStartPageListBox* LinkBox;
    QMenu* CalendarPopupMenu;
    QAction* GotoCalendarEntryMenuItem;
    QAction* AddCalendarEntryMenuItem;
    QAction* EditCalendarEntryMenuItem;
    QAction* DeleteCalendarEntryMenuItem;
    // Index = the link's TStartPageLink value.
    QList<QAction*> LinksActionList;
    QTimer StartupTimer;

    // Fills the boxes; the download and the content follow at once when the settings (which
    // name the address) are read, else when LoadContent is called.
    void Init(const QSet<TStartPageLink>& links, const QString& appName);
    // The download, then the calendar and the news; once per frame.
    void LoadContent();
    // imageCode 0 shows the action's own image.
    void AddClientAction(QAction* action, int imageCode);
    void GoToDate(const QDate& date);
    void FillRecentFiles();
    void FillInfoBox();
    void FillCalendarBox(const QDate& date);
    void LoadCalendar();
    void LoadInformation();
    void SaveOwnDates();

    TCalendarXml& Calendar() { return *m_calendar; }
    TInformationXml& Information() { return *m_information; }
    // Records the calendar item under the point (box coordinates), as the pop-up menu does.
    void CalendarPopupMenuPopup(const QPoint& point);
    int PopupItem() const { return m_popupItem; }
    void LinkActionExecute(int index);
    void LinkClick(const QString& url);

    // Called with the link first; setting handled stops the frame's own handling.
    std::function<void(TStartPageFrame* sender, TStartPageLink link, bool& handled)> OnLinkClick;
    // Called with the recent-files entry of the clicked item (-1 when none).
    std::function<void(int recentFileIndex)> OnOpenFile;

    // The calendar dialogs; tests replace them.
    std::function<bool(QDate&, QString&, QString&)> AddEntryDialog;
    std::function<bool(QDate&, QString&, QString&)> EditEntryDialog;
    std::function<bool(QDate&)> GotoDialog;

    // How long start-up waits for the download.
    static constexpr int kDownloadWaitMs = 5000;
    // Whether a folder lies on a removable drive; tests replace it.
    static std::function<bool(const QString& folder)>& RemovableFolder();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLinkActions();
    // The list boxes are as high as their items; the others take the rest.
    void ArrangeBoxes();
    void RunDownload();
    void RecentFilesBoxClick();
    void GotoCalendarEntry();
    void AddCalendarEntry();
    void EditCalendarEntry();
    void DeleteCalendarEntry();
    TCalendarEntryXml* PopupEntry() const;
    bool WheelOverBoxes(QEvent* event);

    std::unique_ptr<TCalendarXml> m_calendar;
    std::unique_ptr<TInformationXml> m_information;
    std::unique_ptr<TDownloadThread> m_download;
    QString m_cacheFolder;
    bool m_contentLoaded = false;
    std::vector<int> m_recentIndexes;
    int m_popupItem = -1;
    TStartPageImages m_infoImages;
};

// Centres the frame in its client area, at most 1600 x 900.
class TStartPageComponent : public QWidget
{
    Q_OBJECT
public:
    explicit TStartPageComponent(QWidget* parent = nullptr);

    TStartPageFrame* Frame() const { return m_frame; }
    QString AppName() const { return m_appName; }
    void SetAppName(const QString& name) { m_appName = name; }
    void SetOnLinkClick(std::function<void(TStartPageFrame*, TStartPageLink, bool&)> handler);
    void SetOnOpenFile(std::function<void(int)> handler);

    void AddClientAction(QAction* action, int imageCode) { m_frame->AddClientAction(action, imageCode); }
    void GoToDate(const QDate& date) { m_frame->GoToDate(date); }
    void Init(const QSet<TStartPageLink>& links);
    void LoadContent() { m_frame->LoadContent(); }
    void FillRecentFiles() { m_frame->FillRecentFiles(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TStartPageFrame* m_frame;
    QString m_appName;
};
