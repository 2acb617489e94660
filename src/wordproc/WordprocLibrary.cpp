/*
 * Connects the word-processor code to the program and disconnects it: one call registers the model
 * manager, a reader class for each storage entry name, the root id source and the two document
 * links, and the other call takes them away.
 */
#include "wordproc/WordprocLibrary.h"

#include "System/Base/modelview/ZolModelManagerFactory.h"
#include "wordproc/DocumentBuilderDocuments.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/WordProcessorModelRead.h"
#include "wordproc/WpDocGenViewDocuments.h"

namespace {

// These names select the reader class for a stored entry. Registering and unregistering share
// them, so a changed name would leave existing entries under the old name without a reader.
const QString kWordprocManagerEntry = QStringLiteral("WordProcessorModelManager");
const QString kWordprocDocumentEntry = QStringLiteral("WP_Document2");
const QString kWordprocOldDocumentEntry = QStringLiteral("WP_Document");
const QString kWordprocOldAttributeEntry = QStringLiteral("WpDocAttributeEntry");

} // namespace

void RegisterWordproc()
{
    GetZOLModelManagerFactory().RegisterModelManager<TWordProcessorModelManager>();
    RegisterStorageEntry(kWordprocManagerEntry, ReadEntryClassOf<TWordProcessorModelManagerReadEntry>());
    RegisterStorageEntry(kWordprocDocumentEntry, ReadEntryClassOf<TWordProcessorModelReadEntry>());
    // The older entry names have reader classes of their own beside the current one, so both
    // generations can be read in the same run.
    RegisterStorageEntry(kWordprocOldDocumentEntry, ReadEntryClassOf<TWordProcessorModelOldReadEntry>());
    RegisterStorageEntry(kWordprocOldAttributeEntry, ReadEntryClassOf<TWordProcessorAttributeOldReadEntry>());
    AssignWpRootIdSource(true);
    InstallDocumentBuilderDocuments();
    InstallDocGenViewDocuments();
}

void UnregisterWordproc()
{
    UninstallDocGenViewDocuments();
    UninstallDocumentBuilderDocuments();
    AssignWpRootIdSource(false);
    UnregisterStorageEntry(kWordprocOldAttributeEntry);
    UnregisterStorageEntry(kWordprocOldDocumentEntry);
    UnregisterStorageEntry(kWordprocDocumentEntry);
    UnregisterStorageEntry(kWordprocManagerEntry);
    GetZOLModelManagerFactory().UnregisterModelManager(typeid(TWordProcessorModelManager));
}
