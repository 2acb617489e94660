/*
 * Collects the balances that could not be translated, one entry per company and currency, and
 * passes each new entry to OnWarning.
 */
#include "group/CurrencyWarnings.h"

QString TCurrencyWarning::Text() const
{
    return QStringLiteral("%1: %2: %3").arg(CompanyId, Currency, CurrencyProblemText(Problem));
}

bool TCurrencyWarnings::Report(const QString& companyId, const QString& currency, TCurrencyProblem problem)
{
    if (problem == TCurrencyProblem::None)
        return false;
    for (const TCurrencyWarning& w : m_items) {
        // "sek" after "SEK" is a duplicate even when the problem differs: the first problem stays.
        if (w.CompanyId == companyId && w.Currency.compare(currency, Qt::CaseInsensitive) == 0)
            return false;
    }
    m_items.push_back({companyId, currency, problem});
    // Called after the entry is stored, so a listener already finds it in Items().
    if (OnWarning)
        OnWarning(m_items.back());
    return true;
}

void TCurrencyWarnings::ClearCompany(const QString& companyId)
{
    std::erase_if(m_items, [companyId](const TCurrencyWarning& w) { return w.CompanyId == companyId; });
}

bool TCurrencyWarnings::HasWarning(const QString& companyId) const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [companyId](const TCurrencyWarning& w) { return w.CompanyId == companyId; });
}
