/*
 * Builds the worksheet window's own parts on top of the base form: header bars over three panes, a
 * unit selector in the top panel, hints, cell and header painting, and widths kept in the
 * settings. The constructors create these parts first and then show the document, because
 * ShowDocument hands the document's group to the unit selector. Pane and column widths pass
 * between the settings, the document and the tables through the save and restore overrides. Hints
 * arrive through one event filter, installed on the table viewports, their headers and the group
 * band.
 */
#include "tables/ui/NoTableMonitorForm.h"

#include "System/Base/ZolSettings.h"
#include "System/Base/ui/FieldNoteHintWindow.h"
#include "System/Base/ui/SplitterWnd.h"
#include "tables/GridManager.h"
#include "tables/TableFieldNote.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/NoValorFrame.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStandardItemModel>
#include <QToolTip>

namespace {
const QString kPaneSection = QStringLiteral("Tablå");
// Indexed by part number, so the order must match Table(part). The strings are settings keys:
// renaming one makes the widths already stored under it unreachable.
const char* const kTableSections[4] = {"CompanyTable", "CompanyTotSumTable", "EliminateTable", "TotSumTable"};
// Has no alpha byte, which is fine only because QColor::fromRgb ignores alpha and gives an opaque
// colour.
constexpr QRgb kReadOnlyThemed = 0xEAEAEA;

// Gives a subsection of the pane section, for example "Tablå\TotSumTable" for part 3. The part
// must be 0 to 3, as the array is read without a check.
QString TableSection(int part)
{
    return kPaneSection + u'\\' + QLatin1String(kTableSections[part]);
}

QString PaneKey(int index)
{
    return QStringLiteral("Pane %1").arg(index);
}

QString ColumnKey(int index)
{
    return QStringLiteral("Col %1").arg(index);
}
} // namespace

// The base gets a null document, since virtual calls made during its constructor would not reach
// the overrides of this class. The document is shown once the added widgets exist.
TNoTableMonitorForm::TNoTableMonitorForm(QWidget* owner, TVnTableDoc* document)
    : TTableMonitorForm(owner, nullptr)
{
    NoFormCreate();
    ShowDocument(document);
}

TNoTableMonitorForm::TNoTableMonitorForm(QWidget* owner, TVnTableDoc* document, TProtoMonitor* parentMonitor,
                                         QWidget* host)
    : TTableMonitorForm(owner, nullptr, parentMonitor, host)
{
    NoFormCreate();
    ShowDocument(document);
}

TNoTableMonitorForm::~TNoTableMonitorForm()
{
    // The widths go to the settings here: the base destructor no longer reaches these overrides.
    LeaveDocument();
}

void TNoTableMonitorForm::NoFormCreate()
{
    m_valorFrame = new TNoValorFrame;
    m_valorFrame->setFixedWidth(140);
    m_topPanel->layout()->addWidget(m_valorFrame);
    // Header bars in place of caption panels over the company, company-sum and total panes.
    const std::pair<int, const char*> bars[] = {{0, "Selskap"}, {1, "Sum"}, {3, "Totalsum"}};
    // Part 2 gets no bar. Each bar is a header view over an empty one-column model, so it draws
    // like a table header without holding any rows.
    for (const auto& [part, caption] : bars) {
        auto* model = new QStandardItemModel(0, 1, this);
        model->setHorizontalHeaderLabels({QString::fromLatin1(caption)});
        auto* bar = new QHeaderView(Qt::Horizontal);
        bar->setModel(model);
        bar->setStretchLastSection(true);
        bar->setFixedHeight(23);
        // Like all a pane holds, the bar never makes it wider than the pane.
        bar->setMinimumWidth(1);
        // A disabled header ignores the mouse, so the bar can't be clicked or resized.
        bar->setEnabled(false);
        PaneLayout(part)->insertWidget(0, bar);
    }
    // The company-sum bar is hidden but keeps its place, so that the pane's rows end where the
    // other panes' rows end.
    QSizePolicy policy = HorizontalBar(1)->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    HorizontalBar(1)->setSizePolicy(policy);
    HorizontalBar(1)->hide();
    // Mouse and tooltip events of a scroll area go to its viewport, so the filter is set there and
    // not on the table or header itself.
    for (int i = 0; i < 4; ++i) {
        Table(i)->viewport()->installEventFilter(this);
        Table(i)->horizontalHeader()->viewport()->installEventFilter(this);
    }
    GroupHeaderPaintBox()->installEventFilter(this);
    // Comes after the bars are inserted, as they take height above the tables and so move the
    // rows.
    AlignRowTops();
}

void TNoTableMonitorForm::ShowDocument(TVnTableDoc* document)
{
    // The root is set before the base call, so that a refresh of the texts during that call reads
    // the unit of the new group.
    if (m_valorFrame && document)
        m_valorFrame->SetRoot(document->GroupRoot());
    TTableMonitorForm::ShowDocument(document);
}

void TNoTableMonitorForm::ShowTexts()
{
    TTableMonitorForm::ShowTexts();
    // The frame is null until NoFormCreate has run.
    if (m_valorFrame)
        m_valorFrame->Update();
}

// ---- widths in the settings ----

void TNoTableMonitorForm::SavePaneSizes()
{
    // The base version runs first, and the document's PaneWidths are written afterwards. A
    // document must be shown when this is called.
    TTableMonitorForm::SavePaneSizes();
    TZOLSettings& settings = TZOLSettings::GetInstance();
    // Clearing the section first keeps no "Pane n" key beyond the number of widths written now.
    settings.EraseSection(kPaneSection, false);
    for (int i = 0; i < Document()->PaneWidths.size(); ++i)
        settings.WriteInteger(kPaneSection, PaneKey(i), false, Document()->PaneWidths[i]);
}

void TNoTableMonitorForm::RestorePaneSizes()
{
    if (!Document())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    QList<int> widths;
    // A pane without a stored width falls back to its present size, so a first start leaves the
    // layout as it is.
    for (int i = 0; i < kPanes; ++i)
        widths << settings.ReadInteger(kPaneSection, PaneKey(i), false, Pane(i)->PaneSize());
    // Replaces the widths the document held, before the base version runs.
    Document()->PaneWidths = widths;
    TTableMonitorForm::RestorePaneSizes();
}

void TNoTableMonitorForm::SaveColumnWidths()
{
    TTableMonitorForm::SaveColumnWidths();
    TZOLSettings& settings = TZOLSettings::GetInstance();
    for (int part = 0; part < 4; ++part) {
        TTkOvcTable* table = Table(part);
        // Widths are stored by column position, not by what the column shows, so "Col 2" applies
        // to the third column of whichever group is open.
        for (int c = 0; c < table->PartModel()->columnCount(); ++c)
            settings.WriteInteger(TableSection(part), ColumnKey(c), false, table->columnWidth(c));
    }
}

void TNoTableMonitorForm::RestoreColumnWidths()
{
    if (!Document())
        return;
    // Runs first, because the widths it leaves in the tables serve below as defaults for columns
    // without a stored setting.
    TTableMonitorForm::RestoreColumnWidths();
    TZOLSettings& settings = TZOLSettings::GetInstance();
    for (int part = 0; part < 4; ++part) {
        TTkOvcTable* table = Table(part);
        for (int c = 0; c < table->PartModel()->columnCount(); ++c) {
            // A width the user gave the column of this group comes before the one last used.
            int width = UserSizedWidth(part, c);
            // A user width of 120 is taken as it is. With 0 and a stored 90, the 90 goes through
            // FittedColumnWidth, except in the company-sum part, which uses 90 unchanged.
            if (width <= 0) {
                width = settings.ReadInteger(TableSection(part), ColumnKey(c), false, table->columnWidth(c));
                if (part != TGridManager::kPartCompanySum)
                    width = FittedColumnWidth(table, c, width);
            }
            table->setColumnWidth(c, width);
            // The control table gets the same width, so that its columns stay in line with those
            // above or below.
            ControlTable(part)->setColumnWidth(c, width);
        }
    }
}

// ---- look ----

void TNoTableMonitorForm::PaintCellBackground(TTkOvcTable* table, QPainter* painter, const QRect& rect, int row,
                                              int column)
{
    // Control tables keep the base look; the editable and active-cell colours below apply to the
    // main tables only.
    if (table->IsControl()) {
        TTableMonitorForm::PaintCellBackground(table, painter, rect, row, column);
        return;
    }
    const bool editable = IsCellEditable(table->Part(), row, column);
    painter->fillRect(rect, editable ? palette().color(QPalette::Base) : QColor::fromRgb(kReadOnlyThemed));
    if (table->ActiveRow() == row && table->ActiveCol() == column) {
        // The active cell as a selected tree item, without focus when the table has none.
        DrawTreeItem(painter, rect, table->hasFocus() ? tisSelected : tisSelectedNotFocus);
    }
}

QRect TNoTableMonitorForm::PaintHeaderFrame(TTkOvcTable* table, QPainter* painter, const QRect& rect, int column)
{
    QStyleOptionHeader option;
    option.initFrom(table->horizontalHeader());
    option.rect = rect;
    option.section = column;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, table->horizontalHeader());
    // The returned rectangle is 7 pixels narrower on each side and 1 pixel taller at top and
    // bottom: a 100 by 20 section gives 86 by 22.
    return rect.adjusted(7, -1, -7, 1);
}

void TNoTableMonitorForm::PaintGroupBandItem(QPainter* painter, const QRect& rect, const QString& caption)
{
    QStyleOptionHeader option;
    option.initFrom(GroupHeaderPaintBox());
    // The section is drawn one pixel further left and up, so that neighbouring borders overlap.
    // Only the item at the band's right edge also grows to the right: QRect::right() is left +
    // width - 1, so in a band 400 wide that means right() of at least 399.
    option.rect = rect.adjusted(-1, -1, rect.right() >= GroupHeaderPaintBox()->width() - 1 ? 1 : 0, 0);
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, GroupHeaderPaintBox());
    painter->setPen(palette().color(QPalette::ButtonText));
    const QRect textRect = rect.adjusted(8, 1, -8, -1);
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                      painter->fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width()));
}

// ---- hints ----

QString TNoTableMonitorForm::GroupCommentHint(const QPoint& bandPosition) const
{
    TGridManager* grid = GridManager();
    // The used group columns are numbered without gaps and a null ends the list; the same number
    // finds the rectangle in the band. Without a grid the hint is empty.
    for (int n = 0; grid && grid->GetUsedGroupColumn(n); ++n) {
        const TVnGroupColumn* group = grid->GetUsedGroupColumn(n);
        const QString comment = group->Comments().join(u'\n').trimmed();
        if (!comment.isEmpty() && GroupBandRect(n).contains(bandPosition))
            return comment;
    }
    return {};
}

IFieldNotePtr TNoTableMonitorForm::FieldNoteHint(TTkOvcTable* table, const QPoint& viewportPosition) const
{
    const QModelIndex index = table->indexAt(viewportPosition);
    // Part 0 gives no note hints, and neither does a point outside the cells.
    if (!index.isValid() || !GridManager() || table->Part() == 0)
        return {};
    // GetCell takes the column before the row, the reverse of IsCellEditable.
    TVnCell* cell = GridManager()->GetCell(table->Part(), index.column(), index.row());
    if (!cell || !cell->HasFieldNote())
        return {};
    return cell->FieldNotePtr();
}

bool TNoTableMonitorForm::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::Leave && m_hintWindow)
        m_hintWindow->hide();
    // Every tooltip event that reaches this filter is consumed here, so the base class sees only
    // the other events. A field note gets its own window, while group comments and header texts
    // use the ordinary tooltip.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        if (m_hintWindow)
            m_hintWindow->hide();
        if (object == GroupHeaderPaintBox()) {
            text = GroupCommentHint(help->pos());
        } else {
            for (int i = 0; i < 4; ++i) {
                if (object == Table(i)->viewport()) {
                    if (IFieldNotePtr note = FieldNoteHint(Table(i), help->pos())) {
                        // Created at the first note and reused afterwards; the form is its parent
                        // and deletes it.
                        if (!m_hintWindow)
                            m_hintWindow = new TFieldNoteHintWindow(this);
                        const QPoint at = help->globalPos() + QPoint(16, 16);
                        m_hintWindow->ShowNoteHint(at.x(), at.y(), note);
                        // Takes away an ordinary tooltip still on screen, so that two hints don't
                        // show at once.
                        QToolTip::hideText();
                        return true;
                    }
                } else if (object == Table(i)->horizontalHeader()->viewport())
                    text = PartHeader(Table(i), Table(i)->horizontalHeader()->logicalIndexAt(help->pos()), Qt::ToolTipRole)
                               .toString();
            }
        }
        // Over a cell without a note, or a header or band without text, a tooltip left from the
        // previous spot is removed.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos() + QPoint(16, 16), text, static_cast<QWidget*>(object));
        return true;
    }
    return TTableMonitorForm::eventFilter(object, event);
}

#include "moc_NoTableMonitorForm.cpp"
