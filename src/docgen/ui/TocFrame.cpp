/*
 * Edits a table of contents node: how many levels it has, which styles it is built from, which
 * styles its entries get and how page numbers appear, with a sample table as preview. Load copies
 * the node into the widgets and SaveNode copies them back; in between, signal handlers rebuild the
 * grids and the preview. The preview is written as RTF text and read back by the program's own RTF
 * reader. The style grids take their starting values from m_node, which the helpers allow to be
 * null before Load.
 */
#include "docgen/ui/TocFrame.h"

#include "docgen/RtfDocument.h"
#include "docgen/RtfReader.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/XmlStyle.h"
#include "docgen/TreeNodeKinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Invented page numbers for the preview, one for each of the nine possible levels and indexed from
// zero.
const int kTocSamplePages[9] = {1, 3, 4, 6, 7, 10, 12, 13, 17};

QTableWidget* TocStyleGrid(QWidget* parent)
{
    // Starts without rows; the row count is set later and SetRowStyle fills each row.
    auto* grid = new QTableWidget(0, 2, parent);
    grid->setHorizontalHeaderLabels({QStringLiteral("Level"), QStringLiteral("Style")});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

TTOCFrame::TTOCFrame(QWidget* owner) : TIdBaseFrame(owner)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Preview:"), this), 0, 0);
    m_preview = new QTextEdit(this);
    m_preview->setReadOnly(true);
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_preview->setStyleSheet(QStringLiteral("background: white"));
    layout->addWidget(m_preview, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Build table of contents from:"), this), 0, 1);
    m_buildGrid = TocStyleGrid(this);
    layout->addWidget(m_buildGrid, 1, 1);
    auto* styles = new QGroupBox(QStringLiteral("Styles to use on table:"), this);
    auto* styleLayout = new QVBoxLayout(styles);
    m_sameStyle = new QRadioButton(QStringLiteral("Same style for entire table:"), styles);
    m_sameStyle->setChecked(true);
    m_styleList = new QComboBox(styles);
    m_differentStyle = new QRadioButton(QStringLiteral("Different style for each level:"), styles);
    m_entryGrid = TocStyleGrid(styles);
    m_entryGrid->setEnabled(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_sameStyle, m_styleList, m_differentStyle, m_entryGrid})
        styleLayout->addWidget(widget);
    layout->addWidget(styles, 2, 0);
    auto* right = new QVBoxLayout;
    auto* create = new QGroupBox(QStringLiteral("Create from"), this);
    auto* createLayout = new QFormLayout(create);
    m_levels = new QSpinBox(create);
    m_levels->setRange(1, 9);
    m_levels->setValue(3);
    createLayout->addRow(QStringLiteral("Levels:"), m_levels);
    m_indexMarks = new QCheckBox(QStringLiteral("Index marks (Table of Content fields)"), create);
    m_sourceStyles = new QCheckBox(QStringLiteral("Source styles"), create);
    m_sourceStyles->setChecked(true);
    createLayout->addRow(m_indexMarks);
    createLayout->addRow(m_sourceStyles);
    right->addWidget(create);
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionLayout = new QVBoxLayout(options);
    m_rightAlign = new QCheckBox(QStringLiteral("Right align page numbers"), options);
    m_leader = new QCheckBox(QStringLiteral("Show tab leader"), options);
    m_pageNumbers = new QCheckBox(QStringLiteral("&Show page numbers"), options);
    for (QCheckBox* box : {m_rightAlign, m_leader, m_pageNumbers}) {
        box->setChecked(true);
        optionLayout->addWidget(box);
    }
    right->addWidget(options);
    right->addStretch();
    layout->addLayout(right, 2, 1);

    // The connections come after the defaults above, so setting those runs no handler, and each
    // handler finds all its widgets in place.
    connect(m_levels, &QSpinBox::valueChanged, this, [this] {
        MarkModified();
        UpdatePreview();
        ResizeBuildGrid();
    });
    for (QCheckBox* box : {m_pageNumbers, m_rightAlign, m_leader})
        connect(box, &QCheckBox::toggled, this, [this] {
            MarkModified();
            UpdatePreview();
        });
    for (QCheckBox* box : {m_indexMarks, m_sourceStyles})
        connect(box, &QCheckBox::toggled, this, [this] {
            UpdateStyleList();
            UpdatePreview();
            MarkModified();
        });
    // Switching toggles both buttons, so the handler runs once for each; the second run fills in
    // the same styles again.
    for (QRadioButton* button : {m_sameStyle, m_differentStyle})
        connect(button, &QRadioButton::toggled, this, [this] {
            UpdateStyleList();
            MarkModified();
        });
    connect(m_styleList, &QComboBox::currentTextChanged, this, [this] { MarkModified(); });
    // The enabling follows the boxes while the application is idle.
    auto* idle = new QTimer(this);
    // Runs about ten times a second. The timer is a child of the frame and ends with it.
    connect(idle, &QTimer::timeout, this, [this] { UpdateEnabled(); });
    idle->start(100);
}

// Rows count from 0 and levels from 1, so row 2 shows level 3. The number is locked, and only the
// style can be changed.
void TTOCFrame::SetRowStyle(QTableWidget* grid, int row, const QString& style)
{
    auto* level = new QTableWidgetItem(QString::number(row + 1));
    level->setTextAlignment(Qt::AlignCenter);
    level->setFlags(level->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, 0, level);
    auto* box = new QComboBox(grid);
    box->addItems(m_styleNames);
    // An empty style is normally not in the list and gives index -1, a blank box, which RowStyle
    // turns back into an empty string.
    box->setCurrentIndex(m_styleNames.indexOf(style));
    if (box->currentIndex() < 0)
        box->setCurrentText(style);
    // Connected after the style is chosen, so filling a row does not mark the frame modified.
    connect(box, &QComboBox::currentTextChanged, this, [this] { MarkModified(); });
    // The grid takes ownership of the box and disposes of one that was in the cell before.
    grid->setCellWidget(row, 1, box);
}

// A row that does not exist has no cell widget and gives an empty string, as does a box with
// nothing chosen.
QString TTOCFrame::RowStyle(const QTableWidget* grid, int row) const
{
    const auto* box = qobject_cast<const QComboBox*>(grid->cellWidget(row, 1));
    return box && box->currentIndex() >= 0 ? box->currentText() : QString();
}

// The style stored in the node wins. Otherwise level 2 tries "Overskrift 2" and then "Rubrik 2"
// among the known styles, and gives an empty string if neither is there.
QString TTOCFrame::BuildStyle(int level) const
{
    QString style = m_node ? m_node->GetSourceStyle(level) : QString();
    if (!style.isEmpty())
        return style;
    for (const char* prefix : {"Overskrift ", "Rubrik "}) {
        const QString candidate = QLatin1String(prefix) + QString::number(level);
        if (m_styleNames.contains(candidate))
            return candidate;
    }
    return {};
}

void TTOCFrame::ResizeBuildGrid()
{
    const int rows = m_levels->value();
    const int old = m_buildGrid->rowCount();
    m_buildGrid->setRowCount(rows);
    // Only added rows are filled, so choices in the remaining rows survive. Going from 3 to 5
    // levels creates rows 3 and 4, for levels 4 and 5; going down just drops rows.
    for (int row = old; row < rows; ++row)
        SetRowStyle(m_buildGrid, row, BuildStyle(row + 1));
}

// Refills from the node's stored entry styles, not from what the widgets show. With one style for
// all, the list shows that of level 1 and the grid is emptied. Otherwise the grid has nine rows
// whatever the level count, and a level without its own style shows that of level 1.
void TTOCFrame::UpdateStyleList()
{
    if (m_sameStyle->isChecked()) {
        m_styleList->setCurrentIndex(m_styleNames.indexOf(m_node ? m_node->GetEntryStyle(1) : QString()));
        m_entryGrid->setRowCount(0);
        return;
    }
    m_entryGrid->setRowCount(9);
    const QString first = m_node ? m_node->GetEntryStyle(1) : QString();
    for (int row = 0; row < 9; ++row) {
        const QString style = m_node ? m_node->GetEntryStyle(row + 1) : QString();
        SetRowStyle(m_entryGrid, row, style.isEmpty() ? first : style);
    }
}

// The options form a chain: the leader needs right alignment, which needs page numbers. Disabling
// leaves the check marks alone, so an option comes back as it was, and SaveNode stores the marks
// even of disabled boxes.
void TTOCFrame::UpdateEnabled()
{
    m_rightAlign->setEnabled(m_pageNumbers->isChecked());
    m_leader->setEnabled(m_pageNumbers->isChecked() && m_rightAlign->isChecked());
    m_levels->setEnabled(m_sourceStyles->isChecked());
    m_buildGrid->setEnabled(m_sourceStyles->isChecked());
    m_styleList->setEnabled(m_sameStyle->isChecked());
    m_entryGrid->setEnabled(m_differentStyle->isChecked());
}

QString TTOCFrame::PreviewRtf() const
{
    QStringList lines{QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1044{\\fonttbl{\\f0\\fswiss\\fcharset0 Times New Roman;}}")};
    // With index marks all nine levels are shown, whatever the level box says.
    const int count = m_indexMarks->isChecked() ? 9 : m_levels->value();
    const bool numbers = m_pageNumbers->isChecked();
    const bool right = m_rightAlign->isChecked();
    for (int i = 0; i < count; ++i) {
        // The first tab stop is the level's indent in twips: 10 for level 1, 160 for level 2, up
        // to 1210 for level 9.
        QString line = QStringLiteral("\\pard\\f0\\fs20\\tx%1").arg(i * 150 + 10);
        if (numbers && right) {
            // In RTF the alignment and leader words apply to the next tab stop, so both must stand
            // before \tx4000.
            line += QStringLiteral("\\tqr");
            if (m_leader->isChecked())
                line += QStringLiteral("\\tldot");
            line += QStringLiteral("\\tx4000");
        }
        line += QStringLiteral("\\tab Heading %1").arg(i + 1);
        // A right-aligned number needs a second tab to reach the stop at 4000; otherwise it
        // follows the heading after a space. Level 3 with every option on ends in "\tab Heading
        // 3\tab 4\par".
        if (numbers)
            line += (right ? QStringLiteral("\\tab") : QString()) + QStringLiteral(" %1").arg(kTocSamplePages[i]);
        lines << line + QStringLiteral("\\par");
    }
    if (count == 1)
        lines << QStringLiteral("\\par");
    lines << QStringLiteral("}");
    return lines.join(u'\n');
}

void TTOCFrame::UpdatePreview()
{
    TRtfDocument document;
    ReadRtf(PreviewRtf().toLatin1(), document);
    // The parsed document is local and goes away on return, so the preview gets a clone that it
    // owns.
    m_preview->setDocument(document.Body().clone(m_preview));
}

void TTOCFrame::Load(TTreeNodeTOCData* node, const TTkXMLStyleManager* styles)
{
    // Set before the widgets, because their change signals already run handlers that read the
    // node.
    m_node = node;
    m_levels->setValue(node->GetOutlineLevel());
    m_rightAlign->setChecked(node->GetRightAlign());
    m_pageNumbers->setChecked(node->GetShowPageNumbers());
    m_leader->setChecked(node->GetLeader());
    m_sourceStyles->setChecked(node->GetUseSourceStyles());
    m_indexMarks->setChecked(node->GetUseIndexMarks());
    m_styleNames.clear();
    // Without a style manager the list stays empty and the style boxes offer nothing.
    if (styles)
        styles->GetStyleNames<TXMLParagraphStyle>(m_styleNames);
    m_styleNames.sort();
    m_styleList->clear();
    m_styleList->addItems(m_styleNames);
    // ResizeBuildGrid fills only new rows, so all are removed first; otherwise rows of the
    // previous node, with its style names, would remain.
    m_buildGrid->setRowCount(0);
    ResizeBuildGrid();
    // Index marks always select separate styles. Otherwise each level in use is compared with
    // level 1: with three levels styled A, A, B the third differs and the grid is chosen. Levels
    // beyond the outline level are not looked at.
    bool different = node->GetUseIndexMarks();
    for (int level = 2; !different && level <= node->GetOutlineLevel(); ++level)
        different = node->GetEntryStyle(level) != node->GetEntryStyle(1);
    (different ? m_differentStyle : m_sameStyle)->setChecked(true);
    // Called directly because a button that was already checked sends no toggled signal.
    UpdateStyleList();
    UpdatePreview();
    UpdateEnabled();
    // Undoes the modified marks that the handlers set during loading.
    SetModified(false);
}

// Needs an earlier Load, since the node is used without a null check.
void TTOCFrame::SaveNode()
{
    m_node->SetShowPageNumbers(m_pageNumbers->isChecked());
    m_node->SetRightAlign(m_rightAlign->isChecked());
    m_node->SetLeader(m_leader->isChecked());
    m_node->SetUseSourceStyles(m_sourceStyles->isChecked());
    m_node->SetUseIndexMarks(m_indexMarks->isChecked());
    m_node->SetOutlineLevel(m_levels->value());
    // Only the levels in use are written, so source styles stored for higher levels stay as they
    // are.
    for (int level = 1; level <= m_levels->value(); ++level)
        m_node->SetSourceStyle(level, RowStyle(m_buildGrid, level - 1));
    // Entry styles are written for all nine levels: the one chosen style for each, or the grid's
    // row for that level.
    for (int level = 1; level <= 9; ++level)
        m_node->SetEntryStyle(level, m_sameStyle->isChecked() ? m_styleList->currentText() : RowStyle(m_entryGrid, level - 1));
}

TIdBaseFrame* CreateTocFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters)
{
    auto* frame = new TTOCFrame(owner);
    // The reference cast throws std::bad_cast for a node of another kind. The frame is then
    // deleted at once, or it would linger as a child of the owner.
    try {
        frame->Load(&dynamic_cast<TTreeNodeTOCData&>(node), parameters.StyleManager);
    } catch (...) {
        delete frame;
        throw;
    }
    return frame;
}

#include "moc_TocFrame.cpp"
