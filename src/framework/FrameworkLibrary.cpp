#include "framework/FrameworkLibrary.h"

#include "System/Base/MessageService.h"
#include "framework/FieldNotesModelManager.h"
#include "framework/GloClass.h"
#include "framework/ProtoGroup.h"
#include "framework/QovDocument.h"

void RegisterFramework()
{
    // The global record notes the start date and time when it is made, so it is made at start-up
    // rather than on its first use.
    GetGloClass();
    RegisterFieldNotesModelManager();

    TGroupMessageService service;
    service.Text = [](int number, const QStringList& params) { return GetMessageText(number, params); };
    service.Show = [](const QString& tag, int number, const QStringList& params) {
        bool dontShow = false;
        ShowMessageByTag(tag, number, params, dontShow, false, QString(), int(params.size()) - 1);
    };
    SetGroupMessageService(std::move(service));
    RegisterQovDocument();
}
