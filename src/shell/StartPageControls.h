#pragma once

#include "shell/StartPageColors.h"

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class QPainter;

// The images of a start-page control; the owner of the list outlives the controls that show it.
using TStartPageImages = QList<QPixmap>;

// A rectangle given by its edges, as the start-page geometry is written (right and bottom outside).
QRect StartPageRect(int left, int top, int right, int bottom);

// Draws itself into an off-screen bitmap, then copies it in one operation, so repainting never
// flickers.
class TStartPageCustomControl : public QWidget
{
    Q_OBJECT
public:
    explicit TStartPageCustomControl(QWidget* parent = nullptr);

    QColor BackgroundColor() const { return m_background; }
    void SetBackgroundColor(const QColor& colour);
    QColor HighlightColor() const { return m_highlight; }
    void SetHighlightColor(const QColor& colour);

    // The control as it paints now.
    QImage RenderImage();

protected:
    virtual void DrawControl(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;
    // The colour of the parent under the control's free margins.
    QColor ParentColour() const;

private:
    QPixmap m_bitmap;
    QColor m_background = startpage::kBackground;
    QColor m_highlight = startpage::kHighlight;
};

// A box with a coloured title band, an optional icon and a notice right of the caption.
class TStartPageCustomBox : public TStartPageCustomControl
{
    Q_OBJECT
public:
    explicit TStartPageCustomBox(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    const QPixmap& Icon() const { return m_icon; }
    void SetIcon(const QPixmap& icon);
    QString Notice() const { return m_notice; }
    void SetNotice(const QString& notice);
    TStartPageThemeColor ThemeColor() const { return m_theme; }
    void SetThemeColor(TStartPageThemeColor theme);

    virtual QRect GetBoxRect() const;
    QRect TitleBandRect() const;
    QRect TitleTextRect() const;
    // Where child controls and items go: the box below the band, shrunk by 8.
    QRect ClientRect() const;

protected:
    void DrawControl(QPainter& painter) override;
    virtual void DrawContent(QPainter& painter);
    // Layout and repaint after a change that moves things.
    virtual void Changed();

private:
    QString m_caption;
    QPixmap m_icon;
    QString m_notice;
    TStartPageThemeColor m_theme = TStartPageThemeColor::tcDarkBlue;
};

enum class TStartPageButtonType { spbClose, spbUndock };

// A titled box that holds child controls, with optional tabs along its bottom and caption buttons
// right of the title band.
class TStartPageGroupBox : public TStartPageCustomBox
{
    Q_OBJECT
public:
    explicit TStartPageGroupBox(QWidget* parent = nullptr);

    const QStringList& Tabs() const { return m_tabs; }
    void SetTabs(const QStringList& tabs);
    int TabIndex() const { return m_tabIndex; }
    void SetTabIndex(int index);
    bool HasButton(TStartPageButtonType button) const;
    void SetButtons(const QList<TStartPageButtonType>& buttons);
    bool InnerBorder() const { return m_innerBorder; }
    void SetInnerBorder(bool value);

    std::function<void(TStartPageGroupBox* sender, TStartPageButtonType button)> OnButtonClick;
    std::function<void(TStartPageGroupBox* sender, int index)> OnTabChange;

    QRect GetBoxRect() const override;
    bool ShowsTabs() const { return m_tabs.size() > 1; }
    int TabOverflow() const { return m_overflow; }
    int FirstVisibleTab() const { return m_firstTab; }
    QRect LeftArrowRect() const;
    QRect RightArrowRect() const;
    // The rectangle of a tab from the first visible one on; empty for tabs before it.
    QRect TabRect(int index) const;
    QRect ButtonRect(TStartPageButtonType button) const;
    int TabAt(const QPoint& point) const;
    // One tab to the left or right, as the arrows do.
    void ScrollTabs(int direction);
    QTimer& RepeatTimer() { return m_timer; }

protected:
    void DrawControl(QPainter& painter) override;
    void Changed() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TFlags
    {
        bool Hover = false;
        bool Pressed = false;
    };
    int TabWidth(int index) const;
    void DrawTabs(QPainter& painter);
    void DrawArrow(QPainter& painter, const QRect& rect, const TFlags& flags, bool left);
    void DrawCaptionButton(QPainter& painter, TStartPageButtonType button);
    void RepeatTick();
    QColor StateBrush(bool hover, bool pressed) const;

    QStringList m_tabs;
    int m_tabIndex = 0;
    QList<TStartPageButtonType> m_buttons;
    bool m_innerBorder = false;
    TFlags m_buttonFlags[2];
    int m_hoverTab = -1;
    int m_pressedTab = -1;
    int m_firstTab = 0;
    int m_overflow = 0;
    TFlags m_left;
    TFlags m_right;
    QTimer m_timer;
};

// A flat button with an optional image at its left.
class TStartPageButton : public TStartPageCustomControl
{
    Q_OBJECT
public:
    explicit TStartPageButton(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    void SetImages(const TStartPageImages* images, const TStartPageImages* disabledImages = nullptr);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    // The caption's colour while the button is enabled.
    void SetFontColor(const QColor& colour);

    std::function<void()> OnClick;

protected:
    void DrawControl(QPainter& painter) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    const TStartPageImages* m_images = nullptr;
    const TStartPageImages* m_disabledImages = nullptr;
    int m_imageIndex = -1;
    QColor m_fontColour = Qt::black;
    bool m_hover = false;
    bool m_pressed = false;
};

namespace startpage {
// A font of the control's family in points, as the boxes draw their texts.
QFont SizedFont(const QFont& base, int points, bool bold = false);
// A triangle of the given width pointing left, right, up or down, centred in the rectangle.
void DrawTriangle(QPainter& painter, const QRect& rect, int width, Qt::ArrowType direction, const QColor& colour);
} // namespace startpage
