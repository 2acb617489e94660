#pragma once

#include "reports/ExportMethod.h"

#include <QByteArray>
#include <QString>

class TZolReport;

// Writes a report's pages as one flowing Rich Text Format document: page size and margins, the
// first and the running header and footer, page-number fields and tab-aligned texts. It reads the
// report's print objects, not drawn pages, so a word processor gets editable text.
class TExportRtf : public TExportMethod
{
public:
    TExportRtf();

    // Asks for a file name and writes the container's first report into it.
    void Export(const std::shared_ptr<IRendableReportContainer>& container,
                const std::shared_ptr<IExportOptions>& options) override;
    QString GetCaption() override;
    QString GetCategory() override;
};

// "RTF".
QString GetRtfExportMethodName();

// Writes the container's first report into the file, replacing it: message 5000 (unless the report
// keeps quiet) when there is nothing to export, 5001 when the file cannot be written. Answers
// whether the file was written.
bool WriteRtfFile(IRendableReportContainer* container, const QString& fileName);
// The RTF text of a generated report with pages. Texts go out in Windows-1252; a character the
// code page lacks is written as its Unicode escape.
QByteArray RtfDocument(TZolReport& report);
