#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>

// The texts of a text file to import as company accounts: its lines, their columns and the number
// texts in them. Numbers follow the program's format settings, never the process locale.

// Without blanks, the locale's thousands separator and no-break spaces; an empty result is "0"
// when `emptyAsZero` is set.
QString NormalizeNumberText(const QString& text, bool emptyAsZero);
// The normalised text read as a whole number (optional sign, digits, 32 bits).
bool TextToInteger(const QString& text, bool emptyAsZero, int32_t& value);
// The normalised text read as a decimal number with the locale's decimal separator.
bool TextToNumber(const QString& text, bool emptyAsZero, double& value);
bool IsIntegerText(const QString& text, bool emptyAsZero);
bool IsNumberText(const QString& text, bool emptyAsZero);

// The columns of one line: the fields between separators, where runs of separators count as one
// and separators at the start are skipped. With `skipFirstColumn` the first field is left out.
// Always three texts (fields 1 to 3, trimmed of characters below code 33), and a fourth when the
// line has a non-empty fourth field.
QStringList SplitTextLine(const QString& line, QChar separator, bool skipFirstColumn);

// Without the control characters other than tab (C0 and C1 codes and DEL). No name or text of a
// company holds one, and a group file cannot keep some of them, so both the company-file and the
// text import drop them as they read a line.
QString WithoutControlCharacters(const QString& text);

// The lines of a file's bytes. With `oem` each non-empty line is read in the DOS code page;
// otherwise the whole file is UTF-8 when its bytes are valid UTF-8, else Windows-1252. Lines end
// at CR LF, LF or CR; a break at the very end starts no further line. Control characters other
// than tab are dropped.
QStringList DecodeTextLines(const QByteArray& bytes, bool oem);
// Reads and decodes a file; false when it cannot be read.
bool ReadTextFileLines(const QString& path, bool oem, QStringList& lines);

// The class of an imported account number: R (result) for 300-999, 3000-9999, 30000-99999 and
// 300000-999999, B (balance) for every other number.
uint8_t TextAccountClass(int32_t number);
// Result accounts are translated at the average rate, balance accounts at the closing rate.
uint8_t RateKindOfClass(uint8_t accountClass);
