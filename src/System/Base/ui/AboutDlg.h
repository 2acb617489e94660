#pragma once

#include "System/Base/ui/UiDlgForm.h"

#include <QLabel>
#include <QStringList>
#include <functional>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QTimer;

// A label that acts as a link: hand cursor, blue (yellow on a blue form), dark while the mouse is
// over it, and a click handler.
class TLinkLabel : public QLabel
{
public:
    explicit TLinkLabel(QWidget* parent);
    std::function<void()> OnClick;
    // The colour it shows now.
    QColor TextColor() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetHover(bool hover);
};

// Receives the request to show the system information ("SD05") and the control that asked.
using TSysInfoRequestHandler = std::function<void(const QString& text, QObject* sender)>;

// The about box: program name and version, the user, the support contacts of the message file,
// links to the support web page and to support by mail, an optional show-at-start check box, the
// system-information button, and credits that fade in one after another after Ctrl+C.
class TUiAboutDlg : public TUiDlgForm
{
    Q_OBJECT
public:
    explicit TUiAboutDlg(QWidget* owner = nullptr);

    // Fills the box. showAtStart 0 hides the check box; 1 shows it checked, 2 unchecked. Without a
    // handler the system-information button is hidden.
    void Setup(const QStringList& credits, TSysInfoRequestHandler sysInfoHandler, const QString& versionSuffix,
               int showAtStart);

    // One step of the credits animation (the timer's tick, every 70 ms): steps 0 and 16 silver,
    // 1 and 15 grey, 2 to 14 black; step 17 white with the next credit line, then step 0 again.
    void CreditsTimerTimer();

    QCheckBox* ShowStartCheckBox() const { return m_showStart; }
    QPushButton* SysInfoButton() const { return m_sysInfoButton; }
    TLinkLabel* WebAddressLabel() const { return m_webLabel; }
    QWidget* CreditsPanel() const { return m_creditsPanel; }
    QLabel* CreditsLabel() const { return m_creditsLabel; }
    QTimer* CreditsTimer() const { return m_creditsTimer; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    QGridLayout* BuildSupportBlock();
    QHBoxLayout* BuildButtons();
    void BuildCredits();
    QLabel* AddLabel(const QString& name);
    TLinkLabel* AddMailLabel(const QString& name, int message);
    void SetCreditsColor(const QColor& color);

    QStringList m_credits;
    int m_creditIndex = -1;
    int m_fadeStep = 17;
    TSysInfoRequestHandler m_sysInfoHandler;
    QCheckBox* m_showStart = nullptr;
    QPushButton* m_sysInfoButton = nullptr;
    QPushButton* m_okButton = nullptr;
    TLinkLabel* m_webLabel = nullptr;
    QWidget* m_creditsPanel = nullptr;
    QLabel* m_creditsLabel = nullptr;
    QTimer* m_creditsTimer = nullptr;
};

// Shows the about box modally. showAtStart (0, 1 or 2) comes back as 1 or 2 when the check box was
// shown: 1 when it was left checked.
void ShowAboutBox(const QStringList& credits, TSysInfoRequestHandler sysInfoHandler, const QString& versionSuffix,
                  int& showAtStart);
