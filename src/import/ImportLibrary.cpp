#include "import/ImportLibrary.h"

#include "group/CompanyListHooks.h"
#include "group/SrListCollection.h"
#include "import/ImportSubGroup.h"
#include "import/SieFolderList.h"
#include "import/SieReader.h"

void RegisterImport()
{
    SetReadCompanyFileHook([](const QString& fileName, TJuridicalPerson& company, uint8_t options) {
        return ReadSieFile(fileName, company, options);
    });
    SetImportSubGroupHook(ImportSubGroupFromFile);
    SetListSieFilesHook([](const QString& pattern) { return BuildSieFileList(kSieListAllFiles, pattern); });
}
