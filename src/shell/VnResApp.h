#pragma once

#include "framework/DataApi.h"
#include "dc/ui/BaseApp.h"

#include <QString>
#include <QStringList>

// Window command 10000: the record it carries names a form page and an instance to show.
constexpr std::uint16_t kCommandShowFormPage = 10000;

// Window commands 5285 and 5286: the record they carry names a form instance of the current
// document to look up or to delete.
constexpr std::uint16_t kCommandLookUpFormInstance = 5285;
constexpr std::uint16_t kCommandDeleteFormInstance = 5286;
// The form kind of data-entry forms; only their instances are looked up or deleted.
constexpr std::uint16_t kDataEntryFormKind = 7;

// The record of commands 5285 and 5286, owned by the sender.
struct TFormInstanceRecord
{
    QString FormName; // at most 18 characters
    int Instance = 0;
};

// The record of command 10000, owned by the sender.
struct TShowFormPageRecord
{
    QString PageId; // at most 22 characters
    int Instance = 0;
};

// The product layer between the framework and the group program's application object: it reads
// the settings of the "/U" user, answers the product's window commands and declares the product
// operations the application object fills.
class TVnResApp : public TBaseApp
{
public:
    TVnResApp(const QString& applicationCode, const QString& productKey, const QString& companyKey,
              const QStringList& parameters = ProgramParameters());

    // The framework's commands first, then 5121, 5285, 5286, 9991 to 9999 and 10000.
    void HandleCommand(TMessage& message) override;

    // ---- product operations ----
    // The open form instance of a form page; nullptr when the page, its form or the instance is
    // not there. pageKind is 1 or 2; the sizes are those a modal page runs with.
    virtual TObject* FindFormOfPage(const QString& page, int instance, int& pageKind, int& pageNumber,
                                    int& width, int& height, QString& formName) = 0;
    virtual int ExecDocumentModal(TProtoGroup* document, std::intptr_t viewParameter) = 0;
    virtual void ShowAboutBox() = 0;
    // True when the product shows the form itself; no interception here.
    virtual bool InterceptShowForm(const QString& /*formName*/, int /*instance*/) { return false; }
    virtual TProtoRoot* OpenGroupFile(const QString& fileName, const QString& folder, const QString& clientId) = 0;
    virtual void TestPrint() = 0;
    // True when the command was handled.
    virtual bool ActivePageCommand(bool preview) = 0;
    virtual void ShowFormPage(const QString& page, int instance, bool docked) = 0;
    virtual void TransferToYearEnd() = 0;
    virtual void StartClientRegister() = 0;
    // True when the open documents may be closed.
    virtual bool CloseDocumentQuery() = 0;
    virtual void NewPeriod(TProtoRoot* document) = 0;
    // True when the program may end.
    virtual bool ExitQuery() = 0;
    virtual void PostCommandId(int command) = 0;
    virtual void ExportGroupTotalToText() = 0;
    // True when an accepted update needs the program to end.
    virtual bool CheckForUpdates() = 0;
    virtual void OpenRecentFile(int commandId) = 0;

protected:
    QString SettingsUserName() const override { return m_settingsUser; }

private:
    // The value path of the record's form instance in the current document; false when the form
    // is not a data-entry form of the package, no document is current or the instance is not there.
    bool LocateFormInstance(const TFormInstanceRecord& record, TValuePath& path);

    QString m_settingsUser;
};
