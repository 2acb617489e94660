#pragma once

#include "reports/PrinterOption.h"
#include "reports/PrinterPlatform.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// "Select printer": the printer driver's preferences. The user picks the printer (or the
// desktop's default) and, per printer, tray, duplex, orientation, TrueType handling, the font of
// texts without one and the spool route for old laser printers; "&Properties" edits the printer's
// device mode in the desktop's page set-up dialog.
class TSetPrinterDlg : public QDialog
{
    Q_OBJECT
public:
    TSetPrinterDlg(bool driverButtonAllowed, bool fullDialog, bool showA3Options, QWidget* parent = nullptr);

    QCheckBox* UseDefaultBox = nullptr;
    QComboBox* PrinterCombo = nullptr;
    QPushButton* PropertiesButton = nullptr;
    QComboBox* PaperSourceCombo = nullptr;
    QComboBox* DuplexCombo = nullptr;
    QComboBox* OrientationCombo = nullptr;
    QComboBox* TrueTypeCombo = nullptr;
    QCheckBox* A3Box = nullptr;
    QCheckBox* FolderA3Box = nullptr;
    QCheckBox* TurnDuplexBox = nullptr;
    QComboBox* FontCombo = nullptr;
    QCheckBox* FastPrintBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // The working copy of the device mode that Apply stores.
    QString WorkingDeviceMode() const { return m_deviceModeData; }
    void ApplyClick();
    void PropertiesClick();

    // Shows the desktop's page set-up for a printer on the device mode; false when cancelled. Tests
    // replace it.
    using TPropertiesDialog = std::function<bool(const TPlatformPrinter& printer, TDeviceMode& mode, QWidget* parent)>;
    static TPropertiesDialog SetPropertiesDialog(TPropertiesDialog dialog);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void ConnectControls();
    void FillPrinters();
    void ShowOptions();
    void LoadTrays();
    void EnableControls();
    void PrinterChanged(int index);
    void DefaultBoxClicked();
    void SelectWindowsDefault();
    void Changed();
    const TPrinterDeviceList::TPrinterDevice* Selected() const;

    bool m_driverButtonAllowed;
    bool m_fullDialog;
    bool m_showA3Options;
    bool m_a3Supported = false;
    bool m_filling = false;
    TPrinterDeviceList m_devices;
    QList<std::int16_t> m_bins;
    QString m_deviceModeData;
};

// The dialog, modal; true on OK.
bool ExecutePrinterSetup(bool driverButtonAllowed, bool fullDialog, bool showA3Options, QWidget* parent = nullptr);
// The print dialog's "Printer..." button.
bool ShowPrinterSetup(QWidget* parent = nullptr);
