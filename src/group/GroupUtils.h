#pragma once

#include <QDate>
#include <QString>

class IGroupRoot;

// Free routines shared by the group model, the tables, the dialogs and the shell.

// A date text as users and forms give it (the date rules), or "yyyy-mm-dd"; a null date when it
// is no date.
QDate ParseGroupDate(const QString& Text);
// A date in the default form of the date rules; empty for a null date.
QString FormatGroupDate(const QDate& Date);
// A date-time value (days since 1899-12-30) and back; 0 is no date.
double DateToDateTime(const QDate& Date);
QDate DateTimeToDate(double Value);

// A value to the nearest whole number, halves to the even neighbour.
double RoundToInteger(double Value);

// Every character upper-cased.
QString UpperCaseText(const QString& Text);
// The short name proposed for a new company ("AB Nordic Trade Partners" gives "NOTRP").
QString MakeCompanyShortName(const QString& Name);
// Edit distance of two names: insert and delete cost 1; a substitution costs 0 for equal
// characters (case-insensitive), 2 when A's character is a blank, else 1. Both cut to 255.
int TextDistance(const QString& A, const QString& B);
// "Förvärvsanalys" for "ACQ_D", empty otherwise.
QString AcquisitionCaption(const QString& FormName);
// The parent company's e-mail address; empty without a parent.
QString GetParentEMail(IGroupRoot* Root);
