#include "framework/FrameworkLibrary.h"

#include "System/Base/MessageService.h"
#include "framework/ProtoGroup.h"

void RegisterFramework()
{
    TGroupMessageService service;
    service.Text = [](int number, const QStringList& params) { return GetMessageText(number, params); };
    service.Show = [](const QString& tag, int number, const QStringList& params) {
        bool dontShow = false;
        ShowMessageByTag(tag, number, params, dontShow, false, QString(), int(params.size()) - 1);
    };
    SetGroupMessageService(std::move(service));
}
