/*
 * Shows messages and questions in modal dialogs and turns the pressed button into a kMr... number
 * or a TZOLAnswer. TMessageInterface and TBaseUiMessageDialogs both end in the Show...Dialog
 * functions, which pick the small or the detail form, fill it and run it through RunForm, or fall
 * back to a QMessageBox while the application is ending. TZOLMessagesDefault stays apart: it uses
 * QMessageBox directly and looks up and stores the "don't ask again" answers itself. The state of
 * the check box travels back through a reference parameter.
 */
#include "System/Base/ui/MessageInterface.h"

#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageService.h"
#include "System/Base/ui/DCErrorMessageForm.h"
#include "System/Base/ui/InfoForm.h"
#include "System/Base/ui/MsgDlgForms.h"

#include "platform/Log.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Holds the single observer that SetMessageFormObserver replaces and RunForm calls; an empty
// function means that nobody watches.
std::function<void(TBaseMsgDlgForm&)>& FormObserver()
{
    // Being local, it is constructed on the first call, so it does not depend on the order in
    // which static objects of other units are set up.
    static std::function<void(TBaseMsgDlgForm&)> observer;
    return observer;
}

// Also true when there is no application object or it is no QApplication, because qobject_cast
// then gives null.
bool ApplicationEnding()
{
    return !qobject_cast<QApplication*>(QCoreApplication::instance()) || QCoreApplication::closingDown();
}

// A blank line separates the two parts; an empty detail leaves the text without trailing line
// breaks.
QString JoinDetail(const QString& text, const QString& detail)
{
    return detail.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + detail;
}

// Brings the platform's result to the same kMr... numbers the forms return, so callers need not
// know which dialog ran. Ok and any result not listed become kMrOk.
int FromMessageBox(int result)
{
    switch (result) {
    case QMessageBox::Yes: return kMrYes;
    case QMessageBox::No: return kMrNo;
    case QMessageBox::Cancel: return kMrCancel;
    default: return kMrOk;
    }
}

// Ok leaves the switch for the final return, so the box has at least one button whatever value
// arrives.
QMessageBox::StandardButtons MessageBoxButtons(TZOLQuestionButtons buttons)
{
    switch (buttons) {
    case TZOLQuestionButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case TZOLQuestionButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case TZOLQuestionButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case TZOLQuestionButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// dkMessage is the kind ShowErrorDialog passes, hence the critical icon for it.
QMessageBox::Icon MessageBoxIcon(TBaseMsgDlgForm::TDialogKind kind)
{
    switch (kind) {
    case TBaseMsgDlgForm::dkWarning: return QMessageBox::Warning;
    case TBaseMsgDlgForm::dkInformation: return QMessageBox::Information;
    case TBaseMsgDlgForm::dkQuestion: return QMessageBox::Question;
    case TBaseMsgDlgForm::dkMessage: break;
    }
    return QMessageBox::Critical;
}

// The form must be set up already. The tick is read after exec() returns, when the user can no
// longer change it, and while the caller still owns the form.
int RunForm(TBaseMsgDlgForm& form, bool& ticked)
{
    // The observer sees the final texts and buttons, but memos at their initial height, since they
    // grow only in showEvent.
    if (FormObserver())
        FormObserver()(form);
    const int result = form.exec();
    ticked = form.Ticked();
    return result;
}

// Common path of the error, warning and information dialogs. ticked goes in as the initial state
// of the check box and comes back as the user left it; on the platform box it stays unchanged, and
// offer and helpTopic have no effect there.
int MessageDialog(TBaseMsgDlgForm::TDialogKind kind, const QString& caption, const QString& text,
                  const QString& detail, bool& ticked, bool offer, const QString& helpTopic)
{
    if (ApplicationEnding())
        return FromMessageBox(QMessageBox(MessageBoxIcon(kind), caption, JoinDetail(text, detail)).exec());
    std::unique_ptr<TMsgDlgForm> form =
        detail.isEmpty() ? std::make_unique<TMsgDlgForm>() : std::make_unique<TMsgDlgExForm>();
    form->Setup(kind, caption, text, detail, ticked, offer, helpTopic);
    return RunForm(*form, ticked);
}

} // namespace

void SetMessageFormObserver(std::function<void(TBaseMsgDlgForm& form)> observer)
{
    FormObserver() = std::move(observer);
}

int ShowErrorDialog(const QString& caption, const QString& text, const QString& detail, bool& ticked, bool offer,
                    const QString& helpTopic)
{
    return MessageDialog(TBaseMsgDlgForm::dkMessage, caption, text, detail, ticked, offer, helpTopic);
}

int ShowWarningDialog(const QString& caption, const QString& text, const QString& detail, bool& ticked, bool offer,
                      const QString& helpTopic)
{
    return MessageDialog(TBaseMsgDlgForm::dkWarning, caption, text, detail, ticked, offer, helpTopic);
}

int ShowInformationDialog(const QString& caption, const QString& text, const QString& detail, bool& ticked,
                          bool offer, const QString& helpTopic)
{
    return MessageDialog(TBaseMsgDlgForm::dkInformation, caption, text, detail, ticked, offer, helpTopic);
}

// Works like MessageDialog, with a choice of buttons. On the platform box defaultButton, offer and
// helpTopic are not used and ticked keeps its value.
int ShowQuestionDialog(const QString& caption, const QString& text, const QString& detail, bool& ticked, bool offer,
                       int defaultButton, TZOLQuestionButtons buttons, const QString& helpTopic)
{
    if (ApplicationEnding()) {
        // A question with OK alone is really a notice, so it gets the information icon, just as
        // TQuestionDlgForm::LoadIcon does for the form.
        QMessageBox box(buttons == TZOLQuestionButtons::Ok ? QMessageBox::Information : QMessageBox::Question,
                        caption, JoinDetail(text, detail), MessageBoxButtons(buttons));
        return FromMessageBox(box.exec());
    }
    std::unique_ptr<TQuestionDlgForm> form =
        detail.isEmpty() ? std::make_unique<TQuestionDlgForm>() : std::make_unique<TQuestionDlgExForm>();
    // Must come before Setup, which lays out the buttons, icon and title from the values stored
    // here.
    form->SetButtons(buttons, defaultButton);
    form->Setup(TBaseMsgDlgForm::dkQuestion, caption, text, detail, ticked, offer, helpTopic);
    return RunForm(*form, ticked);
}

void TMessageInterface::ShowMsg(TZOLMessageKind kind, int number, const QString& text, const QString& detail,
                                const QString& helpTopic, bool offerCheckBox, bool& checkBoxTicked)
{
    ::CloseInfoWindow();
    // Three spaces are the mark at which ParseMessageCaption splits: title "App" and number 1234
    // give "App   1234", and the form shows the tag "1234". Number 0 adds nothing, so the tag
    // stays empty.
    QString caption = ApplicationTitle();
    if (number != 0)
        caption += QStringLiteral("   ") + QString::number(number);
    // A message has no answer, so the dialog results are dropped and only checkBoxTicked goes
    // back.
    switch (kind) {
    case TZOLMessageKind::Error:
        ShowErrorDialog(caption, text, detail, checkBoxTicked, offerCheckBox, helpTopic);
        break;
    case TZOLMessageKind::Warning:
        ShowWarningDialog(caption, text, detail, checkBoxTicked, offerCheckBox, helpTopic);
        break;
    case TZOLMessageKind::Information:
        ShowInformationDialog(caption, text, detail, checkBoxTicked, offerCheckBox, helpTopic);
        break;
    }
}

// The number is not used, as question forms hide their tag label. The default answer travels as an
// int, which TQuestionDlgForm::LayOutButtons matches against 1 to 4.
TZOLAnswer TMessageInterface::AskMsg(int, const QString& text, const QString& detail, TZOLQuestionButtons buttons,
                                     const QString& helpTopic, TZOLDefaultAnswer defaultAnswer, bool offerCheckBox,
                                     bool& checkBoxTicked)
{
    return AnswerFromModalResult(ShowQuestionDialog(ApplicationTitle(), text, detail, checkBoxTicked, offerCheckBox,
                                                    int(defaultAnswer), buttons, helpTopic));
}

namespace {

// Common end of ShowMsg and AskMsg of the fallback handler. Without an offered check box ticked
// comes back false, whatever it was before.
TZOLAnswer RunDefaultBox(QMessageBox& box, int number, const QString& text, bool offer, bool& ticked)
{
    // The number follows the title the caller gave the box: "Confirm" with 12 becomes "Confirm
    // 12".
    box.setWindowTitle(box.windowTitle() + u' ' + QString::number(number));
    QCheckBox* check = nullptr;
    if (offer) {
        // The box is the parent and deletes the check box with itself; it is therefore read below
        // while the box still exists.
        check = new QCheckBox(LangText(QStringLiteral("Don't ask me again.")), &box);
        box.setCheckBox(check);
    }
    const TZOLAnswer answer = AnswerFromModalResult(FromMessageBox(box.exec()));
    ticked = check && check->isChecked();
    // Stored under the message number, which the next call with that number looks up before it
    // builds a box.
    if (offer && ticked)
        SetDontAgainValue(number, text, answer);
    return answer;
}

} // namespace

void TZOLMessagesDefault::ShowMsg(TZOLMessageKind kind, int number, const QString& text, const QString& detail,
                                  const QString&, bool offerCheckBox, bool& checkBoxTicked)
{
    // A stored value silences the message only if the caller offers the check box; checkBoxTicked
    // is left as it was.
    if (offerCheckBox && HasDontAgainValue(number))
        return;
    // Both tables are indexed by int(kind), so their entries must stay in the order of
    // TZOLMessageKind.
    static const TBaseMsgDlgForm::TDialogKind kinds[] = {TBaseMsgDlgForm::dkMessage, TBaseMsgDlgForm::dkWarning,
                                                         TBaseMsgDlgForm::dkInformation};
    static const char* const titles[] = {"Error", "Warning", "Information"};
    const QString joined = JoinDetail(text, detail);
    QMessageBox box(MessageBoxIcon(kinds[int(kind)]), LangText(QLatin1String(titles[int(kind)])), joined,
                    QMessageBox::Ok);
    RunDefaultBox(box, number, joined, offerCheckBox, checkBoxTicked);
}

TZOLAnswer TZOLMessagesDefault::AskMsg(int number, const QString& text, const QString& detail,
                                       TZOLQuestionButtons buttons, const QString&, TZOLDefaultAnswer,
                                       bool offerCheckBox, bool& checkBoxTicked)
{
    // The earlier answer is returned without showing anything, again only for a question that
    // offers the check box.
    if (offerCheckBox && HasDontAgainValue(number))
        return GetDontAgainValue(number);
    const QString joined = JoinDetail(text, detail);
    QMessageBox box(QMessageBox::Question, LangText(QStringLiteral("Confirm")), joined, MessageBoxButtons(buttons));
    return RunDefaultBox(box, number, joined, offerCheckBox, checkBoxTicked);
}

// Information leaves the switch and shares the last return with any value not listed.
int TBaseUiMessageDialogs::MessageDialog(TZOLMessageKind kind, const QString& caption, const QString& text,
                                         const QString& detail, bool& ticked, bool offer, const QString& helpTopic)
{
    switch (kind) {
    case TZOLMessageKind::Error: return ShowErrorDialog(caption, text, detail, ticked, offer, helpTopic);
    case TZOLMessageKind::Warning: return ShowWarningDialog(caption, text, detail, ticked, offer, helpTopic);
    case TZOLMessageKind::Information: break;
    }
    return ShowInformationDialog(caption, text, detail, ticked, offer, helpTopic);
}

int TBaseUiMessageDialogs::QuestionDialog(const QString& caption, const QString& text, const QString& detail,
                                          bool& ticked, bool offer, int defaultButton, TZOLQuestionButtons buttons,
                                          const QString& helpTopic)
{
    return ShowQuestionDialog(caption, text, detail, ticked, offer, defaultButton, buttons, helpTopic);
}

void ShowPlainMessageAfterEvent(const QString& text)
{
    // A zero timer fires once control is back in the event loop. The lambda keeps its own copy of
    // the text, since the caller's string may be gone by then, and asks for the dialogs only when
    // it runs.
    QTimer::singleShot(0, [text] {
        if (IMessageDialogs* dialogs = GetMessageDialogs())
            dialogs->ShowPlainMessage(text);
        else
            vn::LogLine(text);
    });
}

void ShowErrorMessageAfterEvent(const QString& text)
{
    QTimer::singleShot(0, [text] {
        IMessageDialogs* dialogs = GetMessageDialogs();
        if (!dialogs) {
            vn::LogLine(text);
            return;
        }
        // Needed only to satisfy the reference parameter; no check box is offered and the value is
        // dropped.
        bool ticked = false;
        dialogs->MessageDialog(TZOLMessageKind::Error, ApplicationTitle(), text, QString(), ticked, false,
                               QString());
    });
}

// The leading "::" picks the free function; without it the member would be meant and would call
// itself.
void TBaseUiMessageDialogs::ShowInfoWindow(const QString& text) { ::ShowInfoWindow(text); }
void TBaseUiMessageDialogs::CloseInfoWindow() { ::CloseInfoWindow(); }

void TBaseUiMessageDialogs::ShowPlainMessage(const QString& text)
{
    // The active window becomes the parent, so the box is modal to it; with no active window the
    // parent is null.
    QMessageBox::information(QApplication::activeWindow(), ApplicationTitle(), text);
}

std::shared_ptr<IZOLMessages> TBaseUiMessageDialogs::CreateMessageInterface()
{
    return std::make_shared<TMessageInterface>();
}

std::shared_ptr<IZOLMessages> TBaseUiMessageDialogs::CreateDefaultHandler()
{
    return std::make_shared<TZOLMessagesDefault>();
}

void TBaseUiMessageDialogs::ShowSeriousError(const QString& text)
{
    ShowSeriousErrorForm(text);
}
