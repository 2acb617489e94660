#pragma once

#include "framework/ProtoRoot.h"

#include <cstdint>

// The document type of report documents of the older page-printing layer.
constexpr std::uint8_t kPSReportDocType = 18;
// What a report document tells its monitors; the value is always 0.
constexpr int kPSReportRequestExport = 1;
constexpr int kPSReportRequestPrint = 2;

// A report document of the older page-printing layer. Its monitor shows the preview and does the
// export and printing; the application's export-report and print actions reach it through here.
// It belongs to no document file, so its root id is -1 wherever it hangs.
class TProtoPSReportDocument : public TProtoEngine
{
public:
    TProtoPSReportDocument();

    int RootId() const override { return -1; }

    void RequestExport();
    void RequestPrint();
};
