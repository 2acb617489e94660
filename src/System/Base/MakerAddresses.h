#pragma once

#include <QString>

// Addresses and contact values of the maker that each installation sets up: settings with empty
// defaults, read in one place.
enum class TMakerAddress {
    UpdateHost,        // base address of the update server, no trailing "/"
    QvRegWebServer,    // the company-register web service
    StartPageBase,     // repository of the start-page files, ending in "/"
    HomePage,
    SoftwareSite,
    Support,
    Privacy,
    AltinnSite,
    TaxSite,
    SupportPhone,
    SupportMail,
    RemoteHelp,        // address of the remote-support program
    RemoteHelpCommand, // command line of the local remote-help program
};

// The settings section and value name of the address.
QString MakerAddressSection(TMakerAddress which);
QString MakerAddressName(TMakerAddress which);
// The set-up value, trimmed; empty when the installation has none (or before the settings exist).
QString MakerAddress(TMakerAddress which);
// As MakerAddress; an empty one shows information 1710 first.
QString MakerAddressOrMessage(TMakerAddress which);
