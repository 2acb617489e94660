#pragma once

#include "reports/ReportTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

class TPrnTextObj;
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

// The text an export writes for a text object: a text whole, even where the page cuts it to its
// column; anything else as the page shows it.
QString ExportedText(const TPrnTextObj& object);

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
// A new empty file in the user's output folder (the PDF folder of the settings, made when
// missing), named after the job with the extension, " (2)", " (3)"... added before it when the
// name is taken: a file the user keeps and finds again. Raises EInOutError when none can be made.
QString CreateKeptExportFile(const QString& extension);

// The program that opens documents of a MIME type: the desktop's default for the type (opened
// through the desktop), else the office suite's starter on the path (started with the file), else
// none (an empty program).
struct TDocumentOpener
{
    QString Program;
    bool ByDesktop = false;
};
TDocumentOpener FindDocumentOpener(const QString& mimeType);

// Where a word-processor or spreadsheet export is written: the export folder when the desktop
// or the office suite has a program for the type (FindDocumentOpener), which opens it at once;
// else the user's output folder.
QString CreateHandedOverFile(const QString& mimeType, const QString& extension);
// Hands the written file to the program FindDocumentOpener names for the type. Without one,
// information 10761 says where the file is and which kind of program would open it; when the
// program cannot be started or the desktop fails to open it, information 10762 says where it is.
void HandOverExportFile(const QString& fileName, const QString& mimeType, const QString& kindName);
// Removes the files of the export folder last changed more than kExportFileDays days before now;
// run at start, so the folder does not grow without end. Sub-folders and links are left alone.
void RemoveOldExportFiles(const QDateTime& now = QDateTime::currentDateTime());

// The name an export proposes for its file, without extension: the job's file name when a report
// titles the job; otherwise, the job bearing only the program's title, the current group's name,
// so that the user finds the file by the group it was made of (the job's file name without one).
QString ExportFileTitle();

// The save dialog of an export: ExportFileTitle with the extension proposed, in the user's output
// folder. False when cancelled or when no dialogs are installed.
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
