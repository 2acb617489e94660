#include "group/GroupLibrary.h"

#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"
#include "group/GroupMessages.h"
#include "group/IntervalInfoList.h"
#include "group/VnRowManager.h"

void RegisterGroup()
{
    RegisterVnRowManagerClasses();

    SetGroupMessageHandler([](const TGroupMessage& message) {
        QStringList params;
        if (message.ParameterMessage != 0)
            params << GetMessageText(message.ParameterMessage);
        else if (!message.Parameter.isEmpty())
            params << message.Parameter;
        bool dontShow = false;
        ShowMessageByTag(message.Tag, message.Number, params, dontShow, false, QString(),
                         int(params.size()) - 1);
    });
    TIntervalInfoList::ShowErrorHook = [](int number, const QString& text) {
        ShowMsg(TZOLMessageKind::Error, number, text);
    };
}
