/*
 * Shares short texts between the nodes read on one thread and charges stored text to that thread's
 * memory budget. Constructing an object makes it the thread's current pool and destroying it
 * brings back the one before, so nested pools must end in reverse order on the same thread.
 * StoredFromBytes looks by raw bytes first and hands what it has to make to Stored.
 */
#include "System/Base/modelview/ReadTexts.h"

#include "System/Base/modelview/MvModel.h"
#include "System/Base/modelview/MvModelXml.h"

#include <utility>

namespace {
thread_local TReadTexts* t_readTexts = nullptr;
} // namespace

TReadTexts::TReadTexts() : m_outer(std::exchange(t_readTexts, this))
{
}

TReadTexts::~TReadTexts()
{
    t_readTexts = m_outer;
}

QString TReadTexts::Stored(QString text)
{
    if (text.isEmpty())
        return {};
    TReadTexts* texts = text.size() <= kShort ? t_readTexts : nullptr;
    if (texts) {
        if (const auto held = texts->m_texts.constFind(text); held != texts->m_texts.cend())
            return *held;
    }
    const qint64 memory = MdTextMemory(text);
    if (TMdMemoryBudget* budget = TMdMemoryBudget::Current())
        budget->Take(memory);
    // Texts over 64 characters, and new ones once 65536 are held, are charged but not shared;
    // m_alone sums them for GiveBackAlone.
    if (texts && texts->m_texts.size() < kKept)
        texts->m_texts.insert(text);
    else if (t_readTexts)
        t_readTexts->m_alone += memory;
    return text;
}

bool TReadTexts::StoredFromBytes(QByteArrayView bytes, vn::XmlPlainTextReader read, QString& text)
{
    TReadTexts* texts = !bytes.isEmpty() && bytes.size() <= kShort ? t_readTexts : nullptr;
    if (texts) {
        // The key only borrows the caller's bytes for the lookup; the insert below copies them
        // because the map outlives the call.
        const QByteArray key = QByteArray::fromRawData(bytes.data(), bytes.size());
        if (const auto held = texts->m_byBytes.constFind(key); held != texts->m_byBytes.cend()) {
            text = *held;
            return true;
        }
    }
    QString made;
    if (!read(bytes, made))
        return false;
    text = Stored(TXml::NormalizeLineBreaks(made));
    if (texts && texts->m_byBytes.size() < kKept)
        texts->m_byBytes.insert(bytes.toByteArray(), text);
    return true;
}

qint64 TReadTexts::AloneMark()
{
    return t_readTexts ? t_readTexts->m_alone : 0;
}

void TReadTexts::GiveBackAlone(qint64 mark)
{
    if (TMdMemoryBudget* budget = TMdMemoryBudget::Current(); budget && t_readTexts) {
        // With a mark of 100 and 260 now, 160 goes back; resetting to the mark keeps a second call
        // from returning it again.
        budget->Give(t_readTexts->m_alone - mark);
        t_readTexts->m_alone = mark;
    }
}
