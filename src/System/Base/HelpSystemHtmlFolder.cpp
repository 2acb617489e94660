/*
 * Turns a topic name into a page file of the help folder and hands that to a viewer callback. The
 * topic list gives the page; ShowHelpPage then checks page, folder, path and readability in that
 * order, and the first check to fail shows its message and ends the request. The viewer is
 * process-wide and set apart from the help object, so it can be installed before or after it.
 */
#include "System/Base/HelpSystemHtmlFolder.h"

#include "System/Base/FileUtils.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"
#include "platform/Log.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kNoSuchTopic = 2300;
constexpr int kNoHelpFolder = 2301;
constexpr int kPageUnreadable = 2303;

THelpPageViewer& Viewer()
{
    static THelpPageViewer viewer;
    return viewer;
}

} // namespace

void SetHelpPageViewer(THelpPageViewer viewer)
{
    Viewer() = std::move(viewer);
}

THelpSystemHtmlFolder::THelpSystemHtmlFolder(const QString& helpFolder, const QString& topicListFile)
    : m_helpFolder(helpFolder)
    , m_topicListFile(topicListFile)
{
}

TTopicIDList& THelpSystemHtmlFolder::Topics()
{
    if (!m_topics) {
        m_topics = std::make_unique<TTopicIDList>();
        m_topics->LoadFromFile(m_topicListFile);
    }
    return *m_topics;
}

void THelpSystemHtmlFolder::ShowTopic(const QString& topicName)
{
    ShowHelpPage(Topics().GetTopicPage(topicName));
}

std::int32_t THelpSystemHtmlFolder::GetTopicId(const QString& topicName)
{
    return Topics().GetTopicId(topicName);
}

void THelpSystemHtmlFolder::ShowHelpPage(const QString& page)
{
    vn::LogLine(QStringLiteral("THelpSystemHtmlFolder.ShowHelpPage: Opens page \"%1\" of %2").arg(page, m_helpFolder));
    // In the program's language, and without the machine's folder, which tells the user nothing.
    const QString noTopic = MessageFileText(kNoSuchTopic, QStringLiteral("Hjelpen har ingen side om dette emnet."));
    const QString noTopicHelp = QStringLiteral("INFO_10522");
    if (page.isEmpty()) {
        ShowMsg(TZOLMessageKind::Information, kNoSuchTopic, noTopic, QString(), noTopicHelp);
        return;
    }
    // Tested before the file, so a lost folder gets its own warning and is not reported as a
    // missing topic.
    if (!QFileInfo(m_helpFolder).isDir()) {
        ShowMsg(TZOLMessageKind::Warning, kNoHelpFolder,
                QStringLiteral("The helpfile (%1) cannot be found.").arg(m_helpFolder));
        return;
    }
    // A page names a file inside the help folder; anything that would lead out of it is no page.
    const QString file = vn::JoinPathInside(m_helpFolder, page);
    // JoinPathInside judges the text alone: "../a.html" gives an empty string. IsPathInside
    // resolves links, so it also refuses a page reached through a link that points out of the
    // folder.
    if (file.isEmpty() || !QFileInfo(file).isFile() || !vn::IsPathInside(m_helpFolder, file)) {
        ShowMsg(TZOLMessageKind::Information, kNoSuchTopic, noTopic, QString(), noTopicHelp);
        return;
    }
    QFile probe(file);
    // Opened just to learn the system's reason when it cannot be read; the viewer gets the path,
    // not the open file.
    if (!probe.open(QIODevice::ReadOnly)) {
        ShowMsg(TZOLMessageKind::Information, kPageUnreadable, probe.errorString());
        return;
    }
    probe.close();
    if (Viewer())
        Viewer()(m_helpFolder, file);
    else
        vn::LogLine(QStringLiteral("THelpSystemHtmlFolder.ShowHelpPage: no help window to show %1").arg(file));
}
