// A company file's consolidated data as the group reads it (the document that also keeps the
// stamp of the stream it was read from).
#include "FuzzConsolidatedData.h"

#include "group/VnConsolidatedDataXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    static const bool registered = [] {
        RegisterConsolidatedDataXmlClasses();
        return true;
    }();
    (void)registered;
    vn::fuzz::RoundTripDocument<TVnConsolidatedDataXml>("vn_consolidated_data", data, size);
    return 0;
}
