/*
 * Registers two compression libraries as components; libzip reports its version at run time,
 * libdeflate's is fixed at compile time.
 */
#include "System/Base/storage/StorageLibrary.h"

#include "System/Base/SystemInformation.h"

#include <libdeflate.h>
#include <zip.h>

void RegisterStorage()
{
    RegisterSystemComponent(QStringLiteral("libzip"), [] { return QString::fromLatin1(zip_libzip_version()); });
    RegisterSystemComponent(QStringLiteral("libdeflate"), [] { return QStringLiteral(LIBDEFLATE_VERSION_STRING); });
}
