#include "group/SrListCollection.h"

TSrListEntry::TSrListEntry(const QString& FileName_, const QString& OrgNo_, const QString& Name_,
                           const QString& FinancialYear_, const QString& Date_)
    : FileName(FileName_.left(kFileWidth)), OrgNo(OrgNo_.left(kOrgNoWidth)), Name(Name_.left(kNameWidth)),
      FinancialYear(FinancialYear_.left(kFinancialYearWidth)), Date(Date_.left(kDateWidth))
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
            if (const int order = (x->*field).compare(y->*field, Qt::CaseInsensitive))
                return order;
        }
        return 0;
    };
}

void TSrListCollection::Add(std::unique_ptr<TSrListEntry> Entry)
{
    Insert(Entry.release());
}
