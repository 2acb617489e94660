#pragma once

#include "docgen/xbrl/XbrlExportSettings.h"
#include "docgen/xbrl/XbrlTaxonomy.h"

#include <functional>
#include <memory>
#include <vector>

class IZipFile;

// The hourglass shown while a taxonomy or export settings load. The logic layer cannot reach the
// screen, so the window layer installs the base library's screen-cursor push and pop here.
void SetXbrlBusyCursorHooks(std::function<void()> push, std::function<void()> pop);

class TXbrlBusyCursor
{
public:
    TXbrlBusyCursor();
    ~TXbrlBusyCursor();
    TXbrlBusyCursor(const TXbrlBusyCursor&) = delete;
    TXbrlBusyCursor& operator=(const TXbrlBusyCursor&) = delete;
};

// What a project is made of: the taxonomy packages in the project archive, and per package the
// taxonomies it holds.
struct TXbrlProjectTaxonomyInfo
{
    int Id = 0;
    QString Entry;   // the entry-point schema within the package ("schemas/entry.xsd")
    QString Caption;
};

struct TXbrlProjectPackageInfo
{
    QString FileName; // the package's zip as an entry of the project archive
    QString Caption;
    std::vector<TXbrlProjectTaxonomyInfo> Taxonomies;
};

// A taxonomy project: a zip archive holding one zip per taxonomy package and one export-settings
// file per taxonomy. Files are extracted on demand below a working folder; a taxonomy and its
// export settings are loaded on first use and kept.
class TXbrlProject
{
public:
    class TProjectArchive;
    class TProjectTaxonomy;

    // Opens the project archive. Files are extracted below the folder; without one, below a new
    // temporary folder that the project removes when it ends.
    TXbrlProject(const QString& projectFile, const std::vector<TXbrlProjectPackageInfo>& packages,
                 const QString& folder = QString());
    ~TXbrlProject();
    TXbrlProject(const TXbrlProject&) = delete;
    TXbrlProject& operator=(const TXbrlProject&) = delete;

    // The local path of a project-archive entry, extracted on the first request. A name the
    // archive lacks, or one that would leave the working folder, raises EXbrlError.
    QString ExtractFile(const QString& name);
    // The first taxonomy with that id, packages and taxonomies in order; nullptr when none.
    TProjectTaxonomy* FindTaxonomy(int id) const;

    const QString& Folder() const { return m_folder; }
    const QString& ProjectFile() const { return m_projectFile; }
    int ArchiveCount() const { return int(m_archives.size()); }
    TProjectArchive* Archive(int index) const { return m_archives.at(size_t(index)).get(); }

private:
    QString m_folder;
    bool m_ownsFolder = false;
    QString m_projectFile;
    std::unique_ptr<IZipFile> m_projectArchive;
    std::vector<std::unique_ptr<TProjectArchive>> m_archives;
    QHash<QString, QString> m_extractedFiles;
};

class TXbrlProject::TProjectArchive
{
public:
    TProjectArchive(TXbrlProject* project, const QString& fileName, const QString& caption);
    // The local path of a file of the package, extracting the package on first use.
    QString GetFilePath(const QString& name);

    TXbrlProject* Project;
    QString FileName;
    QString Caption;
    bool Extracted = false;
    QString Folder;
    std::vector<std::unique_ptr<TProjectTaxonomy>> Taxonomies;

private:
    void Extract();
};

class TXbrlProject::TProjectTaxonomy
{
public:
    // The loaded taxonomy. A load that fails raises and leaves it unloaded, to be tried again.
    TXbrlTaxonomy* GetTaxonomy();
    // The export settings, or nullptr when the project archive holds none for this taxonomy.
    // Settings that fail to read raise and are not kept, so every call reads them again.
    TXbrlExportSettings* GetExportSettings();
    // The project-archive entry of the export settings: the package's name without extension, "/"
    // and the entry's file name with the extension ".xml" ("abc.zip", "schemas/entry.xsd" give
    // "abc/entry.xml").
    QString ExportSettingsName() const;

    TProjectArchive* Archive = nullptr;
    int Id = 0;
    QString Entry;
    QString Caption;
    std::unique_ptr<TXbrlTaxonomy> Taxonomy;
    std::unique_ptr<TXbrlExportSettings> ExportSettings;
    QString ExportSettingsFile;
};

// The project the XBRL editor works with. No step of the program makes one yet; while none is
// registered the editor's entry points stay hidden. Registering nullptr removes it.
void RegisterXbrlProject(std::unique_ptr<TXbrlProject> project);
TXbrlProject* GetXbrlProject();
