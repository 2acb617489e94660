#pragma once

#include "reports/PdfDocument.h"

#include <QString>
#include <cstdint>
#include <memory>

// Everything one PDF file is written with: its name, its document information, its passwords
// and what happens after it is written. The user's last choices of information and post-export
// actions are loaded at creation and stored when the object is freed; passwords, key length and
// file name are never stored.
class TPdfExportSettings
{
public:
    TPdfExportSettings();
    ~TPdfExportSettings();
    TPdfExportSettings(const TPdfExportSettings&) = delete;
    TPdfExportSettings& operator=(const TPdfExportSettings&) = delete;

    // A new object (loaded as any new one) that takes every field of source.
    static std::unique_ptr<TPdfExportSettings> Copy(const TPdfExportSettings& source);

    TPdfDocumentInfo DocumentInfo;
    std::uint8_t KeyLength = kPdfKeyLengthAes256;
    bool RemoveFile = false;
    bool ViewFile = true;
    bool EMailFile = false;
    // The user's password; a non-empty one switches protection on.
    QString OwnerPassword;
    // The password that opens a protected file.
    QString UserPassword;
    QString FileName;
    bool SaveOnDestroy = true;

    const QString& GetFileName() const { return FileName; }
    void SetFileName(const QString& name) { FileName = name; }
    const QString& GetOwnerPassword() const { return OwnerPassword; }
    void SetOwnerPassword(const QString& password) { OwnerPassword = password; }
    const QString& GetUserPassword() const { return UserPassword; }
    void SetUserPassword(const QString& password) { UserPassword = password; }
    bool GetViewFile() const { return ViewFile; }
    void SetViewFile(bool value) { ViewFile = value; }

    // Whether the user may have files opened in the reader, and e-mailed, as this object found it.
    bool ReaderAvailable() const { return m_readerAvailable; }
    bool SmtpActivated() const { return m_smtpActivated; }

private:
    void Load();
    void Save();

    bool m_readerAvailable = false;
    bool m_smtpActivated = false;
};

// The settings section of the PDF export.
inline const QString kPdfExportSettingsSection = QStringLiteral("PDFExportSettings");
// Whether e-mail goes out by SMTP: the user's e-mail switch.
bool IsSmtpMailActivated();
// The word that opens every protected file the program writes (the user's own password stays
// the owner password). A setting of the PDF export, with the program's word as its default; it is
// never logged or shown.
QString PdfOpenPassword();
// The document that writes the file these settings describe: its name, reader start, protection,
// compression, resolution and information.
void ApplyPdfSettings(const TPdfExportSettings& settings, TPdfDocument& document);
