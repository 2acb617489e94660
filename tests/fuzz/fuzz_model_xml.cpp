// A model document read whole and read in pieces, the root's children apart with the cells of
// their tables taken from the text: both readings must give the same tree, and a document read
// whole must read in pieces too.
#include "FuzzSupport.h"

#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/modelview/ZolModel.h"

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "model_xml";

// The tree as written, or what stopped the reading; the messages shown on the way come first.
QByteArray Reading(const QByteArray& input, TModelXmlRead read, bool& readWell)
{
    QStringList shown;
    SetZOLErrorMessageHook([&shown](int number, const QString& text) { shown << QStringLiteral("%1 %2").arg(number).arg(text); });
    QByteArray reading;
    readWell = false;
    try {
        const TModelXmlContent content = ReadModelXml(input, read);
        reading = content.Root ? ModelXmlBytes(content.Root.get(), QStringLiteral("1"), 0) : QByteArray("no root");
        readWell = true;
    } catch (const Exception& e) {
        reading = e.Message().toUtf8();
    }
    SetZOLErrorMessageHook({});
    return shown.join(u'\n').toUtf8() + '\n' + reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    static const bool registered = [] {
        RegisterModelView();
        return true;
    }();
    (void)registered;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    bool wholeRead = false, apartRead = false;
    const QByteArray whole = Reading(input, TModelXmlRead::Whole, wholeRead);
    const QByteArray apart = Reading(input, TModelXmlRead::RootChildrenApart, apartRead);
    if (wholeRead && !apartRead)
        Finding(kTarget, QStringLiteral("the document read whole does not read in pieces"), QString::fromUtf8(whole),
                QString::fromUtf8(apart));
    if (wholeRead && apartRead)
        vn::fuzz::CheckSame(kTarget, QStringLiteral("the document reads otherwise in pieces"), whole, apart);
    return 0;
}
