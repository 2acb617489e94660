// The binary stream form of a forms-engine message, as the library bridge exchanges it. What was
// read is written again and must read back to the same bytes.
#include "FuzzSupport.h"

#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoMessageStream.h"
#include "Engines/DuzoApi/DuzoMessages.h"

using vn::fuzz::Finding;

namespace {
const char* const kTarget = "engine_message";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    TBinMsgArgObj first;
    try {
        ReadDuzoMessage(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), first);
    } catch (const EDuzoException&) {
        return 0;
    }
    const QByteArray written = WriteDuzoMessage(first);
    TBinMsgArgObj second;
    try {
        ReadDuzoMessage(written, second);
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the written message does not read: ") + e.Message());
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the written message reads otherwise"), written,
                        WriteDuzoMessage(second));
    return 0;
}
