#pragma once

#include "platform/Registry.h"

#include <QDate>
#include <QString>
#include <functional>

class IGroupRoot;

// Free routines shared by the group model, the tables, the dialogs and the shell.

// A stored "yyyy-mm-dd" text, or a date text as users and forms give it, read by the date rules;
// a null date when it is no date.
QDate ParseGroupDate(const QString& text);
// A date in the default form of the date rules; empty for a null date.
QString FormatGroupDate(const QDate& date);
// A date-time value (days since 1899-12-30) and back; 0 is no date.
double DateToDateTime(const QDate& date);
// The date of a day number; an invalid date for 0 or less, for a number past 9999-12-31 and for
// what is no number.
QDate DateTimeToDate(double value);

// A value to the nearest whole number, halves to the even neighbour.
double RoundToInteger(double value);

// Flags of FormatAmount.
enum TAmountFlag : uint8_t {
    kAmountEmptyZero = 1,   // empty text for zero
    kAmountDashZero = 2,    // "-" for zero
    kAmountThousands = 4,   // the value in thousands
    kAmountTwoDecimals = 8,
    kAmountOneDecimal = 16,
};
// The amount text of layouts and worksheets: rounded half-even, "." as decimal separator and a
// blank between thousands ("1 234.50", "- 1 234").
QString FormatAmount(uint8_t flags, double value);
// The same text as a window shows it: the decimal separator of the program's format settings, as
// in every other view.
QString FormatScreenAmount(uint8_t flags, double value);
// The text a cell of a worksheet or of the cash-flow table shows for an amount already in its
// table's scale: nothing for 0, one decimal in millions. What prints as a picture of such a cell
// leaves it blank by the same text.
QString CellAmountText(double scaledAmount, bool millions);
// The text an amount edit starts with: no thousands separator, the decimal separator of the format
// settings; `decimals` fixed, or all significant digits when negative.
QString ScreenEditAmount(double value, int decimals);
// A number typed or pasted into a window, by the program's one reading of typed amounts (tabs and
// line breaks of a pasted cell left out). False, and 0, when the text is no number.
bool ReadScreenAmount(QString text, double& value);

// Checks a period text "start-end" (dates by the date rules, at most 18 months, start not after
// end) and on success rewrites it as "ddmmyyyy-ddmmyyyy". With `showMessages` a refusal is shown
// as message 60, 61, 62 or 63.
bool ValidatePeriodText(QString& text, bool showMessages);

// The short name proposed for a new company ("AB Nordic Trade Partners" gives "NOTRP").
QString MakeCompanyShortName(const QString& companyName);
// Edit distance of two names: insert and delete cost 1; a substitution costs 0 for equal
// characters (case-insensitive), 2 when the first name's character is a blank, else 1. Both cut
// to 255.
int TextDistance(const QString& first, const QString& second);
// "Förvärvsanalys" for "ACQ_D", empty otherwise.
QString AcquisitionCaption(const QString& formName);
// The parent company's e-mail address; empty without a parent.
QString GetParentEMail(IGroupRoot* root);

// A period text "start-end" with both dates in the long form of the date rules (rule 7), joined
// by "-"; empty when either date cannot be read.
QString FormatPeriodText(const QString& text);
// The program version for file names: its first "." replaced by "_" ("2021.1" gives "2021_1").
QString GetVersionFileSuffix();
// Writes `value` under `key` unless the key already holds exactly that value; write errors are
// swallowed (and logged), since this only records information for other programs.
void WriteRegistryText(vn::RegistryHive rootKey, const QString& key, const QString& name, const QString& value);
// Records the program version in the machine part of the registry when it is later than the one
// recorded there.
void RecordProgramVersion();

// Offers to switch the acquisition analysis on: true at once when it is in use; otherwise question
// 241, whose Yes switches it on (true); on No, question 374 decides whether the module's forms are
// still updated while it stays off (Yes) or left alone (No), and the answer is false.
bool AskActivateAcquisition(bool inUse, const std::function<void()>& switchOn,
                            const std::function<void(bool formsDisabled)>& setFormsDisabled);
// The same over the acquisition module of a group document; false without one.
bool AskActivateAcquisition(IGroupRoot* root);

// A form reference as the user types it ("K1", "RESULT-2", "M3RESULT-2"): the page id with the
// default instance suffix (at most 22 characters), the instance, and what the form package says
// of the page.
struct TFormReference
{
    QString PageId;
    quint16 Instance = 1;
    bool Known = false; // the package holds the page
    QString FormId;     // the page's form, when known
    int PageNo = 0;     // the page's number in its form, when known
};
TFormReference ParseFormReference(const QString& text);

// The group year as the caption of period texts: message 173, " ", start, "-", end; empty without
// a current group document or when both texts are empty.
QString GetGroupPeriodText();
// The parent company's name (its first 30 characters), ", ", the group year's start, " - " and its
// end (only the name when the start is empty); message 171 without a parent company or name.
QString GetGroupCaption();
// Shows the group caption in the main window's status area.
void UpdateGroupCaption();
// Begin (end) update of the company list, then of the income-statement and the balance-sheet
// layout, each when present. A step that fails is logged and the next one runs.
void BeginGroupUpdate(IGroupRoot* root);
void EndGroupUpdate(IGroupRoot* root);

// The group-wide update bracket held for a scope: closed again however the scope ends.
class TGroupUpdate
{
public:
    explicit TGroupUpdate(IGroupRoot* root) : m_root(root) { BeginGroupUpdate(m_root); }
    ~TGroupUpdate() { EndGroupUpdate(m_root); }
    TGroupUpdate(const TGroupUpdate&) = delete;
    TGroupUpdate& operator=(const TGroupUpdate&) = delete;

private:
    IGroupRoot* m_root;
};
