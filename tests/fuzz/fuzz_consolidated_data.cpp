// Consolidated data as a year-end program writes it: identity, financial years, the statement rows
// with their values, and the notes with their groups and fields.
#include "FuzzConsolidatedData.h"

#include "group/ConsolidatedDataXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    static const bool registered = [] {
        RegisterConsolidatedDataXmlClasses();
        return true;
    }();
    (void)registered;
    vn::fuzz::RoundTripDocument<TConsolidatedDataXml>("consolidated_data", data, size);
    return 0;
}
