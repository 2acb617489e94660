#pragma once

#include <QString>

// The logs of the forms-engine debug window, for code below the window: the window registers
// itself while it exists; without it the window's lines go nowhere (DebugWindowLog still writes
// the program log).
class IDebugWindowLogSink
{
public:
    virtual ~IDebugWindowLogSink() = default;
    virtual void AddMessageLine(const QString& text) = 0;
    // Only while the window asks for conversion messages.
    virtual void AddConversionLine(const QString& text) = 0;
    // Only while the window shows its Netinfo tab.
    virtual void AddNetInfoLine(const QString& text) = 0;
};

void SetDebugWindowLogSink(IDebugWindowLogSink* sink);
IDebugWindowLogSink* DebugWindowLogSink();

// A line in the program log and, while the debug window exists, in its Messages memo.
void DebugWindowLog(const QString& text);
// A line of the form-data conversion in the Messages memo, when the window asks for them.
void ConversionLog(const QString& text);
// A line in the Netinfo memo, when the window shows it.
void NetInfoLog(const QString& text);
