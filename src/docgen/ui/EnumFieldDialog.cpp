/*
 * Edits a numbering field's description, series and level, together with the levels of the
 * numbering format behind the chosen series. ExecuteEnumFieldDialog fills the form, and LoadSeries
 * makes m_working, a private copy that the grid shows and edits. Cell edits go straight into that
 * copy, while changes in the number of levels alter it first and then rebuild the grid through
 * FillGrid. LoadSeries has to run before the grid is used, because the other methods rely on
 * m_working. The format list itself changes only in StoreFormat, after OK.
 */
#include "docgen/ui/EnumFieldDialog.h"

#include "System/Base/MessageDialogs.h"
#include "docgen/FieldFormat.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/ui/FieldDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kEnumGridStart = 1;
constexpr int kEnumGridFormat = 2;
constexpr int kEnumGridType = 3;
// Longest pattern a level keeps, in characters; CellChanged cuts off the rest.
constexpr int kEnumPatternLength = 40;

// Builds the key under which a series is kept in the format list, so series "C" gives "incC".
// LoadSeries and StoreFormat must use the same key, or an edited format would not be found again.
QString EnumFormatName(const QString& series)
{
    return QStringLiteral("inc") + series;
}

} // namespace

TEnumFieldForm::TEnumFieldForm(TTkXMLFieldFormatManager& fieldFormats, QWidget* parent)
    : QDialog(parent), m_formats(fieldFormats)
{
    setWindowTitle(QStringLiteral("Enumerated field setting"));
    auto* layout = new QVBoxLayout(this);
    auto* rows = new QFormLayout;
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("DescriptionEdit"));
    rows->addRow(QStringLiteral("&Description:"), m_description);
    m_series = new QComboBox(this);
    for (char letter = 'A'; letter <= 'J'; ++letter)
        m_series->addItem(QString(QChar(letter)));
    rows->addRow(QStringLiteral("&Serie:"), m_series);
    m_level = new QComboBox(this);
    for (int i = 1; i <= kMaxLevels; ++i)
        m_level->addItem(QString::number(i));
    rows->addRow(QStringLiteral("&Level:"), m_level);
    layout->addLayout(rows);
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Level"), QStringLiteral("Start"), QStringLiteral("Format"),
                                       QStringLiteral("Type")});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->setMinimumWidth(420);
    layout->addWidget(m_grid);
    auto* levelButtons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add level"), this);
    add->setObjectName(QStringLiteral("AddLevelButton"));
    auto* remove = new QPushButton(QStringLiteral("&Remove level"), this);
    remove->setObjectName(QStringLiteral("RemoveLevelButton"));
    levelButtons->addWidget(add);
    levelButtons->addWidget(remove);
    levelButtons->addStretch();
    layout->addLayout(levelButtons);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(QStringLiteral("EnumFieldSetting")); });
    connect(add, &QPushButton::clicked, this, [this] { AddLevelClick(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveLevelClick(); });
    // Connected only after the boxes are filled: adding the first item to an empty combo box
    // already changes its index, and LoadSeries would then run before m_grid exists.
    connect(m_series, &QComboBox::currentIndexChanged, this, [this] { LoadSeries(); });
    connect(m_level, &QComboBox::currentIndexChanged, this, [this] { LevelChange(); });
    connect(m_grid, &QTableWidget::cellChanged, this, [this](int row, int column) { CellChanged(row, column); });
}

// Defaulted here rather than in the header, because unique_ptr needs the complete TFieldFormat to
// delete it.
TEnumFieldForm::~TEnumFieldForm() = default;

// Replaces the working copy, so edits made to the series shown before are dropped unless
// StoreFormat has run.
void TEnumFieldForm::LoadSeries()
{
    const TFieldFormat* stored = m_formats.FindFormat(EnumFormatName(m_series->currentText()));
    // A clone keeps the stored format untouched until OK. A series without a stored format starts
    // from a fresh one, which is then made a numbering format.
    m_working = stored ? stored->Clone() : std::make_unique<TFieldFormat>();
    if (!stored)
        m_working->SetKind(TFieldFormat::fkNumbering);
    // The grid has at least one level to show, the same lower limit that RemoveLevelClick keeps.
    if (m_working->GetLevelCount() == 0)
        m_working->SetLevelCount(1);
    FillGrid();
}

void TEnumFieldForm::FillGrid()
{
    // Setting items raises cellChanged; the flag makes CellChanged ignore these, so loading is not
    // mistaken for typing.
    m_filling = true;
    const int count = m_working->GetLevelCount();
    m_grid->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        auto* level = new QTableWidgetItem(QString::number(i + 1));
        level->setFlags(level->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(i, 0, level);
        m_grid->setItem(i, kEnumGridStart, new QTableWidgetItem(QString::number(m_working->GetLevelStart(i))));
        m_grid->setItem(i, kEnumGridFormat, new QTableWidgetItem(m_working->GetLevelPattern(i)));
        auto* type = new QComboBox(m_grid);
        type->addItems({QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("a")});
        type->setCurrentText(m_working->GetLevelType(i));
        // Connected after the current text is set, so filling writes nothing back. The row is
        // captured by value, and the check drops a change for a level that has since been removed.
        connect(type, &QComboBox::currentTextChanged, this, [this, i](const QString& text) {
            if (i < m_working->GetLevelCount())
                m_working->SetLevelType(i, text);
        });
        m_grid->setCellWidget(i, kEnumGridType, type);
    }
    m_filling = false;
}

void TEnumFieldForm::CellChanged(int row, int column)
{
    if (m_filling || row >= m_working->GetLevelCount())
        return;
    QTableWidgetItem* item = m_grid->item(row, column);
    if (column == kEnumGridStart) {
        bool ok = false;
        const int start = item->text().trimmed().toInt(&ok);
        // The start must fit a signed 16-bit number. Typing 40000 or "x" leaves the stored start
        // alone, and the cell is then set back to it.
        if (ok && start >= -32768 && start <= 32767)
            m_working->SetLevelStart(row, start);
        m_filling = true;
        item->setText(QString::number(m_working->GetLevelStart(row)));
        m_filling = false;
    } else if (column == kEnumGridFormat) {
        // A 45-character pattern is stored as its first 40, and the cell is rewritten only in that
        // case.
        m_working->SetLevelPattern(row, item->text().left(kEnumPatternLength));
        if (item->text().size() > kEnumPatternLength) {
            m_filling = true;
            item->setText(m_working->GetLevelPattern(row));
            m_filling = false;
        }
    }
}

void TEnumFieldForm::AddLevelClick()
{
    if (m_working->GetLevelCount() >= kMaxLevels)
        return;
    m_working->SetLevelCount(m_working->GetLevelCount() + 1);
    FillGrid();
}

void TEnumFieldForm::RemoveLevelClick()
{
    if (m_working->GetLevelCount() <= 1)
        return;
    m_working->SetLevelCount(m_working->GetLevelCount() - 1);
    FillGrid();
}

// Grows the format until it holds the chosen level: picking level 4 with two levels present makes
// four. A lower choice never removes levels.
void TEnumFieldForm::LevelChange()
{
    const int level = m_level->currentIndex() + 1;
    if (m_working && level > m_working->GetLevelCount()) {
        m_working->SetLevelCount(level);
        FillGrid();
    }
}

// The focus moves first, because an editor that closes hands its text to m_working through
// CellChanged, and the clone must be taken after that.
void TEnumFieldForm::StoreFormat()
{
    // A cell still being edited counts.
    if (QWidget* editor = QApplication::focusWidget(); editor && m_grid->isAncestorOf(editor))
        m_grid->setFocus();
    const QString name = EnumFormatName(m_series->currentText());
    // The old entry goes before the new one is added, so the name does not end up in the list
    // twice.
    m_formats.DeleteFormat(name);
    m_formats.AddFormat(name, m_working->Clone());
}

bool ExecuteEnumFieldDialog(QString& description, QString& series, int& level, TTkXMLFieldFormatManager& fieldFormats)
{
    TEnumFieldForm form(fieldFormats, QApplication::activeWindow());
    form.DescriptionEdit()->setText(FieldDialogShownDescription(description));
    // A series that is not in the box gives -1, which falls back to the first entry, "A".
    const int seriesIndex = form.SerieComboBox()->findText(series);
    form.SerieComboBox()->setCurrentIndex(std::max(0, seriesIndex));
    // Called directly because setCurrentIndex raises no signal when the index stays the same, as
    // with series "A". It comes before the level is set, since LevelChange may need to enlarge the
    // loaded copy.
    form.LoadSeries();
    // Out-of-range levels are pulled in before the shift to a zero-based index: 0 selects entry 0
    // and 15 selects entry 9.
    form.LevelComboBox()->setCurrentIndex(std::clamp(level, 1, TEnumFieldForm::kMaxLevels) - 1);
    form.LevelChange();
    if (form.exec() != QDialog::Accepted)
        return false;
    form.StoreFormat();
    // Puts back the # marks that FieldDialogShownDescription took off, so "Note" is returned as
    // "#Note#".
    description = u'#' + form.DescriptionEdit()->text() + u'#';
    series = form.SerieComboBox()->currentText();
    level = form.LevelComboBox()->currentIndex() + 1;
    return true;
}

#include "moc_EnumFieldDialog.cpp"
