#pragma once

#include "System/Base/BaseObject.h"

#include <QString>
#include <memory>
#include <vector>

// The band layouts the program ships: one zip archive in the program folder, named after the
// application code followed by "fore.dat" ("VNfore.dat"), protected with the store word. Its
// entry "metadata.xml" lists the reports (id, page, language, the descriptions of a quick and a
// detailed printout, which printouts it serves, and the entry holding its layout); every other
// entry is a layout in the text form of ForeLayout.h.

// The setting (section "Storage") that holds the store word, and its default.
extern const QString kForeStoreWordSetting;
extern const QString kForeStoreWordDefault;
// The metadata entry of the store.
extern const QString kForeMetadataEntry;

// Printout kinds of searches and band entries.
constexpr int kForeFlagDetail = 1;
constexpr int kForeFlagQuick = 2;

// One report of the metadata.
class TMetaDataItem2 : public TObject
{
public:
    QString ReportId;
    int Page = -1;
    QString Language;
    QString QuickDescription;
    QString DetailDescription;
    bool IsQuick = false;
    bool IsDetail = false;
    // The archive entry of the layout.
    QString FileName;
};

// The result of a search: entries of the manager, not owned.
class IForestMetadataList
{
public:
    virtual ~IForestMetadataList() = default;
    virtual TMetaDataItem2* GetItem(int index) const = 0;
    virtual int GetCount() const = 0;
};

class TForestMetadataList : public IForestMetadataList
{
public:
    TMetaDataItem2* GetItem(int index) const override { return m_items.at(std::size_t(index)); }
    int GetCount() const override { return int(m_items.size()); }
    void Add(TMetaDataItem2* item) { m_items.push_back(item); }

private:
    std::vector<TMetaDataItem2*> m_items;
};

// Reads the metadata of the layout store once after each SetSource and answers searches.
class TForestManager2 : public TObject
{
public:
    // Sets the folder and the application code; the metadata is read again on next use.
    void SetSource(const QString& folder, const QString& prefix);
    const QString& Folder() const { return m_folder; }
    const QString& Prefix() const { return m_prefix; }

    // folder (with a "/" added when missing) + prefix + "fore.dat".
    QString GetStorePath() const;
    // The store word: the setting, else its default.
    static QString GetStorePassword();
    // folder + "~Fore.for", nothing put between them.
    QString GetWorkingCopyPath() const;

    // Both read the metadata first when it is not read. A store that cannot be opened or read
    // raises the zip layer's error and stays unread.
    int Count();
    TMetaDataItem2* GetItem(int index);

    // The entries that pass every test, in file order: the id (upper-cased, compared exactly),
    // the page (-1 any, 0 only 0, n only n, below -1 none), the language when asked, and the
    // printout kind (exactly the flags with exactFlags, else any flag the entry serves).
    std::unique_ptr<IForestMetadataList> FindReports(const QString& reportId, int page, bool exactFlags, int flags,
                                                     bool matchLanguage, const QString& language);
    // The first entry FindReports gives: its file name, and its quick description (flag 2, a quick
    // entry, not empty) or detail description (flag 1, a detail entry, not empty). Both empty when
    // nothing is found; answers whether something was.
    bool FindReport(const QString& reportId, int page, QString& fileName, bool exactFlags, QString& description,
                    int flags, bool matchLanguage, const QString& language);

    // Reads metadata.xml from the store.
    void LoadMetadata();

private:
    void EnsureLoaded();

    QString m_folder;
    QString m_prefix;
    std::vector<std::unique_ptr<TMetaDataItem2>> m_entries;
    bool m_loaded = false;
};

// The process-wide manager, created on first use.
TForestManager2& GetForestManager();
void FreeForestManager();
