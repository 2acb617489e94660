// A sub-group's consolidated data: the group's own document with its group notes, their daughter
// notes and the group fields with one amount per company.
#include "FuzzConsolidatedData.h"

#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/VnConsolidatedDataXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    static const bool registered = [] {
        RegisterConsolidatedDataXmlClasses();
        RegisterNoConsolidatedDataVantrolXmlClasses();
        return true;
    }();
    (void)registered;
    vn::fuzz::RoundTripDocument<TVnConsolidatedDataXml>("vantrol_consolidated_data", data, size);
    return 0;
}
