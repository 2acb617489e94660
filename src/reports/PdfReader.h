#pragma once

#include <QString>

// The desktop's PDF reader: found through the desktop's default application for PDF files
// ("xdg-mime query default application/pdf" and the program of that desktop entry) and started
// with the file as its one argument, never through a shell. The routines report through numbered
// messages and never raise.

// Opens the file in the default PDF reader: information 1104 when the file is missing, 1107 when
// it vanished before the reader was asked, 1106 when there is no reader, error 1105 when the
// reader could not be started, error 1108 when the desktop could not be asked.
void ShowPdfFile(const QString& fileName);
// The program of the desktop's default application for files of the MIME type; empty when there
// is none or the desktop could not be asked.
QString GetDefaultProgramFor(const QString& mimeType);
// The name the desktop shows for that application (its entry's "Name"); empty when there is none.
QString GetDefaultApplicationName(const QString& mimeType);
// The program of the default PDF reader; empty when there is none.
QString GetDefaultPdfReader();
bool IsPdfReaderAvailable();
// There is no Adobe Reader on this desktop: false.
bool IsAdobeReaderDefault();
// Empty: there is no Adobe Reader here.
QString GetAdobeReaderVersion();
