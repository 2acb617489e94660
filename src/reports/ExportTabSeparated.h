#pragma once

#include "reports/ExportMethod.h"

#include <QByteArray>
#include <QString>

class QIODevice;
class TZolReport;

// The body of a report as tab-separated lines, one a row, ready for a spreadsheet: into a file
// ("TABFILE") or onto the clipboard ("TABCLIPBOARD"). Numbers lose their digit-group blanks on the
// way so that a spreadsheet reads them as numbers.
class TExportTabSeparatedFile : public TExportMethod
{
public:
    TExportTabSeparatedFile();

    void Export(const std::shared_ptr<IRendableReportContainer>& container,
                const std::shared_ptr<IExportOptions>& options) override;
    QString GetCaption() override;
    QString GetCategory() override;
};

class TExportTabSeparatedInClipboard : public TExportMethod
{
public:
    TExportTabSeparatedInClipboard();

    void Export(const std::shared_ptr<IRendableReportContainer>& container,
                const std::shared_ptr<IExportOptions>& options) override;
    QString GetCaption() override;
    QString GetCategory() override;
};

// "TABFILE" and "TABCLIPBOARD".
QString GetTabFileExportMethodName();
QString GetTabClipboardExportMethodName();

// Writes the text of the container's first report into the stream: message 5000 (unless the
// report keeps quiet) and false when there is nothing to export.
bool WriteTabSeparated(IRendableReportContainer* container, QIODevice& stream);
// The lines of a generated report's body rows, empty rows left out, each ending in CR LF; texts in
// Windows-1252, a character the code page lacks as "?".
QByteArray TabSeparatedText(TZolReport& report);
// The text without its blanks when it is a number written in digit groups (single blanks or
// non-breaking spaces between digits, at most one decimal separator of the user's settings, a
// minus only in front); any other text unchanged.
QString NormalizeNumberText(const QString& text);
