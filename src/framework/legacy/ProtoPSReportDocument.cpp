/*
 * Turns requests to export or print a report into observer notifications; the observers do the
 * actual work.
 */
#include "framework/legacy/ProtoPSReportDocument.h"

TProtoPSReportDocument::TProtoPSReportDocument() : TProtoEngine(10, 10)
{
    SetDocType(kPSReportDocType);
}

void TProtoPSReportDocument::RequestExport()
{
    NotifyObservers(kPSReportRequestExport, 0);
}

void TProtoPSReportDocument::RequestPrint()
{
    NotifyObservers(kPSReportRequestPrint, 0);
}
