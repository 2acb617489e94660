#include "dc/ui/BaseApp.h"

#include "framework/AutoWrite.h"
#include "framework/DefaultStorageManager.h"
#include "dc/LegacyDocument.h"
#include "framework/legacy/LegacyStream.h"
#include "System/Base/storage/StorageMetaData.h"

#include <QFile>

TBaseApp::~TBaseApp()
{
    TBaseApp::Teardown();
}

bool TBaseApp::Initialize()
{
    if (!TFeBaseApp::Initialize())
        return false;
    TDocumentStorageHooks& hooks = DocumentStorageHooks();
    hooks.CheckLegacyDocumentFile = [this](const QString& fileName, TStorageMetaData& metaData) {
        return CheckLegacyDocumentFile(fileName, metaData);
    };
    hooks.OpenDocumentInto = [this](const QString& fileName, TSeRoot* root) { return OpenDocumentInto(fileName, root); };
    m_hooksInstalled = true;
    return true;
}

void TBaseApp::Teardown()
{
    const bool ending = m_hooksInstalled;
    if (m_hooksInstalled) {
        m_hooksInstalled = false;
        DocumentStorageHooks().CheckLegacyDocumentFile = nullptr;
        DocumentStorageHooks().OpenDocumentInto = nullptr;
    }
    TFeBaseApp::Teardown();
    // A normal end leaves no auto-save file behind, also none of another program version that
    // recovery passed over; only a crash leaves them for the next start.
    if (ending)
        DeleteAutoSaveFiles();
}

void TBaseApp::ClearModified()
{
    TFeBaseApp::ClearModified();
    SendRequest(nullptr, kWmCommand, 0, kCommandModifiedCleared);
}

int TBaseApp::CheckLegacyDocumentFile(const QString& fileName, TStorageMetaData& metaData)
{
    return CheckLegacyDocument(fileName, &metaData);
}

int TBaseApp::OpenDocumentInto(const QString& fileName, TSeRoot*)
{
    TStorageMetaData metaData;
    std::unique_ptr<TGloBufStream> stream;
    SetReadingDocument(true);
    const int status = OpenLegacyDocument(fileName, stream, metaData, true);
    SetReadingDocument(false);
    // The content holds the form data in the older core's format, which this program cannot read.
    return status == kOpenAccepted ? kOpenReadFailed : status;
}

void TBaseApp::ShowOpenStatus(TProtoRoot* root, int status)
{
    ::ShowOpenStatus(root, status);
}
