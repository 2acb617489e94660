#pragma once

#include "reports/ExportMethod.h"

// Hands a report to the desktop's word processor: the report is written as RTF into a new file of
// the program's temporary folder, which the desktop's program for RTF opens. The file stays until
// the program ends, since that program reads it after the export has returned.
class TExportWord : public TExportMethod
{
public:
    TExportWord();

    void Export(const std::shared_ptr<IRendableReportContainer>& container,
                const std::shared_ptr<IExportOptions>& options) override;
    QString GetCaption() override;
    QString GetCategory() override;
};

// "WORD".
QString GetWordExportMethodName();

// The export itself: message 5000 when there is nothing to export, warning 1104 when the desktop
// has no program for RTF files, 5001 when the file cannot be written.
void ExportToWord(IRendableReportContainer* container);
