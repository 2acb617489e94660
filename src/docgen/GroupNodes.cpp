// The groups of a document: plain groups, sections and the header and footer of a section.

#include "docgen/TreeNodeKinds.h"

#include "System/Base/MessageService.h"
#include "docgen/DgdCompileData.h"
#include "docgen/DgdStream.h"

namespace {

constexpr int kAddSectionQuestion = 3001;
constexpr int kAddSectionAnswerYes = 6;
const QString kGroupUseHeader = QStringLiteral("use-header");
const QString kGroupUseFooter = QStringLiteral("use-footer");

// The "style:properties" of the header or footer style in the group data, made when missing.
vn::XmlNode GroupPartProperties(const vn::XmlNode& content, const QString& styleName)
{
    vn::XmlNode style = content.ChildElement(styleName);
    // The cast lets the getters, which pass the content as const, add the missing element too.
    if (!style)
        style = const_cast<vn::XmlNode&>(content).AppendElement(styleName);
    vn::XmlNode properties = style.ChildElement(QStringLiteral("style:properties"));
    if (!properties)
        properties = style.AppendElement(QStringLiteral("style:properties"));
    return properties;
}

double GroupPartLength(const vn::XmlNode& content, const QString& styleName, const QString& attribute)
{
    // Looking up a length goes through GroupPartProperties, so merely reading it can add empty
    // style elements to the group's content.
    return DgdCmToFloat(GroupPartProperties(content, styleName).AttributeValue(attribute));
}

void SetGroupPartLength(const vn::XmlNode& content, const QString& styleName, const QString& attribute, double cm)
{
    GroupPartProperties(content, styleName).SetAttribute(attribute, DgdLengthText(cm));
}

bool GroupExcludedFromDocument(const TTreeNodeData& node)
{
    const TDGDStream* stream = node.GetStream();
    // A node without a stream has no kinds to compare and counts as included.
    return stream && stream->HasAnyKind(node.GetExcludedKinds());
}

// Compiles a header or footer group into the page part of the last page style.
void CompileGroupPagePart(TTreeNodeData& group, TPreCompileData& data, bool header, double minHeight, double spacing,
                          const std::function<void(TPreCompileData&)>& compileChildren)
{
    // The part belongs to the page style added last, so a page style has to exist before a header
    // or footer compiles; with none, the group gives no output.
    if (GroupExcludedFromDocument(group) || data.PageStyles.empty())
        return;
    TPreCompilePageStyle& page = data.PageStyles.back();
    // The page master decides whether the page has this part at all. When it does not, the
    // children are not compiled either.
    if (!(header ? page.PageMaster->HasHeader : page.PageMaster->HasFooter))
        return;
    // The root is made by the first header or footer that needs it; later ones append to the same
    // root.
    if (!data.PageParts.DocumentElement())
        data.PageParts.CreateDocumentElement(QStringLiteral("page-parts"));
    vn::XmlNode part = data.PageParts.DocumentElement().AppendElement(header ? QStringLiteral("style:header")
                                                                             : QStringLiteral("style:footer"));
    if (header) {
        page.Header = part;
        // The lengths come in as centimetres and are stored ten times as large, so 1.5 becomes 15.
        page.PageMaster->HeaderMinHeight = minHeight * 10;
        page.PageMaster->HeaderSpacing = spacing * 10;
    } else {
        page.Footer = part;
        page.PageMaster->FooterMinHeight = minHeight * 10;
        page.PageMaster->FooterSpacing = spacing * 10;
    }
    // The section's own content after its header and footer goes to the body again, and its
    // first body paragraph, not the header's, opens the page.
    vn::XmlDocument* document = data.OutputDocument;
    TTkXMLStyleManager* styles = data.OutputStyles;
    const vn::XmlNode parent = data.OutputParent;
    const bool pending = data.PageStylePending;
    data.PageStylePending = false;
    // The children write to whatever these three fields point at. Redirecting them lets the
    // ordinary node compilation fill the page part, with its styles going to the set for page
    // styles instead of the body's.
    data.OutputDocument = data.StylesDocument;
    data.OutputStyles = data.PageStylesStyles;
    data.OutputParent = part;
    compileChildren(data);
    data.OutputDocument = document;
    data.OutputStyles = styles;
    data.OutputParent = parent;
    // Brings back the value from before the part, whatever the children did to the flag.
    data.PageStylePending = pending;
}

} // namespace

// Inserts a new section built from the stock XML and returns it, or null when the inserted node is
// not a section. Only for a group is the user asked where it should go: Yes puts it inside the
// group, any other answer after it.
TTreeNodeHeadFootGroupData* TTreeNodeHeadFootGroupData::AddNewPageGroup(TTreeNodeData* node)
{
    vn::XmlDocument xml;
    xml.LoadString(TDGDStream::NewPageGroupXml());
    TTreeNodeData* target = node;
    bool after = false;
    if (node->NodeType() == ntGroup) {
        bool dontAsk = false;
        const QString name = node->GetName();
        after = AskMessageByTag(kAddSectionQuestion, {name, name}, 1, dontAsk, false, 1, QString(),
                                TZOLQuestionButtons::YesNo) != kAddSectionAnswerYes;
        if (after)
            target = node->Parent() ? node->Parent() : node;
    }
    // A group or the document takes the section as its last child; a content node puts it after
    // itself.
    auto* section = dynamic_cast<TTreeNodeHeadFootGroupData*>(target->InsertNode(xml.DocumentElement(), false));
    // InsertNode has put the section at the end of the parent's children, so it still has to be
    // moved next to the group that was asked about. When the target is the node itself, it is
    // already in place.
    if (section && after && target != node)
        node->MoveNodeNextTo(section, true);
    return section;
}

bool TTreeNodeHeadFootGroupData::GetUseHeader() const
{
    // Only "0" turns the header off; a missing attribute counts as on.
    return Element().AttributeValue(kGroupUseHeader) != QLatin1String("0");
}

void TTreeNodeHeadFootGroupData::SetUseHeader(bool on)
{
    Element().SetAttribute(kGroupUseHeader, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TTreeNodeHeadFootGroupData::GetUseFooter() const
{
    // Follows the same rule as the header: without the attribute the footer is in use.
    return Element().AttributeValue(kGroupUseFooter) != QLatin1String("0");
}

void TTreeNodeHeadFootGroupData::SetUseFooter(bool on)
{
    Element().SetAttribute(kGroupUseFooter, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void TTreeNodeHeadFootGroupData::AssignContent(TTreeNodeData* other)
{
    TTreeNodeData::AssignContent(other);
    // Other kinds of node have no such settings, so this section then keeps its own. Because the
    // values pass through the getters, an attribute missing in the source is written here as "1".
    if (const auto* section = dynamic_cast<TTreeNodeHeadFootGroupData*>(other)) {
        SetUseHeader(section->GetUseHeader());
        SetUseFooter(section->GetUseFooter());
    }
}

double TTreeNodeHeaderGroupData::GetMinHeight() const
{
    return GroupPartLength(Content(), QStringLiteral("style:header-style"), QStringLiteral("fo:min-height"));
}

void TTreeNodeHeaderGroupData::SetMinHeight(double cm)
{
    SetGroupPartLength(Content(), QStringLiteral("style:header-style"), QStringLiteral("fo:min-height"), cm);
}

// The gap between header and body is the header's bottom margin; the footer uses its top margin
// for the same purpose.
double TTreeNodeHeaderGroupData::GetBottomMargin() const
{
    return GroupPartLength(Content(), QStringLiteral("style:header-style"), QStringLiteral("fo:margin-bottom"));
}

void TTreeNodeHeaderGroupData::SetBottomMargin(double cm)
{
    SetGroupPartLength(Content(), QStringLiteral("style:header-style"), QStringLiteral("fo:margin-bottom"), cm);
}

void TTreeNodeHeaderGroupData::Compile(TPreCompileData& data)
{
    // The lengths are read before the checks in CompileGroupPagePart, so this happens for an
    // excluded group too. The qualified call to TTreeNodeData::Compile bypasses virtual dispatch;
    // a plain Compile(d) would come back to this method without end.
    CompileGroupPagePart(*this, data, true, GetMinHeight(), GetBottomMargin(),
                         [this](TPreCompileData& d) { TTreeNodeData::Compile(d); });
}

double TTreeNodeFooterGroupData::GetMinHeight() const
{
    return GroupPartLength(Content(), QStringLiteral("style:footer-style"), QStringLiteral("fo:min-height"));
}

void TTreeNodeFooterGroupData::SetMinHeight(double cm)
{
    SetGroupPartLength(Content(), QStringLiteral("style:footer-style"), QStringLiteral("fo:min-height"), cm);
}

double TTreeNodeFooterGroupData::GetTopMargin() const
{
    return GroupPartLength(Content(), QStringLiteral("style:footer-style"), QStringLiteral("fo:margin-top"));
}

void TTreeNodeFooterGroupData::SetTopMargin(double cm)
{
    SetGroupPartLength(Content(), QStringLiteral("style:footer-style"), QStringLiteral("fo:margin-top"), cm);
}

void TTreeNodeFooterGroupData::Compile(TPreCompileData& data)
{
    // Passing false selects the footer members of the page, with the top margin as spacing. The
    // base method is named explicitly for the same reason as in the header.
    CompileGroupPagePart(*this, data, false, GetMinHeight(), GetTopMargin(),
                         [this](TPreCompileData& d) { TTreeNodeData::Compile(d); });
}

void TTreeNodeGroupData::Compile(TPreCompileData& data)
{
    // Leaving before the reset mark is written means an excluded group does not affect the sums of
    // the groups around it.
    if (GroupExcludedFromDocument(*this))
        return;
    // The mark goes into the output ahead of the children, so it precedes everything this group
    // contributes.
    if (GetResetSums())
        data.OutputParent.AppendElement(GetNoSubtotalReset() ? QStringLiteral("subtotal-reset")
                                                             : QStringLiteral("sum-reset"));
    TTreeNodeData::Compile(data);
}
