/*
 * Edits one table node in a widget: TXMLTableFrame holds the table in a content object and offers
 * node commands, toolbar actions and direct content calls on it, and TDGDTableNode wraps one such
 * frame for windows that embed an editor. A node comes in through Attach, or through Load on the
 * wrapper, and its changes go back through SaveNode. In between, the inline setters write straight
 * to the shared content. The Can queries report whether a command applies, and the wrapper
 * forwards queries and commands separately without combining them.
 */
#pragma once

#include "docgen/XmlTableContent.h"
#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/IdBaseFrame.h"

#include <QStringList>
#include <memory>

// Pointers and references to these types are enough for the declarations below, so the incomplete
// types suffice; code that calls through them has to include their full headers.
class QAction;
class QComboBox;
class QToolBar;
class TDGDRichText;
class TDGDStream;
class TTkXMLFieldFormatManager;
class TTkXMLStyleManager;
class TTreeNodeData;
class TTreeNodeXMLTableData;
class TXMLCell;
class TXMLTableEditor;
struct TFrameParameters;

// A table node in the table editor: the ruler and grids under a tool row of node settings,
// header, rows, paragraph and cell styles, the format tools of the cell being edited, the
// add-field, edit-field and guide buttons.
class TXMLTableFrame : public TIdBaseFrame
{
    Q_OBJECT

public:
    explicit TXMLTableFrame(QWidget* owner = nullptr);
    ~TXMLTableFrame() override;

    // A stored table that cannot be read raises EXmlTableDamaged naming the node.
    void Attach(TTreeNodeXMLTableData* node, const QStringList& documentKinds, int flag, int mode, TDGDStream* stream,
                TTkXMLFieldFormatManager* fieldFormats, TTkXMLStyleManager* styles);

    bool GetModified() const override;
    void SetModified(bool value) override;
    void SetShowAddFieldButton(bool show) override;
    // EAbortSaveData for a column condition under a header; the node keeps what it held.
    void SaveNode() override;

    void InsertField() override;
    bool CanInsertField() const override;
    void InsertUserField() override;
    bool CanInsertUserField() const override;
    void InsertEnumField() override;
    bool CanInsertEnumField() const override;
    void ModifyEnumField() override;
    bool CanModifyEnumField() const override;
    void ModifyField() override;
    bool CanModifyField() const override;
    void ModifyUserField() override;
    bool CanModifyUserField() const override;
    void DeleteField() override;
    bool CanDeleteField() const override;
    void InsertSection() override;
    bool CanInsertSection() const override;
    void ModifySection() override;
    bool CanModifySection() const override;
    void ShowNodeSettings() override;
    // Constant true, whatever cell is being edited, so ShowNodeSettings has to work without
    // relying on a current cell.
    bool CanShowNodeSettings() const override { return true; }
    void InsertPicture() override;
    bool CanInsertPicture() const override;
    void ShowFontDialog() override;
    bool CanShowFontDialog() const override;
    void ShowParagraphDialog() override;
    bool CanShowParagraphDialog() const override;
    void ShowCellDialog() override;
    bool CanShowCellDialog() const override { return true; }
    void InsertPageNumberField() override;

    // What other windows and the notes call.
    void SetTableWidth(int mm) { m_content.SetTableWidth(mm); }
    // The width is in millimetres, while the table guide shows its widths in centimetres: a 5.0 cm
    // guide column corresponds to 50 here.
    void AppendColumn(int mm) { m_content.AppendColumn(mm); }
    void AddRow() { m_content.AddRow(); }
    // Style comes before text, and both are strings, so swapped arguments compile without a
    // warning.
    void SetCellTextWithStyleName(int row, int column, const QString& style, const QString& text)
    {
        m_content.SetCellTextWithStyleName(row, column, style, text);
    }
    void SetCellStyleName(int row, int column, const QString& name) { m_content.SetCellStyleName(row, column, name); }
    // Takes the guide model as const, so applying it leaves the guide's settings as they were. The
    // inline "class" also introduces the type name into the enclosing namespace, which is why it
    // has no forward declaration at the top.
    void ApplyGuideModel(const class TDGDTableSettingsMvModelManager& model);
    void ConvertYear() { m_content.Table().ConvertYear(); }
    bool ModifyColumns(bool inHeader);
    void EditColumnSettings();
    void InsertSumField(bool total);
    void SetStartPageBreak(bool on) { m_content.SetStartPageBreak(on); }
    bool GetStartPageBreak() const { return m_content.GetStartPageBreak(); }

    // Toolbar actions.
    void UseTableHeaderActionExecute();
    void AddTableRowActionExecute();
    void InsertRowActionExecute();
    void DeleteRowActionExecute();
    void AddFieldActionExecute();
    void EditFieldActionExecute();
    void GuideActionExecute();
    void CellStyleComboBoxChange(const QString& name);
    // The enabled, checked and visible states follow the table and the cell being edited.
    void UpdateActions();

    // Content and Table hand out the frame's live objects, not copies: a change made through them
    // is a change to the table being edited, and the reference is valid no longer than the frame.
    TXMLTableContent& Content() { return m_content; }
    TXMLTable& Table() { return m_content.Table(); }
    // Starts out null, as does FormatPanel, so code that may run early has to test the result.
    TXMLTableEditor* Editor() const { return m_editor; }
    QAction* ShowNodeSettingAction() const { return m_showNodeSettingAction; }
    QAction* UseTableHeaderAction() const { return m_useTableHeaderAction; }
    QAction* AddTableRowAction() const { return m_addTableRowAction; }
    QAction* InsertRowAction() const { return m_insertRowAction; }
    QAction* DeleteRowAction() const { return m_deleteRowAction; }
    QAction* AddFieldAction() const { return m_addFieldAction; }
    QAction* EditFieldAction() const { return m_editFieldAction; }
    QAction* GuideAction() const { return m_guideAction; }
    QComboBox* CellStyleComboBox() const { return m_cellStyleBox; }
    const TRichTextFontBoxes& FontBoxes() const { return m_fontBoxes; }
    // Keeps every tool visible: the format tools beside the first tools or in a row of their own.
    void ArrangeToolRows();
    QWidget* FirstToolRow() const { return m_firstRow; }
    QWidget* SecondToolRow() const { return m_secondRow; }
    QWidget* FormatPanel() const { return m_formatPanel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TDGDRichText* CellEditor() const;
    void EditorSelected(TDGDRichText* editor);
    void CellStyleChanged(TXMLCell& cell);
    void FillStyleBoxes();
    QWidget* BuildFormatPanel();
    void Rebuilt();

    // Held by value, so it is destroyed before the base class is. Child widgets left for the base
    // destructor to delete outlive it and must not use the content while they are being destroyed.
    TXMLTableContent m_content;
    TXMLTableEditor* m_editor = nullptr;
    // Pointers without an initialiser are indeterminate until the constructor assigns them, so
    // nothing may read them earlier; those set to nullptr can be tested instead.
    QToolBar* m_toolBar;
    QWidget* m_firstRow;
    QWidget* m_toolPanel;
    QWidget* m_secondRow;
    QWidget* m_formatPanel = nullptr;
    QToolBar* m_formatBar = nullptr;
    TRichTextFontBoxes m_fontBoxes;
    QComboBox* m_styleBox;
    QComboBox* m_cellStyleBox;
    QAction* m_showNodeSettingAction;
    QAction* m_nodeSettingSeparator;
    QAction* m_useTableHeaderAction;
    QAction* m_addTableRowAction;
    QAction* m_insertRowAction;
    QAction* m_deleteRowAction;
    QAction* m_addFieldAction;
    QAction* m_editFieldAction;
    QAction* m_guideAction;
};

// A plain control around one table frame, for windows that embed a table editor.
class TDGDTableNode : public QWidget
{
    Q_OBJECT

public:
    explicit TDGDTableNode(QWidget* parent = nullptr);

    // Attaches the node interactively.
    void Load(TTreeNodeXMLTableData* node, const QStringList& kinds, int flag, TDGDStream* stream,
              TTkXMLFieldFormatManager* fieldFormats, TTkXMLStyleManager* styles);
    // The forwarders below dereference m_frame without a check, so the constructor has to set it
    // before any of them can run.
    TXMLTableFrame* Frame() const { return m_frame; }
    // This getter comes from TIdBaseFrame, since TXMLTableFrame overrides just the setter; Cut,
    // Copy and Paste are inherited in the same way.
    bool ShowAddFieldButton() const { return m_frame->ShowAddFieldButton(); }
    void SetShowAddFieldButton(bool show) { m_frame->SetShowAddFieldButton(show); }
    bool GetModified() const { return m_frame->GetModified(); }
    void SetModified(bool on) { m_frame->SetModified(on); }
    // Nothing is caught here, so the EAbortSaveData that the frame raises for a rejected column
    // condition reaches the embedding window, which has to handle it.
    void SaveNode() { m_frame->SaveNode(); }

    bool CanInsertEnumField() const { return m_frame->CanInsertEnumField(); }
    bool CanInsertField() const { return m_frame->CanInsertField(); }
    bool CanInsertPicture() const { return m_frame->CanInsertPicture(); }
    bool CanInsertSection() const { return m_frame->CanInsertSection(); }
    bool CanModifyEnumField() const { return m_frame->CanModifyEnumField(); }
    bool CanModifyField() const { return m_frame->CanModifyField(); }
    bool CanModifySection() const { return m_frame->CanModifySection(); }
    bool CanShowCellDialog() const { return m_frame->CanShowCellDialog(); }
    bool CanShowFontDialog() const { return m_frame->CanShowFontDialog(); }
    bool CanShowParagraphDialog() const { return m_frame->CanShowParagraphDialog(); }
    // These commands do not ask the matching Can query first; a caller that needs the check makes
    // it before the call.
    void InsertEnumField() { m_frame->InsertEnumField(); }
    void InsertField() { m_frame->InsertField(); }
    void InsertPageNumberField() { m_frame->InsertPageNumberField(); }
    void InsertPicture() { m_frame->InsertPicture(); }
    void InsertSection() { m_frame->InsertSection(); }
    void ModifyEnumField() { m_frame->ModifyEnumField(); }
    void ModifyField() { m_frame->ModifyField(); }
    void ModifySection() { m_frame->ModifySection(); }
    void ShowCellDialog() { m_frame->ShowCellDialog(); }
    void ShowFontDialog() { m_frame->ShowFontDialog(); }
    void ShowParagraphDialog() { m_frame->ShowParagraphDialog(); }
    void Cut() { m_frame->Cut(); }
    void Copy() { m_frame->Copy(); }
    void Paste() { m_frame->Paste(); }
    void EditColumnSettings() { m_frame->EditColumnSettings(); }
    void InsertSumField(bool total) { m_frame->InsertSumField(total); }

private:
    TXMLTableFrame* m_frame;
};

// The node is taken by reference, so it has to exist before the frame does. The result is typed as
// the base frame, which leaves callers with the virtual commands unless they cast.
TIdBaseFrame* CreateXmlTableFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters);
// The "Change columns width" dialog for the node's column action.
void RegisterXmlTableColumnsDialog();
