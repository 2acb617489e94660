#pragma once

#include "group/VnShellHooks.h"

#include <QStringList>

// The shell's hooks while the object lives: the actions queued by name, nothing else done.
class QueuedShellHooks : public IVnShellHooks
{
public:
    QueuedShellHooks() { SetVnShellHooks(this); }
    ~QueuedShellHooks() override { SetVnShellHooks(nullptr); }
    void QueueShowForm(const QString&, int) override {}
    void ActivePageCommand(bool) override {}
    void PostCommandId(int) override {}
    void QueueAction(const QString& name) override { Queued << name; }
    QStringList Queued;
};
