/*
 * Turns message numbers into texts and passes them to the installed dialogs, or mostly to the log
 * when there are none. One reader of the message file serves the whole process, and GetMessageText
 * stands between it and the dialog functions so that they have a text even without a file.
 * InitMessages has to run first: it fills the hooks, sets the application code and loads the file.
 * The rules for personal numbers and the application title come from functions installed by other
 * code, with a plain default until then.
 */
#include "System/Base/MessageService.h"
#include "System/Base/NumberedMessage.h"

#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageRecordStream.h"
#include "System/Base/ZolGlobal.h"
#include "platform/FolderRoles.h"

#include <QCoreApplication>

namespace {

// The reader lives in a function-local static, created at the first call, so code that runs during
// static initialisation can already ask for it. Null means that no message file is loaded; the
// accessors below follow the same pattern.
std::unique_ptr<TMessageRecordStream>& Reader()
{
    static std::unique_ptr<TMessageRecordStream> reader;
    return reader;
}

TMessageHooks& Hooks()
{
    static TMessageHooks hooks;
    return hooks;
}

std::function<bool(QString&, int)>& SsnNormalizer()
{
    static std::function<bool(QString&, int)> normalize;
    return normalize;
}

std::function<QString(const QString&, int)>& SsnConverter()
{
    static std::function<QString(const QString&, int)> convert;
    return convert;
}

std::function<QString()>& ApplicationTitleSource()
{
    static std::function<QString()> source;
    return source;
}

void CloseInfoWindow()
{
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        dialogs->CloseInfoWindow();
}

} // namespace

QString MessageFileName(const QString& applicationCode, int lcid)
{
    return vn::ProgramDir() + u'/' + applicationCode + QStringLiteral("ERR.") +
           TLocalizationUtils::LanguageAbbreviation(lcid);
}

void LoadMessageFile(int lcid)
{
    // Dropped before the new file is tried, so a failed load leaves no reader rather than texts in
    // the previous language.
    Reader().reset();
    try {
        // The constructor reads the header and index at once, so a file that is absent or damaged
        // is noticed here and not at the first message.
        Reader() = std::make_unique<TMessageRecordStream>(
            MessageFileName(GetZOLGlobal().ApplicationCode(), lcid), TRecordStream::kModeRead, true);
    } catch (const Exception& e) {
        qWarning("%s", qPrintable(e.Message()));
        return;
    }
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        if (auto handler = dialogs->CreateMessageInterface())
            SetMessageHandler(std::move(handler));
}

bool IsMessageFileLoaded()
{
    return Reader() != nullptr;
}

void UnloadMessageFile()
{
    Reader().reset();
}

void GetMessageText(int number, const QStringList& parameters, int highestIndex, QString& detail, QString& text)
{
    if (Reader() && Reader()->GetMessage(number, parameters, highestIndex, detail, text))
        return;
    // Both outputs are set on this path as well, so the caller never sees what the strings held
    // before.
    text = LangText(QStringLiteral("Internal error: Error message doesn't exist."));
    detail.clear();
}

QString GetMessageText(int number, const QStringList& parameters)
{
    QString text, detail;
    // The highest index is the count less one: two parameters give 1, and an empty list gives -1,
    // which leaves the placeholders as they are.
    GetMessageText(number, parameters, int(parameters.size()) - 1, detail, text);
    return text;
}

namespace {
// Asks the reader directly instead of GetMessageText, whose general error text would hide the
// number. Without a stored text, number 1700 with "a.txt" gives "Message 1700 (a.txt)"; the
// parameter is inserted last, so a "%1" inside it is not replaced.
QString NumberedMessageText(int number, const QString& parameter)
{
    QString text, detail;
    if (Reader() && Reader()->GetMessage(number, {parameter}, 0, detail, text))
        return text;
    return QStringLiteral("Message %1 (%2)").arg(number).arg(parameter);
}
} // namespace

// The base class is initialised before the member, so the text is built from the parameter before
// it is moved away.
ENumberedMessage::ENumberedMessage(int number, QString parameter)
    : Exception(NumberedMessageText(number, parameter)), m_parameter(std::move(parameter))
{
    // Number() reads the help context back, so this call is what gives the exception its number.
    SetHelpContext(number);
}

QString MessageFileText(int number, const QString& fallback)
{
    QString text, detail;
    if (Reader() && Reader()->GetMessage(number, {}, -1, detail, text))
        return text;
    return fallback;
}

QString ApplicationTitle()
{
    if (ApplicationTitleSource())
        return ApplicationTitleSource()();
    return QCoreApplication::applicationName();
}

void SetApplicationTitleSource(std::function<QString()> source)
{
    ApplicationTitleSource() = std::move(source);
}

namespace {
// The tag a message dialog shows: the location tag itself, or for a tag whose location is "0000"
// (a message without a place of its own) the tag's letter and the message number.
QString ShownMessageTag(const QString& tag, int number)
{
    // A location of zeros names no place of the program; the number of the message is what
    // tells the user and the support which message it was.
    if (number > 0 && tag.size() == 5 && tag.mid(1) == QLatin1String("0000"))
        return tag.left(1) + QString::number(number);
    return tag;
}
} // namespace

// With number 1704 the tag "F0000" is shown as "F1704", while "F0823" stays as it is; debug mode
// adds "  [1704]" in both cases. The question tag has only four characters and so is not
// rewritten.
QString MessageCaption(const QString& tag, int number)
{
    QString caption = ApplicationTitle() + QStringLiteral("   ") + ShownMessageTag(tag, number);
    if (GetZOLGlobal().InstallationData().IsDebugMode())
        caption += QStringLiteral("  [%1]").arg(number);
    return caption;
}

// The first letter of the tag is compared in upper case, so "f0823" also shows an error. An empty
// tag or another letter returns without a dialog, but only after the status window has been
// closed. Without installed dialogs the text goes to the log and dontShow keeps its value.
void ShowMessageByTag(const QString& tag, int number, const QStringList& parameters, bool& dontShow, bool offer,
                      const QString& helpTopic, int highestIndex)
{
    QString text, detail;
    GetMessageText(number, parameters, highestIndex, detail, text);
    CloseInfoWindow();
    TZOLMessageKind kind;
    switch (tag.isEmpty() ? char16_t(0) : tag[0].toUpper().unicode()) {
    case u'F': kind = TZOLMessageKind::Error; break;
    case u'V': kind = TZOLMessageKind::Warning; break;
    case u'I': kind = TZOLMessageKind::Information; break;
    default: return;
    }
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        dialogs->MessageDialog(kind, MessageCaption(tag, number), text, detail, dontShow, offer, helpTopic);
    else
        qWarning("%s %d: %s", qPrintable(tag), number, qPrintable(text));
}

// Without installed dialogs nobody can answer, so the question is logged and counts as agreed: OK
// for the button sets OkCancel and Ok, Yes for the others. The default button plays no part in
// that, and dontAsk stays unchanged.
int AskMessageByTag(int number, const QStringList& parameters, int highestIndex, bool& dontAsk, bool offer,
                    int defaultButton, const QString& helpTopic, TZOLQuestionButtons buttons)
{
    QString text, detail;
    GetMessageText(number, parameters, highestIndex, detail, text);
    CloseInfoWindow();
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        return dialogs->QuestionDialog(MessageCaption(kQuestionTag, number), text, detail, dontAsk, offer,
                                       defaultButton, buttons, helpTopic);
    qWarning("question %d: %s", number, qPrintable(text));
    return buttons == TZOLQuestionButtons::OkCancel || buttons == TZOLQuestionButtons::Ok ? kMrOk : kMrYes;
}

// The information window takes only the text, so the detail is fetched and dropped. Without
// installed dialogs nothing is shown or logged.
void ShowStatusMessage(int number, const QStringList& parameters, int highestIndex)
{
    QString text, detail;
    GetMessageText(number, parameters, highestIndex, detail, text);
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        dialogs->ShowInfoWindow(text);
}

void CloseStatusMessage()
{
    CloseInfoWindow();
}

bool CheckSsn(QString& number, int flags)
{
    return SsnNormalizer() ? SsnNormalizer()(number, flags) : true;
}

void SetSsnNormalizer(std::function<bool(QString& number, int flags)> normalize)
{
    SsnNormalizer() = std::move(normalize);
}

QString ConvertSsnKind(const QString& number, int kind)
{
    return SsnConverter() ? SsnConverter()(number, kind) : QString();
}

void SetSsnConverter(std::function<QString(const QString& number, int kind)> convert)
{
    SsnConverter() = std::move(convert);
}

namespace {

// Each of the three functions may be empty on its own, which is why the readers below test the one
// they call. SetSsnRulesInfo replaces all three together, so a member left unset returns to its
// default.
TSsnRulesInfo& SsnInfo()
{
    static TSsnRulesInfo info;
    return info;
}

} // namespace

void SetSsnRulesInfo(TSsnRulesInfo info)
{
    SsnInfo() = std::move(info);
}

int SsnKindCount()
{
    return SsnInfo().KindCount ? SsnInfo().KindCount() : 0;
}

QString SsnFormatMask(int kind)
{
    return SsnInfo().FormatMask ? SsnInfo().FormatMask(kind) : QString();
}

QString SsnAllowedCharacters()
{
    return SsnInfo().AllowedCharacters ? SsnInfo().AllowedCharacters() : QString();
}

const TMessageHooks& MessageHooks()
{
    return Hooks();
}

void InitMessages(const QString& applicationCode, int lcid, bool force)
{
    TMessageHooks& hooks = Hooks();
    hooks.ShowByTag = ShowMessageByTag;
    hooks.Ask = AskMessageByTag;
    // GetMessageText is overloaded, so its bare name would not tell std::function which version to
    // take; the lambda picks the one with the detail text.
    hooks.Text = [](int number, const QStringList& parameters, int highestIndex, QString& detail, QString& text) {
        GetMessageText(number, parameters, highestIndex, detail, text);
    };
    hooks.StatusText = ShowStatusMessage;
    hooks.CloseStatus = CloseStatusMessage;
    // Has to come before LoadMessageFile, which builds the file name from the application code
    // stored here.
    GetZOLGlobal().SetApplicationCode(applicationCode);
    TLocalizationUtils::SelectLanguage(lcid, force);
    LoadMessageFile(lcid);
}
