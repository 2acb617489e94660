/*
 * Passes log lines to the one registered sink, which is borrowed and has to be replaced or set to
 * nullptr before it is freed; without it only DebugWindowLog still writes, to the program log.
 */
#include "framework/DebugWindowLog.h"

#include "platform/Log.h"

namespace {
IDebugWindowLogSink* g_debugWindowSink = nullptr;
}

void SetDebugWindowLogSink(IDebugWindowLogSink* sink)
{
    g_debugWindowSink = sink;
}

IDebugWindowLogSink* DebugWindowLogSink()
{
    return g_debugWindowSink;
}

void DebugWindowLog(const QString& text)
{
    vn::LogLine(text);
    if (g_debugWindowSink)
        g_debugWindowSink->AddMessageLine(text);
}

void ConversionLog(const QString& text)
{
    if (g_debugWindowSink)
        g_debugWindowSink->AddConversionLine(text);
}

void NetInfoLog(const QString& text)
{
    if (g_debugWindowSink)
        g_debugWindowSink->AddNetInfoLine(text);
}
