#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// An installed help system: shows the page of a topic and answers topic ids.
class IHelpSystemProvider
{
public:
    virtual ~IHelpSystemProvider() = default;
    virtual void ShowTopic(const QString& topicName) = 0;
    // The id of the first topic of that name; -1 when there is none.
    virtual std::int32_t GetTopicId(const QString& topicName) = 0;
};

// The one entry point of every help request. Callers pass topic names: dialogs fixed names
// ("DLG_PrintOut", "SystemInformation"), messages their help topic ("INFO_10029"), pages of
// data-entry forms their form letter and page number ("G12").
class THelpSystem
{
public:
    // Hands the name to the installed help system; without one to the unhandled-help handler,
    // if any; else the request is dropped.
    static void ShowTopic(const QString& topicName);
    // Replaces the installed help system (none: nullptr); the previous one is released.
    static void SetHelpSystem(std::shared_ptr<IHelpSystemProvider> helpSystem);
    static bool IsInstalled();
    // Whether the installed help system lists the topic; false without one.
    static bool HasTopic(const QString& topicName);
    static void SetUnhandledHelpHandler(std::function<void(const QString& topicName)> handler);
};

// The letters of the legacy form types 0..23: type 0 has the character of code 0, types 1..23
// the letters B F G U S A L K O C J R N H Y Q P T D Z X M E.
const QString& FormTypeLetters();

// Shows the help of a data-entry form page: the form type's letter followed by the page number
// ("B7" for form type 1, page 7).
void ShowHelpTopicId(std::uint8_t pageNumber, std::uint8_t formType);
