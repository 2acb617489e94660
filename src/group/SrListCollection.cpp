/*
 * Holds the company files of a folder as entries cut to fixed widths, and sorts them through the
 * comparison function set in the constructor. A separate helper formats the file dates.
 */
#include "group/SrListCollection.h"

#include "platform/FormatSettings.h"

TSrListEntry::TSrListEntry(const QString& fileName, const QString& orgNo, const QString& name,
                           const QString& financialYear, const QString& date)
    : FileName(fileName.left(kFileWidth)), OrgNo(orgNo.left(kOrgNoWidth)), Name(name.left(kNameWidth)),
      FinancialYear(financialYear.left(kFinancialYearWidth)), Date(date.left(kDateWidth))
{
}

TSrListCollection::TSrListCollection() : TSortedList(10, 10)
{
    Duplicates = 1;
    Compare = [](TObject* a, TObject* b) {
        const auto* x = static_cast<TSrListEntry*>(a);
        const auto* y = static_cast<TSrListEntry*>(b);
        for (auto field : {&TSrListEntry::Name, &TSrListEntry::OrgNo, &TSrListEntry::FinancialYear,
                           &TSrListEntry::FileName, &TSrListEntry::Date}) {
            // The first field that differs decides; 0 means that all five match.
            if (const int order = (x->*field).compare(y->*field, Qt::CaseInsensitive))
                return order;
        }
        return 0;
    };
}

void TSrListCollection::Add(std::unique_ptr<TSrListEntry> entry)
{
    // The raw pointer passes to the list, which owns it from here.
    Insert(entry.release());
}

QString FileListDateText(const QDateTime& modified)
{
    return modified.isValid() ? modified.date().toString(vn::FormatSettings::Current().ShortDateFormat) : QString();
}
