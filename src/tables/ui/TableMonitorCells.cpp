// The worksheet window's cells: values, attributes, painting, editing and the clipboard.
#include "tables/ui/TableMonitorForm.h"
#include "tables/ui/AmountFit.h"
#include "tables/ui/TkOvcTable.h"

#include "System/Base/DecimalRounding.h"
#include "framework/TvBasic.h"
#include "framework/TypedFigures.h"
#include "group/CompanyList.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/VnRowManager.h"
#include "platform/FormatSettings.h"
#include "tables/GridManager.h"
#include "tables/VnTableDoc.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPolygon>
#include <QScopedValueRollback>

namespace {
constexpr QRgb kEditableColour = 0xFFFFFF;
constexpr QRgb kReadOnlyColour = 0xE6E6E6;

bool IsLetterKey(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int key = event->key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || key == Qt::Key_Space)
        return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isLetter();
}
} // namespace

// ---- values and attributes ----

int TTableMonitorForm::PartRowCount(const TTkOvcTable* table) const
{
    if (table->IsControl())
        return 1;
    return m_rowManager ? m_rowManager->TableRowCount() : 0;
}

int TTableMonitorForm::PartColumnCount(const TTkOvcTable* table) const
{
    if (!m_gridManager)
        return 0;
    switch (table->Part()) {
    case TGridManager::kPartCompany:
        return qMax(1, m_gridManager->CompanyColumnCount());
    case TGridManager::kPartCompanySum:
        return 1;
    case TGridManager::kPartGroup:
        return m_gridManager->GroupColumnCount();
    default:
        return m_gridManager->TotalColumnCount();
    }
}

double TTableMonitorForm::CellValue(int part, bool control, int row, int column) const
{
    if (!m_gridManager)
        return 0;
    if (part == TGridManager::kPartCompany && m_gridManager->CompanyColumnCount() == 0)
        return 0;
    if (control)
        return m_gridManager->GetColumnCheck(part, column);
    return m_gridManager->GetValue(part, column, row);
}

QVariant TTableMonitorForm::PartData(const TTkOvcTable* table, int row, int column, int role) const
{
    if (role == Qt::EditRole) {
        const TVnCell* cell = m_gridManager ? m_gridManager->GetCell(table->Part(), column, row) : nullptr;
        return cell ? cell->GetValue() : 0.0;
    }
    if (role == Qt::DisplayRole) {
        if (table->IsControl())
            return CellText(table->Part(), -1, column, INT_MAX);
        return CellText(table->Part(), row, column, INT_MAX);
    }
    // An amount its cell cannot show whole, too wide for its column or cut by the pane's edge,
    // reads whole here.
    if (role == Qt::ToolTipRole) {
        const QModelIndex index = table->model()->index(row, column);
        if (ShownAmount(table, table->visualRect(index), row, column).Text != kAmountCut)
            return {};
        return CellText(table->Part(), table->IsControl() ? -1 : row, column, INT_MAX);
    }
    return {};
}

QVariant TTableMonitorForm::PartHeader(const TTkOvcTable* table, int column, int role) const
{
    if (!m_gridManager || table->IsControl())
        return {};
    const TVnColumn* model = m_gridManager->GetColumn(table->Part(), column);
    if (table->Part() == TGridManager::kPartCompanySum)
        model = &m_gridManager->CompanySumColumn();
    if (role == Qt::DisplayRole)
        return model ? model->Caption() : QString();
    if (role != Qt::ToolTipRole)
        return {};
    // A heading wider than its column reads whole in the tooltip; an adjustment column's own text
    // follows its heading there.
    const QString caption = model ? model->Caption() : QString();
    if (table->Part() == TGridManager::kPartGroup) {
        const QString text = model ? model->Text() : QString();
        return text.isEmpty() || text == caption ? caption : caption + u'\n' + text;
    }
    if (table->Part() == TGridManager::kPartTotal || table->Part() == TGridManager::kPartCompanySum)
        return caption;
    if (table->Part() == TGridManager::kPartCompany && m_document && m_document->GroupRoot()) {
        TCompanyList* list = m_document->GroupRoot()->CompanyList();
        TJuridicalPerson* company = !list ? nullptr : column == 0 ? list->GetParentCompany() : list->GetChildCompany(column - 1);
        if (company)
            return company->Name() + u'\r' + company->CompanyId();
    }
    return {};
}

bool TTableMonitorForm::IsCellEditable(int part, int row, int column) const
{
    if (!m_gridManager || row < 0 || column < 0)
        return false;
    const bool resultRow = m_document && m_document->TableKind() == kTableIncome &&
                           row == m_gridManager->GetResultRowIndex();
    const TVnCell* cell = m_gridManager->GetCell(part, column, row);
    if (!cell || cell->IsSum() || cell->Locked() || resultRow)
        return false;
    if (part == TGridManager::kPartGroup)
        return !m_gridManager->IsAcquisitionColumnAt(column, false) && !m_gridManager->IsGroupColumn(column);
    return part == TGridManager::kPartTotal && column == 2;
}

bool TTableMonitorForm::PartEditable(const TTkOvcTable* table, int row, int column) const
{
    return !table->IsControl() && IsCellEditable(table->Part(), row, column);
}

void TTableMonitorForm::PartSetValue(TTkOvcTable* table, int row, int column, double value)
{
    if (!IsCellEditable(table->Part(), row, column))
        return;
    if (table->Part() == TGridManager::kPartGroup)
        m_gridManager->SetGroupValue(column, row, value);
    else
        m_gridManager->SetTotalValue(column, row, value);
    RefreshRow(row);
    m_document->SetModified(true);
    // What follows the worksheets' figures (the group's equity summary, the other windows) learns
    // of the change now, not at the next recalculation; this window has shown it already and is
    // not rebuilt under the cell being committed.
    const QScopedValueRollback<bool> quiet(m_document->NotificationsEnabled, false);
    m_gridManager->NotifyChanged();
}

void TTableMonitorForm::RefreshRow(int row)
{
    // The recalculated amounts may be wider than their columns.
    FitColumnsToAmounts();
    for (int i = 0; i < 4; ++i)
        m_tables[size_t(i)]->InvalidateRow(row);
    EliminateTable()->InvalidateColumn(EliminateTable()->ActiveCol());
    for (int c : {0, 1, 2, TotSumTable()->ActiveCol()})
        TotSumTable()->InvalidateColumn(c);
    for (int part = 0; part < 4; ++part)
        ControlTable(part)->viewport()->update();
}

// ---- painting ----

QString TTableMonitorForm::CellText(int part, int row, int column, int width) const
{
    if (!m_gridManager || column < 0 || column >= PartColumnCount(m_tables[size_t(part)]))
        return {};
    const QString text = m_gridManager->CellText(CellValue(part, row < 0, row, column));
    bool cut = false;
    return width == INT_MAX ? text : FittedAmount(text, QFontMetrics(font()), width, cut);
}

int TTableMonitorForm::WidestAmountWidth(const TTkOvcTable* table, int column) const
{
    const QFontMetrics metrics(table->font());
    int widest = 0;
    for (int row = -1; row < PartRowCount(table); ++row)
        widest = qMax(widest, metrics.horizontalAdvance(CellText(table->Part(), row, column, INT_MAX)));
    // Exactly the room the cell draws its amount in (two pixels in from each edge, the grid line
    // taking one more), so that the rule that widens a column and the one that draws its amounts
    // agree: a column already showing a figure whole keeps its width when the figure is committed,
    // and the columns beside it stay where the user sees them.
    const int gridLine = table->showGrid() ? 1 : 0;
    int needed = widest == 0 ? 0 : widest + 2 * kCellTextInset + gridLine;
    // A company's short name heads its column, in bold while the column is active, with the
    // heading's margins and a pixel each side to spare.
    if (table->Part() == TGridManager::kPartCompany) {
        QFont bold = table->font();
        bold.setBold(true);
        const int heading = QFontMetrics(bold).horizontalAdvance(PartHeader(table, column, Qt::DisplayRole).toString());
        if (heading > 0)
            needed = qMax(needed, heading + 8);
    }
    return needed;
}

void TTableMonitorForm::FitColumnsToAmounts()
{
    bool widened = false;
    for (int part = 0; part < 4; ++part) {
        if (part == TGridManager::kPartCompanySum)
            continue;
        TTkOvcTable* table = m_tables[size_t(part)];
        for (int c = 0; c < table->PartModel()->columnCount(); ++c) {
            const int width = FittedColumnWidth(table, c, table->columnWidth(c));
            if (width != table->columnWidth(c)) {
                table->setColumnWidth(c, width);
                ControlTable(part)->setColumnWidth(c, width);
                widened = true;
            }
        }
    }
    if (widened)
        UpdateScrollBars();
}

int TTableMonitorForm::UserSizedWidth(int part, int column) const
{
    if (part == TGridManager::kPartCompanySum || !m_gridManager)
        return 0;
    const TVnColumn* model = m_gridManager->GetColumn(part, column);
    return model && model->SizedByUser() ? model->Width() : 0;
}

int TTableMonitorForm::FittedColumnWidth(const TTkOvcTable* table, int column, int width) const
{
    const TVnColumn* model = m_gridManager ? m_gridManager->GetColumn(table->Part(), column) : nullptr;
    if (model && model->SizedByUser())
        return width;
    return qMax(width, WidestAmountWidth(table, column));
}

void TTableMonitorForm::PaintCellBackground(TTkOvcTable* table, QPainter* painter, const QRect& rect, int row, int column)
{
    const bool editable = !table->IsControl() && IsCellEditable(table->Part(), row, column);
    painter->fillRect(rect, QColor::fromRgb(editable ? kEditableColour : kReadOnlyColour));
    if (!table->IsControl() && table->ActiveRow() == row && table->ActiveCol() == column && table->hasFocus()) {
        painter->setPen(palette().color(QPalette::Highlight));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

TTableMonitorForm::TShownAmount TTableMonitorForm::ShownAmount(const TTkOvcTable* table, const QRect& rect, int row,
                                                               int column) const
{
    // A cell the table cuts at its edge shows its amount whole in the part that is seen, or an
    // ellipsis: right-aligned in the whole cell, the amount would be cut off mid-number.
    const QRect seen =
        rect.adjusted(kCellTextInset, 1, -kCellTextInset, -1).intersected(table->viewport()->rect().adjusted(0, 0, -2, 0));
    return {CellText(table->Part(), table->IsControl() ? -1 : row, column, seen.width()), seen};
}

void TTableMonitorForm::PaintCell(TTkOvcTable* table, QPainter* painter, const QRect& rect, int row, int column)
{
    painter->save();
    PaintCellBackground(table, painter, rect, row, column);
    painter->setPen(palette().color(QPalette::Text));
    auto [text, seen] = ShownAmount(table, rect, row, column);
    if (!text.isEmpty())
        painter->drawText(seen, int(Qt::AlignRight | Qt::AlignVCenter), text);
    const TVnCell* cell =
        !table->IsControl() && m_gridManager ? m_gridManager->GetCell(table->Part(), column, row) : nullptr;
    if (cell && cell->HasFieldNote()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 0, 0));
        painter->drawPolygon(QPolygon({QPoint(rect.right() - 1, rect.top()), QPoint(rect.right() - 5, rect.top()),
                                       QPoint(rect.right() - 1, rect.top() + 4)}));
    }
    painter->restore();
}

QRect TTableMonitorForm::PaintHeaderFrame(TTkOvcTable*, QPainter* painter, const QRect& rect, int)
{
    painter->fillRect(rect, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    return rect.adjusted(4, -1, -4, 1);
}

void TTableMonitorForm::PaintHeader(TTkOvcTable* table, QPainter* painter, const QRect& rect, int column)
{
    const QRect textRect = PaintHeaderFrame(table, painter, rect, column);
    const QString caption = PartHeader(table, column, Qt::DisplayRole).toString();
    if (caption.isEmpty())
        return;
    // Bold over the active column of the table that has the focus.
    QFont font = painter->font();
    font.setBold(table->hasFocus() && table->ActiveCol() == column);
    painter->setFont(font);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                      painter->fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width()));
}

QRect TTableMonitorForm::GroupBandRect(int n) const
{
    int first = 0;
    int last = 0;
    TTkOvcTable* table = EliminateTable();
    if (!m_gridManager || !m_gridManager->GetGroupColumnSpan(n, first, last))
        return {};
    const int left = table->columnViewportPosition(first);
    const int right = table->columnViewportPosition(last);
    const int bandRight = m_groupHeaderBox->width() - 1;
    if (left < 0 && right < 0) {
        // Wholly left of the columns shown, or reaching past their right edge.
        if (last < table->LeftCol())
            return {};
        return QRect(QPoint(0, 1), QPoint(bandRight, m_groupHeaderBox->height() - 1));
    }
    const int x1 = left < 0 ? 0 : left + 1;
    const int x2 = right < 0 ? bandRight : right + table->columnWidth(last) - 1;
    return QRect(QPoint(x1, 1), QPoint(qMin(x2, bandRight), m_groupHeaderBox->height() - 1));
}

void TTableMonitorForm::PaintGroupHeader(QPainter* painter)
{
    painter->fillRect(m_groupHeaderBox->rect(), palette().color(QPalette::Button));
    if (!m_gridManager || m_gridManager->GroupColumnCount() == 0)
        return;
    for (int n = 0; n < m_gridManager->VisibleGroupColumnCount(); ++n) {
        const QRect rect = GroupBandRect(n);
        const TVnGroupColumn* group = m_gridManager->GetUsedGroupColumn(n);
        if (rect.isEmpty() || !group)
            continue;
        painter->save();
        PaintGroupBandItem(painter, rect, group->Caption());
        painter->restore();
        if (group->HasComments()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(255, 0, 0));
            painter->drawPolygon(QPolygon({QPoint(rect.right() - 2, rect.top()), QPoint(rect.right() - 6, rect.top()),
                                           QPoint(rect.right() - 2, rect.top() + 4)}));
            painter->setBrush(Qt::NoBrush);
        }
    }
}

void TTableMonitorForm::PaintGroupBandItem(QPainter* painter, const QRect& rect, const QString& caption)
{
    painter->setPen(palette().color(QPalette::Light));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->setPen(palette().color(QPalette::ButtonText));
    const QRect textRect = rect.adjusted(2, 1, -2, -1);
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine),
                      painter->fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width()));
}

// ---- editing ----

bool TTableMonitorForm::TableKeyDown(TTkOvcTable* table, QKeyEvent* event)
{
    if (table->Part() < TGridManager::kPartGroup || table->IsControl())
        return false;
    m_firstKey = true;
    // No letter starts an edit.
    if (IsLetterKey(event))
        return true;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int row = table->ActiveRow();
        if (row >= 0 && row < table->PartModel()->rowCount() - 1)
            table->SetActiveCell(row + 1, table->ActiveCol());
        return true;
    }
    if (event->key() == Qt::Key_Menu) {
        if (table->OnContextMenu)
            table->OnContextMenu(table, table->visualRect(table->currentIndex()).center());
        return true;
    }
    return false;
}

bool TTableMonitorForm::EditorKey(TTkOvcTable* table, QLineEdit* editor, QKeyEvent* event)
{
    const bool firstKey = m_firstKey;
    m_firstKey = false;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const int row = table->ActiveRow();
        m_moveDown = row >= 0 && row < table->PartModel()->rowCount() - 1;
        return false;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c == u'-') {
        if (firstKey) {
            // The minus begins a negative number.
            editor->clear();
            return false;
        }
        // Over the whole text selected (Ctrl+A), the minus replaces it as any key does.
        if (editor->hasSelectedText() && editor->selectedText() == editor->text())
            return false;
        QString value = editor->text();
        value = value.startsWith(u'-') ? value.mid(1) : u'-' + value;
        editor->setText(value);
        editor->end(false);
        return true;
    }
    if (c == u',') {
        // A second decimal comma is a slip of the finger, not a second number.
        const QString kept = editor->hasSelectedText() ? editor->text().remove(editor->selectionStart(), editor->selectedText().size())
                                                       : editor->text();
        return kept.contains(u',');
    }
    // Every other key goes into the cell as typed: the text is read when the entry ends, the
    // øre of a whole-krone cell rounded, and what is no amount refused with a word rather than
    // cut into another figure key by key.
    return false;
}

bool TTableMonitorForm::PartWholeKroner(const TTkOvcTable*) const
{
    // Shown in millions the cells take one decimal; else they take whole kroner (or thousands).
    return !(m_rowManager && m_rowManager->ValueScale() == vsMillion);
}

void TTableMonitorForm::ShowCellHelp()
{
    // Only the worksheet the user works in speaks: another window's help stands while it works.
    TTkOvcTable* table = FocusedTable();
    if (!table)
        return;
    // A cell the user may type in, in kroner, takes whole kroner and says so as the form fields
    // do; any other cell has no help, so that the help of a form field left for the worksheet
    // does not stand beside it. Shown in thousands or millions a cell takes other units.
    constexpr int kMsgTakesWholeKroner = 10866;
    const bool kroner = !m_rowManager || m_rowManager->ValueScale() == vsNothing;
    PostShellRequest(kroner && MayChangeActiveCell(table) ? TvGetMsgText(kMsgTakesWholeKroner) : QString());
}

void TTableMonitorForm::DoneEdit(TTkOvcTable* table)
{
    if (!m_moveDown)
        return;
    m_moveDown = false;
    table->SetActiveCell(table->ActiveRow() + 1, table->ActiveCol());
}

// ---- clipboard ----

bool TTableMonitorForm::MayChangeActiveCell(TTkOvcTable* table) const
{
    const int part = table->Part();
    const int row = table->ActiveRow();
    const int column = table->ActiveCol();
    const TVnCell* cell = m_gridManager ? m_gridManager->GetCell(part, column, row) : nullptr;
    if (!cell || cell->IsSum() || cell->Locked())
        return false;
    if (part == TGridManager::kPartGroup)
        return !m_gridManager->IsGroupColumn(column);
    return part == TGridManager::kPartTotal && column == 2;
}

void TTableMonitorForm::ClipboardCopy(TTkOvcTable* table)
{
    if (!m_gridManager || table->IsControl())
        return;
    const int part = table->Part();
    const int column = part == TGridManager::kPartCompanySum ? 0 : table->ActiveCol();
    const double value = m_gridManager->GetValue(part, column, table->ActiveRow());
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    text.replace(u'.', vn::FormatSettings::Current().DecimalSeparator);
    QApplication::clipboard()->setText(text);
}

void TTableMonitorForm::ClipboardPaste(TTkOvcTable* table)
{
    if (!MayChangeActiveCell(table))
        return;
    // A clipboard without text (an image, nothing) changes nothing, as text that is no number.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    double value = 0;
    const QString text = data->text().trimmed();
    if (text.isEmpty())
        return;
    const QString caption = PartHeader(table, table->ActiveCol(), Qt::DisplayRole).toString().simplified();
    // Pasted as typed: a figure longer than a cell takes is said, the cell keeps its amount.
    if (TellCellFigureTooLong(table, text.left(40), QStringLiteral("kolonnen «%1»").arg(caption)))
        return;
    if (!ReadScreenAmount(text, value)) {
        ShowRefusedFigure(text.left(40), QStringLiteral("kolonnen «%1»").arg(caption),
                          PartWholeKroner(table) ? TTypedFigure::WholeKroner : TTypedFigure::Amount);
        return;
    }
    if (PartWholeKroner(table))
        value = DecimalRoundDefault(value, 0, drHalfUp) + 0.0;
    PartSetValue(table, table->ActiveRow(), table->ActiveCol(), value);
}

void TTableMonitorForm::ClipboardCut(TTkOvcTable* table)
{
    if (!MayChangeActiveCell(table))
        return;
    const TVnCell* cell = m_gridManager->GetCell(table->Part(), table->ActiveCol(), table->ActiveRow());
    QString text = QString::number(cell->GetValue(), 'g', QLocale::FloatingPointShortest);
    QApplication::clipboard()->setText(text.replace(u'.', vn::FormatSettings::Current().DecimalSeparator));
    PartSetValue(table, table->ActiveRow(), table->ActiveCol(), 0);
}

void TTableMonitorForm::ClearActiveCell()
{
    TTkOvcTable* table = FocusedTable();
    if (!table || !m_gridManager)
        return;
    const int column = table->ActiveCol();
    if (table->Part() == TGridManager::kPartGroup && m_gridManager->IsAcquisitionColumnAt(column, false))
        return;
    if (MayChangeActiveCell(table))
        PartSetValue(table, table->ActiveRow(), column, 0);
}
