// Screen drawing of the cash-flow rows: the layout editor's row list and the row captions of the
// cash-flow table view.
#include "group/GroupUtils.h"
#include "group/VnRowDrawing.h"
#include "tables/VnCashFlowRowManager.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Room between a caption and the amount after it in the layout editor's list.
constexpr int kAmountGap = 8;

// How a kind of row draws itself.
struct TCfRowLook
{
    bool Bold = false;
    bool Italic = false;
    bool ShowAmount = true;
};

// Draw and both width measurements take their look from here, so a change to the slant or the
// amount of a kind moves the painted row and the room reserved for it together. Kinds not listed
// fall to upright text with an amount.
TCfRowLook LookOf(quint16 kind, bool inTable)
{
    switch (kind) {
    case kCfHeader: return {true, false, false};
    case kCfSum:
    case kCfTotalSum: return {false, true, true};
    // Collections stand out in the editor; in the table their sums are in the tables beside.
    case kCfCollection: return {!inTable, false, true};
    default: return {false, false, true};
    }
}

// Leaves the theme's text colour as the canvas pen, so it has to run before Draw picks its red pen
// for a difference. The window colour goes down first under every state; without a theme painter,
// a state other than normal gets a plain light-blue fill.
void FillRowBackground(const QRect& rect, QPainter* canvas, int state)
{
    const TRowTheme& theme = RowTheme();
    canvas->fillRect(rect, theme.Window);
    if (const TTreeItemState item = TreeItemStateOf(state); item != tisNormal && theme.DrawTreeItem)
        theme.DrawTreeItem(canvas, rect, item);
    else if (item != tisNormal)
        canvas->fillRect(rect, QColor(204, 232, 255));
    canvas->setPen(theme.ButtonText);
}

} // namespace

void TVnCashflowRow::Draw(const QRect& itemRect, QPainter* canvas, int state)
{
    // May be null: the row then takes its editor look but shows no amount, as the amount's right
    // edge comes from the layout.
    TVnCashflowRowManager* layout = VnLayout();
    const bool inTable = layout && layout->DrawingInTable();
    const TCfRowLook look = LookOf(RowType(), inTable);
    canvas->save();
    QRect background = itemRect;
    // The background starts at the canvas edge rather than at the item, so the strip to the left
    // of the item is painted too.
    background.setLeft(0);
    FillRowBackground(background, canvas, state);
    // The check row with a difference is marked wherever the statement is drawn.
    const auto* custom = dynamic_cast<const TVnCustomCfRow*>(this);
    const bool difference = custom && custom->IsCheckDifference();
    if (difference)
        canvas->setPen(QColor(176, 0, 0));
    QFont font = canvas->font();
    font.setBold(look.Bold || difference);
    font.setItalic(look.Italic);
    canvas->setFont(font);
    QRect captionRect = itemRect;
    // Each level indents by one LevelWidth: at level 2 with a width of 16, the caption starts 32
    // pixels in. A negative level counts as 0.
    captionRect.setLeft(itemRect.left() + LevelWidth() * std::max(0, Level()));
    const bool amount = look.ShowAmount && layout && !inTable;
    QString text;
    if (amount) {
        text = FormatScreenAmount(WithDecimals() ? kAmountTwoDecimals : 0, GetUB());
        // The amount is measured with the font set above, so the font must be chosen first. With
        // AmountRight at 400 and a text 60 wide, the caption's right edge is set to 332, which
        // keeps long captions off the figures.
        captionRect.setRight(layout->AmountRight() - canvas->fontMetrics().horizontalAdvance(text) - kAmountGap);
    }
    // Deep indentation or a wide amount can leave a negative width, which is taken as 0.
    const QString caption = canvas->fontMetrics().elidedText(Caption(), Qt::ElideRight, std::max(0, captionRect.width()));
    canvas->drawText(captionRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), caption);
    if (amount) {
        // Starts at the unindented left edge and ends at AmountRight, so amounts line up on the
        // right whatever the level of their row.
        const QRect amountRect(itemRect.left(), itemRect.top(), layout->AmountRight() - itemRect.left(),
                               itemRect.height());
        canvas->drawText(amountRect, int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine), text);
    }
    canvas->restore();
}

void TVnCashflowRowManager::PaintTableRow(int index, const QRect& rect, int state, QPainter* canvas)
{
    TVnCashflowRow* row = RowAtTableRow(index);
    // A table row with no layout row behind it is still cleared, or old pixels would remain.
    if (!row) {
        canvas->fillRect(rect, RowTheme().Window);
        return;
    }
    // Draw learns only through this flag that it paints in the table. It is lowered again straight
    // after, since the same Draw serves the editor's list, where collections are bold and amounts
    // are shown.
    m_drawingInTable = true;
    row->Draw(rect, canvas, state);
    m_drawingInTable = false;
}

namespace {
// The widest of Rows' widths as each row's own look draws it: bold, and italic where its look is.
template <typename TWidth>
int WidestRow(const QFont& font, int count, TWidth&& width)
{
    // Every row is measured in bold, also those normally drawn in regular weight, because Draw
    // turns the check row bold when it holds a difference. With no rows the result is 0.
    QFont bold = font;
    bold.setBold(true);
    QFont boldItalic = bold;
    boldItalic.setItalic(true);
    const QFontMetrics upright(bold);
    const QFontMetrics slanted(boldItalic);
    int widest = 0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, width(i, upright, slanted));
    return widest;
}
} // namespace

int TVnCashflowRowManager::TableCaptionWidth(const QFont& font)
{
    return WidestRow(font, TableRowCount(), [this](int i, const QFontMetrics& upright, const QFontMetrics& slanted) {
        const TVnCashflowRow* row = RowAtTableRow(i);
        if (!row)
            return 0;
        // Indentation counts as Draw applies it; amounts do not, since the table look leaves them
        // out of the caption.
        const QFontMetrics& metrics = LookOf(row->RowType(), true).Italic ? slanted : upright;
        return row->LevelWidth() * std::max(0, row->Level()) + metrics.horizontalAdvance(row->Caption());
    });
}

int TVnCashflowRowManager::EditorRowWidth(const QFont& font)
{
    return WidestRow(font, VisibleRowCount(), [this](int i, const QFontMetrics& upright, const QFontMetrics& slanted) {
        const auto* row = dynamic_cast<const TVnCashflowRow*>(GetVisibleRow(i));
        if (!row)
            return 0;
        const TCfRowLook look = LookOf(row->RowType(), false);
        const QFontMetrics& metrics = look.Italic ? slanted : upright;
        int width = row->LevelWidth() * std::max(0, row->Level()) + metrics.horizontalAdvance(row->Caption());
        // The same gap and number format as in Draw: an indent of 32, a caption of 120 and an
        // amount of 60 need 32 + 120 + 8 + 60 = 220.
        if (look.ShowAmount)
            width += kAmountGap
                     + metrics.horizontalAdvance(FormatScreenAmount(row->WithDecimals() ? kAmountTwoDecimals : 0, row->GetUB()));
        return width;
    });
}
