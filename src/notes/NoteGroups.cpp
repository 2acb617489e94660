/*
 * Implements the groups a note is built from: fixed texts, free texts and list headers, each a
 * model node with an optional caption. Caption and memo text are child nodes, so whether the child
 * exists tells whether the group has one. CreateSumGroup makes the counterpart for a sum note,
 * ConnectSums ties that group to its member groups, and ReleaseSums undoes this while the model
 * manager is at hand. Reading and writing XML go through the base class, which handles the
 * caption, with each derived class adding its own part to the same element.
 */
#include "notes/NoteGroups.h"

#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "notes/NoteSums.h"
#include <utility>

namespace {

// Must stay above the element name derived from it, as constants in one file are set up in the
// order they are written. "Caption" gives the element "caption".
const QString kCaptionNode = QStringLiteral("Caption");
// The element a group's caption is stored in.
const QString kCaptionElement = kCaptionNode.toLower();
const QString kMemoNode = QStringLiteral("Memo");
const QString kFetchValuesNode = QStringLiteral("FetchValues");
const QString kStartWithEmptyLine = QStringLiteral("StartWithEmptyLine");

// Disconnecting needs the sum alive, so the pointer is cleared last. A null sum is left alone,
// which lets ReleaseSums run twice or without a connection.
void ReleaseNoteSum(std::shared_ptr<INoteSum>& sum, TModelManager& manager)
{
    if (sum)
        sum->Disconnect(manager);
    sum.reset();
}

} // namespace

// --- TBaseGroup --------------------------------------------------------------------------------

TBaseGroup::TBaseGroup(const QString& id) : TMd(id)
{
}

// No model manager is available here, so the sum is dropped rather than disconnected through
// ReleaseNoteSum.
TBaseGroup::~TBaseGroup()
{
    m_lifetime.reset();
    DropNoteSum(m_captionSum);
}

TStrMd* TBaseGroup::CaptionNode() const
{
    return dynamic_cast<TStrMd*>(ChildNamed(this, kCaptionNode));
}

// Asking for the state the group already has changes nothing, so an existing caption keeps its
// text. Turning the caption off deletes the text with the node.
void TBaseGroup::SetHasCaption(bool hasCaption)
{
    TMd* node = ChildNamed(this, kCaptionNode);
    if (hasCaption && !node)
        AddChild(std::make_unique<TStrMd>(kCaptionNode));
    else if (!hasCaption && node)
        DeleteChild(node);
}

// An empty answer can mean an empty caption or none at all; HasCaption tells them apart.
QString TBaseGroup::GetCaption() const
{
    const TStrMd* node = CaptionNode();
    return node ? node->GetValue() : QString();
}

// Without a caption node the text is dropped silently, so SetHasCaption(true) has to come first.
void TBaseGroup::SetCaption(const QString& caption)
{
    if (TStrMd* node = CaptionNode())
        node->SetValue(caption);
}

void TBaseGroup::CopyCaptionTo(TBaseGroup& target) const
{
    // The node must be there before the text is set. If this group has no caption, the target
    // loses its own and the next call does nothing.
    target.SetHasCaption(HasCaption());
    target.SetCaption(GetCaption());
}

void TBaseGroup::ConnectSums(TModelManager& manager, const std::vector<TBaseGroup*>& members)
{
    // The test is made at connection time, so a caption added later has no sum until the group is
    // connected again.
    if (HasCaption())
        m_captionSum = ConnectNoteSum<TCaptionSum>(manager, this, members);
}

void TBaseGroup::ReleaseSums(TModelManager& manager)
{
    ReleaseNoteSum(m_captionSum, manager);
}

namespace {
TNoteEditorMaker g_noteEditorMaker = nullptr;
}

TNoteEditorMaker SetNoteEditorMaker(TNoteEditorMaker maker)
{
    // Hands back the previous maker so that the caller can put it back afterwards.
    return std::exchange(g_noteEditorMaker, maker);
}

TNoteFrame* TBaseGroup::CreateEditor(TGroupVisualData& visualData)
{
    // Null is a normal answer here as long as no maker has been set.
    return g_noteEditorMaker ? g_noteEditorMaker(*this, visualData) : nullptr;
}

bool TBaseGroup::AddNoteTotal(double&) const
{
    // False says that the group has no total to add, and the caller's number is left untouched.
    return false;
}

void TBaseGroup::StartNewPeriod()
{
}

void TBaseGroup::AssignSettings(const TBaseGroup&)
{
}

void TBaseGroup::CheckXml(const vn::XmlNode& element) const
{
    RequiredElement(element, "base-group-data", *this);
}

void TBaseGroup::ReadXml(const vn::XmlNode& element, const QString& version)
{
    CheckXml(element);
    TMd::ReadXml(element, version);
    // The element's presence decides, not its text: an empty caption element gives a group with an
    // empty caption, a missing one gives none.
    const vn::XmlNode caption = element.ChildElement("base-group-data").ChildElement(kCaptionElement);
    // The building flag covers only adding or removing the node; the text is set after it is off
    // again.
    SetBuilding(true);
    SetHasCaption(!caption.IsNull());
    SetBuilding(false);
    if (TStrMd* node = CaptionNode())
        node->SetValue(TXml::NormalizeLineBreaks(caption.Text()));
}

vn::XmlNode TBaseGroup::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = TMd::WriteXml(parent, options);
    // Written even without a caption, since CheckXml requires it on reading. The caption element
    // inside is left out in that case, which is how ReadXml knows.
    vn::XmlNode data = md.AppendElement(QStringLiteral("base-group-data"));
    if (HasCaption())
        AppendNoteTextElement(data, kCaptionElement, GetCaption());
    return md;
}

// --- fixed texts -------------------------------------------------------------------------------

std::unique_ptr<TStaticTextGroup> TStaticTextGroup::Create(const QString& text)
{
    auto group = std::make_unique<TStaticTextGroup>(NewNoteId());
    group->SetHasCaption(true);
    group->SetCaption(text);
    return group;
}

std::unique_ptr<TBaseGroup> TStaticTextGroup::CreateSumGroup() const
{
    auto group = std::make_unique<TStaticTextSumGroup>(NewNoteId());
    CopyCaptionTo(*group);
    return group;
}

// The flag for copying values plays no part, because the caption is the whole content of a fixed
// text.
std::unique_ptr<TBaseGroup> TStaticTextGroup::Clone(bool) const
{
    auto group = std::make_unique<TStaticTextGroup>(NewNoteId());
    CopyCaptionTo(*group);
    return group;
}

// --- free texts --------------------------------------------------------------------------------

TBoolMd* EnsureFetchValues(TMd& group)
{
    // A node that exists is returned with its value as it stands; only a new one starts as true.
    // The group owns the node, so the pointer must not be deleted by the caller.
    if (auto* node = dynamic_cast<TBoolMd*>(ChildNamed(&group, kFetchValuesNode)))
        return node;
    return static_cast<TBoolMd*>(group.AddChild(std::make_unique<TBoolMd>(kFetchValuesNode, true)));
}

std::unique_ptr<TTextGroup> TTextGroup::Create()
{
    auto group = std::make_unique<TTextGroup>(NewNoteId());
    group->AddChild(std::make_unique<TStrMd>(kMemoNode));
    return group;
}

TStrMd* TTextGroup::MemoNode() const
{
    return dynamic_cast<TStrMd*>(ChildNamed(this, kMemoNode));
}

QString TTextGroup::GetText() const
{
    const TStrMd* memo = MemoNode();
    return memo ? memo->GetValue() : QString();
}

void TTextGroup::SetText(const QString& text)
{
    // Does nothing without a memo node. Create adds one, but a group made directly through its
    // constructor has none, which is why CopyTextGroupTo adds it before setting the text.
    if (TStrMd* memo = MemoNode())
        memo->SetValue(text);
}

void TTextGroup::CopyTextGroupTo(TTextGroup& target, bool copyValues) const
{
    CopyCaptionTo(target);
    if (!target.MemoNode())
        target.AddChild(std::make_unique<TStrMd>(kMemoNode));
    // Without values the target keeps an empty memo, and the empty line setting is not copied
    // either; AssignSettings carries that over separately.
    if (copyValues) {
        target.SetText(GetText());
        target.m_startWithEmptyLine = m_startWithEmptyLine;
    }
}

std::unique_ptr<TBaseGroup> TTextGroup::Clone(bool copyValues) const
{
    auto group = std::make_unique<TTextGroup>(NewNoteId());
    CopyTextGroupTo(*group, copyValues);
    return group;
}

std::unique_ptr<TBaseGroup> TTextGroup::CreateSumGroup() const
{
    auto group = std::make_unique<TSumTextGroup>(NewNoteId());
    // Only the existence of the caption is taken over, not its text. That is enough for
    // ConnectSums to attach a caption sum.
    group->SetHasCaption(HasCaption());
    group->AddChild(std::make_unique<TStrMd>(kMemoNode));
    group->FetchValues();
    return group;
}

void TTextGroup::AssignSettings(const TBaseGroup& source)
{
    // A source of another kind is ignored, and the setting stays as it was.
    if (auto* text = dynamic_cast<const TTextGroup*>(&source))
        m_startWithEmptyLine = text->m_startWithEmptyLine;
}

void TTextGroup::ReadXml(const vn::XmlNode& element, const QString& version)
{
    TBaseGroup::ReadXml(element, version);
    // Any value counts: older writers did not always write "1".
    m_startWithEmptyLine = element.HasAttribute(kStartWithEmptyLine);
}

vn::XmlNode TTextGroup::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = TBaseGroup::WriteXml(parent, options);
    // Left out when off, since reading goes by presence alone: a written "0" would come back as
    // on.
    if (m_startWithEmptyLine)
        md.SetAttribute(kStartWithEmptyLine, QStringLiteral("1"));
    return md;
}

TSumTextGroup::~TSumTextGroup()
{
    DropNoteSum(m_textSum);
}

void TSumTextGroup::ConnectSums(TModelManager& manager, const std::vector<TBaseGroup*>& members)
{
    TTextGroup::ConnectSums(manager, members);
    // Unlike the caption sum, this one is connected without a condition.
    m_textSum = ConnectNoteSum<TTextGroupSum>(manager, this, members);
}

void TSumTextGroup::ReleaseSums(TModelManager& manager)
{
    TTextGroup::ReleaseSums(manager);
    ReleaseNoteSum(m_textSum, manager);
}

// --- header groups -----------------------------------------------------------------------------

std::unique_ptr<TListHeaderGroup> TListHeaderGroup::Create(const TColumns& columns, TListOptions options)
{
    auto group = std::make_unique<TListHeaderGroup>(NewNoteId());
    group->m_columns = columns;
    group->m_options = options;
    return group;
}

std::unique_ptr<TBaseGroup> TListHeaderGroup::CreateSumGroup() const
{
    auto group = std::make_unique<TSumListHeaderGroup>(NewNoteId());
    group->m_columns = m_columns;
    group->m_options = m_options;
    return group;
}

std::unique_ptr<TBaseGroup> TListHeaderGroup::Clone(bool) const
{
    std::unique_ptr<TListHeaderGroup> group = Create(m_columns, m_options);
    CopyCaptionTo(*group);
    return group;
}

void TListHeaderGroup::CheckXml(const vn::XmlNode& element) const
{
    TBaseGroup::CheckXml(element);
    // The list-group-data element is not asked for here, although ReadXml reads the options from
    // it.
    RequiredElement(element, "column-list", *this);
}

void TListHeaderGroup::ReadXml(const vn::XmlNode& element, const QString& version)
{
    CheckXml(element);
    // The columns are read into a local first and moved in last, so if reading them throws, the
    // group still has its old caption, options and columns.
    TColumns columns = ReadColumnsXml(element.ChildElement("column-list"));
    TBaseGroup::ReadXml(element, version);
    m_options = ReadListOptionsXml(element.ChildElement("list-group-data"));
    m_columns = std::move(columns);
}

vn::XmlNode TListHeaderGroup::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = TBaseGroup::WriteXml(parent, options);
    WriteListOptionsXml(md.AppendElement(QStringLiteral("list-group-data")), m_options);
    // The columns go directly under the group's own element, beside list-group-data, because
    // ReadXml looks for column-list there.
    WriteColumnsXml(md, m_columns);
    return md;
}
