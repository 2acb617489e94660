#pragma once

#include "System/Base/BaseObject.h"
#include "wordproc/WPViewCommands.h"

#include <QString>
#include <climits>
#include <vector>

class QTextDocument;
class TWpRichText;
class TWpToolView;

// One piece of a header or footer line built from the print settings.
class THeaderFooterItem
{
public:
    // A piece without a tab of its own goes after the others.
    static constexpr qint32 kPlaceholder = INT_MAX;

    QString Text;
    qint32 Position = kPlaceholder;
    // The stored tab kind: 1 left, 2 right, 3 centre, 4 decimal.
    quint8 TabKind = 1;
    bool IsPageNumber = false;
    bool IsHeaderPicture = false;
    bool IsFooterPicture = false;

    // A tab position in millimetres as twips; the placeholder stays.
    static qint32 PositionFromMillimetres(qint32 millimetres);
    // The tab kind of a setting's alignment code: 0 left, 1 right, 2 decimal, 3 centre.
    static quint8 TabKindOfAlignment(int alignment);
};

// The rich-text view's answers to the host's commands. Editing and formatting go to the editor
// that last had the focus; whether editing is allowed, page breaks and the headers and footers
// belong to the main editor.
class TWPToolViewCommands : public TObject, public IWPViewCommands
{
public:
    explicit TWPToolViewCommands(TWpToolView& view);

    void SetCurrentEditor(TWpRichText* editor) { m_current = editor; }
    TWpRichText* CurrentEditor() const { return m_current; }
    bool CanEdit() const;

    bool Cut() override;
    bool Copy() override;
    bool Paste() override;
    bool Delete() override;
    bool InsertKey() override;
    bool CanUndo() override;
    bool Undo() override;
    bool NewDocument() override;
    bool ImportText() override;
    bool ExportText() override;
    bool ImportGraphic() override;
    bool ToggleBold() override;
    bool ToggleItalic() override;
    bool ToggleUnderline() override;
    bool ToggleStrikeOut() override;
    bool Find() override;
    bool Replace() override;
    bool FindNext() override;
    bool RecalculatePages() override { return false; }
    bool GotoPage() override;
    bool FontDialog() override;
    bool ParagraphDialog() override;
    bool TabDialog() override;
    bool InsertPageBreak() override;
    bool SelectAll() override;
    bool PageSetupDialog() override;
    bool EditorDialog() override { return false; }
    bool InsertUserField() override { return CanEdit(); }
    bool ToggleHeaderFooterMode() override;
    bool PageNumberDialog() override { return false; }
    bool TextLogoDialog() override { return CanEdit(); }
    bool TitleDialog() override { return CanEdit(); }
    bool InsertPrintFields() override;
    bool Print() override;
    bool PrintWithDialog() override;
    void ResetAppendCount() override {}
    bool AppendDocument(TWordProcessorModel*) override { return false; }
    bool SaveAsRtf(const QString&) override { return false; }
    bool InsertPlainText(const QString& text) override;
    bool ReplaceFieldsByPicture(const QString& text, const QImage& picture) override;
    void ConvertOldPrintFields() override {}
    bool GetControlCharacters() override;
    void SetControlCharacters(bool on) override;
    bool IsPageView() override { return false; }
    void SetPageView(bool on) override;
    bool IsHeaderFooterMode() override;
    void SetHeaderFooterMode(bool on) override;
    bool GetEditorState() override;
    void SetEditorState(bool readOnly) override;
    TObject* GetImplementor() override { return this; }

    // Goes to the page (counted from 1); false for a page the document does not have.
    bool GotoPageNumber(int page);
    // Prints every page onto the device the options' printer handle names, or the program's PDF
    // output while one is open; the pages are drawn by the view's page painter.
    bool PrintPages();

private:
    bool EditGuard() const;
    void WriteHeadersAndFooters();
    void BuildPrintFieldArea(QTextDocument& area, bool header, bool firstPage);

    TWpToolView& m_view;
    TWpRichText* m_current;
    TWpRichText* m_main;
};
