// The component stream in its text form ("object Name: TClass ... end"). What was read is written
// as text and as binary stream; both must read back as the same object tree.
#include "FuzzSupport.h"

#include "platform/ComponentStream.h"
#include "platform/Text8.h"

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "component_text";

vn::StreamObject ReadBack(const QString& what, const std::function<vn::StreamObject()>& read)
{
    try {
        return read();
    } catch (const Exception& e) {
        Finding(kTarget, what + QStringLiteral(" does not read back: ") + e.Message());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    const QString text = vn::FromText8(reinterpret_cast<const char*>(data), qsizetype(size));
    vn::StreamObject first;
    try {
        first = vn::ReadComponentText(text);
    } catch (const vn::EParserError&) {
        return 0;
    } catch (const vn::EFilerError&) {
        return 0;
    }

    try {
        const QString written = vn::WriteComponentText(first);
        const vn::StreamObject second = ReadBack(QStringLiteral("the written text"),
                                                 [&] { return vn::ReadComponentText(written); });
        if (!(second == first))
            Finding(kTarget, QStringLiteral("the text form changed the object"), written,
                    vn::WriteComponentText(second));
    } catch (const vn::EWriteError&) {
        // Refused to write: nothing is lost.
    }

    try {
        const QByteArray binary = vn::WriteComponentBinary(first);
        const vn::StreamObject third = ReadBack(QStringLiteral("the written binary stream"),
                                                [&] { return vn::ReadComponentBinary(binary); });
        if (!(third == first))
            Finding(kTarget, QStringLiteral("the binary form changed the object"), vn::WriteComponentText(first),
                    vn::WriteComponentText(third));
    } catch (const vn::EWriteError&) {
    }
    return 0;
}
