/*
 * Maps document types to monitor factories in one process-wide table. A pointer from
 * FindMonitorClass survives registrations of other types, but not UnregisterMonitorClasses, which
 * empties the table.
 */
#include "framework/ui/MonitorClasses.h"

#include <map>

namespace {
std::map<std::uint8_t, TMonitorClass>& Classes()
{
    static std::map<std::uint8_t, TMonitorClass> classes;
    return classes;
}
} // namespace

void RegisterMonitorClass(std::uint8_t docType, TMonitorClass monitorClass)
{
    Classes()[docType] = std::move(monitorClass);
}

void UnregisterMonitorClasses()
{
    Classes().clear();
}

const TMonitorClass* FindMonitorClass(std::uint8_t docType)
{
    const auto found = Classes().find(docType);
    return found == Classes().end() ? nullptr : &found->second;
}
