#pragma once

#include "System/Base/HelpSystem.h"
#include "System/Base/TopicIdList.h"

#include <QString>
#include <functional>
#include <memory>

// Shows a page file of the help folder; the user-interface library installs its help window.
using THelpPageViewer = std::function<void(const QString& helpFolder, const QString& pageFile)>;
void SetHelpPageViewer(THelpPageViewer viewer);

// The program's help: plain HTML pages in a help folder, found through the topic list. A topic
// without a page, or whose page file is missing, answers information 2300 in the program's
// language (help topic "INFO_10522"); a missing help folder warning 2301; a page file that cannot
// be read information 2303 with the system's reason.
class THelpSystemHtmlFolder : public IHelpSystemProvider
{
public:
    // The topic list is read at the first request, not here.
    THelpSystemHtmlFolder(const QString& helpFolder, const QString& topicListFile);

    void ShowTopic(const QString& topicName) override;
    std::int32_t GetTopicId(const QString& topicName) override;

    // Shows one page of the help folder (a relative path), with the messages above.
    void ShowHelpPage(const QString& page);

    const QString& HelpFolder() const { return m_helpFolder; }
    const QString& TopicListFile() const { return m_topicListFile; }

private:
    TTopicIDList& Topics();

    QString m_helpFolder;
    QString m_topicListFile;
    // Read once: a list that failed to load is not read again, and keeps what it read.
    std::unique_ptr<TTopicIDList> m_topics;
};
