#pragma once

#include "reports/ReportTypes.h"

#include <QByteArray>
#include <QDateTime>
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

// The per-user folder of the documents the word-processor and spreadsheet exports hand to the
// desktop, with a trailing "/": below the user's data folder, so it outlives the run and a
// document the user edits and saves there is kept. Empty when the user has no data folder.
QString GetExportFolder();
// How long a document stays in the export folder.
constexpr int kExportFileDays = 30;
// A new, uniquely named empty file in the export folder (made when missing, mode 0700), named after
// the job, or "Rapport" without one, and given the extension. Raises EInOutError when none can be
// made.
QString CreateExportFile(const QString& extension);
// Removes the files of the export folder last changed more than kExportFileDays days before now;
// run at start, so the folder does not grow without end. Sub-folders and links are left alone.
void RemoveOldExportFiles(const QDateTime& now = QDateTime::currentDateTime());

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
