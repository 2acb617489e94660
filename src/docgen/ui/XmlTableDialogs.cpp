// The column and cell dialogs of the table editor.

#include "docgen/ui/XmlTableDialogs.h"

#include "System/Base/LocaleValueTexts.h"
#include "System/Base/MessageDialogs.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/XmlTable.h"
#include "docgen/ui/SectionDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Each word serves both as the stored kind and as the source text handed to tr(), so changing one
// changes what is matched in stored data.
const char* const kTableKinds[] = {"Editing", "Closing", "Opening"};

// The box is a child of the dialog and is deleted with it. Without a text for OK, the standard
// button label stays.
QDialogButtonBox* TableDialogButtons(QDialog& dialog, const QString& ok = {})
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    if (!ok.isEmpty())
        buttons->button(QDialogButtonBox::Ok)->setText(ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// "Cell style": F1 opens its help topic.
class TableCellStyleForm : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Only a plain F1 is taken, so Shift+F1 and the like go on to QDialog. Other keys must be
        // passed on too, since QDialog handles Enter and Escape there.
        if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
            ShowHelpTopic(QStringLiteral("CellStyleTemplateSettings"));
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

} // namespace

QString TableColumnKindText(const QString& kind)
{
    // The user-interface words are these same English words until the program is translated.
    for (const char* known : kTableKinds) {
        if (kind == QLatin1String(known))
            return QObject::tr(known);
    }
    return kind;
}

QString TableColumnKindFromText(const QString& text)
{
    // The comparison uses the same tr() context as TableColumnKindText, so a text made there finds
    // its way back to the stored word.
    for (const char* known : kTableKinds) {
        if (text == QObject::tr(known))
            return QLatin1String(known);
    }
    return text;
}

bool ExecuteChangeColumnsWidth(TXMLTable& table, bool inHeader)
{
    // Asking for the header of a table without header grids edits the body grid instead.
    TXMLGridData& grid = inHeader && table.HeaderGridCount() > 0 ? table.HeaderGrid(0) : table.BodyGrid();
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("DgdTableChangeColumnsForm"));
    dialog.setWindowTitle(QStringLiteral("Change columns width"));
    dialog.resize(242, 182);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTableWidget(grid.ColumnCount(), 2, &dialog);
    list->setObjectName(QStringLiteral("ColumnsGrid"));
    list->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Width (mm)")});
    list->verticalHeader()->hide();
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        auto* name = new QTableWidgetItem(QStringLiteral("Column%1").arg(c + 1));
        // Only the width column can be edited.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        list->setItem(c, 0, name);
        list->setItem(c, 1, new QTableWidgetItem(FloatToStr(grid.Columns[size_t(c)]->Width)));
    }
    layout->addWidget(list);
    layout->addWidget(TableDialogButtons(dialog));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    std::vector<double> widths;
    double sum = 0;
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        // The current width is the starting value, so a text that does not parse keeps it. The
        // minimum of 1 mm applies afterwards to both cases: an entry of 0.3 becomes 1.
        double width = grid.Columns[size_t(c)]->Width;
        TryStrToFloat(list->item(c, 1)->text(), width);
        width = std::max(width, 1.0);
        widths.push_back(width);
        sum += width;
    }
    table.SetTableWidth(sum);
    double others = 0;
    for (int c = 0; c + 1 < grid.ColumnCount(); ++c) {
        grid.Columns[size_t(c)]->Width = widths[size_t(c)];
        others += widths[size_t(c)];
    }
    // The last column is not taken from its entry but gets what is left of the table width.
    // Entries 30, 40 and 50 set the table to 120; with a left indent of 5 the last column becomes
    // 120 - 5 - 70 = 45, so the right edge stays at the table width.
    grid.Columns.back()->Width = table.TableWidth() - grid.LeftIndent - others;
    // Each cell carries its own copy of the width, which has to follow its column.
    for (auto& column : grid.Columns) {
        column->Modified = true;
        for (auto& cell : column->Cells)
            cell->Width = column->Width;
    }
    table.MarkGridModified(grid);
    // The table editor sets this callback to lay itself out again; it is empty when no editor is
    // attached. It runs last so that the listener sees the finished widths.
    if (table.OnLayoutChanged)
        table.OnLayoutChanged();
    return true;
}

bool ExecuteColumnSettings(TXMLGridData& grid)
{
    struct TEntry
    {
        QString Condition;
        bool AddTo = false;
    };
    // The dialog works on these copies, one per column at the same index, so Cancel leaves the
    // grid untouched.
    std::vector<TEntry> entries;
    for (const auto& column : grid.Columns)
        entries.push_back({column->Condition, column->AdjustWidth == aws_AddTo});
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("DGDTableColumnSettingForm"));
    dialog.setWindowTitle(QStringLiteral("Column settings"));
    dialog.resize(538, 182);
    auto* layout = new QHBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("ColumnList"));
    for (int c = 0; c < grid.ColumnCount(); ++c)
        list->addItem(QStringLiteral("Column:%1").arg(c));
    layout->addWidget(list);
    auto* right = new QVBoxLayout;
    auto* title = new QLabel(&dialog);
    title->setObjectName(QStringLiteral("ColumnTitle"));
    QFont large = title->font();
    large.setPointSize(14);
    title->setFont(large);
    right->addWidget(title);
    right->addWidget(new QLabel(QStringLiteral("&Condition:"), &dialog));
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("ConditionEdit"));
    auto* conditionEdit = new TConditionExprEdit(edit);
    auto* more = new QPushButton(QStringLiteral("..."), &dialog);
    more->setObjectName(QStringLiteral("ConditionButton"));
    right->addLayout(SectionDialogRowWithButton(edit, more));
    auto* addTo = new QCheckBox(QStringLiteral("When other columns are hidden add their widths to this column."), &dialog);
    right->addWidget(addTo);
    right->addStretch();
    right->addWidget(TableDialogButtons(dialog, QStringLiteral("Ok")));
    layout->addLayout(right);
    // The row whose settings are in the edit fields, or -1 before the first one is shown. It makes
    // the first store() a no-op.
    int shown = -1;
    const auto store = [&] {
        if (shown >= 0)
            entries[size_t(shown)] = {conditionEdit->Condition(), addTo->isChecked()};
    };
    // The fields are shared by all rows, so the row being left is stored before the new one is
    // loaded. Going from row 0 to row 2 writes the fields to entries[0] and then fills them from
    // entries[2].
    const auto show = [&](int row) {
        store();
        shown = row;
        if (row < 0)
            return;
        title->setText(list->item(row)->text());
        conditionEdit->SetCondition(entries[size_t(row)].Condition);
        addTo->setChecked(entries[size_t(row)].AddTo);
    };
    QObject::connect(list, &QListWidget::currentRowChanged, &dialog, show);
    QObject::connect(more, &QPushButton::clicked, &dialog, [conditionEdit] { conditionEdit->ButtonClick(); });
    // Done after the connection, because the row change is what fills the fields for the first
    // column.
    if (grid.ColumnCount() > 0)
        list->setCurrentRow(0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The row still on display has not been left, so its last changes are in the fields only.
    store();
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        TXMLColumn& column = *grid.Columns[size_t(c)];
        column.Condition = entries[size_t(c)].Condition;
        // The check box alone decides: unchecked writes aws_Nothing whatever the column held
        // before.
        column.AdjustWidth = entries[size_t(c)].AddTo ? aws_AddTo : aws_Nothing;
        column.Modified = true;
    }
    grid.Modified = true;
    return true;
}

bool ExecuteCellStyleDialog(TXMLCellStyle& style, TTkXMLStyleManager* styles)
{
    TableCellStyleForm dialog;
    dialog.setObjectName(QStringLiteral("TkXMLCellStyleForm"));
    dialog.setWindowTitle(QStringLiteral("Cell style"));
    dialog.setFont(QFont(QStringLiteral("Arial"), 8));
    auto* layout = new QVBoxLayout(&dialog);
    auto* nameRow = new QWidget(&dialog);
    auto* nameLayout = new QFormLayout(nameRow);
    auto* name = new QLineEdit(style.Name(), nameRow);
    nameLayout->addRow(QStringLiteral("&Name:"), name);
    layout->addWidget(nameRow);
    // The name is meaningful here only with a style manager; without one the row is hidden and the
    // name is not written back on OK either.
    nameRow->setVisible(styles != nullptr);
    auto* alignRow = new QFormLayout;
    auto* align = new QComboBox(&dialog);
    align->setObjectName(QStringLiteral("VerticalAlignment"));
    align->addItems({QStringLiteral("Top"), QStringLiteral("Center"), QStringLiteral("Bottom")});
    // The combo index is the stored alignment itself: 0 top, 1 center, 2 bottom. A larger stored
    // value leaves the first entry, Top, selected.
    if (style.VerticalAlign() <= 2)
        align->setCurrentIndex(style.VerticalAlign());
    alignRow->addRow(QStringLiteral("Vertical alignment"), align);
    layout->addLayout(alignRow);
    // Sides, current borders and both edit arrays share one index: 0 left, 1 right, 2 top, 3
    // bottom. The switch at the end relies on it.
    const QString sides[] = {QStringLiteral("Left:"), QStringLiteral("Right:"), QStringLiteral("Top:"), QStringLiteral("Bottom:")};
    const TXMLBorder current[] = {style.GetLeftBorder(), style.GetRightBorder(), style.GetTopBorder(), style.GetBottomBorder()};
    QLineEdit* lines[4];
    QLineEdit* distances[4];
    const auto group = [&](const QString& caption, QLineEdit** edits, bool widths) {
        auto* box = new QGroupBox(caption, &dialog);
        auto* form = new QFormLayout(box);
        for (int i = 0; i < 4; ++i) {
            edits[i] = new QLineEdit(FloatToStr(widths ? current[i].LineWidth : current[i].Padding), box);
            // The object name drops the colon of the label, so "Left:" gives BorderLeft in one
            // group and DistanceLeft in the other.
            edits[i]->setObjectName((widths ? QStringLiteral("Border") : QStringLiteral("Distance")) + sides[i].chopped(1));
            auto* row = new QHBoxLayout;
            row->addWidget(edits[i]);
            row->addWidget(new QLabel(QStringLiteral("Pt"), box));
            form->addRow(sides[i], row);
        }
        layout->addWidget(box);
    };
    group(QStringLiteral("Border lines"), lines, true);
    group(QStringLiteral("Text distance"), distances, false);
    auto* buttons = TableDialogButtons(dialog);
    buttons->addButton(QDialogButtonBox::Help);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [] { ShowHelpTopic(QStringLiteral("CellStyleTemplateSettings")); });
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Top, bottom, left, right; a text that is no number keeps that side's value.
    const int order[] = {2, 3, 0, 1};
    for (int i : order) {
        // Both numbers start from the present border, which is what remains when a text does not
        // parse.
        double distance = current[i].Padding;
        double width = current[i].LineWidth;
        TryStrToFloat(distances[i]->text(), distance);
        TryStrToFloat(lines[i]->text(), width);
        // The first argument follows from the width: 0 for a width of 0, and 1 for any other width
        // such as 0.5.
        const TXMLBorder border = TXMLCellStyle::MakeBorder(width != 0 ? 1 : 0, distance, width, 0, 0, 0);
        switch (i) {
        case 0: style.SetLeftBorder(border); break;
        case 1: style.SetRightBorder(border); break;
        case 2: style.SetTopBorder(border); break;
        default: style.SetBottomBorder(border); break;
        }
    }
    style.SetVerticalAlign(std::uint8_t(align->currentIndex()));
    if (styles)
        style.SetName(name->text());
    return true;
}
