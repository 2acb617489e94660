/*
 * Gathers the registrations of the Altinn element classes and the SOAP contracts in one call, to
 * be made before such documents are read by tag.
 */
#include "altinn/AltinnLibrary.h"

#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnInventoryXml.h"
#include "altinn/AltinnPrefillXml.h"
#include "altinn/AltinnServices.h"
#include "altinn/AltinnShipmentXml.h"
#include "altinn/AltinnTranslation.h"

void RegisterAltinn()
{
    RegisterAltinnDefXmlClasses();
    RegisterAltinnShipmentXmlClasses();
    RegisterAltinnPrefillXmlClasses();
    RegisterAltinnTranslationXmlClasses();
    RegisterAltinnInventoryXmlClasses();
    RegisterAltinnSoapContracts();
}
