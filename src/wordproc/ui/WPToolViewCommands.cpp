/*
 * Carries out the host's word processor commands on a rich-text view, from clipboard and
 * formatting to import, export, headers and footers, and printing. Editing commands such as Cut or
 * ToggleBold first ask EditGuard, which looks at the main editor, and then act on the current
 * editor, which may be a different one. Entering header and footer mode loads the first section's
 * texts into two editors and into RTF buffers of the view; leaving it writes them back to all
 * sections. The bool results tell the host whether a command went through.
 */
#include "wordproc/ui/WPToolViewCommands.h"

#include "System/Base/MessageService.h"
#include "docgen/RtfReader.h"
#include "docgen/RtfWriter.h"
#include "docgen/WpSettings.h"
#include "docgen/ui/RichTextParagraphDialog.h"
#include "reports/ZolPrinter.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/ui/WpPagePainter.h"
#include "wordproc/ui/WpRichText.h"
#include "wordproc/ui/WpToolView.h"
#include "wordproc/ui/WpViewDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>

namespace {

constexpr int kWpCommandsFileSavedMessage = 1262;
constexpr int kWpCommandsPrintingDisabledMessage = 1265;

void WpCommandsShowMessage(int number)
{
    QString detail;
    QString text;
    GetMessageText(number, {}, -1, detail, text);
    ShowMsg(TZOLMessageKind::Information, number, text, detail);
}

} // namespace

// The main editor is also the current one until SetCurrentEditor names another.
TWPToolViewCommands::TWPToolViewCommands(TWpToolView& view)
    : m_view(view), m_current(view.MainWPRichText), m_main(view.MainWPRichText)
{
}

bool TWPToolViewCommands::CanEdit() const
{
    // Asks the main editor even when a header or footer editor is current, so locking the main
    // text blocks the guarded commands in all of them.
    return m_main->isEnabled() && !m_main->isReadOnly();
}

bool TWPToolViewCommands::EditGuard() const
{
    return CanEdit();
}

bool TWPToolViewCommands::Cut()
{
    if (!EditGuard())
        return false;
    m_current->cut();
    return true;
}

bool TWPToolViewCommands::Copy()
{
    // Needs no guard: copying changes nothing and must work in a read-only text too.
    m_current->copy();
    return true;
}

bool TWPToolViewCommands::Paste()
{
    if (!EditGuard())
        return false;
    m_current->paste();
    return true;
}

bool TWPToolViewCommands::Delete()
{
    if (!EditGuard())
        return false;
    // textCursor() returns a copy, so it is set back after the deletion. deleteChar removes the
    // selection if there is one, otherwise the character behind the cursor.
    QTextCursor cursor = m_current->textCursor();
    cursor.deleteChar();
    m_current->setTextCursor(cursor);
    return true;
}

bool TWPToolViewCommands::InsertKey()
{
    if (!EditGuard())
        return false;
    m_current->ToggleInsertMode();
    return true;
}

bool TWPToolViewCommands::CanUndo()
{
    return m_current->document()->isUndoAvailable();
}

bool TWPToolViewCommands::Undo()
{
    if (!EditGuard())
        return false;
    m_current->undo();
    return true;
}

bool TWPToolViewCommands::NewDocument()
{
    if (!EditGuard())
        return false;
    m_main->clear();
    return true;
}

bool TWPToolViewCommands::ImportText()
{
    if (!EditGuard())
        return false;
    TWordProcessorModel* model = m_view.Model();
    // Without a model or manager the folder is empty, and the file dialog picks its own starting
    // place.
    const QString folder = model && model->Manager() ? model->Manager()->Settings().ImportFolder : QString();
    // Preselects the RTF filter and receives the one the user ends up with, which decides below
    // how the bytes are read.
    QString filter = QStringLiteral("RTF (*.rtf)");
    const QString fileName = QFileDialog::getOpenFileName(
        &m_view, QStringLiteral("Import text"), folder,
        QStringLiteral("RTF (*.rtf);;HighEdit (*.hed);;Windows-text, ANSI (*.txt);;Dos-text, OEM (*.txt)"), &filter);
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The content counts as well as the filter: a .txt file that starts with "{\rtf1" goes through
    // the RTF reader instead of showing its control words as text.
    if (filter.startsWith(QLatin1String("RTF")) || bytes.startsWith("{\\rtf"))
        WpTextFromRtf(bytes, *m_main->document());
    else
        m_main->setPlainText(QString::fromLocal8Bit(bytes));
    return true;
}

bool TWPToolViewCommands::ExportText()
{
    const QString fileName = QFileDialog::getSaveFileName(&m_view, QStringLiteral("Save document as"), QString(),
                                                          QStringLiteral("Rich Text Format (*.rtf)"));
    if (fileName.isEmpty())
        return false;
    // The suffix is added only where it is absent in either case: "letter" becomes "letter.rtf",
    // while "Letter.RTF" stays.
    QFile file(fileName.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive) ? fileName : fileName + QStringLiteral(".rtf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(WriteRtf(m_view.Document())) < 0)
        return false;
    WpCommandsShowMessage(kWpCommandsFileSavedMessage);
    return true;
}

bool TWPToolViewCommands::ImportGraphic()
{
    // The guard comes first, so the picture dialog does not open at all for a locked text.
    return EditGuard() && ExecuteWpInsertPictureDialog(m_current);
}

bool TWPToolViewCommands::ToggleBold()
{
    if (!EditGuard())
        return false;
    m_current->ToggleCharAttribute(QTextFormat::FontWeight);
    return true;
}

bool TWPToolViewCommands::ToggleItalic()
{
    if (!EditGuard())
        return false;
    m_current->ToggleCharAttribute(QTextFormat::FontItalic);
    return true;
}

bool TWPToolViewCommands::ToggleUnderline()
{
    if (!EditGuard())
        return false;
    m_current->ToggleCharAttribute(QTextFormat::FontUnderline);
    return true;
}

bool TWPToolViewCommands::ToggleStrikeOut()
{
    if (!EditGuard())
        return false;
    m_current->ToggleCharAttribute(QTextFormat::FontStrikeOut);
    return true;
}

bool TWPToolViewCommands::Find()
{
    TWpFindDialog dialog(m_current, false, &m_view);
    dialog.exec();
    return true;
}

bool TWPToolViewCommands::Replace()
{
    if (!EditGuard())
        return false;
    TWpFindDialog dialog(m_current, true, &m_view);
    dialog.exec();
    return true;
}

bool TWPToolViewCommands::FindNext()
{
    return TWpFindDialog::FindNext(m_current);
}

bool TWPToolViewCommands::GotoPage()
{
    bool ok = false;
    const QString text = QInputDialog::getText(&m_view, QStringLiteral("Goto page"), QStringLiteral("Goto what page?"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return false;
    bool number = false;
    // Blanks around the number are allowed. Anything toInt cannot read gives false without moving
    // the cursor, as does a number outside the page range.
    const int page = text.trimmed().toInt(&number);
    return number && GotoPageNumber(page);
}

bool TWPToolViewCommands::GotoPageNumber(int page)
{
    TWpPagePainter& painter = m_view.PagePainter();
    if (page < 1 || page > painter.PageCount())
        return false;
    QTextDocument& body = *m_main->document();
    for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
        // The painter counts pages from 0, the caller from 1. Only block starts are looked at, so
        // with blocks starting on pages 1, 2 and 4, page 3 leads to the block on page 4. Testing
        // for equality would find nothing there.
        if (painter.PageOfPosition(block.position()) + 1 >= page) {
            m_main->setTextCursor(QTextCursor(block));
            m_main->ensureCursorVisible();
            return true;
        }
    }
    // Reached when no block starts on the wanted page or later, as when one long last paragraph
    // runs on over it.
    return false;
}

bool TWPToolViewCommands::FontDialog()
{
    if (!EditGuard())
        return false;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_current->currentFont(), &m_view, QStringLiteral("Font"));
    if (!ok)
        return false;
    // Merging sets the font properties only; others, such as the text colour, keep their values.
    QTextCharFormat format;
    format.setFont(font);
    m_current->mergeCurrentCharFormat(format);
    return true;
}

bool TWPToolViewCommands::ParagraphDialog()
{
    if (!EditGuard())
        return false;
    // Static, so the empty collection outlives the dialog even if the dialog keeps a reference to
    // it.
    static const TWPStyleCollection noStyles;
    TRichTextParagraphDialog dialog(noStyles, &m_view);
    QTextCursor cursor = m_current->textCursor();
    dialog.Load(cursor.blockFormat());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // setBlockFormat replaces the whole format of every block the selection touches. Store
    // therefore writes into a copy of the current format, which keeps the properties that the
    // dialog does not set.
    QTextBlockFormat block = cursor.blockFormat();
    dialog.Store(block);
    cursor.setBlockFormat(block);
    return true;
}

bool TWPToolViewCommands::TabDialog()
{
    return EditGuard() && ExecuteWpTabDialog(m_current);
}

bool TWPToolViewCommands::InsertPageBreak()
{
    if (!EditGuard())
        return false;
    m_main->InsertPageBreak();
    return true;
}

bool TWPToolViewCommands::SelectAll()
{
    m_current->selectAll();
    return true;
}

bool TWPToolViewCommands::PageSetupDialog()
{
    m_view.ShowPageSettings(nullptr);
    return true;
}

bool TWPToolViewCommands::ToggleHeaderFooterMode()
{
    SetHeaderFooterMode(!IsHeaderFooterMode());
    return true;
}

bool TWPToolViewCommands::InsertPlainText(const QString& text)
{
    if (!EditGuard())
        return false;
    m_current->insertPlainText(text);
    return true;
}

bool TWPToolViewCommands::ReplaceFieldsByPicture(const QString&, const QImage& picture)
{
    if (!EditGuard() || picture.isNull())
        return false;
    // The cache key identifies the image's content, so different pictures in one document do not
    // overwrite each other's resource.
    const QUrl name(QStringLiteral("field-picture-%1").arg(picture.cacheKey()));
    // The resource goes in before the image is inserted, so that the name can be resolved as soon
    // as the text is laid out.
    m_current->document()->addResource(QTextDocument::ImageResource, name, picture);
    m_current->textCursor().insertImage(name.toString());
    return true;
}

bool TWPToolViewCommands::GetControlCharacters()
{
    return m_current->ShowControlCharacters();
}

void TWPToolViewCommands::SetControlCharacters(bool on)
{
    m_current->SetShowControlCharacters(on);
}

void TWPToolViewCommands::SetPageView(bool)
{
    // Raised for on and off alike, so a host must not call this to switch the preview off either;
    // IsPageView answers false throughout.
    throw Exception(QStringLiteral("Preview does not exists for the WPTools view!"));
}

bool TWPToolViewCommands::IsHeaderFooterMode()
{
    return m_view.HeaderFooterPageShown();
}

bool TWPToolViewCommands::GetEditorState()
{
    // True means read-only, the same sense that SetEditorState takes.
    return m_main->isReadOnly();
}

void TWPToolViewCommands::SetEditorState(bool readOnly)
{
    m_main->SetLocked(readOnly);
}

void TWPToolViewCommands::SetHeaderFooterMode(bool on)
{
    TWpToolView& view = m_view;
    // Asking for the mode already in force does nothing. Without this, a second switch to on would
    // reload the editors and lose what was typed in them.
    if (on == IsHeaderFooterMode())
        return;
    if (!on) {
        // Written back first, while the editors and the action states still stand as the user left
        // them.
        WriteHeadersAndFooters();
        view.ShowEditorPage();
        return;
    }
    // Actions and buffers belong to the view and survive from one visit to the next. They are
    // reset so that a document without first-page texts does not show the previous ones.
    for (QAction* action : {view.UseSpecialHeaderFirstPageAction, view.UseSpecialFooterFirstPageAction,
                            view.EditFirstPageHeaderAction, view.EditFirstPageFooterAction})
        action->setChecked(false);
    view.EditFirstPageHeaderAction->setEnabled(false);
    view.EditFirstPageFooterAction->setEnabled(false);
    view.HeaderWPRichText->clear();
    view.FooterWPRichText->clear();
    view.FirstPageHeader.clear();
    view.FirstPageFooter.clear();
    TRtfDocument& document = view.Document();
    if (!document.Sections.empty()) {
        // Only the first section is loaded, yet leaving the mode writes to all of them, so later
        // sections end up with the texts shown here.
        TRtfSection& section = document.Sections.front();
        if (const QTextDocument* part = section.FindPart(TRtfSection::spHeader))
            WpCopyText(*part, *view.HeaderWPRichText->document());
        if (const QTextDocument* part = section.FindPart(TRtfSection::spFooter))
            WpCopyText(*part, *view.FooterWPRichText->document());
        // A first-page text counts only while the section's TitlePage flag is on; a stored part
        // without the flag leaves the action unchecked.
        if (const QTextDocument* part = section.FindPart(TRtfSection::spFirstHeader); part && section.Page.TitlePage) {
            view.FirstPageHeader = WpTextToRtf(*part);
            view.UseSpecialHeaderFirstPageAction->setChecked(true);
            view.EditFirstPageHeaderAction->setEnabled(true);
        }
        if (const QTextDocument* part = section.FindPart(TRtfSection::spFirstFooter); part && section.Page.TitlePage) {
            view.FirstPageFooter = WpTextToRtf(*part);
            view.UseSpecialFooterFirstPageAction->setChecked(true);
            view.EditFirstPageFooterAction->setEnabled(true);
        }
    }
    // Taken after the editors are filled. WriteHeadersAndFooters falls back on these buffers while
    // an editor is showing the first-page text.
    view.AllPagesHeader = WpTextToRtf(*view.HeaderWPRichText->document());
    view.AllPagesFooter = WpTextToRtf(*view.FooterWPRichText->document());
    view.ShowHeaderFooterPage();
}

// The header and footer texts of the editors go back into every section of the main text.
void TWPToolViewCommands::WriteHeadersAndFooters()
{
    TWpToolView& view = m_view;
    const bool specialHeader = view.UseSpecialHeaderFirstPageAction->isChecked();
    const bool specialFooter = view.UseSpecialFooterFirstPageAction->isChecked();
    const bool editingFirstHeader = view.EditFirstPageHeaderAction->isChecked();
    const bool editingFirstFooter = view.EditFirstPageFooterAction->isChecked();
    const QByteArray editorHeader = WpTextToRtf(*view.HeaderWPRichText->document());
    const QByteArray editorFooter = WpTextToRtf(*view.FooterWPRichText->document());
    // An editor holds one text at a time, the other waits in a buffer. With a special header being
    // edited, the editor's text is the first-page header and AllPagesHeader supplies the rest;
    // when the all-pages text is shown, the editor supplies that and FirstPageHeader the first
    // page.
    const QByteArray allHeader = specialHeader && editingFirstHeader ? view.AllPagesHeader : editorHeader;
    const QByteArray allFooter = specialFooter && editingFirstFooter ? view.AllPagesFooter : editorFooter;
    const QByteArray firstHeader = editingFirstHeader ? editorHeader : view.FirstPageHeader;
    const QByteArray firstFooter = editingFirstFooter ? editorFooter : view.FirstPageFooter;
    TRtfDocument& document = view.Document();
    // A document without sections gets one, or the loop below would drop the texts.
    if (document.Sections.empty())
        document.Sections.emplace_back();
    for (TRtfSection& section : document.Sections) {
        // All parts go before the new ones are written, so a first-page text that was switched off
        // does not linger. The texts are already held as RTF bytes by then.
        for (auto& part : section.Parts)
            part.reset();
        WpTextFromRtf(allHeader, section.Part(TRtfSection::spHeader));
        WpTextFromRtf(allFooter, section.Part(TRtfSection::spFooter));
        // One flag serves both kinds: with only a special header, TitlePage is on and no
        // first-page footer is written.
        section.Page.TitlePage = specialHeader || specialFooter;
        if (specialHeader)
            WpTextFromRtf(firstHeader, section.Part(TRtfSection::spFirstHeader));
        if (specialFooter)
            WpTextFromRtf(firstFooter, section.Part(TRtfSection::spFirstFooter));
    }
    m_main->ApplyPageLayout();
    // Headers and footers live in documents of their own, so changing them does not mark the main
    // text as modified by itself.
    m_main->document()->setModified(true);
}

bool TWPToolViewCommands::Print()
{
    m_main->ApplyPageLayout();
    if (m_view.Options().IsPrintingDisabled()) {
        WpCommandsShowMessage(kWpCommandsPrintingDisabledMessage);
        return false;
    }
    return PrintPages();
}

bool TWPToolViewCommands::PrintPages()
{
    const TWordProcessorViewOptions& options = m_view.Options();
    TWpPagePainter& pages = m_view.PagePainter();
    const bool landscape = pages.PageSetup().PaperWidth > pages.PageSetup().PaperHeight;
    // Turns layout coordinates into printer units: a distance equal to LayoutDpi() comes out as
    // kUnits.
    const qreal scale = TZolPrinter::kUnits / TWpPagePainter::LayoutDpi();
    // Without a handle callback this method opens, pages and closes the print job itself. With
    // one, the host owns the job, and the Prn calls are all skipped.
    const bool own = !options.OnGetPrinterHandle;
    if (own && !PrnBeginDoc())
        return false;
    // Set only once the job has begun, so a failed PrnBeginDoc does not leave the painter in
    // printing state.
    pages.SetPrinting(true);
    for (int page = 0; page < pages.PageCount(); ++page) {
        if (own) {
            PrnNewPage();
            PrnStartPage(landscape);
        }
        // Called before the handle is fetched, so the host can prepare its page first. The handle
        // is asked for again on each page and may differ between pages.
        if (options.OnPageStart)
            options.OnPageStart(0, 0);
        auto* painter = own ? GetZolPrinter().GetHandle() : reinterpret_cast<QPainter*>(options.GetPrinterHandle());
        // Without an active painter nothing is drawn, but the page callbacks still run in pairs.
        if (painter && painter->isActive()) {
            // Save and restore keep the scale from piling up: at a factor of 2, the second page
            // would otherwise be drawn at 4.
            painter->save();
            painter->scale(scale, scale);
            pages.PaintPage(*painter, page, true);
            painter->restore();
        }
        if (options.OnPageEnd)
            options.OnPageEnd(0, 0);
        if (own)
            PrnEndPage();
    }
    pages.SetPrinting(false);
    if (own)
        PrnEndDoc();
    return true;
}

bool TWPToolViewCommands::PrintWithDialog()
{
    m_main->ApplyPageLayout();
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so A4 is only the starting value and the user's choice there
    // replaces it.
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, &m_view);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // This route draws through the painter's own Print on the chosen device; the page callbacks
    // and the host's handle used by PrintPages play no part in this method.
    return m_view.PagePainter().Print(printer);
}
