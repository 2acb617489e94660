#pragma once

#include "System/Base/ui/UiDlgForm.h"

#include <QWidget>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The user's Internet policy: never online, ask first, or go online without asking.
class TInternetSettingsFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TInternetSettingsFrame(QWidget* parent = nullptr);

    // 0 not connected, 1 ask, 2 do not ask; 2 when nothing (or nothing sensible) is stored.
    static std::uint8_t ConnectionType();
    void LoadConnectionType();
    // Nothing is written when the key cannot be opened.
    void SaveConnectionType();

    QRadioButton* NotConnectedRadioButton = nullptr;
    QRadioButton* ModemRadioButton = nullptr;
    QRadioButton* LanRadioButton = nullptr;
};

// "HTTP Proxy": the proxy of the program's downloads.
class TProxySettingsForm : public TUiDlgForm
{
    Q_OBJECT
public:
    explicit TProxySettingsForm(QWidget* owner = nullptr);

    // Shows the stored record (a checked box and empty texts when there is none) and stores the
    // dialog's values.
    void LoadSettings();
    void SaveSettings();
    void UpdateEnabled();

    QCheckBox* UseProxyCheckBox = nullptr;
    QWidget* MainPanel = nullptr;
    QLineEdit* ServerEdit = nullptr;
    QLineEdit* PortEdit = nullptr;
    QCheckBox* BasicAuthorisationCheckBox = nullptr;
    QWidget* AuthorisationPanel = nullptr;
    QLineEdit* UserEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QLineEdit* Password2Edit = nullptr;
    QWidget* EmbeddedHelpPanel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;

public slots:
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildMainPanel();
    QWidget* BuildAuthorisationPanel();
};

// Runs the proxy dialog on the stored record and stores it on OK; no owner: the active window.
bool EditProxySettings(QWidget* owner = nullptr);
