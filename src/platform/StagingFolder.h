#pragma once

#include <QString>

namespace vn {

// A private folder (mode 0700) of work in progress: what a save or a run of the program stages
// before it is moved into place. The folder holds an advisory lock (flock) on itself for as long as
// the object lives; the kernel drops the lock when the process dies, so a staging folder whose
// lock nobody holds was left by a program that ended before it could tidy up, and
// RemoveStaleFolders takes it away.
class StagingFolder
{
public:
    StagingFolder() = default;
    // A new folder "<parent>/<prefix><random><suffix>", locked. Raises EInOutError when none can be
    // made.
    StagingFolder(const QString& parent, const QString& prefix, const QString& suffix);
    // Removes the folder with everything in it, then lets the lock go.
    ~StagingFolder();
    StagingFolder(StagingFolder&& other) noexcept;
    StagingFolder& operator=(StagingFolder&& other) noexcept;
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool IsNull() const { return m_fd < 0; }
    // The folder, without a trailing "/"; empty when there is none.
    const QString& Path() const { return m_path; }
    // What the destructor does, now.
    void Remove();

private:
    QString m_path;
    int m_fd = -1;
};

// Removes the folders "<parent>/<prefix>...<suffix>" whose lock nobody holds, with everything in
// them, and returns how many went. A folder this or another process still works in keeps its
// lock and stays; taking the lock first means no process can start to use a folder while it goes.
int RemoveStaleFolders(const QString& parent, const QString& prefix, const QString& suffix);

} // namespace vn
