#pragma once

#include "System/Base/MessageDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace vntest {

// How long a watch for a dialog waits: for the dialog to come at all, and behind another modal
// dialog that came in its place. A dialog comes while the user's step runs, so a watch still
// waiting this long waits for one that does not come.
inline constexpr int kModalWaitMs = 20000;
inline constexpr int kOtherModalWaitMs = 3000;

namespace detail {

// The class and title of a dialog, for a failure's message.
inline QString DialogName(const QWidget* dialog)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(dialog->metaObject()->className()), dialog->windowTitle());
}

template <class Form>
void WatchModal(std::function<void(Form&)> act, std::shared_ptr<QElapsedTimer> since,
                std::shared_ptr<QElapsedTimer> otherSince)
{
    QTimer::singleShot(0, qApp, [act, since, otherSince] {
        QWidget* modal = QApplication::activeModalWidget();
        QPointer<Form> form = qobject_cast<Form*>(modal);
        if (form) {
            act(*form);
            if (form && form->isVisible())
                form->reject();
            return;
        }
        const QString wanted = QLatin1String(Form::staticMetaObject.className());
        // Another dialog stands where this one was awaited: nothing closes it, and the step would
        // wait behind it until the test's time runs out. It is closed and the test fails now.
        if (modal && modal->isVisible()) {
            if (!otherSince->isValid())
                otherSince->start();
            if (otherSince->elapsed() > kOtherModalWaitMs) {
                const QString text = QStringLiteral("waited for the dialog %1, but %2 came in its place and was closed")
                                         .arg(wanted, DialogName(modal));
                QTest::qFail(qPrintable(text), __FILE__, __LINE__);
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
                return;
            }
        } else {
            otherSince->invalidate();
        }
        // The step that should have brought it has long returned: the watch ends, so that it does
        // not take a dialog of a later step for its own.
        if (since->elapsed() > kModalWaitMs) {
            qWarning().noquote() << QStringLiteral("the dialog %1 did not come within %2 s")
                                        .arg(wanted)
                                        .arg(kModalWaitMs / 1000);
            return;
        }
        WatchModal<Form>(act, since, otherSince);
    });
}

} // namespace detail

// Runs `act` on the modal dialog of class Form as soon as it is up; a dialog that `act` left open
// (a failed check) is cancelled, so the test goes on. Another modal dialog that stands in its
// place fails the test with a message naming both, rather than leaving the step waiting behind it
// until the test's time runs out; a dialog that does not come ends the watch after a while.
template <class Form>
void WhenModal(std::function<void(Form&)> act)
{
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    detail::WatchModal<Form>(std::move(act), since, std::make_shared<QElapsedTimer>());
}

// Runs `step`, in which no modal dialog should come (its questions go through the message hooks):
// one that comes all the same is closed at once and fails the test, naming it, instead of leaving
// the step waiting for an answer until the test's time runs out.
inline void WithoutModal(const std::function<void()>& step)
{
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        QTest::qFail(qPrintable(QStringLiteral("the dialog %1 came, which nothing answers; it was closed")
                                    .arg(detail::DialogName(modal))),
                     __FILE__, __LINE__);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    watch.start();
    step();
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
