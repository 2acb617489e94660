#pragma once

#include "reports/ExportMethod.h"

// Hands a report to the desktop's word processor: the report is written as RTF into a new file,
// which the desktop's program for RTF opens; without such a program the file is kept in the
// user's output folder and the user is told where.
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

// The export itself: message 5000 when there is nothing to export, 5001 when the file cannot be
// written, 10761 with the file's place when the desktop has no program for RTF files.
void ExportToWord(IRendableReportContainer* container);
