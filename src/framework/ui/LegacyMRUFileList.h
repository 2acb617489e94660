#pragma once

#include "System/Base/ui/MRUFileList.h"

namespace legacy {

// The main window's recent-files list: the entries of the settings section "Last files2" as
// "F0", "F1", ... with the most recent first. A click on an entry posts the window command
// 9990 + its number to the main window, whose command chain opens the file; OnMRUItemClick is
// then told the file name.
class TMRUFileList : public ::TMRUFileList
{
    Q_OBJECT
public:
    explicit TMRUFileList(QObject* owner = nullptr);

    bool Updating() const { return m_updating; }
    // While set, adding a file does not rebuild the menu.
    void SetUpdating(bool value) { m_updating = value; }

    // Moves a listed name (compared without regard to case) to the top or inserts a new one there,
    // dropping files past the maximum.
    void AddRecentFile(const QString& name);
    bool LoadRecentFiles() { return LoadFromSettings(); }
    // Rewrites the section; false without a section name or settings.
    bool SaveRecentFiles();

protected:
    void ItemClicked(TMRUMenuItem* item) override;
    void WriteMaximumSection(TZOLSettings& settings) override;

private:
    bool m_updating = false;
};

} // namespace legacy
