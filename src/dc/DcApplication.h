#pragma once

#include <QString>
#include <cstdint>

class TStorageMetaData;

// Window command that opens a forms-engine form instance; its LParam is a new TDcFormCommandRecord
// that the handler of the command owns.
constexpr std::uint16_t kCommand5210 = 5210;

struct TDcFormCommandRecord
{
    std::int32_t RootId = -1;
    QString FormId; // at most 255 characters
    std::int32_t Instance = 0;
};

// Gives the captions of forms in the document overview and decides which query documents a form
// document accepts. Installed by the product; without one the overview shows the form id only.
class IDcFormCaptions
{
public:
    virtual ~IDcFormCaptions() = default;
    virtual QString FormCaption(const QString& formId) = 0;
    virtual bool AcceptsQueryForm(const QString& formId) = 0;
};

// What the document roots and form documents of the forms engine ask of the application object.
// The DC application layer implements it and installs itself while it exists.
class IDcApplication
{
public:
    virtual ~IDcApplication() = default;
    virtual bool UsesDcEngine() = 0;
    // The settings' choice to save the form data as form-data XML as well.
    virtual bool DuzoSettingsValue() const = 0;
    // nullptr until the product installs one.
    virtual IDcFormCaptions* FormCaptions() const = 0;
    // The overview's hooks for a root, a form id and a VLM; empty in the framework.
    virtual void DcHook52(int rootId) = 0;
    virtual void DcHook53(int rootId, int vlmId) = 0;
    virtual void DcHook54(const QString& formId) = 0;
    // The open status of an older document's header: 0 accepted, 3 too old, 4 too new, 6 other
    // owner, 20 another application.
    virtual int CheckDocumentVersion(const TStorageMetaData& metaData, const QString& ownerCode) = 0;
};

// nullptr while no DC application object exists.
IDcApplication* DcApplication();
void SetDcApplication(IDcApplication* application);
