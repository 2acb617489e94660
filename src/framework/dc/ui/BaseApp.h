#pragma once

#include "framework/dc/ui/DcBaseApp.h"

class TSeRoot;

// Window command telling the main window the application's modified flag was cleared.
constexpr std::uint16_t kCommandModifiedCleared = 5267;

// The last framework layer of the application object: single-file documents of the format before
// the zip documents. Their header is read and checked; their content (form data in the older
// core's format) is not read, so an acceptable one is refused as unreadable (status 12).
class TBaseApp : public TFeBaseApp
{
public:
    using TFeBaseApp::TFeBaseApp;
    ~TBaseApp() override;

    // The Fe start-up, then the storage manager's hooks for older files.
    bool Initialize() override;
    void Teardown() override;

    bool ShowAutoSaveStatus() const { return m_showAutoSaveStatus; }
    void SetShowAutoSaveStatus(bool value) { m_showAutoSaveStatus = value; }

    // The Se operation, then command 5267 to the main window.
    void ClearModified() override;

    // The header of an older document into the metadata; its open status.
    int CheckLegacyDocumentFile(const QString& fileName, TStorageMetaData& metaData);
    // The status of loading an older document into a root: its header's status, 12 for one that
    // would be accepted.
    virtual int OpenDocumentInto(const QString& fileName, TSeRoot* root);
    // The numbered message of an open status.
    virtual void ShowOpenStatus(TProtoRoot* root, int status);

private:
    bool m_showAutoSaveStatus = true;
    bool m_hooksInstalled = false;
};
