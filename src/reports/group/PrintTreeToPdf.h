#pragma once

#include <QString>
#include <functional>
#include <memory>

class TPdfExportSettings;
class TPrintTreeRoot;

// Sends a file by e-mail through the compose form; true when the mail was sent. The mail library
// installs it; without it nothing is mailed and the send commands stay disabled.
using TSendFileByEmail =
    std::function<bool(const QString& recipient, const QString& fileName, const QString& subject, const QString& body)>;
TSendFileByEmail SetSendFileByEmail(TSendFileByEmail send);
bool HasSendFileByEmail();
// The installed sender's answer; false without one.
bool SendFileByEmail(const QString& recipient, const QString& fileName, const QString& subject, const QString& body);

// Writes the chosen items of the tree into the one PDF file the settings name: the pages of the
// printer driver first, then those of the PDF export method, which continues the same file. It
// may hand the settings to the export method, and then clears the caller's reference. When the
// settings ask, the file this run wrote is mailed to the parent company and, once the mail went,
// removed. Raises EPdfDocumentError, naming the file and the cause, when the file cannot be begun
// or written; nothing is left at the target then.
void PrintTreeToPdf(TPrintTreeRoot& tree, std::unique_ptr<TPdfExportSettings>& settings);
