#pragma once

#include "framework/StructuredInfo.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The archive password of the program's lists: the setting "ArchivePassword" of section
// "StructuredInfo", with the word the shipped archives are packed with as its default.
QString StructuredInfoArchivePassword();
// That default, which the build packs the shipped archives with.
QString DefaultStructuredInfoArchivePassword();

// The program's one keeper of open lists: a cache of lists by name, the registered archives with
// their entry names, search folders, the default format handler and the events that evaluate
// calculated columns the lists cannot evaluate themselves.
class TStructuredInfoManager
{
public:
    using TEvaluateExpression = std::function<std::unique_ptr<TZolData>(TStructuredInfo&, TStructuredInfoRow&,
                                                                        TStructuredInfoColumn&)>;
    using TEvaluateParameter = std::function<std::unique_ptr<TZolData>(
        TStructuredInfo&, TStructuredInfoRow&, const QString& name, TStructuredInfoColumn&)>;

    TStructuredInfoManager();
    ~TStructuredInfoManager();

    // A list by name: from the cache when useCache and the cache is on (names compare without
    // regard to case), else opened anew (and cached when useCache and the cache is on). The
    // default format handler serves when none is given. Opening errors reach the caller and leave
    // nothing cached. A list that is not cached belongs to the caller until ReleaseInfo.
    TStructuredInfo* GetInfo(const QString& fileName, TFormatHandler* formatHandler, bool useCache);
    // Frees a list that is not cached; a cached one only when remove is true.
    void ReleaseInfo(TStructuredInfo* info, bool remove);
    bool CacheEnabled() const { return m_cacheEnabled; }
    // Turning the cache off frees every cached list.
    void SetCacheEnabled(bool on);

    // Lists the entries of each zip archive (databases, ".mdb", are skipped). An archive that
    // cannot be opened raises; one whose entries cannot be listed is left out.
    void RegisterArchives(const QStringList& names);
    // The first registered archive holding an entry of that name (without regard to case); empty
    // when none does.
    QString FindArchiveOf(const QString& fileName) const;
    void ClearArchives() { m_archives.clear(); }

    QStringList& SearchFolders() { return m_searchFolders; }
    TFormatHandler& DefaultFormatHandler() { return *m_defaultFormatHandler; }

    TEvaluateExpression OnEvaluateExpression;
    TEvaluateParameter OnEvaluateParameter;
    // Raise TStructuredInfoExpressionException when their event is not set.
    std::unique_ptr<TZolData> EvaluateExpression(TStructuredInfo& info, TStructuredInfoRow& row,
                                                 TStructuredInfoColumn& column);
    std::unique_ptr<TZolData> EvaluateParameter(TStructuredInfo& info, TStructuredInfoRow& row, const QString& name,
                                                TStructuredInfoColumn& column);

private:
    bool m_cacheEnabled = true;
    std::vector<std::unique_ptr<TStructuredInfo>> m_cache;
    std::unique_ptr<TFormatHandler> m_defaultFormatHandler;
    std::vector<std::pair<QString, QStringList>> m_archives;
    QStringList m_searchFolders;
};

// The manager, made on first use and freed with FreeStructuredInfoManager (the end of the program
// and tests).
TStructuredInfoManager& GetStructuredInfoManager();
void FreeStructuredInfoManager();

// What the program does at start: the cache on, and the program folder's chart archive
// "Chart-of-accounts.sia" registered when it is there.
void StartStructuredInfo();
