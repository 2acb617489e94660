/*
 * Keeps an address as a list of step texts, so that joining, comparing and cutting work on whole
 * steps. Text from the constructors and SetText goes in through Append, which does not check
 * brackets: a malformed index is kept as it stands until RowIndex or ParseIndices reads it.
 */
#include "System/Base/modelview/MvAddress.h"

TAddress::TAddress(const QString& text)
{
    Append(text);
}

TAddress::TAddress(const QString& baseText, const QString& pathText)
{
    if (!pathText.startsWith(u'/'))
        Append(baseText);
    Append(pathText);
}

void TAddress::Append(const QString& text)
{
    for (const QString& step : text.split(u'/', Qt::SkipEmptyParts))
        m_steps.append(step);
}

void TAddress::Prepend(const QString& text)
{
    if (text.isEmpty())
        return;
    if (!m_steps.isEmpty() && m_steps.first().startsWith(u'['))
        m_steps.first().prepend(text);
    else
        m_steps.prepend(text);
}

void TAddress::SetText(const QString& text)
{
    m_steps.clear();
    Append(text);
}

QString TAddress::GetText() const
{
    return m_steps.join(u'/');
}

QString TAddress::Step(int index) const
{
    return m_steps.value(index);
}

bool TAddress::IsBelow(const IAddress& other) const
{
    const int count = Count();
    const int otherCount = other.Count();
    if (count < otherCount || count == 0)
        return false;
    // With as many steps, the last pair is left to the bracket test below; with more, all of the
    // other's steps must match.
    const int equalSteps = count > otherCount ? otherCount : otherCount - 1;
    for (int i = 0; i < equalSteps; ++i) {
        if (m_steps[i] != other.Step(i))
            return false;
    }
    if (count > otherCount)
        return true;
    const QString& last = m_steps.last();
    const QString otherLast = other.Step(otherCount - 1);
    // The size test guards the index after it. The bracket keeps cols2 from counting as below
    // cols, while cols[2] does.
    return last.size() > otherLast.size() && last.startsWith(otherLast) && last[otherLast.size()] == u'[';
}

std::shared_ptr<IAddress> TAddress::Parent() const
{
    auto parent = std::make_shared<TAddress>();
    parent->m_steps = m_steps.mid(0, qMax(0, Count() - 1));
    return parent;
}

int TAddress::RowIndex() const
{
    if (m_steps.isEmpty() || !m_steps.last().endsWith(u']'))
        return -1;
    const QString& last = m_steps.last();
    const qsizetype open = last.lastIndexOf(u'[');
    bool ok = false;
    // For list[2][3] the last bracket stands at 7 of 10 characters, so one character, 3, is read
    // and 2 returned.
    const int number = last.mid(open + 1, last.size() - open - 2).toInt(&ok);
    return ok ? number - 1 : -1;
}

std::shared_ptr<IAddress> NewAddress(const QString& text)
{
    return std::make_shared<TAddress>(text);
}

QString StepName(const QString& step)
{
    const qsizetype open = step.indexOf(u'[');
    return open < 0 ? step : step.left(open);
}

bool ParseIndices(const QString& text, QList<int>& indices)
{
    indices.clear();
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text[pos] != u'[')
            return false;
        const qsizetype close = text.indexOf(u']', pos);
        if (close < 0)
            return false;
        bool ok = false;
        // In [2][3] the first round reads 2 and moves on to position 3. A failure further on
        // leaves the indices read so far in the list.
        const int number = text.mid(pos + 1, close - pos - 1).toInt(&ok);
        if (!ok)
            return false;
        indices.append(number);
        pos = close + 1;
    }
    return true;
}
