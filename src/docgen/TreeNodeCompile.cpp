// The compile protocol of document tree nodes: the condition wrapper, the children, and the
// content of text, table and contents nodes copied into the output with their names mapped to
// the names the compile's merged lists gave them.

#include "docgen/TreeNodeData.h"

#include "docgen/DgdCompileData.h"
#include "docgen/DgdStream.h"
#include "docgen/TkXmlAddresses.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "platform/Log.h"

namespace {

// "[name]" to "[mapped name]" through the last merging read of the addresses.
QString DgdMapBracketedNames(const ITkXmlAddressManager& addresses, const QString& text)
{
    // Text outside the brackets is copied unchanged. If A was renamed to B, "x[A]y" finds the
    // brackets at 1 and 3, appends "x" and "[B]", goes on from 4 and ends with the tail "y".
    QString result;
    int from = 0;
    while (true) {
        const int open = text.indexOf(u'[', from);
        if (open < 0)
            break;
        const int close = text.indexOf(u']', open + 1);
        // An opening bracket without a closing one stops the compile with an exception, rather
        // than letting a half-mapped condition into the output.
        if (close < 0)
            throw Exception(QStringLiteral("Invalid condition. Missing %1. \"%2\"").arg(QStringLiteral("]"), text));
        result += text.mid(from, open - from) + u'[' + addresses.MapReadName(text.mid(open + 1, close - open - 1)) + u']';
        from = close + 1;
    }
    return result + text.mid(from);
}

// A loop or field address: the name in square brackets, mapped.
QString DgdMapAddressRef(const ITkXmlAddressManager& addresses, const QString& text)
{
    // The brackets are optional in the input but always present in the result: with A renamed to
    // B, both "A" and "[A]" give "[B]". Even an empty text comes out bracketed, which is why an
    // empty loop is tested for before calling this.
    QString name = text;
    if (name.startsWith(u'['))
        name.remove(0, 1);
    if (name.endsWith(u']'))
        name.chop(1);
    return u'[' + addresses.MapReadName(name) + u']';
}

void DgdMapAttribute(vn::XmlNode element, const QString& name, const std::function<QString(const QString&)>& map)
{
    // A missing attribute stays missing and the map is not called. That matters for styles, where
    // the map can add a style and use up the pending page style.
    const vn::XmlAttribute attribute = element.Attribute(name);
    if (attribute)
        element.SetAttribute(name, map(attribute.Value()));
}

} // namespace

vn::XmlNode TTreeNodeData::BuildSectionElement(TPreCompileData& data)
{
    bool anything = false;
    QString condition, loop;
    GetRawConditions(anything, condition, loop);
    const int mode = GetPageBreakMode();
    const bool startPb = GetStartPageBreak();
    // A section element is needed only when it would carry an attribute. Page break mode 0 is
    // enough by itself, as it has to be written as "no-page-break"; the callers take the null node
    // as a sign to go on writing to the current parent.
    if (condition.isEmpty() && loop.isEmpty() && !anything && mode != 0 && !startPb)
        return {};
    vn::XmlNode sec = data.OutputParent.AppendElement(QStringLiteral("sec"));
    const vn::XmlNode stored = FindChildElement(m_element, QStringLiteral("special-field-addresses"));
    // Must come before the loop and the condition are mapped, because MapReadName answers from the
    // last merging read.
    if (stored)
        data.Addresses->ReadXML(stored, true);
    if (!loop.isEmpty())
        sec.SetAttribute(QStringLiteral("loop-addr-ref"), DgdMapAddressRef(*data.Addresses, loop));
    if (!condition.isEmpty())
        sec.SetAttribute(QStringLiteral("condition"), DgdMapBracketedNames(*data.Addresses, condition));
    if (anything)
        sec.SetAttribute(QStringLiteral("anything-in-fields"), QStringLiteral("on"));
    if (mode == 0)
        sec.SetAttribute(QStringLiteral("no-page-break"), QStringLiteral("on"));
    if (startPb)
        sec.SetAttribute(QStringLiteral("start-with-pagebreak"), QStringLiteral("on"));
    return sec;
}

void TTreeNodeData::CompileChildren(TPreCompileData& data)
{
    for (const auto& child : m_children)
        child->Compile(data);
}

void TTreeNodeData::Compile(TPreCompileData& data)
{
    const vn::XmlNode sec = BuildSectionElement(data);
    if (!sec) {
        CompileChildren(data);
        return;
    }
    // The children append to whatever OutputParent is, so it points at the section while they
    // compile and is put back afterwards; otherwise the following siblings would end up inside
    // this node's section.
    const vn::XmlNode parent = data.OutputParent;
    data.OutputParent = sec;
    CompileChildren(data);
    data.OutputParent = parent;
}

void TTreeNodeData::CompileContent(TPreCompileData& data)
{
    // An excluded node leaves no trace: it is tested before AtDocumentStart is cleared, so the
    // next node can still count as the first one.
    if (data.Stream->HasAnyKind(GetExcludedKinds()))
        return;
    data.AtDocumentStart = false;
    // Appended before the section is built, so the reset stands in front of the section and
    // outside its condition and loop.
    if (GetResetSums())
        data.OutputParent.AppendElement(GetNoSubtotalReset() ? QStringLiteral("subtotal-reset") : QStringLiteral("sum-reset"));
    const vn::XmlNode parent = data.OutputParent;
    if (const vn::XmlNode sec = BuildSectionElement(data))
        data.OutputParent = sec;
    for (const vn::XmlNode& child : m_content.ChildElements())
        CompileContentElement(data, child, true);
    data.OutputParent = parent;
}

// Sorts the content by element name: name lists are merged into the compile's lists, blocks are
// copied and mapped, and other elements are only looked through for these. The lists must precede
// the blocks that use them, as a block is mapped with the renames of the latest read.
void TTreeNodeData::CompileContentElement(TPreCompileData& data, vn::XmlNode element, bool topLevel)
{
    const QString name = element.Name();
    if (name == QLatin1String("office:automatic-styles")) {
        // The merging read starts a fresh set of renames, so these mappings hold for the text that
        // follows, up to the next such read.
        data.OutputStyles->ReadXML(element, true);
    } else if (name == QLatin1String("special-field-addresses")) {
        data.Addresses->ReadXML(element, true);
    } else if (name == QLatin1String("special-field-formats")) {
        data.FieldFormats->ReadXML(element, true);
    } else if (name == QLatin1String("table:table") || name == QLatin1String("text:p") || name == QLatin1String("sec")) {
        // At top level the element is copied first and the copy is mapped, so the stored node
        // keeps its own names. Otherwise the element itself is changed in place.
        CompileCopiedElement(data, topLevel ? data.OutputParent.AppendCopy(element) : element);
    } else if (topLevel && (name == QLatin1String("addr-fld") || name == QLatin1String("sum-fld") ||
                            name == QLatin1String("tot-sum-fld"))) {
        // Fields are expected inside a paragraph, table or section, where CompileCopiedElement
        // handles them; one met outside these stops the compile.
        throw Exception(QStringLiteral("bugg ADDRESS_FIELD_ELEMENT"));
    } else if (topLevel && name == QLatin1String("draw:image")) {
        throw Exception(QStringLiteral("bugg draw:image"));
    } else {
        // The wrapper itself is not copied; its children are handled as if they stood in its
        // place.
        for (const vn::XmlNode& child : element.ChildElements())
            CompileContentElement(data, child, topLevel);
    }
}

// Walks the copied tree depth first and rewrites its references in place, so elements are met in
// document order.
void TTreeNodeData::CompileCopiedElement(TPreCompileData& data, vn::XmlNode element)
{
    const auto mapStyle = [&data](const QString& styleName) {
        QString mapped = data.OutputStyles->MapReadName(styleName);
        // A pending page style goes to the first element whose style is found. It gets a copy of
        // that style under an automatic name with the master page set; the shared style stays
        // unchanged, or every other element using it would carry the page too.
        if (data.PageStylePending && !data.PageStyles.empty()) {
            // An unknown or empty style name leaves the page style pending for the next styled
            // element.
            if (const TXMLStyle* base = data.OutputStyles->FindStyle(mapped)) {
                std::unique_ptr<TXMLStyle> copy = base->CreateCopy();
                copy->SetMasterPageName(data.PageStyles.back().MasterPageName);
                mapped = data.OutputStyles->AddStyle(QString(), std::move(copy));
                data.PageStylePending = false;
            }
        }
        return mapped;
    };
    const auto mapAddress = [&data](const QString& text) { return DgdMapAddressRef(*data.Addresses, text); };
    const QString name = element.Name();
    if (name == QLatin1String("table:table") || name == QLatin1String("table:table-column") ||
        name == QLatin1String("table:table-cell")) {
        DgdMapAttribute(element, QStringLiteral("table:style-name"), mapStyle);
    } else if (name == QLatin1String("text:p") || name == QLatin1String("text:span")) {
        DgdMapAttribute(element, QStringLiteral("text:style-name"), mapStyle);
    } else if (name == QLatin1String("sec")) {
        const QString loop = element.AttributeValue(QStringLiteral("loop-addr-ref"));
        const QString mappedLoop = loop.isEmpty() ? QString() : mapAddress(loop);
        // An empty loop reference is dropped rather than mapped, since mapping would turn it into
        // a pair of brackets.
        if (mappedLoop.isEmpty())
            element.RemoveAttribute(QStringLiteral("loop-addr-ref"));
        else
            element.SetAttribute(QStringLiteral("loop-addr-ref"), mappedLoop);
        element.SetAttribute(QStringLiteral("condition"),
                             DgdMapBracketedNames(*data.Addresses, element.AttributeValue(QStringLiteral("condition"))));
    } else if (name == QLatin1String("addr-fld") || name == QLatin1String("sum-fld") ||
               name == QLatin1String("tot-sum-fld")) {
        DgdMapAttribute(element, QStringLiteral("addr-ref"), mapAddress);
        // Format names are mapped without brackets, unlike the addresses.
        DgdMapAttribute(element, QStringLiteral("format-ref"),
                        [&data](const QString& format) { return data.FieldFormats->MapReadName(format); });
    } else if (name == QLatin1String("draw:image")) {
        DgdMapAttribute(element, QStringLiteral("draw:style-name"), mapStyle);
        AddCompiledPicture(data, element);
    }
    // Nothing below a column is visited; only its own style name is mapped.
    if (name == QLatin1String("table:table-column"))
        return;
    for (const vn::XmlNode& child : element.ChildElements())
        CompileCopiedElement(data, child);
}

// Collects the file path of a picture for the compile; the image element itself is not changed
// here.
void TTreeNodeData::AddCompiledPicture(TPreCompileData& data, const vn::XmlNode& image)
{
    // Only a picture of this node's own folder is packed: the reference comes from the document.
    QString path;
    // Without a valid node id no picture manager is created, and the empty path leads to the
    // refusal below.
    if (IsDgdNodeId(m_id)) {
        std::unique_ptr<TTkXMLPictureManager> pictures = data.Stream->CreatePictureManager(m_id);
        path = pictures->GetPicturePathFromHref(image);
    }
    if (path.isEmpty()) {
        // A refused picture is logged and left out of the file list, but the compile goes on.
        vn::LogLine(QStringLiteral("TTreeNodeData.Compile: the picture \"%1\" of node %2 is refused")
                        .arg(image.AttributeValue(QStringLiteral("xlink:href")), m_id));
        return;
    }
    // A file used by several images is listed once.
    if (!data.PictureFiles.contains(path))
        data.PictureFiles << path;
}
