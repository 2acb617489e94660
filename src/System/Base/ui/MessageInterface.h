#pragma once

#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolMessages.h"

#include <functional>

class TBaseMsgDlgForm;

// The dialog routines of the message boxes: the error, warning and information dialogs and the
// question dialog. Without a detail the small forms are used, with one the forms with the
// "Action:" area. While the application is ending the platform message box is used instead.
int ShowErrorDialog(const QString& caption, const QString& text, const QString& detail, bool& ticked, bool offer,
                    const QString& helpTopic);
int ShowWarningDialog(const QString& caption, const QString& text, const QString& detail, bool& ticked, bool offer,
                      const QString& helpTopic);
int ShowInformationDialog(const QString& caption, const QString& text, const QString& detail, bool& ticked,
                          bool offer, const QString& helpTopic);
int ShowQuestionDialog(const QString& caption, const QString& text, const QString& detail, bool& ticked, bool offer,
                       int defaultButton, TZOLQuestionButtons buttons, const QString& helpTopic);

// Shown once the current event has been handled: a modal box opened inside a focus change would
// fight the new focus. The plain message box, and the error dialog with the application title;
// without installed dialogs the text goes to the log.
void ShowPlainMessageAfterEvent(const QString& text);
void ShowErrorMessageAfterEvent(const QString& text);

// Called with every message form before it is shown modally (tests look at the form here and
// close it).
void SetMessageFormObserver(std::function<void(TBaseMsgDlgForm& form)> observer);

// The handler the program installs with its message file: its own dialog forms.
class TMessageInterface : public IZOLMessages
{
public:
    void ShowMsg(TZOLMessageKind kind, int number, const QString& text, const QString& detail,
                 const QString& helpTopic, bool offerCheckBox, bool& checkBoxTicked) override;
    TZOLAnswer AskMsg(int number, const QString& text, const QString& detail, TZOLQuestionButtons buttons,
                      const QString& helpTopic, TZOLDefaultAnswer defaultAnswer, bool offerCheckBox,
                      bool& checkBoxTicked) override;
};

// The fallback handler: the platform's message dialog with an optional "Don't ask me again." box.
class TZOLMessagesDefault : public IZOLMessages
{
public:
    void ShowMsg(TZOLMessageKind kind, int number, const QString& text, const QString& detail,
                 const QString& helpTopic, bool offerCheckBox, bool& checkBoxTicked) override;
    TZOLAnswer AskMsg(int number, const QString& text, const QString& detail, TZOLQuestionButtons buttons,
                      const QString& helpTopic, TZOLDefaultAnswer defaultAnswer, bool offerCheckBox,
                      bool& checkBoxTicked) override;
};

// The dialogs behind the message service, installed by RegisterBaseUi.
class TBaseUiMessageDialogs : public IMessageDialogs
{
public:
    int MessageDialog(TZOLMessageKind kind, const QString& caption, const QString& text, const QString& detail,
                      bool& ticked, bool offer, const QString& helpTopic) override;
    int QuestionDialog(const QString& caption, const QString& text, const QString& detail, bool& ticked, bool offer,
                       int defaultButton, TZOLQuestionButtons buttons, const QString& helpTopic) override;
    void ShowInfoWindow(const QString& text) override;
    void CloseInfoWindow() override;
    void ShowPlainMessage(const QString& text) override;
    std::shared_ptr<IZOLMessages> CreateMessageInterface() override;
    std::shared_ptr<IZOLMessages> CreateDefaultHandler() override;
    void ShowSeriousError(const QString& text) override;
};
