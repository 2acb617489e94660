#pragma once

#include "shell/VnApp.h"

#include <functional>
#include <memory>

// Registers every library's types, hooks and classes, in the order of the layers.
void RegisterLibraries();
// Undoes the registrations that hold objects of their own, in the reverse order.
void UnregisterLibraries();

using TVnAppFactory = std::function<std::unique_ptr<TVnApp>(const QStringList& parameters)>;

// The main block: a later start with parameters hands them to the running copy and ends; else the
// version is stored, the splash shown and the application object made. A refused start (another
// copy runs, or a start-up step failed) closes the main window and posts the quit before the
// message loop runs, so the loop ends at once; the application object is freed once in every
// case. Returns the exit code.
int RunMainBlock(const QStringList& parameters, const TVnAppFactory& createApp);
