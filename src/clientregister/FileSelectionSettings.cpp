/*
 * Rejects an empty extension list in the constructor body, so a constructed object starts with at
 * least one pattern.
 */
#include "clientregister/FileSelectionSettings.h"

#include "platform/Exception.h"

TFileSelectionSettings::TFileSelectionSettings(const QStringList& extensions, unsigned char mode)
    : Extensions(extensions), Mode(mode)
{
    if (extensions.isEmpty())
        throw EArgumentError(QStringLiteral("TFileSelectionSettings.Create: Extension cannot be set to empty."));
}
