/*
 * Keeps the one globals object behind a function-local static pointer, which GetVnGlo fills when
 * it is empty and FreeVnGlo empties.
 */
#include "group/VnGlo.h"

#include <memory>

namespace {

std::unique_ptr<TVn_Glo>& VnGloInstance()
{
    static std::unique_ptr<TVn_Glo> instance;
    return instance;
}

} // namespace

// A new field must be added here by hand, or a restore leaves it unchanged.
void TVn_Glo::Assign(const TVn_Glo& other)
{
    CompanyList = other.CompanyList;
    RestoringAutoSave = other.RestoringAutoSave;
    SubGroupImport = other.SubGroupImport;
    ClientId = other.ClientId;
    ClientText = other.ClientText;
    ParentYearEndFile = other.ParentYearEndFile;
    AmModuleDefault = other.AmModuleDefault;
    ProductWord = other.ProductWord;
    FilePrefix = other.FilePrefix;
    ActionLinks = other.ActionLinks;
    TrackFieldChanges = other.TrackFieldChanges;
}

TVn_Glo& GetVnGlo()
{
    auto& instance = VnGloInstance();
    if (!instance)
        instance = std::make_unique<TVn_Glo>();
    return *instance;
}

void FreeVnGlo()
{
    // References taken from GetVnGlo earlier dangle after this.
    VnGloInstance().reset();
}
