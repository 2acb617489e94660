/*
 * Lists client documents in a table and lets the user filter, search, open, delete or redescribe
 * them, with the caller's callbacks supplying the data and most commands. SelectFileInfo creates
 * the form, Setup binds it to the settings and runs the first Fill, and the chosen entry is copied
 * out after exec. Fill(true) fetches a new list into m_fileList, while Fill(false) filters the one
 * already held. Each row stores its index in that list, which is how selection, actions and
 * searches find their entry again. Setup must come before the form is shown, because the controls
 * depend on the mode.
 */
#include "clientregister/ui/FileSelectionDlg.h"

#include "System/Base/DateTimeValue.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ui/Edit.h"
#include "clientregister/VorakConnection.h"
#include "clientregister/ui/ChangePathForm.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/SystemErrorText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The values double as column numbers in ListView and as positions in kClientDocColumns, so both
// must keep the same order.
enum ClientDocColumn { kColFileName, kColDate, kColDescription, kColFinancialYear, kColOrgNo, kColPath, kColCreatedBy, kColClientNo };

// The tag is weighed by TagFits against the mask of the current mode to decide whether the column
// is shown. The width is a starting value that Fill may increase.
struct ClientDocColumnDef
{
    const char* caption;
    int tag;
    int width;
};
const ClientDocColumnDef kClientDocColumns[] = {
    {"Filename", 255, 200},  {"Date", 255, 70},  {"Description", 255, 160}, {"Financial year", 3, 150},
    {"Org. reg. no", 255, 80}, {"Path", 254, 200}, {"Created by", 255, 68},  {"Client no", 255, 80},
};

const char* const kClientDocTag = "vnTag";
// Holds the entry's index in m_fileList. The table sorts its rows, so a row's position says
// nothing about which entry it shows.
constexpr int kClientDocEntryRole = Qt::UserRole + 1;

void ClientDocSetTag(QObject* object, int tag)
{
    object->setProperty(kClientDocTag, tag);
}

int ClientDocTag(const QObject* object)
{
    // An object that was never tagged has no such property, and the invalid variant converts to 0.
    return object->property(kClientDocTag).toInt();
}

// The name part and the folder part (with its delimiter) of a path written with "/" or "\".
QString ClientDocNamePart(const QString& path)
{
    // The later of the two delimiters wins, so mixed paths work: in "C:\docs/a.doc" they stand at
    // 2 and 7, the name is "a.doc" and the folder "C:\docs/". Without a delimiter cut is -1, which
    // makes the name the whole text and the folder empty.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString ClientDocFolderPart(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.left(cut + 1);
}

// A description is one line of the file's metadata: line breaks and other control characters a
// paste brought become blanks, and blanks at its ends go.
QString ClientDocOneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        // Each control character becomes its own blank, so a pasted "a", CR, LF, "b" ends up with
        // two blanks between the letters. Only the ends are trimmed.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    return line.trimmed();
}

// Enabling goes along with showing, so a hidden control cannot take focus or react to a shortcut.
void ClientDocShow(QWidget* widget, bool visible)
{
    widget->setVisible(visible);
    widget->setEnabled(visible);
}

} // namespace

TFileSelectionForm::TFileSelectionForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FileSelectionForm"));
    setWindowTitle(QStringLiteral("List of client documents"));
    BuildControls();
    resize(860, 520);
}

TFileSelectionForm::~TFileSelectionForm()
{
    // The edits are child widgets, which the base destructor deletes after this class's own
    // members are gone. An edit that lost focus at that point could emit editingFinished, whose
    // handler runs Fill on those members, so the edits are dealt with while the object is still
    // whole.
    DisconnectEditsFrom(*this);
}

// Maps a mode to the single bit its controls, columns and actions are matched with. Modes 1 and 5
// share bit 2. An unknown mode gives 0. The common tag 62 is 2 + 4 + 8 + 16 + 32, the sum of the
// bits given out here.
int TFileSelectionForm::ModeMask(unsigned char mode)
{
    switch (mode) {
    case 0: return 8;
    case 1:
    case 5: return 2;
    case 2: return 32;
    case 3: return 16;
    case 4: return 4;
    default: return 0;
    }
}

QAction* TFileSelectionForm::MakeAction(const char* name, const QString& caption, int tag)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    ClientDocSetTag(action, tag);
    // Adding the action to the form lets its shortcut work and puts it in actions(), the list
    // SetupActionVisibility walks.
    addAction(action);
    return action;
}

void TFileSelectionForm::BuildControls()
{
    // The actions come first because BuildButtonRow reads their texts and connects to them;
    // ConnectActions runs last because it needs the table and the outline too.
    OpenAction = MakeAction("OpenAction", QStringLiteral("Open"), 62);
    DeleteAction = MakeAction("DeleteAction", QStringLiteral("Delete"), 62);
    DeleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
    DeleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ChangeDescriptionAction = MakeAction("ChangeDescriptionAction", QStringLiteral("Change description"), 62);
    ConvertAllAction = MakeAction("ConvertAllAction", QStringLiteral("Convert all"), 4);
    EmailAction = MakeAction("EmailAction", QStringLiteral("E-mail"), 26);
    AnalysisReportAction = MakeAction("AnalysisReportAction", QStringLiteral("Analysis report"), 4);
    ClearAction = MakeAction("ClearAction", QStringLiteral("Clear field"), 0);
    OpenSingleFormAction = MakeAction("OpenSingleFormAction", QStringLiteral("Copy form"), 62);
    PrintAction = MakeAction("PrintAction", QStringLiteral("Print"), 62);
    ChangePathAction = MakeAction("ChangePathAction", QStringLiteral("Change path..."), 62);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildFilterArea());

    auto* middle = new QHBoxLayout;
    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setRootIsDecorated(false);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList captions;
    for (const ClientDocColumnDef& column : kClientDocColumns)
        captions << QLatin1String(column.caption);
    ListView->setHeaderLabels(captions);
    for (int i = 0; i < int(std::size(kClientDocColumns)); ++i)
        ListView->setColumnWidth(i, kClientDocColumns[i].width);
    // Sorting stays on while Fill adds rows, so each row goes straight to its sorted place rather
    // than to the end.
    ListView->setSortingEnabled(true);
    ListView->sortByColumn(kColFileName, Qt::AscendingOrder);
    middle->addWidget(ListView, 1);

    FileContentPanel = new QWidget(this);
    FileContentPanel->setObjectName(QStringLiteral("FileContentPanel"));
    auto* panelLayout = new QVBoxLayout(FileContentPanel);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel(QStringLiteral("File version:"), FileContentPanel));
    VisualVersionLabel = new QLabel(FileContentPanel);
    versionRow->addWidget(VisualVersionLabel, 1);
    panelLayout->addLayout(versionRow);
    FileContentOutline = new QTreeWidget(FileContentPanel);
    FileContentOutline->setHeaderHidden(true);
    panelLayout->addWidget(FileContentOutline, 1);
    FileContentPanel->setFixedWidth(220);
    middle->addWidget(FileContentPanel);
    layout->addLayout(middle, 1);
    NumberOfFilesLabel = new QLabel(this);
    NumberOfFilesLabel->setObjectName(QStringLiteral("NumberOfFilesLabel"));
    layout->addWidget(NumberOfFilesLabel);

    layout->addWidget(BuildButtonRow());

    ConnectActions();
}

void TFileSelectionForm::ConnectActions()
{
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, &TFileSelectionForm::RowChanged);
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { OpenExecute(); });
    connect(OpenAction, &QAction::triggered, this, &TFileSelectionForm::OpenExecute);
    connect(DeleteAction, &QAction::triggered, this, &TFileSelectionForm::DeleteExecute);
    connect(ChangePathAction, &QAction::triggered, this, &TFileSelectionForm::ChangePathExecute);
    connect(ChangeDescriptionAction, &QAction::triggered, this, &TFileSelectionForm::ChangeDescriptionExecute);
    // Conversion may change the files behind the rows, so the list is fetched anew afterwards.
    connect(ConvertAllAction, &QAction::triggered, this, [this] {
        if (m_settings && m_settings->OnConvertAll)
            m_settings->OnConvertAll();
        Fill(true);
    });
    connect(EmailAction, &QAction::triggered, this, [this] {
        // m_settings needs no test of its own here: rows exist only after a Fill, and Fill does
        // nothing without settings.
        if (const TZolFileInfo* entry = SelectedRowEntry(); entry && m_settings->OnEmail)
            m_settings->OnEmail(entry->FileName);
    });
    connect(AnalysisReportAction, &QAction::triggered, this, [this] {
        if (!m_settings || !m_settings->OnAnalysisReport)
            return;
        QStringList names;
        // The names follow the order on screen and cover just the rows that passed the filters.
        // The stored index leads from each row back to its entry.
        for (int i = 0; i < ListView->topLevelItemCount(); ++i)
            names << (*m_fileList)[size_t(ListView->topLevelItem(i)->data(0, kClientDocEntryRole).toInt())]->FileName;
        m_settings->OnAnalysisReport(names);
        Fill(true);
    });
    connect(OpenSingleFormAction, &QAction::triggered, this, [this] {
        const TZolFileInfo* entry = SelectedRowEntry();
        // With no form chosen in the outline node is null, and the callback gets an empty form
        // name along with the file and version.
        const QTreeWidgetItem* node = FileContentOutline->currentItem();
        if (entry && m_settings->OnCopyForm)
            m_settings->OnCopyForm(entry->FileName, node ? node->text(0) : QString(), VisualVersionLabel->text());
    });
    // Going through the action means a double click does nothing while the action is disabled,
    // just as with the button.
    connect(FileContentOutline, &QTreeWidget::itemDoubleClicked, OpenSingleFormAction, &QAction::trigger);
    connect(PrintAction, &QAction::triggered, this, [this] {
        if (m_settings && m_settings->OnPrint)
            m_settings->OnPrint(ListView);
    });
}

QWidget* TFileSelectionForm::BuildFilterArea()
{
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);

    SearchTextLabel = new QLabel(QStringLiteral("Search text:"), area);
    SearchTextEdit = new QLineEdit(area);
    SearchTextEdit->setObjectName(QStringLiteral("SearchTextEdit"));
    SearchTextLabel->setBuddy(SearchTextEdit);
    FindSpeedButton = new QToolButton(area);
    FindSpeedButton->setObjectName(QStringLiteral("FindSpeedButton"));
    FindSpeedButton->setText(QStringLiteral("Find"));
    FindSpeedButton->setAutoRaise(true);
    FindSpeedButton->setEnabled(false);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(SearchTextLabel);
    searchRow->addWidget(SearchTextEdit, 1);
    searchRow->addWidget(FindSpeedButton);
    grid->addLayout(searchRow, 0, 0);

    TypeOfFileLabel = new QLabel(QStringLiteral("Type of file:"), area);
    FileExtentionComboBox = new QComboBox(area);
    FileExtentionComboBox->setObjectName(QStringLiteral("FileExtentionComboBox"));
    TypeOfFileLabel->setBuddy(FileExtentionComboBox);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(TypeOfFileLabel);
    typeRow->addWidget(FileExtentionComboBox, 1);
    grid->addLayout(typeRow, 0, 1);

    FilterRadioGroup = new QGroupBox(QStringLiteral("Filter"), area);
    FilterRadioGroup->setObjectName(QStringLiteral("FilterRadioGroup"));
    // The layout belongs to the group box from construction. It stays empty until SetupNewListMode
    // fetches it with layout() and adds the radio buttons.
    new QHBoxLayout(FilterRadioGroup);
    grid->addWidget(FilterRadioGroup, 1, 0);

    OnlyShowFilesWithFormXXLabel = new QLabel(QStringLiteral("Only show files with form:"), area);
    OnlyShowFilesWithFormXXEdit = new QLineEdit(area);
    OnlyShowFilesWithFormXXEdit->setToolTip(
        QStringLiteral("Please observe that this filtering might be slow if many projects are involved."));
    OnlyShowFilesWithAdminIdLabel = new QLabel(QStringLiteral("Only show files created by:"), area);
    OnlyShowFilesWithAdminIdEdit = new QLineEdit(area);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(OnlyShowFilesWithFormXXLabel);
    filterRow->addWidget(OnlyShowFilesWithFormXXEdit);
    filterRow->addWidget(OnlyShowFilesWithAdminIdLabel);
    filterRow->addWidget(OnlyShowFilesWithAdminIdEdit);
    grid->addLayout(filterRow, 2, 0, 1, 2);

    OnlyShowFilesWithAHCheckBox = new QCheckBox(QStringLiteral("Only show files with stock handling"), area);
    K3CheckBox = new QCheckBox(QStringLiteral("Show only files in K3"), area);
    YearGroupBox = new QGroupBox(QStringLiteral(" Year "), area);
    auto* yearLayout = new QHBoxLayout(YearGroupBox);
    PresentYearRadioButton = new QRadioButton(QStringLiteral("Current"), YearGroupBox);
    PresentYearRadioButton->setChecked(true);
    PreviousYearRadioButton = new QRadioButton(QStringLiteral("Previous"), YearGroupBox);
    yearLayout->addWidget(PresentYearRadioButton);
    yearLayout->addWidget(PreviousYearRadioButton);

    FinancialYearEndYearLabel = new QLabel(QStringLiteral("Financial year, end year:"), area);
    FinancialYearEndYearComboBox = new QComboBox(area);
    FinancialYearEndYearComboBox->setObjectName(QStringLiteral("FinancialYearEndYearComboBox"));
    FinancialYearEndDateLabel = new QLabel(QStringLiteral("month:"), area);
    FinancialYearEndDateComboBox = new QComboBox(area);
    FinancialYearEndDateComboBox->setObjectName(QStringLiteral("FinancialYearEndDateComboBox"));
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(OnlyShowFilesWithAHCheckBox);
    periodRow->addWidget(K3CheckBox);
    periodRow->addWidget(YearGroupBox);
    periodRow->addWidget(FinancialYearEndYearLabel);
    periodRow->addWidget(FinancialYearEndYearComboBox);
    periodRow->addWidget(FinancialYearEndDateLabel);
    periodRow->addWidget(FinancialYearEndDateComboBox);
    periodRow->addStretch(1);
    grid->addLayout(periodRow, 1, 1);

    TagFilterControls();

    ConnectFilterControls();
    return area;
}

// The tags that pick, per mode, which filter controls are offered.
void TFileSelectionForm::TagFilterControls()
{
    // The search field and its button are missing from this table, so the mode does not hide them.
    // A tag is a sum of bits, for example 42 = 32 + 8 + 2 and 10 = 8 + 2; SetupControlVisibility
    // reads them back and then applies further conditions for some of the controls.
    const std::pair<QWidget*, int> tags[] = {
        {FilterRadioGroup, 62}, {TypeOfFileLabel, 255}, {FileExtentionComboBox, 62},
        {OnlyShowFilesWithFormXXLabel, 247}, {OnlyShowFilesWithFormXXEdit, 62}, {OnlyShowFilesWithAdminIdLabel, 255},
        {OnlyShowFilesWithAdminIdEdit, 62}, {OnlyShowFilesWithAHCheckBox, 4}, {K3CheckBox, 32}, {YearGroupBox, 4},
        {PresentYearRadioButton, 4}, {PreviousYearRadioButton, 4}, {FinancialYearEndYearLabel, 42},
        {FinancialYearEndYearComboBox, 43}, {FinancialYearEndDateLabel, 10}, {FinancialYearEndDateComboBox, 43}};
    for (const auto& [widget, tag] : tags)
        ClientDocSetTag(widget, tag);
}

void TFileSelectionForm::ConnectFilterControls()
{
    connect(SearchTextEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // In new list mode an empty search still makes sense because it goes out as a query for
        // the list; elsewhere there would be nothing to look for in the rows.
        FindSpeedButton->setEnabled(!text.isEmpty() || m_newListMode);
    });
    connect(SearchTextEdit, &QLineEdit::returnPressed, this, &TFileSelectionForm::Search);
    connect(FindSpeedButton, &QToolButton::clicked, this, &TFileSelectionForm::Search);
    // The extension is an argument of the fetch, so a new type needs a reload. The activated
    // signal comes from user choices and not from setCurrentIndex, so Setup can fill the box
    // without starting a Fill.
    connect(FileExtentionComboBox, &QComboBox::activated, this, [this] { Fill(true); });
    // When OnFilterYear is set, the period is judged entry by entry in EntryShown and the held
    // list will do. Without it the period is part of the fetch, and the list must be loaded again.
    const auto periodChanged = [this] {
        if (m_settings)
            Fill(!m_settings->OnFilterYear);
    };
    connect(FinancialYearEndYearComboBox, &QComboBox::activated, this, periodChanged);
    connect(FinancialYearEndDateComboBox, &QComboBox::activated, this, periodChanged);
    connect(PresentYearRadioButton, &QRadioButton::clicked, this, periodChanged);
    connect(PreviousYearRadioButton, &QRadioButton::clicked, this, periodChanged);
    connect(OnlyShowFilesWithAHCheckBox, &QCheckBox::clicked, this, [this] { Fill(false); });
    connect(K3CheckBox, &QCheckBox::clicked, this, [this] { Fill(false); });
    for (QLineEdit* edit : {OnlyShowFilesWithFormXXEdit, OnlyShowFilesWithAdminIdEdit}) {
        // editingFinished comes on Enter and on loss of focus. Form and creator are tested per
        // entry in EntryShown, so no reload is needed.
        connect(edit, &QLineEdit::editingFinished, this, [this] { Fill(false); });
    }
}

QWidget* TFileSelectionForm::BuildButtonRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const std::pair<const char*, QAction*> tagged[] = {
        {"OpenButton", OpenAction},         {"DeleteFileButton", DeleteAction},
        {"ChangeTextButton", ChangeDescriptionAction}, {"ConvertAllButton", ConvertAllAction},
        {"EmailButton", EmailAction},       {"VPAnalysReportButton", AnalysisReportAction},
        {"ChangePathButton", ChangePathAction}};
    for (const auto& [name, action] : tagged) {
        auto* button = new QPushButton(action->text(), row);
        button->setObjectName(QLatin1String(name));
        // In a dialog an auto-default button can be clicked by Enter. Turning that off leaves
        // Enter to keyPressEvent, which decides by the focused field.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        m_actionButtons.append({button, action});
        layout->addWidget(button);
    }
    layout->addStretch(1);
    OpenSingleButton = new QPushButton(OpenSingleFormAction->text(), row);
    OpenSingleButton->setObjectName(QStringLiteral("OpenSingleButton"));
    connect(OpenSingleButton, &QPushButton::clicked, OpenSingleFormAction, &QAction::trigger);
    m_actionButtons.append({OpenSingleButton, OpenSingleFormAction});
    PrintButton = new QPushButton(PrintAction->text(), row);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    connect(PrintButton, &QPushButton::clicked, PrintAction, &QAction::trigger);
    CloseButton = new QPushButton(QStringLiteral("Close"), row);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* button : {OpenSingleButton, PrintButton, CloseButton}) {
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    layout->addWidget(new QSizeGrip(row), 0, Qt::AlignBottom | Qt::AlignRight);
    // Each button mirrors its action, so the rest of the form sets state on the action alone. The
    // print and close buttons are not in m_actionButtons and do not follow this way. The captures
    // copy the pointers because a structured binding is no ordinary variable to capture, and the
    // button as context ends the connection when it is deleted.
    for (const auto& [button, action] : m_actionButtons) {
        connect(action, &QAction::changed, button, [button = button, action = action] {
            button->setVisible(action->isVisible());
            button->setEnabled(action->isEnabled());
        });
    }
    return row;
}

void TFileSelectionForm::Setup(TFileSelectionSettings& settings)
{
    // A pointer is kept, not a copy, so the settings must outlive the form. ChangePathExecute also
    // writes the new path back through it.
    m_settings = &settings;
    m_fileList = std::make_unique<TZolFileInfoList>();
    m_selectedEntry = TZolFileInfo();
    TVorakConnection* connection = VorakConnection();
    // Needs both settings flags, a connection and the bureau's feature switch. The result changes
    // what Fill sends, what Search does and whether the Mine/Office/All buttons exist.
    m_newListMode = settings.UseClientRegister && settings.UseNewBureauList && connection
                    && connection->IsBureauFeatureEnabled(QStringLiteral("ShowNewTolmaForteckning"));
    m_userId = connection ? connection->GetUserId(TTiVorakProtoConnection::GetUserName()) : QString();

    // The types are filled in before SetupControlVisibility, which shows and enables this box by
    // its number of items. Clearing first keeps an earlier setup's types from piling up.
    FileExtentionComboBox->clear();
    FileExtentionComboBox->addItems(settings.Extensions);
    FileExtentionComboBox->setCurrentIndex(settings.ExtensionIndex);
    if (!settings.Caption.isEmpty())
        setWindowTitle(settings.Caption);

    SetupActionVisibility();
    SetupControlVisibility();
    SetupYearAndMonthLists();
    // Arrangement: the layouts close the gaps of hidden controls. The K3 box only ever takes the
    // stock box's place and is then hidden too.
    K3CheckBox->setVisible(false);
    K3CheckBox->setEnabled(false);
    if (settings.OnShowFileContent) {
        FileContentPanel->setVisible(true);
        VisualVersionLabel->clear();
    } else {
        FileContentPanel->setVisible(false);
        // The action is hidden as well as its button, because UpdateActions enables it only while
        // it is visible and the button copies the action's state on each change.
        OpenSingleFormAction->setVisible(false);
        OpenSingleButton->setVisible(false);
    }
    PrintButton->setVisible(false);
    // The filter buttons must exist before the first Fill, since FilterKind reads the checked one
    // for the query.
    if (m_newListMode)
        SetupNewListMode();
    Fill(true);
    if (m_newListMode)
        SearchTextEdit->setPlaceholderText(QStringLiteral("State search critiera"));
}

void TFileSelectionForm::SetupActionVisibility()
{
    const int mask = ModeMask(m_settings->Mode);
    // Starts from the tag and then takes away what the settings rule out: e-mail without its
    // callback, and path, conversion and deletion for documents kept in the client register.
    for (QAction* action : actions()) {
        bool visible = TagFits(ClientDocTag(action), mask);
        if (action == EmailAction)
            visible = visible && bool(m_settings->OnEmail);
        if (action == ChangePathAction || action == ConvertAllAction || action == DeleteAction)
            visible = visible && !m_settings->UseClientRegister;
        if (action == ClearAction)
            visible = false;
        action->setVisible(visible);
        action->setEnabled(visible);
    }
    // An action emits changed only when its state really changes, so the buttons are set directly
    // here too. Otherwise one whose action already had the right state could keep its old look.
    for (const auto& [button, action] : m_actionButtons) {
        button->setVisible(action->isVisible());
        button->setEnabled(action->isEnabled());
    }
    // A greyed command says why: the register's documents get their descriptions there.
    const QString reason = m_settings->OnChangeDescription || !m_settings->UseClientRegister
                               ? QString()
                               : QStringLiteral("Beskrivelsen endres i klientregisteret");
    ChangeDescriptionAction->setToolTip(reason);
    if (QWidget* button = ActionButton(ChangeDescriptionAction))
        button->setToolTip(reason);
}

QWidget* TFileSelectionForm::ActionButton(const QAction* action) const
{
    for (const auto& [button, buttonAction] : m_actionButtons) {
        if (buttonAction == action)
            return button;
    }
    return nullptr;
}

void TFileSelectionForm::SetupControlVisibility()
{
    const int mask = ModeMask(m_settings->Mode);
    for (int i = 0; i < int(std::size(kClientDocColumns)); ++i) {
        // Documents from the client register show no folder: the column is hidden here, and AddRow
        // leaves its text empty.
        const bool hidden = !TagFits(kClientDocColumns[i].tag, mask)
                            || (i == kColPath && m_settings->UseClientRegister);
        ListView->setColumnHidden(i, hidden);
    }
    if (m_settings->UseClientRegister)
        ListView->setColumnWidth(kColClientNo, 70);
    const bool formFilter = bool(m_settings->OnFilterFormAndCreator);
    const auto fits = [mask](QWidget* widget) { return TagFits(ClientDocTag(widget), mask); };
    for (QWidget* widget : std::initializer_list<QWidget*>{OnlyShowFilesWithFormXXLabel, OnlyShowFilesWithFormXXEdit})
        ClientDocShow(widget, fits(widget) && formFilter);
    // The creator filter needs the same callback as the form filter, but is not offered for the
    // client register.
    for (QWidget* widget : std::initializer_list<QWidget*>{OnlyShowFilesWithAdminIdLabel, OnlyShowFilesWithAdminIdEdit})
        ClientDocShow(widget, fits(widget) && formFilter && !m_settings->UseClientRegister);
    ClientDocShow(OnlyShowFilesWithAHCheckBox,
                  fits(OnlyShowFilesWithAHCheckBox) && bool(m_settings->OnFilterStockHandling));
    for (QWidget* widget : std::initializer_list<QWidget*>{YearGroupBox, PresentYearRadioButton,
                                                           PreviousYearRadioButton, FinancialYearEndYearLabel,
                                                           FinancialYearEndYearComboBox, FinancialYearEndDateLabel,
                                                           FinancialYearEndDateComboBox, K3CheckBox})
        ClientDocShow(widget, fits(widget));
    ClientDocShow(FilterRadioGroup, fits(FilterRadioGroup) && m_newListMode);
    // With one type the box shows it greyed, as there is nothing to choose; with none, both box
    // and label disappear.
    FileExtentionComboBox->setVisible(FileExtentionComboBox->count() > 0);
    FileExtentionComboBox->setEnabled(FileExtentionComboBox->count() > 1);
    TypeOfFileLabel->setVisible(FileExtentionComboBox->count() > 0);
    TypeOfFileLabel->setEnabled(FileExtentionComboBox->count() > 1);
}

void TFileSelectionForm::SetupYearAndMonthLists()
{
    const int currentYear = vn::CurrentDate().year();
    FinancialYearEndYearComboBox->clear();
    // "All years" takes index 0, so the years follow from index 1, from the current one back ten
    // years: twelve items in all. CurrentPeriod relies on this order to turn an index back into a
    // year.
    FinancialYearEndYearComboBox->addItem(QStringLiteral("All years"));
    for (int year = currentYear; year >= currentYear - 10; --year)
        FinancialYearEndYearComboBox->addItem(QString::number(year));
    // YearMonth packs year * 100 + month. If the current year is 2024, 202203 gives year 2022 and
    // index 2024 - 2022 + 1 = 3, with month 3 below. A year older than the list lands on the last
    // item, one past the current year on "All years".
    const int year = m_settings->YearMonth / 100;
    const int lastYear = FinancialYearEndYearComboBox->count() - 1;
    FinancialYearEndYearComboBox->setCurrentIndex(year == 0 ? 0 : std::clamp(currentYear - year + 1, 0, lastYear));

    FinancialYearEndDateComboBox->clear();
    FinancialYearEndDateComboBox->addItem(QStringLiteral("All months"));
    // Index 0 means "All months", so a month's number is its index. Some languages write month
    // names in lower case, hence the capital put on the first letter.
    for (const QString& name : vn::FormatSettings::Current().LongMonthNames)
        FinancialYearEndDateComboBox->addItem(name.left(1).toUpper() + name.mid(1));
    const int month = m_settings->YearMonth % 100;
    FinancialYearEndDateComboBox->setCurrentIndex(
        std::clamp(month, 0, FinancialYearEndDateComboBox->count() - 1));
}

// Builds the ownership buttons; "Office" is offered only when the user lookup sets the flag. The
// buttons are appended to FilterButtons, so this is meant to run once per form, as it does when
// SelectFileInfo makes a new form for each call.
void TFileSelectionForm::SetupNewListMode()
{
    int office = -1;
    bool flag = false;
    if (TVorakConnection* connection = VorakConnection())
        connection->GetUserOffice(m_userId, office, flag);
    m_hasOffice = flag;
    QStringList items{QStringLiteral("Mine")};
    if (m_hasOffice)
        items << QStringLiteral("Office");
    items << QStringLiteral("All");
    for (const QString& item : items) {
        auto* button = new QRadioButton(item, FilterRadioGroup);
        button->setObjectName(item + QStringLiteral("FilterButton"));
        FilterRadioGroup->layout()->addWidget(button);
        FilterButtons << button;
        connect(button, &QRadioButton::clicked, this, [this] { Fill(true); });
    }
    // "Mine" is checked before the click handlers matter: setChecked emits no clicked signal, so
    // the first load is left to Setup.
    FilterButtons.first()->setChecked(true);
    FindSpeedButton->setEnabled(true);
}

// Gives the period as year * 100 + month, where 0 in either part means no limit on it. A reload
// with OnFilterYear set fetches by the caller's preset YearMonth, because the controls then narrow
// the rows in EntryShown instead.
int TFileSelectionForm::CurrentPeriod(bool reload) const
{
    if (reload && m_settings->OnFilterYear)
        return m_settings->YearMonth;
    int year = 0;
    int monthIndex = 0;
    // isVisibleTo asks whether the group would show once the form does. A plain visibility test
    // would be false during the first Fill, which Setup runs before the form is opened.
    if (YearGroupBox->isVisibleTo(this)) {
        year = m_settings->Year < 1 ? vn::CurrentDate().year() : m_settings->Year;
        // This branch leaves the month at 0: with 2024 as the base year, "Previous" gives 202300.
        if (PreviousYearRadioButton->isChecked())
            --year;
    } else {
        const int index = FinancialYearEndYearComboBox->currentIndex();
        // Reverses the index from SetupYearAndMonthLists. If the current year is 2024, index 3
        // gives 2024 - 3 + 1 = 2022, and with month index 2 the result is 202202. "All years" with
        // month 5 gives plain 5.
        year = index <= 0 ? 0 : vn::CurrentDate().year() - index + 1;
        monthIndex = std::max(FinancialYearEndDateComboBox->currentIndex(), 0);
    }
    return year * 100 + monthIndex;
}

int TFileSelectionForm::FilterKind() const
{
    for (QRadioButton* button : FilterButtons) {
        if (!button->isChecked())
            continue;
        const QString text = button->text();
        // The button is recognised by its caption, so these words must match the ones
        // SetupNewListMode uses. "All", like having no buttons, gives 0.
        return text == QLatin1String("Mine") ? 2 : text == QLatin1String("Office") ? 1 : 0;
    }
    return 0;
}

bool TFileSelectionForm::EntryShown(const TZolFileInfo& entry) const
{
    const TFileSelectionSettings& s = *m_settings;
    // Each installed filter is asked; the last one asked decides.
    bool shown = true;
    if (s.OnFilterFormAndCreator)
        shown = s.OnFilterFormAndCreator(entry.FileName, OnlyShowFilesWithFormXXEdit->text(),
                                         OnlyShowFilesWithAdminIdEdit->text());
    if (s.OnFilterStockHandling)
        shown = s.OnFilterStockHandling(entry.FileName, PreviousYearRadioButton->isChecked(),
                                        OnlyShowFilesWithAHCheckBox->isChecked());
    if (s.OnFilterYear) {
        // False makes CurrentPeriod read the controls and not the preset period. 202202 is split
        // into year 2022 and month 2.
        const int period = CurrentPeriod(false);
        shown = s.OnFilterYear(entry.FileName, period / 100, period % 100);
    }
    if (s.OnFilterK3)
        shown = s.OnFilterK3(entry.FileName, K3CheckBox->isChecked());
    return shown;
}

void TFileSelectionForm::AddRow(const TZolFileInfo& entry, int index)
{
    auto* item = new QTreeWidgetItem;
    item->setText(kColFileName, ClientDocNamePart(entry.FileName));
    item->setText(kColDate, entry.FileDate);
    item->setText(kColDescription, entry.Description);
    item->setText(kColFinancialYear, entry.FinancialYear);
    item->setText(kColOrgNo, entry.OrgNo);
    item->setText(kColPath, m_settings->UseClientRegister ? QString() : ClientDocFolderPart(entry.FileName));
    item->setText(kColCreatedBy, entry.CreatedBy);
    item->setText(kColClientNo, entry.ClientNumber);
    // The index must be set before the item goes in, because the sorted table may place the row
    // anywhere and this is the sole link back to the entry. The table owns the item once added.
    item->setData(0, kClientDocEntryRole, index);
    ListView->addTopLevelItem(item);
}

// Rebuilds the rows. True drops the held entries and fetches again, so pointers and references to
// the old entries are invalid afterwards; false keeps them and just applies the local filters
// anew.
void TFileSelectionForm::Fill(bool reload)
{
    if (!m_settings)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The rows go before the list is dropped, so no row is left with an index into entries that no
    // longer exist. Clearing can also report a selection change, and RowChanged then finds no
    // selected row.
    ListView->clear();
    const int period = CurrentPeriod(reload);
    if (reload) {
        // With no OnGetFileList the list stays null, which the code below shows as no rows and a
        // count of 0.
        m_fileList.reset();
        const TFileSelectionSettings& s = *m_settings;
        if (s.OnGetFileList) {
            // value() gives an empty string when the box has no current item, where plain indexing
            // would be out of range.
            const QString extension = s.Extensions.value(FileExtentionComboBox->currentIndex());
            try {
                // New list mode sends the search text, the ownership filter and the user, and
                // leaves organisation and folder empty. The other mode does the reverse, with the
                // folder taken from the register or from the local path.
                m_fileList = m_newListMode ? s.OnGetFileList(extension, QString(), QString(), period,
                                                             SearchTextEdit->text(), FilterKind(), m_userId)
                                           : s.OnGetFileList(extension, s.OrganisationNumber,
                                                             s.UseClientRegister ? s.RegisterFolder : s.Path, period,
                                                             QString(), 0, QString());
            } catch (...) {
                // Override cursors stack, so a failed fetch must take this one off before the
                // error travels on, or the application would keep the wait cursor.
                QApplication::restoreOverrideCursor();
                throw;
            }
        }
    }
    int rows = 0;
    if (m_fileList) {
        for (size_t i = 0; i < m_fileList->size(); ++i) {
            if (!EntryShown(*(*m_fileList)[i]))
                continue;
            // The index passed is the one in the full list, not the count of rows shown, so it
            // stays right when the filters skip entries.
            AddRow(*(*m_fileList)[i], int(i));
            ++rows;
        }
    }
    // The texts decide where the set widths are too narrow for them.
    for (int column = 0; column < ListView->columnCount(); ++column) {
        // Columns only ever grow here, so a width the user enlarged survives a refill. The cast is
        // needed because QTreeView makes sizeHintForColumn protected, while its base class offers
        // it publicly.
        if (!ListView->isColumnHidden(column) && rows > 0)
            ListView->setColumnWidth(column, std::max(ListView->columnWidth(column),
                                                      static_cast<QAbstractItemView*>(ListView)->sizeHintForColumn(column)));
    }
    NumberOfFilesLabel->setText(QStringLiteral("Number of files") + QStringLiteral(": ") + QString::number(rows));
    QApplication::restoreOverrideCursor();
    UpdateActions();
}

// Returns null unless exactly one row is selected and a list is held. The pointer belongs to
// m_fileList and dies with the next Fill(true), so callers copy what they need beforehand.
const TZolFileInfo* TFileSelectionForm::SelectedRowEntry() const
{
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    if (selected.size() != 1 || !m_fileList)
        return nullptr;
    const int index = selected.first()->data(0, kClientDocEntryRole).toInt();
    return index >= 0 && size_t(index) < m_fileList->size() ? (*m_fileList)[size_t(index)].get() : nullptr;
}

// Enables actions by selection, callbacks and rows. A hidden action is kept disabled for those
// that SetupActionVisibility may hide. It reads m_settings without a test, so callers must have
// checked it.
void TFileSelectionForm::UpdateActions()
{
    const bool oneRow = ListView->selectedItems().size() == 1;
    for (QAction* action : {OpenAction, DeleteAction, ChangeDescriptionAction, EmailAction})
        action->setEnabled(action->isVisible() && oneRow);
    // Comes after the loop, which has just enabled this action for a selected row, and takes that
    // back when there is no callback to store the text.
    if (!m_settings->OnChangeDescription)
        ChangeDescriptionAction->setEnabled(false);
    ConvertAllAction->setEnabled(ConvertAllAction->isVisible() && bool(m_settings->OnConvertAll));
    AnalysisReportAction->setEnabled(AnalysisReportAction->isVisible() && m_settings->OnAnalysisReport
                                     && m_settings->OnAnalysisAvailable && m_settings->OnAnalysisAvailable());
    OpenSingleFormAction->setEnabled(OpenSingleFormAction->isVisible() && bool(m_settings->OnCopyForm));
    PrintAction->setEnabled(bool(m_settings->OnPrint) && ListView->topLevelItemCount() > 0);
}

void TFileSelectionForm::RowChanged()
{
    if (m_settings && m_settings->OnShowFileContent) {
        // Both views are cleared first, so nothing of the previous file remains when the selection
        // is empty.
        VisualVersionLabel->clear();
        FileContentOutline->clear();
        if (const TZolFileInfo* entry = SelectedRowEntry()) {
            bool flag = false;
            QString version;
            QStringList outline;
            m_settings->OnShowFileContent(entry->FileName, entry->Description, flag, version, outline);
            VisualVersionLabel->setText(version);
            for (const QString& line : outline)
                FileContentOutline->addTopLevelItem(new QTreeWidgetItem(QStringList{line}));
        }
    }
    if (m_settings)
        UpdateActions();
}

bool TFileSelectionForm::SearchFrom(int row)
{
    const QString text = SearchTextEdit->text();
    for (int i = row; i < ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView->topLevelItem(i);
        // The control character between the two texts stops a match from running across them: name
        // "a.doc" with description "x" is not found by "docx".
        const QString haystack = item->text(kColFileName) + QChar(1) + item->text(kColDescription);
        if (!haystack.contains(text, Qt::CaseInsensitive))
            continue;
        ListView->setCurrentItem(item);
        ListView->scrollToItem(item);
        ListView->setFocus();
        return true;
    }
    return false;
}

// In new list mode the text is part of the query, so a search is a reload. Otherwise it steps
// through the loaded rows, beginning after the selected one, so repeated searches move from hit to
// hit.
void TFileSelectionForm::Search()
{
    if (m_newListMode) {
        Fill(true);
        return;
    }
    QTreeWidgetItem* current = ListView->selectedItems().value(0);
    // With row 4 selected the search starts at 5; with none selected it starts at 0 and so covers
    // the whole list.
    int start = current ? ListView->indexOfTopLevelItem(current) + 1 : 0;
    // Once the whole list was searched from its top, asking to start from the top again would
    // ask for ever: the text is not there, and that is said once.
    bool fromTop = false;
    while (!SearchFrom(start)) {
        QTreeWidgetItem* first = ListView->topLevelItem(0);
        // No selection means the first pass already began at the top, so a miss is final and the
        // question is skipped.
        if (ListView->selectedItems().isEmpty() || fromTop) {
            ShowMsg(TZOLMessageKind::Information, 2205, QStringLiteral("Search text not found."));
            // first is null when the list is empty. Below this block a row is known to be
            // selected, so there it cannot be null.
            if (first)
                ListView->setCurrentItem(first);
            return;
        }
        if (AskMsg(2204, QStringLiteral("Search text not found. Do you want to start from the top of the list?"),
                   TZOLQuestionButtons::YesNo)
            != TZOLAnswer::Yes)
            return;
        ListView->setCurrentItem(first);
        start = 0;
        fromTop = true;
    }
}

void TFileSelectionForm::OpenExecute()
{
    // Assign takes over the entry's data so that the choice is available after the form closes.
    // Without a selected row the form still closes as accepted, and the result stays the blank
    // entry from Setup.
    if (const TZolFileInfo* entry = SelectedRowEntry())
        m_selectedEntry.Assign(entry);
    accept();
}

void TFileSelectionForm::DeleteExecute()
{
    const TZolFileInfo* entry = SelectedRowEntry();
    if (!entry)
        return;
    // The name is copied because Fill(true) at the end destroys the entry it came from.
    const QString fileName = entry->FileName;
    if (AskMsg(0, QStringLiteral("Do you want to delete %1?").arg(fileName), TZOLQuestionButtons::YesNo)
        != TZOLAnswer::Yes)
        return;
    QFile file(fileName);
    if (!file.remove())
        ShowMsg(TZOLMessageKind::Error, 0, vn::FileFailureText(vn::FileAction::Delete, fileName, vn::FileErrorText(file)));
    // The list is fetched again even after a failed deletion, so the rows show what is there now.
    Fill(true);
}

void TFileSelectionForm::ChangeDescriptionExecute()
{
    const TZolFileInfo* entry = SelectedRowEntry();
    if (!entry || !m_settings->OnChangeDescription)
        return;
    // Both texts are copied out of the entry. The dialog below runs its own event loop, and the
    // later Fill(true) frees the entry while the name is still needed to find the row again.
    const QString fileName = entry->FileName;
    const QString current = entry->Description;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ChangeDescriptionDialog"));
    dialog.setWindowTitle(QStringLiteral("Endre beskrivelse"));
    dialog.setLabelText(QStringLiteral("Beskrivelse av «%1»:").arg(ClientDocNamePart(fileName)));
    dialog.setTextValue(current);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Avbryt"));
    dialog.resize(std::max(dialog.sizeHint().width(), 420), dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = ClientDocOneLine(dialog.textValue());
    // Compared after clean-up, so adding blanks at the ends or just pressing OK does not cause a
    // store.
    if (text == current)
        return;
    try {
        m_settings->OnChangeDescription(fileName, text);
    } catch (const Exception& error) {
        // A refused change is reported and the list is left as it was, so the selection stays too.
        ShowMsg(TZOLMessageKind::Error, 0, error.Message());
        return;
    }
    Fill(true);
    // The document stays chosen, now with its new description.
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView->topLevelItem(i);
        const int index = item->data(0, kClientDocEntryRole).toInt();
        // The row is found by file name, since the new list may have another order and other
        // indexes. If the filters now leave the document out, nothing is selected.
        if ((*m_fileList)[size_t(index)]->FileName == fileName) {
            ListView->setCurrentItem(item);
            ListView->scrollToItem(item);
            break;
        }
    }
}

void TFileSelectionForm::ChangePathExecute()
{
    QString path = m_settings->Path;
    // False means the path form accepts only a folder that exists already, and the null check adds
    // no further condition. The chosen path goes into the caller's settings and so lasts beyond
    // this form.
    if (!EditPath(path, this, false, nullptr))
        return;
    m_settings->Path = path;
    Fill(true);
}

void TFileSelectionForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_newListMode && !FilterButtons.isEmpty())
        FilterButtons.first()->setFocus();
}

void TFileSelectionForm::keyPressEvent(QKeyEvent* event)
{
    // Enter is handled here and not passed on, so QDialog does not use it to press a default
    // button.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    QWidget* focus = focusWidget();
    // The edit's returnPressed signal has already started the search. Going further would open the
    // selected document on the same key press.
    if (focus == SearchTextEdit)
        return;
    if (focus == OnlyShowFilesWithFormXXEdit || focus == OnlyShowFilesWithAdminIdEdit) {
        Fill(false);
        return;
    }
    if (OpenAction->isEnabled())
        OpenExecute();
}

// Returns null, with fileName untouched, only when the client register is needed and the login
// fails. A cancelled dialog still returns an entry, the blank one from Setup, so callers cannot
// tell a cancel by testing for null.
std::unique_ptr<TZolFileInfo> TFileSelectionForm::SelectFileInfo(TFileSelectionSettings& settings, QString& fileName)
{
    if (settings.UseClientRegister) {
        TVorakConnection* connection = VorakConnection();
        if (!connection || !connection->EnsureLoggedIn())
            return nullptr;
    }
    TFileSelectionForm form(QApplication::activeWindow());
    form.Setup(settings);
    form.exec();
    // Copied into an object of its own, because the form is local and its selected entry goes with
    // it.
    auto entry = std::make_unique<TZolFileInfo>(form.SelectedEntry());
    fileName = entry->FileName;
    return entry;
}

QString TFileSelectionForm::SelectFile(TFileSelectionSettings& settings)
{
    QString fileName;
    // The returned entry is dropped at once; the name has already been copied out. After a failed
    // login the string is still empty.
    SelectFileInfo(settings, fileName);
    return fileName;
}

#include "moc_FileSelectionDlg.cpp"
