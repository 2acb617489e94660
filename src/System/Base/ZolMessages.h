#pragma once

#include <QString>
#include <cstdint>
#include <memory>

// Kinds of message, question buttons, default answers and answers, with the values they are
// stored with (the answers are remembered in the settings section "DontAgain").
enum class TZOLMessageKind : std::uint8_t { Error = 0, Warning = 1, Information = 2 };
enum class TZOLQuestionButtons : std::uint8_t { YesNo = 0, YesNoCancel = 1, OkCancel = 2, Ok = 3 };
enum class TZOLDefaultAnswer : std::uint8_t { Automatic = 0, Yes = 1, No = 2, Ok = 3, Cancel = 4 };
enum class TZOLAnswer : std::uint8_t { Yes = 0, No = 1, Ok = 2, Cancel = 3 };

// Modal results of the dialogs.
constexpr int kMrOk = 1;
constexpr int kMrCancel = 2;
constexpr int kMrYes = 6;
constexpr int kMrNo = 7;

// The settings section of the remembered answers.
inline const QString kDontAgainSection = QStringLiteral("DontAgain");

// Draws messages and questions. The program installs its own dialogs; without them the platform
// message dialog is used.
class IZOLMessages
{
public:
    virtual ~IZOLMessages() = default;
    virtual void ShowMsg(TZOLMessageKind kind, int number, const QString& text, const QString& detail,
                         const QString& helpTopic, bool offerCheckBox, bool& checkBoxTicked) = 0;
    virtual TZOLAnswer AskMsg(int number, const QString& text, const QString& detail,
                              TZOLQuestionButtons buttons, const QString& helpTopic,
                              TZOLDefaultAnswer defaultAnswer, bool offerCheckBox, bool& checkBoxTicked) = 0;
};

// Shows a message; never offers the "don't show again" check box.
void ShowMsg(TZOLMessageKind kind, int number, const QString& text, const QString& detail = QString(),
             const QString& helpTopic = QString());
// As ShowMsg; with `offer` the check box is offered, and once ticked the message is not shown again.
void ShowMsgEx(TZOLMessageKind kind, int number, const QString& text, const QString& detail,
               const QString& helpTopic, bool offer);
// Asks a question and answers Yes, No, OK or Cancel.
TZOLAnswer AskMsg(int number, const QString& text, TZOLQuestionButtons buttons,
                  const QString& detail = QString(), const QString& helpTopic = QString(),
                  TZOLDefaultAnswer defaultAnswer = TZOLDefaultAnswer::Automatic);
// As AskMsg; with `offer` the "don't ask again" check box is offered and a ticked answer is
// returned from then on without asking.
TZOLAnswer AskMsgEx(int number, const QString& text, TZOLQuestionButtons buttons, const QString& detail,
                    const QString& helpTopic, TZOLDefaultAnswer defaultAnswer, bool offer);

void SetMessageHandler(std::shared_ptr<IZOLMessages> handler);
// The installed handler; the platform-dialog handler is created on first use when none is.
IZOLMessages& GetMessageHandler();

// Remembered answers: value `number` (0..3) and text "s" + number in section "DontAgain".
bool HasDontAgainValue(int number);
// Raises EArgumentError "TZOLMessages.GetDontAgainValue" for a stored value outside 0..3.
TZOLAnswer GetDontAgainValue(int number);
void SetDontAgainValue(int number, const QString& text, TZOLAnswer answer);

// The answer a question starts from: Automatic gives OK for OK/Cancel and OK, else Yes.
TZOLAnswer StartingAnswer(TZOLQuestionButtons buttons, TZOLDefaultAnswer defaultAnswer);
// Modal result of a dialog as an answer: OK 2, Cancel 3, Yes 0, No 1, anything else Cancel.
TZOLAnswer AnswerFromModalResult(int modalResult);
