#pragma once

#include "System/Base/MessageDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

namespace vntest {

// Runs `act` on the modal dialog of class Form as soon as it is up; a dialog that `act` left open
// (a failed check) is cancelled, so the test goes on.
template <class Form>
void WhenModal(std::function<void(Form&)> act)
{
    QTimer::singleShot(0, qApp, [act] {
        QPointer<Form> form = qobject_cast<Form*>(QApplication::activeModalWidget());
        if (!form) {
            WhenModal<Form>(act);
            return;
        }
        act(*form);
        if (form && form->isVisible())
            form->reject();
    });
}

// Types the path into the file dialog's name box and confirms it, as a user does: a file the dialog
// selected in its list (the initial name, once the folder has been read) no longer counts.
inline void TypeFileName(QFileDialog& dialog, const QString& path)
{
    for (const char* name : {"listView", "treeView"}) {
        if (auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name)))
            view->clearSelection();
    }
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(path);
    static_cast<QDialog&>(dialog).accept();
}

// Dialogs that show nothing, installed for the life of the object: they record the captions of
// the message dialogs, the texts of the serious-error dialog and the help topics asked for, and
// answer every question Yes.
class DialogLog : public IMessageDialogs
{
public:
    DialogLog()
    {
        SetMessageDialogs(this);
        SetHelpTopicViewer([this](const QString& topic) { topics << topic; });
    }
    ~DialogLog() override
    {
        SetMessageDialogs(nullptr);
        SetHelpTopicViewer(nullptr);
    }
    int MessageDialog(TZOLMessageKind, const QString& caption, const QString&, const QString&, bool&, bool,
                      const QString&) override
    {
        captions << caption;
        return 1;
    }
    int QuestionDialog(const QString&, const QString&, const QString&, bool&, bool, int, TZOLQuestionButtons,
                       const QString&) override
    {
        return 6;
    }
    void ShowInfoWindow(const QString&) override {}
    void CloseInfoWindow() override {}
    void ShowPlainMessage(const QString&) override {}
    std::shared_ptr<IZOLMessages> CreateMessageInterface() override { return nullptr; }
    std::shared_ptr<IZOLMessages> CreateDefaultHandler() override { return nullptr; }
    void ShowSeriousError(const QString& text) override { seriousErrors << text; }

    QStringList captions;
    QStringList seriousErrors;
    QStringList topics;
};

} // namespace vntest
