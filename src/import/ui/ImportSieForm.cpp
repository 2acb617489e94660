/*
 * Lists the importable files of one folder in a grid and brings the marked one into the group. The
 * kind given to the constructor decides folder, file mask and import call; after that, import,
 * delete and folder changes all end in RebuildList, which reads the folder again and drops files
 * whose company is already in the group. The list and the grid share row numbers, so a grid row is
 * used directly as an index into m_list. Buttons, double-click and keys lead to the same click
 * methods, which check the row themselves. ShowImportDialog is the entry point and reports whether
 * anything was imported.
 */
#include "import/ui/ImportSieForm.h"

#include "System/Base/ui/FileDialogs.h"
#include "Engines/DuzoApi/DuzoAddress.h"
#include "System/Base/HelpSystem.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolSettings.h"
#include "group/CompanyFiles.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/SrListCollection.h"
#include "group/VnSettings.h"
#include "import/ImportSubGroup.h"
#include "platform/Log.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kImportDlgSection = QStringLiteral("ImportDlg");
const QString kHelpTopic = QStringLiteral("Import_uppdat");
constexpr int kColumnCount = 5;

// One grid column: the number of the message that gives its header, the key its width is stored
// under, and the width used when no usable one is stored.
struct TImportColumn
{
    int HeaderMessage;
    const char* Setting;
    int DefaultWidth;
};
// The order must match RecordTexts, which fills the cells by position. The keys go by position
// too, so moving a column would give it the width stored for another.
constexpr TImportColumn kColumns[kColumnCount] = {
    {10415, "Col1", 231}, {10426, "Col2", 77}, {10416, "Col3", 128}, {10417, "Col4", 60}, {10414, "Col5", 285},
};

// Adds the closing slash that the rest of the form relies on when it joins folder and file name.
// An empty folder stays empty, since a lone slash would mean the root directory.
QString WithSeparator(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// A null root gives a null list, so callers need to test just the list.
TCompanyList* ListOf(IGroupRoot* root)
{
    return root ? root->CompanyList() : nullptr;
}

bool HasParent(IGroupRoot* root)
{
    const TCompanyList* list = ListOf(root);
    return list && list->HasParentCompany();
}

// Whether a company of the group was read from the file: a file without a number, or with another
// than the one typed for it, is still that company's, and importing it once more would make the
// company its own subsidiary.
bool ReadIntoGroup(const TCompanyList& list, const QString& path)
{
    // canonicalFilePath resolves links and relative parts, so two spellings of one path compare
    // equal. It is empty for a file that does not exist; without the early return, such a path
    // would match any company whose source file has since disappeared.
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return false;
    const auto readFrom = [&file](const TJuridicalPerson* company) {
        return company && !company->SourceFile.isEmpty() && QFileInfo(company->SourceFile).canonicalFilePath() == file;
    };
    if (readFrom(list.GetParentCompany()))
        return true;
    for (int i = 0; i < list.GetChildCount(); ++i) {
        if (readFrom(list.GetChildCompany(i)))
            return true;
    }
    return false;
}

QStringList RecordTexts(const TSrListEntry& entry)
{
    return {entry.Name, entry.OrgNo, entry.FinancialYear, entry.Date, entry.FileName};
}

} // namespace

// The order of the steps matters: the kind sets the folder and mask, BuildLayout creates the
// widgets, and only then can the caption show the folder and RebuildList fill the grid. The first
// row starts out marked.
TImportSIEForm::TImportSIEForm(IGroupRoot* root, int kind, QWidget* parent)
    : QDialog(parent), m_root(root), m_kind(kind)
{
    switch (kind) {
    case kImportGroupFiles:
        m_folder = GetSaveFolder(true);
        m_mask = QStringLiteral("*.vtr");
        m_documentKindCode = QStringLiteral("Vn");
        break;
    // The one kind that sets a lowest version, which FillList hands on to ListCompanyFiles
    // together with the document kind code.
    case kImportYearEndFiles:
        m_folder = GetYearEndFilesFolder(true);
        m_mask = QStringLiteral("*.bks");
        m_documentKindCode = QStringLiteral("Bk");
        m_lowestVersion = QStringLiteral("2004.4");
        break;
    default:
        m_folder = GetSieImportFolder(true);
        m_mask = QStringLiteral("*.se");
        break;
    }
    // The default folders of a fresh home are made only when something is written there: the list
    // starts at the nearest folder that exists, as the open dialogs do, and the caption names it.
    m_folder = WithSeparator(ExistingDialogFolder(m_folder));
    BuildLayout();
    UpdateCaption();
    FormCreate();
    RebuildList(0);
}

TImportSIEForm::~TImportSIEForm() = default;

void TImportSIEForm::BuildLayout()
{
    m_grid = new QTableWidget(1, kColumnCount, this);
    m_grid->setObjectName(QStringLiteral("ImportStringGrid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setToolTip(QStringLiteral("Markera det företag du vill importera"));
    m_grid->setStatusTip(QStringLiteral("Markera det företag du vill importera. Dubbelklicka eller tryck på Enter för "
                                        "att importera"));
    QStringList headers;
    TZOLSettings* settings = TryGetSettingsInstance();
    for (int column = 0; column < kColumnCount; ++column) {
        headers << GetMessageText(kColumns[column].HeaderMessage);
        const QString name = QLatin1String(kColumns[column].Setting);
        const int width = settings ? settings->ReadInteger(kImportDlgSection, name, false, kColumns[column].DefaultWidth)
                                   : kColumns[column].DefaultWidth;
        // A stored width of zero or less would make the column invisible, so the default replaces
        // it: 0 stored for Col2 gives 77.
        m_grid->setColumnWidth(column, width > 0 ? width : kColumns[column].DefaultWidth);
    }
    m_grid->setHorizontalHeaderLabels(headers);
    // Key presses in the grid reach HandleKey before the table can use them itself, so Enter and
    // Delete work while the grid has the focus.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { ImportButtonClick(); });

    m_importButton = new QPushButton(QStringLiteral("&Import"), this);
    m_deleteButton = new QPushButton(QStringLiteral("&Ta bort"), this);
    m_browseButton = new QPushButton(QStringLiteral("Sök&väg..."), this);
    m_cancelButton = new QPushButton(QStringLiteral("&Stäng"), this);
    m_helpButton = new QPushButton(QStringLiteral("&Hjälp"), this);
    m_zeroBalanceBox = new QCheckBox(QStringLiteral("I&mportera konton utan saldo"), this);
    // By default Qt makes push buttons in a dialog auto-default, and Enter would then click one of
    // them. Here Enter is meant for HandleKey, which imports the marked row.
    for (QPushButton* button : {m_importButton, m_deleteButton, m_browseButton, m_cancelButton, m_helpButton})
        button->setAutoDefault(false);
    connect(m_importButton, &QPushButton::clicked, this, [this] { ImportButtonClick(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
    connect(m_browseButton, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(m_helpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_importButton, m_deleteButton, m_browseButton, m_cancelButton, m_helpButton})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(buttons);
    m_parentFileNote = new QLabel(this);
    m_parentFileNote->setObjectName(QStringLiteral("ParentFileNote"));
    m_parentFileNote->setWordWrap(true);
    m_parentFileNote->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_parentFileNote);
    layout->addWidget(m_zeroBalanceBox);
    resize(900, 400);
}

void TImportSIEForm::FormCreate()
{
    m_folderChanged = false;
    m_zeroBalanceBox->setChecked(GetImportBalanceZero());
}

// Message 190 is used when the group has a parent company and 189 when it has none. The caption
// therefore has to be set again after an import, which may have supplied the parent, and after a
// change of folder.
void TImportSIEForm::UpdateCaption()
{
    setWindowTitle(GetMessageText(187) + u' ' + GetMessageText(HasParent(m_root) ? 190 : 189) + u' ' +
                   GetMessageText(191) + QStringLiteral(": ") + m_folder);
}

// Reads the folder if m_list is empty, takes out the files that belong to companies of the group,
// and shows the rest. A list already present is kept, which is why RebuildList resets it first to
// get fresh contents.
void TImportSIEForm::FillList()
{
    if (!m_list) {
        const QFileInfo folder(m_folder);
        // An unreadable folder is reported, but the listing goes on, so the grid is still brought
        // into a consistent state.
        if (!m_folder.isEmpty() && !(folder.isDir() && folder.isReadable()))
            ShowGroupMessage(QStringLiteral("I3670"), 10173, m_folder);
        if (m_kind == kImportSieFiles)
            m_list = ListSieFiles(m_folder + m_mask);
        else
            m_list = ListCompanyFiles(m_folder, m_mask, QString(), m_lowestVersion, m_documentKindCode);
    }
    QString parentFile;
    // Without a parent company nothing is filtered, and every file found is offered.
    if (TCompanyList* list = ListOf(m_root); list && list->HasParentCompany()) {
        const TJuridicalPerson* parent = list->GetParentCompany();
        // Runs backwards because AtFree takes entries out of the list: the indexes still to be
        // visited stay valid.
        for (int i = m_list->Count() - 1; i >= 0; --i) {
            const QString& orgNo = m_list->Entry(i)->OrgNo;
            const TJuridicalPerson* company = orgNo.isEmpty() ? nullptr : list->FindCompany(orgNo);
            // No company has this number, or the file states none, so the number settles nothing
            // and the file's path is compared instead.
            if (!company) {
                if (ReadIntoGroup(*list, m_folder + m_list->Entry(i)->FileName))
                    m_list->AtFree(i);
                continue;
            }
            // The name is copied before AtFree(i) destroys the entry it comes from. A parent that
            // already has a source file needs no note, as it has been given its file.
            if (company == parent && parent->SourceFile.isEmpty())
                parentFile = m_list->Entry(i)->FileName;
            m_list->AtFree(i);
        }
    }
    // A parent company typed in by hand (Arkiv > Ny...) is already in the group, so its own file
    // is left out of this list: the user is told where that file is given instead.
    m_parentFileNote->setText(
        parentFile.isEmpty()
            ? QString()
            : QStringLiteral("Filen %1 til morselskapet vises ikke her, fordi morselskapet allerede finnes i "
                             "konsernet. Gi morselskapet filen med Arkiv > Import/Uppdatering/Export > "
                             "Uppdatera vantrolföretag > Välj import-fil.")
                  .arg(parentFile));
    m_parentFileNote->setVisible(!parentFile.isEmpty());
    m_grid->clearContents();
    // An empty list still leaves one blank row in the grid, so row 0 can be marked while there is
    // no record behind it. This is why the click methods check HasRecords as well as the row.
    m_grid->setRowCount(qMax(1, m_list->Count()));
    for (int row = 0; row < m_list->Count(); ++row) {
        const QStringList texts = RecordTexts(*m_list->Entry(row));
        for (int column = 0; column < kColumnCount; ++column)
            m_grid->setItem(row, column, new QTableWidgetItem(texts.at(column)));
    }
    // The default widths were measured for a smaller font: a number or a year is never cut short.
    for (const int column : {1, 2, 3}) {
        // The old width is read first because resizeColumnToContents overwrites it. Columns
        // therefore only grow here: at width 77, contents needing 90 give 90, while contents
        // needing 50 leave 77.
        const int width = m_grid->columnWidth(column);
        m_grid->resizeColumnToContents(column);
        m_grid->setColumnWidth(column, qMax(width, m_grid->columnWidth(column)));
    }
    m_importButton->setEnabled(HasRecords());
    m_deleteButton->setEnabled(HasRecords());
}

// Reads the folder anew and marks selectRow, or no row when it is negative. The row is limited to
// what is left: after the last of three files (row 2) is imported and drops out, two rows remain
// and row 1 is marked.
void TImportSIEForm::RebuildList(int selectRow)
{
    m_list.reset();
    FillList();
    if (selectRow >= 0) {
        m_grid->selectRow(qBound(0, selectRow, m_grid->rowCount() - 1));
        return;
    }
    // Nothing chosen yet: Enter waits until the user marks a company.
    m_grid->clearSelection();
    m_grid->setCurrentIndex(QModelIndex());
}

// Selection is by whole rows and one at a time, so the first selected row is the only one.
int TImportSIEForm::ChosenRow() const
{
    const QList<QModelIndex> rows = m_grid->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

bool TImportSIEForm::HasRecords() const
{
    return m_list && m_list->Count() > 0;
}

// Also reached by Enter and double-click, which bypass the disabled state of the button; the
// checks on list and row are therefore needed here.
void TImportSIEForm::ImportButtonClick()
{
    const int row = ChosenRow();
    if (!HasRecords() || row < 0 || row >= m_list->Count())
        return;
    // Stored before the import call, so the setting already matches the check box when the import
    // runs.
    SetImportBalanceZero(m_zeroBalanceBox->isChecked());
    const QString path = m_folder + m_list->Entry(row)->FileName;
    TCompanyList* list = ListOf(m_root);
    if (!list)
        return;
    // Worked out anew for each import: while the group has no parent company the file comes in as
    // the parent, and after that as a subsidiary.
    const bool asParent = !list->HasParentCompany();
    bool imported = false;
    if (m_kind == kImportSieFiles) {
        imported = list->ImportCompanyFile(path, asParent, kSourceCompanyFile, false, true) != nullptr;
    } else if (m_kind == kImportYearEndFiles) {
        // A year-end import also takes over the parent's SourceChosen value, or 0 when the group
        // has no parent yet.
        const TJuridicalPerson* parent = list->GetParentCompany();
        imported = list->ImportYearEndFile(path, asParent, false, true, parent ? parent->SourceChosen : 0);
    } else if (m_kind == kImportGroupFiles) {
        imported = ImportSubGroupFile(path, false, 0, QString(), IsSubGroupK3File(path));
    }
    // The dialog's answer says whether the group changed, so a failed import does not count.
    m_imported = m_imported || imported;
    UpdateCaption();
    // When the imported file drops out of the list, the same row number marks the file after it,
    // so several can be imported in turn. If the list is unchanged, the same file is marked again.
    RebuildList(row);
}

// Deletes the file itself from the disk after a question, not just its row. If the removal fails,
// the failure is logged and shown, and the list stays as it was.
void TImportSIEForm::DeleteButtonClick()
{
    const int row = ChosenRow();
    if (!HasRecords() || row < 0 || row >= m_list->Count())
        return;
    const QString fileName = m_list->Entry(row)->FileName;
    if (AskGroupQuestion(32, fileName) != kGroupAnswerYes)
        return;
    if (!QFile::remove(m_folder + fileName)) {
        vn::LogLine(QStringLiteral("TImportSIEForm.DeleteButtonClick: %1 could not be deleted").arg(m_folder + fileName));
        ShowGroupMessage(QStringLiteral("F3630"), 10073, fileName);
        return;
    }
    RebuildList(row);
}

void TImportSIEForm::BrowseButtonClick()
{
    // SelectFolder works on a copy, so a cancelled choice leaves the current folder and list
    // alone.
    QString folder = m_folder;
    if (SelectFolder(folder)) {
        folder = WithSeparator(folder);
        // Compared after the slash is added, as "C:/x" would otherwise count as a change from
        // "C:/x/". Once set, the flag stays set even if the user returns to the first folder.
        if (folder != m_folder)
            m_folderChanged = true;
        m_folder = folder;
        UpdateCaption();
        // The Return that chose the folder, or one right after it, must not import a company of
        // the new list that the user has not even seen: no row is marked until the user marks one.
        RebuildList(-1);
    }
    m_folder = WithSeparator(m_folder);
}

// Offers to keep a changed folder as the default for this kind of import, then stores the column
// widths. Group files are left out of the question. Escape goes straight to reject() and does
// neither.
void TImportSIEForm::CancelButtonClick()
{
    if (m_folderChanged && m_kind != kImportGroupFiles && AskGroupQuestion(86) == kGroupAnswerYes) {
        if (m_kind == kImportSieFiles)
            SetSieImportFolder(m_folder);
        else
            SetYearEndFilesFolder(m_folder);
    }
    SaveColumnWidths();
    reject();
}

// Writes the widths under the keys BuildLayout reads, including any widening done by FillList.
// Without a settings object nothing is stored.
void TImportSIEForm::SaveColumnWidths()
{
    TZOLSettings* settings = TryGetSettingsInstance();
    if (!settings)
        return;
    for (int column = 0; column < kColumnCount; ++column)
        settings->WriteInteger(kImportDlgSection, QLatin1String(kColumns[column].Setting), false,
                               m_grid->columnWidth(column));
}

void TImportSIEForm::HelpButtonClick()
{
    THelpSystem::ShowTopic(kHelpTopic);
}

// Shared by the dialog and the grid's event filter; true means the key is used up. F1 and Escape
// count only without modifiers, apart from the keypad flag, while Enter and Delete act with any.
bool TImportSIEForm::HandleKey(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_F1:
        if (!plain)
            return false;
        HelpButtonClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ImportButtonClick();
        return true;
    case Qt::Key_Escape:
        if (!plain)
            return false;
        reject();
        return true;
    case Qt::Key_Delete:
        DeleteButtonClick();
        return true;
    default:
        return false;
    }
}

void TImportSIEForm::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QDialog::keyPressEvent(event);
}

bool TImportSIEForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Group files never open the form: one file is picked and imported directly, and root is not used.
// An unknown kind is logged and answered with false.
bool ShowImportDialog(IGroupRoot* root, int kind)
{
    if (kind == kImportGroupFiles) {
        QString fileName;
        if (!SelectSubGroupFile(fileName))
            return false;
        ImportSubGroupFile(fileName, false, 0, QString(), IsSubGroupK3File(fileName));
        return true;
    }
    if (kind != kImportSieFiles && kind != kImportYearEndFiles) {
        vn::LogLine(QStringLiteral("ShowImportDialog: the import of kind %1 is not available").arg(kind));
        return false;
    }
    TImportSIEForm form(root, kind);
    form.exec();
    // The result of exec() says nothing about the import, because the form closes with reject()
    // even after a successful one. Imported() stays true once any import has succeeded, whatever
    // later ones did.
    return form.Imported();
}

bool SelectSubGroupFile(QString& fileName)
{
    QFileDialog dialog(nullptr, GetMessageText(179), ExistingDialogFolder(GetSaveFolder(true)), QStringLiteral("Vantrelfil (*.vtr)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

// The argument is both the folder the browser starts in and the result; it is changed only when
// the user accepts a choice.
bool SelectFolder(QString& folder)
{
    QFileDialog dialog(nullptr, GetMessageText(10382), folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = dialog.selectedFiles().constFirst();
    return true;
}

#include "moc_ImportSieForm.cpp"
