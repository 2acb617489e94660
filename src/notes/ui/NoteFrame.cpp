/*
 * Builds one framed editor for each kind of note group and stacks the frames into the body of a
 * note dialog. BuildNoteBody registers CreateNoteGroupEditor as the editor maker and then asks the
 * groups for their editors; the maker picks a builder by the group's type. A builder places its
 * controls downwards with a running top, binds them by group name and child name, and reports its
 * width through the shared TGroupVisualData. Sum groups carry a fetch check box that decides
 * whether their contents can be edited, and for tables SetFetchMode applies that choice after the
 * grid and buttons are in place.
 */
#include "notes/ui/NoteFrame.h"

#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/ui/MvControls.h"
#include "System/Base/ui/MvEdits.h"
#include "System/Base/ui/MvEndless.h"
#include "System/Base/ui/MvLabels.h"
#include "notes/NoteDefinitions.h"
#include "notes/NoteListGroup.h"
#include "notes/NoteWriteDowns.h"

#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace {
// Runs on for the life of the program, so a rebuilt body gets new object names instead of
// repeating the old ones.
int g_noteFrameCounter = 0;

// Colours as the note dialogs give them: red + 256 × green + 65536 × blue.
QColor NoteFrameColor(int value)
{
    // The grid's 10789024 is 160 + 256 × 160 + 65536 × 164, which gives red 160, green 160 and
    // blue 164.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// The result is relative to the base address of the view, which the dialogs set to the note. The
// caption of a group named "A" is at "A/Caption".
QString NoteFrameAddress(const TBaseGroup& group, const QString& child)
{
    return group.Name() + u'/' + child;
}

// To be called when the frame has its final width. Frames of 450, 510 and 300 leave MaxWidth at
// 510, which sizes the body and the dialog.
void NoteFrameWiden(TGroupVisualData& visualData, const QWidget& frame)
{
    visualData.MaxWidth = std::max(visualData.MaxWidth, frame.width());
}

// The group's caption as a bound edit; the running top moves below it.
void AddNoteCaptionEditor(TNoteFrame& frame, bool readOnly, int& top)
{
    if (!frame.Group().HasCaption())
        return;
    auto* edit = new TStrMvEdit(&frame);
    edit->setGeometry(0, top, 300, edit->sizeHint().height());
    edit->setReadOnly(readOnly);
    edit->SetAddress(NoteFrameAddress(frame.Group(), QStringLiteral("Caption")));
    // An edit 22 high placed at 8 moves the top to 32. A group without a caption leaves it at 8,
    // so no gap appears.
    top += edit->height() + 2;
}

// A bound "FetchValues" check box of a sum group, 200 wide.
TMvCheckBox* AddNoteFetchBox(TNoteFrame& frame, const QString& text, bool readOnly, int& top)
{
    auto* box = new TMvCheckBox(&frame);
    box->setText(text);
    box->setGeometry(0, top, 200, box->sizeHint().height());
    box->setEnabled(!readOnly);
    box->SetAddress(NoteFrameAddress(frame.Group(), QStringLiteral("FetchValues")));
    top += box->height() + 2;
    // Returned so that the caller can tie other controls to the box.
    return box;
}

// A group without this child, or with one that is not a boolean, counts as not fetching.
bool NoteFetchValue(TBaseGroup& group)
{
    auto* node = dynamic_cast<TBoolMd*>(ChildNamed(&group, QStringLiteral("FetchValues")));
    return node && node->GetValue();
}

TNoteFrame* CreateStaticTextFrame(TBaseGroup& group, TGroupVisualData& visualData)
{
    auto* frame = new TNoteFrame(group, visualData.Parent);
    frame->resize(450, 50);
    auto* label = new TMvLabel(frame);
    label->setWordWrap(true);
    label->setGeometry(0, 8, frame->width(), 50);
    label->SetAddress(NoteFrameAddress(group, QStringLiteral("Caption")));
    // The height is read after the address is set, so that any change the binding makes to the
    // label counts. A label still 50 high gives a frame of 58.
    frame->resize(frame->width(), label->height() + 8);
    NoteFrameWiden(visualData, *frame);
    return frame;
}

TNoteFrame* CreateTextFrame(TTextGroup& group, TGroupVisualData& visualData)
{
    auto* sumText = dynamic_cast<TSumTextGroup*>(&group);
    // For a sum text this holds for the caption at all times; the memo gets its own rule from the
    // check box below.
    const bool readOnly = visualData.ReadOnly || sumText;
    auto* frame = new TNoteFrame(group, visualData.Parent);
    frame->resize(510, 100);
    int top = 8;
    AddNoteCaptionEditor(*frame, readOnly, top);
    TMvCheckBox* fetch = nullptr;
    if (sumText) {
        sumText->FetchValues();
        fetch = AddNoteFetchBox(*frame, QStringLiteral("Hämta text från företagsnoter"), visualData.ReadOnly, top);
    }
    auto* memo = new TMvMemo(frame);
    memo->setGeometry(0, top, frame->width(), 100);
    memo->SetAddress(NoteFrameAddress(group, QStringLiteral("Memo")));
    memo->setReadOnly(readOnly);
    if (fetch) {
        // A sum text is written by hand exactly while it is not fetched from the members.
        const bool dialogReadOnly = visualData.ReadOnly;
        // Set once by hand, because toggled reports later changes and not the state the box starts
        // with.
        memo->setReadOnly(dialogReadOnly || fetch->isChecked());
        // The flag is captured by value since visualData belongs to the caller and is gone when
        // the user clicks. With the memo as context, the connection ends when the memo is deleted.
        QObject::connect(fetch, &QCheckBox::toggled, memo,
                         [memo, dialogReadOnly](bool on) { memo->setReadOnly(dialogReadOnly || on); });
    }
    frame->resize(frame->width(), memo->height() + top);
    NoteFrameWiden(visualData, *frame);
    return frame;
}

// Field types other than amount and check are edited as text.
QWidget* CreateNoteColumnEditor(const TColumn& column, QWidget* parent)
{
    switch (column.FieldType) {
    case nftAmount: {
        auto* edit = new TFloatMvEdit(parent);
        edit->SetThousandSep(true);
        return edit;
    }
    case nftCheck: return new TMvCheckBox(parent);
    default: return new TStrMvEdit(parent);
    }
}

// The editors arrive as plain widgets, so the bound side is found by a cast; a widget without one
// is left unbound.
void SetNoteEditorAddress(QWidget* editor, const QString& address)
{
    if (auto* bound = dynamic_cast<TMvBoundControl*>(editor))
        bound->SetAddress(address);
}

TMvEndless* CreateNoteGrid(TListGroup& table, TNoteFrame& frame, const TGroupVisualData& visualData, bool readOnly,
                           int top)
{
    auto* grid = new TMvEndless(&frame);
    grid->SetColorActiveRow(NoteFrameColor(10789024));
    grid->SetColorActiveCell(NoteFrameColor(12582911));
    grid->SetColorOddRow(NoteFrameColor(16777215));
    grid->SetColorEvenRow(NoteFrameColor(15790320));
    const bool fixed = table.HasOption(loFixedRowCount);
    // A table with a fixed row count, or one in a read-only dialog, gets no options for adding,
    // inserting or deleting rows. For a sum table, SetFetchMode sets them again afterwards.
    if (!readOnly && !fixed)
        grid->SetEndlessOptions(eoAllowDeleteRow | eoAllowInsertRow | eoAllowAddRow);
    // Header lines become fixed rows of the grid and count in its row numbers, which is why the
    // sum-note dialog subtracts them.
    grid->SetFixedRows(table.HasOption(loUseHeader) ? table.HeaderLineCount() : 0);
    grid->SetAddress(NoteFrameAddress(table, QStringLiteral("GridModel")));
    int width = 0;
    for (int i = 0; i < table.ColumnCount(); ++i) {
        const TColumn& column = table.Columns()[size_t(i)];
        QWidget* editor = CreateNoteColumnEditor(column, &frame);
        bool enabled = !column.Has(coDisabled) && !readOnly;
        // In an adjustment note a fixed table gives just its amounts to edit; its text and check
        // columns are disabled.
        if (visualData.AmountsOnly && fixed)
            enabled = enabled && column.FieldType == nftAmount;
        editor->setEnabled(enabled);
        // The columns are addressed by number from 0, so the second one is at "GridModel/1" below
        // the group.
        SetNoteEditorAddress(editor, NoteFrameAddress(table, QStringLiteral("GridModel/%1").arg(i)));
        const Qt::Alignment alignment = column.Has(coRight) ? Qt::AlignRight : Qt::AlignLeft;
        grid->Columns().Add(std::make_unique<TMvEndlessColumn>(column.Header, column.Width, alignment, editor));
        // Columns of 200 and 80 add up to 202 + 82 = 284.
        width += column.Width + 2;
    }
    grid->BindColumnEditors(nullptr);
    int height = 100;
    if (fixed) {
        // The heights must be worked out before they are added up. Three rows of 20 with lines of
        // 1 give 63, so a fixed table shows whole, while other tables keep 100 and scroll.
        grid->RecalcRowHeights();
        height = 0;
        for (int row = 0; row < grid->RowCount(); ++row)
            height += grid->RowHeight(row) + grid->GridLineWidth();
    }
    // Room for a scroll bar is left out for a fixed table that is not a sum table. A fixed sum
    // table keeps it, since its extra rows can make it longer than the height measured here.
    if (!(fixed && !dynamic_cast<TSumListGroup*>(&table)))
        width += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    grid->setGeometry(0, top, width + 4, height + 4);
    return grid;
}

// The add and remove buttons of a fixed-row sum table's extra rows, right of the grid.
void AddNoteExtraRowButtons(TSumListGroup& table, TNoteFrame& frame, const TGroupVisualData& visualData)
{
    TMvEndless* grid = frame.Grid();
    auto makeButton = [&](const QPixmap& glyph, const QString& hint, QStyle::StandardPixmap fallback) {
        auto* button = new QToolButton(&frame);
        button->setAutoRaise(true);
        // Without a glyph from the caller, the style's own arrow is used.
        button->setIcon(glyph.isNull() ? frame.style()->standardIcon(fallback) : QIcon(glyph));
        button->setToolTip(hint);
        button->resize(22, 22);
        return button;
    };
    QToolButton* add = makeButton(visualData.AddGlyph, QStringLiteral("Lägg till extrarad"), QStyle::SP_ArrowDown);
    QToolButton* remove = makeButton(visualData.RemoveGlyph, QStringLiteral("Ta bort extrarad"), QStyle::SP_ArrowUp);
    const int left = grid->geometry().right() + 3;
    // The buttons stand on the grid's lower edge, remove below add. With a grid bottom of 110 and
    // buttons 22 high, remove is at 110 + 1 - 22 = 89 and add at 89 - 2 - 22 = 65.
    remove->move(left, grid->geometry().bottom() + 1 - remove->height());
    add->move(left, remove->y() - 2 - add->height());
    // The table is captured by reference, so the group must live as long as the frame. The grid is
    // refreshed after the change because the table's rows have become more or fewer.
    QObject::connect(add, &QToolButton::clicked, &frame, [&table, grid] {
        table.AddExtraRow();
        grid->RefreshGridModel();
    });
    QObject::connect(remove, &QToolButton::clicked, &frame, [&table, grid] {
        table.RemoveExtraRow();
        grid->RefreshGridModel();
    });
    frame.SetExtraRowButtons(add, remove);
    // The frame was as wide as the grid; it must grow here, before its width is reported, or the
    // buttons would be cut off.
    frame.resize(left + add->width(), frame.height());
}

// The rows of sum, sub-total and total edits below the grid.
void AddNoteSumEditors(TListGroup& table, TNoteFrame& frame, bool readOnly, int& top)
{
    for (TNoteSumKind kind : kNoteSumKinds) {
        int left = 0, rowHeight = 0;
        for (int i = 0; i < table.ColumnCount(); ++i) {
            const TColumn& column = table.Columns()[size_t(i)];
            // Follows the grid's column positions closely. For columns of 200 and 80 the first
            // edit is at 0 and 203 wide, the second at 203 and 81 wide.
            const int width = column.Width + 1 + (i == 0 ? 2 : 0);
            // A sum kind has the same value as the column option that asks for it, so the cast is
            // the whole lookup.
            if (column.Has(TColumnOption(kind))) {
                QLineEdit* edit = nullptr;
                if (column.FieldType == nftAmount) {
                    auto* amount = new TFloatMvEdit(&frame);
                    amount->SetThousandSep(true);
                    edit = amount;
                } else {
                    edit = new TStrMvEdit(&frame);
                }
                edit->setGeometry(left, top, width, edit->sizeHint().height());
                // Text in a sum row can be typed, but a sum of amounts is shown disabled.
                edit->setEnabled(column.FieldType == nftText);
                edit->setReadOnly(readOnly);
                SetNoteEditorAddress(edit, NoteFrameAddress(table, SumNodeName(kind, i)));
                rowHeight = edit->height();
            }
            // Also counted for a column without this sum, so that the edits further right stay
            // below their own columns.
            left += width;
        }
        // A kind that no column uses takes up no height.
        if (rowHeight > 0)
            top += rowHeight + 1;
    }
}

TNoteFrame* CreateTableFrame(TListGroup& table, TGroupVisualData& visualData)
{
    auto* sumTable = dynamic_cast<TSumListGroup*>(&table);
    const bool readOnly = visualData.ReadOnly || sumTable;
    auto* frame = new TNoteFrame(table, visualData.Parent);
    frame->resize(500, 120);
    int top = 8;
    AddNoteCaptionEditor(*frame, visualData.ReadOnly || sumTable, top);
    TMvCheckBox* fetch = nullptr;
    if (sumTable) {
        sumTable->FetchValues();
        fetch = AddNoteFetchBox(*frame, QStringLiteral("Hämta uppgifter från företagsnoter"), visualData.ReadOnly, top);
    }
    // A sum table is opened up by its fetch mode below, unless the dialog is read-only.
    frame->SetGrid(CreateNoteGrid(table, *frame, visualData, visualData.ReadOnly, top));
    // From here on the grid is read back from the frame, as the button and sum builders place
    // their controls by its geometry.
    TMvEndless* grid = frame->Grid();
    frame->resize(grid->width(), frame->height());
    // QRect::bottom() is the last row of pixels inside the grid, so the next free one is one
    // further down.
    top = grid->geometry().bottom() + 1;
    if (sumTable && table.HasOption(loFixedRowCount))
        AddNoteExtraRowButtons(*sumTable, *frame, visualData);
    AddNoteSumEditors(table, *frame, readOnly, top);
    frame->resize(frame->width(), top);
    if (sumTable) {
        // Done last because it changes the grid and the extra-row buttons, which must have been
        // handed to the frame first. The starting state is read from the model, not from the check
        // box.
        frame->SetFetchMode(NoteFetchValue(table));
        // Clicked is sent for the user's own clicks, unlike toggled, which also follows changes
        // made by code.
        QObject::connect(fetch, &QCheckBox::clicked, frame, [frame, fetch] { frame->SetFetchMode(fetch->isChecked()); });
    }
    NoteFrameWiden(visualData, *frame);
    return frame;
}

TNoteFrame* CreateAmountSentenceFrame(TAmountSentenceGroup& group, TGroupVisualData& visualData)
{
    auto* frame = new TNoteFrame(group, visualData.Parent);
    frame->resize(450, 50);
    // A plain label, not a bound one: the sentence is taken once and stays until the body is built
    // again.
    auto* label = new QLabel(group.Sentence(true), frame);
    label->setWordWrap(true);
    label->setGeometry(0, 8, frame->width(), 50);
    // The two sum variants are shown but not typed in, whatever the dialog's mode.
    const bool readOnly = visualData.ReadOnly || dynamic_cast<TWriteDownsSumGroup*>(&group) ||
                          dynamic_cast<TBoughtInventoriesSumGroup*>(&group);
    int left = 0, editHeight = 0;
    for (const QString& name : group.AmountNames()) {
        group.Amount(name);
        auto* edit = new TFloatMvEdit(frame);
        edit->SetThousandSep(true);
        edit->setGeometry(left, label->height() + 8, 100, edit->sizeHint().height());
        edit->setReadOnly(readOnly);
        edit->SetAddress(NoteFrameAddress(group, name));
        editHeight = edit->height();
        // Edits of 100 with a gap of 6 stand side by side, so the third starts at 212.
        left += 106;
    }
    // With edits 22 high the frame is 50 + 22 + 8 = 80; a group without amounts adds nothing below
    // the label.
    frame->resize(frame->width(), label->height() + editHeight + 8);
    NoteFrameWiden(visualData, *frame);
    return frame;
}
} // namespace

TNoteFrame::TNoteFrame(TBaseGroup& group, QWidget* parent) : QFrame(parent), m_group(group)
{
    setObjectName(QStringLiteral("NoteFrame%1").arg(++g_noteFrameCounter));
    MarkViewContainer(this, TViewContainerKind::Frame);
}

void TNoteFrame::SetExtraRowButtons(QToolButton* add, QToolButton* remove)
{
    m_addButton = add;
    m_removeButton = remove;
}

// Has no effect on a group that is not a table or before the grid is set. While values are
// fetched, the column editors are disabled and the extra-row buttons hidden.
void TNoteFrame::SetFetchMode(bool fetch)
{
    auto* table = dynamic_cast<TListGroup*>(&m_group);
    if (!table || !m_grid)
        return;
    const bool fixed = table->HasOption(loFixedRowCount);
    // A fixed row count rules out adding and deleting rows in either mode.
    m_grid->SetEndlessOptions(fetch || fixed ? TEndlessOptionsSet()
                                             : TEndlessOptionsSet(eoAllowDeleteRow | eoAllowInsertRow | eoAllowAddRow));
    // Bounded by both counts, since the grid's columns and the table's columns are separate lists
    // read by the same index.
    for (int i = 0; i < m_grid->Columns().Count() && i < table->ColumnCount(); ++i) {
        if (QWidget* editor = m_grid->Columns().Items(i)->Control())
            editor->setEnabled(!table->Columns()[size_t(i)].Has(coDisabled) && !fetch);
    }
    for (QToolButton* button : {m_addButton, m_removeButton}) {
        if (button)
            button->setVisible(!fetch);
    }
}

// Sum groups are caught by the test for their base type, and the builder then tells them apart. A
// group of another kind gets an empty frame of 1 by 1, so it still has an entry in the list.
TNoteFrame* CreateNoteGroupEditor(TBaseGroup& group, TGroupVisualData& visualData)
{
    if (auto* table = dynamic_cast<TListGroup*>(&group))
        return CreateTableFrame(*table, visualData);
    if (auto* text = dynamic_cast<TTextGroup*>(&group))
        return CreateTextFrame(*text, visualData);
    if (auto* sentence = dynamic_cast<TAmountSentenceGroup*>(&group))
        return CreateAmountSentenceFrame(*sentence, visualData);
    if (dynamic_cast<TStaticTextGroup*>(&group))
        return CreateStaticTextFrame(group, visualData);
    auto* frame = new TNoteFrame(group, visualData.Parent);
    frame->resize(1, 1);
    return frame;
}

QList<TNoteFrame*> BuildNoteBody(TNote& note, TGroupVisualData& visualData)
{
    // Must come before the loop, where the groups are asked to create their editors.
    SetNoteEditorMaker(&CreateNoteGroupEditor);
    // Deletes the frames of an earlier build with everything in them, so pointers from the
    // previous list are dead and the caller must take the new one.
    qDeleteAll(visualData.Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    QList<TNoteFrame*> frames;
    int top = 0;
    for (int i = 0; i < note.GroupCount(); ++i) {
        TNoteFrame* frame = note.Group(i)->CreateEditor(visualData);
        if (!frame)
            continue;
        frame->move(0, top);
        // A child added to a parent that is already visible stays hidden until it is shown, which
        // matters when an open dialog rebuilds its body.
        frame->show();
        // Frames 58 and 108 high stand at 0 and 58 and make a body of 166. A group that returned
        // no editor takes no room.
        top += frame->height();
        frames << frame;
    }
    visualData.Parent->setMinimumSize(visualData.MaxWidth, top);
    // The size is set as well as the minimum, because the dialog's scroll area leaves it to the
    // body and reads its height right after this call.
    visualData.Parent->resize(visualData.MaxWidth, top);
    return frames;
}

#include "moc_NoteFrame.cpp"
