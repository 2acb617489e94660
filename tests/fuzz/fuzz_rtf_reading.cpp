// A rich-text (RTF) document as the word-processor view and the document generator read it.
// What was read is written with the program's RTF writer and read again; both readings must hold
// the same document, and the second writing the same bytes.
#include "FuzzGui.h"

#include "docgen/RtfDocument.h"
#include "docgen/RtfReader.h"
#include "docgen/RtfWriter.h"
#include "platform/Exception.h"

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "rtf_reading";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::PrepareGui();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TRtfDocument first;
    try {
        ReadRtf(input, first);
    } catch (const Exception&) {
        return 0;
    }
    const QByteArray written = WriteRtf(first);
    TRtfDocument second;
    try {
        ReadRtf(written, second);
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the written document does not read: ") + e.Message(),
                QString::fromLatin1(written));
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the written document reads otherwise"), first.CanonicalDump(),
                        second.CanonicalDump());
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the document writes otherwise"), written, WriteRtf(second));
    return 0;
}
