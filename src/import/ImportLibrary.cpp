/*
 * Connects the group code to the import functions through callbacks, so that reading, listing and
 * converting files start from hooks the group code calls.
 */
#include "import/ImportLibrary.h"

#include "group/CompanyListHooks.h"
#include "group/SrListCollection.h"
#include "group/VnRoot.h"
#include "import/ImportSubGroup.h"
#include "import/SieFolderList.h"
#include "import/SieReader.h"
#include "import/VnConvert.h"

void RegisterImport()
{
    SetReadCompanyFileHook([](const QString& fileName, TJuridicalPerson& company, uint8_t options) {
        return ReadSieFile(fileName, company, options);
    });
    SetImportSubGroupHook(ImportSubGroupFromFile);
    SetListSieFilesHook([](const QString& pattern) { return BuildSieFileList(kSieListAllFiles, pattern); });
    // The hook passes the root id as a number, while StartGroupConversion takes it as text.
    TVnRoot::StartGroupConversionHook = [](const QString& version, const QString& tablePath, int rootId) {
        return StartGroupConversion(version, tablePath, QString::number(rootId));
    };
    TVnRoot::EndGroupConversionHook = [](bool loaded) { EndGroupConversion(loaded); };
}
