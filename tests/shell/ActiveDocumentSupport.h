#pragma once

// Documents of any type as the active document of the window manager, for the tests of the
// commands that act on the active window.

#include "framework/ProtoRoot.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/ProtoMonitor.h"
#include "framework/ui/WindowManager.h"
#include "shell/VnApp.h"

#include <initializer_list>

namespace shelltest {

// A monitor that only shows which document it has.
class HandlerMonitor : public TProtoMonitor
{
public:
    HandlerMonitor(TProtoGroup* document, QWidget* owner, QWidget* host)
        : TProtoMonitor(owner, nullptr, QStringLiteral("Plain"), host)
    {
        SetGroup(document);
    }
    void Replace(TProtoGroup* document, std::intptr_t) override { SetGroup(document); }
    int MonitorClass() override
    {
        auto* engine = dynamic_cast<TProtoEngine*>(Group());
        return engine ? TProtoPlatForm::Application()->DocTypeToMonitorKind(engine->DocType()) : 0;
    }
};

// Every document type listed gets a plain monitor, so a document of that type can be the active one.
inline void RegisterPlainMonitors(std::initializer_list<int> types = {7, 11, 21, 22, 23, 24, 25, 26, 27})
{
    for (int type : types) {
        RegisterMonitorClass(std::uint8_t(type),
                             {[](TProtoGroup* document, std::intptr_t, QWidget* owner, QWidget* host) {
                                 return new HandlerMonitor(document, owner, host);
                             }});
    }
}

// A document in a root of its own (a plain document of the type, or the one given), shown as the
// active document while it lives.
struct ActiveDocument
{
    ActiveDocument(TVnApp& app, int type) : ActiveDocument(app, PlainDocument(type)) {}
    ActiveDocument(TVnApp& app, TProtoEngine* document) : app(app)
    {
        root = app.OpenNewRoot();
        root->AddChild(document);
        app.WindowManager()->ShowDocument(document, 0);
    }
    ~ActiveDocument() { app.CloseRoot(root->RootId()); }
    static TProtoEngine* PlainDocument(int type)
    {
        auto* document = new TProtoEngine(1, 1);
        document->SetDocType(std::uint8_t(type));
        return document;
    }
    TVnApp& app;
    TProtoRoot* root = nullptr;
};

} // namespace shelltest
