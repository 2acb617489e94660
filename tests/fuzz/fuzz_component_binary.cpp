// The component stream in its binary form ("TPF0"). What was read is written again and must read
// back as the same object tree; its text form must read back to the same text.
#include "FuzzSupport.h"

#include "platform/ComponentStream.h"

using vn::fuzz::Finding;

namespace {
const char* const kTarget = "component_binary";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    vn::StreamObject first;
    try {
        first = vn::ReadComponentBinary(input);
    } catch (const vn::EReadError&) {
        return 0;
    }

    try {
        const QByteArray written = vn::WriteComponentBinary(first);
        vn::StreamObject second;
        try {
            second = vn::ReadComponentBinary(written);
        } catch (const Exception& e) {
            Finding(kTarget, QStringLiteral("the written stream does not read back: ") + e.Message());
        }
        if (!(second == first))
            Finding(kTarget, QStringLiteral("the binary form changed the object"));
    } catch (const vn::EWriteError&) {
        // Refused to write: nothing is lost.
    }

    try {
        const QString text = vn::WriteComponentText(first);
        QString again;
        try {
            again = vn::WriteComponentText(vn::ReadComponentText(text));
        } catch (const Exception& e) {
            Finding(kTarget, QStringLiteral("the text form does not read back: ") + e.Message(), text);
        }
        vn::fuzz::CheckSame(kTarget, QStringLiteral("the text form changed the object"), text, again);
    } catch (const vn::EWriteError&) {
    }
    return 0;
}
