#pragma once

#include "System/Base/MessageService.h"
#include "System/Base/ZolSettings.h"
#include "common/RecordingDialogs.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "platform/secrets/SecretStore.h"

#include <memory>

namespace mailtest {

// Settings, a secret store in memory, the message file and dialogs and messages that record, for
// the life of one case.
struct MailSettingsRun
{
    std::shared_ptr<vntest::RecordingMessages> messages = std::make_shared<vntest::RecordingMessages>();
    vntest::RecordingDialogs dialogs;

    MailSettingsRun()
    {
        vntest::UseBuildProgramDir();
        InitMessages(QStringLiteral("VN"), 1044, false);
        InitCommonSettings(QStringLiteral("Tarvesk"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        // The user's settings outlive a case; each starts without mail settings.
        for (const char* section : {"SMTP", "Email"})
            TZOLSettings::GetInstance().EraseSection(QLatin1String(section), false);
        vn::SecretStore::SetInstance(std::make_unique<vn::MemorySecretStore>());
        SetMessageHandler(messages);
        SetMessageDialogs(&dialogs);
    }
    ~MailSettingsRun()
    {
        SetMessageDialogs(nullptr);
        SetMessageHandler(nullptr);
        vn::SecretStore::SetInstance(nullptr);
        TZOLSettings::FreeInstance();
    }
    MailSettingsRun(const MailSettingsRun&) = delete;
    MailSettingsRun& operator=(const MailSettingsRun&) = delete;

    TZOLSettings& Settings() const { return TZOLSettings::GetInstance(); }
};

} // namespace mailtest
