#pragma once

#include "group/CurrencyTranslationForm.h"

#include <QString>
#include <functional>
#include <vector>

// One balance, or more, of a company that could not be translated into the group currency. The
// balance is then used as it stands; the warning says so, so it is never added silently.
struct TCurrencyWarning
{
    QString CompanyId;
    QString Currency;
    TCurrencyProblem Problem = TCurrencyProblem::None;

    // "Company 556677-8899: SEK: the currency is not in the currency table".
    QString Text() const;
};

// The warnings of one placement of company accounts: at most one per company and currency. The
// placement clears a company's warnings before it places its accounts again; the company list
// shows a mark for every company that has one.
class TCurrencyWarnings
{
public:
    // Records a problem; true when it is the first for that company and currency (OnWarning is
    // then called).
    bool Report(const QString& companyId, const QString& currency, TCurrencyProblem problem);
    void ClearCompany(const QString& companyId);
    void Clear() { m_items.clear(); }

    // The mark of the company list.
    bool HasWarning(const QString& companyId) const;
    const std::vector<TCurrencyWarning>& Items() const { return m_items; }

    std::function<void(const TCurrencyWarning&)> OnWarning;

    // Whether to open the currency settings is asked as a company leaves the home currency, once
    // per group: answered, no further company asks it (the group's session, not its file).
    bool CurrencySettingsQuestionAnswered = false;

private:
    std::vector<TCurrencyWarning> m_items;
};
