/*
 * Passes acquisition requests on to a module held among the root's child documents, which is
 * looked up again on each call instead of being cached. Queries and change notices go through the
 * find method, so a group without a module answers false or ignores them. The two setters go
 * through the get method and create the module when it is missing.
 */
#include "group/VnRoot.h"

#include "group/AcquisitionModule.h"

// The group document's side of its acquisition module: what the data API, the tables and the
// shell ask of it.

TAcquisitionModule* TVnRoot::FindAcquisitionModule() const
{
    // The first child of the class wins; a second module would never be reached.
    for (int i = 0; i < Count(); ++i)
        if (auto* module = dynamic_cast<TAcquisitionModule*>(At(i)))
            return module;
    return nullptr;
}

TAcquisitionModule* TVnRoot::GetAcquisitionModule()
{
    if (TAcquisitionModule* module = FindAcquisitionModule())
        return module;
    auto* module = new TAcquisitionModule(this);
    // Once in the child list, which owns it, the module is found by the next lookup, so repeated
    // calls return the same one.
    AddChild(module);
    return module;
}

bool TVnRoot::IsAcquisitionActive() const
{
    const TAcquisitionModule* module = FindAcquisitionModule();
    return module && module->Active();
}

bool TVnRoot::AcquisitionBusy() const
{
    const TAcquisitionModule* module = FindAcquisitionModule();
    return module && module->Recalculating();
}

bool TVnRoot::AcquisitionValueChanged(const TDcFieldChange& change)
{
    TAcquisitionModule* module = FindAcquisitionModule();
    // False means either that there is no module or that the module itself returned false.
    return module && module->ApplyChangedValue(change);
}

void TVnRoot::AcquisitionRowChanged(const TValuePath& path, int32_t value, const QString& textPath)
{
    if (TAcquisitionModule* module = FindAcquisitionModule())
        module->RetargetExportField(path, value, textPath);
}

void TVnRoot::ValuationFormCreated(const TValuePath& path)
{
    if (TAcquisitionModule* module = FindAcquisitionModule())
        module->CollectExportFields(path);
}

void TVnRoot::FormInstanceDeleted(const TValuePath& path)
{
    if (TAcquisitionModule* module = FindAcquisitionModule())
        module->ExportFields().RemoveForm(path);
}

void TVnRoot::ApplyExportFields()
{
    if (TAcquisitionModule* module = FindAcquisitionModule())
        module->ApplyExportFields();
}

void TVnRoot::UpdateAcquisitionTables()
{
    if (TAcquisitionModule* module = FindAcquisitionModule()) {
        module->UpdateIntraGroupDifferences();
        module->ApplyExportFields();
    }
}

void TVnRoot::SetAcquisitionActive(bool on)
{
    // Even switching off adds a module to a group that had none.
    GetAcquisitionModule()->SetActive(on);
}

void TVnRoot::SetAcquisitionFormsDisabled(bool disabled)
{
    GetAcquisitionModule()->SetFormsDisabled(disabled);
}
