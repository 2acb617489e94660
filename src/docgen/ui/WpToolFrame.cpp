/*
 * Runs the rich-text editor for one text node: it loads the node's XML into the editor, carries
 * out toolbar and menu commands on it, and stores the result back in the node. Attach binds node,
 * stream and managers and must come before the commands that use the node, because the constructor
 * builds only widgets. LoadContent then fills the editor and the page measures, and SaveNode takes
 * the way back with the same address manager. A style manager event can save or reload in between.
 * The host class drives that same load and save with a temporary frame, so stored text has a
 * single writer.
 */
#include "docgen/ui/WpToolFrame.h"

#include "System/Base/DecimalRounding.h"
#include "docgen/BookmarkManager.h"
#include "docgen/DgdStream.h"
#include "docgen/NodeFrameRegistry.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RichTextSections.h"
#include "docgen/RichTextStyles.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/XmlStyle.h"
#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/NodeSettingsFrame.h"
#include "docgen/ui/RichTextDialogs.h"
#include "docgen/ui/RichTextRuler.h"
#include "framework/TvBasic.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kWpToolTocQuestion = 3008;
constexpr int kWpToolAnswerYes = 6;

// Centimetres to twips: 1440 twips per inch over 2.54 cm gives 566.929. A width of 21 cm becomes
// 11905.5 and rounds to 11906, and a 2.5 cm margin becomes 1417.
int WpToolTwips(double cm)
{
    return int(RoundHalfEven(0, cm * 566.929));
}

// Text nodes store their text again through a frame that is never shown.
class WpToolFrameHost : public ITextNodeFrameHost
{
public:
    // The bookmark action happens while Attach loads the text, and SaveNode then writes what the
    // editor holds. SaveNode is called without asking GetModified, since Attach ends by clearing
    // the flag.
    void RewriteTextNode(TTreeNodeWpToolData& node, TTkXMLStyleManager* styles, const QString& bookmarkName,
                         std::uint8_t action) override
    {
        // A local frame is enough: its destructor unregisters it from the style manager, so no
        // observer outlives this call.
        TWpToolFrame frame;
        Attach(frame, node, styles, bookmarkName, action);
        frame.SaveNode();
    }
    // Remapping has to sit between load and save, because it changes the addresses of the fields
    // in the editor and SaveNode then carries them into the node.
    void RemapTextNode(TTreeNodeWpToolData& node, TTkXMLStyleManager* styles, ITkXmlAddressMapping& mapping,
                       unsigned loopFlags) override
    {
        // Only the converter knows how to map the addresses of a text.
        auto* converter = dynamic_cast<TTkXmlAddressConverter*>(&mapping);
        // With another kind of mapping the node stays as it is, and its version is not raised.
        if (!converter)
            return;
        TWpToolFrame frame;
        Attach(frame, node, styles, QString(), 0);
        frame.Editor()->RemapFieldAddresses(*converter, loopFlags);
        frame.SaveNode();
    }

private:
    // A root that is null or not a document info node gives an empty list of kinds.
    static void Attach(TWpToolFrame& frame, TTreeNodeWpToolData& node, TTkXMLStyleManager* styles,
                       const QString& bookmarkName, std::uint8_t action)
    {
        auto* root = dynamic_cast<TTreeNodeDocumentInfoData*>(node.GetRoot());
        const QStringList kinds = root ? root->GetDocumentKinds() : QStringList();
        frame.Attach(&node, kinds, 0, action, bookmarkName, node.GetStream(), node.GetFieldFormatManager(), styles);
    }
};

} // namespace

// The order matters: the ruler takes the finished editor, and the cursor handler and the final
// UpdateActions use the style box and the field actions that the two Build methods create.
TWpToolFrame::TWpToolFrame(QWidget* owner) : TIdBaseFrame(owner), m_addresses(std::make_unique<TTkXMLAddressManager>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_editor = new TDGDRichText(this);
    // 1133 twips are about 2 cm; at 96 dpi the tab stop lies at 75.5 pixels.
    m_editor->setTabStopDistance(1133.0 / 1440 * logicalDpiX());
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(BuildStylePanel());
    tools->addWidget(BuildToolBar(), 1);
    layout->addLayout(tools);
    m_ruler = new TRichTextRuler(m_editor, this);
    m_ruler->OnChange = [this] { MarkModified(); };
    layout->addWidget(m_ruler);
    layout->addWidget(m_editor, 1);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] {
        UpdateActions();
        // A paragraph without a style name, or with one that is not listed, gives index -1, which
        // leaves the box without a selection.
        m_styleBox->setCurrentIndex(m_styleBox->findText(m_editor->textCursor().blockFormat().stringProperty(vn::richtext::kStyleName)));
    });
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this,
            [this](const QTextCharFormat& format) { ShowRichTextFont(m_fontBoxes, format); });
    UpdateActions();
}

// The paragraph styles, then node settings and the paragraph marks.
QWidget* TWpToolFrame::BuildStylePanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("WPToolPanel1"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_styleBox = new QComboBox(panel);
    m_styleBox->setObjectName(QStringLiteral("StyleWPComboBox"));
    m_styleBox->setMinimumWidth(140);
    row->addWidget(m_styleBox);
    m_smallToolBar = new QToolBar(panel);
    m_showNodeSettingAction = m_smallToolBar->addAction(QStringLiteral("Node settings"));
    m_showNodeSettingAction->setToolTip(QStringLiteral("Node settings"));
    m_separator = m_smallToolBar->addSeparator();
    m_showParagraphSymbolAction = m_smallToolBar->addAction(QStringLiteral("¶"));
    m_showParagraphSymbolAction->setToolTip(QStringLiteral("Show paragraphs"));
    m_showParagraphSymbolAction->setCheckable(true);
    row->addWidget(m_smallToolBar);
    connect(m_showNodeSettingAction, &QAction::triggered, this, [this] { ShowNodeSettings(); });
    connect(m_showParagraphSymbolAction, &QAction::triggered, this, [this] { ShowParagraphSymbolActionExecute(); });
    // textActivated is sent for a user's choice only. Filling the box in Attach or following the
    // cursor therefore does not restyle a paragraph.
    connect(m_styleBox, &QComboBox::textActivated, this, [this](const QString& name) { ApplyParagraphStyle(name); });
    return panel;
}

// The font lists, bold, italic, underline, the alignments, print, undo, the clipboard, find and
// replace, and at the end the add-field and edit-field buttons.
QToolBar* TWpToolFrame::BuildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("WPToolBar"));
    m_fontBoxes = AddRichTextFontBoxes(bar, this, [this] { return m_editor; });
    AddRichTextFormatActions(bar, this, [this] { return m_editor; },
                             {{"Left", Qt::AlignLeft}, {"Right", Qt::AlignRight}, {"Justify", Qt::AlignJustify},
                              {"Center", Qt::AlignHCenter}});
    bar->addSeparator();
    // Returns the action so that the field buttons can be kept in members for UpdateActions. With
    // the frame as context object, the connection ends when the frame is destroyed.
    const auto add = [this, bar](const char* name, const char* caption, std::function<void()> run) {
        QAction* action = bar->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, std::move(run));
        return action;
    };
    add("PrintButton", "Print", [this] { PrintText(); });
    add("UndoButton", "Undo", [this] { m_editor->undo(); });
    add("CopyButton", "Copy", [this] { Copy(); });
    add("CutButton", "Cut", [this] { Cut(); });
    add("PasteButton", "Paste", [this] { Paste(); });
    add("FindButton", "Find", [this] { FindText(false); });
    add("ReplaceButton", "Replace", [this] { FindText(true); });
    bar->addSeparator();
    m_addFieldAction = add("AddFieldButton", "Add field", [this] { AddFieldActionExecute(); });
    m_addFieldAction->setToolTip(QStringLiteral("Add field"));
    m_editFieldAction = add("EditFieldButton", "Edit field", [this] { EditFieldActionExecute(); });
    m_editFieldAction->setToolTip(QStringLiteral("Edit field"));
    return bar;
}

void TWpToolFrame::FindText(bool replace)
{
    TWpFindDialog dialog(m_editor, replace, this);
    dialog.exec();
}

void TWpToolFrame::PrintText()
{
    QPrinter printer(QPrinter::HighResolution);
    // Twenty twips make a point, so a width of 11906 becomes 595.3 points. The margins below
    // follow in the order QMarginsF expects: left, top, right, bottom.
    printer.setPageSize(QPageSize(QSizeF(m_pageTwips[0] / 20.0, m_pageTwips[1] / 20.0), QPageSize::Point));
    printer.setPageMargins(QMarginsF(m_pageTwips[2] / 20.0, m_pageTwips[3] / 20.0, m_pageTwips[4] / 20.0,
                                     m_pageTwips[5] / 20.0),
                           QPageLayout::Point);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        m_editor->print(&printer);
}

void TWpToolFrame::ShowTabDialog()
{
    if (ExecuteWpTabDialog(m_editor))
        MarkModified();
}

TWpToolFrame::~TWpToolFrame()
{
    // The manager holds a pointer to this frame and would call into a dead object. It is used
    // here, so it must outlive the frame or be replaced through Attach first.
    if (m_styles)
        m_styles->RemoveObserver(this, &TWpToolFrame::StylesChanged);
}

// May be called again to bind the frame to another node. The node must not be null, as LoadContent
// reads it at once; the stream and both managers may be.
void TWpToolFrame::Attach(TTreeNodeWpToolData* node, const QStringList& documentKinds, int optionByte,
                          std::uint8_t action, const QString& bookmarkName, TDGDStream* stream,
                          TTkXMLFieldFormatManager* fieldFormats, TTkXMLStyleManager* styles)
{
    // Has to happen before m_styles is overwritten, or the frame would stay registered with the
    // former manager.
    if (m_styles)
        m_styles->RemoveObserver(this, &TWpToolFrame::StylesChanged);
    m_editor->clear();
    m_node = node;
    m_documentKinds = documentKinds;
    m_styles = styles;
    m_fieldFormats = fieldFormats;
    m_optionByte = optionByte;
    // Emptied first so that no callback to a former stream remains when the new one is null or has
    // no handler. The new callbacks hold the bare stream pointer, so the stream must live as long
    // as they can be called.
    m_editor->OnNewUserField = {};
    m_editor->OnEditUserField = {};
    if (stream && stream->OnInsertUserField)
        m_editor->OnNewUserField = [stream](TUserFieldData& data) { return stream->OnInsertUserField(&data); };
    if (stream && stream->OnEditUserField)
        m_editor->OnEditUserField = [stream](TUserFieldData& data) { return stream->OnEditUserField(&data); };
    if (m_styles) {
        m_styles->AddObserver(this, &TWpToolFrame::StylesChanged);
        QStringList names;
        m_styles->GetStyleNames<TXMLParagraphStyle>(names);
        m_styleBox->clear();
        m_styleBox->addItems(names);
    }
    m_stream = stream;
    LoadContent(bookmarkName, action);
    // Loading changes the document, so the flag is cleared only after it; otherwise a freshly
    // opened text would count as edited.
    SetModified(false);
    // Without a stream the settings button and its separator are hidden.
    const bool settings = stream && (stream->TemplateMode() || stream->ShowNodeSettings());
    m_showNodeSettingAction->setVisible(settings);
    m_separator->setVisible(settings);
}

// Shared by Attach and the reload after a style change. It replaces the editor's text with what
// the node holds, so unsaved edits have to be stored before.
void TWpToolFrame::LoadContent(const QString& bookmarkName, std::uint8_t action)
{
    const vn::XmlNode content = m_node->Content();
    // Declared here so that a picture manager created by the next call lives until the text has
    // been read.
    std::unique_ptr<TTkXMLPictureManager> pictures;
    TTextReader::TLoadParam params = ReadNodeContentManagers(*m_node, m_styles, *m_addresses, false, m_fieldFormats, pictures);
    params.Node = content.ChildElement(QStringLiteral("tkab:text-frame"));
    params.BookmarkName = bookmarkName;
    params.BookmarkAction = action;
    m_editor->LoadFromDGD(params);
    // The node gives centimetres. The array order is width, height, left, top, right, bottom, and
    // PrintText and ApplyPage rely on these indexes.
    const TDgdPageSettings page = m_node->GetPageSettings();
    m_pageTwips[0] = WpToolTwips(page.PageWidth);
    m_pageTwips[1] = WpToolTwips(page.PageHeight);
    m_pageTwips[2] = WpToolTwips(page.LeftMargin);
    m_pageTwips[3] = WpToolTwips(page.TopMargin);
    m_pageTwips[4] = WpToolTwips(page.RightMargin);
    m_pageTwips[5] = WpToolTwips(page.BottomMargin);
    ApplyPage();
    QTextCursor cursor = m_editor->textCursor();
    cursor.setPosition(0);
    m_editor->setTextCursor(cursor);
    // Comes after the load, which was given this manager, so the automatic styles are still there
    // while the text is read.
    if (m_styles)
        m_styles->RemoveAutomaticStyles();
}

// The editor wraps its lines at the page's text width.
void TWpToolFrame::ApplyPage()
{
    // Page width less left and right margin: 11906 - 1417 - 1134 = 9355 twips, which is 623 pixels
    // at 96 dpi. If the margins use up the page, the earlier wrap width and ruler stay.
    const int textTwips = m_pageTwips[0] - m_pageTwips[2] - m_pageTwips[4];
    if (textTwips <= 0)
        return;
    m_editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_editor->setLineWrapColumnOrWidth(int(textTwips / 1440.0 * logicalDpiX()));
    m_ruler->SetPage(textTwips, m_pageTwips[2], m_pageTwips[4]);
}

// Does nothing without a style manager, or when the name is unknown or belongs to a style that is
// not a paragraph style.
void TWpToolFrame::ApplyParagraphStyle(const QString& name)
{
    const auto* style = m_styles ? dynamic_cast<const TXMLParagraphStyle*>(m_styles->FindStyle(name)) : nullptr;
    if (!style)
        return;
    QTextCursor cursor = m_editor->textCursor();
    // setBlockFormat replaces the whole format of the selected paragraphs, so the change starts
    // from a copy of the current one. The style name stored in it is what the cursor handler looks
    // up for the style box.
    QTextBlockFormat block = cursor.blockFormat();
    block.setProperty(vn::richtext::kStyleName, name);
    ApplyRichTextParagraphStyle(*style, block);
    cursor.setBlockFormat(block);
    MarkModified();
}

// Event 0 writes edits to the node so that the reload on event 1 finds them there. Without edits
// nothing is saved and the version stays. The reload passes no bookmark, so an earlier bookmark
// action is not repeated.
void TWpToolFrame::StylesChanged(int event)
{
    if (event == 0 && GetModified()) {
        SaveNode();
        SetModified(false);
    } else if (event == 1) {
        LoadContent(QString(), 0);
    }
}

// Typing sets the document's own flag, while dialogs, the ruler and settings go through
// MarkModified. Either one means there is something to save.
bool TWpToolFrame::GetModified() const
{
    return TIdBaseFrame::GetModified() || m_editor->document()->isModified();
}

void TWpToolFrame::SetModified(bool value)
{
    TIdBaseFrame::SetModified(value);
    // Both flags must be cleared, or GetModified would go on reporting an edit. Setting the value
    // to true leaves the document's flag alone.
    if (!value)
        m_editor->document()->setModified(false);
}

void TWpToolFrame::SetShowAddFieldButton(bool show)
{
    TIdBaseFrame::SetShowAddFieldButton(show);
    UpdateActions();
}

// The order protects the state: if StoreContent throws, the version is not raised, the text still
// counts as modified and Changed is not called. On success, Changed comes last, when version and
// flag are already up to date.
void TWpToolFrame::SaveNode()
{
    m_node->StoreContent(m_stream, m_styles, *m_addresses, m_fieldFormats,
                         [this](const TTextWriter::TSaveParam& params) { m_editor->SaveToDGD(params); });
    m_node->IncrementVersion();
    SetModified(false);
    m_node->Changed();
}

void TWpToolFrame::InsertField() { m_editor->InsertAddressField(); }
void TWpToolFrame::InsertUserField() { m_editor->InsertUserField(); }
bool TWpToolFrame::CanInsertUserField() const { return m_editor->CanInsertUserField(); }
// Numbering formats come from the field format manager, so without one neither this nor
// ModifyEnumField does anything.
void TWpToolFrame::InsertEnumField()
{
    if (m_fieldFormats)
        m_editor->InsertEnumField(*m_fieldFormats);
}
void TWpToolFrame::ModifyEnumField()
{
    if (m_fieldFormats)
        m_editor->EditEnumFieldAtCursor(*m_fieldFormats);
}
bool TWpToolFrame::CanModifyEnumField() const { return m_editor->IsEnumFieldAtCursor(); }
void TWpToolFrame::ModifyField() { m_editor->EditFieldAtCursor(); }
bool TWpToolFrame::CanModifyField() const { return m_editor->IsFieldAtCursor(); }
// Uses the same editor call as ModifyField; the two differ in the query that enables them.
void TWpToolFrame::ModifyUserField() { m_editor->EditFieldAtCursor(); }
bool TWpToolFrame::CanModifyUserField() const { return m_editor->IsUserFieldAtCursor(); }
bool TWpToolFrame::CanDeleteField() const { return m_editor->IsFieldAtCursor(); }
void TWpToolFrame::InsertTOCField() { m_editor->InsertTocField(); }
void TWpToolFrame::ModifyTOCField() { m_editor->EditTocFieldAtCursor(); }
bool TWpToolFrame::CanModifyTOCField() const { return m_editor->IsTocFieldAtCursor(); }
void TWpToolFrame::InsertSection() { m_editor->InsertSection(); }
bool TWpToolFrame::CanInsertSection() const { return m_editor->HasSelection(); }
void TWpToolFrame::ModifySection() { m_editor->EditSectionAtCursor(); }
bool TWpToolFrame::CanModifySection() const { return m_editor->IsSectionAtCursor(); }
bool TWpToolFrame::CanDeleteSection() const { return m_editor->IsSectionAtCursor(); }
void TWpToolFrame::InsertPicture() { m_editor->InsertImage(); }
void TWpToolFrame::InsertPageNumberField() { m_editor->InsertPageNumber(); }
void TWpToolFrame::Cut() { m_editor->CutToClipboard(); }
void TWpToolFrame::Copy() { m_editor->CopyToClipboard(); }
void TWpToolFrame::Paste() { m_editor->paste(); }

// Sends the editor a Delete key press, so the removal takes the same path as the user's own key.
// sendEvent returns after the event is handled, which is why the event can live on the stack. The
// frame is marked modified whatever the key did.
void TWpToolFrame::TypeDeleteKey()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
    QApplication::sendEvent(m_editor, &press);
    MarkModified();
}

// What is removed depends on the cursor or selection, so callers should ask CanDeleteField or
// CanDeleteSection first.
void TWpToolFrame::DeleteField() { TypeDeleteKey(); }
void TWpToolFrame::DeleteSection() { TypeDeleteKey(); }

// Drops the clipboard's formatting; the text takes the character format at the cursor. The
// insertion itself sets the document's modified flag.
void TWpToolFrame::PastePlainText()
{
    m_editor->insertPlainText(QApplication::clipboard()->text());
}

void TWpToolFrame::ShowFontDialog()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_editor->currentFont(), this);
    if (ok) {
        m_editor->setCurrentFont(font);
        MarkModified();
    }
}

void TWpToolFrame::ShowParagraphDialog()
{
    // Marks the frame only when the dialog turned the document's flag on. If it was on before,
    // GetModified is true already.
    const bool before = m_editor->document()->isModified();
    m_editor->ShowParagraphDialog();
    if (m_editor->document()->isModified() && !before)
        MarkModified();
}

// Works on a copy of the settings, so cancelling the dialog leaves the node untouched.
void TWpToolFrame::ShowNodeSettings()
{
    TNodeSettingsFrame::TData data;
    data.StartPageBreak = m_node->GetStartPageBreak();
    data.PageBreakMode = m_node->GetPageBreakMode();
    data.ResetSums = m_node->GetResetSums();
    data.ResetSubtotalOnly = m_node->GetNoSubtotalReset();
    // A manager of its own for the condition's addresses, apart from the text's m_addresses.
    // GetConditions and SetConditions must get the same one, since the condition is handed back
    // along with it.
    TTkXMLAddressManager conditionAddresses;
    m_node->GetConditions(data.AnythingInFields, data.Condition, conditionAddresses, data.LoopReference);
    data.ExcludedKinds = m_node->GetExcludedKinds();
    if (!ShowNodeSettingsDialog(data, m_documentKinds, m_stream && m_stream->TemplateMode(), m_optionByte))
        return;
    // Only start-pb of the text node: its text is stored when the frame is saved.
    m_node->TTreeNodeData::SetStartPageBreak(data.StartPageBreak);
    m_node->SetResetSums(data.ResetSums);
    m_node->SetNoSubtotalReset(data.ResetSubtotalOnly);
    m_node->SetConditions(data.AnythingInFields, data.Condition, conditionAddresses, data.LoopReference);
    m_node->SetExcludedKinds(data.ExcludedKinds);
    m_node->SetPageBreakMode(data.PageBreakMode);
    // The settings are in the node by now, but the text is not stored yet; the mark makes the
    // frame count as unsaved until SaveNode runs.
    MarkModified();
    m_node->NotifyViews();
}

// A user field takes precedence. If none can be inserted, the user is asked, and only a yes
// inserts a contents field.
void TWpToolFrame::AddFieldActionExecute()
{
    if (CanInsertUserField()) {
        InsertUserField();
        return;
    }
    if (TvAskMsg(kWpToolTocQuestion, kTvButtonsYesNo, 0) == kWpToolAnswerYes)
        InsertTOCField();
}

// Without a user field at the cursor the call goes to the contents field; UpdateActions enables
// the button only when one of the two can be changed.
void TWpToolFrame::EditFieldActionExecute()
{
    if (CanModifyUserField())
        ModifyUserField();
    else
        ModifyTOCField();
}

// The state is read from the document, not from the button, and both mark flags switch together on
// the strength of the paragraph flag.
void TWpToolFrame::ShowParagraphSymbolActionExecute()
{
    QTextOption option = m_editor->document()->defaultTextOption();
    const bool shown = option.flags() & QTextOption::ShowLineAndParagraphSeparators;
    const QTextOption::Flags marks = QTextOption::ShowLineAndParagraphSeparators | QTextOption::ShowTabsAndSpaces;
    option.setFlags(shown ? option.flags() & ~marks : option.flags() | marks);
    m_editor->document()->setDefaultTextOption(option);
    // A click has already toggled the checkable action, but a direct call has not; setting it here
    // makes both agree with the document. setChecked does not send triggered, so this method is
    // not entered again.
    m_showParagraphSymbolAction->setChecked(!shown);
}

// Runs at construction, on cursor moves and when the show setting changes. CanInsertTOCField
// returns true in this class, so here the add button is enabled whatever the cursor stands on; the
// edit button does depend on it.
void TWpToolFrame::UpdateActions()
{
    m_addFieldAction->setVisible(ShowAddFieldButton());
    m_addFieldAction->setEnabled(CanInsertTOCField() || CanInsertUserField());
    m_editFieldAction->setVisible(ShowAddFieldButton());
    m_editFieldAction->setEnabled(CanModifyTOCField() || CanModifyUserField());
}

// The caller gets an attached frame or an exception. A node of another type makes the reference
// cast throw std::bad_cast, and the half-built frame is deleted before the exception goes on, so
// none is left with the owner. A null list of kinds counts as empty.
TIdBaseFrame* CreateWpToolFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters)
{
    auto* frame = new TWpToolFrame(owner);
    try {
        frame->Attach(&dynamic_cast<TTreeNodeWpToolData&>(node),
                      parameters.DocumentKinds ? *parameters.DocumentKinds : QStringList(),
                      parameters.NodeSettingsOption, 0, QString(), parameters.Stream, parameters.FieldFormatManager,
                      parameters.StyleManager);
    } catch (...) {
        delete frame;
        throw;
    }
    return frame;
}

void RegisterWpToolFrameHost()
{
    // Static because only its address is handed over and it must stay valid after this function
    // returns. A second call installs the same object again.
    static WpToolFrameHost host;
    SetTextNodeFrameHost(&host);
}

#include "moc_WpToolFrame.cpp"
