/*
 * Runs the settings dialog, with five tabs for general settings, folders, currencies, Internet and
 * options. The constructor builds the controls, Prepare then loads their values and fills the
 * currency and Internet tabs, and only accept stores anything. Tabs are addressed by position
 * throughout, so the order of the addTab calls, the page constants and the help topics must agree.
 * The size at the first showing fixes the height and the normal width; until then m_firstWidth is
 * 0 and the width rules rest. Keys pressed in the docked currency form go through the same
 * HandleKey as the dialog's own.
 */
#include "shell/PropertyForm.h"

#include "System/Base/MessageDialogs.h"
#include "framework/TvBasic.h"
#include "group/ForeignCarry.h"
#include "group/VnSettings.h"
#include "group/ui/CurrencyTranslationDialog.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupPrinting.h"
#include "group/VnRoot.h"
#include "clientregister/ui/ChangePathForm.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The row of the backup folder in the folders list.
constexpr int kBackupFolderRow = 3;
constexpr int kMsgBackupInProgramFolder = 10760;

// A static inside a function is built at its first use, so a factory can be set at any point of
// the program's start. The reference serves both to set it and to read it; an empty factory means
// that there is no Internet page.
TInternetPageFactory& InternetPageFactory()
{
    static TInternetPageFactory factory;
    return factory;
}

// Indexed by the current tab, so there is one topic per tab in tab order. A tab that is added or
// moved needs the same change here, or F1 opens the wrong topic or reads past the end.
const char* const kHelpTopics[] = {"inst_allm_nt", "OptionsPaths", "Valuta", "InstallningarInternet",
                                   "InstallningarTillval"};

QCheckBox* NewBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QSpinBox* NewUpDown(const QString& name, int maximum, QWidget* parent)
{
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(name);
    // The lower limit is always 0; the callers choose only the upper one, 90 for the minutes and 9
    // for the number of files.
    edit->setRange(0, maximum);
    return edit;
}

// A box followed by an up-down and its unit, on one line.
QHBoxLayout* BoxWithUpDown(QCheckBox* box, QSpinBox* edit, const QString& unit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(edit);
    auto* label = new QLabel(unit);
    label->setBuddy(edit);
    row->addWidget(label);
    row->addStretch();
    return row;
}

} // namespace

void SetInternetPropertyPageFactory(TInternetPageFactory factory)
{
    // Takes effect at the next Prepare; a dialog that is already prepared keeps the page it has.
    InternetPageFactory() = std::move(factory);
}

TPropertyForm::TPropertyForm(TVnRoot* group, QWidget* parent) : QDialog(parent), m_group(group)
{
    setObjectName(QStringLiteral("PropertyForm"));
    setWindowTitle(QStringLiteral("Inställningar"));
    auto* layout = new QVBoxLayout(this);
    PropertyPageControl = new QTabWidget(this);
    PropertyPageControl->setObjectName(QStringLiteral("PropertyPageControl"));
    PropertyPageControl->addTab(BuildGeneralPage(), QStringLiteral("Allmänt"));
    PropertyPageControl->addTab(BuildPathsPage(), QStringLiteral("Sökvägar"));
    // The currency and Internet tabs start as empty pages with just a layout. Their contents
    // depend on the group and on the factory, so Prepare adds them, but the tabs are created here
    // to keep the later positions fixed.
    auto* currencyPage = new QWidget;
    new QVBoxLayout(currencyPage);
    PropertyPageControl->addTab(currencyPage, QStringLiteral("Valutor"));
    auto* internetPage = new QWidget;
    new QVBoxLayout(internetPage);
    PropertyPageControl->addTab(internetPage, QStringLiteral("Internet"));
    PropertyPageControl->addTab(BuildOptionsPage(), QStringLiteral("Tillval"));
    layout->addWidget(PropertyPageControl);

    auto* buttons = new QHBoxLayout;
    HelpButton = new QPushButton(QStringLiteral("&Hjälp"), this);
    // Hidden, so help is reached with F1, which HandleKey takes.
    HelpButton->setVisible(false);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Avbryt"), this);
    buttons->addWidget(HelpButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &TPropertyForm::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TPropertyForm::reject);

    // Comes last because all the pages and their controls must exist by then.
    ConnectRules();
}

TPropertyForm::~TPropertyForm() = default;

QWidget* TPropertyForm::BuildGeneralPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    UseLongFilenamesCheckBox = NewBox(QStringLiteral("UseLongFilenamesCheckBox"), QStringLiteral("Använd &långa filnamn"), page);
    CompositionFilenameCheckBox =
        NewBox(QStringLiteral("CompositionFilenameCheckBox"), QStringLiteral("&Filnamnskomposition:"), page);
    CompositionFilenameComboBox = new QComboBox(page);
    CompositionFilenameComboBox->setObjectName(QStringLiteral("CompositionFilenameComboBox"));
    CompositionFilenameComboBox->addItems(
        {QStringLiteral("Klientnummer + Räkenskapsår"), QStringLiteral("Företagsnamn + Räkenskapsår"),
         QStringLiteral("Organisationsnummer + Räkenskapsår"), QStringLiteral("Klientnr + Företagsnamn + Räkenskapsår"),
         QStringLiteral("Org.nr + Företagsnamn + Räkenskapsår")});
    MakeBackupAtSaveCheckBox =
        NewBox(QStringLiteral("MakeBackupAtSaveCheckBox"),
               QStringLiteral("S&kapa säkerhetskopia av tidigare sparad fil då vantrolfil sparas"), page);
    MakeAutoSaveCheckBox = NewBox(QStringLiteral("MakeAutoSaveCheckBox"),
                                  QStringLiteral("&Spara information för återskapning med"), page);
    MakeAutoSaveTimeEdit = NewUpDown(QStringLiteral("MakeAutoSaveTimeEdit"), 90, page);
    ShowLatestFilesCheckBox = NewBox(QStringLiteral("ShowLatestFilesCheckBox"),
                                     QStringLiteral("Lista s&enast använda filer på Arkiv-menyn/startsidan:"), page);
    NumberOfLatestFilesEdit = NewUpDown(QStringLiteral("NumberOfLatestFilesEdit"), 9, page);
    UseAmModuleCheckBox = NewBox(QStringLiteral("UseAmModuleCheckBox"),
                                 QStringLiteral("&Använd konsolideringsmodulen som standard för nya vantroler"), page);
    UseAmModuleCheckBox->setToolTip(QStringLiteral("Detta kryss innebär inte att modulen används för aktuell "
                                                   "vantrol.\nDetta ställer man in i vantrolinformationen. "));
    ShowLargeToolbarCheckBox =
        NewBox(QStringLiteral("ShowLargeToolbarCheckBox"), QStringLiteral("&Visa stora knappar i verktygsraden"), page);
    LockedNotesCheckBox = NewBox(QStringLiteral("LockedNotesCheckBox"),
                                 QStringLiteral("N&oter importerade från Tormelund Harvelin är låsta"), page);
    UseTKColorsCheckBox = NewBox(QStringLiteral("UseTKColorsCheckBox"), QStringLiteral("Använ&d Tormelund färger"), page);
    UseWindowsThemeCheckBox =
        NewBox(QStringLiteral("UseWindowsThemeCheckBox"), QStringLiteral("&Rita blanketter enligt Windows-tema"), page);
    // Kept for their settings; this program does not show them.
    for (QCheckBox* hidden : {LockedNotesCheckBox, UseTKColorsCheckBox, UseWindowsThemeCheckBox})
        hidden->setVisible(false);

    layout->addWidget(UseLongFilenamesCheckBox);
    auto* composition = new QHBoxLayout;
    composition->addWidget(CompositionFilenameCheckBox);
    composition->addWidget(CompositionFilenameComboBox, 1);
    layout->addLayout(composition);
    layout->addWidget(MakeBackupAtSaveCheckBox);
    layout->addLayout(BoxWithUpDown(MakeAutoSaveCheckBox, MakeAutoSaveTimeEdit, QStringLiteral("m&inuters mellanrum")));
    layout->addLayout(BoxWithUpDown(ShowLatestFilesCheckBox, NumberOfLatestFilesEdit, QStringLiteral("s&tycken")));
    layout->addWidget(UseAmModuleCheckBox);
    layout->addWidget(ShowLargeToolbarCheckBox);
    layout->addWidget(LockedNotesCheckBox);
    layout->addWidget(UseTKColorsCheckBox);
    layout->addWidget(UseWindowsThemeCheckBox);
    layout->addWidget(BuildClientPanel(page));
    layout->addStretch();
    return page;
}

// Both radio buttons have the panel as parent, which is what makes them exclude each other. A
// hidden panel still holds their state.
QWidget* TPropertyForm::BuildClientPanel(QWidget* parent)
{
    ClientPanel = new QGroupBox(QStringLiteral("Inställningar Klient"), parent);
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    auto* layout = new QVBoxLayout(ClientPanel);
    ConnectKlientCheckBox =
        NewBox(QStringLiteral("ConnectKlientCheckBox"), QStringLiteral("A&nslut Tormelund Klient"), ClientPanel);
    ClientNetRadioButton = new QRadioButton(QStringLiteral("Ar&beta i nätverk med Tormelund Klient"), ClientPanel);
    ClientNetRadioButton->setObjectName(QStringLiteral("ClientNetRadioButton"));
    ClientLocalRadioButton = new QRadioButton(QStringLiteral("A&rbeta lokalt med Tormelund Klient"), ClientPanel);
    ClientLocalRadioButton->setObjectName(QStringLiteral("ClientLocalRadioButton"));
    layout->addWidget(ConnectKlientCheckBox);
    layout->addWidget(ClientNetRadioButton);
    layout->addWidget(ClientLocalRadioButton);
    // The client register is not reached from this program's settings; the panel keeps its value.
    ClientPanel->setVisible(false);
    return ClientPanel;
}

QWidget* TPropertyForm::BuildPathsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    PathsListView = new QTreeWidget(page);
    PathsListView->setObjectName(QStringLiteral("PathsListView"));
    PathsListView->setColumnCount(2);
    PathsListView->setHeaderLabels({QStringLiteral("Typ"), QStringLiteral("Sökväg")});
    PathsListView->setRootIsDecorated(false);
    PathsListView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The row order is a fixed rule: PathText finds a folder by its row, and kBackupFolderRow
    // counts on the backup folder being the fourth, row 3. The captions hold letters outside ASCII
    // and are therefore read as UTF-8.
    for (const char* caption :
         {"Lagre vantrelfiler", "Harvedålsfiler", "Eksport av tekstfiler", "Sikkerhetskopi", "PDF-filer"})
        new QTreeWidgetItem(PathsListView, {QString::fromUtf8(caption), QString()});
    layout->addWidget(PathsListView);
    auto* buttons = new QHBoxLayout;
    ChangePathButton = new QPushButton(QStringLiteral("Ä&ndra..."), page);
    ChangePathButton->setObjectName(QStringLiteral("ChangePathButton"));
    WidenButton = new QPushButton(QStringLiteral("&Bredda >>"), page);
    NormalWidthButton = new QPushButton(QStringLiteral("<< No&rmalbredd"), page);
    // The window is widened by hand; the two width buttons are not shown in this program.
    WidenButton->setVisible(false);
    NormalWidthButton->setVisible(false);
    buttons->addWidget(WidenButton);
    buttons->addWidget(NormalWidthButton);
    buttons->addStretch();
    buttons->addWidget(ChangePathButton);
    layout->addLayout(buttons);
    connect(ChangePathButton, &QPushButton::clicked, this, &TPropertyForm::ChangePathClicked);
    // A double click makes its row the current one, so the handler works from the current item and
    // needs none of the signal's arguments.
    connect(PathsListView, &QTreeWidget::itemDoubleClicked, this, &TPropertyForm::ChangePathClicked);
    connect(WidenButton, &QPushButton::clicked, this, [this] { SetWidth(850); });
    // The lambda reads m_firstWidth at the click and not now, when the window has not been shown
    // and the width is still 0.
    connect(NormalWidthButton, &QPushButton::clicked, this, [this] { SetWidth(m_firstWidth); });
    return page;
}

QWidget* TPropertyForm::BuildOptionsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    UseNavigatorCheckBox = NewBox(QStringLiteral("UseNavigatorCheckBox"), QStringLiteral("&Vise navigasjonspanel"), page);
    ShowFieldHelpOnTopCheckBox =
        NewBox(QStringLiteral("ShowFieldHelpOnTopCheckBox"), QStringLiteral("Vi&sa fälthjälp"), page);
    ShowAcqusitionCheckBox =
        NewBox(QStringLiteral("ShowAcqusitionCheckBox"), QStringLiteral("V&isa beräkningsbilagor"), page);
    ShowWorkflowCheckbox = NewBox(QStringLiteral("ShowWorkflowCheckbox"), QStringLiteral("&Visa arbetsgång"), page);
    CheckFileUpdateCheckBox = NewBox(
        QStringLiteral("CheckFileUpdateCheckBox"),
        QStringLiteral("K&ontrollera vid uppstart om importerad data (bokslut/vantrol) är ändrad"), page);
    ActivateNetworkFunctionalityCheckBox = NewBox(QStringLiteral("ActivateNetworkFunctionalityCheckBox"),
                                                  QStringLiteral("Aktivera nätver&ksfunktioner"), page);
    ActivatePasswordFunctionalityCheckBox = NewBox(QStringLiteral("ActivatePasswordFunctionalityCheckBox"),
                                                   QStringLiteral("Aktivera funktion för l&ösenordsskyddade filer"), page);
    for (QCheckBox* box : {UseNavigatorCheckBox, ShowFieldHelpOnTopCheckBox, ShowAcqusitionCheckBox,
                           ShowWorkflowCheckbox, CheckFileUpdateCheckBox, ActivateNetworkFunctionalityCheckBox,
                           ActivatePasswordFunctionalityCheckBox})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

// Fills the dialog; to be called once, between construction and exec. It adds the currency form
// and the Internet page to their tabs, so a second call would add them again.
void TPropertyForm::Prepare(int pageIndex, const QString& currency)
{
    // Comes first because its answer is passed to LoadGeneral and decides whether the client mode
    // is loaded at all.
    const bool bureauDocument = LoadBureauState();
    LoadGeneral(bureauDocument);
    if (!bureauDocument)
        LoadClientMode();
    LoadPaths();
    LoadOptions();
    EmbedCurrencyForm(currency);
    if (const TInternetPageFactory& factory = InternetPageFactory())
        m_internetPage = factory();
    // The page object is kept in a member because its widget alone is not enough: the settings are
    // saved through the object.
    if (m_internetPage)
        PropertyPageControl->widget(kInternetPage)->layout()->addWidget(m_internetPage->Widget());
    // The tab is hidden rather than removed, so the tabs after it keep their positions.
    PropertyPageControl->setTabVisible(kInternetPage, m_internetPage != nullptr);
    // Runs after all the loading, when the boxes it depends on have their values.
    UpdateEnabled();
    // An index outside the tabs, such as -1 or 5, or one of a hidden tab, such as the currency
    // page without a group, falls back to the general page.
    if (pageIndex >= 0 && pageIndex < PropertyPageControl->count() && PropertyPageControl->isTabVisible(pageIndex))
        PropertyPageControl->setCurrentIndex(pageIndex);
    else
        PropertyPageControl->setCurrentIndex(kGeneralPage);
    // Connected only after the first page is chosen. That choice needs no width change, as
    // showEvent calls PageChanged itself once the width is known.
    connect(PropertyPageControl, &QTabWidget::currentChanged, this, &TPropertyForm::PageChanged, Qt::UniqueConnection);
}

// Docks the currency dialog in its tab. Without a group there is no table to edit, so the tab is
// hidden and no form is made.
void TPropertyForm::EmbedCurrencyForm(const QString& currency)
{
    PropertyPageControl->setTabVisible(kCurrencyPage, m_group != nullptr);
    if (!m_group)
        return;
    // A working copy of the group's table: it reaches the group only on OK.
    m_currencyForm = new TCurrencyTranslationDialog(*m_group->CurrencyTable());
    // A dialog is a window of its own by default; as a plain widget it can sit in the tab's
    // layout. Its own buttons go too, because OK and Cancel belong to the settings dialog.
    m_currencyForm->setWindowFlags(Qt::Widget);
    m_currencyForm->SetDialogButtonsVisible(false);
    m_currencyForm->InitDialog();
    if (const TForeignCarry* carry = m_group->ForeignCarry()) {
        // Only rates above 0 are handed over, so a currency without a last closing rate is absent
        // from the table instead of standing there with 0. The keys are in upper case, like the
        // currency selected below.
        QHash<QString, double> lastRates;
        for (const QString& abbreviation : m_group->CurrencyTable()->Abbreviations())
            if (const double rate = carry->LastClosingRateOfCurrency(abbreviation); rate > 0)
                lastRates.insert(abbreviation.toUpper(), rate);
        m_currencyForm->SetLastClosingRates(lastRates);
    }
    PropertyPageControl->widget(kCurrencyPage)->layout()->addWidget(m_currencyForm);
    // Key presses that the form's fields leave over arrive at the form next. Without the filter,
    // Escape would make that dialog close itself inside the tab while the settings stayed open.
    m_currencyForm->installEventFilter(this);
    if (!currency.isEmpty())
        m_currencyForm->SelectCurrency(currency.toUpper());
}

QString TPropertyForm::PathText(int row) const
{
    const QTreeWidgetItem* item = PathsListView->topLevelItem(row);
    // A row that does not exist gives an empty text, the same as a folder without a path.
    return item ? item->text(1) : QString();
}

void TPropertyForm::ChangePathClicked()
{
    QTreeWidgetItem* item = PathsListView->currentItem();
    if (!item)
        return;
    QString path = item->text(1);
    // EditPath works on a copy of the text, and when it returns false the row keeps its old path.
    if (!EditPath(path, this, false, {}))
        return;
    // The path is accepted even when the warning below follows; the message informs and does not
    // undo the change.
    item->setText(1, path);
    // A save never writes its backups into the program folder; the user learns it now, not by
    // looking for backups that are not there.
    if (PathsListView->indexOfTopLevelItem(item) == kBackupFolderRow && IsInsideProgramFolder(path))
        TvShowMsgFmt(QStringLiteral("V3457"), kMsgBackupInProgramFolder, {TvMsgParam(path)});
}

void TPropertyForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at the first showing only, as 0 marks a size not yet taken. Earlier the layout has not
    // settled the size, and on a later showing the user may have widened the window.
    if (m_firstWidth == 0) {
        m_firstWidth = width();
        m_firstHeight = height();
        // Only the width can change, and only the folder page may be wider than at first.
        setFixedHeight(m_firstHeight);
        setMinimumWidth(m_firstWidth);
        // Applies the width limit of the start page, whose selection happened before the signal
        // was connected.
        PageChanged(PropertyPageControl->currentIndex());
        // The dialog's centre is relative to its own corner, so the difference is the corner's
        // place on the screen. With the parent's centre at 960, 540 and a dialog of 600 x 400,
        // whose centre is 299, 199, the corner goes to 661, 341.
        if (parentWidget())
            move(parentWidget()->window()->geometry().center() - rect().center());
    }
}

void TPropertyForm::PageChanged(int index)
{
    if (m_firstWidth == 0)
        return;
    if (index == kPathsPage) {
        // The larger value wins, so that the maximum cannot fall below the minimum width when the
        // dialog is already wider than kMaxWidth.
        setMaximumWidth(qMax(m_firstWidth, kMaxWidth));
    } else {
        // Leaving the folder page takes back any widening, and with minimum and maximum equal the
        // width is locked.
        setMaximumWidth(m_firstWidth);
        resize(m_firstWidth, height());
    }
}

void TPropertyForm::SetWidth(int width)
{
    // On a screen 800 wide, a request for 850 becomes 800. The minimum and maximum set for the
    // page still bound the result.
    if (const QScreen* area = screen())
        width = qMin(width, area->availableGeometry().width());
    resize(width, height());
}

// Takes the dialog's own keys and returns true when one is used up; both callers pass the others
// on. A key with a modifier is left alone, so Shift+F1 or Ctrl+F6 does nothing here.
bool TPropertyForm::HandleKey(QKeyEvent* event)
{
    if (event->modifiers() != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_F1:
        ShowHelpTopic(QString::fromLatin1(kHelpTopics[PropertyPageControl->currentIndex()]));
        return true;
    // F6 is used up on every page but prints only on the currency page. It prints the group's
    // table, not the form's working copy, so changes not yet confirmed with OK are missing from
    // the print.
    case Qt::Key_F6:
        if (m_group && PropertyPageControl->currentIndex() == kCurrencyPage)
            PrintCurrencyTable(*m_group->CurrencyTable(), 1, true);
        return true;
    case Qt::Key_Escape:
        // In the docked currency form too: it cancels the settings, not the form alone.
        reject();
        return true;
    default:
        return false;
    }
}

void TPropertyForm::keyPressEvent(QKeyEvent* event)
{
    // The base class still gets the rest, among them Enter, which presses the default button OK.
    if (!HandleKey(event))
        QDialog::keyPressEvent(event);
}

bool TPropertyForm::eventFilter(QObject* watched, QEvent* event)
{
    // The docked currency form has keys of its own; the settings dialog's come first.
    if (watched == m_currencyForm && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TPropertyForm::accept()
{
    // Stored before the dialog closes, so the new settings are in place when exec returns. Cancel
    // and Escape go through reject and do not come here.
    StoreSettings();
    QDialog::accept();
}

bool ShowProgramSettings(TVnRoot* group, int pageIndex, const QString& currency)
{
    TVnApp* app = CurrentVnApp();
    // Without a running application object the dialog has no parent, and showEvent then leaves its
    // position to the desktop.
    TPropertyForm form(group, app ? app->MainForm() : nullptr);
    // Has to come before exec: the first showing measures the dialog, and the docked pages must be
    // in it by then.
    form.Prepare(pageIndex, currency);
    return form.exec() == QDialog::Accepted;
}

#include "moc_PropertyForm.cpp"
