#include "group/CurrencyWarnings.h"

QString TCurrencyWarning::Text() const
{
    return QStringLiteral("%1: %2: %3").arg(CompanyId, Currency, CurrencyProblemText(Problem));
}

bool TCurrencyWarnings::Report(const QString& CompanyId, const QString& Currency, TCurrencyProblem Problem)
{
    if (Problem == TCurrencyProblem::None)
        return false;
    for (const TCurrencyWarning& w : m_items) {
        if (w.CompanyId == CompanyId && w.Currency.compare(Currency, Qt::CaseInsensitive) == 0)
            return false;
    }
    m_items.push_back({CompanyId, Currency, Problem});
    if (OnWarning)
        OnWarning(m_items.back());
    return true;
}

void TCurrencyWarnings::ClearCompany(const QString& CompanyId)
{
    std::erase_if(m_items, [&](const TCurrencyWarning& w) { return w.CompanyId == CompanyId; });
}

bool TCurrencyWarnings::HasWarning(const QString& CompanyId) const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const TCurrencyWarning& w) { return w.CompanyId == CompanyId; });
}
