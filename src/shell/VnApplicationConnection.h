#pragma once

#include "clientregister/appconnection/ApplicationCommands.h"

#include <QString>

class TApplicationConnectionManager;
class TVnRoot;

// The group program's part of the connection with the client-register program: its commands and
// its answers to the register's questions.
class TVnApplicationConnection
{
public:
    static inline const QString kApplicationId = QStringLiteral("TarveskVantrel");
    static inline const QString kVersion = QStringLiteral("0");

    static void RegisterCommands(TApplicationConnectionManager& manager);
    // No group document is open and no network user is logged in.
    static bool IsFree();
    // The request concerns the group document that is open.
    static bool IsCommandForOpenDocument(const TApplicationCommandInstance& command);
    // Opens the request's group file (or a new file for its client) and switches it to the
    // request's period; true when the requested document is the current one.
    static bool LoadFile(const TApplicationCommandInstance& command);
    // The group's period ("yyyymmdd-yyyymmdd") starts at the first date and ends before the second.
    static bool PeriodMatches(TVnRoot& root, const QString& period);
};

// Opens the requested group file for its period (the register's "Goto").
class TGotoCommand : public TApplicationCommandBase
{
public:
    TGotoCommand() : TApplicationCommandBase(TVnApplicationConnection::kApplicationId, QStringLiteral("Goto")) {}
    void Execute(TApplicationCommandInstance& command) override;
};

// Start-up: connects to the client-register program's server with the application's state text.
void StartVnApplicationConnection(const QString& state);
// Program end: disconnects and frees the connection.
void FreeVnApplicationConnection();
