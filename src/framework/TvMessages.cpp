// The numbered-message routines of TvBasic: each hands its message to the message service's hooks.
#include "framework/GloClass.h"
#include "framework/TvBasic.h"

#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"
#include "platform/FormatSettings.h"
#include "platform/Text8.h"

#include <QtGlobal>

namespace {

TTvMessageHooks& Installed()
{
    // Built on the first call, so a hook set may be installed even while other static objects are
    // still being set up.
    static TTvMessageHooks hooks;
    return hooks;
}

// The routines in force: those installed here, else the message service's.
TTvMessageHooks Hooks()
{
    // A copy, so that filling the gaps below never writes the service's routines into the
    // installed set. As it is made anew for each call, a service that fills its hooks later is
    // picked up by the next message.
    TTvMessageHooks hooks = Installed();
    const TMessageHooks& service = MessageHooks();
    if (!hooks.ShowByTag)
        hooks.ShowByTag = service.ShowByTag;
    // The service's Ask takes the buttons as TZOLQuestionButtons, not int, hence the wrapper.
    // service.Ask is tested first because a wrapper around nothing would still count as set, and
    // Ask() below would not reach its fallback.
    if (!hooks.Ask && service.Ask) {
        hooks.Ask = [&service](int number, const QStringList& parameters, int highestIndex, bool& dontAsk,
                               bool offer, int defaultButton, const QString& helpTopic, int buttons) {
            return service.Ask(number, parameters, highestIndex, dontAsk, offer, defaultButton, helpTopic,
                               TZOLQuestionButtons(buttons));
        };
    }
    if (!hooks.Text)
        hooks.Text = service.Text;
    if (!hooks.StatusText)
        hooks.StatusText = service.StatusText;
    if (!hooks.CloseStatus)
        hooks.CloseStatus = service.CloseStatus;
    return hooks;
}

// Location tags are short strings of at most 5 characters.
QString Tag(const QString& tag)
{
    return vn::ShortStringText(tag, 5);
}

QStringList Texts(const TvMsgParams& parameters)
{
    QStringList texts;
    texts.reserve(parameters.size());
    for (const TvMsgParam& parameter : parameters)
        texts << parameter.Text();
    return texts;
}

// The highest parameter index of a list: -1 for an empty one.
int High(const QStringList& texts)
{
    return int(texts.size()) - 1;
}

// Button sets other than 0, 1 and 2 are OK alone.
int ButtonSet(int buttons)
{
    return buttons >= 0 && buttons <= 2 ? buttons : 3;
}

void Show(const QString& tag, int number, const QStringList& texts, const QString& helpTopic)
{
    const TTvMessageHooks hooks = Hooks();
    // With no hook the message goes to the log alone and the caller is not told.
    if (!hooks.ShowByTag) {
        qWarning("message %s %d before the message service started", qPrintable(tag), number);
        return;
    }
    bool dontShow = false;
    hooks.ShowByTag(Tag(tag), number, texts, dontShow, false, helpTopic, High(texts));
}

int Ask(int number, const QStringList& texts, int defaultButton, bool& checked, bool showCheck,
        const QString& helpTopic, int buttons)
{
    const TTvMessageHooks hooks = Hooks();
    // Mapped before the test for a hook, so that the fallback and the hook both see 0 to 3: a
    // caller's 9 arrives as 3.
    buttons = ButtonSet(buttons);
    if (!hooks.Ask) {
        qWarning("question %d before the message service started", number);
        // Nobody can be asked, so sets 2 and 3 count as answered with OK, 0 and 1 with Yes.
        // defaultButton plays no part and checked keeps the caller's value.
        return buttons == 2 || buttons == 3 ? kMrOk : kMrYes;
    }
    return hooks.Ask(number, texts, High(texts), checked, showCheck, defaultButton, helpTopic, buttons);
}

QString Text(int number, const QStringList& texts, int highestIndex)
{
    const TTvMessageHooks hooks = Hooks();
    // The hook fills two texts, of which only the main one is returned; without a hook the result
    // is empty.
    QString text, detail;
    if (hooks.Text)
        hooks.Text(number, texts, highestIndex, detail, text);
    return text;
}

void Status(int number, const QStringList& texts)
{
    const TTvMessageHooks hooks = Hooks();
    // StatusDisplay() is asked for showing only. TvHideStatusMsg does without it, so a text shown
    // earlier can still be closed after the display is switched off.
    if (GetGloClass().StatusDisplay() && hooks.StatusText)
        hooks.StatusText(number, texts, High(texts));
}

} // namespace

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives 0.3, not 0.30000000000000004.
// No thousands separators are set, and the decimal separator is the one in force when the
// parameter is made.
TvMsgParam::TvMsgParam(double value)
    : m_text(QString::number(value, 'g', 15).replace(u'.', vn::FormatSettings::Current().DecimalSeparator))
{
}

void SetTvMessageHooks(const TTvMessageHooks& hooks)
{
    // Replaces the whole set: a routine left empty in hooks falls back to the service's, and an
    // empty set brings back all of the service's.
    Installed() = hooks;
}

QString TvGetMsgText(int number)
{
    return Text(number, {}, -1);
}

QString TvGetMsgTextFmt(int number, const TvMsgParams& parameters)
{
    const QStringList texts = Texts(parameters);
    return Text(number, texts, High(texts));
}

void TvShowMsg(const QString& tag, int number)
{
    Show(tag, number, {}, QString());
}

void TvShowMsgFmt(const QString& tag, int number, const TvMsgParams& parameters)
{
    Show(tag, number, Texts(parameters), QString());
}

void TvShowMsgEx(const QString& tag, int number, const QString& helpTopic)
{
    Show(tag, number, {}, helpTopic);
}

void TvShowMsgFmtEx(const QString& tag, int number, const TvMsgParams& parameters, const QString& helpTopic)
{
    Show(tag, number, Texts(parameters), helpTopic);
}

int TvAskMsg(int number, int buttons, int defaultButton)
{
    bool checked = false;
    return Ask(number, {}, defaultButton, checked, false, QString(), buttons);
}

// Mind the order: the default button comes before the buttons here, but after them in TvAskMsg.
// Both are int, so swapped arguments compile.
int TvAskMsgFmt(int number, const TvMsgParams& parameters, int defaultButton, int buttons)
{
    bool checked = false;
    return Ask(number, Texts(parameters), defaultButton, checked, false, QString(), buttons);
}

int TvAskMsgEx(int number, int buttons, const QString& helpTopic, int defaultButton)
{
    bool checked = false;
    return Ask(number, {}, defaultButton, checked, false, helpTopic, buttons);
}

int TvAskMsgFmtEx(int number, const TvMsgParams& parameters, int defaultButton, const QString& helpTopic,
                  int buttons)
{
    bool checked = false;
    return Ask(number, Texts(parameters), defaultButton, checked, false, helpTopic, buttons);
}

int TvAskMsgWithCheck(int number, const TvMsgParams& parameters, int defaultButton, bool& checked, bool showCheck,
                      const QString& helpTopic, int buttons)
{
    // Of the asking routines only this one passes on the caller's checked, so the tick survives
    // the call; the others use a local that is dropped.
    return Ask(number, Texts(parameters), defaultButton, checked, showCheck, helpTopic, buttons);
}

void TvShowStatusMsg(int number)
{
    Status(number, {});
}

void TvShowStatusMsgFmt(int number, const TvMsgParams& parameters)
{
    Status(number, Texts(parameters));
}

void TvHideStatusMsg()
{
    const TTvMessageHooks hooks = Hooks();
    if (hooks.CloseStatus)
        hooks.CloseStatus();
}
