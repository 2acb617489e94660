/*
 * Lists the parent company and its subsidiaries with the file each was last updated from, and
 * updates one, the changed or all of them from those files. FillCompanyList rebuilds the grid and
 * m_companies together, so grid row n stands for m_companies[n]; the handlers depend on that and
 * refill after a change. An update goes from UpdateButtonClick through UpdateRows, which looks for
 * a usable file per company and calls UpdateCompanyFromItsFile. A new file is picked in
 * NewFileButtonClick, checked in AcceptChosenFile and stored in the company. A connected bureau
 * adds a sixth column and a second place to pick documents from.
 */
#include "import/ui/UpdateWithSieForm.h"

#include "System/Base/ui/FileDialogs.h"
#include "Engines/DuzoApi/DuzoAddress.h"
#include "System/Base/HelpSystem.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolSettings.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "import/ImportSubGroup.h"
#include "platform/FormatSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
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

const QString kUpdateDlgSection = QStringLiteral("UpdateDlg");
const QString kUpdateHelpTopic = QStringLiteral("Uppdatera_vantrol");
const QString kKeepFileQuestion = QStringLiteral("Ska vald fil vara kvar, knuten till företaget?");
// Counts the columns that are there in every run. The bureau column comes after them, at index 5,
// and has no entry in the table below.
constexpr int kUpdateColumnCount = 5;
constexpr int kQuesConfirmUpdate = 37;
constexpr int kQuesFileMissing = 38;
constexpr int kQuesFileTaken = 25;
constexpr int kQuesNotAllUpdated = 3425;
constexpr int kQuesFromBureau = 8762;
constexpr int kQuesSearchBureau = 4323;

// One fixed grid column: the message number of its header, the settings key of its width and the
// width used when nothing usable is stored.
struct TUpdateColumn
{
    int HeaderMessage;
    const char* Setting;
    int DefaultWidth;
};
// The order must match the texts built in ShowRow. The 0 for Col5 is not used as a width, because
// SetupColumns works out the file column's fallback from the space left.
constexpr TUpdateColumn kUpdateColumns[kUpdateColumnCount] = {
    {10415, "Col1", 217}, {10426, "Col2", 87}, {177, "Col3", 66}, {178, "Col4", 66}, {10414, "Col5", 0},
};

// The filters of the open dialog, in order: year-end archives, group files, SIE files.
const QStringList kUpdateFilters = {QStringLiteral("Harvelin (*.bks)"), QStringLiteral("Undervantrol (*.vtr)"),
                                    QStringLiteral("SIE-filer (*.se)")};

// A stored width of 0 or less counts as missing, so a column cannot come back invisible: a stored
// 0 for Col1 gives 217. Without a settings instance the fallback is used too.
int UpdateSetting(const char* name, int fallback)
{
    TZOLSettings* settings = TryGetSettingsInstance();
    const int width = settings ? settings->ReadInteger(kUpdateDlgSection, QLatin1String(name), false, fallback) : fallback;
    return width > 0 ? width : fallback;
}

// Gives the last modified date of ConsolidatedFile, not of SourceFile, and an empty text when no
// file is linked or it no longer exists.
QString UpdateLinkedFileDate(const TJuridicalPerson& company)
{
    const QFileInfo file(company.ConsolidatedFile);
    if (company.ConsolidatedFile.isEmpty() || !file.exists())
        return QString();
    return file.lastModified().date().toString(vn::FormatSettings::Current().ShortDateFormat);
}

QString UpdateFileText(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo file(path);
    return file.fileName() + QStringLiteral(" (") + QDir::toNativeSeparators(file.path()) + u')';
}

// Gives an empty text when the root is not a TVnRoot; AcceptChosenFile then skips its comparison
// with the group's own file.
QString UpdateGroupFileName(IGroupRoot& root)
{
    auto* group = dynamic_cast<TVnRoot*>(&root);
    return group ? group->DocumentFileName() : QString();
}

} // namespace

// Keeps a reference to the root, which must outlive the dialog. In search mode the company files
// are searched before the list is filled, so the rows show what was found, and m_allFound is kept
// for the message in FormShow.
TUpdateWithSIEForm::TUpdateWithSIEForm(IGroupRoot& root, bool searchMode, bool ask, TCompanyUpdateBureau bureau,
                                       QWidget* parent)
    : QDialog(parent), m_root(root), m_bureau(std::move(bureau)), m_searchMode(searchMode), m_ask(ask)
{
    setWindowTitle(QStringLiteral("Uppdatera vantrolföretag"));
    BuildLayout();
    SetupColumns();
    if (m_searchMode && m_root.CompanyList())
        m_allFound = SearchCompanyFiles(*m_root.CompanyList(), false, m_bureau);
    FillCompanyList();
    ImportAccountWithZeroBalanceCheckBox->setChecked(GetImportBalanceZero());
    if (m_searchMode) {
        AltComboBox->setCurrentIndex(kAllCompanies);
        AltComboBoxChange();
    }
}

TUpdateWithSIEForm::~TUpdateWithSIEForm() = default;

void TUpdateWithSIEForm::BuildLayout()
{
    AltComboBox = new QComboBox(this);
    // The order of the items must agree with kChangedCompanies, kSelectedCompany and
    // kAllCompanies, which are compared with currentIndex throughout.
    AltComboBox->addItems({QStringLiteral("Ändrade företag"), QStringLiteral("Markerat företag"),
                           QStringLiteral("Samtliga företag")});
    // Set before the signal is connected: AltComboBoxChange works on the grid, which does not
    // exist yet at this point.
    AltComboBox->setCurrentIndex(kSelectedCompany);
    auto* label = new QLabel(QStringLiteral("Upp&datera:"), this);
    label->setBuddy(AltComboBox);
    UpdateStringGrid = new QTableWidget(1, kUpdateColumnCount + (m_bureau.IsConnected() ? 1 : 0), this);
    UpdateStringGrid->setObjectName(QStringLiteral("UpdateStringGrid"));
    UpdateStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    UpdateStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UpdateStringGrid->verticalHeader()->hide();
    UpdateStringGrid->setWordWrap(false);
    UpdateStringGrid->setToolTip(QStringLiteral("Välj de företag som du vill uppdatera"));
    UpdateStringGrid->setStatusTip(QStringLiteral(
        "Välj de företag som du vill uppdatera. Dubbelklick på vänster musknapp eller Enter uppdaterar"));
    UpdateButton = new QPushButton(QStringLiteral("&Uppdatera"), this);
    NewFileButton = new QPushButton(QStringLiteral("&Välj import-fil"), this);
    CancelButton = new QPushButton(QStringLiteral("&Stäng"), this);
    HelpButton = new QPushButton(QStringLiteral("&Hjälp"), this);
    UpdateAccountsCheckBox = new QCheckBox(QStringLiteral("Uppdatera s&aldon"), this);
    UpdateNotesCheckBox = new QCheckBox(QStringLiteral("Uppdatera &noter"), this);
    ImportAccountWithZeroBalanceCheckBox = new QCheckBox(QStringLiteral("&Importera konton med nollsaldo"), this);
    // Balances and notes are always updated; the zero-balance choice is the setting's.
    for (QCheckBox* box : {UpdateAccountsCheckBox, UpdateNotesCheckBox, ImportAccountWithZeroBalanceCheckBox}) {
        box->setChecked(box != ImportAccountWithZeroBalanceCheckBox);
        // The boxes are hidden and in no layout, but their state still counts: UpdateRows reads
        // the accounts box, and UpdateButtonClick stores the zero-balance one.
        box->hide();
    }
    connect(AltComboBox, &QComboBox::currentIndexChanged, this, &TUpdateWithSIEForm::AltComboBoxChange);
    connect(UpdateButton, &QPushButton::clicked, this, &TUpdateWithSIEForm::UpdateButtonClick);
    connect(NewFileButton, &QPushButton::clicked, this, &TUpdateWithSIEForm::NewFileButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TUpdateWithSIEForm::CancelButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, [] { THelpSystem::ShowTopic(kUpdateHelpTopic); });
    // A double click starts an update only when a single company is the target, so it cannot set
    // off a run over the whole list.
    connect(UpdateStringGrid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (AltComboBox->currentIndex() == kSelectedCompany && !m_companies.empty())
            UpdateButtonClick();
    });
    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(AltComboBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {UpdateButton, NewFileButton, CancelButton, HelpButton}) {
        // With auto-default on, Qt would let Enter press one of these buttons. Turned off, the key
        // reaches keyPressEvent, which decides by the chosen mode.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    YearNote = new QLabel(this);
    YearNote->setObjectName(QStringLiteral("YearNote"));
    YearNote->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(YearNote);
    layout->addWidget(UpdateStringGrid, 1);
    layout->addLayout(buttons);
    // Must come before SetupColumns, which reads width() to share out the columns.
    resize(760, 360);
}

void TUpdateWithSIEForm::SetupColumns()
{
    QStringList headers;
    int used = 0;
    for (int column = 0; column < kUpdateColumnCount; ++column) {
        headers << GetMessageText(kUpdateColumns[column].HeaderMessage);
        if (column < kUpdateColumnCount - 1) {
            const int width = UpdateSetting(kUpdateColumns[column].Setting, kUpdateColumns[column].DefaultWidth);
            UpdateStringGrid->setColumnWidth(column, width);
            used += width;
        }
    }
    // The file column takes its stored width, but no more than the grid has left.
    const int rest = qMax(60, width() - 40 - used - (m_bureau.IsConnected() ? 30 : 0));
    // The rest is both fallback and upper limit: with 284 left, a stored 400 becomes 284 and a
    // stored 200 stays 200.
    UpdateStringGrid->setColumnWidth(kUpdateColumnCount - 1, qMin(UpdateSetting("Col5", rest), rest));
    if (m_bureau.IsConnected()) {
        headers << QString();
        UpdateStringGrid->setColumnWidth(kUpdateColumnCount, 30);
    }
    UpdateStringGrid->setHorizontalHeaderLabels(headers);
}

void TUpdateWithSIEForm::AddCompanyRow(TJuridicalPerson& company)
{
    m_companies.push_back(&company);
    // The row must exist before ShowRow runs, because QTableWidget does not place an item outside
    // its current row count.
    UpdateStringGrid->setRowCount(int(m_companies.size()));
    ShowRow(int(m_companies.size()) - 1);
}

// Rebuilds all cells of one row from the company; the row must be a valid index into m_companies.
void TUpdateWithSIEForm::ShowRow(int row)
{
    const TJuridicalPerson& company = *m_companies[size_t(row)];
    QStringList texts{company.Name(), company.CompanyId(), company.ImportDate, UpdateLinkedFileDate(company),
                      UpdateFileText(company.SourceFile)};
    if (m_bureau.IsConnected()) {
        // InStore is an optional callback and is tested before the call. A file in the store is
        // marked as such even if it also exists on disk, and the cell stays blank when it is in
        // neither place.
        const bool inStore = m_bureau.InStore && m_bureau.InStore(company.SourceFile);
        texts << (inStore ? QStringLiteral("Tolmå") : QFileInfo::exists(company.SourceFile) ? QStringLiteral("Lokal") : QString());
    }
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts.at(column));
        if (column == 4)
            item->setToolTip(texts.at(column));
        // The table takes ownership of the item and deletes the one it replaces.
        UpdateStringGrid->setItem(row, column, item);
    }
}

void TUpdateWithSIEForm::FillCompanyList()
{
    UpdateStringGrid->clearContents();
    UpdateStringGrid->setRowCount(1);
    // Holds borrowed pointers into the company list, so clearing it deletes no company.
    m_companies.clear();
    TCompanyList* list = m_root.CompanyList();
    // The files listed are those the companies were last updated from, which in a new year are
    // the last year's: the dialog says so, and for which year the group now stands.
    const TJuridicalPerson* parent = list ? list->GetParentCompany() : nullptr;
    YearNote->setText(
        parent ? QStringLiteral("Konsernets regnskapsår: %1. Filene i listen er de selskapene sist ble "
                                "oppdatert fra; i et nytt regnskapsår er det fjorårets filer. Velg det nye "
                                "årets fil med «Välj import-fil».")
                     .arg(FormatPeriodText(parent->Period))
               : QString());
    YearNote->setVisible(parent != nullptr);
    // Without a parent company nothing is listed, not even children. Otherwise the parent comes
    // first and the children follow in list order.
    if (list && list->HasParentCompany()) {
        std::vector<TJuridicalPerson*> companies{list->GetParentCompany()};
        for (int i = 0; i < list->GetChildCount(); ++i)
            companies.push_back(list->GetChildCompany(i));
        const bool changedOnly = AltComboBox->currentIndex() == kChangedCompanies;
        for (TJuridicalPerson* company : companies) {
            if (!changedOnly || CompanyFileChanged(*company))
                AddCompanyRow(*company);
        }
    }
    // Keeps one blank row when no company is listed, so the grid may have a row while m_companies
    // is empty. Handlers therefore test m_companies and not the row count.
    UpdateStringGrid->setRowCount(qMax(1, int(m_companies.size())));
    UpdateStates();
}

void TUpdateWithSIEForm::UpdateStates()
{
    const bool listed = !m_companies.empty();
    UpdateButton->setEnabled(listed);
    // Picking a file concerns one company, so the button is off in the modes that cover several.
    NewFileButton->setEnabled(listed && AltComboBox->currentIndex() == kSelectedCompany);
    ImportAccountWithZeroBalanceCheckBox->setEnabled(UpdateAccountsCheckBox->isChecked());
}

void TUpdateWithSIEForm::AltComboBoxChange()
{
    FillCompanyList();
    const bool range = AltComboBox->currentIndex() != kSelectedCompany;
    // The mode must be set before the selection, since selectAll has no effect in single selection
    // mode.
    UpdateStringGrid->setSelectionMode(range ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    if (range)
        UpdateStringGrid->selectAll();
    else
        UpdateStringGrid->selectRow(0);
    UpdateStringGrid->scrollToTop();
    UpdateStates();
}

// Turns Qt's -1 for no current row into 0. That may still be the blank row, so callers check the
// result against m_companies.
int TUpdateWithSIEForm::SelectedRow() const
{
    const int row = UpdateStringGrid->currentRow();
    return row < 0 ? 0 : row;
}

// Accepts the linked file first, then the source file. If neither exists, the user may pick one,
// which becomes the new SourceFile. False makes UpdateRows skip this company and go on with the
// next.
bool TUpdateWithSIEForm::CompanyFileUsable(TJuridicalPerson& company)
{
    if (!company.ConsolidatedFile.isEmpty() && QFileInfo::exists(company.ConsolidatedFile))
        return true;
    if (!company.SourceFile.isEmpty() && QFileInfo::exists(company.SourceFile))
        return true;
    QString fileName;
    // The file dialog opens only after a yes; a no or a cancelled dialog leaves SourceFile as it
    // was.
    if (AskGroupQuestion(kQuesFileMissing, company.Name()) != kGroupAnswerYes || !ChooseImportFile(company, fileName))
        return false;
    company.SourceFile = fileName;
    return true;
}

// Updates rows first to last, both included, which must be valid indexes. Returns false when an
// update asked to stop the run. The list is dereferenced without a test, which holds because rows
// exist only when FillCompanyList found a list.
bool TUpdateWithSIEForm::UpdateRows(int first, int last)
{
    const quint8 options = kCompanyUpdateAddress | (UpdateAccountsCheckBox->isChecked() ? kCompanyUpdateAccounts : 0);
    // The update may change the global VnGlo state, so a copy is taken here and put back on both
    // the normal and the exception path.
    TVn_Glo saved;
    saved.Assign(GetVnGlo());
    TCompanyList* list = m_root.CompanyList();
    list->BeginUpdate();
    bool goOn = true;
    try {
        // The rows' companies are taken first: an update may refill the list.
        const std::vector<TJuridicalPerson*> companies(m_companies.begin() + first, m_companies.begin() + last + 1);
        for (TJuridicalPerson* company : companies) {
            if (!goOn)
                break;
            if (!CompanyFileUsable(*company))
                continue;
            if (auto* group = dynamic_cast<TVnRoot*>(&m_root))
                group->SetModified(true);
            // A false result ends the loop before the next company; companies already updated stay
            // updated.
            goOn = UpdateCompanyFromItsFile(m_root, *company, options);
        }
    } catch (...) {
        // EndUpdate must match the BeginUpdate above also when an update throws, or the list would
        // be left in its updating state.
        list->EndUpdate();
        GetVnGlo().Assign(saved);
        throw;
    }
    list->EndUpdate();
    GetVnGlo().Assign(saved);
    m_updated = true;
    // Runs once for the whole batch, after the list has left its update state and the globals are
    // restored.
    RecalculateGroupAfterImport(m_root);
    return goOn;
}

void TUpdateWithSIEForm::UpdateButtonClick()
{
    if (m_companies.empty())
        return;
    // Stored before the question is asked, so the choice is kept even when the user then declines
    // the update.
    SetImportBalanceZero(ImportAccountWithZeroBalanceCheckBox->isChecked());
    const bool single = AltComboBox->currentIndex() == kSelectedCompany;
    const int row = qMin(SelectedRow(), int(m_companies.size()) - 1);
    // The question is asked only when balances are to be updated and the caller wanted it; in
    // other cases the update counts as confirmed.
    const bool confirmed = !(UpdateAccountsCheckBox->isChecked() && m_ask) ||
                           AskGroupQuestion(kQuesConfirmUpdate, QString()) == kGroupAnswerYes;
    // Taken before the refill, which rebuilds m_companies. It is used again only when no update
    // ran.
    TJuridicalPerson* selected = m_companies[size_t(row)];
    // A single company passes its own row twice; the other modes pass 0 to size - 1, which covers
    // all listed companies.
    if (confirmed)
        UpdateRows(single ? row : 0, single ? row : int(m_companies.size()) - 1);
    FillCompanyList();
    // After a declined single update the user may also drop the chosen file. A no clears
    // SourceFile and blanks the cells from column 3 on: date, file and, with a bureau, the place.
    if (!confirmed && single && AskGroupQuestion(0, kKeepFileQuestion) != kGroupAnswerYes) {
        selected->SourceFile.clear();
        for (int i = 0; i < int(m_companies.size()); ++i) {
            if (m_companies[size_t(i)] != selected)
                continue;
            for (int column = 3; column < UpdateStringGrid->columnCount(); ++column)
                UpdateStringGrid->setItem(i, column, new QTableWidgetItem(QString()));
        }
    }
    // The refilled list may be shorter, for instance when an updated company no longer counts as
    // changed: row 4 in a grid of 2 rows becomes row 1.
    UpdateStringGrid->selectRow(qMin(row, UpdateStringGrid->rowCount() - 1));
}

// Returns the path through fileName and leaves SourceFile to the caller, but sets SourceKind
// itself. On cancel neither the company nor fileName is changed.
bool TUpdateWithSIEForm::ChooseImportFile(TJuridicalPerson& company, QString& fileName)
{
    QString folder;
    switch (company.SourceKind) {
    case kSourceGroupFile: folder = GetSaveFolder(true); break;
    case kSourceYearEnd: folder = GetYearEndFilesFolder(true); break;
    default: folder = GetSieImportFolder(true); break;
    }
    const QFileInfo current(company.SourceFile);
    // An existing current file overrides the folder chosen by kind, so the dialog opens beside it.
    if (!company.SourceFile.isEmpty() && current.exists())
        folder = current.path();
    QFileDialog dialog(this, GetMessageText(179), ExistingDialogFolder(folder));
    dialog.setNameFilters(kUpdateFilters);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    // Maps the kind to its index in kUpdateFilters, and the code after the dialog maps it back: a
    // group file preselects index 1, and index 1 gives a group file. A reordering of the filters
    // must change both places.
    const int preselected = company.SourceKind == kSourceYearEnd ? 0 : company.SourceKind == kSourceGroupFile ? 1 : 2;
    dialog.selectNameFilter(kUpdateFilters.at(preselected));
    if (!company.SourceFile.isEmpty())
        dialog.selectFile(current.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const int chosen = int(kUpdateFilters.indexOf(dialog.selectedNameFilter()));
    company.SourceKind = chosen == 0 ? kSourceYearEnd : chosen == 1 ? kSourceGroupFile : kSourceCompanyFile;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

// Stores the file only if it is not the group's own document and the user accepts each clash with
// another listed company. The first no leaves SourceFile unchanged.
bool TUpdateWithSIEForm::AcceptChosenFile(TJuridicalPerson& company, const QString& fileName)
{
    const QString groupFile = UpdateGroupFileName(m_root);
    // Both paths are made absolute and compared without regard to case, so another spelling of the
    // same path is still caught.
    if (!groupFile.isEmpty() && QFileInfo(fileName).absoluteFilePath().compare(QFileInfo(groupFile).absoluteFilePath(),
                                                                               Qt::CaseInsensitive) == 0) {
        ShowGroupMessage(QStringLiteral("I0000"), 0, QStringLiteral("Valt filnamn är samma som innevarande vantrolprojekt."));
        return false;
    }
    for (const TJuridicalPerson* other : m_companies) {
        if (other != &company && other->SourceFile.toUpper() == fileName.toUpper() &&
            AskGroupQuestion(kQuesFileTaken, other->Name(), company.Name()) != kGroupAnswerYes)
            return false;
    }
    company.SourceFile = fileName;
    // Replaces the kind taken from the dialog filter, so here the file name decides.
    company.SourceKind = FileKindOfName(fileName);
    return true;
}

void TUpdateWithSIEForm::NewFileButtonClick()
{
    const int row = SelectedRow();
    if (row >= int(m_companies.size()))
        return;
    TJuridicalPerson& company = *m_companies[size_t(row)];
    QString fileName;
    // The bureau question comes up only when a bureau is connected and the current source is not a
    // company file; otherwise the local file dialog is used directly.
    const bool local = company.SourceKind == kSourceCompanyFile || !m_bureau.IsConnected() ||
                       AskGroupQuestion(kQuesFromBureau) != kGroupAnswerYes;
    if (local) {
        const quint8 kind = company.SourceKind;
        if (!ChooseImportFile(company, fileName)) {
            company.SourceKind = kind;
            return;
        }
        // 0 marks a file picked locally and 1 one picked from the bureau; FormShow reads this to
        // find children that still use local files.
        company.SourceChosen = 0;
    } else {
        const QString extensions = company.SourceKind == kSourceYearEnd ? QStringLiteral("*.bks")
                                   : company.SourceKind == kSourceGroupFile ? QStringLiteral("*.vtr")
                                                                            : QStringLiteral("*.vtr, *.bks");
        const int yearMonth = company.PeriodEndNumber();
        // ChooseDocument is optional; without it, or when it returns false, the company is left as
        // it was.
        if (!m_bureau.ChooseDocument || !m_bureau.ChooseDocument(company.CompanyId(), extensions, yearMonth, fileName))
            return;
        company.SourceChosen = 1;
    }
    if (!AcceptChosenFile(company, fileName))
        return;
    FillCompanyList();
    UpdateStringGrid->selectRow(qMin(row, UpdateStringGrid->rowCount() - 1));
}

// Runs once, at the first show. For a bureau document it checks whether a child still uses a local
// group or year-end file and, after a yes, searches again and refills the grid. The parent's own
// file is not part of this check.
void TUpdateWithSIEForm::FormShow()
{
    TCompanyList* list = m_root.CompanyList();
    if (list && m_bureau.IsConnected() && list->IsBureauDocument()) {
        bool localFiles = false;
        for (int i = 0; i < list->GetChildCount(); ++i) {
            const TJuridicalPerson* child = list->GetChildCompany(i);
            localFiles = localFiles || (!child->SourceChosen &&
                                        (child->SourceKind == kSourceGroupFile || child->SourceKind == kSourceYearEnd));
        }
        const QString name = m_bureau.RegisterName ? m_bureau.RegisterName() : QString();
        if (localFiles && AskGroupQuestion(0, GetMessageText(kQuesSearchBureau, {name})) == kGroupAnswerYes) {
            m_searchMode = true;
            m_allFound = SearchCompanyFiles(*list, true, m_bureau);
            FillCompanyList();
        }
    }
    if (m_searchMode && !m_allFound)
        ShowGroupMessage(QStringLiteral("I4332"), 156);
}

void TUpdateWithSIEForm::CancelButtonClick()
{
    const bool allChosen = AltComboBox->currentIndex() == kAllCompanies && UpdateAccountsCheckBox->isChecked();
    // Asks before closing only in search mode, when nothing has been updated and the choice is not
    // all companies with balances. A no keeps the dialog open.
    if (!m_updated && !allChosen && m_searchMode && AskGroupQuestion(kQuesNotAllUpdated) != kGroupAnswerYes)
        return;
    if (m_updated)
        GetVnGlo().ParentYearEndFile.clear();
    // Reject does not go through closeEvent, so the widths are saved here as well.
    SaveColumnWidths();
    reject();
}

// Writes the keys that SetupColumns reads. The bureau column has a fixed width and is not stored.
void TUpdateWithSIEForm::SaveColumnWidths()
{
    if (TZOLSettings* settings = TryGetSettingsInstance()) {
        for (int column = 0; column < kUpdateColumnCount; ++column)
            settings->WriteInteger(kUpdateDlgSection, QLatin1String(kUpdateColumns[column].Setting), false,
                                   UpdateStringGrid->columnWidth(column));
    }
}

void TUpdateWithSIEForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        // Set before the call because FormShow may open a question, and a further show event must
        // not start it again.
        m_shown = true;
        FormShow();
    }
}

void TUpdateWithSIEForm::keyPressEvent(QKeyEvent* event)
{
    // Keys on the numeric pad carry KeypadModifier and count as plain; F1 or Escape with Shift,
    // Ctrl or Alt goes to QDialog.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (event->key() == Qt::Key_F1 && plain) {
        THelpSystem::ShowTopic(kUpdateHelpTopic);
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
               AltComboBox->currentIndex() == kSelectedCompany && !m_companies.empty()) {
        UpdateButtonClick();
    } else if (event->key() == Qt::Key_Escape && plain) {
        reject();
    } else {
        QDialog::keyPressEvent(event);
    }
}

void TUpdateWithSIEForm::closeEvent(QCloseEvent* event)
{
    SaveColumnWidths();
    QDialog::closeEvent(event);
}

// Blocks until the dialog closes. The answer comes from Updated and not from exec, because the
// dialog closes through reject even after a successful update.
bool ShowUpdateDialog(IGroupRoot& root, bool searchMode, bool ask, const TCompanyUpdateBureau& bureau)
{
    TUpdateWithSIEForm form(root, searchMode, ask, bureau);
    form.exec();
    return form.Updated();
}

#include "moc_UpdateWithSieForm.cpp"
