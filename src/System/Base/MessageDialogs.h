#pragma once

#include "System/Base/ZolMessages.h"

#include <QString>
#include <functional>
#include <memory>

// The dialogs behind the message service, installed by the user-interface library at start-up
// (RegisterBaseUi). The logic of messages stays free of widgets; without an installed backend
// messages go to the log and questions take their starting answer.
class IMessageDialogs
{
public:
    virtual ~IMessageDialogs() = default;

    // The error, warning or information dialog (caption, text, detail, ticked state in and out,
    // check box offered, help topic); returns the modal result.
    virtual int MessageDialog(TZOLMessageKind kind, const QString& caption, const QString& text,
                              const QString& detail, bool& ticked, bool offer, const QString& helpTopic) = 0;
    // The question dialog; default button 1 Yes, 2 No, 3 OK, 4 Cancel, 0 the form's own; buttons
    // as TZOLQuestionButtons. Returns the modal result (1 OK, 2 Cancel, 6 Yes, 7 No).
    virtual int QuestionDialog(const QString& caption, const QString& text, const QString& detail, bool& ticked,
                               bool offer, int defaultButton, TZOLQuestionButtons buttons,
                               const QString& helpTopic) = 0;
    // The non-modal information window with one status text.
    virtual void ShowInfoWindow(const QString& text) = 0;
    virtual void CloseInfoWindow() = 0;
    // A plain message box with an OK button.
    virtual void ShowPlainMessage(const QString& text) = 0;
    // The program's handler (its own dialog forms) and the platform-dialog handler.
    virtual std::shared_ptr<IZOLMessages> CreateMessageInterface() = 0;
    virtual std::shared_ptr<IZOLMessages> CreateDefaultHandler() = 0;
    // The modal "Serious error" dialog for a failure of the forms engine, from which the user
    // quits or goes on. Without the dialog the text goes to the log.
    virtual void ShowSeriousError(const QString& text);
};

void SetMessageDialogs(IMessageDialogs* dialogs);
IMessageDialogs* GetMessageDialogs();

// The serious-error dialog of the installed dialogs, for callers below the user interface; the
// text is the engine error's message; after its first ";" come the detail lines, separated by ";".
void ShowSeriousError(const QString& text);

// Prints a message dialog (caption, text, detail) on one page; installed by the print engine.
class IMessagePrinter
{
public:
    virtual ~IMessagePrinter() = default;
    virtual bool CanPrint() const = 0;
    virtual void PrintMessage(const QString& caption, const QString& text, const QString& detail) = 0;
};

void SetMessagePrinter(IMessagePrinter* printer);
IMessagePrinter* GetMessagePrinter();

// Shows a help topic ("INFO_10029", "QUES_10714", "DLG_..."); the help system installs the viewer.
void SetHelpTopicViewer(std::function<void(const QString& topic)> viewer);
void ShowHelpTopic(const QString& topic);
