/*
 * Carries the choices for one PDF file between the settings store and the document. Load runs at
 * construction and Save at destruction, both through PdfSettingsStore, which gives null until the
 * store is set up; ApplyPdfSettings copies the values into a TPdfDocument. Load also notes whether
 * a reader and SMTP are available, and these two flags limit the post-export choices and decide
 * which of them Save writes back.
 */
#include "reports/PdfExportSettings.h"

#include "reports/PdfReader.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "platform/Log.h"

namespace {

const QString kAuthor = QStringLiteral("Author");
const QString kKeyWords = QStringLiteral("KeyWords");
const QString kSubject = QStringLiteral("Subject");
const QString kTitle = QStringLiteral("Title");
const QString kViewFile = QStringLiteral("ViewFile");
const QString kEMailFile = QStringLiteral("EMailFile");
const QString kRemoveFile = QStringLiteral("RemoveFile");
const QString kOpenPassword = QStringLiteral("OpenPassword");
const QString kDefaultOpenPassword = QStringLiteral("kopmelav");

// The settings store; none before the program set it up (the values then keep their defaults and
// nothing is stored).
TZOLSettings* PdfSettingsStore()
{
    return TZOLSettings::IsInitialized() ? &TZOLSettings::GetInstance() : nullptr;
}

QString ReadText(TZOLSettings& store, const QString& name)
{
    QString value;
    store.ReadString(kPdfExportSettingsSection, name, value, false);
    return value;
}

} // namespace

bool IsSmtpMailActivated()
{
    TZOLSettings* store = PdfSettingsStore();
    return store && store->ReadBool(QStringLiteral("SMTP"), QStringLiteral("Activated"), false, false);
}

QString PdfOpenPassword()
{
    TZOLSettings* store = PdfSettingsStore();
    // Holds the default from the start, so that a caller gets it also when there is no store.
    QString word = kDefaultOpenPassword;
    if (store)
        store->ReadString(kPdfExportSettingsSection, kOpenPassword, word, false, kDefaultOpenPassword);
    return word;
}

TPdfExportSettings::TPdfExportSettings()
{
    Load();
}

TPdfExportSettings::~TPdfExportSettings()
{
    if (!SaveOnDestroy)
        return;
    // Storing the user's choices must not stop the export that used them.
    try {
        // A destructor must not let an exception out, since that would end the program; a failure
        // is logged instead.
        Save();
    } catch (...) {
        vn::LogCaughtError(QStringLiteral("TPdfExportSettings.Destroy"));
    }
}

void TPdfExportSettings::Load()
{
    // The time this object was created, not the time the file is written.
    DocumentInfo.CreationDate = QDateTime::currentDateTime();
    DocumentInfo.Creator = ApplicationTitle() + u' ' + GetZOLGlobal().VersionText();
    // Asked once and kept, so that Load and Save go by the same answer even if the reader or the
    // SMTP switch changes in between.
    m_readerAvailable = IsPdfReaderAvailable();
    m_smtpActivated = IsSmtpMailActivated();
    if (TZOLSettings* store = PdfSettingsStore()) {
        DocumentInfo.Author = ReadText(*store, kAuthor);
        DocumentInfo.Keywords = ReadText(*store, kKeyWords);
        DocumentInfo.Subject = ReadText(*store, kSubject);
        DocumentInfo.Title = ReadText(*store, kTitle);
        ViewFile = store->ReadBool(kPdfExportSettingsSection, kViewFile, false, true);
        EMailFile = store->ReadBool(kPdfExportSettingsSection, kEMailFile, false, false);
        RemoveFile = store->ReadBool(kPdfExportSettingsSection, kRemoveFile, false, false);
    }
    // Comes after reading, so it overrules the stored choice. With ViewFile stored as true and no
    // reader, the field becomes false here, and Save skips the key, so the stored true survives.
    if (!m_readerAvailable)
        ViewFile = false;
    // Removing the file is tied to mailing it: without SMTP both are off.
    if (!m_smtpActivated) {
        EMailFile = false;
        RemoveFile = false;
    }
}

// A choice the user could not make here (no reader, no SMTP) leaves the stored one alone.
void TPdfExportSettings::Save()
{
    TZOLSettings* store = PdfSettingsStore();
    if (!store)
        return;
    store->WriteString(kPdfExportSettingsSection, kAuthor, false, DocumentInfo.Author);
    store->WriteString(kPdfExportSettingsSection, kKeyWords, false, DocumentInfo.Keywords);
    store->WriteString(kPdfExportSettingsSection, kSubject, false, DocumentInfo.Subject);
    store->WriteString(kPdfExportSettingsSection, kTitle, false, DocumentInfo.Title);
    if (m_readerAvailable)
        store->WriteBool(kPdfExportSettingsSection, kViewFile, false, ViewFile);
    if (m_smtpActivated) {
        store->WriteBool(kPdfExportSettingsSection, kEMailFile, false, EMailFile);
        store->WriteBool(kPdfExportSettingsSection, kRemoveFile, false, RemoveFile);
    }
}

std::unique_ptr<TPdfExportSettings> TPdfExportSettings::Copy(const TPdfExportSettings& source)
{
    // The constructor has already run Load, so the fields are overwritten one by one; a field
    // added to the class must be added here too. The two availability flags stay as the new object
    // found them. With SaveOnDestroy set, source and copy both store their values, and the one
    // destroyed later has the last word.
    auto copy = std::make_unique<TPdfExportSettings>();
    copy->DocumentInfo = source.DocumentInfo;
    copy->KeyLength = source.KeyLength;
    copy->RemoveFile = source.RemoveFile;
    copy->ViewFile = source.ViewFile;
    copy->EMailFile = source.EMailFile;
    copy->OwnerPassword = source.OwnerPassword;
    copy->UserPassword = source.UserPassword;
    copy->FileName = source.FileName;
    copy->SaveOnDestroy = source.SaveOnDestroy;
    return copy;
}

void ApplyPdfSettings(const TPdfExportSettings& settings, TPdfDocument& document)
{
    // Call this before BeginDoc, which reads the file name and the resolution. EMailFile and
    // RemoveFile have no counterpart in the document and remain with the settings.
    document.AutoLaunch = settings.ViewFile;
    document.FileName = settings.FileName;
    // The owner password alone decides: a user password without one leaves the file unprotected.
    document.ProtectionEnabled = !settings.OwnerPassword.isEmpty();
    document.OwnerPassword = settings.OwnerPassword;
    document.UserPassword = settings.UserPassword;
    document.Resolution = kPdfResolution;
    document.KeyLength = settings.KeyLength;
    document.FlateCompression = true;
    document.Permissions = kPdfAllPermissions;
    document.DocumentInfo = settings.DocumentInfo;
}
