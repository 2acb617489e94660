/*
 * Routes help requests to the one installed provider, or to a fallback handler when there is none;
 * both sit in a single process-wide state that the static methods share without a lock.
 */
#include "System/Base/HelpSystem.h"

namespace {

struct THelpState
{
    std::shared_ptr<IHelpSystemProvider> installed;
    std::function<void(const QString&)> unhandled;
};

// Built at the first call, so code that runs during the static initialisation of another file can
// already register here.
THelpState& State()
{
    static THelpState state;
    return state;
}

} // namespace

void THelpSystem::ShowTopic(const QString& topicName)
{
    // A copy keeps the help system alive while it works, even if the request replaces it.
    const std::shared_ptr<IHelpSystemProvider> installed = State().installed;
    if (installed)
        installed->ShowTopic(topicName);
    else if (State().unhandled)
        State().unhandled(topicName);
}

void THelpSystem::SetHelpSystem(std::shared_ptr<IHelpSystemProvider> helpSystem)
{
    State().installed = std::move(helpSystem);
}

bool THelpSystem::HasTopic(const QString& topicName)
{
    const std::shared_ptr<IHelpSystemProvider> installed = State().installed;
    return installed && installed->GetTopicId(topicName) >= 0;
}

bool THelpSystem::IsInstalled()
{
    return State().installed != nullptr;
}

void THelpSystem::SetUnhandledHelpHandler(std::function<void(const QString& topicName)> handler)
{
    State().unhandled = std::move(handler);
}

const QString& FormTypeLetters()
{
    static const QString letters = QChar(0) + QStringLiteral("BFGUSALKOCJRNHYQPTDZXME");
    return letters;
}

void ShowHelpTopicId(std::uint8_t pageNumber, std::uint8_t formType)
{
    // Form type 3 with page 12 gives "G12"; a type of 24 or more takes the null character, as type
    // 0 does.
    const QChar letter = formType < FormTypeLetters().size() ? FormTypeLetters()[formType] : QChar(0);
    THelpSystem::ShowTopic(letter + QString::number(pageNumber));
}
