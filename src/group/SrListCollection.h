#pragma once

#include "framework/SortedList.h"

#include <QDateTime>
#include <QString>

// One company file of a folder list: the file name without folder and the facts its header lines
// or stored metadata give. Each field is a short string of fixed width; longer values are cut.
class TSrListEntry : public TObject
{
public:
    static constexpr int kFileWidth = 255;
    static constexpr int kOrgNoWidth = 11;
    static constexpr int kNameWidth = 40;
    static constexpr int kFinancialYearWidth = 17;
    static constexpr int kDateWidth = 10;

    TSrListEntry(const QString& fileName, const QString& orgNo, const QString& name, const QString& financialYear,
                 const QString& date);

    const QString FileName;
    const QString OrgNo;
    const QString Name;
    const QString FinancialYear;
    const QString Date;
};

// The date a file list shows for a file changed at the moment: the short date of the settings
// ("dd.mm.yyyy"), empty for an invalid moment.
QString FileListDateText(const QDateTime& modified);

// The company files of one folder (SIE files, year-end archives, group files), owned and kept in
// order of name, organisation number, financial year, file name and date, each compared without
// regard to case. Equal entries are both kept.
class TSrListCollection : public TSortedList
{
public:
    TSrListCollection();

    // Inserts in order; the list owns the entry.
    void Add(std::unique_ptr<TSrListEntry> entry);
    TSrListEntry* Entry(int index) const { return static_cast<TSrListEntry*>(At(index)); }
};
