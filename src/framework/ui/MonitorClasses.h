#pragma once

#include <cstdint>
#include <functional>

class QWidget;
class TProtoGroup;
class TProtoMonitor;

// The monitor window classes by document type. Each library with monitors registers its classes
// from its Register function; the product's application object creates a document's monitor
// through the class of the document's type.
struct TMonitorClass
{
    // Makes the monitor of a document: owned by owner, docked into host (nullptr: free-standing).
    std::function<TProtoMonitor*(TProtoGroup* document, std::intptr_t viewParameter, QWidget* owner, QWidget* host)>
        Create;
};

// A later registration of a type replaces the earlier one.
void RegisterMonitorClass(std::uint8_t docType, TMonitorClass monitorClass);
void UnregisterMonitorClasses();
// nullptr when no class is registered for the type.
const TMonitorClass* FindMonitorClass(std::uint8_t docType);
