#include "System/Base/BaseLibrary.h"

#include "System/Base/FileUtils.h"
#include "System/Base/ZolMessages.h"

TZOLMessageKind MessageKindOfTag(const QString& tag)
{
    if (tag.startsWith(u'V'))
        return TZOLMessageKind::Warning;
    if (tag.startsWith(u'I'))
        return TZOLMessageKind::Information;
    return TZOLMessageKind::Error;
}

void RegisterBase()
{
    vn::SetFileMessageHandler([](int number, const QString& tag, const QString& text) {
        ShowMsg(MessageKindOfTag(tag), number, text);
    });
}
