/*
 * Styles registered frames by walking their child objects and choosing a styling method by the
 * type of each child. Frames are held through QPointer, so a destroyed frame turns into a null
 * entry instead of a dangling pointer. An event filter on the application object notices palette
 * and style changes and queues one pass over the frames, with m_themeChangePending keeping further
 * events from queuing more. Fonts and colours are read from the font and colour managers during
 * each pass.
 */
#include "System/Base/ui/TKABStyleManager.h"

#include "System/Base/ui/ColorManager.h"
#include "System/Base/ui/FontManager.h"
#include "System/Base/ui/GradientPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <initializer_list>

// The application object has to exist by now: without it no filter is installed, and later theme
// changes are noticed only through direct calls of ThemeChanged.
TTKABStyleManager::TTKABStyleManager()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

// The shared manager is a static object and may be destroyed after the application object, hence
// the check.
TTKABStyleManager::~TTKABStyleManager()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

// Styles the frame at once, so its children should already exist; later ones wait for the next
// pass. A frame registered twice is stored twice and styled twice per pass.
void TTKABStyleManager::RegisterFrame(QWidget* frame)
{
    if (!frame)
        return;
    m_frames.emplace_back(frame);
    ApplyTo(frame);
}

// Removes every entry of this frame and also drops entries whose widget was destroyed. Until then
// RegisteredCount still counts those.
void TTKABStyleManager::UnregisterFrame(QWidget* frame)
{
    m_frames.erase(std::remove_if(m_frames.begin(), m_frames.end(),
                                  [frame](const QPointer<QWidget>& entry) { return entry == frame || !entry; }),
                   m_frames.end());
}

void TTKABStyleManager::ThemeChanged()
{
    // Cleared first, so a direct call cancels the queued one and a theme event raised during the
    // pass can queue a new one.
    m_themeChangePending = false;
    GetFontManager().Refresh();
    // The loop runs over a copy, because a frame that registers or unregisters while being styled
    // would invalidate iterators into m_frames.
    for (const QPointer<QWidget>& frame : std::vector<QPointer<QWidget>>(m_frames))
        if (frame)
            ApplyTo(frame);
}

void TTKABStyleManager::ApplyTo(QWidget* frame)
{
    // The search is recursive but leaves out the frame itself. INavBarStyleTarget is no QObject
    // class, so it needs dynamic_cast.
    for (QObject* child : frame->findChildren<QObject*>()) {
        if (auto* panel = qobject_cast<TGradientPanel*>(child))
            StylePanel(panel);
        else if (auto* label = qobject_cast<QLabel*>(child))
            StyleDetailLabel(label);
        else if (auto* navBar = dynamic_cast<INavBarStyleTarget*>(child))
            StyleNavBar(navBar);
    }
}

void TTKABStyleManager::StylePanel(TGradientPanel* panel)
{
    const TFontManager& fonts = GetFontManager();
    const TColorManager& colours = GetColorManager();
    panel->SetBevelInner(bvNone);
    panel->SetBevelOuter(bvNone);
    panel->SetGradientStyle(gsHorizontal);
    panel->SetAlignment(Qt::AlignLeft);
    panel->SetTextIndent(4);
    if (panel->LargeHeaderPanel()) {
        panel->setFixedHeight(32);
        panel->SetBeginColor(colours.SpecialFill());
        panel->SetEndColor(colours.NormalFill());
        panel->setFont(fonts.LargeHeaderFont());
        panel->SetFontColor(fonts.LargeHeaderFontColor());
    } else {
        panel->setFixedHeight(18);
        panel->SetBeginColor(colours.NormalGradient2());
        panel->SetEndColor(colours.NormalGradient1());
        panel->setFont(fonts.HeaderFont());
        panel->SetFontColor(fonts.HeaderFontColor());
    }
}

void TTKABStyleManager::StyleDetailLabel(QLabel* label)
{
    // Labels are picked by object name; others keep their look.
    if (label->objectName() != QLatin1String("OutlookDetailLabel"))
        return;
    label->setAutoFillBackground(false);
    label->setFont(GetFontManager().DetailFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, GetFontManager().DetailFontColor());
    label->setPalette(palette);
}

void TTKABStyleManager::StyleNavBar(INavBarStyleTarget* navBar)
{
    // Switching the flag does not restyle anything by itself; it counts from the next pass on.
    if (!m_useApplicationColors)
        return;
    const TNavBarColors& c = GetColorManager().NavBarColors();
    const QColor buttonBack(0xE7, 0xE7, 0xE7);
    const QColor buttonText(0x0A, 0x24, 0x6A);
    navBar->SetNavBarElementStyle(nbeBackground, {c.BackgroundBegin, c.BackgroundEnd, true, c.Text, false});
    for (TNavBarElement e : {nbeButton, nbeButtonPressed, nbeButtonHotTracked})
        navBar->SetNavBarElementStyle(e, {buttonBack, buttonBack, false, buttonText, false});
    navBar->SetNavBarElementStyle(nbeGroupBackground, {c.GroupBackground, c.GroupBackground, false, c.Text, false});
    for (TNavBarElement e : {nbeGroupHeader, nbeGroupHeaderActive})
        navBar->SetNavBarElementStyle(e, {c.HeaderBegin, c.HeaderEnd, false, c.Text, false});
    for (TNavBarElement e : {nbeGroupHeaderHotTracked, nbeGroupHeaderPressed})
        navBar->SetNavBarElementStyle(e, {c.HeaderBegin, c.HeaderEnd, false, c.HotText, false});
    // The default-made colours are invalid, so for items only the text changes.
    navBar->SetNavBarElementStyle(nbeItem, {QColor(), QColor(), false, c.Text, false});
    navBar->SetNavBarElementStyle(nbeItemDisabled, {QColor(), QColor(), false, QColor(0x80, 0x80, 0x80), false});
    for (TNavBarElement e : {nbeItemHotTracked, nbeItemPressed})
        navBar->SetNavBarElementStyle(e, {QColor(), QColor(), false, c.HotText, true});
    navBar->SetNavBarElementStyle(nbeDropTargetGroup, {c.Text, c.Text, false, c.Text, false});
    navBar->SetNavBarElementStyle(nbeDropTargetLink, {QColor(), QColor(), false, c.Text, false});
}

bool TTKABStyleManager::eventFilter(QObject* watched, QEvent* event)
{
    // A style change reaches every widget: one look refresh after the storm is enough.
    const bool themeEvent = (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
                            || event->type() == QEvent::StyleChange;
    if (themeEvent && !m_themeChangePending) {
        m_themeChangePending = true;
        // The zero timer fires once control is back in the event loop. The flag is tested again
        // because ThemeChanged may have been called directly in the meantime.
        QTimer::singleShot(0, this, [this] {
            if (m_themeChangePending)
                ThemeChanged();
        });
    }
    // The filter only observes; the event still reaches its target.
    return QObject::eventFilter(watched, event);
}

TTKABStyleManager& GetTKABStyleManager()
{
    static TTKABStyleManager manager;
    return manager;
}

#include "moc_TKABStyleManager.cpp"
