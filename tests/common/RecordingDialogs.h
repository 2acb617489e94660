#pragma once

#include "System/Base/MessageDialogs.h"

#include <QStringList>

namespace vntest {

// Message dialogs that show nothing: plain messages are recorded as their text, message dialogs
// as "error: text", "warning: text" or "information: text".
class RecordingDialogs : public IMessageDialogs
{
public:
    QStringList shown;

    int MessageDialog(TZOLMessageKind kind, const QString&, const QString& text, const QString&, bool& ticked, bool,
                      const QString&) override
    {
        static const char* const kinds[] = {"error", "warning", "information"};
        ticked = false;
        shown << QLatin1String(kinds[int(kind)]) + QStringLiteral(": ") + text;
        return 1;
    }
    int QuestionDialog(const QString&, const QString&, const QString&, bool&, bool, int, TZOLQuestionButtons,
                       const QString&) override
    {
        return 2;
    }
    void ShowInfoWindow(const QString&) override {}
    void CloseInfoWindow() override {}
    void ShowPlainMessage(const QString& text) override { shown << text; }
    std::shared_ptr<IZOLMessages> CreateMessageInterface() override { return nullptr; }
    std::shared_ptr<IZOLMessages> CreateDefaultHandler() override { return nullptr; }
};

} // namespace vntest
