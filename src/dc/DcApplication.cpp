/*
 * Keeps one process-wide application pointer; replacing it deletes nothing.
 */
#include "dc/DcApplication.h"

namespace {
IDcApplication* g_dcApplication = nullptr;
} // namespace

IDcApplication* DcApplication()
{
    return g_dcApplication;
}

void SetDcApplication(IDcApplication* application)
{
    g_dcApplication = application;
}
