/*
 * Lets the user pick a text file, see its lines next to the field type given to each, and import
 * them for a chosen company. The dialog holds widgets and a few flags, while the lines, field
 * types, available fields and import rules live in the TTextImport model. A handler first passes
 * the user's choice to the model and then redraws from it what may have changed. The line index
 * ties it together: row n of both grids is line n of the model, and the current row of the type
 * grid is the line that is worked on. Choosing a file or changing how it is read runs the whole
 * path of load, show lines, automatic format and select first line. The import itself waits for
 * the import button.
 */
#include "import/ui/TextImportForm.h"

#include "System/Base/ui/FileDialogs.h"
#include "System/Base/HelpSystem.h"
#include "group/GroupMessages.h"
#include "group/VnSettings.h"
#include "import/TextImport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTextImportHelpTopic = QStringLiteral("Importera_fran_textfil");
// The separators in the order of the separator box; "TAB" is the tab character.
const QStringList kTextSeparatorEntries{QStringLiteral("TAB"), QStringLiteral(";"), QStringLiteral(":"),
                                    QStringLiteral(",")};
constexpr int kTextGridRowHeight = 20;

// The first entry needs its own case, since its first character would give the letter T instead of
// a tab. Any other entry is its own separator. The entry must not be empty, because its first
// character is read unchecked.
QChar SeparatorOf(const QString& entry)
{
    return entry == kTextSeparatorEntries.first() ? QChar(u'\t') : entry.at(0);
}

// The folder is absolute and cleaned so that two spellings of it compare equal as text:
// "/data/../in/a.txt" gives "/in". BrowseButtonClick relies on this when it compares folders.
QString FolderOf(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}

} // namespace

// The order of the steps matters. ConnectControls uses the widgets that BuildLayout creates, and
// FormCreate fills them from the model, which the initializer list has already made.
TTextImportForm::TTextImportForm(IGroupRoot* root, QWidget* parent)
    : QDialog(parent), m_root(root), m_model(std::make_unique<TTextImport>(root))
{
    setWindowTitle(QStringLiteral("Import från textfil"));
    BuildLayout();
    ConnectControls();
    FormCreate();
}

// Defined here, where TextImport.h makes the model's type complete, as deleting the model
// requires.
TTextImportForm::~TTextImportForm() = default;

void TTextImportForm::BuildLayout()
{
    m_companyBox = new QComboBox(this);
    m_companyBox->setObjectName(QStringLiteral("CompanyComboBox"));
    m_separatorBox = new QComboBox(this);
    m_separatorBox->setObjectName(QStringLiteral("FieldSeparatorComboBox"));
    m_separatorBox->addItems(kTextSeparatorEntries);
    m_autoFormatBox = new QComboBox(this);
    m_autoFormatBox->setObjectName(QStringLiteral("AutoFormatComboBox"));
    m_pathEdit = new QLineEdit(this);
    m_pathEdit->setObjectName(QStringLiteral("PathEdit"));
    // The path can only come from the file dialog, so an empty edit means that no file has been
    // chosen yet. LoadTextFile and BrowseButtonClick test for just that.
    m_pathEdit->setReadOnly(true);
    m_browseButton = new QPushButton(QStringLiteral("..."), this);
    m_browseButton->setToolTip(QStringLiteral("Välj fil (Alt+S)"));
    // The button's text "..." has no letter to carry a mnemonic, so Alt+S is an action of the
    // dialog itself.
    auto* altS = new QAction(this);
    altS->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    connect(altS, &QAction::triggered, this, [this] { AltSActionExecute(); });
    addAction(altS);

    m_oemBox = new QCheckBox(QStringLiteral("&OEM-format (DOS)"), this);
    m_skipBox = new QCheckBox(QStringLiteral("Ho&ppa över första kolumnen"), this);
    m_clearBox = new QCheckBox(QStringLiteral("&Rensa befintliga saldon före import"), this);
    m_emptyZeroBox = new QCheckBox(QStringLiteral("&Tolka tom sträng som '0'."), this);

    BuildGrids();
    m_availableList = new QListWidget(this);
    m_availableList->setObjectName(QStringLiteral("AvailableListBox"));
    m_availableList->installEventFilter(this);
    m_addButton = new QPushButton(this);
    m_addButton->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    m_addButton->setToolTip(QStringLiteral("Lägg till (Ctrl+Vänsterpil)"));
    m_removeButton = new QPushButton(this);
    m_removeButton->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    m_removeButton->setToolTip(QStringLiteral("Ta bort (Ctrl+Högerpil)"));
    m_okButton = new QPushButton(QStringLiteral("&Import"), this);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Avbryt"), this);
    m_helpButton = new QPushButton(QStringLiteral("&Hjälp"), this);
    // In a dialog, a push button becomes the default button while it has the focus unless
    // autoDefault is off. Turning it off here keeps Enter on the import button.
    for (QPushButton* button : {m_browseButton, m_addButton, m_removeButton, m_cancelButton, m_helpButton})
        button->setAutoDefault(false);

    auto* options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("Företag:"), this), 0, 0);
    options->addWidget(m_companyBox, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("Fältavgränsare:"), this), 0, 2);
    options->addWidget(m_separatorBox, 0, 3);
    options->addWidget(new QLabel(QStringLiteral("Fil:"), this), 1, 0);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(m_browseButton);
    options->addLayout(pathRow, 1, 1, 1, 3);
    options->addWidget(new QLabel(QStringLiteral("Automatisk formatering:"), this), 2, 0);
    options->addWidget(m_autoFormatBox, 2, 1);
    auto* checks = new QGridLayout;
    checks->addWidget(m_oemBox, 0, 0);
    checks->addWidget(m_skipBox, 0, 1);
    checks->addWidget(m_clearBox, 1, 0);
    checks->addWidget(m_emptyZeroBox, 1, 1);

    auto* moveButtons = new QVBoxLayout;
    moveButtons->addStretch();
    moveButtons->addWidget(m_addButton);
    moveButtons->addWidget(m_removeButton);
    moveButtons->addStretch();
    auto* grids = new QHBoxLayout;
    // Without spacing the two grids read as one table, with the field type as its last column.
    grids->setSpacing(0);
    grids->addWidget(m_textGrid, 3);
    grids->addWidget(m_typeGrid, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(grids, 4);
    middle->addLayout(moveButtons);
    middle->addWidget(m_availableList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_okButton, m_cancelButton, m_helpButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(checks);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(900, 560);
}

void TTextImportForm::BuildGrids()
{
    m_textGrid = new QTableWidget(0, 4, this);
    m_textGrid->setObjectName(QStringLiteral("TextFileStringGrid"));
    m_typeGrid = new QTableWidget(0, 1, this);
    m_typeGrid->setObjectName(QStringLiteral("FieldTypeStringGrid"));
    m_typeGrid->setHorizontalHeaderLabels({QStringLiteral("Fälttyp")});
    m_typeGrid->horizontalHeader()->setStretchLastSection(true);
    for (QTableWidget* grid : {m_textGrid, m_typeGrid}) {
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        // The cells only display the model. Field types change through the add and remove buttons,
        // so an edit in a cell would never reach the model.
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
        // Equal row heights keep the lines of both grids side by side.
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(kTextGridRowHeight);
        // Shown in both grids at all times, so that neither loses viewport height to a bar the
        // other lacks. Different heights would give different scroll ranges, and the last lines
        // would no longer stand side by side.
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid->installEventFilter(this);
    }
    // The bar of the type grid, at the right edge, serves both grids. The hidden bar still holds a
    // value, which ConnectControls keeps in step.
    m_textGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TTextImportForm::ConnectControls()
{
    // Both grids keep the same top row.
    connect(m_typeGrid->verticalScrollBar(), &QScrollBar::valueChanged, m_textGrid->verticalScrollBar(),
            &QScrollBar::setValue);
    // The two connections do not chase each other, because a scroll bar emits valueChanged only
    // when its value really changes.
    connect(m_textGrid->verticalScrollBar(), &QScrollBar::valueChanged, m_typeGrid->verticalScrollBar(),
            &QScrollBar::setValue);
    // The signals activated and clicked come from the user, not from setCurrentIndex or
    // setChecked. Code can therefore fill and set the controls without starting a reload, but it
    // must pass the value to the model itself, as FormCreate does. The box for clearing balances
    // has no handler, as it is read when the import starts.
    connect(m_companyBox, &QComboBox::activated, this, [this] { CompanyComboBoxChange(); });
    connect(m_separatorBox, &QComboBox::activated, this, [this] { FieldSeparatorComboBoxChange(); });
    connect(m_autoFormatBox, &QComboBox::activated, this, [this] { AutoFormatComboBoxChange(); });
    connect(m_skipBox, &QCheckBox::clicked, this, [this] { SkipFirstColumnCheckBoxClick(); });
    connect(m_oemBox, &QCheckBox::clicked, this, [this] { OemCheckBoxClick(); });
    connect(m_emptyZeroBox, &QCheckBox::clicked, this, [this] { EmptyStringAsZeroCheckBoxClick(); });
    connect(m_browseButton, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { RemoveButtonClick(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(m_helpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
    connect(m_availableList, &QListWidget::itemClicked, this, [this] { AvailableListBoxClick(); });
    connect(m_availableList, &QListWidget::itemDoubleClicked, this, [this] { AvailableListBoxDblClick(); });
    // This signal also comes when code clears or refills the list, so the add button follows the
    // list without a call of its own.
    connect(m_availableList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_textGrid, &QTableWidget::cellClicked, this, [this] { TextFileStringGridClick(); });
    connect(m_typeGrid, &QTableWidget::cellClicked, this, [this] { FieldTypeStringGridClick(); });
}

void TTextImportForm::FormCreate()
{
    m_folderChanged = false;
    m_separatorBox->setCurrentIndex(0);
    m_model->SetSeparator(u'\t');
    m_pathEdit->clear();
    m_clearBox->setChecked(true);
    m_companyBox->addItems(m_model->CompanyEntries());
    m_companyBox->setCurrentIndex(0);
    // Set before the lists below are filled, because they are read from the model as it stands for
    // the chosen company.
    m_model->SetCompanyEntry(0);
    ShowAvailableFields();
    FillAutoFormats();
    SetColumnWidths();
    ShowLines();
    UpdateButtons();
}

void TTextImportForm::showEvent(QShowEvent* event)
{
    // The add and remove buttons show their icons only.
    m_addButton->setText(QString());
    m_removeButton->setText(QString());
    QDialog::showEvent(event);
}

// In row mode the first text column is wide and the second narrow, 190 and 80, otherwise both are
// 120. With the line number and the third column that makes 390 or 360 pixels. The fifth grid
// column exists only when ShowLines has added it.
void TTextImportForm::SetColumnWidths()
{
    const bool rowMode = m_model->RowMode();
    m_textGrid->setColumnWidth(0, 40);
    m_textGrid->setColumnWidth(1, rowMode ? 190 : 120);
    m_textGrid->setColumnWidth(2, rowMode ? 80 : 120);
    m_textGrid->setColumnWidth(3, 80);
    if (m_textGrid->columnCount() > 4)
        m_textGrid->setColumnWidth(4, 80);
}

QString TTextImportForm::NormalizeNumberText(const QString& text) const
{
    return m_model->NormalizeNumberText(text);
}

bool TTextImportForm::IsIntegerText(const QString& text) const
{
    return m_model->IsIntegerText(text);
}

bool TTextImportForm::IsNumberText(const QString& text) const
{
    return m_model->IsNumberText(text);
}

// Without a current entry in the list there is nothing to add. The line is passed on as it is,
// also as -1 when no row is current, so the judgement on it is left to the model.
bool TTextImportForm::CanAddFieldType() const
{
    const QListWidgetItem* item = m_availableList->currentItem();
    return item && m_model->CanAddFieldType(CurrentLine(), item->text());
}

// Has the model work out its available fields anew before showing them, whereas
// ShowAvailableFields only redraws what the model already holds.
void TTextImportForm::FillAvailableFields()
{
    m_model->FillAvailableFields();
    ShowAvailableFields();
}

// Clearing the list loses its current row, so the remembered position is selected again if it
// still exists. When the entry just used has left the list, that position holds the one after it,
// and the user can add fields one after another. With position 2 remembered and two entries left,
// nothing is selected and the add button goes grey.
void TTextImportForm::ShowAvailableFields()
{
    m_availableList->clear();
    m_availableList->addItems(m_model->AvailableFields());
    if (m_lastAvailableIndex >= 0 && m_lastAvailableIndex < m_availableList->count())
        m_availableList->setCurrentRow(m_lastAvailableIndex);
}

void TTextImportForm::FillAutoFormats()
{
    const QSignalBlocker block(m_autoFormatBox);
    m_autoFormatBox->clear();
    m_autoFormatBox->addItems(m_model->AutoFormats());
    // A default that is not among the entries changes nothing, and the first entry stays chosen.
    m_autoFormatBox->setCurrentText(m_model->DefaultAutoFormat());
    m_autoFormatBox->setEnabled(m_model->CompanyChosen());
}

// Applies the format named in the box to the model's lines. This can change the available fields,
// the field types and whether an import is possible, so all three are shown again.
void TTextImportForm::AutoFormat()
{
    m_model->AutoFormat(m_autoFormatBox->currentText());
    ShowAvailableFields();
    ShowFieldTypes();
    UpdateButtons();
}

// The options go to the model before the file is read, since they decide how it is read. Changing
// the separator, the first-column option or the OEM option comes here too, so each of them reads
// the file again and runs the automatic format anew.
void TTextImportForm::LoadTextFile()
{
    m_model->Oem = m_oemBox->isChecked();
    m_model->SkipFirstColumn = m_skipBox->isChecked();
    m_model->SetSeparator(SeparatorOf(m_separatorBox->currentText()));
    // Options changed before a file was chosen only take effect with the file.
    if (m_pathEdit->text().isEmpty())
        return;
    m_model->LoadTextFile(m_pathEdit->text());
    // Must come before AutoFormat, which writes field types into the grid rows that are created
    // here. SelectLine comes last and does nothing for a file without lines.
    ShowLines();
    AutoFormat();
    SelectLine(0);
}

void TTextImportForm::ShowLines()
{
    const int lines = m_model->LineCount();
    m_textGrid->clearContents();
    // One grid column more than text columns, because the first holds the line number.
    m_textGrid->setColumnCount(m_model->HasFourthColumn() ? 5 : 4);
    m_textGrid->setRowCount(lines);
    QStringList headers{QStringLiteral("Rad"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    if (m_textGrid->columnCount() > 4)
        headers << QStringLiteral("4");
    m_textGrid->setHorizontalHeaderLabels(headers);
    for (int line = 0; line < lines; ++line) {
        const QStringList& columns = m_model->Line(line).Columns;
        m_textGrid->setItem(line, 0, new QTableWidgetItem(QString::number(line + 1)));
        // Text columns are shifted one to the right of the line number: a first line with "1910"
        // and "Kassa" shows as 1, 1910, Kassa. Cells that a short line does not fill stay empty
        // after clearContents.
        for (int column = 0; column < columns.size(); ++column)
            m_textGrid->setItem(line, column + 1, new QTableWidgetItem(columns.at(column)));
    }
    SetColumnWidths();
    m_typeGrid->setRowCount(lines);
    ShowFieldTypes();
}

// Needs a type grid that already has a row for each line. The table owns the items and deletes the
// one it replaces, so this can be called as often as needed.
void TTextImportForm::ShowFieldTypes()
{
    for (int line = 0; line < m_model->LineCount(); ++line)
        m_typeGrid->setItem(line, 0, new QTableWidgetItem(m_model->Line(line).FieldType));
}

// The type grid alone decides which line is current; a click in the text grid counts only once
// SelectLine has carried its row over. The result is -1 when no row is current.
int TTextImportForm::CurrentLine() const
{
    return m_typeGrid->currentRow();
}

// Moves both grids to the same line. A line out of range leaves the selection as it was, which
// callers rely on for an empty file. The blockers silence the grids' own signals but not their
// selection models, so the rows are still highlighted, and the buttons are updated by a direct
// call.
void TTextImportForm::SelectLine(int line)
{
    if (line < 0 || line >= m_model->LineCount())
        return;
    const QSignalBlocker blockText(m_textGrid);
    const QSignalBlocker blockType(m_typeGrid);
    m_textGrid->setCurrentCell(line, 1);
    m_typeGrid->setCurrentCell(line, 0);
    UpdateButtons();
}

void TTextImportForm::UpdateButtons()
{
    const int line = CurrentLine();
    m_addButton->setEnabled(CanAddFieldType());
    // The range is tested first, so that the model is never asked for line -1 or for a line past
    // the end.
    m_removeButton->setEnabled(line >= 0 && line < m_model->LineCount() && !m_model->Line(line).FieldType.isEmpty());
    m_okButton->setEnabled(m_model->CanImport());
}

void TTextImportForm::AddButtonClick()
{
    // The double click on the list comes here without regard to whether the button is enabled, so
    // the condition is tested again.
    if (!CanAddFieldType())
        return;
    const int line = CurrentLine();
    // Remembered before ShowAvailableFields clears the list, which would lose the position.
    m_lastAvailableIndex = m_availableList->currentRow();
    m_model->AddFieldType(line, m_availableList->currentItem()->text());
    ShowAvailableFields();
    ShowFieldTypes();
    // Steps on to the next line so that fields can be given line by line, and stays on the last
    // one. With 10 lines, index 3 leads to 4 and index 9 stays at 9.
    SelectLine(qMin(line + 1, m_model->LineCount() - 1));
}

void TTextImportForm::RemoveButtonClick()
{
    const int line = CurrentLine();
    if (line < 0 || line >= m_model->LineCount() || m_model->Line(line).FieldType.isEmpty())
        return;
    m_model->RemoveFieldType(line);
    ShowAvailableFields();
    ShowFieldTypes();
    // Stays on the same line, unlike adding, so that another field can be given to it at once.
    SelectLine(line);
}

void TTextImportForm::OkButtonClick()
{
    if (!m_model->CanImport())
        return;
    // Both options are read at the last moment, so the import follows the boxes as they stand now.
    m_model->ClearAccountList = m_clearBox->isChecked();
    m_model->EmptyStringAsZero = m_emptyZeroBox->isChecked();
    // Import stands first so that it runs whatever the flag holds. Once an import has succeeded,
    // the flag stays true.
    m_imported = m_model->Import() || m_imported;
    // The question is asked only when the file came from a folder other than the stored one. Any
    // answer but yes leaves the stored folder as it is. Neither the question nor the closing of
    // the dialog depends on the result of the import.
    if (m_folderChanged && AskGroupQuestion(86) == kGroupAnswerYes)
        SetTextImportFolder(FolderOf(m_pathEdit->text()));
    accept();
}

void TTextImportForm::CancelButtonClick()
{
    reject();
}

void TTextImportForm::HelpButtonClick()
{
    THelpSystem::ShowTopic(kTextImportHelpTopic);
}

void TTextImportForm::BrowseButtonClick()
{
    const QString current = m_pathEdit->text();
    // Starts in the folder of the file already chosen, otherwise in the stored import folder.
    const QString start = current.isEmpty() ? GetTextImportFolder(true) : FolderOf(current);
    QFileDialog dialog(this, QStringLiteral("Fil att importera"), ExistingDialogFolder(start));
    dialog.setNameFilters({QStringLiteral("Textfiler (*.txt)"), QStringLiteral("Alla (*.*)")});
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!current.isEmpty())
        dialog.selectFile(current);
    // A cancelled choice leaves the current file, its lines and their field types untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    m_pathEdit->setText(chosen);
    LoadTextFile();
    // Set anew at each choice, so going back to the stored folder clears it. Both sides are
    // cleaned: a stored "/in/" equals the folder of "/in/a.txt", while "/in/2/a.txt" counts as
    // changed.
    m_folderChanged = FolderOf(chosen) != QDir::cleanPath(GetTextImportFolder(true));
}

// The model takes the company first, since everything after it is read from there. FillAutoFormats
// must precede AutoFormat, which applies the text then standing in the box. The file is not read
// again. An index of -1, as an empty box gives, is taken as entry 0.
void TTextImportForm::CompanyComboBoxChange()
{
    m_model->SetCompanyEntry(qMax(0, m_companyBox->currentIndex()));
    ShowAvailableFields();
    FillAutoFormats();
    SetColumnWidths();
    AutoFormat();
}

void TTextImportForm::FieldSeparatorComboBoxChange()
{
    LoadTextFile();
}

void TTextImportForm::SkipFirstColumnCheckBoxClick()
{
    LoadTextFile();
}

void TTextImportForm::OemCheckBoxClick()
{
    LoadTextFile();
}

void TTextImportForm::AutoFormatComboBoxChange()
{
    AutoFormat();
}

void TTextImportForm::EmptyStringAsZeroCheckBoxClick()
{
    m_model->EmptyStringAsZero = m_emptyZeroBox->isChecked();
}

void TTextImportForm::AvailableListBoxClick()
{
    m_lastAvailableIndex = m_availableList->currentRow();
    UpdateButtons();
}

void TTextImportForm::AvailableListBoxDblClick()
{
    AddButtonClick();
}

// After both grids have moved to the clicked line, the last used entry of the list is selected
// again, so that it can be added to this line directly.
void TTextImportForm::FieldTypeStringGridClick()
{
    SelectLine(m_typeGrid->currentRow());
    if (m_lastAvailableIndex >= 0 && m_lastAvailableIndex < m_availableList->count())
        m_availableList->setCurrentRow(m_lastAvailableIndex);
    UpdateButtons();
}

// The row is taken from the text grid and carried to the type grid by SelectLine. Without that
// step, adding and removing would still act on the line selected before.
void TTextImportForm::TextFileStringGridClick()
{
    SelectLine(m_textGrid->currentRow());
    if (m_lastAvailableIndex >= 0 && m_lastAvailableIndex < m_availableList->count())
        m_availableList->setCurrentRow(m_lastAvailableIndex);
    UpdateButtons();
}

// Returns true when the key was used up. The keypad modifier is masked out because arrow keys can
// carry it. After that the modifiers must match exactly, so Ctrl+Shift+Left is not taken. When the
// matching button is disabled, the key is left to the widget that has the focus.
bool TTextImportForm::HandleKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F1 && modifiers == Qt::NoModifier) {
        HelpButtonClick();
        return true;
    }
    if (modifiers != Qt::ControlModifier)
        return false;
    if (event->key() == Qt::Key_Left && m_addButton->isEnabled()) {
        AddButtonClick();
        return true;
    }
    if (event->key() == Qt::Key_Right && m_removeButton->isEnabled()) {
        RemoveButtonClick();
        return true;
    }
    return false;
}

// Receives the keys that the focused control did not use. A key handled in eventFilter does not
// get here, so it cannot act twice.
void TTextImportForm::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QDialog::keyPressEvent(event);
}

bool TTextImportForm::eventFilter(QObject* watched, QEvent* event)
{
    // The grids and the list would take Ctrl+arrows and F1 for themselves.
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Runs the dialog until it is closed. The result of exec is not used, because the import button
// closes the dialog whatever Import returned, so an accepted dialog does not tell whether anything
// was imported.
bool ShowTextImportDialog(IGroupRoot* root)
{
    TTextImportForm form(root);
    form.exec();
    return form.Imported();
}

#include "moc_TextImportForm.cpp"
