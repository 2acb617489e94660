#pragma once

#include "Engines/DuzoApi/DuzoAddress.h"

#include <QVariant>
#include <QVariantList>

// Named events injected into the engine at an address (command 316); the engine runs the form's
// handler of that name.
class TDuzoEvents
{
public:
    TDuzoEvents() = delete;

    static bool InjectEvent(const IDuzoAddress* address, const QString& name);
    static bool InjectEventWithParam(const IDuzoAddress* address, const QString& name, const QString& text);
    // One engine parameter per argument: whole numbers become Integer, floating numbers Double,
    // texts String and Booleans Boolean parameters. Any other argument raises "Invalid type in
    // TDuzoEvents.InjectEventWithParams" before anything is sent. No address: false.
    static bool InjectEventWithParams(const IDuzoAddress* address, const QVariantList& arguments);
};
