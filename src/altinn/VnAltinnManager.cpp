/*
 * Supplies the Altinn manager with the program's own data: file name, company number and root id
 * come from the current root document, and the system name from the program's version. Without a
 * suitable root they are empty.
 */
#include "altinn/VnAltinnManager.h"

#include "framework/GloClass.h"
#include "framework/SeRoot.h"
#include "framework/SeStartup.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"

void TVnAltinnManager::Initialize()
{
    // An existing manager is kept, so repeated calls do no harm.
    if (!Instance())
        SetInstance(std::make_unique<TVnAltinnManager>());
}

QString TVnAltinnManager::GetClientFileName() const
{
    // The cast gives null both for no root and for a root of another type.
    const auto* root = dynamic_cast<TSeRoot*>(CurrentRoot());
    return root ? root->DocumentFileName() : QString();
}

QString TVnAltinnManager::GetOrgNo(const TAltinnDefSchemaXml*) const
{
    auto* group = dynamic_cast<TVnRoot*>(CurrentRoot());
    TJuridicalPerson* parent = group ? group->ParentCompany() : nullptr;
    return parent ? parent->CompanyId() : QString();
}

QString TVnAltinnManager::GetDcRootId() const
{
    const int root = CurrentRootId();
    // A negative id stands for no root.
    return root < 0 ? QString() : QString::number(root);
}

void TVnAltinnManager::GetSignatureInfo(QString& version, QString& userName, TDateTime& loginTime) const
{
    version.clear();
    userName.clear();
    loginTime = 0;
}

QString TVnAltinnManager::GetSystemName() const
{
    return QStringLiteral("Vantrel ") + GetGloClass().VersionText() + QStringLiteral(" (") +
           GetGloClass().GetVersion() + QLatin1Char(')');
}
