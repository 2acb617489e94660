/*
 * Gives access to the taxonomies of a project archive, unpacking and loading them only when asked.
 * A request for a taxonomy makes its package extract itself, which first pulls the package's zip
 * out of the project archive through ExtractFile; export settings come straight from the project
 * archive by the same method. Results are kept only after they succeed, so a failed step can be
 * repeated. The working folder is shared by the project and its packages, and one registered
 * project is held for the whole program.
 */
#include "docgen/xbrl/XbrlProject.h"

#include "System/Base/storage/StorageFiles.h"
#include "System/Base/storage/ZipFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct XbrlBusyCursorHooks
{
    std::function<void()> Push;
    std::function<void()> Pop;
};

XbrlBusyCursorHooks& XbrlCursorHooks()
{
    static XbrlBusyCursorHooks hooks;
    return hooks;
}

std::unique_ptr<TXbrlProject>& XbrlRegisteredProject()
{
    static std::unique_ptr<TXbrlProject> project;
    return project;
}

QString XbrlWithoutExtension(const QString& name)
{
    // A dot counts only after the last slash: "abc.zip" gives "abc", but "v1.0/entry" stays whole
    // because its dot at 2 lies before the slash at 4.
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return dot > slash ? name.left(dot) : name;
}

// An entry name below a working folder: "/" separated, and refused when it would lead out of it.
bool XbrlSafeEntry(const QString& name, QString& relative)
{
    relative = name;
    relative.replace(u'\\', u'/');
    // Folder entries end in a slash, which is dropped for the check only. The relative name is
    // filled in even when the check fails.
    QString bare = relative;
    while (bare.endsWith(u'/'))
        bare.chop(1);
    return vn::storage::IsSafeEntryName(bare);
}

[[noreturn]] void XbrlRaiseMissing(const char* where, const QString& name, const QString& container)
{
    throw EXbrlError(QLatin1String(where) + QStringLiteral(": File \"") + name + QStringLiteral("\" does not exist in \"") +
                     container + QStringLiteral("\"."));
}

} // namespace

void SetXbrlBusyCursorHooks(std::function<void()> push, std::function<void()> pop)
{
    XbrlCursorHooks() = {std::move(push), std::move(pop)};
}

TXbrlBusyCursor::TXbrlBusyCursor()
{
    if (XbrlCursorHooks().Push)
        XbrlCursorHooks().Push();
}

TXbrlBusyCursor::~TXbrlBusyCursor()
{
    if (XbrlCursorHooks().Pop)
        XbrlCursorHooks().Pop();
}

TXbrlProject::TXbrlProject(const QString& projectFile, const std::vector<TXbrlProjectPackageInfo>& packages,
                           const QString& folder)
    : m_folder(folder), m_projectFile(projectFile), m_projectArchive(CreateZipFile())
{
    if (m_folder.isEmpty()) {
        m_folder = vn::storage::NewTempFolder();
        m_ownsFolder = true;
    }
    // Paths are built by plain joining, so the folder must end in a slash.
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
    m_projectArchive->Open(projectFile, false);
    for (const TXbrlProjectPackageInfo& package : packages) {
        auto archive = std::make_unique<TProjectArchive>(this, package.FileName, package.Caption);
        for (const TXbrlProjectTaxonomyInfo& info : package.Taxonomies) {
            auto taxonomy = std::make_unique<TProjectTaxonomy>();
            // Stays valid when the archive moves into m_archives, since only the owning pointer
            // moves, not the object.
            taxonomy->Archive = archive.get();
            taxonomy->Id = info.Id;
            taxonomy->Entry = info.Entry;
            taxonomy->Caption = info.Caption;
            archive->Taxonomies.push_back(std::move(taxonomy));
        }
        m_archives.push_back(std::move(archive));
    }
}

TXbrlProject::~TXbrlProject()
{
    // Taxonomies go first and the archive is closed before its folder is removed. A folder given
    // by the caller is left in place.
    m_archives.clear();
    m_projectArchive->Close();
    if (m_ownsFolder)
        vn::storage::RemoveTempFolder(m_folder);
}

QString TXbrlProject::ExtractFile(const QString& name)
{
    QString relative;
    const bool safe = XbrlSafeEntry(name, relative);
    // Names that differ only in case or slash direction share one extracted file.
    const QString key = relative.toLower();
    const auto it = m_extractedFiles.constFind(key);
    if (it != m_extractedFiles.constEnd())
        return *it;
    if (!safe || !m_projectArchive->EntryExists(relative))
        XbrlRaiseMissing("TXbrlProject.ExtractFile", name, m_projectFile);
    const QString path = m_folder + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_projectArchive->ExtractToFile(path, relative);
    // Recorded only after the extraction succeeded, so a failed one is tried again on the next
    // request.
    m_extractedFiles.insert(key, path);
    return path;
}

TXbrlProject::TProjectTaxonomy* TXbrlProject::FindTaxonomy(int id) const
{
    for (const auto& archive : m_archives) {
        for (const auto& taxonomy : archive->Taxonomies) {
            if (taxonomy->Id == id)
                return taxonomy.get();
        }
    }
    return nullptr;
}

TXbrlProject::TProjectArchive::TProjectArchive(TXbrlProject* project, const QString& fileName, const QString& caption)
    : Project(project), FileName(fileName), Caption(caption)
{
}

void TXbrlProject::TProjectArchive::Extract()
{
    QString relative;
    // The result is not needed here: ExtractFile below raises for a refused name before anything
    // is written.
    XbrlSafeEntry(FileName, relative);
    // With the working folder "/tmp/x/" the package "abc.zip" is unpacked into "/tmp/x/abc/".
    Folder = Project->Folder() + XbrlWithoutExtension(relative) + u'/';
    const QString packageFile = Project->ExtractFile(FileName);
    const std::unique_ptr<IZipFile> package = CreateZipFile();
    package->Open(packageFile, false);
    // Every name is checked before anything is written, so a package cannot place a file
    // outside its folder.
    for (int i = 0; i < package->GetCount(); ++i) {
        const QString name = package->GetZipEntry(i).GetName();
        QString entry;
        if (!XbrlSafeEntry(name, entry)) {
            package->Close();
            XbrlRaiseMissing("TXbrlProject.TProjectArchive.Extract", name, FileName);
        }
    }
    package->ExtractAll(Folder);
    package->Close();
    // Set last, so a package that failed halfway is extracted again on the next call.
    Extracted = true;
}

QString TXbrlProject::TProjectArchive::GetFilePath(const QString& name)
{
    if (!Extracted)
        Extract();
    QString relative;
    if (!XbrlSafeEntry(name, relative))
        XbrlRaiseMissing("TXbrlProject.TProjectArchive.GetFilePath", name, FileName);
    // Only the name is checked; whether the package holds such a file is left to whoever opens the
    // path.
    return Folder + relative;
}

TXbrlTaxonomy* TXbrlProject::TProjectTaxonomy::GetTaxonomy()
{
    if (!Taxonomy) {
        // Bound to this block, so the cursor is restored also when the load throws.
        const TXbrlBusyCursor busy;
        auto taxonomy = std::make_unique<TXbrlTaxonomy>();
        taxonomy->Load(Archive->GetFilePath(Entry), Archive->Folder);
        Taxonomy = std::move(taxonomy);
    }
    return Taxonomy.get();
}

QString TXbrlProject::TProjectTaxonomy::ExportSettingsName() const
{
    QString entry = Entry;
    // Where a backslash is an ordinary character, QFileInfo would otherwise take
    // "schemas\entry.xsd" as one file name.
    entry.replace(u'\\', u'/');
    return XbrlWithoutExtension(Archive->FileName) + u'/' + XbrlWithoutExtension(QFileInfo(entry).fileName()) +
           QStringLiteral(".xml");
}

TXbrlExportSettings* TXbrlProject::TProjectTaxonomy::GetExportSettings()
{
    if (!ExportSettings) {
        const TXbrlBusyCursor busy;
        QString path;
        try {
            path = Archive->Project->ExtractFile(ExportSettingsName());
        } catch (const std::exception&) {
            // A taxonomy may come without export settings; the next call looks again.
            vn::LogCaughtError(QStringLiteral("TXbrlProject.TProjectTaxonomy.GetExportSettings"));
            return nullptr;
        }
        // Outside the try block on purpose of the result: missing settings give nullptr, but
        // settings that cannot be read raise to the caller.
        auto settings = std::make_unique<TXbrlExportSettings>();
        settings->LoadFromFile(path);
        ExportSettingsFile = path;
        ExportSettings = std::move(settings);
    }
    return ExportSettings.get();
}

void RegisterXbrlProject(std::unique_ptr<TXbrlProject> project)
{
    // Destroys the project registered before, so pointers obtained from it, its taxonomies
    // included, are invalid afterwards.
    XbrlRegisteredProject() = std::move(project);
}

TXbrlProject* GetXbrlProject()
{
    return XbrlRegisteredProject().get();
}
