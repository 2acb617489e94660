// The XML DOM: a document loaded, saved in UTF-8 and in Windows-1252, and loaded again. Every
// reading must hold the same nodes, names, values and attributes.
#include "FuzzSupport.h"

#include "platform/XmlDom.h"

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "xml_dom";

// Every node below the document but the declaration, which the writer puts anew.
QString Dump(const vn::XmlDocument& doc)
{
    QString text;
    std::vector<std::pair<vn::XmlNode, int>> pending;
    const std::vector<vn::XmlNode> top = doc.Document().Children();
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        pending.emplace_back(*it, 0);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (node.Type() == vn::XmlNodeType::Declaration)
            continue;
        // The depth as a number: indenting by it would cost time in its square on deep documents.
        text += QStringLiteral("%1 %2 <%3> [%4]").arg(depth).arg(int(node.Type())).arg(node.Name(), node.Value());
        for (const vn::XmlAttribute& a : node.Attributes())
            text += QStringLiteral(" %1=[%2]").arg(a.Name(), a.Value());
        text += u'\n';
        const std::vector<vn::XmlNode> children = node.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
    return text;
}

void RoundTrip(const vn::XmlDocument& first, vn::XmlEncoding encoding, const char* name)
{
    QByteArray saved;
    try {
        saved = first.Save(encoding);
    } catch (const vn::EXmlDomError&) {
        // Refused to save in that code page: nothing is lost.
        return;
    }
    vn::XmlDocument second;
    try {
        second.Load(saved);
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the document saved in %1 does not load: %2").arg(QLatin1String(name), e.Message()),
                QString::fromLatin1(saved));
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the document saved in %1 reads otherwise").arg(QLatin1String(name)),
                        Dump(first), Dump(second));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    vn::XmlDocument first;
    try {
        first.Load(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const vn::EXmlDomError&) {
        return 0;
    }
    RoundTrip(first, vn::XmlEncoding::Utf8, "UTF-8");
    RoundTrip(first, vn::XmlEncoding::Windows1252, "Windows-1252");
    return 0;
}
