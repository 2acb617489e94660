/*
 * Puts group, section, header and footer nodes of a document tree into edit controls and writes
 * them back. Each Create function makes its frame through MakeGroupFrame and loads it from the
 * node; loading ends by clearing the modified flag, because filling the controls sets it. SaveNode
 * first gathers the settings or lengths, then empties the node's content, writes the values,
 * raises the version, clears the flag and announces the change. Group and section frames keep an
 * address manager that is filled while loading and handed back while saving, so SaveNode needs a
 * Load before it.
 */
#include "docgen/ui/GroupFrames.h"

#include "docgen/DgdStream.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/ui/PageSettingsFrame.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// A node without a stream counts as not being in a template, so its comment is read-only and the
// template part of its settings is hidden.
bool GroupFrameTemplateMode(const TTreeNodeData& node)
{
    const TDGDStream* stream = node.GetStream();
    return stream && stream->TemplateMode();
}

// Packs the options the way TNodeSettingsFrame::Load unpacks them: the option byte in bits 8 to
// 15, template mode in bit 16, and a zero low byte that hides the page-break panel. Option byte 1
// in a template gives 0x10100. The mask keeps a larger option value from spilling into the
// template bit.
unsigned GroupFrameOptions(const TTreeNodeData& node, int optionByte)
{
    return (unsigned(optionByte & 0xFF) << 8) | (GroupFrameTemplateMode(node) ? 1u << 16 : 0u);
}

TNodeSettingsFrame::TData ReadGroupNodeSettings(TTreeNodeData& node, TTkXMLAddressManager& addresses)
{
    TNodeSettingsFrame::TData data;
    // The frame keeps one manager for its whole life, so the addresses of a node loaded earlier
    // must go before GetConditions receives it.
    addresses.Clear();
    node.GetConditions(data.AnythingInFields, data.Condition, addresses, data.LoopReference);
    data.ExcludedKinds = node.GetExcludedKinds();
    data.ResetSums = node.GetResetSums();
    data.ResetSubtotalOnly = node.GetNoSubtotalReset();
    data.PageBreakMode = node.GetPageBreakMode();
    data.StartPageBreak = node.GetStartPageBreak();
    return data;
}

// Expects the manager that ReadGroupNodeSettings filled, since the condition goes back to the node
// together with it. The page-break mode is not written here; TGroupFrame sets it itself.
void WriteGroupConditions(TTreeNodeData& node, const TNodeSettingsFrame::TData& data, TTkXMLAddressManager& addresses)
{
    node.SetConditions(data.AnythingInFields, data.Condition, addresses, data.LoopReference);
    node.SetExcludedKinds(data.ExcludedKinds);
    node.SetResetSums(data.ResetSums);
    node.SetNoSubtotalReset(data.ResetSubtotalOnly);
}

TGroupFrame::TGroupFrame(QWidget* owner) : TIdBaseFrame(owner), m_addresses(std::make_unique<TTkXMLAddressManager>())
{
    auto* layout = new QVBoxLayout(this);
    m_settings = new TNodeSettingsFrame(this);
    m_settings->OnChange = [this] { MarkModified(); };
    layout->addWidget(m_settings);
    m_commentPanel = new QWidget(this);
    auto* commentLayout = new QFormLayout(m_commentPanel);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    m_comment = new QPlainTextEdit(m_commentPanel);
    commentLayout->addRow(QStringLiteral("Comment:"), m_comment);
    layout->addWidget(m_commentPanel, 1);
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] { MarkModified(); });
}

TGroupFrame::~TGroupFrame() = default;

void TGroupFrame::Load(TTreeNodeData* node, const QStringList& documentKinds, int optionByte)
{
    m_node = node;
    const QStringList comment = node->GetComment();
    m_comment->setPlainText(comment.join(u'\n'));
    m_settings->Load(ReadGroupNodeSettings(*node, *m_addresses), documentKinds, GroupFrameOptions(*node, optionByte));
    const bool templateMode = GroupFrameTemplateMode(*node);
    m_comment->setReadOnly(!templateMode);
    // Outside a template an empty comment has nothing to show and cannot be edited, so the whole
    // panel is hidden.
    m_commentPanel->setVisible(templateMode || !comment.isEmpty());
    SetModified(false);
}

void TGroupFrame::SaveNode()
{
    TNodeSettingsFrame::TData data;
    m_settings->Read(data);
    // The new values must go in after this; one written earlier could be dropped with the old
    // content.
    m_node->Content().RemoveChildren();
    const QString comment = m_comment->toPlainText();
    // Splitting an empty string would give a list with one empty line, hence the separate case.
    // Inner blank lines survive: a text of "a", a blank line and "b" becomes three entries, which
    // Load joins to the same text.
    m_node->SetComment(comment.isEmpty() ? QStringList() : comment.split(u'\n'));
    WriteGroupConditions(*m_node, data, *m_addresses);
    m_node->SetPageBreakMode(data.PageBreakMode);
    m_node->IncrementVersion();
    // Cleared before Changed, so that code run by Changed gets false from GetModified.
    SetModified(false);
    m_node->Changed();
}

THeadFootGroupFrame::THeadFootGroupFrame(QWidget* owner)
    : TIdBaseFrame(owner), m_addresses(std::make_unique<TTkXMLAddressManager>())
{
    auto* layout = new QVBoxLayout(this);
    m_pageSettings = new TDGDPageSettingsFrame(this);
    m_pageSettings->OnChange = [this] { MarkModified(); };
    layout->addWidget(m_pageSettings);
    auto* box = new QGroupBox(QStringLiteral("Header and footer"), this);
    auto* boxLayout = new QVBoxLayout(box);
    m_useHeader = new QCheckBox(QStringLiteral("Use header"), box);
    m_useFooter = new QCheckBox(QStringLiteral("Use footer"), box);
    m_useHeader->setChecked(true);
    m_useFooter->setChecked(true);
    boxLayout->addWidget(m_useHeader);
    boxLayout->addWidget(m_useFooter);
    layout->addWidget(box);
    m_settings = new TNodeSettingsFrame(this);
    m_settings->setContentsMargins(15, 0, 0, 0);
    m_settings->OnChange = [this] { MarkModified(); };
    layout->addWidget(m_settings);
    layout->addStretch();
    // Connected only after the boxes got their initial check marks, so building the frame does not
    // mark it modified.
    for (QCheckBox* check : {m_useHeader, m_useFooter})
        connect(check, &QCheckBox::toggled, this, [this] { MarkModified(); });
}

THeadFootGroupFrame::~THeadFootGroupFrame() = default;

void THeadFootGroupFrame::Load(TTreeNodeHeadFootGroupData* node, const QStringList& documentKinds)
{
    m_node = node;
    m_useHeader->setChecked(node->GetUseHeader());
    m_useFooter->setChecked(node->GetUseFooter());
    m_pageSettings->Load(node);
    // Option byte 1 and no page-break panel: a section always starts its own page.
    m_settings->Load(ReadGroupNodeSettings(*node, *m_addresses), documentKinds, GroupFrameOptions(*node, 1));
    SetModified(false);
}

// The page settings hold a modified flag of their own, so an edit on either side counts.
bool THeadFootGroupFrame::GetModified() const
{
    return TIdBaseFrame::GetModified() || m_pageSettings->Modified();
}

// Only clearing is passed on. Without that, a flag left set in the page settings would keep
// GetModified true after a load or a save.
void THeadFootGroupFrame::SetModified(bool value)
{
    TIdBaseFrame::SetModified(value);
    if (!value)
        m_pageSettings->SetModified(false);
}

void THeadFootGroupFrame::SaveNode()
{
    // A bad margin refuses before anything stored is dropped; the comment is not edited here
    // and stays.
    m_pageSettings->CheckEdits();
    const QStringList comment = m_node->GetComment();
    TNodeSettingsFrame::TData data;
    m_settings->Read(data);
    m_node->Content().RemoveChildren();
    m_node->SetComment(comment);
    WriteGroupConditions(*m_node, data, *m_addresses);
    m_node->SetUseHeader(m_useHeader->isChecked());
    m_node->SetUseFooter(m_useFooter->isChecked());
    // Runs after RemoveChildren, so that what it stores is not dropped with the old content.
    m_pageSettings->Save();
    m_node->IncrementVersion();
    SetModified(false);
    m_node->Changed();
}

TPagePartGroupFrame::TPagePartGroupFrame(bool header, QWidget* owner) : TIdBaseFrame(owner), m_header(header)
{
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(header ? QStringLiteral("Header") : QStringLiteral("Footer"), this);
    auto* rows = new QFormLayout(box);
    m_minHeight = new QLineEdit(box);
    m_margin = new QLineEdit(box);
    for (QLineEdit* edit : {m_minHeight, m_margin}) {
        edit->setMaximumWidth(60);
        SetUpMeasureEdit(edit, [this] { MarkModified(); });
    }
    rows->addRow(header ? QStringLiteral("Minimum header height (cm):") : QStringLiteral("Minimum footer height (cm):"),
                 m_minHeight);
    // The margin is the one facing the body: below a header, above a footer.
    rows->addRow(header ? QStringLiteral("Bottom margin (cm):") : QStringLiteral("Top margin (cm):"), m_margin);
    layout->addWidget(box);
    layout->addStretch();
}

void TPagePartGroupFrame::LoadLengths(double minHeight, double margin)
{
    m_minHeight->setText(MeasureText(minHeight));
    m_margin->setText(MeasureText(margin));
    SetModified(false);
}

// The height is parsed first, so with two bad entries it is the height that gets reported. The
// captions repeat the row labels of the constructor and must change with them, because the message
// names the field by them.
std::pair<double, double> TPagePartGroupFrame::ReadLengths() const
{
    const double minHeight = ReadMeasureEdit(
        m_minHeight, m_header ? QStringLiteral("Minimum header height (cm):") : QStringLiteral("Minimum footer height (cm):"));
    const double margin =
        ReadMeasureEdit(m_margin, m_header ? QStringLiteral("Bottom margin (cm):") : QStringLiteral("Top margin (cm):"));
    return {minHeight, margin};
}

// The common end of both SaveNode methods. Call it once the node holds its new values, since
// Changed announces them.
void TPagePartGroupFrame::Finish(TTreeNodeData& node)
{
    node.IncrementVersion();
    SetModified(false);
    node.Changed();
}

void THeaderGroupFrame::Load(TTreeNodeHeaderGroupData* node)
{
    m_node = node;
    LoadLengths(node->GetMinHeight(), node->GetBottomMargin());
}

void THeaderGroupFrame::SaveNode()
{
    // This can throw, so it comes before RemoveChildren: a refused save leaves the node and the
    // modified flag as they were.
    const auto [minHeight, margin] = ReadLengths();
    m_node->Content().RemoveChildren();
    m_node->SetMinHeight(minHeight);
    m_node->SetBottomMargin(margin);
    Finish(*m_node);
}

void TFooterGroupFrame::Load(TTreeNodeFooterGroupData* node)
{
    m_node = node;
    LoadLengths(node->GetMinHeight(), node->GetTopMargin());
}

// Keeps the order of the header's SaveNode, with the margin stored as the top one.
void TFooterGroupFrame::SaveNode()
{
    const auto [minHeight, margin] = ReadLengths();
    m_node->Content().RemoveChildren();
    m_node->SetMinHeight(minHeight);
    m_node->SetTopMargin(margin);
    Finish(*m_node);
}

TIdBaseFrame* CreateGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters)
{
    // Without a list of kinds from the caller, the frame gets an empty one.
    const QStringList kinds = parameters.DocumentKinds ? *parameters.DocumentKinds : QStringList();
    return MakeGroupFrame<TGroupFrame>(
        owner, [&](TGroupFrame& frame) { frame.Load(&node, kinds, parameters.NodeSettingsOption); });
}

TIdBaseFrame* CreateHeadFootGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters)
{
    const QStringList kinds = parameters.DocumentKinds ? *parameters.DocumentKinds : QStringList();
    return MakeGroupFrame<THeadFootGroupFrame>(owner, [&](THeadFootGroupFrame& frame) {
        // A node of another class makes the cast throw std::bad_cast. That happens inside the load
        // callback, so MakeGroupFrame deletes the new frame before passing the exception on.
        frame.Load(&dynamic_cast<TTreeNodeHeadFootGroupData&>(node), kinds);
    });
}

TIdBaseFrame* CreateHeaderGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters&)
{
    return MakeGroupFrame<THeaderGroupFrame>(
        owner, [&](THeaderGroupFrame& frame) { frame.Load(&dynamic_cast<TTreeNodeHeaderGroupData&>(node)); });
}

TIdBaseFrame* CreateFooterGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters&)
{
    // The cast stays inside the callback here too, so a wrong node type leaves no frame behind.
    return MakeGroupFrame<TFooterGroupFrame>(
        owner, [&](TFooterGroupFrame& frame) { frame.Load(&dynamic_cast<TTreeNodeFooterGroupData&>(node)); });
}

#include "moc_GroupFrames.cpp"
