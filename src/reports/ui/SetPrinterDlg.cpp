/*
 * Lets the user choose a printer and its print options, and carries them between the controls, the
 * shared TPrinterOption and the shared TZolPrinter. The constructor builds the controls, selects a
 * printer and only then loads the options, because the trays and the A3 support depend on the
 * selected printer. Picking another printer rereads the options for it at once, while edits in the
 * other controls wait for ApplyClick to store them. m_filling marks changes made by the code
 * itself, so that the change slots ignore them. Cancelling reloads the options from storage.
 */
#include "reports/ui/SetPrinterDlg.h"

#include "System/Base/HelpSystem.h"
#include "System/Base/ZolMessages.h"
#include "reports/ZolPrinter.h"
#include "reports/ui/QtPrinterPlatform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kFastPrintHint = QStringLiteral(
    "Following printers are supported:\r\nHP LaserJet Series II\r\nHP LaserJet Series III\r\nand all 100% compatible");
const QString kSetupHelpTopic = QStringLiteral("SD04");
constexpr std::int16_t kPaperA3 = 8;

// The desktop's page set-up on a printer of the entry, with the device mode in and out.
bool DesktopPropertiesDialog(const TPlatformPrinter& printer, TDeviceMode& mode, QWidget* parent)
{
    // Only the Qt platform has a catalog to make a QPrinter from; with any other platform the call
    // reports false, the same as a cancelled dialog.
    auto* platform = dynamic_cast<TQtPrinterPlatform*>(GetPrinterPlatform());
    if (!platform)
        return false;
    // The entry is a copy because CreatePrinter may complete it.
    for (TPrinterCatalogEntry entry : platform->Catalog().Entries()) {
        if (entry.Name != printer.Name)
            continue;
        std::unique_ptr<QPrinter> qprinter = platform->Catalog().CreatePrinter(entry);
        if (!qprinter)
            return false;
        // A paper code Qt does not know gives an invalid size, and the printer then keeps the page
        // size it came with.
        if (const QPageSize size(QPageSize::id(mode.PaperSize)); size.isValid())
            qprinter->setPageSize(size);
        // 2 is landscape and any other value, an unset 0 included, is taken as portrait. The way
        // back writes only 1 or 2.
        qprinter->setPageOrientation(mode.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPrinter::PaperSource source;
        if (PaperSourceOfBin(mode.DefaultSource, source))
            qprinter->setPaperSource(source);
        QPageSetupDialog dialog(qprinter.get(), parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The mode is written only from here on, so a cancelled dialog leaves the caller's values
        // as they were.
        mode.PaperSize = std::int16_t(qprinter->pageLayout().pageSize().windowsId());
        mode.Orientation = qprinter->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        // 1 is single-sided and 3 the short side; the remaining Qt modes, long side and automatic,
        // both become 2.
        mode.Duplex = qprinter->duplex() == QPrinter::DuplexShortSide ? 3
                      : qprinter->duplex() == QPrinter::DuplexNone ? 1
                                                                   : 2;
        // A source without a driver bin yields 0, and the mode then keeps its earlier bin instead
        // of losing it.
        if (const std::int16_t bin = BinOfPaperSource(qprinter->paperSource()); bin > 0)
            mode.DefaultSource = bin;
        return true;
    }
    return false;
}

// One function shared by all instances of the dialog. PropertiesClick treats an empty one like a
// cancelled dialog.
TSetPrinterDlg::TPropertiesDialog g_propertiesDialog = DesktopPropertiesDialog;

QComboBox* AddCombo(QFormLayout* form, const QString& caption, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(combo);
    form->addRow(label, combo);
    return combo;
}

} // namespace

// The swap leaves the previous function in the parameter, so the caller gets it back and can
// reinstall it later.
TSetPrinterDlg::TPropertiesDialog TSetPrinterDlg::SetPropertiesDialog(TPropertiesDialog dialog)
{
    std::swap(g_propertiesDialog, dialog);
    return dialog;
}

TSetPrinterDlg::TSetPrinterDlg(bool driverButtonAllowed, bool fullDialog, bool showA3Options, QWidget* parent)
    : QDialog(parent), m_driverButtonAllowed(driverButtonAllowed), m_fullDialog(fullDialog),
      m_showA3Options(showA3Options)
{
    setWindowTitle(QStringLiteral("Select printer"));
    // The order matters: FillPrinters needs the combo, ShowOptions loads trays for the printer
    // selected there, and EnableControls reads the bins and A3 support that LoadTrays found.
    BuildControls();
    FillPrinters();
    ShowOptions();
    EnableControls();
}

void TSetPrinterDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    UseDefaultBox = new QCheckBox(QStringLiteral("Use windows default printer"), this);
    layout->addWidget(UseDefaultBox);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* printerRow = new QHBoxLayout;
    PrinterCombo = new QComboBox(this);
    PropertiesButton = new QPushButton(QStringLiteral("&Properties"), this);
    PropertiesButton->setToolTip(QStringLiteral("Show printers properties"));
    // Push buttons in a dialog are auto-default, so without this Enter could open the properties
    // instead of confirming the dialog.
    PropertiesButton->setAutoDefault(false);
    printerRow->addWidget(PrinterCombo, 1);
    printerRow->addWidget(PropertiesButton);
    auto* printerLabel = new QLabel(QStringLiteral("C&urrent printer:"), this);
    printerLabel->setBuddy(PrinterCombo);
    form->addRow(printerLabel, printerRow);
    PaperSourceCombo = AddCombo(form, QStringLiteral("Pap&ersource:"), {}, this);
    DuplexCombo = AddCombo(form, QStringLiteral("&Duplex:"),
                           {QStringLiteral("Standard"), QStringLiteral("No duplex"), QStringLiteral("Duplex, short side"),
                            QStringLiteral("Duplex, long side")},
                           this);
    OrientationCombo =
        AddCombo(form, QStringLiteral("&Orientation:"), {QStringLiteral("Standard"), QStringLiteral("Portrait")}, this);
    TrueTypeCombo = AddCombo(form, QStringLiteral("Print &True Type as:"),
                             {QStringLiteral("Standard"), QStringLiteral("Graphic")}, this);
    A3Box = new QCheckBox(QStringLiteral("Print A&3"), this);
    FolderA3Box = new QCheckBox(QStringLiteral("Folder A3 print"), this);
    TurnDuplexBox = new QCheckBox(QStringLiteral("Turn Duple&x"), this);
    for (QCheckBox* box : {A3Box, FolderA3Box, TurnDuplexBox})
        layout->addWidget(box);
    auto* fontForm = new QFormLayout;
    layout->addLayout(fontForm);
    FontCombo = AddCombo(fontForm, QStringLiteral("Font in &wysiwyg:"),
                         {QStringLiteral("Tormelund"), QStringLiteral("Courier 12"), QStringLiteral("Courier 10")}, this);
    FastPrintBox = new QCheckBox(QStringLiteral("&Fast print for old printers:"), this);
    FastPrintBox->setLayoutDirection(Qt::RightToLeft);
    FastPrintBox->setToolTip(kFastPrintHint);
    layout->addWidget(FastPrintBox, 0, Qt::AlignLeft);
    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ApplyButton = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    HelpButton = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    // Hidden boxes still take part: ShowOptions loads them and ApplyClick stores their state.
    A3Box->setVisible(m_showA3Options);
    FolderA3Box->setVisible(m_showA3Options);
    // Connected last, so that filling the fixed lists above triggers no slot while later controls,
    // such as the Apply button, do not exist yet.
    ConnectControls();
}

void TSetPrinterDlg::ConnectControls()
{
    connect(PrinterCombo, &QComboBox::currentIndexChanged, this, &TSetPrinterDlg::PrinterChanged);
    // clicked comes only from the user, unlike toggled, so the setChecked calls in ShowOptions and
    // PrinterChanged do not select the default printer again.
    connect(UseDefaultBox, &QCheckBox::clicked, this, &TSetPrinterDlg::DefaultBoxClicked);
    connect(PropertiesButton, &QPushButton::clicked, this, &TSetPrinterDlg::PropertiesClick);
    // Folder printing implies A3. This also runs while options are loaded, so a stored FolderPrint
    // shows A3 as checked too; unchecking the folder box leaves A3 as it is.
    connect(FolderA3Box, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            A3Box->setChecked(true);
    });
    for (QComboBox* combo : {PaperSourceCombo, DuplexCombo, OrientationCombo, TrueTypeCombo, FontCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, &TSetPrinterDlg::Changed);
    for (QCheckBox* box : {A3Box, FolderA3Box, TurnDuplexBox, FastPrintBox})
        connect(box, &QCheckBox::toggled, this, &TSetPrinterDlg::Changed);
    // OK stores the settings even when the Apply button is disabled, then closes with Accepted.
    connect(OkButton, &QPushButton::clicked, this, [this] {
        ApplyClick();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &TSetPrinterDlg::reject);
    connect(ApplyButton, &QPushButton::clicked, this, &TSetPrinterDlg::ApplyClick);
    connect(HelpButton, &QPushButton::clicked, this, [] { THelpSystem::ShowTopic(kSetupHelpTopic); });
}

// Combo rows match m_devices by index because FillPrinters adds them in list order. The result is
// nullptr when nothing is selected, which callers have to check.
const TPrinterDeviceList::TPrinterDevice* TSetPrinterDlg::Selected() const
{
    const int index = PrinterCombo->currentIndex();
    return index >= 0 && index < m_devices.Count() ? &m_devices.Item(index) : nullptr;
}

void TSetPrinterDlg::FillPrinters()
{
    // Adding the first item to an empty combo already makes it current and emits the change
    // signal; PrinterChanged would then overwrite the preferences with the first printer in the
    // list.
    m_filling = true;
    FillPrinterDeviceList(m_devices);
    for (int i = 0; i < m_devices.Count(); ++i)
        PrinterCombo->addItem(m_devices.Item(i).DisplayName());
    TPrinterOption& options = *GetPrinterOption();
    QString driver, device, port;
    GetZolPrinter().GetDevice(driver, device, port);
    // A printer that is no longer listed gives -1, just like preferences without a device, and
    // both fall back to the desktop's default.
    const int index = options.HasDevice() ? m_devices.IndexOf(driver, device, port) : -1;
    if (index >= 0)
        PrinterCombo->setCurrentIndex(index);
    else
        SelectWindowsDefault();
    m_filling = false;
}

// The driver takes the desktop's default printer, which the combo and the preferences follow.
void TSetPrinterDlg::SelectWindowsDefault()
{
    // Callers set m_filling around this call, since the new combo index would otherwise run
    // PrinterChanged. Mind the argument order: ReadWindowsDefaultPrinter takes the device first,
    // the other calls the driver first.
    QString driver, device, port;
    TZolPrinter& printer = GetZolPrinter();
    if (TZolPrinter::ReadWindowsDefaultPrinter(device, driver, port))
        printer.SelectDevice(driver, device, port);
    // Read back because the driver's current printer counts, also when no default was found. If it
    // is not in the list, the index -1 clears the selection and the preferences stay unchanged.
    printer.GetDevice(driver, device, port);
    const int index = m_devices.IndexOf(driver, device, port);
    PrinterCombo->setCurrentIndex(index);
    if (index >= 0) {
        TPrinterOption& options = *GetPrinterOption();
        options.SetDevice(driver, device, port);
        options.ReadPrinterSection();
    }
}

void TSetPrinterDlg::ShowOptions()
{
    // The previous value is put back at the end instead of false, so a caller that is itself
    // filling stays protected.
    const bool filling = m_filling;
    m_filling = true;
    const TPrinterOption& options = *GetPrinterOption();
    UseDefaultBox->setChecked(options.UseWinDefault);
    m_deviceModeData = options.DeviceModeData;
    // Needs the selected printer and the stored tray, so the combo and the preferences must both
    // be set by now.
    LoadTrays();
    // Stored values outside the list are drawn to its nearest end; a Duplex of 7 shows the last
    // entry, index 3.
    DuplexCombo->setCurrentIndex(std::clamp(options.Duplex, 0, 3));
    OrientationCombo->setCurrentIndex(std::clamp(options.Orientation, 0, 1));
    TrueTypeCombo->setCurrentIndex(std::clamp(options.TTAsBitMap, 0, 1));
    FastPrintBox->setChecked(options.PCLPattern32);
    A3Box->setChecked(options.A3);
    FolderA3Box->setChecked(options.FolderPrint);
    TurnDuplexBox->setChecked(options.DuplexFix);
    const std::int16_t font = options.GetRSVFont();
    // 2121 selects Courier 12, 2101 selects Courier 10 and any other code the first entry.
    // ApplyClick holds the reverse mapping, so change both together.
    FontCombo->setCurrentIndex(font == 2101 ? 2 : font == 2121 ? 1 : 0);
    // The controls now match the preferences. Callers that still have something to apply enable
    // the button again afterwards.
    ApplyButton->setEnabled(false);
    m_filling = filling;
}

// Keeps m_bins parallel to the combo rows, with bin 0 for the Standard row in front. Bins 1 and 4
// give m_bins {0, 1, 4}, so a stored tray 4 selects row 2, and an unknown tray falls back to row
// 0.
void TSetPrinterDlg::LoadTrays()
{
    PaperSourceCombo->clear();
    m_bins.clear();
    m_a3Supported = false;
    const TPrinterDeviceList::TPrinterDevice* entry = Selected();
    IPrinterPlatform* platform = GetPrinterPlatform();
    std::unique_ptr<IPrinterConnection> printer =
        entry && platform ? platform->Open({entry->Device, entry->Driver, entry->Port}) : nullptr;
    const QList<std::int16_t> bins = printer ? printer->Bins() : QList<std::int16_t>();
    const QStringList names = printer ? printer->BinNames() : QStringList();
    // No bins counts as a driver that cannot be opened. m_bins stays empty, which keeps the tray
    // combo disabled in EnableControls and makes ApplyClick leave the stored tray alone.
    if (bins.isEmpty()) {
        if (entry)
            ShowMsg(TZOLMessageKind::Warning, 1114, QStringLiteral("Cannot initialize driver %1.").arg(entry->Device));
        PaperSourceCombo->setEnabled(false);
        return;
    }
    PaperSourceCombo->addItem(QStringLiteral("Standard"));
    m_bins << 0;
    for (int i = 0; i < bins.size(); ++i) {
        // value(i) gives an empty text when the driver reports fewer names than bins.
        PaperSourceCombo->addItem(names.value(i).left(24));
        m_bins << bins[i];
    }
    PaperSourceCombo->setCurrentIndex(std::max<int>(0, int(m_bins.lastIndexOf(std::int16_t(GetPrinterOption()->Tray)))));
    // The printer cannot be null here, as a missing one has already left through the empty bins.
    m_a3Supported = printer->PaperCodes().contains(kPaperA3);
}

void TSetPrinterDlg::EnableControls()
{
    // With the default printer in use everything that describes an own printer is locked.
    // Otherwise the short dialog leaves the printer, A3 and properties controls, the last two only
    // where supported or allowed.
    const bool own = !UseDefaultBox->isChecked();
    PrinterCombo->setEnabled(own);
    A3Box->setEnabled(own && m_a3Supported);
    FolderA3Box->setEnabled(own && m_a3Supported && m_fullDialog);
    PaperSourceCombo->setEnabled(own && m_fullDialog && !m_bins.isEmpty());
    for (QWidget* control : std::initializer_list<QWidget*>{DuplexCombo, OrientationCombo, TrueTypeCombo, FontCombo,
                                                            TurnDuplexBox, FastPrintBox})
        control->setEnabled(own && m_fullDialog);
    PropertiesButton->setEnabled(own && m_driverButtonAllowed);
}

void TSetPrinterDlg::PrinterChanged(int)
{
    if (m_filling)
        return;
    if (const TPrinterDeviceList::TPrinterDevice* entry = Selected()) {
        // The printer's own section, whatever the default box says.
        TPrinterOption& options = *GetPrinterOption();
        options.SetDevice(entry->Driver, entry->Device, entry->Port);
        options.ReadPrinterSection();
    }
    // ShowOptions sets the box from the newly read section, so the user's choice is saved and put
    // back. EnableControls must follow, since it reads the box.
    const bool useDefault = UseDefaultBox->isChecked();
    ShowOptions();
    UseDefaultBox->setChecked(useDefault);
    EnableControls();
    ApplyButton->setEnabled(true);
}

void TSetPrinterDlg::DefaultBoxClicked()
{
    // Checking the box moves the selection to the default printer at once; unchecking keeps the
    // present printer and only unlocks the controls.
    if (UseDefaultBox->isChecked()) {
        m_filling = true;
        SelectWindowsDefault();
        m_filling = false;
        const bool checked = UseDefaultBox->isChecked();
        ShowOptions();
        UseDefaultBox->setChecked(checked);
    }
    EnableControls();
    ApplyButton->setEnabled(true);
}

void TSetPrinterDlg::Changed()
{
    if (!m_filling)
        ApplyButton->setEnabled(true);
}

void TSetPrinterDlg::PropertiesClick()
{
    const TPrinterDeviceList::TPrinterDevice* entry = Selected();
    IPrinterPlatform* platform = GetPrinterPlatform();
    std::unique_ptr<IPrinterConnection> printer =
        entry && platform ? platform->Open({entry->Device, entry->Driver, entry->Port}) : nullptr;
    if (!printer) {
        ShowMsg(TZOLMessageKind::Error, 1116, QStringLiteral("Cannot initialize the printer."));
        return;
    }
    TDeviceMode mode = printer->DriverDeviceMode();
    TDeviceMode stored;
    // The stored mode is used only if it can be read and names the same device; settings of
    // another printer would not fit this driver.
    if (!m_deviceModeData.isEmpty() && TDeviceMode::FromHex(m_deviceModeData, stored) && stored.DeviceName == mode.DeviceName)
        mode = stored;
    printer->ValidateDeviceMode(mode);
    if (!g_propertiesDialog || !g_propertiesDialog({entry->Device, entry->Driver, entry->Port}, mode, this))
        return;
    // Validated again because the dialog has changed the mode. The result stays in
    // m_deviceModeData and reaches the preferences only through ApplyClick.
    printer->ValidateDeviceMode(mode);
    m_deviceModeData = mode.ToHex();
    ApplyButton->setEnabled(true);
}

void TSetPrinterDlg::ApplyClick()
{
    TPrinterOption& options = *GetPrinterOption();
    TZolPrinter& printer = GetZolPrinter();
    options.UseWinDefault = UseDefaultBox->isChecked();
    if (const TPrinterDeviceList::TPrinterDevice* entry = Selected()) {
        QString driver, device, port;
        printer.GetDevice(driver, device, port);
        // The driver is switched only when its printer really differs. The preferences may already
        // point to the new one, as PrinterChanged sets them on selection, so the comparison is
        // with the driver.
        if (entry->Driver != driver || entry->Device != device || entry->Port != port) {
            printer.SelectDevice(entry->Driver, entry->Device, entry->Port);
            options.SetDevice(entry->Driver, entry->Device, entry->Port);
        }
    }
    options.DeviceModeData = m_deviceModeData;
    options.Duplex = DuplexCombo->currentIndex();
    options.Orientation = OrientationCombo->currentIndex();
    options.TTAsBitMap = TrueTypeCombo->currentIndex();
    options.PCLPattern32 = FastPrintBox->isChecked();
    options.A3 = A3Box->isChecked();
    options.FolderPrint = FolderA3Box->isChecked();
    options.DuplexFix = TurnDuplexBox->isChecked();
    const int font = FontCombo->currentIndex();
    // The first entry writes 2000, also when the code loaded was another one that ShowOptions
    // displays there.
    options.SetRSVFont(font == 1 ? 2121 : font == 2 ? 2101 : 2000);
    if (!m_bins.isEmpty())
        options.Tray = m_bins.value(PaperSourceCombo->currentIndex());
    options.Save(true);
    ApplyButton->setEnabled(false);
    // EnableControls disables the combo while the default box is checked, so the focus then goes
    // to the box.
    if (PrinterCombo->isEnabled())
        PrinterCombo->setFocus();
    else
        UseDefaultBox->setFocus();
}

// Edits are dropped: the preferences go back to the driver's printer as stored.
void TSetPrinterDlg::reject()
{
    // Reached by Cancel, by Escape and by closing the window. The reload is needed because
    // PrinterChanged alters the shared preferences before anything is applied.
    QString driver, device, port;
    GetZolPrinter().GetDevice(driver, device, port);
    TPrinterOption& options = *GetPrinterOption();
    options.SetDevice(driver, device, port);
    options.Load(true);
    QDialog::reject();
}

void TSetPrinterDlg::keyPressEvent(QKeyEvent* event)
{
    // Only the bare F1 opens the help; combinations such as Shift+F1 go on to the base class with
    // the other keys.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpSystem::ShowTopic(kSetupHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ExecutePrinterSetup(bool driverButtonAllowed, bool fullDialog, bool showA3Options, QWidget* parent)
{
    // The dialog's constructor dereferences the preferences, so they must exist before it is
    // built.
    if (!GetPrinterOption())
        CreatePrinterObjects();
    TSetPrinterDlg dialog(driverButtonAllowed, fullDialog, showA3Options, parent);
    // True only for OK: after Apply and then Cancel the settings have been saved, yet the result
    // is false.
    return dialog.exec() == QDialog::Accepted;
}

bool ShowPrinterSetup(QWidget* parent)
{
    // The full dialog with the properties button, but without the two A3 boxes.
    return ExecutePrinterSetup(true, true, false, parent);
}

#include "moc_SetPrinterDlg.cpp"
