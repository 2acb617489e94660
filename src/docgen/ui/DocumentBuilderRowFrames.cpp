/*
 * Shows one builder row for editing inside a widget with tabs. CreateDocumentBuilderRowFrame picks
 * a frame by the row's type and calls Attach, which fills the language and alternative tabs and
 * shows the node they select. A tab change runs ShowNode, which saves the node in the editor
 * before it attaches the next one. The text and table frames share that course and supply the
 * editor steps through virtual methods such as AttachNode and SaveNodeContent. Editing commands
 * take another path: they are forwarded to whatever CommandTarget returns.
 */
#include "docgen/ui/DocumentBuilderRowFrames.h"

#include "System/Base/ZolMessages.h"
#include "docgen/DgdStream.h"
#include "docgen/DocumentBuilderRowKinds.h"
#include "docgen/DocumentBuilderRows.h"
#include "docgen/RichTextSections.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/DocumentBuilderViewOptions.h"
#include "docgen/ui/WpToolFrame.h"
#include "docgen/ui/XmlTableFrame.h"
#include "platform/Lcid.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLocale>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString BuilderLanguageName(int language)
{
    switch (language) {
    case vn::kLcidNorwegian: return QLocale::languageToString(QLocale::NorwegianBokmal);
    case vn::kLcidSwedish: return QLocale::languageToString(QLocale::Swedish);
    case vn::kLcidEnglish: return QLocale::languageToString(QLocale::English);
    default: return QString::number(language);
    }
}

QTabBar* BuilderTabBar(QWidget* parent, int height)
{
    auto* tabs = new QTabBar(parent);
    tabs->setFixedHeight(height);
    tabs->setExpanding(false);
    tabs->setDrawBase(false);
    return tabs;
}

// An empty bar has the current index -1 and yields 0, which ShowNode reads as no language chosen.
int BuilderTabLanguage(const QTabBar* tabs)
{
    const int index = tabs->currentIndex();
    return index < 0 ? 0 : tabs->tabData(index).toInt();
}

} // namespace

// --- the editing commands ---

#define VN_BUILDER_FRAME_COMMAND(Name)                                                                                 \
    void IDocumentBuilderRowFrame::Name()                                                                              \
    {                                                                                                                  \
        if (TIdBaseFrame* target = CommandTarget())                                                                    \
            target->Name();                                                                                            \
    }                                                                                                                  \
    bool IDocumentBuilderRowFrame::Can##Name()                                                                         \
    {                                                                                                                  \
        TIdBaseFrame* target = CommandTarget();                                                                        \
        return target && target->Can##Name();                                                                          \
    }

// Each use writes a command and its Can counterpart. Both ask for the target at the moment of the
// call, so they follow a frame whose editor changes; without a target the command does nothing and
// Can answers false.
VN_BUILDER_FRAME_COMMAND(InsertEnumField)
VN_BUILDER_FRAME_COMMAND(InsertField)
VN_BUILDER_FRAME_COMMAND(InsertSection)
VN_BUILDER_FRAME_COMMAND(ModifyField)
VN_BUILDER_FRAME_COMMAND(ModifyEnumField)
VN_BUILDER_FRAME_COMMAND(ModifySection)
VN_BUILDER_FRAME_COMMAND(InsertPicture)
VN_BUILDER_FRAME_COMMAND(InsertTOCField)
VN_BUILDER_FRAME_COMMAND(ShowFontDialog)
VN_BUILDER_FRAME_COMMAND(ShowParagraphDialog)
VN_BUILDER_FRAME_COMMAND(ShowTabDialog)
VN_BUILDER_FRAME_COMMAND(ShowCellDialog)
#undef VN_BUILDER_FRAME_COMMAND

void IDocumentBuilderRowFrame::InsertPageNumberField()
{
    if (TIdBaseFrame* target = CommandTarget())
        target->InsertPageNumberField();
}

bool IDocumentBuilderRowFrame::CanInsertPageNumberField()
{
    // The answer for ordinary fields decides for page numbers too; the target is not asked a
    // separate question.
    return CanInsertField();
}

void IDocumentBuilderRowFrame::PastePlainText()
{
    if (TIdBaseFrame* target = CommandTarget())
        target->PastePlainText();
}

void FillDocumentBuilderLanguageTabs(QTabBar* tabs, TDocumentBuilderRows& rows,
                                     const TDocumentBuilderViewOptions& options)
{
    // Removing and adding tabs changes the current index. With signals live, the currentChanged
    // handlers of the owning frame would run against a half-filled bar.
    const QSignalBlocker blocker(tabs);
    while (tabs->count() > 0)
        tabs->removeTab(tabs->count() - 1);
    for (int language : rows.Languages) {
        QString name = BuilderLanguageName(language);
        if (!options.FilterLanguage(language, name))
            continue;
        const int index = tabs->addTab(name);
        tabs->setTabData(index, language);
        if (language == rows.EditLanguage)
            tabs->setCurrentIndex(index);
    }
    // When the options dropped the edit language, the first accepted one is chosen. With Swedish
    // as the edit language and only Norwegian and English accepted, the tab at index 0 is
    // selected.
    if (tabs->count() > 0 && BuilderTabLanguage(tabs) != rows.EditLanguage)
        tabs->setCurrentIndex(0);
    // A single tab is hidden but stays in the bar, so its language can still be read from the tab
    // data.
    tabs->setVisible(tabs->count() > 1);
}

// --- the text node control ---

TDGDTextNode::TDGDTextNode(QWidget* parent) : QWidget(parent), m_frame(new TWpToolFrame(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    // The wrapping frame stays out of the focus order; FocusEditor hands the focus to the editor
    // inside it.
    m_frame->setFocusPolicy(Qt::NoFocus);
}

bool TDGDTextNode::ShowAddFieldButton() const
{
    return m_frame->ShowAddFieldButton();
}

void TDGDTextNode::SetShowAddFieldButton(bool show)
{
    m_frame->SetShowAddFieldButton(show);
}

// A node of another type reaches the tool frame as null, and absent document kinds become an empty
// list.
void TDGDTextNode::Attach(TTreeNodeData* node, TDocumentBuilderRows& rows)
{
    const TFrameParameters parameters = rows.CreateFrameParameters();
    m_frame->Attach(dynamic_cast<TTreeNodeWpToolData*>(node),
                    parameters.DocumentKinds ? *parameters.DocumentKinds : QStringList(), rows.EditorFlag, 0, QString(),
                    parameters.Stream, parameters.FieldFormatManager, parameters.StyleManager);
}

bool TDGDTextNode::GetModified() const
{
    return m_frame->GetModified();
}

void TDGDTextNode::SetModified(bool on)
{
    m_frame->SetModified(on);
}

void TDGDTextNode::SaveNode()
{
    m_frame->SaveNode();
}

void TDGDTextNode::FocusEditor()
{
    m_frame->Editor()->setFocus();
}

// --- text and table row frames ---

TDocumentBuilderNodeRowFrame::TDocumentBuilderNodeRowFrame(QWidget* owner)
    : QWidget(owner), m_tabControl(BuilderTabBar(this, 24)), m_languageTabSet(BuilderTabBar(this, 21)),
      m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_tabControl);
    m_layout->addWidget(m_languageTabSet);
    m_languageTabSet->setShape(QTabBar::RoundedSouth);
    m_tabControl->addTab(QStringLiteral("Default"));
    // Until Attach sets m_row, ShowNode returns at once, so a signal during construction cannot
    // reach the pure virtual methods that the derived frames supply.
    connect(m_tabControl, &QTabBar::currentChanged, this, [this] { ShowNode(true); });
    connect(m_languageTabSet, &QTabBar::currentChanged, this, [this] { ShowNode(true); });
}

void TDocumentBuilderNodeRowFrame::PlaceEditor(QWidget* editor)
{
    // Index 1 puts the editor between the alternative tabs and the language tabs, and the stretch
    // gives it the spare height. The derived constructors call this once, after the base has laid
    // out both bars.
    m_layout->insertWidget(1, editor, 1);
}

int TDocumentBuilderNodeRowFrame::SelectedLanguage() const
{
    return BuilderTabLanguage(m_languageTabSet);
}

// Switches the frame to another row without saving the previous one, so the caller must save while
// m_row still points there. The builder view does so in CurrentChanged.
void TDocumentBuilderNodeRowFrame::Attach(TDocumentBuilderCustomRow* row, const TDocumentBuilderViewOptions& options)
{
    m_loading = true;
    m_row = row;
    SetShowAddFieldButton(options.ShowAddFieldButton);
    FillDocumentBuilderLanguageTabs(m_languageTabSet, *row->Rows(), options);
    FillAlternativeTabs();
    m_loading = false;
    // No save here: m_row already names the new row while the editor still holds the node of the
    // old one, and Save would credit the change to the wrong row.
    ShowNode(false);
}

// Tab 0 stands for the row without an alternative and survives each refill. Alternatives A and B
// give three tabs; a row with none leaves one tab and hides the bar.
void TDocumentBuilderNodeRowFrame::FillAlternativeTabs()
{
    const QSignalBlocker blocker(m_tabControl);
    while (m_tabControl->count() > 1)
        m_tabControl->removeTab(m_tabControl->count() - 1);
    for (int i = 0; i < m_row->GetAlternativeCount(); ++i)
        m_tabControl->addTab(m_row->GetAlternativeId(i));
    m_tabControl->setCurrentIndex(0);
    m_tabControl->setVisible(m_tabControl->count() > 1);
}

void TDocumentBuilderNodeRowFrame::ShowNode(bool saveFirst)
{
    if (m_loading || !m_row)
        return;
    // The tab bars have already moved on, but the editor and m_currentAlternative still describe
    // the node being left. Saving first writes that node and bumps the version of its own
    // alternative.
    if (saveFirst)
        Save();
    const int tab = m_tabControl->currentIndex();
    // With the tabs Default, A and B, index 2 gives B and index 0 gives an empty string.
    m_currentAlternative = (m_tabControl->count() > 1 && tab > 0) ? m_tabControl->tabText(tab) : QString();
    TTreeNodeData* node = GetNodeData();
    AttachNode(node);
    // Kept on the shared rows object, so the tabs of the next row open on the same language. With
    // no language tabs the stored value stays as it was.
    if (SelectedLanguage() != 0)
        m_row->Rows()->EditLanguage = SelectedLanguage();
}

void TDocumentBuilderNodeRowFrame::Save()
{
    if (!m_row || !NodeModified())
        return;
    // This step may raise EAbortSaveData. It comes first so that a refused save leaves the
    // modified flag set and the row's version untouched.
    SaveNodeContent();
    SetNodeModified(false);
    m_row->BumpVersion(m_currentAlternative);
    m_row->SetModifiedFlag(true);
}

TTreeNodeData* TDocumentBuilderNodeRowFrame::GetNodeData()
{
    if (!m_row)
        return nullptr;
    const QString id = m_row->GetNodeIdFor(SelectedLanguage(), m_currentAlternative);
    return id.isEmpty() ? nullptr : m_row->Rows()->FindNode(id);
}

bool TDocumentBuilderNodeRowFrame::GetPageBreak()
{
    TTreeNodeData* node = GetNodeData();
    return node && node->GetStartPageBreak();
}

void TDocumentBuilderNodeRowFrame::SetPageBreak(bool on)
{
    if (TTreeNodeData* node = GetNodeData()) {
        // The flag goes straight into the node; marking the editor modified makes the next Save
        // bump the version and flag the row.
        node->SetStartPageBreak(on);
        SetNodeModified(true);
    }
}

TTextRowFrame::TTextRowFrame(QWidget* owner) : TDocumentBuilderNodeRowFrame(owner), m_textNode(new TDGDTextNode(this))
{
    PlaceEditor(m_textNode);
}

TIdBaseFrame* TTextRowFrame::CommandTarget()
{
    return m_textNode->Frame();
}

void TTextRowFrame::FocusEditor()
{
    m_textNode->FocusEditor();
}

void TTextRowFrame::AttachNode(TTreeNodeData* node)
{
    if (node)
        m_textNode->Attach(node, *Row()->Rows());
}

bool TTextRowFrame::NodeModified() const
{
    return m_textNode->GetModified();
}

void TTextRowFrame::SetNodeModified(bool on)
{
    m_textNode->SetModified(on);
}

void TTextRowFrame::SaveNodeContent()
{
    m_textNode->SaveNode();
}

void TTextRowFrame::SetShowAddFieldButton(bool show)
{
    m_textNode->SetShowAddFieldButton(show);
}

TTableRowFrame::TTableRowFrame(QWidget* owner)
    : TDocumentBuilderNodeRowFrame(owner), m_tableNode(new TDGDTableNode(this))
{
    PlaceEditor(m_tableNode);
}

TIdBaseFrame* TTableRowFrame::CommandTarget()
{
    return m_tableNode->Frame();
}

void TTableRowFrame::FocusEditor()
{
    m_tableNode->Frame()->setFocus();
}

void TTableRowFrame::AttachNode(TTreeNodeData* node)
{
    auto* table = dynamic_cast<TTreeNodeXMLTableData*>(node);
    if (!table)
        return;
    TDocumentBuilderRows& rows = *Row()->Rows();
    const TFrameParameters parameters = rows.CreateFrameParameters();
    m_tableNode->Load(table, parameters.DocumentKinds ? *parameters.DocumentKinds : QStringList(), rows.EditorFlag,
                      parameters.Stream, parameters.FieldFormatManager, parameters.StyleManager);
    // Loading is not an edit. With the flag left set, a Save right after showing the row would
    // bump its version.
    m_tableNode->SetModified(false);
}

bool TTableRowFrame::NodeModified() const
{
    return m_tableNode->GetModified();
}

void TTableRowFrame::SetNodeModified(bool on)
{
    m_tableNode->SetModified(on);
}

void TTableRowFrame::SaveNodeContent()
{
    m_tableNode->SaveNode();
}

void TTableRowFrame::SetShowAddFieldButton(bool show)
{
    m_tableNode->SetShowAddFieldButton(show);
}

bool TTableRowFrame::GetPageBreak()
{
    return m_tableNode->Frame()->GetStartPageBreak();
}

void TTableRowFrame::SetPageBreak(bool on)
{
    // For tables the flag is set on the table frame, not on the node, and marking the control
    // modified makes the next Save call SaveNode.
    m_tableNode->Frame()->SetStartPageBreak(on);
    m_tableNode->SetModified(true);
}

void TTableRowFrame::InsertSumField(bool total)
{
    m_tableNode->InsertSumField(total);
}

void TTableRowFrame::EditColumnSettings()
{
    m_tableNode->EditColumnSettings();
}

void TTableRowFrame::PastePlainText()
{
    m_tableNode->Paste();
}

// A frame that gets replaced is not deleted here. The caller compares the controls and removes the
// old one.
IDocumentBuilderRowFrame* CreateDocumentBuilderRowFrame(TDocumentBuilderCustomRow* row, QWidget* owner,
                                                        IDocumentBuilderRowFrame* current,
                                                        const TDocumentBuilderViewOptions& options)
{
    if (dynamic_cast<TCustomTextRow*>(row)) {
        auto* frame = dynamic_cast<TTextRowFrame*>(current);
        if (!frame)
            frame = new TTextRowFrame(owner);
        frame->Attach(row, options);
        return frame;
    }
    if (dynamic_cast<TCustomTableRow*>(row)) {
        // A table row gets a new frame even after another table row, so no state of the previous
        // table editor carries over.
        auto* frame = new TTableRowFrame(owner);
        frame->Attach(row, options);
        return frame;
    }
    if (dynamic_cast<TNewPageRow*>(row)) {
        auto* frame = dynamic_cast<TNewPageFrame*>(current);
        if (!frame)
            frame = new TNewPageFrame(owner);
        frame->Attach(row, options);
        return frame;
    }
    return nullptr;
}

#include "moc_DocumentBuilderRowFrames.cpp"
