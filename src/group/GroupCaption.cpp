/*
 * Builds the texts that name the group and its year, and opens and closes updates of the group's
 * objects as one bracket. The texts are read afresh from the group root at each call, so
 * UpdateGroupCaption has to be called again after the parent company's name or the year changes.
 */
#include "group/GroupUtils.h"

#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/VnRowManager.h"
#include "framework/ProtoWindowManager.h"
#include "platform/Log.h"

#include <functional>

QString GetGroupPeriodText()
{
    const IGroupRoot* root = GetVnRoot();
    if (!root)
        return {};
    const QString start = root->GroupYearStart();
    const QString end = root->GroupYearEnd();
    // One end of the year is enough for a text; the missing end is then left blank beside the
    // dash.
    if (start.isEmpty() && end.isEmpty())
        return {};
    return GroupMessageText(173) + u' ' + start + u'-' + end;
}

QString GetGroupCaption()
{
    IGroupRoot* root = GetVnRoot();
    const TJuridicalPerson* parent = root ? root->ParentCompany() : nullptr;
    if (!parent || parent->Name().isEmpty())
        return GroupMessageText(171);
    // A name of 45 characters loses its last 15 here; the dates are added after the cut and stay
    // whole.
    const QString name = parent->Name().left(30);
    const QString start = root->GroupYearStart();
    if (start.isEmpty())
        return name;
    return name + QStringLiteral(", ") + start + QStringLiteral(" - ") + root->GroupYearEnd();
}

void UpdateGroupCaption()
{
    ShowStatusCaption(GetGroupCaption());
}

namespace {

// One step of a group update; a failure must not keep the rest of the group in an update.
void UpdateStep(const char* what, const std::function<void()>& step)
{
    // Only what derives from std::exception is caught and logged; anything else thrown still
    // leaves the bracket.
    try {
        step();
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
    }
}

// Both ends of the bracket go over the same objects in the same order.
void GroupUpdate(IGroupRoot* root, bool begin)
{
    if (!root)
        return;
    const char* what = begin ? "BeginGroupUpdate" : "EndGroupUpdate";
    if (TCompanyList* list = root->CompanyList())
        UpdateStep(what, [list, begin] { begin ? list->BeginUpdate() : list->EndUpdate(); });
    for (TVnRowManager* layout : {root->IncomeLayout(), root->BalanceLayout()}) {
        if (layout)
            UpdateStep(what, [layout, begin] { begin ? layout->BeginUpdate() : layout->EndUpdate(); });
    }
}

} // namespace

void BeginGroupUpdate(IGroupRoot* root)
{
    GroupUpdate(root, true);
}

void EndGroupUpdate(IGroupRoot* root)
{
    GroupUpdate(root, false);
}
