// A document of the older word processor (.hed). Its header and lines are read and written again
// record for record, and that file read and written once more must give the same bytes; the
// document is also converted for the rich-text view, which must not fail on what was read.
#include "FuzzGui.h"

#include "docgen/RtfDocument.h"
#include "platform/Exception.h"
#include "System/Base/ZolMessages.h"
#include "wordproc/older/WpFileInfo.h"
#include "wordproc/older/WpOldRtf.h"
#include "wordproc/older/WpStream.h"

#include <memory>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "wp_older";

// Messages about damaged records are counted, never shown.
class SilentMessages : public IZOLMessages
{
public:
    void ShowMsg(TZOLMessageKind, int, const QString&, const QString&, const QString&, bool, bool& ticked) override
    {
        ticked = false;
    }
    TZOLAnswer AskMsg(int, const QString&, const QString&, TZOLQuestionButtons, const QString&, TZOLDefaultAnswer,
                      bool, bool& ticked) override
    {
        ticked = false;
        return TZOLAnswer::Cancel;
    }
};

// False for a file whose header never ends: all of it is header then, and no body follows.
bool Rewrite(const QString& from, const QString& to)
{
    TWPStream input(from, false, 1, QIODevice::ReadOnly);
    input.Resolution = input.ReadResolution();
    THighEditFileInfo info;
    info.ReadInfo(input);
    input.ResetOk();
    if (!input.SkipHeader())
        return false;
    TWPStream output(to, false, 1, QIODevice::WriteOnly | QIODevice::Truncate);
    info.WriteInfo(output);
    while (input.Ok()) {
        TWpLineObj line;
        if (line.Read(input) && line.HasText())
            line.Write(output);
    }
    output.WriteHead(kWpRecEndOfDocument, 0);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::PrepareGui();
    static const bool silenced = [] {
        SetMessageHandler(std::make_shared<SilentMessages>());
        return true;
    }();
    (void)silenced;
    const QString input = vn::fuzz::WriteWorkFile(QStringLiteral("input.hed"),
                                                  QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString first = vn::fuzz::WorkFolder() + QStringLiteral("/first.hed");
    const QString second = vn::fuzz::WorkFolder() + QStringLiteral("/second.hed");
    try {
        TRtfDocument document;
        ReadWpOldDocument(input, document);
        if (!Rewrite(input, first))
            return 0;
    } catch (const Exception&) {
        return 0;
    }
    try {
        if (!Rewrite(first, second))
            Finding(kTarget, QStringLiteral("the written document has no whole header"));
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the written document does not read: ") + e.Message());
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the written document writes otherwise"),
                        vn::fuzz::ReadWholeFile(first), vn::fuzz::ReadWholeFile(second));
    return 0;
}
