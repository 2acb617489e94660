/*
 * Keeps the installed dialogs, message printer and help viewer in static slots, so code without
 * widgets can reach them. The two interface pointers are not owned: whoever installs an object
 * keeps it alive until the slot is replaced or set to null.
 */
#include "System/Base/MessageDialogs.h"

#include "platform/Log.h"

namespace {

IMessageDialogs*& Dialogs()
{
    static IMessageDialogs* dialogs = nullptr;
    return dialogs;
}

IMessagePrinter*& Printer()
{
    static IMessagePrinter* printer = nullptr;
    return printer;
}

} // namespace

void SetMessageDialogs(IMessageDialogs* dialogs) { Dialogs() = dialogs; }
IMessageDialogs* GetMessageDialogs() { return Dialogs(); }
namespace {
void LogSeriousError(const QString& text)
{
    vn::LogLine(QStringLiteral("Serious error: ") + text);
}
} // namespace

// Logs directly, since calling the free ShowSeriousError would come back to this object without
// end.
void IMessageDialogs::ShowSeriousError(const QString& text)
{
    LogSeriousError(text);
}

void ShowSeriousError(const QString& text)
{
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        dialogs->ShowSeriousError(text);
    else
        LogSeriousError(text);
}

void SetMessagePrinter(IMessagePrinter* printer) { Printer() = printer; }
IMessagePrinter* GetMessagePrinter() { return Printer(); }

namespace {
std::function<void(const QString&)>& HelpViewer()
{
    static std::function<void(const QString&)> viewer;
    return viewer;
}
} // namespace

void SetHelpTopicViewer(std::function<void(const QString& topic)> viewer)
{
    HelpViewer() = std::move(viewer);
}

// An empty topic or a missing viewer makes this a silent no-op.
void ShowHelpTopic(const QString& topic)
{
    if (!topic.isEmpty() && HelpViewer())
        HelpViewer()(topic);
}
