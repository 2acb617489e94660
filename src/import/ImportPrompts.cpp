/*
 * Keeps one set of user-interface callbacks for the whole program, looked up at each call, so that
 * a newly installed set takes effect at once.
 */
#include "import/ImportPrompts.h"

#include "platform/Log.h"

namespace {

TImportPrompts& InstalledPrompts()
{
    static TImportPrompts prompts;
    return prompts;
}

} // namespace

TImportPrompts SetImportPrompts(TImportPrompts prompts)
{
    TImportPrompts previous = std::move(InstalledPrompts());
    InstalledPrompts() = std::move(prompts);
    return previous;
}

bool AskImportText(const QString& caption, const QString& prompt, int maxLength, QString& value)
{
    if (!InstalledPrompts().AskText) {
        vn::LogLine(QStringLiteral("AskImportText: no input box is installed; \"%1\" was not asked").arg(caption));
        return false;
    }
    // A confirmed text of blanks counts as cancelled, although value may have changed by then; an
    // accepted text is passed on untrimmed.
    return InstalledPrompts().AskText(caption, prompt, maxLength, value) && !value.trimmed().isEmpty();
}

TImportBusyCursor::TImportBusyCursor()
{
    if (InstalledPrompts().ShowBusy)
        InstalledPrompts().ShowBusy();
}

TImportBusyCursor::~TImportBusyCursor()
{
    if (InstalledPrompts().RestoreBusy)
        InstalledPrompts().RestoreBusy();
}
