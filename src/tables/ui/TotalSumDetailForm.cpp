/*
 * Lists the company amounts behind one worksheet row and can write a chosen amount, or the sum of
 * them, into the group cell. MoveToCell sets the target cell and whether it may be written, and
 * Rebuild fills the visible lines and m_amounts in step. Copying and writing take their figures
 * from m_amounts, never from the formatted text. Size, position, column widths and the total
 * choice are read at the end of the constructor and written in the destructor.
 */
#include "tables/ui/TotalSumDetailForm.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/HelpSystem.h"
#include "System/Base/ZolFormatting.h"
#include "System/Base/ZolSettings.h"
#include "group/VnRowManager.h"
#include "tables/GridManager.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Names the settings section for both reading and writing; with another name the stored layout is
// no longer found.
const QString kSection = QStringLiteral("TotalSumDetailForm");
constexpr int kDesignWidth = 300;
constexpr int kDesignHeight = 320;
constexpr int kDesignCompanyWidth = 150;
constexpr int kDesignAmountWidth = 120;
} // namespace

TTotalSumDetailForm::TTotalSumDetailForm(QWidget* owner, IGroupRoot* root, TVnRowManager* rowManager,
                                         TEditableCell editable)
    : QDialog(owner, Qt::Tool), m_root(root), m_rowManager(rowManager), m_editable(std::move(editable))
{
    setWindowTitle(QStringLiteral("Delsummor"));
    setModal(false);
    setMinimumSize(181, 180);
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel;
    layout->addWidget(m_heading);
    m_grid = new QTableWidget(0, 2);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Selskap"), QStringLiteral("Beløp")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    m_copy = new QPushButton(QStringLiteral("&Kopiera"));
    m_eliminate = new QPushButton(QStringLiteral("&Eliminera"));
    m_transfer = new QPushButton(QStringLiteral("Öve&rför"));
    for (QPushButton* button : {m_copy, m_eliminate, m_transfer}) {
        // Keeps Enter in the dialog from pressing one of these buttons, two of which write to the
        // worksheet.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    m_follow = new QRadioButton(QStringLiteral("&Visa delsummor för aktuell rad"));
    m_follow->setChecked(true);
    m_keep = new QRadioButton(QStringLiteral("&Behåll delsummor"));
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_follow);
    modes->addButton(m_keep);
    layout->addWidget(m_follow);
    layout->addWidget(m_keep);
    m_totalSum = new QCheckBox(QStringLiteral("&Hantera totalsumma"));
    layout->addWidget(m_totalSum);
    m_status = new QStatusBar;
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);
    connect(m_copy, &QPushButton::clicked, this, &TTotalSumDetailForm::Copy);
    // Both buttons write the same chosen amount and differ in sign: with 700 chosen, this one
    // passes -700 and the next one 700.
    connect(m_eliminate, &QPushButton::clicked, this, [this] { SetGroupCell(-1); });
    connect(m_transfer, &QPushButton::clicked, this, [this] { SetGroupCell(1); });
    // The signal comes for switching off as well. Switching on rebuilds at once, because the
    // active cell may have moved while the list was kept.
    connect(m_follow, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Rebuild();
    });
    // Has to come last, as it sets column widths and the check box on widgets created above.
    ReadSettings();
}

TTotalSumDetailForm::~TTotalSumDetailForm()
{
    // The child widgets still exist here, since the base class deletes them after this body; their
    // widths and states can still be read.
    WriteSettings();
}

TGridManager* TTotalSumDetailForm::GridManager() const
{
    // Null without a row manager or when its grid manager is of another type; the callers check
    // for it.
    return m_rowManager ? dynamic_cast<TGridManager*>(m_rowManager->GridManager()) : nullptr;
}

void TTotalSumDetailForm::MoveToCell(int column, int row)
{
    m_column = column;
    TGridManager* grid = GridManager();
    // m_row counts from 1 and is lowered by 1 in calls to the grid manager. A row outside 1 to
    // RowCount leaves the earlier row in place, while the column is taken as given.
    if (grid && row != m_row && row >= 1 && row <= grid->RowCount())
        m_row = row;
    // Only where the worksheet window lets the user type: not a sum, locked, acquisition or
    // year-result cell, nor a collapsed group.
    m_cellEditable = grid && m_row >= 1 && grid->GetCell(TGridManager::kPartGroup, m_column, m_row - 1)
                     && (!m_editable || m_editable(m_column, m_row - 1));
    // The target cell moves even when the list is kept, so amounts listed for one row can be
    // written to the group cell of another.
    m_eliminate->setEnabled(m_cellEditable);
    m_transfer->setEnabled(m_cellEditable);
    if (m_follow->isChecked())
        Rebuild();
}

void TTotalSumDetailForm::Rebuild()
{
    TGridManager* grid = GridManager();
    // Emptied before the check below, so that without a grid or row no old amount is left to copy
    // or write.
    m_grid->setRowCount(0);
    m_amounts.clear();
    m_heading->clear();
    if (!grid || !m_rowManager || m_row < 1)
        return;
    if (TVnRMRow* row = m_rowManager->TableRowAt(m_row - 1))
        m_heading->setText(QLatin1Char(' ') + row->Caption());
    for (int c = 0; c < grid->CompanyColumnCount(); ++c) {
        const double value = grid->GetValue(TGridManager::kPartCompany, c, m_row - 1);
        if (value == 0)
            continue;
        const TVnColumn* column = grid->GetColumn(TGridManager::kPartCompany, c);
        const int line = m_grid->rowCount();
        m_grid->insertRow(line);
        m_grid->setItem(line, 0, new QTableWidgetItem(column ? column->Caption() : QString()));
        auto* amount = new QTableWidgetItem(FormatAmount(value, 2, 2, true, true, true));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(line, 1, amount);
        // Added once for each inserted line, which keeps the index in m_amounts equal to the line
        // number. The value is stored unformatted, so no decimals are lost to the display.
        m_amounts.push_back(value);
    }
}

bool TTotalSumDetailForm::ChosenAmount(double& amount) const
{
    const int line = m_grid->currentRow();
    // A line must be chosen even when the total is wanted. With 500 and 200 listed and the second
    // line current, the result is 200, or 700 with the total box checked.
    if (line < 0 || line >= int(m_amounts.size()))
        return false;
    amount = m_amounts[size_t(line)];
    if (m_totalSum->isChecked()) {
        amount = 0;
        for (double value : m_amounts)
            amount += value;
    }
    return true;
}

void TTotalSumDetailForm::Copy()
{
    const int line = m_grid->currentRow();
    if (line < 0 || line >= int(m_amounts.size()))
        return;
    // Copies the amount of the line itself; the total box is not consulted here. The text has a
    // decimal point and no grouping or trailing zeros, so 1234.50 becomes "1234.5".
    QApplication::clipboard()->setText(QString::number(RoundHalfEven(2, m_amounts[size_t(line)]), 'g', 15));
}

void TTotalSumDetailForm::SetGroupCell(double sign)
{
    TGridManager* grid = GridManager();
    double amount = 0;
    // The buttons follow m_cellEditable alone, so they can be pressed with no line chosen; nothing
    // is written then.
    if (!grid || !m_cellEditable || !ChosenAmount(amount))
        return;
    grid->SetGroupValue(m_column, m_row - 1, sign * amount);
    // Sent after the value is set, so that whoever reacts to the change reads the new amount.
    grid->NotifyChanged();
}

void TTotalSumDetailForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The amount column takes what the company column leaves, less one pixel: 300 wide with 150
    // for the company gives 149. A company column wider than the view is cut first, so at 140 wide
    // it becomes 130 and the amount column gets 9.
    const int width = m_grid->viewport()->width();
    if (m_grid->columnWidth(0) > width)
        m_grid->setColumnWidth(0, width - 10);
    m_grid->setColumnWidth(1, width - m_grid->columnWidth(0) - 1);
}

void TTotalSumDetailForm::keyPressEvent(QKeyEvent* event)
{
    // F1 with a modifier is left to the dialog, as are other keys, among them Escape, which closes
    // it.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpSystem::ShowTopic(QStringLiteral("Visa_delsummor"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void TTotalSumDetailForm::ReadSettings()
{
    // Without settings the form keeps the sizes Qt gives it; the design sizes are defaults for
    // missing entries.
    if (!TZOLSettings::IsInitialized())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    const int height = settings.ReadInteger(kSection, QStringLiteral("Height"), false, kDesignHeight);
    const int width = settings.ReadInteger(kSection, QStringLiteral("Width"), false, kDesignWidth);
    const int top = settings.ReadInteger(kSection, QStringLiteral("Top"), false, pos().y());
    const int left = settings.ReadInteger(kSection, QStringLiteral("Left"), false, pos().x());
    m_grid->setColumnWidth(0, settings.ReadInteger(kSection, QStringLiteral("CompanyColumnWidth"), false,
                                                   kDesignCompanyWidth));
    m_grid->setColumnWidth(1, settings.ReadInteger(kSection, QStringLiteral("AmountColumnWidth"), false,
                                                   kDesignAmountWidth));
    m_totalSum->setChecked(settings.ReadBool(kSection, QStringLiteral("TotalSum"), false, false));
    // The same lower limits as the minimum size set in the constructor, applied to whatever size
    // was stored.
    resize(qMax(width, 181), qMax(height, 180));
    move(left, top);
}

void TTotalSumDetailForm::WriteSettings()
{
    // The keys and the section must match those in ReadSettings, or a value is stored that is not
    // read back.
    if (!TZOLSettings::IsInitialized())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    settings.WriteSectionVersion(kSection, false);
    settings.WriteInteger(kSection, QStringLiteral("Height"), false, height());
    settings.WriteInteger(kSection, QStringLiteral("Width"), false, width());
    settings.WriteInteger(kSection, QStringLiteral("Top"), false, pos().y());
    settings.WriteInteger(kSection, QStringLiteral("Left"), false, pos().x());
    settings.WriteInteger(kSection, QStringLiteral("CompanyColumnWidth"), false, m_grid->columnWidth(0));
    settings.WriteInteger(kSection, QStringLiteral("AmountColumnWidth"), false, m_grid->columnWidth(1));
    settings.WriteBool(kSection, QStringLiteral("TotalSum"), false, m_totalSum->isChecked());
}

#include "moc_TotalSumDetailForm.cpp"
