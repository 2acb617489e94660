/*
 * Gives callers one abstract interface for driving an editor view, so that they need not know the
 * class behind it. It holds no data and no default behaviour: the commands are pure virtual, so a
 * new one must be implemented in each concrete view before that view can be created. Besides the
 * commands there are pairs of methods that read and set a state of the view, such as page view or
 * control characters.
 */
#pragma once

#include <QString>

// Declarations are enough here, because the types appear only as pointers and references.
class QImage;
class TObject;
class TWordProcessorModel;

// The commands the host's menus and tool bars send to a word-processor view; the rich-text view
// and the older editor's view each implement them. Edit commands answer false when the document
// cannot be edited.
class IWPViewCommands
{
public:
    // Virtual, so that a view can be deleted through this interface.
    virtual ~IWPViewCommands() = default;

    virtual bool Cut() = 0;
    virtual bool Copy() = 0;
    virtual bool Paste() = 0;
    virtual bool Delete() = 0;
    virtual bool InsertKey() = 0;
    // The queries of this interface are not const, so they cannot be called through a pointer to a
    // const view.
    virtual bool CanUndo() = 0;
    virtual bool Undo() = 0;
    virtual bool NewDocument() = 0;
    virtual bool ImportText() = 0;
    virtual bool ExportText() = 0;
    virtual bool ImportGraphic() = 0;
    virtual bool ToggleBold() = 0;
    virtual bool ToggleItalic() = 0;
    virtual bool ToggleUnderline() = 0;
    virtual bool ToggleStrikeOut() = 0;
    virtual bool Find() = 0;
    virtual bool Replace() = 0;
    virtual bool FindNext() = 0;
    virtual bool RecalculatePages() = 0;
    virtual bool GotoPage() = 0;
    virtual bool FontDialog() = 0;
    virtual bool ParagraphDialog() = 0;
    virtual bool TabDialog() = 0;
    virtual bool InsertPageBreak() = 0;
    virtual bool SelectAll() = 0;
    virtual bool PageSetupDialog() = 0;
    virtual bool EditorDialog() = 0;
    virtual bool InsertUserField() = 0;
    virtual bool ToggleHeaderFooterMode() = 0;
    virtual bool PageNumberDialog() = 0;
    virtual bool TextLogoDialog() = 0;
    virtual bool TitleDialog() = 0;
    virtual bool InsertPrintFields() = 0;
    virtual bool Print() = 0;
    virtual bool PrintWithDialog() = 0;
    virtual void ResetAppendCount() = 0;
    virtual bool AppendDocument(TWordProcessorModel* model) = 0;
    virtual bool SaveAsRtf(const QString& path) = 0;
    virtual bool InsertPlainText(const QString& text) = 0;
    virtual bool ReplaceFieldsByPicture(const QString& text, const QImage& picture) = 0;
    virtual void ConvertOldPrintFields() = 0;
    virtual bool GetControlCharacters() = 0;
    virtual void SetControlCharacters(bool on) = 0;
    virtual bool IsPageView() = 0;
    virtual void SetPageView(bool on) = 0;
    virtual bool IsHeaderFooterMode() = 0;
    virtual void SetHeaderFooterMode(bool on) = 0;
    virtual bool GetEditorState() = 0;
    // True asks for read-only, not for editing.
    virtual void SetEditorState(bool readOnly) = 0;
    // The object behind the interface.
    virtual TObject* GetImplementor() = 0;
};
