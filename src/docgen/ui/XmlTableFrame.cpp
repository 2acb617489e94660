/*
 * Edits a table node in a form: tool rows with buttons and style lists on top, the grids of the
 * table under them. Attach loads a node into m_content, whose table the editor widget holds by
 * reference. Text and field commands go to the in-cell editor open at that moment, which
 * CellEditor looks up anew each time. Commands that change rows, headers or columns first end the
 * edit, so that typed text is stored in the table, and then mark the frame modified. Callbacks set
 * in the constructor bring selections, style changes and reloads back to the lists and buttons.
 * SaveNode ends the edit, saves and clears the modified state.
 */
#include "docgen/ui/XmlTableFrame.h"

#include "System/Base/modelview/DGDTableSettingsMvModelManager.h"
#include "docgen/DgdStream.h"
#include "docgen/NodeFrameRegistry.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RichTextStyles.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/XmlStyle.h"
#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/NodeSettingsFrame.h"
#include "docgen/ui/XmlTableDialogs.h"
#include "docgen/ui/XmlTableEditor.h"

#include <QAction>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Entry of the cell style list for a cell whose style is its own and has no name;
// CellStyleComboBoxChange must recognise it, as it cannot be looked up as a style.
const QString kTableOwnCellStyle = QStringLiteral("<own>");

} // namespace

// The order matters: BuildFormatPanel creates the field and guide actions connected further down,
// and UpdateActions comes last because it asks m_editor for the open cell editor.
TXMLTableFrame::TXMLTableFrame(QWidget* owner) : TIdBaseFrame(owner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_firstRow = new QWidget(this);
    m_firstRow->setObjectName(QStringLiteral("Panel2"));
    auto* first = new QHBoxLayout(m_firstRow);
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(0);
    m_toolPanel = new QWidget(m_firstRow);
    m_toolPanel->setObjectName(QStringLiteral("WPToolPanel1"));
    auto* tools = new QHBoxLayout(m_toolPanel);
    tools->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(m_toolPanel);
    m_showNodeSettingAction = m_toolBar->addAction(QStringLiteral("Node settings"));
    m_showNodeSettingAction->setToolTip(QStringLiteral("Node settings"));
    m_nodeSettingSeparator = m_toolBar->addSeparator();
    m_useTableHeaderAction = m_toolBar->addAction(QStringLiteral("Use table header"));
    m_useTableHeaderAction->setToolTip(QStringLiteral("Use table header"));
    m_useTableHeaderAction->setCheckable(true);
    m_toolBar->addSeparator();
    m_addTableRowAction = m_toolBar->addAction(QStringLiteral("Add row"));
    m_insertRowAction = m_toolBar->addAction(QStringLiteral("Insert row"));
    m_deleteRowAction = m_toolBar->addAction(QStringLiteral("Delete row"));
    m_toolBar->addSeparator();
    tools->addWidget(m_toolBar);
    m_styleBox = new QComboBox(m_toolPanel);
    m_styleBox->setToolTip(QStringLiteral("Select paragraph style"));
    m_styleBox->setMinimumWidth(120);
    tools->addWidget(m_styleBox);
    m_cellStyleBox = new QComboBox(m_toolPanel);
    m_cellStyleBox->setToolTip(QStringLiteral("Select cell style"));
    m_cellStyleBox->setMinimumWidth(100);
    tools->addWidget(m_cellStyleBox);
    first->addWidget(m_toolPanel);
    first->addWidget(BuildFormatPanel());
    first->addStretch();
    layout->addWidget(m_firstRow);
    m_secondRow = new QWidget(this);
    m_secondRow->setObjectName(QStringLiteral("ToolPanel2"));
    auto* second = new QHBoxLayout(m_secondRow);
    second->setContentsMargins(0, 0, 0, 0);
    second->addStretch();
    // Empty, the second row is just a 2 pixel strip; ArrangeToolRows makes it taller when the
    // format tools move in.
    m_secondRow->setFixedHeight(2);
    layout->addWidget(m_secondRow);
    connect(m_showNodeSettingAction, &QAction::triggered, this, [this] { ShowNodeSettings(); });
    connect(m_useTableHeaderAction, &QAction::triggered, this, [this] { UseTableHeaderActionExecute(); });
    connect(m_addTableRowAction, &QAction::triggered, this, [this] { AddTableRowActionExecute(); });
    connect(m_insertRowAction, &QAction::triggered, this, [this] { InsertRowActionExecute(); });
    connect(m_deleteRowAction, &QAction::triggered, this, [this] { DeleteRowActionExecute(); });
    connect(m_addFieldAction, &QAction::triggered, this, [this] { AddFieldActionExecute(); });
    connect(m_editFieldAction, &QAction::triggered, this, [this] { EditFieldActionExecute(); });
    connect(m_guideAction, &QAction::triggered, this, [this] { GuideActionExecute(); });
    // textActivated is sent for a choice by the user, not for setCurrentIndex, so showing a cell's
    // style in the list does not set that style again.
    connect(m_cellStyleBox, &QComboBox::textActivated, this, [this](const QString& name) { CellStyleComboBoxChange(name); });
    connect(m_styleBox, &QComboBox::textActivated, this, [this](const QString& name) {
        TDGDRichText* editor = CellEditor();
        // FindStyle may give another kind of style under this name; the cast then yields null and
        // the paragraph stays as it is.
        const auto* style = Table().Styles() ? dynamic_cast<const TXMLParagraphStyle*>(Table().Styles()->FindStyle(name)) : nullptr;
        if (!editor || !style)
            return;
        // textCursor returns a copy, but setBlockFormat through it changes the document itself.
        // With a selection, every paragraph it touches gets this one format.
        QTextCursor cursor = editor->textCursor();
        QTextBlockFormat block = cursor.blockFormat();
        // The name is kept in the paragraph itself, which is where EditorSelected reads it to show
        // the style again when the text cursor moves.
        block.setProperty(vn::richtext::kStyleName, name);
        ApplyRichTextParagraphStyle(*style, block);
        cursor.setBlockFormat(block);
    });
    m_editor = new TXMLTableEditor(m_content.Table(), this);
    layout->addWidget(m_editor, 1);
    m_editor->OnEditorSelected = [this](TDGDRichText* editor) { EditorSelected(editor); };
    m_editor->OnCellStyleChanged = [this](TXMLCell& cell) { CellStyleChanged(cell); };
    m_editor->OnChangeColumns = [this](bool inHeader) { ModifyColumns(inHeader); };
    m_content.Table().OnCellStyleChanged = [this](TXMLCell& cell) { CellStyleChanged(cell); };
    m_content.OnReloaded = [this] { Rebuilt(); };
    // Lets the content have the text of an open cell stored in the table when it asks for pending
    // edits.
    m_content.OnStoreEdits = [this] { m_editor->EndEdits(true); };
    UpdateActions();
}

// The frame is the context object of the queued call, so Qt drops the call if the frame is deleted
// before it runs.
void TXMLTableFrame::resizeEvent(QResizeEvent* event)
{
    TIdBaseFrame::resizeEvent(event);
    // Arranged once the resize has settled, as the tool widths are only known then.
    QMetaObject::invokeMethod(this, [this] { ArrangeToolRows(); }, Qt::QueuedConnection);
}

// The format tools sit beside the first tools while the frame is wide enough for both, else in
// the second row under them, so that none is cut off.
void TXMLTableFrame::ArrangeToolRows()
{
    // With hints of 400 and 500 pixels, 900 are needed: a frame 900 wide keeps both in one row,
    // one 899 wide moves the format tools down. In the row that already fits, neither branch runs.
    const int needed = m_toolPanel->sizeHint().width() + m_formatPanel->sizeHint().width();
    const int client = contentsRect().width();
    // The parent widget tells which row holds the panel; insertWidget changes the parent, so no
    // separate flag has to be kept in step.
    const bool inSecond = m_formatPanel->parentWidget() == m_secondRow;
    if (inSecond && client >= needed) {
        // Index 1 is behind the first tools and before the stretch, which keeps both panels to the
        // left.
        static_cast<QHBoxLayout*>(m_firstRow->layout())->insertWidget(1, m_formatPanel);
        m_secondRow->setFixedHeight(2);
    } else if (!inSecond && client < needed) {
        // The strip grows to the panel's height, at least 28 pixels, as the fixed 2 pixels would
        // cut the tools off.
        m_secondRow->setFixedHeight(std::max(28, m_formatPanel->sizeHint().height()));
        static_cast<QHBoxLayout*>(m_secondRow->layout())->insertWidget(0, m_formatPanel);
    }
}

TXMLTableFrame::~TXMLTableFrame()
{
    // The editor shows the table's grids: it goes before the table does.
    delete m_editor;
    // The callback captures this frame. Cleared before Detach, it cannot bring a cell style change
    // to a frame that is being destroyed.
    m_content.Table().OnCellStyleChanged = {};
    m_content.Detach();
}

// Can be called again for another node: the open edit is dropped unsaved and the handlers of the
// former stream are removed before the new content comes in. The new handlers keep the plain
// stream pointer, so the stream must live as long as they are set.
void TXMLTableFrame::Attach(TTreeNodeXMLTableData* node, const QStringList& documentKinds, int flag, int mode,
                            TDGDStream* stream, TTkXMLFieldFormatManager* fieldFormats, TTkXMLStyleManager* styles)
{
    m_editor->EndEdits(false);
    // Emptied first because a null stream, or one without these handlers, sets nothing below and
    // would leave the former ones in place.
    m_editor->OnNewUserField = {};
    m_editor->OnEditUserField = {};
    if (stream && stream->OnInsertUserField)
        m_editor->OnNewUserField = [stream](TUserFieldData& data) { return stream->OnInsertUserField(&data); };
    if (stream && stream->OnEditUserField)
        m_editor->OnEditUserField = [stream](TUserFieldData& data) { return stream->OnEditUserField(&data); };
    m_content.Attach(node, documentKinds, flag, mode, stream, fieldFormats, styles);
    Rebuilt();
    ArrangeToolRows();
    // The qualified call skips the override, so only the frame's own flag is reset. If the content
    // became modified while attaching, GetModified still reports it.
    TIdBaseFrame::SetModified(false);
    // Without a stream the node settings button and its separator are hidden; with one, either
    // template mode or its own setting is enough to show them.
    const bool settings = stream && (stream->TemplateMode() || stream->ShowNodeSettings());
    m_showNodeSettingAction->setVisible(settings);
    m_nodeSettingSeparator->setVisible(settings);
}

// The font lists, bold, italic, underline, the alignments, undo, copy, cut and paste of the cell
// being edited (disabled while no cell is), then the add-field, edit-field and guide buttons.
QWidget* TXMLTableFrame::BuildFormatPanel()
{
    m_formatPanel = new QWidget(this);
    auto* layout = new QHBoxLayout(m_formatPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_formatBar = new QToolBar(m_formatPanel);
    m_formatBar->setObjectName(QStringLiteral("WPToolBar"));
    // The editor is passed as a function, not a pointer: m_editor does not exist yet while the
    // panel is built, and later each cell edit may bring another in-cell editor.
    m_fontBoxes = AddRichTextFontBoxes(m_formatBar, this, [this] { return CellEditor(); });
    AddRichTextFormatActions(m_formatBar, this, [this] { return CellEditor(); },
                             {{"Left", Qt::AlignLeft}, {"Right", Qt::AlignRight}, {"Justify", Qt::AlignJustify},
                              {"Center", Qt::AlignHCenter}});
    m_formatBar->addSeparator();
    // Pointers to QTextEdit members convert to pointers to members of the derived TDGDRichText, so
    // inherited and own commands fit in one table.
    const std::pair<const char*, void (TDGDRichText::*)()> edits[] = {
        {"Undo", &QTextEdit::undo}, {"Copy", &TDGDRichText::CopyToClipboard}, {"Cut", &TDGDRichText::CutToClipboard},
        {"Paste", &QTextEdit::paste}};
    for (const auto& [caption, edit] : edits) {
        // A plain copy for the lambda, as a structured binding cannot be captured before C++20.
        const auto call = edit;
        connect(m_formatBar->addAction(QLatin1String(caption)), &QAction::triggered, this, [this, call] {
            if (TDGDRichText* editor = CellEditor())
                (editor->*call)();
        });
    }
    m_formatBar->setEnabled(false);
    layout->addWidget(m_formatBar);
    // A toolbar of its own, outside m_formatBar, so that the table guide stays usable while no
    // cell is edited and the format tools are disabled.
    auto* fieldBar = new QToolBar(m_formatPanel);
    m_addFieldAction = fieldBar->addAction(QStringLiteral("Add field"));
    m_addFieldAction->setToolTip(QStringLiteral("Add field"));
    m_editFieldAction = fieldBar->addAction(QStringLiteral("Edit field"));
    m_editFieldAction->setToolTip(QStringLiteral("Edit field"));
    m_guideAction = fieldBar->addAction(QStringLiteral("Table guide"));
    layout->addWidget(fieldBar);
    return m_formatPanel;
}

// Runs after Attach and whenever the content reports a reload. The buttons come last, so they are
// set by the grids and the editor left after the relayout.
void TXMLTableFrame::Rebuilt()
{
    FillStyleBoxes();
    m_editor->Relayout();
    UpdateActions();
}

void TXMLTableFrame::FillStyleBoxes()
{
    m_styleBox->clear();
    m_cellStyleBox->clear();
    if (TTkXMLStyleManager* styles = m_content.Styles()) {
        QStringList names;
        styles->GetStyleNames<TXMLParagraphStyle>(names);
        m_styleBox->addItems(names);
        styles->GetStyleNames<TXMLCellStyle>(names);
        m_cellStyleBox->addItems(names);
    }
    // Added even without a style manager, so a cell with its own style can still be shown.
    m_cellStyleBox->addItem(kTableOwnCellStyle);
    // Filling an empty combo box selects its first entry; -1 undoes that until a cell reports its
    // style.
    m_cellStyleBox->setCurrentIndex(-1);
}

// Three places can hold a change: the frame's flag, the content, and the text of the open cell,
// which is not in the table until the edit ends.
bool TXMLTableFrame::GetModified() const
{
    if (TIdBaseFrame::GetModified() || m_content.GetModified())
        return true;
    TDGDRichText* editor = CellEditor();
    return editor && editor->document()->isModified();
}

// Only clearing is passed on to the content. Setting true marks the frame alone, which is enough
// for GetModified.
void TXMLTableFrame::SetModified(bool value)
{
    TIdBaseFrame::SetModified(value);
    if (!value)
        m_content.SetModified(false);
}

void TXMLTableFrame::SetShowAddFieldButton(bool show)
{
    TIdBaseFrame::SetShowAddFieldButton(show);
    UpdateActions();
}

// The edit ends first, else the text of the open cell would be missing from the saved node. The
// flags are cleared last, because storing that text may itself set them.
void TXMLTableFrame::SaveNode()
{
    m_editor->EndEdits(true);
    m_content.SaveNode();
    SetModified(false);
}

TDGDRichText* TXMLTableFrame::CellEditor() const
{
    return m_editor->ActiveEditor();
}

// Called with null when no cell is being edited, which disables the format tools. The connections
// belong to the given editor and its document and end with them.
void TXMLTableFrame::EditorSelected(TDGDRichText* editor)
{
    m_formatBar->setEnabled(editor != nullptr);
    if (editor) {
        ShowRichTextFont(m_fontBoxes, editor->currentCharFormat());
        connect(editor, &QTextEdit::currentCharFormatChanged, this,
                [this](const QTextCharFormat& format) { ShowRichTextFont(m_fontBoxes, format); });
        connect(editor, &QTextEdit::cursorPositionChanged, this, [this, editor] {
            // A paragraph without a style name, or with one that is not listed, gives index -1 and
            // so an empty selection.
            m_styleBox->setCurrentIndex(m_styleBox->findText(editor->textCursor().blockFormat().stringProperty(vn::richtext::kStyleName)));
            UpdateActions();
        });
        // Only the change to modified counts; when the document is set back to unmodified, the
        // frame keeps its mark.
        connect(editor->document(), &QTextDocument::modificationChanged, this, [this](bool on) {
            if (on)
                MarkModified();
        });
    }
    UpdateActions();
}

// Reached from both the editor and the table. The own style takes precedence over the name, and a
// name that is not in the list clears the selection.
void TXMLTableFrame::CellStyleChanged(TXMLCell& cell)
{
    m_cellStyleBox->setCurrentIndex(cell.OwnStyle ? m_cellStyleBox->findText(kTableOwnCellStyle)
                                                  : m_cellStyleBox->findText(cell.StyleName));
    MarkModified();
}

// --- commands of the cell being edited ---

void TXMLTableFrame::InsertField()
{
    if (TDGDRichText* editor = CellEditor())
        editor->InsertAddressField();
}
bool TXMLTableFrame::CanInsertField() const { return CellEditor() != nullptr; }
void TXMLTableFrame::InsertUserField()
{
    if (TDGDRichText* editor = CellEditor())
        editor->InsertUserField();
}
bool TXMLTableFrame::CanInsertUserField() const
{
    TDGDRichText* editor = CellEditor();
    return editor && editor->CanInsertUserField();
}
// Needs both an open cell and a field format manager; if either is missing, nothing happens.
void TXMLTableFrame::InsertEnumField()
{
    TDGDRichText* editor = CellEditor();
    if (editor && m_content.FieldFormats())
        editor->InsertEnumField(*m_content.FieldFormats());
}
bool TXMLTableFrame::CanInsertEnumField() const { return CellEditor() != nullptr; }
void TXMLTableFrame::ModifyEnumField()
{
    TDGDRichText* editor = CellEditor();
    if (editor && m_content.FieldFormats())
        editor->EditEnumFieldAtCursor(*m_content.FieldFormats());
}
bool TXMLTableFrame::CanModifyEnumField() const
{
    TDGDRichText* editor = CellEditor();
    return editor && editor->IsEnumFieldAtCursor();
}
void TXMLTableFrame::ModifyField()
{
    if (TDGDRichText* editor = CellEditor())
        editor->EditFieldAtCursor();
}
bool TXMLTableFrame::CanModifyField() const
{
    TDGDRichText* editor = CellEditor();
    return editor && editor->IsFieldAtCursor();
}
// User fields are edited by the same call as other fields; only the test for the command differs,
// asking for a user field at the cursor.
void TXMLTableFrame::ModifyUserField() { ModifyField(); }
bool TXMLTableFrame::CanModifyUserField() const
{
    TDGDRichText* editor = CellEditor();
    return editor && editor->IsUserFieldAtCursor();
}
void TXMLTableFrame::DeleteField()
{
    if (TDGDRichText* editor = CellEditor())
        editor->DeleteFieldAtCursor();
}
// Whatever field can be edited at the cursor can also be deleted, so both commands share one test.
bool TXMLTableFrame::CanDeleteField() const { return CanModifyField(); }
void TXMLTableFrame::InsertSection()
{
    if (TDGDRichText* editor = CellEditor())
        editor->InsertSection();
}
// An open cell is not enough here: something must be selected in it.
bool TXMLTableFrame::CanInsertSection() const
{
    TDGDRichText* editor = CellEditor();
    return editor && editor->HasSelection();
}
void TXMLTableFrame::ModifySection()
{
    if (TDGDRichText* editor = CellEditor())
        editor->EditSectionAtCursor();
}
bool TXMLTableFrame::CanModifySection() const
{
    TDGDRichText* editor = CellEditor();
    return editor && editor->IsSectionAtCursor();
}
void TXMLTableFrame::InsertPicture()
{
    if (TDGDRichText* editor = CellEditor())
        editor->InsertImage();
}
bool TXMLTableFrame::CanInsertPicture() const { return CellEditor() != nullptr; }
void TXMLTableFrame::InsertPageNumberField()
{
    if (TDGDRichText* editor = CellEditor())
        editor->InsertPageNumber();
}

void TXMLTableFrame::InsertSumField(bool total)
{
    if (TDGDRichText* editor = CellEditor())
        editor->InsertSumField(total);
}

void TXMLTableFrame::ShowFontDialog()
{
    TDGDRichText* editor = CellEditor();
    if (!editor)
        return;
    // Stays false when the dialog is cancelled; font and grid are then left alone.
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, editor->currentFont(), this);
    if (ok) {
        editor->setCurrentFont(font);
        Table().MarkGridModified(*Table().CurrentGrid());
    }
}
bool TXMLTableFrame::CanShowFontDialog() const { return CellEditor() != nullptr; }

void TXMLTableFrame::ShowParagraphDialog()
{
    TDGDRichText* editor = CellEditor();
    if (!editor)
        return;
    // The grid is marked only when the dialog turns an unmodified document into a modified one. If
    // the cell already had changes, or the dialog made none, nothing is marked here.
    const bool before = editor->document()->isModified();
    editor->ShowParagraphDialog();
    if (editor->document()->isModified() && !before)
        Table().MarkGridModified(*Table().CurrentGrid());
}
bool TXMLTableFrame::CanShowParagraphDialog() const { return CellEditor() != nullptr; }

// Works on the table's active cell and needs no open editor. The bounds test covers an active
// position beyond the current grid: with 3 rows, row 3 is already outside.
void TXMLTableFrame::ShowCellDialog()
{
    TXMLTable& table = Table();
    TXMLGridData* grid = table.CurrentGrid();
    if (!grid || table.ActiveRow() >= grid->RowCount() || table.ActiveColumn() >= grid->ColumnCount())
        return;
    TXMLCell& cell = grid->Cell(table.ActiveRow(), table.ActiveColumn());
    const TXMLCellStyle* style = table.CellStyle(cell);
    if (!style)
        return;
    // The dialog changes a copy, because the style found may be a named one that other cells use
    // too. The cast relies on CreateCopy keeping the type of the style.
    std::unique_ptr<TXMLCellStyle> copy(static_cast<TXMLCellStyle*>(style->CreateCopy().release()));
    // Accepting without a change must not turn a named style into an own one, hence the
    // comparison. The table takes over the copy.
    if (ExecuteCellStyleDialog(*copy, nullptr) && !copy->IsEqual(*style))
        table.SetCellOwnStyle(cell, std::move(copy));
}

// --- node settings and toolbar ---

void TXMLTableFrame::ShowNodeSettings()
{
    TTreeNodeXMLTableData* node = m_content.Node();
    TXMLTable& table = Table();
    TNodeSettingsFrame::TData data;
    data.StartPageBreak = node->GetStartPageBreak();
    data.PageBreakMode = node->GetPageBreakMode();
    data.ResetSums = node->GetResetSums();
    data.ResetSubtotalOnly = node->GetNoSubtotalReset();
    data.AnythingInFields = table.NodeAnythingInFields;
    data.Condition = table.NodeCondition;
    data.LoopReference = table.NodeLoopAddress;
    data.ExcludedKinds = node->GetExcludedKinds();
    TDGDStream* stream = m_content.Stream();
    if (!ShowNodeSettingsDialog(data, m_content.DocumentKinds(), stream && stream->TemplateMode(), m_content.Flag()))
        return;
    // The qualified name calls the base class setter directly, without virtual dispatch to an
    // override.
    node->TTreeNodeData::SetStartPageBreak(data.StartPageBreak);
    node->SetPageBreakMode(data.PageBreakMode);
    node->SetResetSums(data.ResetSums);
    node->SetNoSubtotalReset(data.ResetSubtotalOnly);
    table.NodeAnythingInFields = data.AnythingInFields;
    table.NodeCondition = data.Condition;
    table.NodeLoopAddress = data.LoopReference;
    node->SetExcludedKinds(data.ExcludedKinds);
    // Sent after the last setting is stored, so that views do not read a half-changed node.
    node->NotifyViews();
    MarkModified();
}

void TXMLTableFrame::UseTableHeaderActionExecute()
{
    m_editor->EndEdits(true);
    // The new state comes from the table, not from the button: no header grids gives true, one or
    // more gives false. UpdateActions then sets the button's check mark from the result.
    Table().ToggleHeader(Table().HeaderGridCount() == 0);
    MarkModified();
    UpdateActions();
}

void TXMLTableFrame::AddTableRowActionExecute()
{
    m_editor->EndEdits(true);
    Table().AddRow();
    MarkModified();
}

void TXMLTableFrame::InsertRowActionExecute()
{
    m_editor->EndEdits(true);
    Table().InsertRow(-1, false);
    MarkModified();
}

// The edit must end while its row still exists; the grid widgets keep the edited cell by row and
// column.
void TXMLTableFrame::DeleteRowActionExecute()
{
    m_editor->EndEdits(true);
    Table().DeleteRow(-1, false);
    MarkModified();
}

void TXMLTableFrame::AddFieldActionExecute()
{
    if (CanInsertUserField())
        InsertUserField();
}

void TXMLTableFrame::EditFieldActionExecute()
{
    if (CanModifyUserField())
        ModifyField();
}

// The model starts with the defaults and is then filled from the table. The edit ends in between
// so that FillGuideModel sees the typed text; that text stays stored even if the guide is
// cancelled.
void TXMLTableFrame::GuideActionExecute()
{
    TTkXMLStyleManager* styles = m_content.Styles();
    TDGDTableSettingsMvModelManager model(styles ? styles->DefaultStyleName() : QString(),
                                          styles ? styles->DefaultCellStyleName() : QString());
    model.CreateDefaultModel();
    m_editor->EndEdits(true);
    Table().FillGuideModel(model);
    if (ExecuteTableGuide(model, styles)) {
        Table().ApplyGuideModel(model);
        MarkModified();
    }
}

// The last step of the guide without its dialog, for callers that already have a finished model.
void TXMLTableFrame::ApplyGuideModel(const TDGDTableSettingsMvModelManager& model)
{
    m_editor->EndEdits(true);
    Table().ApplyGuideModel(model);
    MarkModified();
}

// Also runs on a right click on the ruler, through OnChangeColumns. Returns false when the dialog
// reports no change to carry out; otherwise the grids are laid out again with the new widths.
bool TXMLTableFrame::ModifyColumns(bool inHeader)
{
    m_editor->EndEdits(true);
    if (!ExecuteChangeColumnsWidth(Table(), inHeader))
        return false;
    MarkModified();
    m_editor->Relayout();
    return true;
}

// Concerns the body grid alone; both the grid and the frame are marked, and only after the dialog
// was accepted.
void TXMLTableFrame::EditColumnSettings()
{
    m_editor->EndEdits(true);
    if (ExecuteColumnSettings(Table().BodyGrid())) {
        Table().MarkGridModified(Table().BodyGrid());
        MarkModified();
    }
}

// Picking the own-style entry does nothing, as it names no style; an own style is made in
// ShowCellDialog.
void TXMLTableFrame::CellStyleComboBoxChange(const QString& name)
{
    if (name.isEmpty() || name == kTableOwnCellStyle)
        return;
    Table().SetActiveCellStyleName(name);
}

// Safe to call from command handlers: setChecked sends toggled, not triggered, so it does not
// start UseTableHeaderActionExecute again. Row buttons depend on a current grid, field buttons on
// the open cell and its cursor.
void TXMLTableFrame::UpdateActions()
{
    m_useTableHeaderAction->setChecked(Table().HeaderGridCount() > 0);
    const bool grid = Table().HasCurrentGrid();
    m_addTableRowAction->setEnabled(grid);
    m_insertRowAction->setEnabled(grid);
    m_deleteRowAction->setEnabled(grid);
    m_addFieldAction->setVisible(ShowAddFieldButton());
    m_addFieldAction->setEnabled(CanInsertUserField());
    m_editFieldAction->setVisible(ShowAddFieldButton());
    m_editFieldAction->setEnabled(CanModifyUserField());
}

// --- the plain control ---

TDGDTableNode::TDGDTableNode(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new TXMLTableFrame(this);
    m_frame->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_frame);
}

void TDGDTableNode::Load(TTreeNodeXMLTableData* node, const QStringList& kinds, int flag, TDGDStream* stream,
                         TTkXMLFieldFormatManager* fieldFormats, TTkXMLStyleManager* styles)
{
    m_frame->Attach(node, kinds, flag, TXMLTableContent::amInteractive, stream, fieldFormats, styles);
}

// A node of another type makes the reference cast throw std::bad_cast. A null list of document
// kinds is passed on as an empty one.
TIdBaseFrame* CreateXmlTableFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters)
{
    auto* frame = new TXMLTableFrame(owner);
    try {
        frame->Attach(&dynamic_cast<TTreeNodeXMLTableData&>(node),
                      parameters.DocumentKinds ? *parameters.DocumentKinds : QStringList(), parameters.NodeSettingsOption,
                      TXMLTableContent::amInteractive, parameters.Stream, parameters.FieldFormatManager,
                      parameters.StyleManager);
    } catch (...) {
        // The owner would otherwise keep the half-attached frame as its child, since the caller
        // gets no pointer to delete.
        delete frame;
        throw;
    }
    return frame;
}

// Installs the bare dialog, with no frame involved: ending edits, marking and the new layout, as
// ModifyColumns does them, are not part of this handler.
void RegisterXmlTableColumnsDialog()
{
    SetXmlTableColumnsDialog([](TXMLTable& table, bool inHeader) { return ExecuteChangeColumnsWidth(table, inHeader); });
}

#include "moc_XmlTableFrame.cpp"
