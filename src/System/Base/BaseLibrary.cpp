/*
 * Wires the base library together at start-up: messages of the file utilities become dialogs whose
 * kind follows the tag's first letter, help requests go to the help system, and library versions
 * are registered as functions.
 */
#include "System/Base/BaseLibrary.h"

#include "System/Base/FileUtils.h"
#include "System/Base/HelpSystem.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/SystemInformation.h"
#include "System/Base/ZolMessages.h"
#include "platform/XmlDom.h"

#include <zlib.h>

TZOLMessageKind MessageKindOfTag(const QString& tag)
{
    if (tag.startsWith(u'V'))
        return TZOLMessageKind::Warning;
    if (tag.startsWith(u'I'))
        return TZOLMessageKind::Information;
    // Whatever else the tag starts with is an error, an empty tag and a lower-case "v" included.
    return TZOLMessageKind::Error;
}

void RegisterBase()
{
    vn::SetFileMessageHandler([](int number, const QString& tag, const QString& text) {
        ShowMsg(MessageKindOfTag(tag), number, text);
    });
    // Help buttons and F1 of every dialog and message box reach the installed help system.
    SetHelpTopicViewer([](const QString& topic) { THelpSystem::ShowTopic(topic); });
    RegisterSystemComponent(QStringLiteral("Qt"), [] { return QString::fromLatin1(qVersion()); });
    RegisterSystemComponent(QStringLiteral("zlib"), [] { return QString::fromLatin1(zlibVersion()); });
    RegisterSystemComponent(QStringLiteral("pugixml"), [] { return vn::XmlLibraryVersion(); });
}
