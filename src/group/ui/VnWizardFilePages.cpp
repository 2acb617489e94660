/*
 * Lets the user pick company files in the wizard: one page takes the parent's file, the other
 * moves group companies between an available and a chosen grid. On Enter both turn the import kind
 * into a TWizardFileSource and list its files; on Store they copy grid texts into the shared
 * wizard data. Until then the grids alone hold the choice, and a row counts as filled when its
 * file column has text. Enter has to run before FillList, browsing or Store, because it sets the
 * m_source they read.
 */
#include "group/ui/VnWizardFilePages.h"

#include "System/Base/MessageService.h"
#include "group/CompanyFiles.h"
#include "group/CompanyListHooks.h"
#include "group/GroupMessages.h"
#include "group/SrListCollection.h"
#include "group/VnSettings.h"
#include "group/ui/VnWizardData.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The order is shared by the header labels, the text lists of RowTexts and SetRow, and the list
// built in FillGrid; a change here must be made there too.
enum Column { kName = 0, kYear = 1, kOrgNo = 2, kFile = 3, kColumnCount = 4 };

// An empty folder stays empty, since a lone slash would point at the root. "C:/Sie" becomes
// "C:/Sie/", ready for a file name or pattern to be appended.
QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Padding rows have no items at all, so a missing item reads as empty text and the row counts as
// unfilled.
QString Cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

QStringList RowTexts(const QTableWidget* grid, int row)
{
    QStringList texts;
    for (int column = 0; column < kColumnCount; ++column)
        texts << Cell(grid, row, column);
    return texts;
}

void SetRow(QTableWidget* grid, int row, const QStringList& texts)
{
    for (int column = 0; column < kColumnCount; ++column) {
        auto* item = new QTableWidgetItem(texts.value(column));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, column, item);
    }
}

QTableWidget* NewGrid(const QString& name)
{
    auto* grid = new QTableWidget(1, kColumnCount);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setHorizontalHeaderLabels({GroupMessageText(192), GroupMessageText(193), GroupMessageText(10426),
                                     GroupMessageText(227)});
    // The widths are measured from sample text in the grid's own font, with two spaces to spare,
    // so they follow the font size.
    const QFontMetrics metrics(grid->font());
    grid->setColumnWidth(kYear, metrics.horizontalAdvance(QStringLiteral("88888888-888888888  ")));
    grid->setColumnWidth(kOrgNo, metrics.horizontalAdvance(QStringLiteral("888888-88888  ")));
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Fills the grid with the list's files, at least `minRows` rows, the first row current.
void FillGrid(QTableWidget* grid, const TSrListCollection& list, int minRows)
{
    grid->clearContents();
    // A grid with minRows above 1 gets one spare row once the list fills it: with minRows 7, 3
    // files give 7 rows and 7 files give 8. With minRows 1, 5 files give 5 rows and an empty list
    // still gives one.
    grid->setRowCount(list.Count() >= minRows ? list.Count() + (minRows > 1 ? 1 : 0) : minRows);
    for (int row = 0; row < list.Count(); ++row) {
        const TSrListEntry& entry = *list.Entry(row);
        SetRow(grid, row, {entry.Name, entry.FinancialYear, entry.OrgNo, entry.FileName});
    }
    // Even an empty list gets a current row; its file cell is empty, which keeps the parent page's
    // IsValid false.
    grid->setCurrentCell(0, 0);
}

// Joins two message texts, the second chosen by the import kind. Typed-in companies have no file
// list, so kWizardManual throws like an unknown kind; the wizard has to send that kind to the
// manual page instead.
QString KindHeader(int first, quint8 kind)
{
    int second = 0;
    switch (kind) {
    case kWizardSubGroup: second = 172; break;
    case kWizardSie: second = 196; break;
    case kWizardYearEnd: second = 198; break;
    default: throw std::runtime_error("Unknown ChildImportKind in VnWizard.");
    }
    return GroupMessageText(first) + u' ' + GroupMessageText(second);
}

} // namespace

TWizardFileSource TWizardFileSource::ForKind(quint8 kind, bool fromBureau)
{
    TWizardFileSource source;
    // Only year-end and sub-group files can come from the bureau. The parent's kind goes through
    // the same test: 1 equals kWizardSie and is read from a local folder whatever the bureau box
    // says, while 0 equals kWizardSubGroup and follows the box.
    source.FromBureau = fromBureau && (kind == kWizardYearEnd || kind == kWizardSubGroup);
    switch (kind) {
    case kWizardSie:
        source.FromBureau = false;
        source.Folder = WithSlash(GetSieImportFolder(true));
        source.Pattern = QStringLiteral("*.se");
        break;
    case kWizardYearEnd:
        source.Folder = WithSlash(GetYearEndFilesFolder(true));
        source.Pattern = QStringLiteral("*.bks");
        source.AppCode = QStringLiteral("Bk");
        source.LowestVersion = QStringLiteral("2004.4");
        break;
    default:
        source.Folder = WithSlash(GetSaveFolder(true));
        source.Pattern = QStringLiteral("*.vtr");
        source.AppCode = QStringLiteral("Vn");
        break;
    }
    return source;
}

std::unique_ptr<TSrListCollection> TWizardFileSource::List() const
{
    // Override cursors stack in Qt, so both return paths below take off the one set here.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (FromBureau) {
        // The documents carry their full paths; the file column shows them as they are.
        auto list = std::make_unique<TSrListCollection>();
        const TWizardBureauFiles& files = WizardBureauFiles();
        // The function may be unset, and calling an empty std::function throws; the list then
        // simply stays empty.
        if (files.List) {
            for (const TWizardBureauDocument& document : files.List(Pattern, BureauOrgNo, BureauPeriod))
                list->Add(std::make_unique<TSrListEntry>(document.Path, document.OrgNo, document.Name,
                                                         document.FinancialYear, QString()));
        }
        QApplication::restoreOverrideCursor();
        return list;
    }
    auto list = Pattern == u"*.se" ? ListSieFiles(Folder + Pattern)
                                   : ListCompanyFiles(Folder, Pattern, QString(), LowestVersion, AppCode);
    QApplication::restoreOverrideCursor();
    return list;
}

bool TWizardFileSource::Browse()
{
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), GroupMessageText(10382), Folder);
    // Cancelling gives an empty path: Folder keeps its value, and false tells the page not to fill
    // its list again.
    if (chosen.isEmpty())
        return false;
    Folder = WithSlash(chosen);
    // The SIE folder chosen here is the one the next import starts in.
    if (Pattern == u"*.se")
        SetSieImportFolder(Folder);
    return true;
}

// ---- page 1 ----

TVnWizardMotherForm::TVnWizardMotherForm(TVnWizardData& data, QWidget* parent) : TVnWizardPage(data, parent)
{
    auto* layout = new QVBoxLayout(this);
    HeaderLabel = new QLabel;
    PromptLabel = new QLabel;
    layout->addWidget(HeaderLabel);
    layout->addWidget(PromptLabel);
    MotherCompanyStringGrid = NewGrid(QStringLiteral("MotherCompanyStringGrid"));
    layout->addWidget(MotherCompanyStringGrid);
    auto* row = new QHBoxLayout;
    K3CheckBox = new QCheckBox(QStringLiteral("Vantrolredovisning enligt K3"));
    K3CheckBox->setChecked(true);
    BrowseButton = new QPushButton(QStringLiteral("&Bläddra..."));
    BrowseButton->setToolTip(QStringLiteral("Välj ny sökväg till importfilen"));
    row->addWidget(K3CheckBox);
    row->addStretch();
    row->addWidget(BrowseButton);
    layout->addLayout(row);
    PathLabel = new QLabel;
    layout->addWidget(PathLabel);
    connect(BrowseButton, &QPushButton::clicked, this, &TVnWizardMotherForm::BrowseButtonClick);
    // Moving to another row can change IsValid, so the wizard has to look at its Next button
    // again.
    connect(MotherCompanyStringGrid, &QTableWidget::currentCellChanged, this, [this] { Changed(); });
}

void TVnWizardMotherForm::Enter()
{
    HeaderLabel->setText(GroupMessageText(197) + u' ' + GroupMessageText(m_data.MotherImportKind == 1 ? 196 : 172));
    QString prompt = QStringLiteral("Välj fil för moderbolaget för den nya vantrolen i listan nedan");
    if (!m_data.MotherName.isEmpty())
        prompt += QStringLiteral(" (") + m_data.MotherName + QStringLiteral(", ") + m_data.MotherFinancialYear + u')';
    PromptLabel->setText(prompt + u':');
    m_source = TWizardFileSource::ForKind(m_data.MotherImportKind, m_data.MotherFromBureau);
    if (m_source.FromBureau) {
        // The year-end documents of the parent's number, for the year the financial year ends in.
        m_source.Folder.clear();
        m_source.Pattern = QStringLiteral("*.bks");
        // Store writes the chosen row into these same fields, so on a second visit the search goes
        // by the company picked the first time.
        m_source.BureauOrgNo = m_data.MotherOrgNo;
        // Takes year and month of the closing date: "20230101-20231231" gives "20231231", then
        // "202312" and the number 202312. A text without a hyphen has no second section and gives
        // 0.
        m_source.BureauPeriod = m_data.MotherFinancialYear.section(u'-', 1).left(6).toInt();
    }
    BrowseButton->setVisible(!m_source.FromBureau);
    PathLabel->setVisible(!m_source.FromBureau);
    FillList();
}

void TVnWizardMotherForm::FillList()
{
    PathLabel->setText(QStringLiteral("Nuvarande sökväg: ") + m_source.Folder);
    FillGrid(MotherCompanyStringGrid, *m_source.List(), 1);
    // Needed besides the signal from the grid, which stays silent when the current cell was
    // already the first one although the files behind it are new.
    Changed();
}

void TVnWizardMotherForm::BrowseButtonClick()
{
    if (m_source.Browse())
        FillList();
}

bool TVnWizardMotherForm::IsValid() const
{
    const int row = MotherCompanyStringGrid->currentRow();
    return row >= 0 && !Cell(MotherCompanyStringGrid, row, kFile).isEmpty();
}

// Counts on IsValid having held, so that there is a current row with a file. The folder goes in
// front of the file text: "C:/Sie/" and "moder.se" give "C:/Sie/moder.se". For bureau files Enter
// has emptied the folder, and the full path in the cell is kept unchanged.
void TVnWizardMotherForm::Store()
{
    const int row = MotherCompanyStringGrid->currentRow();
    m_data.MotherName = Cell(MotherCompanyStringGrid, row, kName);
    m_data.MotherFinancialYear = Cell(MotherCompanyStringGrid, row, kYear);
    m_data.MotherOrgNo = Cell(MotherCompanyStringGrid, row, kOrgNo).left(TVnWizardData::kOrgNoWidth);
    m_data.MotherFile = m_source.Folder + Cell(MotherCompanyStringGrid, row, kFile);
    m_data.K3 = K3CheckBox->isChecked();
}

// ---- page 4 ----

TVnWizardChildForm::TVnWizardChildForm(TVnWizardData& data, QWidget* parent) : TVnWizardPage(data, parent)
{
    auto* layout = new QVBoxLayout(this);
    HeaderLabel = new QLabel;
    MotherLabel = new QLabel;
    layout->addWidget(HeaderLabel);
    layout->addWidget(MotherLabel);
    auto* grids = new QHBoxLayout;
    auto* chosenColumn = new QVBoxLayout;
    chosenColumn->addWidget(new QLabel(QStringLiteral("Valda vantrolföretag:")));
    SelectedCompaniesStringGrid = NewGrid(QStringLiteral("SelectedCompaniesStringGrid"));
    chosenColumn->addWidget(SelectedCompaniesStringGrid);
    auto* buttons = new QVBoxLayout;
    AddButton = new QPushButton(QStringLiteral("<< &Lägg till"));
    RemoveButton = new QPushButton(QStringLiteral("&Ta bort >>"));
    buttons->addStretch();
    buttons->addWidget(AddButton);
    buttons->addWidget(RemoveButton);
    buttons->addStretch();
    auto* availableColumn = new QVBoxLayout;
    availableColumn->addWidget(new QLabel(QStringLiteral("Tillgängliga företag:")));
    AvailableCompaniesStringGrid = NewGrid(QStringLiteral("AvailableCompaniesStringGrid"));
    availableColumn->addWidget(AvailableCompaniesStringGrid);
    grids->addLayout(chosenColumn);
    grids->addLayout(buttons);
    grids->addLayout(availableColumn);
    layout->addLayout(grids);
    auto* row = new QHBoxLayout;
    K3CheckBox = new QCheckBox(QStringLiteral("Dessa dotterbolag ska ha förvärvsanalys enligt K3"));
    BrowseButton = new QPushButton(QStringLiteral("&Bläddra..."));
    BrowseButton->setToolTip(QStringLiteral("Välj ny sökväg till importfilen"));
    row->addWidget(K3CheckBox);
    row->addStretch();
    row->addWidget(BrowseButton);
    layout->addLayout(row);
    PathLabel = new QLabel;
    layout->addWidget(PathLabel);
    // NewGrid makes a single row; this brings the chosen grid to its minimum height.
    ClearChosen();
    connect(AddButton, &QPushButton::clicked, this, &TVnWizardChildForm::AddButtonClick);
    connect(RemoveButton, &QPushButton::clicked, this, &TVnWizardChildForm::RemoveButtonClick);
    connect(BrowseButton, &QPushButton::clicked, this, &TVnWizardChildForm::BrowseButtonClick);
    // A double-click makes its row the current one first, so the button handlers, which work on
    // the current row, serve here as well.
    connect(AvailableCompaniesStringGrid, &QTableWidget::cellDoubleClicked, this, &TVnWizardChildForm::AddButtonClick);
    connect(SelectedCompaniesStringGrid, &QTableWidget::cellDoubleClicked, this, &TVnWizardChildForm::RemoveButtonClick);
}

void TVnWizardChildForm::Enter()
{
    HeaderLabel->setText(KindHeader(194, m_data.ChildImportKind));
    MotherLabel->setText(QStringLiteral("Moderbolag: ") + m_data.MotherName + QStringLiteral("   Räkenskapsår: ") +
                         m_data.MotherFinancialYear + QStringLiteral("   Org.nr: ") + m_data.MotherOrgNo);
    K3CheckBox->setVisible(m_data.K3);
    // Set anew on each visit: clearing the box for one batch of companies does not carry over to
    // the next.
    K3CheckBox->setChecked(m_data.K3);
    m_source = TWizardFileSource::ForKind(m_data.ChildImportKind, m_data.ChildFromBureau);
    if (m_source.FromBureau)
        m_source.Folder.clear();
    BrowseButton->setVisible(!m_source.FromBureau);
    PathLabel->setVisible(!m_source.FromBureau);
    FillList();
    AvailableCompaniesStringGrid->setFocus();
}

void TVnWizardChildForm::FillList()
{
    PathLabel->setText(QStringLiteral("Nuvarande sökväg: ") + m_source.Folder);
    std::unique_ptr<TSrListCollection> list = m_source.List();
    // The parent's own files and those of companies already chosen are not offered.
    for (int i = list->Count() - 1; i >= 0; --i) {
        // The loop runs from the end, so dropping an entry leaves the indexes still to be visited
        // unchanged. The reference points into the entry and must not be used after AtFree.
        const QString& orgNo = list->Entry(i)->OrgNo;
        if (orgNo == m_data.MotherOrgNo || m_data.HasChildWithOrgNo(orgNo))
            list->AtFree(i);
    }
    FillGrid(AvailableCompaniesStringGrid, *list, kMinRows);
    Changed();
}

void TVnWizardChildForm::BrowseButtonClick()
{
    if (m_source.Browse())
        FillList();
}

// The grid is padded with empty rows, so its row count says nothing about the choice; only rows
// with a file are counted.
int TVnWizardChildForm::ChosenCount() const
{
    int count = 0;
    for (int row = 0; row < SelectedCompaniesStringGrid->rowCount(); ++row)
        count += Cell(SelectedCompaniesStringGrid, row, kFile).isEmpty() ? 0 : 1;
    return count;
}

bool TVnWizardChildForm::IsValid() const
{
    return ChosenCount() > 0;
}

void TVnWizardChildForm::ClearChosen()
{
    SelectedCompaniesStringGrid->clearContents();
    SelectedCompaniesStringGrid->setRowCount(kMinRows);
    Changed();
}

// Drops the choice whichever way the page is left. After Next the companies are already in the
// wizard data; after Previous they are gone and must be picked again. Nothing is moved back to the
// available grid, because Enter fills that one afresh.
void TVnWizardChildForm::Leave()
{
    ClearChosen();
}

void TVnWizardChildForm::AddButtonClick()
{
    const int row = AvailableCompaniesStringGrid->currentRow();
    if (row < 0 || Cell(AvailableCompaniesStringGrid, row, kFile).isEmpty())
        return;
    const QString orgNo = Cell(AvailableCompaniesStringGrid, row, kOrgNo);
    // FillList leaves out only companies already stored in the wizard data. After browsing, the
    // available grid can therefore show one that sits in the chosen grid but is not stored yet,
    // and this loop catches it by its number.
    for (int chosen = 0; chosen < SelectedCompaniesStringGrid->rowCount(); ++chosen) {
        if (!Cell(SelectedCompaniesStringGrid, chosen, kFile).isEmpty() &&
            Cell(SelectedCompaniesStringGrid, chosen, kOrgNo) == orgNo) {
            ShowGroupMessage(QStringLiteral("I3700"), 77, orgNo);
            return;
        }
    }
    MoveRow(AvailableCompaniesStringGrid, SelectedCompaniesStringGrid, true);
}

void TVnWizardChildForm::RemoveButtonClick()
{
    const int row = SelectedCompaniesStringGrid->currentRow();
    if (row < 0 || Cell(SelectedCompaniesStringGrid, row, kFile).isEmpty())
        return;
    MoveRow(SelectedCompaniesStringGrid, AvailableCompaniesStringGrid, false);
}

// Both callers have checked that the current row of the source grid holds a file; without a
// current row the index would be -1.
void TVnWizardChildForm::MoveRow(QTableWidget* from, QTableWidget* to, bool intoChosen)
{
    const int row = from->currentRow();
    // Copied before the row is removed, since removeRow deletes the items that hold the texts.
    QStringList texts = RowTexts(from, row);
    // The chosen list holds full paths; a row moved back keeps its path, and adding it again
    // must not put the folder in front a second time.
    if (intoChosen && !texts.at(kFile).contains(u'/'))
        texts[kFile] = m_source.Folder + texts.at(kFile);
    from->removeRow(row);
    if (from->rowCount() < kMinRows)
        from->setRowCount(kMinRows);
    // Finds the place by name: the scan stops at the first empty row or the first greater name, so
    // equal names keep their order of arrival. With "Alfa" and "Gamma" in the grid, "Beta" goes in
    // at row 1. The comparison is case-sensitive, which puts "alfa" after "Gamma".
    int at = 0;
    while (at < to->rowCount() && !Cell(to, at, kFile).isEmpty() && Cell(to, at, kName) <= texts.at(kName))
        ++at;
    to->insertRow(at);
    SetRow(to, at, texts);
    // Seven rows at least, and no empty row beyond them.
    while (to->rowCount() > kMinRows && Cell(to, to->rowCount() - 1, kFile).isEmpty())
        to->removeRow(to->rowCount() - 1);
    // The selection stays at the same height, so repeated clicks move one company after another.
    // Taking row 8, the last of 9, leaves 8 rows and selects row 7.
    from->setCurrentCell(qMin(row, from->rowCount() - 1), 0);
    Changed();
}

void TVnWizardChildForm::Store()
{
    for (int row = 0; row < SelectedCompaniesStringGrid->rowCount(); ++row) {
        const QStringList texts = RowTexts(SelectedCompaniesStringGrid, row);
        // Skips the padding rows and a company whose number is stored already, also one added
        // earlier in this same loop.
        if (texts.at(kFile).isEmpty() || m_data.HasChildWithOrgNo(texts.at(kOrgNo)))
            continue;
        auto child = std::make_unique<TCompany>();
        child->Kind = m_data.ChildImportKind;
        // A file without a company name is shown under its file text, so the company does not end
        // up nameless.
        child->Name = texts.at(kName).isEmpty() ? texts.at(kFile) : texts.at(kName);
        child->FinancialYear = texts.at(kYear);
        child->OrgNo = texts.at(kOrgNo);
        child->File = texts.at(kFile);
        child->FromBureau = m_data.ChildFromBureau;
        // A bureau path is split in two: "K:/Docs/dotter.bks" gives the file "dotter.bks" and the
        // folder "K:/Docs/", which ChosenFiles joins again. A local file keeps its full path in
        // File, with Folder empty.
        if (child->FromBureau) {
            const QFileInfo file(texts.at(kFile));
            child->File = file.fileName();
            child->Folder = file.path() + u'/';
        }
        // The box alone is not enough: in a group without K3 it is hidden, and no company may be
        // marked.
        child->K3 = m_data.K3 && K3CheckBox->isChecked();
        m_data.AddChild(std::move(child));
    }
}

#include "moc_VnWizardFilePages.cpp"
