#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// One help topic: its id, the page that shows it (a path inside the help folder; a single blank
// stands for no page) and its name, kept in upper case.
struct TTopicIDObj
{
    std::int32_t TopicId = 0;
    QString Page;
    QString TopicName;
};

// The help topics in file order, read from the topic-list file ("vninf.arr"): records with no
// header, each a 32-bit little-endian name length (0..255), the name in Windows-1252, a page length
// (0..255), the page, and a 32-bit topic id. Names compare without regard to case; where names
// repeat, the first entry counts.
class TTopicIDList
{
public:
    // Read error codes: the file cannot be opened (600), or the field that was cut short or whose
    // length lies outside 0..255: name 200, page length 300, page 400, topic id 500.
    enum TReadError { reNone = 0, reName = 200, rePageLength = 300, rePage = 400, reTopicId = 500, reOpen = 600 };

    // Clears the list and reads the file. On a read error the records read before it stay, error
    // message 2306 names the file and the code, and the answer is false. An empty path reads
    // nothing and answers false without a message.
    bool LoadFromFile(const QString& fileName);

    // The page of the first entry of that name; empty when there is none or its page is a blank.
    QString GetTopicPage(const QString& topicName) const;
    // The id of the first entry of that name; -1 when there is none.
    std::int32_t GetTopicId(const QString& topicName) const;

    int Count() const { return int(m_items.size()); }
    const TTopicIDObj& Item(int index) const { return m_items.at(size_t(index)); }
    // The code of the last load's read error; reNone after a clean load.
    TReadError LastError() const { return m_lastError; }

private:
    const TTopicIDObj* Find(const QString& topicName) const;

    std::vector<TTopicIDObj> m_items;
    TReadError m_lastError = reNone;
};
