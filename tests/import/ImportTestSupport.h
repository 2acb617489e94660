#pragma once

// A group document with a company list, the company-file reader installed, and recorders of what
// the import shows and asks: group messages as "number parameter", questions through the group
// question script, message-service messages (the number check's warning) by number, messages
// shown by tag by caption, and the
// input boxes by caption with scripted answers.

#include "common/DialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "group/CompanyListTestSupport.h"

#include "System/Base/DateRules.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"
#include "clientregister/ClientRegisterLibrary.h"
#include "clientregister/SsnRules.h"
#include "group/GroupMessages.h"
#include "import/ImportLibrary.h"
#include "import/ImportPrompts.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"
#include "platform/Text8.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace importtest {

// What one import showed and asked.
class ImportRecorder
{
public:
    ImportRecorder()
    {
        vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian);
        GetDateRules().Load(1044, vntest::BuildProgramDir());
        RegisterClientRegister();
        SsnRules().SetLocale(1044);
        SetMessageHandler(Service);
        RegisterImport();
        m_previousMessages = SetGroupMessageHandler([this](const TGroupMessage& message) {
            // A message that names more than one thing: its further parameters after "|".
            QString entry = QStringLiteral("%1 %2").arg(message.Number).arg(message.Parameter).trimmed();
            for (const QString& more : message.MoreParameters)
                entry += u'|' + more;
            Messages << entry;
        });
        m_previousText = SetGroupMessageTextProvider([](int number) { return QStringLiteral("m%1").arg(number); });
        TImportPrompts prompts;
        prompts.AskText = [this](const QString& caption, const QString& prompt, int maxLength, QString& value) {
            Inputs << caption + u'|' + prompt + u'|' + QString::number(maxLength);
            if (Answers.isEmpty())
                return false;
            value = Answers.takeFirst();
            return !value.isEmpty();
        };
        m_previousPrompts = SetImportPrompts(std::move(prompts));
    }
    ~ImportRecorder()
    {
        SetImportPrompts(std::move(m_previousPrompts));
        SetGroupMessageTextProvider(std::move(m_previousText));
        SetGroupMessageHandler(std::move(m_previousMessages));
        SetMessageHandler(nullptr);
        SetSsnNormalizer(nullptr);
    }

    // The numbers of the group messages and the message-service messages, in order of kind.
    QList<int> MessageNumbers() const
    {
        QList<int> numbers;
        for (const QString& entry : Messages)
            numbers << entry.section(u' ', 0, 0).toInt();
        return numbers;
    }

    // Messages shown by tag through the message service, by caption.
    vntest::DialogLog Dialogs;
    std::shared_ptr<vntest::RecordingMessages> Service = std::make_shared<vntest::RecordingMessages>();
    grouptest::QuestionScript Questions{kGroupAnswerYes};
    QStringList Messages;
    QStringList Inputs;
    // Answers of the input boxes, in order; an empty answer or none cancels.
    QStringList Answers;

private:
    TGroupMessageHandler m_previousMessages;
    TGroupMessageTextProvider m_previousText;
    TImportPrompts m_previousPrompts;
};

// Writes `lines` (joined by CR LF) in code page 850 into `folder`; returns the path.
inline QString WriteSieFile(const QString& folder, const QString& name, const QStringList& lines,
                            vn::CodePage codePage = vn::CodePage::Dos850)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(vn::ToText8(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), codePage));
    return path;
}

// The SIE fixtures written by other accounting programs.
inline QString SieFixturesDir()
{
    return vntest::SharedFixturesDir() + QStringLiteral("/sie");
}

} // namespace importtest
