/*
 * Connects the dialogs, the progress and help windows, the cursors and the column handler of this
 * library to the services that use them. Nothing is shown here: the services get objects and
 * callbacks to use later.
 */
#include "System/Base/ui/BaseUiLibrary.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageService.h"
#include "System/Base/ui/BaseEndlessColumn.h"
#include "System/Base/ui/DCErrorMessageForm.h"
#include "System/Base/ui/FieldNotesDlg.h"
#include "System/Base/ui/HelpWindow.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/WorkProgressWindow.h"

#include <QApplication>
#include <QGuiApplication>

void RegisterBaseUi()
{
    // Static, because its address is handed out and has to stay valid after this function returns.
    static TBaseUiMessageDialogs dialogs;
    SetMessageDialogs(&dialogs);
    InstallWorkProgressWindow();
    SetApplicationTitleSource([] { return QGuiApplication::applicationDisplayName(); });
    RegisterHandCursors();
    InstallHelpWindow();
    // The active window is looked up at each call, so the dialog opens over whichever window is
    // active then.
    SetFieldNoteDialog([](const IFieldNotePtr& note, TFieldNoteShowOptions& options, bool showAttachedBox) {
        return ShowFieldNoteDialog(QApplication::activeWindow(), note, options, showAttachedBox);
    });
    // Once, however often the library is registered: the first handler that accepts a control wins.
    static const bool columnHandler = [] {
        TRegisteredEndlessColumnHandlers::Instance().Register(std::make_shared<TBaseEndlessColumn>());
        return true;
    }();
    Q_UNUSED(columnHandler);
}
