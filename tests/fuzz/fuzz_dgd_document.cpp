// A generator document (.dgd): the input is its "DGD.XML", packed as the program packs it. The
// document is opened, saved with the program's writer and opened again; both must hold the same
// node tree and the same document text.
#include "FuzzGui.h"

#include "docgen/DgdStream.h"
#include "docgen/TreeNodeData.h"
#include "docgen/TreeNodeKinds.h"
#include "platform/Exception.h"
#include "platform/XmlDom.h"
#include "System/Base/storage/ZipFile.h"

#include <memory>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "dgd_document";

QString Dump(const TTreeNodeData& node, int depth = 0)
{
    // Parents come before their children, two spaces deeper per level: the root has none, its
    // grandchildren four. A node that moved to another parent therefore changes the text even when
    // its own values stay the same.
    QString text = QString(depth * 2, u' ') + QStringLiteral("%1 %2 %3 %4\n")
                                                   .arg(node.NodeType())
                                                   .arg(node.Id(), node.GetName(), node.GetVersion());
    for (int i = 0; i < node.Count(); ++i)
        text += Dump(*node.Child(i), depth + 1);
    return text;
}

QString Dump(TDGDStream& stream)
{
    // The flush comes before the XML is saved to text, so the text shows the document after it;
    // this is why the stream is not const.
    stream.FlushXml();
    return Dump(*stream.Root()) + QString::fromUtf8(stream.Xml()->Save(vn::XmlEncoding::Utf8, false));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::PrepareGui();
    const QString input = vn::fuzz::WorkFolder() + QStringLiteral("/input.dgd");
    const QString saved = vn::fuzz::WorkFolder() + QStringLiteral("/saved.dgd");
    WriteZipEntries(input, {{QStringLiteral("DGD.XML"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))}});
    std::unique_ptr<TDGDStream> first;
    try {
        first = std::make_unique<TDGDStream>(QString(), nullptr, false, false, input);
    } catch (const Exception&) {
        // Input that the constructor refuses ends the run without a finding; only a file the
        // program saved itself has to open.
        return 0;
    }
    // Taken before the save, so the comparison also catches what saving drops or alters.
    const QString firstDump = Dump(*first);
    if (!first->SaveToFile(saved))
        Finding(kTarget, QStringLiteral("the document read does not save"));
    // The first stream is destroyed before the saved file is opened, so the two never exist side
    // by side; its dump is already held as text.
    first.reset();
    std::unique_ptr<TDGDStream> second;
    try {
        second = std::make_unique<TDGDStream>(QString(), nullptr, false, false, saved);
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the saved document does not open: ") + e.Message());
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the saved document opens otherwise"), firstDump, Dump(*second));
    return 0;
}
