#pragma once

#include "group/CompanyListHooks.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class IGroupRoot;
class TCompanyList;
class TJuridicalPerson;

// The K3 checks of the subsidiaries' acquisition dates and the switch of a group to K3. The
// questions and messages go through the group's message handlers; the input box for a date is
// handed in, so that the rules stay free of windows.

// One subsidiary in a check.
struct TDaughter
{
    QString Name;
    QString AcquisitionDate; // as the company gives it; empty when none
    QString CompanyId;
    bool K3 = false;
    // nullptr for the company being added or edited: its values come from the working copy.
    TJuridicalPerson* Company = nullptr;
};

// The subsidiaries in company-list order, with `edited` (may be nullptr) in place of the one with
// its id, or appended when none has it.
std::vector<TDaughter> BuildDaughterList(TCompanyList& list, TJuridicalPerson* edited);
// Ascending by the date (whatever format it is written in; none counts as the latest), then by name.
void SortDaughters(std::vector<TDaughter>& list);

// The input box: the answer typed, or an empty text when the user gave none.
using TAskDateText = std::function<QString(const QString& caption, const QString& prompt, const QString& defaultText)>;

// Asks for an acquisition date: its ISO text, empty when none or when the answer is no date
// (reported). A date after `today` is kept with a warning.
QString AskAcquisitionDateWith(const TAskDateText& input, const QString& caption, const QString& defaultDate,
                               const QDate& today);
// Asks until a date is given or the user gives up the import (false).
bool RequireAcquisitionDateWith(const TAskDateText& input, const QString& caption, QString& date, const QDate& today);

// True when no subsidiary without K3 was acquired after one with K3, and every K3 subsidiary has
// a date. A date entered for a subsidiary during the check is stored and makes this check fail,
// so that the caller checks again.
bool ValidateK3Daughters(std::vector<TDaughter>& list, bool interactive, const TAskDateText& input, const QDate& today);
bool CheckK3DatesWith(TCompanyList& list, TJuridicalPerson* edited, bool interactive, const TAskDateText& input,
                      const QDate& today);
// Switches the group and every subsidiary to K3 (a subsidiary that keeps the earlier rules gets mode
// 2); the acquisition module takes the K3 forms. A group already all in K3 is only checked; a group
// without a parent company is not switched (false).
bool SwitchGroupToK3With(TCompanyList& list, const TAskDateText& input, const QDate& today);
bool CheckWizardK3DatesAt(const std::vector<TK3DateEntry>& entries, bool showMessage, const QDate& today);
