#pragma once

// An application object over the real window manager and main window, with monitors that record
// what reaches them and documents that record the commands of their command chain.

#include "framework/PlatForm.h"
#include "framework/SeRoot.h"
#include "framework/ui/ProtoMonitor.h"
#include "framework/ui/WindowManager.h"
#include "framework/ui/WmMainForm.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <functional>

namespace wintest {

// "number:command id" of a record, as the logs write it.
inline QString Describe(const TMessage& message)
{
    return QStringLiteral("%1:%2").arg(message.Msg).arg(message.WParam & 0xFFFF);
}

// A document of a type; marks the records whose text is listed in `handles` handled.
class TestDocument : public TProtoEngine
{
public:
    explicit TestDocument(std::uint8_t type) : TProtoEngine(1, 1) { SetDocType(type); }
    void HandleCommand(TMessage& message) override
    {
        heard << Describe(message);
        if (handles.contains(Describe(message)))
            MarkCommandHandled(message);
    }
    QStringList heard;
    QStringList handles;
};

class TestMonitor : public TProtoMonitor
{
public:
    TestMonitor(QWidget* host, TProtoGroup* document, int kind)
        : TProtoMonitor(nullptr, nullptr, QStringLiteral("FormManager"), host), m_kind(kind)
    {
        SetGroup(document);
    }
    TestMonitor(TProtoGroup* document, int kind) : TProtoMonitor(nullptr, QStringLiteral("FormManager")), m_kind(kind)
    {
        SetGroup(document);
    }
    int MonitorClass() override { return m_kind; }
    void Replace(TProtoGroup* document, std::intptr_t) override
    {
        replaced << document;
        SetGroup(document);
    }
    int Exec(QWidget*) override
    {
        if (duringExec)
            duringExec();
        return execResult;
    }
    void ExecDone(int result, bool topLevel) override { execDone << QStringLiteral("%1/%2").arg(result).arg(topLevel); }

    QList<TProtoGroup*> replaced;
    QStringList execDone;
    int execResult = 1;
    std::function<void()> duringExec;

private:
    int m_kind;
};

// Document types 1 and 7 show in monitor kind 1, 21 in kind 21; others have no monitor.
class WinTestApp : public TProtoPlatForm
{
public:
    WinTestApp() : TProtoPlatForm(QStringLiteral("VN")) {}
    ~WinTestApp() override { Teardown(); }

    TWindowManager& Wm() { return *static_cast<TWindowManager*>(WindowManager()); }
    TWmMainForm& MainForm() { return *static_cast<TWmMainForm*>(Wm().MainForm()); }

    std::unique_ptr<TProtoWindowManager> CreateWindowManager() override
    {
        return TWindowManager::Create(this, false, QStringLiteral("Vantrel"), QStringLiteral("VN"));
    }
    IMainWindowHost* CreateMainWindow() override { return new TWmMainForm; }
    TProtoMonitor* CreateMonitor(TProtoGroup* document, std::intptr_t, int) override
    {
        const int kind = KindOf(document);
        return kind ? Made(new TestMonitor(document, kind)) : nullptr;
    }
    TProtoMonitor* CreateDockedMonitor(TProtoGroup* document, std::intptr_t, QWidget* host) override
    {
        const int kind = KindOf(document);
        return kind ? Made(new TestMonitor(host, document, kind)) : nullptr;
    }
    int DocTypeToMonitorKind(std::uint8_t type) override
    {
        return type == 1 || type == 7 ? 1 : type == 21 ? 21 : 0;
    }
    std::unique_ptr<TProtoRoot> CreateRoot() override { return std::make_unique<TSeRoot>(); }
    void IdleCheck() override { ++idleChecks; }
    void ParseCommandLine(const QStringList& lines) override { parsed << lines; }

    void HandleCommand(TMessage& message) override
    {
        heard << Describe(message);
        if (handles.contains(Describe(message)))
            MarkCommandHandled(message);
        if (answers.contains(Describe(message)))
            message.Result = answers.value(Describe(message));
    }
    // As the Se layer does: requests of the documents go to the main window.
    std::intptr_t SendRequest(TObject* target, std::uint32_t message, std::intptr_t lparam,
                              std::uint16_t wparam) override
    {
        return WindowManager() ? WindowManager()->SendToMainWindow(target ? target : WindowManager(), message,
                                                                   lparam, wparam)
                               : 0;
    }

    // A document of the type in a new root.
    TestDocument* NewDocument(std::uint8_t type, TProtoRoot* root = nullptr)
    {
        if (!root)
            root = OpenNewRoot();
        auto* document = new TestDocument(type);
        root->AddChild(document);
        return document;
    }
    static TProtoRoot* RootOf(TProtoGroup* document) { return static_cast<TProtoRoot*>(document->Parent()); }
    int Count(const QString& record) const { return int(heard.count(record)); }

    // Called with each monitor the application makes, before the window manager uses it.
    std::function<void(TestMonitor*)> onMonitorMade;
    QStringList heard;
    QStringList handles;
    // Results given to records, by their text.
    QHash<QString, int> answers;
    QList<TestMonitor*> made;
    QStringList parsed;
    int idleChecks = 0;

private:
    int KindOf(TProtoGroup* document)
    {
        auto* engine = dynamic_cast<TProtoEngine*>(document);
        return engine ? DocTypeToMonitorKind(engine->DocType()) : 0;
    }
    TestMonitor* Made(TestMonitor* monitor)
    {
        made << monitor;
        if (onMonitorMade)
            onMonitorMade(monitor);
        return monitor;
    }
};

// Frees the monitors that were closed, as the event loop would.
inline void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace wintest
