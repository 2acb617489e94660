/*
 * Maps each maker address to a settings section and value name and reads it from there on every
 * call, without caching. The section, name and value functions share one mapping, so the place
 * shown for an address is the place it is read from.
 */
#include "System/Base/MakerAddresses.h"

#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"

namespace {

constexpr int kAddressNotSetUp = 1710;

struct TMakerAddressSetting
{
    // Both point to string literals, so copies of the struct stay valid for the whole run.
    const char* section;
    const char* name;
};

TMakerAddressSetting MakerAddressSetting(TMakerAddress which)
{
    switch (which) {
    case TMakerAddress::UpdateHost: return {"Update", "Host"};
    case TMakerAddress::QvRegWebServer: return {"QvReg", "WebServer"};
    case TMakerAddress::StartPageBase: return {"StartPage", "Base"};
    case TMakerAddress::HomePage: return {"Addresses", "HomePage"};
    case TMakerAddress::SoftwareSite: return {"Addresses", "Software"};
    case TMakerAddress::Support: return {"Addresses", "Support"};
    case TMakerAddress::Privacy: return {"Addresses", "Privacy"};
    case TMakerAddress::AltinnSite: return {"Addresses", "Altinn"};
    case TMakerAddress::TaxSite: return {"Addresses", "Tax"};
    case TMakerAddress::SupportPhone: return {"Addresses", "SupportPhone"};
    case TMakerAddress::SupportMail: return {"Addresses", "SupportMail"};
    case TMakerAddress::RemoteHelp: return {"RemoteSupport", "Address"};
    case TMakerAddress::RemoteHelpCommand: return {"RemoteSupport", "Command"};
    }
    // Reached only for a value outside the cases above; a new enumerator needs its own case.
    return {"Addresses", ""};
}

} // namespace

QString MakerAddressSection(TMakerAddress which)
{
    return QString::fromLatin1(MakerAddressSetting(which).section);
}

QString MakerAddressName(TMakerAddress which)
{
    return QString::fromLatin1(MakerAddressSetting(which).name);
}

// Trimming makes a value of blanks alone count as not set up.
QString MakerAddress(TMakerAddress which)
{
    QString value;
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(MakerAddressSection(which), MakerAddressName(which), value, false);
    return value.trimmed();
}

// The message does not stop the caller, which still gets the empty text back and must test for it.
QString MakerAddressOrMessage(TMakerAddress which)
{
    const QString value = MakerAddress(which);
    if (value.isEmpty())
        ShowMsg(TZOLMessageKind::Information, kAddressNotSetUp,
                QStringLiteral("Adressen er ikke satt opp i denne installasjonen."));
    return value;
}
