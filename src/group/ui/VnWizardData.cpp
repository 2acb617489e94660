/*
 * Keeps the companies collected by the wizard's pages: AddChild appends them, the lookups and
 * ChosenFiles tell what is taken already, and the sort puts them in date order.
 */
#include "group/ui/VnWizardData.h"

#include "System/Base/DateTimeValue.h"

#include <algorithm>

QString TodayIsoDate()
{
    return vn::CurrentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

TCompany& TVnWizardData::AddChild(std::unique_ptr<TCompany> child)
{
    // Keeps the first 11 characters at most: "5566778899001" becomes "55667788990".
    child->OrgNo.truncate(kOrgNoWidth);
    Children.push_back(std::move(child));
    return *Children.back();
}

void TVnWizardData::RemoveChild(int index)
{
    if (index >= 0 && index < int(Children.size()))
        Children.erase(Children.begin() + index);
}

bool TVnWizardData::HasChildWithOrgNo(const QString& orgNo) const
{
    return std::any_of(Children.begin(), Children.end(), [&](const auto& c) { return c->OrgNo == orgNo; });
}

bool TVnWizardData::HasChildWithFile(const QString& file) const
{
    return std::any_of(Children.begin(), Children.end(), [&](const auto& c) { return c->File == file; });
}

QStringList TVnWizardData::ChosenFiles() const
{
    QStringList files;
    for (const auto& child : Children) {
        // Companies without a file are skipped. Local files have their full path in File and an
        // empty Folder, so the sum is a full path for them too.
        if (!child->File.isEmpty())
            files << child->Folder + child->File;
    }
    return files;
}

void TVnWizardData::SortChildrenByAcquisitionDate()
{
    // Stable, so that companies of one date keep the order the user chose them in.
    std::stable_sort(Children.begin(), Children.end(),
                     [](const auto& a, const auto& b) { return a->AcquisitionDate < b->AcquisitionDate; });
}
