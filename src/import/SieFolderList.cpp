/*
 * Lists the files of a folder that match a mask, with the company facts found in their lines.
 * BuildSieFileList goes through the folder by name, ReadFileFacts reads each opened file through
 * ReadSieLine until it has number, name and year, and ReadListYear turns the year line into
 * "start-end". Facts not found stay empty.
 */
#include "import/SieFolderList.h"

#include "framework/TvBasic.h"
#include "group/SrListCollection.h"
#include "import/SieLines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaskWidth = 12;

struct TSieFileFacts
{
    QString OrgNo;
    QString Name;
    QString FinancialYear;
    // The flags tell that a line was found, whatever its text, so an empty name still counts and
    // can end the search.
    bool HasOrgNo = false;
    bool HasName = false;
    bool HasYear = false;

    bool Complete() const { return HasOrgNo && HasName && HasYear; }
};

// "#RAR 0 start end": the two dates brought to "ddmmyyyy"; false for another year index.
bool ReadListYear(const QString& rest, QString& financialYear)
{
    QString line = TrimSie(rest);
    const qsizetype blank = line.indexOf(u' ');
    if (line.left(blank < 0 ? -1 : blank) != u"0")
        return false;
    // The first field is exactly "0" here, so dropping one character leaves the dates: " 0
    // 20240101 20241231" becomes 01012024-31122024.
    line = TrimSie(line.mid(1));
    const qsizetype split = line.indexOf(u' ');
    const QString start = split < 0 ? line : line.left(split);
    const QString end = TvRemoveSpaces(split < 0 ? QString() : line.mid(split));
    financialYear = NormalizeSieDate(start) + u'-' + NormalizeSieDate(end);
    return true;
}

TSieFileFacts ReadFileFacts(QIODevice& file)
{
    TSieFileFacts facts;
    QString keyword;
    QString rest;
    // A file that lacks one of the three facts is read to its end.
    while (!facts.Complete() && ReadSieLine(file, keyword, rest, true)) {
        if (keyword == u" ORGNR " || keyword == u" ORGID ") {
            facts.OrgNo = UnquoteSieText(TvRemoveSpaces(rest));
            facts.HasOrgNo = true;
        } else if (keyword == u" FNAMN " || keyword == u" CNAME ") {
            facts.Name = UnquoteSieText(TrimSie(rest));
            facts.HasName = true;
        } else if ((keyword == u" RAR " || keyword == u" FINANCEYR ") && !facts.HasYear) {
            // Another year index, such as -1, leaves HasYear false so that later lines are still
            // tried.
            facts.HasYear = ReadListYear(rest, facts.FinancialYear);
        }
    }
    return facts;
}

} // namespace

std::unique_ptr<TSrListCollection> BuildSieFileList(int /*options*/, const QString& pattern)
{
    auto list = std::make_unique<TSrListCollection>();
    const QFileInfo patternInfo(pattern);
    const QString mask = patternInfo.fileName().left(kMaskWidth);
    // A pattern without a folder has the path ".", the current directory.
    const QDir folder(patternInfo.path());
    // Without QDir::CaseSensitive the mask ignores letter case: "*.se" lists X.SE too.
    const QFileInfoList files = folder.entryInfoList({mask}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& info : files) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const TSieFileFacts facts = ReadFileFacts(file);
        list->Add(std::make_unique<TSrListEntry>(info.fileName(), facts.OrgNo, facts.Name, facts.FinancialYear,
                                                 FileListDateText(info.lastModified())));
    }
    return list;
}
