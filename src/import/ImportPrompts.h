#pragma once

#include <QString>
#include <functional>

// What the company-file import asks of the user interface: a one-line input box and the
// hourglass. The windows library installs them at start-up; until then an input box counts as
// cancelled and no cursor is shown.
struct TImportPrompts
{
    // Caption, prompt, maximum length, the text (in and out); true when confirmed with a
    // non-empty text.
    std::function<bool(const QString& caption, const QString& prompt, int maxLength, QString& value)> AskText;
    std::function<void()> ShowBusy;
    std::function<void()> RestoreBusy;
};

// Installs the prompts and returns the previous ones.
TImportPrompts SetImportPrompts(TImportPrompts prompts);

// Asks for a text that may not be empty; false when cancelled or nothing can ask.
bool AskImportText(const QString& caption, const QString& prompt, int maxLength, QString& value);

// The hourglass for the life of the object, restored however the work ends.
class TImportBusyCursor
{
public:
    TImportBusyCursor();
    ~TImportBusyCursor();
    TImportBusyCursor(const TImportBusyCursor&) = delete;
    TImportBusyCursor& operator=(const TImportBusyCursor&) = delete;
};
