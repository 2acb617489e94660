#pragma once

#include "Engines/DuzoModelManager/DuzoControl.h"

#include <memory>

// Commands that controls and their owner run later, when the program has nothing else to do,
// so that a control can ask for focus, navigation or a click without re-entering the view from
// inside its own event handler. Each queue runs one item per pass of a zero-interval timer that
// runs while the queue holds items. A queued item owns its parameter object.

// Appends a command for a control.
void QueueControlCommand(IDuzoControl* control, quint8 command, std::unique_ptr<TObject> param);
// Appends a command for an owner.
void QueueOwnerCommand(IControlOwner* owner, quint8 command, std::unique_ptr<TObject> param);
// Drops (and frees) every queued item of the owner, or only those with that command number.
void RemoveOwnerCommands(IControlOwner* owner);
void RemoveOwnerCommandsOf(IControlOwner* owner, quint8 command);
// Drops every queued item of a control that is going away.
void RemoveControlCommands(IDuzoControl* control);
// Runs owner items until none is left or every one left waits for a blocked owner.
void FlushOwnerCommands();
// Sends owner command 6 at once with a copy of the message and copies the answer back.
void NotifyOwnerMessage(IControlOwner* owner, TNotifyMessageParam& message);

// Items waiting, for the shutdown check and tests.
int QueuedControlCommandCount();
int QueuedOwnerCommandCount();
