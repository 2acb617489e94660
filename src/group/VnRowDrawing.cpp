// Screen drawing of the group layouts' rows: the layout windows' row lists and the row captions of
// the consolidation worksheets.
#include "group/VnRowDrawing.h"

#include "group/BalansAvsInd.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/ResultatAvsInd.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
// Counted in characters, not pixels, so the line count depends on neither the font nor the column
// width.
constexpr int kCaptionLineLength = 45;
// Put before the number and caption of an account row whose m_intervalSet is 0.
constexpr int kMsgOldChart = 379;
constexpr int kMsgEmptyHeading = 334;
constexpr int kMsgEmptyTextRow = 340;
constexpr int kMsgEmptySumRow = 339;
// Accounts drawn without number and caption: none and the pseudo-account of the result.
constexpr qint32 kPseudoAccount = 22;

// Built on the first call, so the rows can be drawn before a theme is installed: DrawTreeItem is
// then empty and the default colours hold.
TRowTheme& Theme()
{
    static TRowTheme theme;
    return theme;
}

// One line, vertically centred, cut with an ellipsis at the end.
void DrawLine(QPainter* canvas, const QRect& rect, const QString& text, Qt::Alignment horizontal = Qt::AlignLeft)
{
    if (rect.width() <= 0)
        return;
    // Measured with the font set on the painter at this moment, so a caller must set bold and
    // italic before calling.
    const QString shown = canvas->fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    canvas->drawText(rect, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

// How a heading, text, sum or distribution row of a statement draws itself.
struct StatementLook
{
    bool Bold = false;
    bool Italic = false;
    // Levels taken off before the indent is worked out: with an offset of 1, a row at level 2
    // starts where a level 1 row does.
    int LevelOffset = 0;
    bool ShowAmount = true;
    // Number of the message drawn, and measured, in place of an empty caption.
    int Placeholder = 0;
    bool MarksUnconnected = false;
};

constexpr int kUnconnectedMarkLeft = 1;
constexpr int kUnconnectedMarkSize = 4;

// How each kind of statement row draws itself.
constexpr StatementLook kBalansRubrikRadLook{true, false, 0, false, kMsgEmptyHeading, false};
constexpr StatementLook kBalansSaldoRadLook{false, false, 0, true, kMsgEmptyTextRow, true};
constexpr StatementLook kBalansSummaRadLook{false, true, 1, true, kMsgEmptySumRow, false};
constexpr StatementLook kResultatRubrikRadLook{true, false, 0, true, kMsgEmptyHeading, false};
constexpr StatementLook kResultatSaldoRadLook{false, false, 0, true, kMsgEmptyTextRow, true};
constexpr StatementLook kResultatSummaRadLook{false, true, 1, true, kMsgEmptySumRow, false};
constexpr StatementLook kResultatFordelningRadLook{false, false, 0, true, 0, false};

// The look of a statement row; nullptr for a row of another kind.
const StatementLook* LookOf(const TVnRMRow& row)
{
    // dynamic_cast also matches derived classes and the first match wins, so a kind derived from
    // another one listed here must be tested before its base.
    if (dynamic_cast<const TBalansRubrikRad*>(&row))
        return &kBalansRubrikRadLook;
    if (dynamic_cast<const TBalansSaldoRad*>(&row))
        return &kBalansSaldoRadLook;
    if (dynamic_cast<const TBalansSummaRad*>(&row))
        return &kBalansSummaRadLook;
    if (dynamic_cast<const TResultatRubrikRad*>(&row))
        return &kResultatRubrikRadLook;
    if (dynamic_cast<const TResultatSaldoRad*>(&row))
        return &kResultatSaldoRadLook;
    if (dynamic_cast<const TResultatSummaRad*>(&row))
        return &kResultatSummaRadLook;
    if (dynamic_cast<const TResultatFordelningRad*>(&row))
        return &kResultatFordelningRadLook;
    return nullptr;
}

// Where a statement row's caption starts, from the row's left edge: past its indent, and past the
// mark of a row the acquisition module does not feed, which stands left of the caption, so that
// the mark never covers the first letter of a row at the outer level.
int CaptionIndent(const TVnRMRow& row, const StatementLook& look)
{
    TVnRowManager* layout = row.VnLayout();
    IGroupRoot* root = layout ? layout->GroupRoot() : nullptr;
    // Room for the mark is kept on every row of a marking kind while acquisition is active, linked
    // or not, so that captions at the same level stay aligned.
    const bool marks = look.MarksUnconnected && root && root->IsAcquisitionActive();
    const int markWidth = marks ? kUnconnectedMarkLeft + kUnconnectedMarkSize + 2 : 0;
    // The larger of the two, not their sum. The mark needs 1 + 4 + 2 = 7 pixels: a row at level 0
    // starts at 7, while one at level 2 with a level width of 16 stays at 32. The inner max keeps
    // a sum row at level 0 from getting a negative indent.
    return std::max(markWidth, row.LevelWidth() * std::max(0, row.Level() - look.LevelOffset));
}

// Draws from back to front: background, caption, amount, mark. The background has to come first,
// as it may also replace the pen and brush that the caption and amount are then drawn with.
void DrawStatementRow(const TVnRMRow& row, const QRect& itemRect, QPainter* canvas, int state, const StatementLook& look)
{
    TVnRowManager* layout = row.VnLayout();
    canvas->save();
    // A copy, because DrawBackground moves the left edge to 0; caption, amount and mark are placed
    // from the untouched itemRect.
    QRect rect = itemRect;
    row.DrawBackground(rect, canvas, state);
    QFont font = canvas->font();
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    canvas->setFont(font);
    IGroupRoot* root = layout ? layout->GroupRoot() : nullptr;
    const bool marks = look.MarksUnconnected && root && root->IsAcquisitionActive();
    const int indent = CaptionIndent(row, look);
    QRect captionRect = itemRect;
    captionRect.setLeft(itemRect.left() + indent);
    row.DrawCaption(captionRect, canvas, state, GroupMessageText(look.Placeholder));
    // A worksheet's table row gets its caption only; the amount position belongs to the layout
    // window's own columns.
    const bool table = layout && layout->DrawingTableRow();
    if (look.ShowAmount && layout && !table) {
        // The amount is upright even where the caption is italic, and bold only for a look that is
        // bold without italic, as the headings are.
        font.setBold(look.Bold && !look.Italic);
        font.setItalic(false);
        canvas->setFont(font);
        const QRect amountRect(itemRect.left(), itemRect.top(), layout->AmountRight() - itemRect.left() - 2,
                               itemRect.height());
        DrawLine(canvas, amountRect, layout->ScreenAmountText(row.GetUB()), Qt::AlignRight);
    }
    // Only rows with no linked row id, -1, get the red dot, drawn last so that the background
    // cannot cover it.
    if (marks && row.FmRowId() == -1) {
        canvas->setPen(Qt::NoPen);
        canvas->setBrush(QColor(255, 0, 0));
        canvas->drawEllipse(QRect(itemRect.left() + kUnconnectedMarkLeft, itemRect.center().y() - 2,
                                  kUnconnectedMarkSize, kUnconnectedMarkSize));
    }
    canvas->restore();
}
} // namespace

// Hot is tested before focus, so state 5 (selected and hot) gives tisHotSelected whether focused
// or not. State 3 gives tisSelected, state 1 tisSelectedNotFocus, and focus alone, state 2, counts
// as normal.
TTreeItemState TreeItemStateOf(int state)
{
    const bool hot = state & kRowStateHot;
    const bool selected = state & kRowStateSelected;
    if (hot)
        return selected ? tisHotSelected : tisHot;
    if (selected)
        return (state & kRowStateFocused) ? tisSelected : tisSelectedNotFocus;
    return tisNormal;
}

// Replaces the whole theme, colours included; a default TRowTheme brings back the plain fill. Rows
// already on screen are not repainted from here.
void SetRowTheme(TRowTheme theme)
{
    Theme() = std::move(theme);
}

const TRowTheme& RowTheme()
{
    return Theme();
}

// Works by cutting one line at a time off the front. 100 characters without a blank are cut into
// 45, 45 and 10, giving 3 lines.
int CaptionLineCount(const QString& caption)
{
    int lines = 0;
    QString rest = caption;
    while (!rest.trimmed().isEmpty()) {
        ++lines;
        if (rest.size() <= kCaptionLineLength)
            break;
        // One character more than a line holds is searched, so a blank right after a full
        // 45-character line still counts as the break. The blank itself is dropped, and each pass
        // removes at least one character, which ends the loop.
        const int blank = rest.left(kCaptionLineLength + 1).lastIndexOf(u' ');
        rest = blank >= 0 ? rest.mid(blank + 1) : rest.mid(kCaptionLineLength);
    }
    return lines;
}

// ---- the rows ----

void TVnRMRow::DrawBackground(QRect& rect, QPainter* canvas, int state) const
{
    // Widens the caller's rectangle to the canvas edge so that the background also covers the
    // indent; callers that need the old left edge must pass a copy.
    rect.setLeft(0);
    const TRowTheme& theme = Theme();
    if (!theme.DrawTreeItem) {
        // Without a style, a brush the caller has set on the painter is the row's colour, and the
        // pen is left as the caller set it.
        canvas->fillRect(rect, canvas->brush().style() == Qt::NoBrush ? QBrush(theme.Window) : canvas->brush());
        return;
    }
    // Filled before the style draws, so the row still has a background when DrawTreeItem answers
    // false; that answer is not used.
    canvas->fillRect(rect, theme.Window);
    if (const TTreeItemState item = TreeItemStateOf(state); item != tisNormal)
        theme.DrawTreeItem(canvas, rect, item);
    canvas->setBrush(Qt::NoBrush);
    canvas->setPen(theme.ButtonText);
}

void TVnRMRow::DrawCaption(const QRect& rect, QPainter* canvas, int state, const QString& defaultText) const
{
    QRect textRect = rect;
    TVnRowManager* layout = VnLayout();
    // In a table row the given rectangle alone limits the text, as the layout window's caption
    // column does not apply there.
    if (layout && !layout->DrawingTableRow() && layout->CaptionRight() > 0)
        textRect.setRight(layout->CaptionRight());
    const QPen pen = canvas->pen();
    const bool placeholder = Caption().isEmpty();
    // Placeholder text is grey, except on the focused row, where it keeps the current pen.
    if (placeholder && !(state & kRowStateFocused))
        canvas->setPen(QColor(128, 128, 128));
    DrawLine(canvas, textRect, placeholder ? defaultText : Caption());
    // The amount is drawn after the caption with the same painter and must not turn grey with a
    // placeholder.
    canvas->setPen(pen);
}

void TVnRMRow::AdjustRowHeight(int& height)
{
    // A blank caption counts 0 lines, so the test for more than one also keeps the height from
    // becoming 0. With a height of 20, three lines give 60.
    if (const int lines = CaptionLineCount(Caption()); lines > 1)
        height *= lines;
}

void TVnAccountRow::Draw(const QRect& itemRect, QPainter* canvas, int state)
{
    TVnRowManager* layout = VnLayout();
    canvas->save();
    QFont font = canvas->font();
    font.setBold(false);
    font.setItalic(false);
    canvas->setFont(font);
    QRect rect = itemRect;
    DrawBackground(rect, canvas, state);
    // Set back to the item's own rectangle, since DrawBackground moved the left edge to 0.
    rect = itemRect;
    rect.setLeft(itemRect.left() + LevelWidth() * Level());
    // A row without a real account number gets no text, but its amount is still drawn below.
    if (m_accountNo != 0 && m_accountNo != kPseudoAccount) {
        QString text = QString::number(m_accountNo) + u' ' + Caption();
        if (m_intervalSet == 0)
            text = GroupMessageText(kMsgOldChart) + u' ' + text;
        QRect captionRect = rect;
        if (layout && layout->CaptionRight() > 0)
            captionRect.setRight(layout->CaptionRight());
        DrawLine(canvas, captionRect, text);
    }
    if (layout) {
        // Account amounts stand one column to the right of the company amounts. With edges at 300
        // and 380 the text lies between 302 and 378.
        const QRect amountRect(QPoint(layout->CompanyValueRight() + 2, rect.top()),
                               QPoint(layout->ThirdColumnRight() - 2, rect.bottom()));
        DrawLine(canvas, amountRect, layout->ScreenAmountText(ClosingAmount()), Qt::AlignRight);
    }
    canvas->restore();
}

void TVnBolagRad::Draw(const QRect& itemRect, QPainter* canvas, int state)
{
    TVnRowManager* layout = VnLayout();
    canvas->save();
    QFont font = canvas->font();
    font.setBold(false);
    font.setItalic(false);
    canvas->setFont(font);
    if (!(state & kRowStateSelected))
        canvas->setPen(QColor(0x77, 0x77, 0x77));
    // Filled here and not through DrawBackground, which under an installed style would replace the
    // grey pen with the theme's text colour.
    canvas->fillRect(itemRect, canvas->brush().style() == Qt::NoBrush ? QBrush(Theme().Window) : canvas->brush());
    const int captionRight = layout ? layout->CaptionRight() : itemRect.right();
    DrawLine(canvas, QRect(QPoint(itemRect.left() + LevelWidth() * Level(), itemRect.top()),
                           QPoint(captionRight, itemRect.bottom())),
             m_companyName);
    if (layout) {
        const QRect amountRect(QPoint(captionRight + 2, itemRect.top()),
                               QPoint(layout->CompanyValueRight() - 2, itemRect.bottom()));
        DrawLine(canvas, amountRect, layout->ScreenAmountText(GetUB()), Qt::AlignRight);
    }
    canvas->restore();
}

// The statement rows differ only in the look they pass. Each must pass the one LookOf gives for
// its class, or TableCaptionWidth measures with another font or indent than is drawn.
void TBalansRubrikRad::Draw(const QRect& rect, QPainter* canvas, int state)
{
    DrawStatementRow(*this, rect, canvas, state, kBalansRubrikRadLook);
}

void TBalansSaldoRad::Draw(const QRect& rect, QPainter* canvas, int state)
{
    DrawStatementRow(*this, rect, canvas, state, kBalansSaldoRadLook);
}

void TBalansSummaRad::Draw(const QRect& rect, QPainter* canvas, int state)
{
    DrawStatementRow(*this, rect, canvas, state, kBalansSummaRadLook);
}

void TResultatRubrikRad::Draw(const QRect& rect, QPainter* canvas, int state)
{
    DrawStatementRow(*this, rect, canvas, state, kResultatRubrikRadLook);
}

void TResultatSaldoRad::Draw(const QRect& rect, QPainter* canvas, int state)
{
    DrawStatementRow(*this, rect, canvas, state, kResultatSaldoRadLook);
}

void TResultatSummaRad::Draw(const QRect& rect, QPainter* canvas, int state)
{
    DrawStatementRow(*this, rect, canvas, state, kResultatSummaRadLook);
}

void TResultatFordelningRad::Draw(const QRect& rect, QPainter* canvas, int state)
{
    DrawStatementRow(*this, rect, canvas, state, kResultatFordelningRadLook);
}

// ---- the layout ----

void TVnRowManager::DrawTableRow(int index, const QRect& rect, int state, QPainter* canvas)
{
    TVnRMRow* row = TableRowAt(index);
    if (!row)
        return;
    // Tells DrawStatementRow and DrawCaption to leave out the amount and the caption column limit.
    // It is cleared on an exception too, or the layout window's rows would lose their amounts from
    // then on.
    m_drawingTableRow = true;
    try {
        row->Draw(rect, canvas, state);
    } catch (...) {
        m_drawingTableRow = false;
        throw;
    }
    m_drawingTableRow = false;
}

int TVnRowManager::TableCaptionWidth(const QFont& font)
{
    int widest = 0;
    // Rising indexes let TableRowAt go on from the row it found last instead of walking from the
    // root each time.
    for (int i = 0; i < TableRowCount(); ++i) {
        const TVnRMRow* row = TableRowAt(i);
        const StatementLook* look = row ? LookOf(*row) : nullptr;
        if (!look)
            continue;
        QFont shown = font;
        shown.setBold(look->Bold);
        shown.setItalic(look->Italic);
        // Measured with the same font, indent and placeholder that DrawStatementRow draws with, so
        // the widest caption fits without an ellipsis.
        const QString caption = row->Caption().isEmpty() ? GroupMessageText(look->Placeholder) : row->Caption();
        widest = std::max(widest, CaptionIndent(*row, *look) + QFontMetrics(shown).horizontalAdvance(caption));
    }
    return widest;
}

// The edges are x positions in the coordinates the rows are drawn in, and are expected to rise
// from left to right, since each amount column starts 2 pixels after the edge before it.
void TVnRowManager::SetColumnEdges(int captionRight, int companyValueRight, int thirdColumnRight)
{
    m_captionRight = captionRight;
    m_companyValueRight = companyValueRight;
    m_thirdColumnRight = thirdColumnRight;
}

QString TVnRowManager::ScreenAmountText(double amount) const
{
    const int scale = ValueScale();
    // Millions get one decimal whatever m_withDecimals says; otherwise that setting chooses
    // between two decimals and none.
    const uint8_t decimals = scale == vsMillion ? kAmountOneDecimal : m_withDecimals ? kAmountTwoDecimals : 0;
    // Scaling happens here, so callers pass the row's unscaled amount; one already scaled would be
    // scaled twice.
    return FormatScreenAmount(decimals, Scaled(amount));
}
