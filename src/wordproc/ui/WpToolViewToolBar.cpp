// The view's tool bar: font, character and paragraph buttons, zoom, undo, search and tables, and
// the document commands the host's menus would otherwise give.

#include "wordproc/ui/WpToolView.h"

#include "wordproc/ui/WPToolViewCommands.h"
#include "wordproc/ui/WpRichText.h"
#include "wordproc/ui/WpViewDialogs.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QTextCursor>
#include <QTextTable>
#include <QToolBar>

namespace {

// The table at the current editor's caret, or none.
QTextTable* WpToolBarTable(TWPToolViewCommands& commands)
{
    // Looked up at each click, so it follows the caret and the editor in use; null outside a
    // table, which turns the table buttons into no-ops.
    return commands.CurrentEditor()->textCursor().currentTable();
}

// Applies to the paragraphs the selection touches, or to the caret's own paragraph when nothing is
// selected.
void WpToolBarAlign(TWpRichText* editor, Qt::Alignment alignment)
{
    editor->setAlignment(alignment);
}

} // namespace

// Each button goes through the local add helper, which puts the lock test in front of its command.
// The lambdas hold a reference to the object behind m_commands, so that object must live as long
// as the bar and not be exchanged for another.
void TWpToolView::BuildToolBar()
{
    WPToolBar = new QToolBar(this);
    WPToolBar->setObjectName(QStringLiteral("WPToolBar"));
    WPToolBar->setIconSize(QSize(16, 16));
    TWPToolViewCommands& commands = *m_commands;
    // A button that changes the text tells the user of a locked document why nothing happens.
    auto add = [this, &commands](const QString& name, const QString& caption, std::function<void()> run, bool edits) {
        QAction* action = WPToolBar->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, &commands, run = std::move(run), edits] {
            // Tested at the click and not when the bar is built, since the lock can change while
            // the view is open. Only the main editor is held back: with a header or footer editor
            // current, the command runs even if CanEdit() is false.
            if (edits && !commands.CanEdit() && commands.CurrentEditor() == MainWPRichText) {
                ShowLockedMessage();
                return;
            }
            run();
        });
        return action;
    };
    auto* fontName = new QFontComboBox(WPToolBar);
    fontName->setObjectName(QStringLiteral("FontNameBox"));
    WPToolBar->addWidget(fontName);
    auto* fontSize = new QComboBox(WPToolBar);
    fontSize->setObjectName(QStringLiteral("FontSizeBox"));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSize->addItem(QString::number(size));
    WPToolBar->addWidget(fontSize);
    // This signal also comes when the font is set by code, so a locked document is passed over in
    // silence here; a message could appear without the user having chosen anything.
    connect(fontName, &QFontComboBox::currentFontChanged, this, [this, &commands](const QFont& font) {
        if (!commands.CanEdit() && commands.CurrentEditor() == MainWPRichText)
            return;
        commands.CurrentEditor()->setFontFamily(font.family());
    });
    // Sent only when the user picks an entry, so here the locked message answers a real attempt to
    // edit.
    connect(fontSize, &QComboBox::textActivated, this, [this, &commands](const QString& size) {
        if (!commands.CanEdit() && commands.CurrentEditor() == MainWPRichText) {
            ShowLockedMessage();
            return;
        }
        commands.CurrentEditor()->setFontPointSize(size.toDouble());
    });
    add(QStringLiteral("BoldButton"), QStringLiteral("B"), [&commands] { commands.ToggleBold(); }, true);
    add(QStringLiteral("ItalicButton"), QStringLiteral("I"), [&commands] { commands.ToggleItalic(); }, true);
    add(QStringLiteral("UnderlineButton"), QStringLiteral("U"), [&commands] { commands.ToggleUnderline(); }, true);
    WPToolBar->addSeparator();
    add(QStringLiteral("LeftButton"), QStringLiteral("Left"), [&commands] { WpToolBarAlign(commands.CurrentEditor(), Qt::AlignLeft); }, true);
    add(QStringLiteral("RightButton"), QStringLiteral("Right"), [&commands] { WpToolBarAlign(commands.CurrentEditor(), Qt::AlignRight); }, true);
    add(QStringLiteral("JustifyButton"), QStringLiteral("Justify"), [&commands] { WpToolBarAlign(commands.CurrentEditor(), Qt::AlignJustify); }, true);
    add(QStringLiteral("CenterButton"), QStringLiteral("Centre"), [&commands] { WpToolBarAlign(commands.CurrentEditor(), Qt::AlignHCenter); }, true);
    WPToolBar->addSeparator();
    // Zoom works on the main editor even while a header or footer is being edited, and is not
    // marked as an edit, so a locked document can still be zoomed.
    add(QStringLiteral("ZoomInButton"), QStringLiteral("Zoom in"), [this] { MainWPRichText->zoomIn(1); }, false);
    add(QStringLiteral("ZoomOutButton"), QStringLiteral("Zoom out"), [this] { MainWPRichText->zoomOut(1); }, false);
    add(QStringLiteral("UndoButton"), QStringLiteral("Undo"), [&commands] { commands.Undo(); }, true);
    // Finding only reads and stays open in a locked document; replacing, on the next line, is
    // marked as an edit.
    add(QStringLiteral("FindButton"), QStringLiteral("Find"), [&commands] { commands.Find(); }, false);
    add(QStringLiteral("ReplaceButton"), QStringLiteral("Replace"), [&commands] { commands.Replace(); }, true);
    WPToolBar->addSeparator();
    add(QStringLiteral("CreateTableButton"), QStringLiteral("Table"), [&commands] { ExecuteWpTableDialog(commands.CurrentEditor()); }, true);
    add(QStringLiteral("InsertRowButton"), QStringLiteral("Insert row"), [&commands] {
        // The new row goes below the caret's: in row 2 it is inserted at index 3, and in the last
        // row the index equals the row count, which appends.
        if (QTextTable* table = WpToolBarTable(commands))
            table->insertRows(table->cellAt(commands.CurrentEditor()->textCursor()).row() + 1, 1);
    }, true);
    add(QStringLiteral("DeleteRowButton"), QStringLiteral("Delete row"), [&commands] {
        if (QTextTable* table = WpToolBarTable(commands))
            table->removeRows(table->cellAt(commands.CurrentEditor()->textCursor()).row(), 1);
    }, true);
    add(QStringLiteral("InsertColumnButton"), QStringLiteral("Insert column"), [&commands] {
        // As with rows, the new column follows the caret's, to the right in a left-to-right table.
        if (QTextTable* table = WpToolBarTable(commands))
            table->insertColumns(table->cellAt(commands.CurrentEditor()->textCursor()).column() + 1, 1);
    }, true);
    add(QStringLiteral("DeleteColumnButton"), QStringLiteral("Delete column"), [&commands] {
        if (QTextTable* table = WpToolBarTable(commands))
            table->removeColumns(table->cellAt(commands.CurrentEditor()->textCursor()).column(), 1);
    }, true);
    add(QStringLiteral("CombineCellsButton"), QStringLiteral("Combine cells"), [&commands] {
        // Merges the cells covered by the selection; with just a caret in one cell nothing
        // happens.
        if (QTextTable* table = WpToolBarTable(commands))
            table->mergeCells(commands.CurrentEditor()->textCursor());
    }, true);
    add(QStringLiteral("SplitCellButton"), QStringLiteral("Split cell"), [&commands] {
        if (QTextTable* table = WpToolBarTable(commands)) {
            const QTextTableCell cell = table->cellAt(commands.CurrentEditor()->textCursor());
            // Undoes a merge by giving the cell a span of one by one: a cell spanning 2 rows and 3
            // columns becomes six cells. A cell that was never merged stays as it is.
            table->splitCell(cell.row(), cell.column(), 1, 1);
        }
    }, true);
    add(QStringLiteral("BordersButton"), QStringLiteral("Borders"), [&commands] {
        if (QTextTable* table = WpToolBarTable(commands)) {
            QTextTableFormat format = table->format();
            // A toggle for the whole table that doesn't remember the old width: a border of 1
            // becomes 0, and the next click gives 0.5.
            format.setBorder(format.border() > 0 ? 0 : 0.5);
            table->setFormat(format);
        }
    }, true);
    WPToolBar->addSeparator();
    // This and the page setup below pass false, so they reach their commands in a locked document
    // too, without the locked message from the helper.
    add(QStringLiteral("HeaderFooterButton"), QStringLiteral("Header and footer"), [&commands] { commands.ToggleHeaderFooterMode(); }, false);
    add(QStringLiteral("PageSetupButton"), QStringLiteral("Page setup"), [&commands] { commands.PageSetupDialog(); }, false);
    add(QStringLiteral("PictureButton"), QStringLiteral("Picture"), [&commands] { commands.ImportGraphic(); }, true);
    add(QStringLiteral("PrintButton"), QStringLiteral("Print"), [&commands] { commands.Print(); }, false);
}
