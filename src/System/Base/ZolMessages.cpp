/*
 * Routes messages and questions to one shared handler and remembers answers the user does not want
 * to be asked for again. ShowMsg and AskMsg forward to their Ex forms with no check box offered.
 * The Ex forms first look for a stored answer, then call the handler, and store the result if the
 * box came back ticked. Storage goes through TZOLSettings, so nothing is remembered until that is
 * initialized.
 */
#include "System/Base/ZolMessages.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolSettings.h"
#include "platform/Exception.h"

namespace {

std::shared_ptr<IZOLMessages>& Handler()
{
    static std::shared_ptr<IZOLMessages> handler;
    return handler;
}

// Used while no user interface is registered (tools, early start-up): messages go to the log and
// questions take their starting answer.
class TZOLMessagesLog : public IZOLMessages
{
public:
    void ShowMsg(TZOLMessageKind kind, int number, const QString& text, const QString& detail, const QString&,
                 bool, bool& ticked) override
    {
        // An unticked box keeps the Ex functions from storing an answer nobody gave.
        ticked = false;
        qWarning("message %d (kind %d): %s %s", number, int(kind), qPrintable(text), qPrintable(detail));
    }
    TZOLAnswer AskMsg(int number, const QString& text, const QString&, TZOLQuestionButtons buttons, const QString&,
                      TZOLDefaultAnswer defaultAnswer, bool, bool& ticked) override
    {
        ticked = false;
        qWarning("question %d: %s", number, qPrintable(text));
        return StartingAnswer(buttons, defaultAnswer);
    }
};

int StoredDontAgain(int number)
{
    // Messages can appear before TZOLSettings::Init, when GetInstance would throw. The -1 lies
    // outside the answers 0..3 and so stands for "nothing stored".
    if (!TZOLSettings::IsInitialized())
        return -1;
    return TZOLSettings::GetInstance().ReadInteger(kDontAgainSection, QString::number(number), false, -1);
}

} // namespace

void SetMessageHandler(std::shared_ptr<IZOLMessages> handler)
{
    // Passing null drops the current handler, and the next GetMessageHandler chooses a default
    // again.
    Handler() = std::move(handler);
}

IZOLMessages& GetMessageHandler()
{
    if (!Handler()) {
        // The choice is made once and kept: first the handler of the registered dialogs, then the
        // log. Dialogs registered after the log handler was chosen take effect only after another
        // SetMessageHandler call.
        if (IMessageDialogs* dialogs = GetMessageDialogs())
            Handler() = dialogs->CreateDefaultHandler();
        if (!Handler())
            Handler() = std::make_shared<TZOLMessagesLog>();
    }
    return *Handler();
}

bool HasDontAgainValue(int number)
{
    const int value = StoredDontAgain(number);
    return value >= 0 && value <= 3;
}

TZOLAnswer GetDontAgainValue(int number)
{
    const int value = StoredDontAgain(number);
    // Callers ask HasDontAgainValue first, as AskMsgEx does; the range check also protects the
    // cast to TZOLAnswer.
    if (value < 0 || value > 3)
        throw EArgumentError(QStringLiteral("TZOLMessages.GetDontAgainValue"));
    return TZOLAnswer(value);
}

void SetDontAgainValue(int number, const QString& text, TZOLAnswer answer)
{
    if (!TZOLSettings::IsInitialized())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    settings.WriteInteger(kDontAgainSection, QString::number(number), false, int(answer));
    // The text is kept beside the number, for example "120" and "s120"; the functions here read
    // back only the number.
    settings.WriteString(kDontAgainSection, QStringLiteral("s") + QString::number(number), false, text);
}

TZOLAnswer StartingAnswer(TZOLQuestionButtons buttons, TZOLDefaultAnswer defaultAnswer)
{
    switch (defaultAnswer) {
    case TZOLDefaultAnswer::Yes: return TZOLAnswer::Yes;
    case TZOLDefaultAnswer::No: return TZOLAnswer::No;
    case TZOLDefaultAnswer::Ok: return TZOLAnswer::Ok;
    case TZOLDefaultAnswer::Cancel: return TZOLAnswer::Cancel;
    case TZOLDefaultAnswer::Automatic: break;
    }
    return buttons == TZOLQuestionButtons::OkCancel || buttons == TZOLQuestionButtons::Ok ? TZOLAnswer::Ok
                                                                                          : TZOLAnswer::Yes;
}

TZOLAnswer AnswerFromModalResult(int modalResult)
{
    switch (modalResult) {
    case kMrOk: return TZOLAnswer::Ok;
    case kMrYes: return TZOLAnswer::Yes;
    case kMrNo: return TZOLAnswer::No;
    // Closing a dialog by other means than these buttons counts as Cancel.
    default: return TZOLAnswer::Cancel;
    }
}

void ShowMsg(TZOLMessageKind kind, int number, const QString& text, const QString& detail, const QString& helpTopic)
{
    ShowMsgEx(kind, number, text, detail, helpTopic, false);
}

void ShowMsgEx(TZOLMessageKind kind, int number, const QString& text, const QString& detail,
               const QString& helpTopic, bool offer)
{
    // Only a stored Ok suppresses a message. Without offer the stored value is not consulted, so
    // the message appears even if it was once ticked away.
    if (offer && StoredDontAgain(number) == int(TZOLAnswer::Ok))
        return;
    bool ticked = false;
    GetMessageHandler().ShowMsg(kind, number, text, detail, helpTopic, offer, ticked);
    if (offer && ticked)
        SetDontAgainValue(number, text, TZOLAnswer::Ok);
}

TZOLAnswer AskMsg(int number, const QString& text, TZOLQuestionButtons buttons, const QString& detail,
                  const QString& helpTopic, TZOLDefaultAnswer defaultAnswer)
{
    return AskMsgEx(number, text, buttons, detail, helpTopic, defaultAnswer, false);
}

TZOLAnswer AskMsgEx(int number, const QString& text, TZOLQuestionButtons buttons, const QString& detail,
                    const QString& helpTopic, TZOLDefaultAnswer defaultAnswer, bool offer)
{
    if (offer && HasDontAgainValue(number))
        return GetDontAgainValue(number);
    bool ticked = false;
    const TZOLAnswer answer =
        GetMessageHandler().AskMsg(number, text, detail, buttons, helpTopic, defaultAnswer, offer, ticked);
    // Whatever answer came with the tick is stored, Cancel included, and later calls with offer
    // return it at once.
    if (offer && ticked)
        SetDontAgainValue(number, text, answer);
    return answer;
}
