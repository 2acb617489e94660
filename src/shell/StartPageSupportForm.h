#pragma once

#include "shell/StartPageControls.h"

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

// One phase of the support panel's slide: this many steps, each after a pause of `Delay` ms.
struct TSupportSlidePhase
{
    int Delay = 0;
    int Steps = 0;
};

// The nine phases over a distance: each step moves 2 pixels, the slide speeds up and slows down;
// the 1-ms middle phase takes what the other 40 steps leave. Phases without steps are left out.
std::vector<TSupportSlidePhase> SupportSlidePhases(int distance);

// Plays the slide: runs the step operation once per step, paced by a timer on the GUI thread, then
// the end notification, and frees itself. Its owner's end takes it along.
class TAnimationThread : public QObject
{
    Q_OBJECT
public:
    TAnimationThread(int distance, std::function<void()> onEnd, std::function<void()> step, QObject* owner);

private:
    void NextStep();

    std::vector<TSupportSlidePhase> m_phases;
    std::size_t m_phase = 0;
    int m_stepsDone = 0;
    std::function<void()> m_onEnd;
    std::function<void()> m_step;
    QTimer m_timer;
};

// A button of the support panel: each change of its look is drawn into the panel's image too.
class TStartPageSupportButton : public TStartPageButton
{
    Q_OBJECT
public:
    using TStartPageButton::TStartPageButton;

    std::function<void(TStartPageSupportButton* sender)> OnRepaint;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Repainted();
};

// The "Support" panel on the main window's right edge. Collapsed, only the 38-pixel tab with the
// support icon shows; a click slides it out with the ways to reach support. The controls are laid
// out in a window that is never shown: the panel paints their pre-rendered image (with a soft
// shadow and see-through surroundings) shifted right by the slide offset, and hands mouse input
// on to the control under the image's point.
class TStartPageSupportForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 377;
    static constexpr int kTabWidth = 38;

    // A child of the main window that follows its size.
    explicit TStartPageSupportForm(QWidget* owner);
    ~TStartPageSupportForm() override;

    // The two buttons that run the data module's commands (send to support, update); a button
    // without a handler is greyed.
    void SetSendToSupportClick(std::function<void()> handler);
    void SetUpdateClick(std::function<void()> handler);

    int Offset() const { return m_offset; }
    bool Expanded() const { return m_expanded; }
    bool Animating() const { return m_animating; }
    // The rendered panel, unshifted, premultiplied ARGB.
    const QImage& PanelImage() const { return m_image; }
    // What the panel shows now: the image shifted right by the offset.
    QImage DisplayedImage() const;

    // Places the panel at the owner's right edge, centred a little above the middle.
    void Reposition();
    void Expand();
    void Collapse();
    // A mouse release on the group box, at a point of the group box.
    void GroupBoxMouseUp(const QPoint& point);

    TStartPageGroupBox* GroupBox;
    QWidget* TopPanel;
    QWidget* BottomPanel;
    TStartPageSupportButton* LogoButton;
    TStartPageSupportButton* PhoneButton;
    TStartPageSupportButton* MailButton;
    TStartPageSupportButton* HomepageButton;
    TStartPageSupportButton* TeamViewerButton;
    TStartPageSupportButton* SendToSupportButton;
    TStartPageSupportButton* UpdateButton;
    TStartPageSupportButton* LicenseButton;
    TStartPageImages VerktoyImageList;
    TStartPageImages LogoImageList;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void BuildControls();
    void BuildImages();
    TStartPageSupportButton* MakeButton(QWidget* parent, const QRect& geometry, const QString& caption, int image);
    void WireButtons();
    void RenderPanelImage();
    void ShowPanel();
    void PaintShifted(QPainter& painter) const;
    void RepaintButton(TStartPageSupportButton* button);
    void StartSlide(int step);
    // The control under a point of the panel, and the point in its own coordinates.
    QWidget* ControlAt(const QPoint& point, QPoint& local) const;
    void Forward(QWidget* target, QMouseEvent* event, const QPoint& local, QEvent::Type type);
    void SetHoverTarget(QWidget* target, const QPoint& local);

    std::unique_ptr<QWidget> m_content;
    QImage m_image;
    int m_offset = kPanelWidth - kTabWidth;
    bool m_expanded = false;
    bool m_animating = false;
    QPointer<QWidget> m_pressTarget;
    QPointer<QWidget> m_hoverTarget;
    std::function<void()> m_sendToSupportClick;
    std::function<void()> m_updateClick;
};

namespace supportpanel {
// The soft shadow's alpha: row = distance from the edge (0 nearest), column 0-4 the left half of a
// corner (4 also the straight edges), 5-9 the right half.
int ShadowAlpha(int row, int column);
// Draws the shadow around a group box at (left, top) of the size, except on its right side.
void DrawShadow(QImage& image, const QRect& box);
} // namespace supportpanel
