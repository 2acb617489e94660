/*
 * Keeps file names in m_files, most recent at index 0, and passes changes on to the menu and the
 * settings. AddRecentFile alters the list and the menu but stores nothing; the caller follows it
 * with SaveRecentFiles. ItemClicked announces a choice by a posted command and then by the
 * handler.
 */
#include "framework/ui/LegacyMRUFileList.h"

#include "framework/DefaultStorageManager.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/ui/WindowManager.h"
#include "System/Base/ZolSettings.h"
#include "platform/Messages.h"

namespace legacy {

TMRUFileList::TMRUFileList(QObject* owner) : ::TMRUFileList(owner)
{
}

void TMRUFileList::AddRecentFile(const QString& name)
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        if (m_files[i].compare(name, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    // A match keeps the spelling it was first stored with and just changes place.
    if (found >= 0)
        m_files.move(found, 0);
    else
        m_files.prepend(name);
    while (m_files.size() > Maximum())
        m_files.removeLast();
    if (!m_updating)
        RebuildMenu();
}

bool TMRUFileList::SaveRecentFiles()
{
    if (AutoSaveKey().isEmpty() || !TZOLSettings::IsInitialized())
        return false;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    // Erased first, because a shorter list would leave old keys behind: going from five files to
    // three, F3 and F4 would survive.
    settings.EraseSection(AutoSaveKey(), false);
    for (qsizetype i = 0; i < m_files.size(); ++i)
        settings.WriteString(AutoSaveKey(), u'F' + QString::number(i), false, m_files[i]);
    return true;
}

void TMRUFileList::ItemClicked(TMRUMenuItem* item)
{
    const int number = item->Number();
    // Item numbers start at 1 and indexes at 0. The name is copied here since the entry may be
    // removed before the handler gets it.
    const QString file = m_files.value(number - 1);
    if (TWindowManager* wm = TWindowManager::Current()) {
        if (auto* main = dynamic_cast<IMessageWindow*>(wm->MainForm()))
            PostMessage(main, kWmCommand, std::uint16_t(kCommandFirstRecentFile - 1 + number), 0);
    }
    if (RemoveOnClick() && number >= 1 && number <= m_files.size()) {
        m_files.removeAt(number - 1);
        RebuildMenu();
    }
    if (OnMRUItemClick)
        OnMRUItemClick(item, file);
}

void TMRUFileList::WriteMaximumSection(TZOLSettings& settings)
{
    // The section carries the document data format here, not the program version.
    settings.WriteString(QStringLiteral("Last files"), QStringLiteral("SectionVersion"), false,
                         QString::number(kDocumentDataFormat));
}

} // namespace legacy

#include "moc_LegacyMRUFileList.cpp"
