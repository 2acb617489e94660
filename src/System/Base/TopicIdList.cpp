#include "System/Base/TopicIdList.h"

#include "System/Base/ZolMessages.h"
#include "platform/Log.h"
#include "platform/Text8.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr int kUnreadableTopicList = 2306;
constexpr qint32 kMaxTextLength = 255;

bool ReadInt32(QFile& file, qint32& value)
{
    char bytes[4];
    if (file.read(bytes, 4) != 4)
        return false;
    value = qFromLittleEndian<qint32>(bytes);
    return true;
}

// A length field and the text it announces. A length outside 0..255 is refused before anything is
// read, so no record can make the reader take more than a short string.
bool ReadText(QFile& file, qint32 length, QString& text)
{
    if (length < 0 || length > kMaxTextLength)
        return false;
    const QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        return false;
    text = vn::FromText8(bytes);
    return true;
}

TTopicIDList::TReadError ReadRecords(QFile& file, std::vector<TTopicIDObj>& items)
{
    for (;;) {
        qint32 length = 0;
        if (!ReadInt32(file, length))
            return TTopicIDList::reNone; // the file ends between records
        TTopicIDObj item;
        if (!ReadText(file, length, item.TopicName))
            return TTopicIDList::reName;
        if (!ReadInt32(file, length))
            return TTopicIDList::rePageLength;
        if (!ReadText(file, length, item.Page))
            return TTopicIDList::rePage;
        if (!ReadInt32(file, item.TopicId))
            return TTopicIDList::reTopicId;
        item.TopicName = item.TopicName.toUpper();
        items.push_back(std::move(item));
    }
}

} // namespace

bool TTopicIDList::LoadFromFile(const QString& fileName)
{
    m_items.clear();
    m_lastError = reNone;
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    m_lastError = file.open(QIODevice::ReadOnly) ? ReadRecords(file, m_items) : reOpen;
    if (m_lastError != reNone) {
        ShowMsg(TZOLMessageKind::Error, kUnreadableTopicList,
                QStringLiteral("%1 could not be read. The help system will not work properly. Error: %2")
                    .arg(fileName, QString::number(int(m_lastError))));
        return false;
    }
    vn::LogLine(QStringLiteral("TTopicIDList.LoadFromFile: %1 posts read from %2").arg(m_items.size()).arg(fileName));
    return true;
}

const TTopicIDObj* TTopicIDList::Find(const QString& topicName) const
{
    const QString key = topicName.toUpper();
    for (const TTopicIDObj& item : m_items)
        if (item.TopicName == key)
            return &item;
    return nullptr;
}

QString TTopicIDList::GetTopicPage(const QString& topicName) const
{
    const TTopicIDObj* item = Find(topicName);
    if (!item || item->Page == QLatin1String(" "))
        return QString();
    return item->Page;
}

std::int32_t TTopicIDList::GetTopicId(const QString& topicName) const
{
    const TTopicIDObj* item = Find(topicName);
    return item ? item->TopicId : -1;
}
