#pragma once

#include <QByteArray>
#include <QString>

class TRtfDocument;

// Reads a document of the older word processor into a rich-text document: one paragraph per
// paragraph record, runs in the faces of the document's font table, editor fields as their
// texts. Field and section markers show nothing; the values between them are ordinary text.
// Raises EInOutError when the file cannot be opened.
void ReadWpOldDocument(const QString& path, TRtfDocument& document);
// The document as RTF, for the read-only view and the stored result.
QByteArray WpOldDocumentToRtf(const QString& path);
// Writes the older document at sourcePath as RTF to targetPath.
void ConvertOldDocument(const QString& sourcePath, const QString& targetPath);
