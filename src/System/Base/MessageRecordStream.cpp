/*
 * Looks up numbered messages in a record file and fills in their parameters. GetMessage tries the
 * cache first; on a miss the base class's Read finds the record and calls back into ReadRecord,
 * which leaves the two texts in members for GetMessage to copy into a cache slot. The cache holds
 * the texts unfilled, so one stored message serves calls with different parameters.
 */
#include "System/Base/MessageRecordStream.h"

#include "platform/Text8.h"

#include <QtEndian>

namespace {

// Reads one 16-bit length and the text after it, refusing lengths that run past the data.
QString ReadShortText(const QByteArray& data, qsizetype& pos, const char* what)
{
    if (data.size() - pos < 2)
        throw ERecordStreamException(QStringLiteral("TMessageRecordStream: %1 length cut off.").arg(what));
    const quint16 length = qFromLittleEndian<quint16>(data.constData() + pos);
    pos += 2;
    if (data.size() - pos < length)
        throw ERecordStreamException(QStringLiteral("TMessageRecordStream: %1 cut off.").arg(what));
    QString text = vn::FromText8(data.constData() + pos, length);
    pos += length;
    return text;
}

} // namespace

QString SubstituteMessageParameters(const QString& text, const QStringList& parameters, int highestIndex)
{
    if (highestIndex < 0)
        return text;
    const int count = highestIndex + 1;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "%0..." names no parameter, and a run of digits is read from its first digit only.
        if (text[i] != u'%' || i + 1 >= text.size() || text[i + 1] < u'1' || text[i + 1] > u'9') {
            out.append(text[i]);
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        int chosen = 0;
        qsizetype chosenEnd = i + 1;
        // Tries the whole run of digits first, then drops one digit from the right each time. With
        // three parameters "%10" fails as 10, matches as 1 and leaves the "0" as plain text; a run
        // too long for an int fails in toInt and is shortened the same way.
        for (qsizetype e = end; e > i + 1; --e) {
            bool ok = false;
            const int k = QStringView(text).mid(i + 1, e - i - 1).toInt(&ok);
            if (ok && k >= 1 && k <= count) {
                chosen = k;
                chosenEnd = e;
                break;
            }
        }
        if (chosen == 0) {
            out.append(text[i]);
            continue;
        }
        // A number within the highest index but past the end of the list gives an empty text.
        out.append(chosen - 1 < parameters.size() ? parameters[chosen - 1] : QString());
        i = chosenEnd - 1;
    }
    return out;
}

TMessageRecordStream::TMessageRecordStream(const QString& fileName, int mode, bool keepOpen)
    : TRecordStream(fileName, mode, keepOpen)
{
}

void TMessageRecordStream::ReadRecord(const QByteArray& data)
{
    qsizetype pos = 0;
    QString text = ReadShortText(data, pos, "message text");
    QString detail = ReadShortText(data, pos, "detail text");
    // Stored only after both reads succeeded, so a record cut off in its detail leaves the
    // previous pair unchanged.
    m_readText = std::move(text);
    m_readDetail = std::move(detail);
}

const TStoredMessage* TMessageRecordStream::FindCached(int number) const
{
    // Filled has to be tested too, because an unused slot also carries the number 0.
    for (const TStoredMessage& slot : m_cache)
        if (slot.Filled && slot.Number == number)
            return &slot;
    return nullptr;
}

bool TMessageRecordStream::GetMessage(int number, const QStringList& parameters, int highestIndex,
                                      QString& detail, QString& text)
{
    const TStoredMessage* found = FindCached(number);
    if (!found) {
        if (!Read(QString::number(number)))
            return false;
        ++m_fileReads;
        TStoredMessage& slot = m_cache[m_nextSlot];
        slot = TStoredMessage{number, true, m_readText, m_readDetail};
        // Slots are refilled in turn, 0 to 9 and then 0 again; a cache hit does not change that
        // order.
        m_nextSlot = (m_nextSlot + 1) % kCacheSize;
        found = &slot;
    }
    text = SubstituteMessageParameters(found->Text, parameters, highestIndex);
    detail = SubstituteMessageParameters(found->Detail, parameters, highestIndex);
    return true;
}
