#pragma once

#include <QString>
#include <array>
#include <cstdint>

class QIODevice;

// The line, field and number readers of SIE files and of the program's own accounting text
// format, shared by the company-file reader and the folder list of company files.

// The keyword of a line that is empty or does not start with "#".
extern const QString kSieNoKeyword; // " NULL "

// Reads one line: up to and including the first carriage return, line feed or end-of-file mark
// (26; the end of the file reads as that mark). Tabs count as blanks, characters below 33 are
// removed from the start, and with `oemConversion` the line is decoded from the OEM code page
// (else as Windows-1252); other control characters are dropped (WithoutControlCharacters).
// `keyword` is " " + the word after "#" + " " (" KONTO "), or kSieNoKeyword; `rest` is what
// follows the word. False when the file was already at its end.
bool ReadSieLine(QIODevice& file, QString& keyword, QString& rest, bool oemConversion);

// The next field: quoted (between two quotes; a backslash before a quote keeps the quote in the
// text) or up to the next blank. The field and the blank after it are taken off `line`.
QString NextSieField(QString& line);
// Without its quotes and backslashes; a quote after a backslash stays.
QString UnquoteSieText(const QString& text);
// The next number token ("+", "-", "." and digits) taken off `line`; empty when another character
// comes before the next blank, or when the line is 256 characters or longer.
QString NextSieNumber(QString& line);
// The next date of a "#RAR" line as "ddmmyy": a token of six characters stays as it is, one of
// eight ("yyyymmdd" or "ddmmyyyy") is brought to "ddmmyyyy" first and then shortened.
QString ReadSieDate(QString& line);
// Contact, street address, postal address and telephone of an "#ADRESS" line, each at most 40
// characters.
std::array<QString, 4> ReadSieAddress(QString& line);
// "0150 Oslo" gives "0150" and "Oslo"; "S-123 45 Stockholm" gives "S-123 45" and "Stockholm".
void SplitPostalAddress(const QString& text, QString& postalCode, QString& city);
// 1 BAS95, 2 BAS96, 3 EUBAS97, 4 EUBAS99, 5 BAS2000 (blanks and letter case aside), else 0.
int ClassifyChartType(const QString& text);
// The chart a company read from an SIE file is on (`TChartOfAccounts`): the older BAS chart for
// BAS95 and BAS96, the current BAS chart for every other chart type (EUBAS97, EUBAS99, BAS2000 and
// the later BAS versions, any other text) and for a file that names none.
uint8_t SieChartOfAccounts(const QString& chartType);
// A date of eight characters written year first ("20210101") as "ddmmyyyy"; any other text as it
// is (trimmed).
QString NormalizeSieDate(const QString& text);

// Without the characters below 33 at the start (at both ends).
QString TrimSieLeft(const QString& text);
QString TrimSie(const QString& text);
