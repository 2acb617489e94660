#pragma once

#include "platform/ComponentStreamObjects.h"
#include "platform/Reflect.h"

#include <QWidget>

class QPainter;

// The margins a control keeps around it when it is aligned with margins (page designer data).
// Stored in the page layouts as "TMargins"; the C++ name differs from the report engine's page
// margins, so the program holds one definition of each.
class TControlMargins : public vn::Reflectable
{
    VN_REFLECTABLE
    int Left() const { return m_left; }
    void SetLeft(int v) { m_left = v; }
    int Top() const { return m_top; }
    void SetTop(int v) { m_top = v; }
    int Right() const { return m_right; }
    void SetRight(int v) { m_right = v; }
    int Bottom() const { return m_bottom; }
    void SetBottom(int v) { m_bottom = v; }

private:
    int m_left = 3, m_top = 3, m_right = 3, m_bottom = 3;
};

// Base of the controls a form page is read into. A page control is a light widget that draws
// itself; its stored properties are those of the page layouts. The window messages with which
// the page printout and the endless tables talk to their controls are virtual calls here.
class TPageControl : public QWidget, public vn::Reflectable, public vn::IStreamComponent
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TPageControl(QWidget* parent = nullptr);
    ~TPageControl() override;

    // Paint modes of PaintInto, as the page printout passes them.
    enum TPaintMode { pmWindow = 1, pmLayout = 2, pmPrint = 3, pmCell = 4 };

    int Left() const { return x(); }
    void SetLeft(int v) { move(v, y()); }
    int Top() const { return y(); }
    void SetTop(int v) { move(x(), v); }
    int Width() const { return width(); }
    void SetWidth(int v) { resize(qMax(0, v), height()); }
    int Height() const { return height(); }
    void SetHeight(int v) { resize(width(), qMax(0, v)); }
    int Cursor() const { return m_cursor; }
    void SetCursor(int v) { m_cursor = v; }
    QString Hint() const { return m_hint; }
    void SetHint(const QString& v);
    int HelpType() const { return m_helpType; }
    void SetHelpType(int v) { m_helpType = v; }
    QString HelpKeyword() const { return m_helpKeyword; }
    void SetHelpKeyword(const QString& v) { m_helpKeyword = v; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int v) { m_helpContext = v; }
    bool AlignWithMargins() const { return m_alignWithMargins; }
    void SetAlignWithMargins(bool v) { m_alignWithMargins = v; }
    TControlMargins* Margins() const { return m_margins.get(); }
    int Tag() const { return m_tag; }
    void SetTag(int v) { m_tag = v; }
    // Kept apart from the widget's state: a control read without a parent is shown only once it
    // is placed on its page.
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    bool Enabled() const { return !testAttribute(Qt::WA_Disabled); }
    void SetEnabled(bool v);

    // True between the start of reading the control from a page layout and Loaded.
    bool IsLoading() const { return m_loading; }

    // Message 0x3006: paint into another surface (the printer, an endless cell) in a mode.
    virtual void PaintInto(QPainter& painter, int mode);
    // How much taller than on the screen the control printed itself (rows or lines beyond the
    // visible ones); the page printout moves the controls below down by it.
    virtual int PrintGrowth() { return 0; }
    // Message 0x3005: the endless row the next PaintInto shows.
    virtual void SetPaintRow(int row);

    QString ComponentName() const override { return objectName(); }
    void SetComponentName(const QString& name) override { setObjectName(name); }
    Reflectable* AddStreamChild(std::unique_ptr<Reflectable> child) override;
    void Loading() override { m_loading = true; }
    void Loaded() override { m_loading = false; }

protected:
    // What the control shows; painted on screen and, by default, by PaintInto.
    virtual void PaintControl(QPainter& painter) = 0;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

    // The published properties every page control shares; `tag` is the class's control kind.
    static void AddControlProperties(vn::ClassInfo& info, int tag, bool visible,
                                     const char* visibleName = "Visible");

private:
    int m_cursor = 0;
    QString m_hint;
    int m_helpType = 1;
    QString m_helpKeyword;
    int m_helpContext = 0;
    bool m_alignWithMargins = false;
    std::unique_ptr<TControlMargins> m_margins;
    int m_tag = 0;
    bool m_visible = true;
    bool m_loading = false;
};

// Height, Left, Top and Width, then Cursor, Enabled and Hint: where the controls' Assign begins.
void CopyControlBounds(TPageControl& target, const TPageControl& source);
// Page order for printing: Top ascending, then Left ascending.
int CompareControlPosition(const QWidget& a, const QWidget& b);
// The page printout's mapping: logical units of windowExtent onto viewportExtent device pixels,
// starting at viewportOrigin.
void SetPrintMapping(QPainter& painter, QSize windowExtent, QSize viewportExtent, QPoint viewportOrigin);
// Paints a control into the painter in a mode with the origin moved by offset.
void PaintControlAt(QPainter& painter, TPageControl& control, QPoint offset, int mode);
// A one-pixel black frame just inside rect, as the page printout outlines a control.
void FrameControl(QPainter& painter, const QRect& rect);
