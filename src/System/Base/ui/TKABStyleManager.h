#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;
class TGradientPanel;

// The parts of the side navigation bar that take colours of their own.
enum TNavBarElement {
    nbeBackground,
    nbeButton,
    nbeButtonPressed,
    nbeButtonHotTracked,
    nbeGroupBackground,
    nbeGroupHeader,
    nbeGroupHeaderActive,
    nbeGroupHeaderHotTracked,
    nbeGroupHeaderPressed,
    nbeItem,
    nbeItemDisabled,
    nbeItemHotTracked,
    nbeItemPressed,
    nbeDropTargetGroup,
    nbeDropTargetLink,
};

// The look of one part; an invalid colour leaves that colour of the part as it is.
struct TNavBarElementStyle
{
    QColor BackColor;
    QColor BackColor2;
    bool VerticalGradient = false;
    QColor TextColor;
    bool Underline = false;
};

// Implemented by the navigation bar so the style manager can colour it without knowing it.
class INavBarStyleTarget
{
public:
    virtual ~INavBarStyleTarget() = default;
    virtual void SetNavBarElementStyle(TNavBarElement element, const TNavBarElementStyle& style) = 0;
};

// Gives registered forms and frames the program's look (caption panels, detail labels, the
// navigation bar) and gives it again when the application's palette or style changes.
class TTKABStyleManager : public QObject
{
    Q_OBJECT
public:
    TTKABStyleManager();
    ~TTKABStyleManager() override;

    bool UseApplicationColors() const { return m_useApplicationColors; }
    void SetUseApplicationColors(bool value) { m_useApplicationColors = value; }

    void RegisterFrame(QWidget* frame);
    void UnregisterFrame(QWidget* frame);
    int RegisteredCount() const { return int(m_frames.size()); }
    void ThemeChanged();
    void ApplyTo(QWidget* frame);

    void StylePanel(TGradientPanel* panel);
    void StyleDetailLabel(QLabel* label);
    void StyleNavBar(INavBarStyleTarget* navBar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> m_frames;
    bool m_useApplicationColors = false;
    bool m_themeChangePending = false;
};

// The process-wide style manager, created on first call.
TTKABStyleManager& GetTKABStyleManager();
