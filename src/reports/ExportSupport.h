#pragma once

#include "reports/ReportTypes.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class TZolReport;

// The style bits of a report font.
constexpr std::uint8_t kFontBoldBit = 1;
constexpr std::uint8_t kFontItalicBit = 2;
constexpr std::uint8_t kFontUnderlineBit = 4;

// What the word-processor and spreadsheet exports share: the report they export, the run they
// open, the save dialog and the writing of the file.

// The container's first report built of print objects, generated, when it has pages; otherwise
// message 5000 (unless the report asks for silence) and none.
std::shared_ptr<TZolReport> ReportToExport(IRendableReportContainer* container);

// Writes the bytes into the file, replacing it only once all of them are written; message 5001
// with the file name when that fails. Answers whether the file was written.
bool WriteExportFile(const QString& fileName, const QByteArray& bytes);
// Message 5001 for the file.
void ShowCannotOpenFile(const QString& fileName);

// The save dialog of an export: the manager's job file name with the extension proposed, no
// initial folder. False when cancelled or when no dialogs are installed.
bool AskExportFileName(const QString& title, const QString& defaultExt, const QString& filter, QString& fileName);

// Begins an export run of the method when none is open, and ends the one it began on leaving.
class TExportRun
{
public:
    TExportRun(IExportFilter& method, const std::shared_ptr<IExportOptions>& options);
    ~TExportRun();
    TExportRun(const TExportRun&) = delete;
    TExportRun& operator=(const TExportRun&) = delete;

private:
    IExportFilter& m_method;
    bool m_began = false;
};
