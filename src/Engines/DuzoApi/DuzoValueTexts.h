#pragma once

#include "platform/FormatSettings.h"

#include <QDate>
#include <QString>
#include <memory>

class TStrToBinMsgArgObj;

// The engine's text forms of values and paths.

// Number format of engine texts: '.' as decimal separator and no thousands separator.
const vn::FormatSettings& TDuzoFormatSettings();

inline const QString NothingText = QStringLiteral("Nothing");
inline const QString UndefinedText = QStringLiteral("Undefined");

// "<<" + text + ">>".
QString EncloseEncoded(const QString& text);
// Kind 0 the enclosed text, 1 "Nothing", 2 "Undefined".
QString EncodeTextValue(const QString& text, int kind);
// The text without "<<" and the last two characters when it begins with "<<" and is longer than
// four characters; "<<>>" gives the empty text; anything else comes back unchanged.
QString DecodeEncoded(const QString& text);
// Kind 0 "<<year-month-day>>", 1 "Nothing", 2 "Undefined".
QString EncodeDuzoDate(const QDate& date, int kind);
// Year, month and day in decimal without leading zeros, joined by "-".
QString FormatDuzoDate(int year, int month, int day);
// Reads the plain date form; false for texts that are no valid date. Never raises.
bool TryParseDuzoDate(const QString& text, QDate& date);
// Reads a user's date text with the program's date rules and gives it in the plain date form; a
// text the rules cannot read gives the fields they left, "0-0-0" when none.
QString NormalizeDateText(const QString& text);

// General format with 15 significant digits in the engine number format.
QString DuzoFloatToStr(double value);
// Reads a number in the engine number format; on a bad text raises EDuzoException when asked to,
// else gives the default.
double DuzoStrToFloat(const QString& text, bool raise, double defaultValue = 0);
QString BoolText(bool value);

// Days since 30 December 1899 and back, the date alone.
double DuzoDateToDateTime(const QDate& date);
QDate DuzoDateTimeToDate(double value);

// The text path of the given elements, each separated by one blank; absent ones are left out (see
// the rules in the source). The package never belongs to a text path.
QString MakeTextPath(const QString& package, const QString& root, const QString& formId,
                     const QString& attribute, const QString& field, int endlessRow,
                     const QString& endless, const QString& group, const QString& page, int instance);
// Converts the text path of the elements with command 501; the message on success, else none.
std::unique_ptr<TStrToBinMsgArgObj> MakeBinPath(const QString& package, const QString& root,
                                                const QString& formId, const QString& attribute,
                                                const QString& field, int endlessRow,
                                                const QString& endless, const QString& group,
                                                const QString& page, int instance);
