/*
 * Edits tree nodes whose content comes from elsewhere: an external address or an imported file.
 * The base class builds the widgets and supplies the common load and save steps, while the two
 * subclasses name the source, order the writes and carry out "Go to". Loading passes through
 * LoadCommon, which keeps the node and fills the address manager's part of the state; saving reads
 * the settings, empties the node's content, writes the values and ends in Finish. The same address
 * manager serves reading and writing, so a frame has to be loaded before it is saved.
 */
#include "docgen/ui/SourcedGroupFrames.h"

#include "docgen/DgdStream.h"
#include "docgen/ExternalGroupNodes.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/ui/GroupFrames.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSourcedGroupFrame::TSourcedGroupFrame(const QString& sourceCaption, bool sourceFirst, QWidget* owner)
    : TIdBaseFrame(owner), m_addresses(std::make_unique<TTkXMLAddressManager>())
{
    auto* layout = new QVBoxLayout(this);
    auto* description = new QWidget(this);
    auto* descriptionLayout = new QHBoxLayout(description);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    m_comment = new QPlainTextEdit(description);
    m_comment->setFixedHeight(80);
    // Fixed in height, so the stretch at the end of the layout takes the spare room and not the
    // comment row.
    description->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_goTo = new QPushButton(QStringLiteral("Go to"), description);
    descriptionLayout->addWidget(m_comment, 1, Qt::AlignTop);
    descriptionLayout->addWidget(m_goTo, 0, Qt::AlignTop);
    m_sourcePanel = new QWidget(this);
    auto* sourceLayout = new QFormLayout(m_sourcePanel);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    m_source = new QLineEdit(m_sourcePanel);
    sourceLayout->addRow(sourceCaption, m_source);
    // sourceFirst only swaps the source and comment rows; the node settings always come below
    // them.
    layout->addWidget(sourceFirst ? m_sourcePanel : description);
    layout->addWidget(sourceFirst ? description : m_sourcePanel);
    m_settings = new TNodeSettingsFrame(this);
    m_settings->OnChange = [this] { MarkModified(); };
    layout->addWidget(m_settings);
    layout->addStretch();
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] { MarkModified(); });
    connect(m_source, &QLineEdit::textChanged, this, [this] { MarkModified(); });
    // GoTo is pure virtual here. The lambda calls it only on a click, when the subclass is fully
    // constructed.
    connect(m_goTo, &QPushButton::clicked, this, [this] { GoTo(); });
}

// Defined where the address manager is a complete type, which its unique_ptr needs to delete it.
TSourcedGroupFrame::~TSourcedGroupFrame() = default;

bool TSourcedGroupFrame::GetModified() const
{
    // Qt keeps its own modified flags for the line edit and the comment's document, so a change
    // shows in any of three places.
    return TIdBaseFrame::GetModified() || m_source->isModified() || m_comment->document()->isModified();
}

void TSourcedGroupFrame::SetModified(bool value)
{
    TIdBaseFrame::SetModified(value);
    // Without clearing the Qt flags too, GetModified would stay true after a save. Setting true
    // needs only the base flag.
    if (!value) {
        m_source->setModified(false);
        m_comment->document()->setModified(false);
    }
}

// The node must not be null and has to outlive its use here, as the frame keeps a plain pointer to
// it for saving.
void TSourcedGroupFrame::LoadCommon(TTreeNodeData* node, const QString& source, const QStringList& documentKinds,
                                    unsigned settingsOptions)
{
    m_node = node;
    // Drops what the previous node left behind before the new node's settings are read with the
    // same manager.
    m_addresses->Clear();
    m_source->setText(source);
    m_comment->setPlainText(node->GetComment().join(u'\n'));
    // In template mode the source and comment can be edited and "Go to" is off; otherwise the
    // button works, the source is hidden and the comment is read-only.
    const bool templateMode = GroupFrameTemplateMode(*node);
    m_goTo->setEnabled(!templateMode);
    m_sourcePanel->setVisible(templateMode);
    m_comment->setReadOnly(!templateMode);
    m_settings->Load(ReadGroupNodeSettings(*node, *m_addresses), documentKinds, settingsOptions);
    // Has to come last, because filling the edits above fires their change signals and marks the
    // frame modified.
    SetModified(false);
}

TNodeSettingsFrame::TData TSourcedGroupFrame::ReadSettings() const
{
    TNodeSettingsFrame::TData data;
    m_settings->Read(data);
    return data;
}

void TSourcedGroupFrame::WriteConditions(const TNodeSettingsFrame::TData& data)
{
    WriteGroupConditions(*m_node, data, *m_addresses);
}

void TSourcedGroupFrame::WriteComment()
{
    const QString comment = m_comment->toPlainText();
    // Splitting an empty string would give one empty line, so an empty comment is stored as an
    // empty list. "a\nb" becomes two entries, the reverse of the join in LoadCommon.
    m_node->SetComment(comment.isEmpty() ? QStringList() : comment.split(u'\n'));
}

void TSourcedGroupFrame::Finish()
{
    // Cleared before the node is told, so the frame already counts as unmodified while Changed
    // runs.
    SetModified(false);
    m_node->Changed();
}

TExternalGroupFrame::TExternalGroupFrame(QWidget* owner) : TSourcedGroupFrame(QStringLiteral("Adress:"), false, owner)
{
}

void TExternalGroupFrame::Load(TTreeNodeExternalGroupData* node, const QStringList& documentKinds, int optionByte)
{
    // This is the subclass's own pointer; LoadCommon sets the base's private one, and both must
    // name the same node.
    m_node = node;
    LoadCommon(node, node->GetExternalAddress(), documentKinds, GroupFrameOptions(*node, optionByte));
}

void TExternalGroupFrame::SaveNode()
{
    const TNodeSettingsFrame::TData data = ReadSettings();
    // The content is emptied and the version raised on every save, even when the address is
    // unchanged.
    m_node->Content().RemoveChildren();
    m_node->SetExternalAddress(SourceEdit()->text());
    WriteComment();
    WriteConditions(data);
    m_node->SetPageBreakMode(data.PageBreakMode);
    m_node->IncrementVersion();
    Finish();
}

void TExternalGroupFrame::GoTo()
{
    // A node without a stream has nowhere to look up its source, so the click does nothing.
    TDGDStream* stream = m_node->GetStream();
    if (!stream)
        return;
    std::shared_ptr<void> found;
    // Taken from the node, not from the edit, which is hidden whenever the button is enabled.
    const QString address = m_node->GetExternalAddress();
    stream->DoGetExternalNode(address, found);
    // The cast from void is unchecked, so the lookup must have stored exactly this interface type.
    // A null result stays null and ends here.
    if (const auto source = std::static_pointer_cast<IExternalGroupSettings>(found))
        source->GoTo(address);
}

TImportGroupFrame::TImportGroupFrame(QWidget* owner) : TSourcedGroupFrame(QStringLiteral("Filename:"), true, owner) {}

void TImportGroupFrame::Load(TTreeNodeImportGroupData* node, const QStringList& documentKinds)
{
    m_node = node;
    // Option byte 1 keeps "No pagebreak" hidden: the imported document decides its page breaks.
    LoadCommon(node, node->GetImportFileName(), documentKinds, GroupFrameOptions(*node, 1));
}

// Unlike the external frame, this one writes no page break mode.
void TImportGroupFrame::SaveNode()
{
    const TNodeSettingsFrame::TData data = ReadSettings();
    m_node->Content().RemoveChildren();
    WriteConditions(data);
    m_node->SetImportFileName(SourceEdit()->text());
    m_node->IncrementVersion();
    WriteComment();
    Finish();
}

void TImportGroupFrame::GoTo()
{
    TDGDStream* stream = m_node->GetStream();
    if (!stream)
        return;
    std::shared_ptr<void> found;
    const QString fileName = m_node->GetImportFileName();
    stream->DoGetImportNode(fileName, found);
    // The same unchecked cast as for external groups, here with the import interface.
    if (const auto source = std::static_pointer_cast<IImportGroupSource>(found))
        source->GoTo(m_node, fileName);
}

TIdBaseFrame* CreateExternalGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters)
{
    // DocumentKinds is an optional pointer; null gives an empty list.
    const QStringList kinds = parameters.DocumentKinds ? *parameters.DocumentKinds : QStringList();
    return MakeGroupFrame<TExternalGroupFrame>(owner, [&](TExternalGroupFrame& frame) {
        frame.Load(&dynamic_cast<TTreeNodeExternalGroupData&>(node), kinds, parameters.NodeSettingsOption);
    });
}

TIdBaseFrame* CreateImportGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters)
{
    const QStringList kinds = parameters.DocumentKinds ? *parameters.DocumentKinds : QStringList();
    return MakeGroupFrame<TImportGroupFrame>(
        owner, [&](TImportGroupFrame& frame) { frame.Load(&dynamic_cast<TTreeNodeImportGroupData&>(node), kinds); });
}

#include "moc_SourcedGroupFrames.cpp"
