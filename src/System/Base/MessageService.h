#pragma once

#include "System/Base/ZolMessages.h"

#include <QString>
#include <QStringList>
#include <functional>

// The numbered-message service. Messages live in the message file of the application and
// language ("VNERR.NOR" for application code VN and locale 1044, in the program folder); code
// refers to them by number and hands over parameters for "%1", "%2", ... A five-character location
// tag ("F0823") picks the dialog by its first letter: F error, V warning, I information.

// Stores the application code, selects the language and loads its message file; also installs
// the hooks that the older framework's message routines call.
void InitMessages(const QString& applicationCode, int lcid, bool force);

// Opens the message file of the locale (kept open for the life of the program) and installs the
// program's message handler. On any failure no message file is loaded and the handler stays.
void LoadMessageFile(int lcid);
bool IsMessageFileLoaded();
// Program folder + application code + "ERR." + language abbreviation.
QString MessageFileName(const QString& applicationCode, int lcid);

// The texts of a message with its parameters filled (highest index -1: no parameters). A number
// the file does not hold, or no file, gives "Internal error: Error message doesn't exist." and an
// empty detail.
void GetMessageText(int number, const QStringList& parameters, int highestIndex, QString& detail, QString& text);
QString GetMessageText(int number, const QStringList& parameters = {});
// The text the message file holds for a message, placeholders unfilled; the given text when no
// file is loaded or the file lacks the number. Messages the program words itself take the file's
// language this way.
QString MessageFileText(int number, const QString& fallback);

// Shows message `number` with its location tag; `dontShow` is the check box state (in and out)
// and `offer` whether the check box is offered. Another first letter than F, V, I shows nothing.
void ShowMessageByTag(const QString& tag, int number, const QStringList& parameters, bool& dontShow, bool offer,
                      const QString& helpTopic, int highestIndex);
// Asks message `number`; returns the modal result (1 OK, 2 Cancel, 6 Yes, 7 No). Default button:
// 1 Yes, 2 No, 3 OK, 4 Cancel, 0 the dialog's own.
int AskMessageByTag(int number, const QStringList& parameters, int highestIndex, bool& dontAsk, bool offer,
                    int defaultButton, const QString& helpTopic, TZOLQuestionButtons buttons);
// The status text of a message in the non-modal information window, and closing it.
void ShowStatusMessage(int number, const QStringList& parameters, int highestIndex);
void CloseStatusMessage();

// Title of the application as dialogs show it: what the installed source answers (the ui library
// installs the window system's display name), else the application name.
QString ApplicationTitle();
void SetApplicationTitleSource(std::function<QString()> source);
// Caption of a message dialog: application title, three blanks and the location tag; in debug
// mode two blanks and the message number in square brackets follow.
QString MessageCaption(const QString& tag, int number);
// The location tag that question captions carry.
inline const QString kQuestionTag = QStringLiteral("QUES");

// Normalises a personal or organisation number with the client register's rules; true when
// valid. Without installed rules the number is left as it is and counts as valid. Flags:
// kCheckSsnReport shows message 1714 for an invalid number; kCheckSsnSwedish takes the number of a
// Swedish company (read from an SIE file) by the Swedish rule first, whatever rules are in force.
inline constexpr int kCheckSsnReport = 1;
inline constexpr int kCheckSsnSwedish = 2;
bool CheckSsn(QString& number, int flags);
void SetSsnNormalizer(std::function<bool(QString& number, int flags)> normalize);
// The number written as another number kind of the client register's rules; empty when it cannot
// be converted or no rules are installed.
QString ConvertSsnKind(const QString& number, int kind);
void SetSsnConverter(std::function<QString(const QString& number, int kind)> convert);
// What fields of personal numbers show of the client register's rules in force: the number of
// kinds, a kind's format text and the characters a number may hold. Without installed rules: no
// kinds, empty texts.
struct TSsnRulesInfo
{
    std::function<int()> KindCount;
    std::function<QString(int kind)> FormatMask;
    std::function<QString()> AllowedCharacters;
};
void SetSsnRulesInfo(TSsnRulesInfo info);
int SsnKindCount();
QString SsnFormatMask(int kind);
QString SsnAllowedCharacters();

// The routines the older framework's message functions call; empty until InitMessages ran.
struct TMessageHooks
{
    std::function<void(const QString& tag, int number, const QStringList& parameters, bool& dontShow, bool offer,
                       const QString& helpTopic, int highestIndex)>
        ShowByTag;
    std::function<int(int number, const QStringList& parameters, int highestIndex, bool& dontAsk, bool offer,
                      int defaultButton, const QString& helpTopic, TZOLQuestionButtons buttons)>
        Ask;
    std::function<void(int number, const QStringList& parameters, int highestIndex, QString& detail, QString& text)>
        Text;
    std::function<void(int number, const QStringList& parameters, int highestIndex)> StatusText;
    std::function<void()> CloseStatus;
};
const TMessageHooks& MessageHooks();

// Frees the message file reader (program end, tests).
void UnloadMessageFile();
