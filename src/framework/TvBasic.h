#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <bitset>
#include <functional>

// The older framework's basic routines: numbered messages, rounding with a tolerance, and text and
// number routines over the 8-bit texts of the older formats.

// ---- numbered messages ----
//
// A location tag is at most 5 characters: a type letter and a four-digit location ("F0823"); the
// first letter picks the dialog (F error, V warning, I information). The routines hand every
// message to the message service, which fills the "%1", "%2" ... of the message text with the
// parameters.

// One message parameter: a text, a character or a number. Numbers become decimal text; a double
// uses up to 15 significant digits and the decimal separator of vn::FormatSettings::Current().
class TvMsgParam
{
public:
    TvMsgParam(const QString& text) : m_text(text) {}
    TvMsgParam(const char* text) : m_text(QString::fromUtf8(text)) {}
    TvMsgParam(QChar character) : m_text(character) {}
    TvMsgParam(int value) : m_text(QString::number(value)) {}
    TvMsgParam(qint64 value) : m_text(QString::number(value)) {}
    TvMsgParam(double value);

    const QString& Text() const { return m_text; }

private:
    QString m_text;
};
using TvMsgParams = QList<TvMsgParam>;

// Button sets of the questions: 0 Yes and No, 1 Yes, No and Cancel, 2 OK and Cancel, any other
// value OK alone.
constexpr int kTvButtonsYesNo = 0;
constexpr int kTvButtonsYesNoCancel = 1;
constexpr int kTvButtonsOkCancel = 2;
constexpr int kTvButtonsOk = 3;
// Default buttons, handed on unchanged: 0 the dialog's own, 1 Yes, 2 No, 3 OK, 4 Cancel.
// Dialog results: 1 OK, 2 Cancel, 6 Yes, 7 No.

// The five routines the message routines hand over to: show by location tag, ask, get text, show
// status, hide status. Parameters arrive as texts with the highest index (-1 for none, which
// leaves the placeholders as they are); questions get the button set 0 ... 3. A routine left
// empty here goes to the message service's own (MessageHooks, installed by InitMessages). While
// neither is there, messages are only logged, a question answers as if its first button (Yes, or
// OK) were chosen, and a text is empty.
struct TTvMessageHooks
{
    std::function<void(const QString& tag, int number, const QStringList& parameters, bool& dontShow, bool offer,
                       const QString& helpTopic, int highestIndex)>
        ShowByTag;
    std::function<int(int number, const QStringList& parameters, int highestIndex, bool& dontAsk, bool offer,
                      int defaultButton, const QString& helpTopic, int buttons)>
        Ask;
    std::function<void(int number, const QStringList& parameters, int highestIndex, QString& detail, QString& text)>
        Text;
    std::function<void(int number, const QStringList& parameters, int highestIndex)> StatusText;
    std::function<void()> CloseStatus;
};
// Replaces all five routines at once; an empty set returns every message to the message service.
void SetTvMessageHooks(const TTvMessageHooks& hooks);

// The text of a message without parameters.
QString TvGetMsgText(int number);
// The text with its placeholders filled.
QString TvGetMsgTextFmt(int number, const TvMsgParams& parameters);
inline QString TvGetMsgText2(int number) { return TvGetMsgText(number); }
inline QString TvGetMsgTextFmt2(int number, const TvMsgParams& parameters)
{
    return TvGetMsgTextFmt(number, parameters);
}

void TvShowMsg(const QString& tag, int number);
void TvShowMsgFmt(const QString& tag, int number, const TvMsgParams& parameters);
// With a help topic for the dialog ("INFO_10079").
void TvShowMsgEx(const QString& tag, int number, const QString& helpTopic);
void TvShowMsgFmtEx(const QString& tag, int number, const TvMsgParams& parameters, const QString& helpTopic);

// Questions; each returns the dialog result (6 = Yes).
int TvAskMsg(int number, int buttons, int defaultButton);
int TvAskMsgFmt(int number, const TvMsgParams& parameters, int defaultButton, int buttons);
// With a help topic ("QUES_10001").
int TvAskMsgEx(int number, int buttons, const QString& helpTopic, int defaultButton);
int TvAskMsgFmtEx(int number, const TvMsgParams& parameters, int defaultButton, const QString& helpTopic,
                  int buttons);
// The full form: with showCheck the dialog offers a check box not to ask again, whose state comes
// back in checked.
int TvAskMsgWithCheck(int number, const TvMsgParams& parameters, int defaultButton, bool& checked, bool showCheck,
                      const QString& helpTopic, int buttons);

// The message in the non-modal information window, only while the status display of the global
// record is on; and closing that window.
void TvShowStatusMsg(int number);
void TvShowStatusMsgFmt(int number, const TvMsgParams& parameters);
void TvHideStatusMsg();

// ---- numbers ----

QString IntToText(int value);
// value with `decimals` decimals and "." as decimal point, halves to even, no padding.
QString FloatToTextDec(int decimals, double value);
inline double MaxOfFloats(double a, double b) { return a > b ? a : b; }
inline double MinOfFloats(double a, double b) { return a < b ? a : b; }
inline int MaxOfInts(int a, int b) { return a > b ? a : b; }
inline int MinOfInts(int a, int b) { return a < b ? a : b; }

// Tolerance of the rounding routines: about fourteen significant digits below the size of x
// (1234.5 gives 1e-11, 0.7 gives 1e-14).
double RoundingEpsilon(double x);
// x rounded to a whole number, halves to the even neighbour; a fraction within RoundingEpsilon of
// one half counts as a half (2.499999999999999 gives 2).
double RoundHalfEven(double x);
// The nearest multiple of n (n > 0) at or above x, or at or below x; a value within
// RoundingEpsilon of a whole number counts as that number first.
double RoundUpToMultiple(int n, double x);
double RoundDownToMultiple(int n, double x);

// Every "," counts as "."; the text (cut to 255 characters) must be a complete number with an
// optional sign, decimal point and exponent, else the default is returned.
double TextToFloatDef(const QString& text, double defaultValue);
// Decimal, "$" + hex or "0x" + hex; the default when the text is no complete 32-bit number.
int TextToIntDef(const QString& text, int defaultValue);

// ---- texts ----

// Ordinal comparison of the Windows-1252 bytes: -1, 0 or 1.
int CompareStrOrder(const QString& a, const QString& b);
// Both upper-cased (UpperCaseText), then as CompareStrOrder.
int CompareTextOrder(const QString& a, const QString& b);
// Every letter with an upper-case form in Windows-1252 upper-cased ("ß" and "µ" stay as they are).
QString UpperCaseText(const QString& text);
// count copies of c (count 0 ... 255).
QString CharString(QChar c, int count);
QString Spaces(int count);
// Without the characters below code 33 (blanks and control characters) at both ends, at the
// start, at the end.
QString TrimCtl(const QString& text);
QString TrimLeftCtl(const QString& text);
QString TrimRightCtl(const QString& text);
inline QString TrimLeftText(const QString& text) { return TrimLeftCtl(text); }
inline QString TrimRightText(const QString& text) { return TrimRightCtl(text); }
// Every blank removed.
QString TvRemoveSpaces(const QString& text);
// Padded with blanks on the right, or with fill on the left, to width (0 ... 255); a text as long
// or longer is returned unchanged.
QString PadRightSpaces(const QString& text, int width);
QString PadLeftChar(const QString& text, QChar fill, int width);
QString PadRightChar(const QString& text, QChar fill, int width);
// Text of the OEM code page (850; 437 under the English locale) decoded, one character per byte.
QString OemToAnsiText(const QByteArray& oemText);

// A set of byte values.
using TByteSet = std::bitset<256>;
// The next value above `value` that is in the set; 256 when there is none, which the caller takes
// as the byte 0.
int NextSetMember(quint8 value, const TByteSet& set);

// ---- installation probes ----

// The spreadsheet program's registered version ("Excel.Application\CurVer" of the classes root):
// 1 below version 8, 2 from version 8 on, 0 when none is registered or on any error.
int ExcelVersionKind();
// True when ".xls" of the classes root has the value "SoftGridSource" (a virtualised spreadsheet
// installation); false on any error.
bool IsSoftGridExcel();
// True on Windows NT from version 5.1 on; false on any other system.
bool IsWindowsXPOrLater();

// EmbedFormInControl, which works on widgets, is in framework/ui/TvBasicUi.h.
