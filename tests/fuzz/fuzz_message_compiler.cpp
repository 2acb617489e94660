// The message-file compiler: a message source is compiled, and the program's reader must find
// every message of the source in the compiled file with the texts the source gives.
#include "FuzzSupport.h"

#include "MessageSource.h"
#include "System/Base/MessageRecordStream.h"

using vn::fuzz::Finding;

namespace {
const char* const kTarget = "message_compiler";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    TMessageSource messages;
    QByteArray compiled;
    // Parsing and writing share one handler: a source refused at either step is simply not a test
    // case. Other exception types are not caught here.
    try {
        messages = ParseMessageSource(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                      QStringLiteral("source"));
        compiled = WriteMessageRecords(messages);
    } catch (const EMessageSourceError&) {
        return 0;
    }
    // The reader opens a file by name, so the compiled bytes go to the work folder first.
    const QString file = vn::fuzz::WriteWorkFile(QStringLiteral("compiled.msg"), compiled);
    try {
        TMessageRecordStream reader(file, TRecordStream::kModeRead, true);
        // The loop below goes from the source to the file only, so a surplus record would show up
        // just in this count.
        if (reader.RecordCount() != int(messages.size()))
            Finding(kTarget, QStringLiteral("the compiled file holds %1 of %2 messages").arg(reader.RecordCount()).arg(messages.size()));
        for (const auto& [number, entry] : messages) {
            QString text;
            QString detail;
            // The detail is filled before the text, while the comparison joins text first: text
            // "a" with detail "b" is compared as "a|b" on both sides.
            if (!reader.GetMessage(number, {}, -1, detail, text))
                Finding(kTarget, QStringLiteral("message %1 is not in the compiled file").arg(number));
            vn::fuzz::CheckSame(kTarget, QStringLiteral("message %1 changed").arg(number),
                                entry.Text + u'|' + entry.Detail, text + u'|' + detail);
        }
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the compiled file does not read: ") + e.Message());
    }
    return 0;
}
