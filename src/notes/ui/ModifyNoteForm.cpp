/*
 * Dialogs for changing how a note is built up: its blocks of text and tables, and the settings of
 * each block. The block dialog works on the note itself, so adding, moving and removing take
 * effect at once, and it refills its list after each change. The two settings dialogs instead hold
 * the values in their widgets and write them to the group in accept(). Table and column options
 * are edited as keyword text, which the helpers here turn into option bits and back by the
 * position of each keyword in its list.
 */
#include "notes/ui/ModifyNoteForm.h"

#include "System/Base/modelview/MvModel.h"
#include "notes/NoteDefinitions.h"
#include "notes/NoteListGroup.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kModifyNoteNewCaption = QStringLiteral("Rubrik");
// The order must follow the field type values: the table settings use the type as an index to show
// the text, and accept() maps entry 0 to nftText and entry 1 to nftAmount.
const QStringList kNoteFieldTypeTexts = {QStringLiteral("Text"), QStringLiteral("Belopp"), QStringLiteral("Kryss")};

bool ModifyNoteIsAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The keyword at index i sets OptionBit(i). Words that are not in the list are ignored without a
// message, and the order and separators in the text do not matter.
quint32 ModifyNoteOptionsFromText(const QString& text, const QStringList& keywords)
{
    quint32 options = 0;
    for (int i = 0; i < keywords.size(); ++i) {
        if (NoteKeywordFound(text, keywords[i]))
            options |= OptionBit(i);
    }
    return options;
}

// Writes the keywords in list order with commas, in a form that ModifyNoteOptionsFromText reads
// back to the same bits. A bit beyond the end of the keyword list gets no text, so it is lost on
// the way back.
QString ModifyNoteOptionsText(quint32 options, const QStringList& keywords)
{
    QStringList set;
    for (int i = 0; i < keywords.size(); ++i) {
        if (options & OptionBit(i))
            set << keywords[i];
    }
    return set.join(u',');
}

QDialogButtonBox* ModifyNoteButtons(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
    // accept is virtual in QDialog, so OK runs the override of a settings dialog, which stores the
    // values before closing. Cancel goes to reject and skips that step.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// The whole trimmed text must be an integer: " 80 " gives 80, while "80 mm" and an empty text give
// the fallback.
int ModifyNoteNumber(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}
} // namespace

// Finds the keyword as a whole word, ignoring case. Only the letters A to Z count as part of a
// word, so commas, spaces, digits and the ends of the text all delimit it. This keeps "UB" from
// being found inside "HasSubTotalSum", where the match at index 4 follows the letter S.
bool NoteKeywordFound(const QString& text, const QString& keyword)
{
    // A rejected match does not end the search: in "StyleSmallBold,StyleSmall" the keyword
    // "StyleSmall" fails at 0, since B follows it, and is found at 15.
    for (qsizetype at = text.indexOf(keyword, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(keyword, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + keyword.size();
        if ((at == 0 || !ModifyNoteIsAsciiLetter(text[at - 1])) &&
            (end >= text.size() || !ModifyNoteIsAsciiLetter(text[end])))
            return true;
    }
    return false;
}

// The position of a keyword is its bit number, so the order must match the column option flags.
// Moving or inserting an entry changes which options the later keywords stand for.
const QStringList& NoteColumnOptionKeywords()
{
    static const QStringList keywords = {
        QStringLiteral("UB"),          QStringLiteral("IB"),           QStringLiteral("HasSum"),
        QStringLiteral("HasSubTotalSum"), QStringLiteral("HasTotalSum"), QStringLiteral("Disabled"),
        QStringLiteral("Left"),        QStringLiteral("Right"),        QStringLiteral("Clone"),
        QStringLiteral("NoEmptyCheck"), QStringLiteral("SumEqual"),    QStringLiteral("Percent"),
        QStringLiteral("NoteSum"),     QStringLiteral("Currency"),     QStringLiteral("TwoDecimals"),
        QStringLiteral("Parenthesis"), QStringLiteral("StyleBold"),    QStringLiteral("StyleSmall"),
        QStringLiteral("StyleSmallBold")};
    return keywords;
}

// As with the column keywords, the position gives the bit, here for the table's own options.
const QStringList& NoteListOptionKeywords()
{
    static const QStringList keywords = {QStringLiteral("UseHeader"), QStringLiteral("FixedRowCount"),
                                         QStringLiteral("ClearSubTotalSum"), QStringLiteral("ClearTotalSum"),
                                         QStringLiteral("EmptyLineAfterHeader")};
    return keywords;
}

TColumnOptions NoteColumnOptionsFromText(const QString& text)
{
    return ModifyNoteOptionsFromText(text, NoteColumnOptionKeywords());
}

TListOptions NoteListOptionsFromText(const QString& text)
{
    return ModifyNoteOptionsFromText(text, NoteListOptionKeywords());
}

QString NoteColumnOptionsText(TColumnOptions options)
{
    return ModifyNoteOptionsText(options, NoteColumnOptionKeywords());
}

QString NoteListOptionsText(TListOptions options)
{
    return ModifyNoteOptionsText(options, NoteListOptionKeywords());
}

// ---- TModifyNoteForm ----

TModifyNoteForm::TModifyNoteForm(TNote& note, QWidget* parent) : QDialog(parent), m_note(note)
{
    setWindowTitle(QStringLiteral("Ändra not"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Block:"), this));
    m_blocks = new QListWidget(this);
    left->addWidget(m_blocks);
    layout->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    auto addButton = [&](const QString& text, auto handler) {
        auto* button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("Lägg till tabell"), [this] { AddTable(); });
    addButton(QStringLiteral("Lägg till text"), [this] { AddText(); });
    addButton(QStringLiteral("Ändra"), [this] { Change(); });
    addButton(QStringLiteral("Flytta upp"), [this] { Move(-1); });
    addButton(QStringLiteral("Flytta ned"), [this] { Move(1); });
    addButton(QStringLiteral("Ta bort"), [this] { Remove(); });
    buttons->addStretch();
    buttons->addWidget(ModifyNoteButtons(*this));
    layout->addLayout(buttons);
    connect(m_blocks, &QListWidget::itemDoubleClicked, this, [this] { Change(); });
    Fill(0);
}

// Rebuilds the list so that list row i is group i of the note; the other methods use the current
// row directly as a group position. The wanted row is clamped: after the last of three blocks is
// removed, row 2 becomes row 1. An empty note leaves no current row, which reads as -1.
void TModifyNoteForm::Fill(int selected)
{
    m_blocks->clear();
    for (int i = 0; i < m_note.GroupCount(); ++i) {
        TBaseGroup* group = m_note.Group(i);
        const bool table = dynamic_cast<TListGroup*>(group) != nullptr;
        m_blocks->addItem(group->GetCaption() + (table ? QStringLiteral(" (Tabell)") : QStringLiteral(" (Text)")));
    }
    if (m_blocks->count() > 0)
        m_blocks->setCurrentRow(std::clamp(selected, 0, m_blocks->count() - 1));
}

// Appends a table with a single text column and one added grid row, so that there is something to
// fill in, then selects it.
void TModifyNoteForm::AddTable()
{
    TColumn column;
    column.Header = kModifyNoteNewCaption;
    column.FieldType = nftText;
    column.Width = 200;
    std::unique_ptr<TListGroup> table = TListGroup::Create({column}, 0, 1);
    table->SetHasCaption(true);
    table->SetCaption(kModifyNoteNewCaption);
    if (TGridMd* grid = table->Grid())
        grid->AddRow();
    // Inserting at GroupCount() puts the block last. The note takes ownership here, so the table
    // must be set up before this call.
    m_note.InsertGroup(m_note.GroupCount(), std::move(table));
    Fill(m_note.GroupCount() - 1);
}

void TModifyNoteForm::AddText()
{
    std::unique_ptr<TTextGroup> text = TTextGroup::Create();
    text->SetHasCaption(true);
    text->SetCaption(kModifyNoteNewCaption);
    m_note.InsertGroup(m_note.GroupCount(), std::move(text));
    Fill(m_note.GroupCount() - 1);
}

void TModifyNoteForm::Change()
{
    const int row = m_blocks->currentRow();
    // Without a selection the group is null, both casts fail, and the method returns without
    // opening a dialog.
    TBaseGroup* group = row >= 0 ? m_note.Group(row) : nullptr;
    if (auto* table = dynamic_cast<TListGroup*>(group))
        EditListGroupSettings(*table, this);
    else if (auto* text = dynamic_cast<TTextGroup*>(group))
        EditTextGroupSettings(*text, this);
    else
        return;
    Fill(row);
}

// Step is -1 for up and 1 for down; a move past either end is ignored.
void TModifyNoteForm::Move(int step)
{
    const int row = m_blocks->currentRow();
    const int other = row + step;
    // The test of row is needed on its own: with no selection, a step of 1 would give 0, a valid
    // target.
    if (row < 0 || other < 0 || other >= m_note.GroupCount())
        return;
    // A group's position among the groups is translated to its index among the note's children,
    // which is what GetChild takes.
    const int from = m_note.GroupIndex(row);
    std::unique_ptr<TMd> group = m_note.ExtractChild(m_note.GetChild(from));
    // The target counts positions after the extraction, which suits both directions. From A, B, C,
    // moving A down leaves B, C and inserts at 1, giving B, A, C; moving C up leaves A, B and
    // inserts at 1, giving A, C, B. The release passes ownership on under the group type.
    m_note.InsertGroup(other, std::unique_ptr<TBaseGroup>(static_cast<TBaseGroup*>(group.release())));
    Fill(other);
}

void TModifyNoteForm::Remove()
{
    const int row = m_blocks->currentRow();
    if (row < 0)
        return;
    m_note.DeleteChild(m_note.Group(row));
    // The same row now holds the block that followed the removed one, or the clamp in Fill selects
    // the new last block.
    Fill(row);
}

// ---- TTextGroupSettingsForm ----

TTextGroupSettingsForm::TTextGroupSettingsForm(TTextGroup& group, QWidget* parent) : QDialog(parent), m_group(group)
{
    setWindowTitle(QStringLiteral("Inställningar text"));
    auto* layout = new QVBoxLayout(this);
    m_useCaption = new QCheckBox(QStringLiteral("Använd rubrik"), this);
    m_useCaption->setChecked(group.HasCaption());
    layout->addWidget(m_useCaption);
    layout->addWidget(ModifyNoteButtons(*this));
}

// Runs on OK only, so cancelling leaves the group as it was.
void TTextGroupSettingsForm::accept()
{
    m_group.SetHasCaption(m_useCaption->isChecked());
    QDialog::accept();
}

// ---- TListGroupSettingsForm ----

TListGroupSettingsForm::TListGroupSettingsForm(TListGroup& group, QWidget* parent) : QDialog(parent), m_group(group)
{
    setWindowTitle(QStringLiteral("Inställningar tabell"));
    auto* layout = new QVBoxLayout(this);
    m_useCaption = new QCheckBox(QStringLiteral("Använd rubrik för blocket"), this);
    m_useCaption->setChecked(group.HasCaption());
    m_useHeader = new QCheckBox(QStringLiteral("Använd rubrik för tabellen"), this);
    m_useHeader->setChecked(group.HasOption(loUseHeader));
    m_fixedRows = new QCheckBox(QStringLiteral("Fast antal rader"), this);
    m_fixedRows->setChecked(group.HasOption(loFixedRowCount));
    m_rowCount = new QSpinBox(this);
    m_rowCount->setRange(1, 9999);
    // The spin box starts at 1, so a table without rows is shown as having one.
    m_rowCount->setValue(std::max(1, group.RowCount()));
    m_rowCount->setEnabled(m_fixedRows->isChecked());
    connect(m_fixedRows, &QCheckBox::toggled, m_rowCount, &QWidget::setEnabled);
    m_groupOptions = new QLineEdit(NoteListOptionsText(group.Options()), this);
    m_columnCount = new QSpinBox(this);
    m_columnCount->setRange(1, 99);
    m_columnCount->setValue(std::max(1, group.ColumnCount()));
    auto* form = new QFormLayout;
    form->addRow(m_useCaption);
    form->addRow(m_useHeader);
    form->addRow(m_fixedRows, m_rowCount);
    form->addRow(QStringLiteral("Gruppval:"), m_groupOptions);
    form->addRow(QStringLiteral("Antal kolumner"), m_columnCount);
    layout->addLayout(form);

    m_columns = new QTableWidget(this);
    m_columns->setColumnCount(7);
    m_columns->horizontalHeader()->hide();
    m_columns->verticalHeader()->hide();
    // The rows must exist before the cells are set below. Grid row 0 holds the titles, and column
    // i of the table is in grid row i + 1.
    SetGridRows(group.ColumnCount());
    const QStringList titles = {QStringLiteral("Kolumn"), QStringLiteral("Rubrik"), QStringLiteral("Typ"),
                                QStringLiteral("Bredd"), QStringLiteral("Special"), QStringLiteral("Utskriftsbredd"),
                                QStringLiteral("Utskriftsrubrik")};
    for (int c = 0; c < titles.size(); ++c) {
        auto* title = new QTableWidgetItem(titles[c]);
        // Enabled alone, without the editable and selectable flags, keeps the title row from being
        // changed.
        title->setFlags(Qt::ItemIsEnabled);
        m_columns->setItem(0, c, title);
    }
    for (int i = 0; i < group.ColumnCount(); ++i) {
        const TColumn& column = group.Columns()[size_t(i)];
        // The order of these cells is the one accept() reads back by number. The first cell is
        // only a running number and is not read.
        const QStringList cells = {QString::number(i + 1), column.Header,
                                   kNoteFieldTypeTexts.value(column.FieldType, kNoteFieldTypeTexts.last()),
                                   QString::number(column.Width), NoteColumnOptionsText(column.Options),
                                   QString::number(column.ReportWidth), column.ReportHeader};
        for (int c = 0; c < cells.size(); ++c)
            m_columns->setItem(i + 1, c, new QTableWidgetItem(cells[c]));
    }
    layout->addWidget(m_columns, 1);
    // Connected after the cells are filled, so setting the start value above does not resize the
    // grid.
    connect(m_columnCount, &QSpinBox::valueChanged, this, &TListGroupSettingsForm::SetGridRows);
    layout->addWidget(new QLabel(
        QStringLiteral("Rubrik: Kolumnens rubrik\r\nTyp: Text, Belopp, Kryss\r\nBredd: Kolumnens bredd (pixels).\r\n"
                       "Special: Kan innehålla en eller flera av UB, IB, Sum, TotSum, Vänsterjusterad, Högerjusterad, "
                       "Kopiera, Label\r\nUtskriftsbredd: Kolumnens bredd vid utskrift (mm)\r\n"
                       "Utskriftsrubrik: Kolumnens rubrik vid utskrift."),
        this));
    layout->addWidget(ModifyNoteButtons(*this));
    resize(720, 420);
}

// Keeps the title row and at least one column row: 3 columns give 4 rows, and 0 columns give 2.
// Going from 5 columns to 3 and back to 5 loses the texts of the last two, since removed rows take
// their cells with them.
void TListGroupSettingsForm::SetGridRows(int columnCount)
{
    m_columns->setRowCount(std::max(2, columnCount + 1));
}

void TListGroupSettingsForm::accept()
{
    m_group.SetHasCaption(m_useCaption->isChecked());
    // A table without a fixed number of rows is given a row count of 1.
    const int rowCount = m_fixedRows->isChecked() ? std::max(1, m_rowCount->value()) : 1;
    m_group.SetOptions(NoteListOptionsFromText(m_groupOptions->text()));
    auto cell = [this](int row, int column) {
        QTableWidgetItem* item = m_columns->item(row, column);
        // Rows added through the column count have no items until something is typed in them, so a
        // missing item reads as empty text.
        return item ? item->text() : QString();
    };
    TColumns columns;
    // Starts at 1 to skip the titles. Each grid row gives one column, even when its cells are
    // empty.
    for (int row = 1; row < m_columns->rowCount(); ++row) {
        TColumn column;
        column.Header = cell(row, 1);
        const QString type = cell(row, 2);
        // Case is ignored, so "belopp" gives nftAmount. Text that matches neither of the first two
        // types, empty text included, gives nftCheck.
        column.FieldType = type.compare(kNoteFieldTypeTexts[0], Qt::CaseInsensitive) == 0   ? nftText
                           : type.compare(kNoteFieldTypeTexts[1], Qt::CaseInsensitive) == 0 ? nftAmount
                                                                                           : nftCheck;
        // An empty or unreadable width becomes 100, as does the print width below.
        column.Width = ModifyNoteNumber(cell(row, 3), 100);
        column.Options = NoteColumnOptionsFromText(cell(row, 4));
        column.ReportWidth = ModifyNoteNumber(cell(row, 5), 100);
        column.ReportHeader = cell(row, 6);
        columns.push_back(column);
    }
    // The columns are gathered first and handed over in one call together with the row count.
    m_group.SetColumns(columns, rowCount);
    QDialog::accept();
}

// The result tells how the dialog was closed. Block changes are already in the note by then.
bool EditNoteGroups(TModelManager&, TNote& note, QWidget* parent)
{
    TModifyNoteForm form(note, parent);
    return form.exec() == QDialog::Accepted;
}

void EditTextGroupSettings(TTextGroup& group, QWidget* parent)
{
    TTextGroupSettingsForm form(group, parent);
    form.exec();
}

// The result of exec is not needed, since accept() has stored the settings when OK was pressed.
void EditListGroupSettings(TListGroup& group, QWidget* parent)
{
    TListGroupSettingsForm form(group, parent);
    form.exec();
}

#include "moc_ModifyNoteForm.cpp"
