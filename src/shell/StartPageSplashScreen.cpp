/*
 * Puts up a start-up window made of two white panels that carry the product's name, version and
 * icon. ShowSplash builds the window, fills in texts and icon, centres it and paints it at once.
 * The text boxes are plain widgets: the window filters their paint events and draws in them
 * itself, at positions that SplashNameLayout works out from fonts and sizes. Two routes end the
 * splash, a lost activation and a focus change within the program, and both free it through
 * deleteLater.
 */
#include "shell/StartPageSplashScreen.h"

#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cstdlib>

namespace {

const QColor kSplashTextColour{0x62, 0x64, 0x66};
const QColor kSplashTestColour{0xDD, 0x1A, 0x55};
constexpr int kSplashNameSize = 40;
constexpr int kSplashVersionSize = 24;
constexpr int kSplashNameHeight = 70;
constexpr int kSplashIconSize = 64;

QFont SplashSizedFont(const QFont& base, int points)
{
    QFont font(base);
    font.setPointSize(points);
    // Smooth edges on the white panel, whatever the desktop's font settings say.
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// One line of text in the rectangle, top-aligned: alignment 0 left, 1 right, 2 centred.
void SplashDrawText(QPainter& painter, const QString& text, int alignment, const QRect& rect)
{
    const Qt::Alignment horizontal = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    painter.drawText(rect, int(horizontal | Qt::AlignTop | Qt::TextSingleLine), text);
}

// The panel must fill its own background, since the window it stands on is translucent and gives
// it none.
QWidget* SplashPanel(QWidget* parent, const QRect& geometry)
{
    auto* panel = new QWidget(parent);
    panel->setGeometry(geometry);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    return panel;
}

} // namespace

QPixmap LoadResourceIcon(const QString& name, int size)
{
    const QDir folder(QStringLiteral(":/icons/") + name);
    QString best;
    int bestDistance = 0;
    for (const QString& file : folder.entryList(QStringList{QStringLiteral("*.png")}, QDir::Files)) {
        bool ok = false;
        // The name without its four-character ending has to be a number: 48.png gives 48, while
        // large.png fails the conversion and is passed over.
        const int fileSize = file.chopped(4).toInt(&ok);
        if (!ok)
            continue;
        const int distance = std::abs(fileSize - size);
        // For size 64 and the files 48 and 128 the distances are 16 and 64, so 48 wins. On a tie
        // the file listed first stays, because only a smaller distance replaces it.
        if (best.isEmpty() || distance < bestDistance) {
            best = file;
            bestDistance = distance;
        }
    }
    QPixmap icon;
    if (best.isEmpty() || !icon.load(folder.filePath(best)))
        return QPixmap();
    return icon.size() == QSize(size, size) ? icon : icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TSplashNameLayout SplashNameLayout(const QFont& boxFont, const QString& name, const QString& version, const QSize& box)
{
    TSplashNameLayout layout;
    layout.NameWidth = QFontMetrics(SplashSizedFont(boxFont, kSplashNameSize)).horizontalAdvance(name);
    layout.VersionWidth = QFontMetrics(SplashSizedFont(boxFont, kSplashVersionSize)).horizontalAdvance(version);
    // The wider text decides the left edge. In a box 353 wide with a name of 200 and a version of
    // 80, Left is 76; the version starts at 76 + 120 = 196 and ends at 276, where the name ends. A
    // version at least as wide as the name starts 40 pixels right of Left instead. A text wider
    // than the box makes Left negative.
    layout.Left = (box.width() - std::max(layout.NameWidth, layout.VersionWidth)) / 2;
    layout.NameRect = QRect(QPoint(layout.Left, 0), QPoint(box.width() - 1, kSplashNameHeight - 1));
    const int versionLeft = layout.VersionWidth < layout.NameWidth ? layout.Left + (layout.NameWidth - layout.VersionWidth)
                                                                   : layout.Left + 40;
    layout.VersionRect = QRect(QPoint(versionLeft, kSplashNameHeight), QPoint(box.width() - 1, box.height() - 1));
    return layout;
}

TStartPageSplashScreen::TStartPageSplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Only the panels show: the window around them is see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(600, 450);
    setFont(QFont(QStringLiteral("Trebuchet MS")));
    Panel1 = SplashPanel(this, QRect(39, 39, 560, 300));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    NameBox = new QWidget(Panel1);
    NameBox->setObjectName(QStringLiteral("NameBox"));
    NameBox->setGeometry(24, 52, 353, 110);
    NameBox->setFont(QFont(QStringLiteral("Calibri")));
    TestversionBox = new QWidget(Panel1);
    TestversionBox->setObjectName(QStringLiteral("TestversionBox"));
    TestversionBox->setGeometry(9, 269, 167, 23);
    QFont testFont(QStringLiteral("Trebuchet MS"));
    testFont.setPixelSize(19);
    TestversionBox->setFont(testFont);
    // Made after Panel1, so it lies on top where the two overlap.
    Panel2 = SplashPanel(this, QRect(0, 0, kSplashIconSize, kSplashIconSize));
    Panel2->setObjectName(QStringLiteral("Panel2"));
    IconBox = new QLabel(Panel2);
    IconBox->setObjectName(QStringLiteral("IconBox"));
    IconBox->setGeometry(Panel2->rect());
    IconBox->setAlignment(Qt::AlignCenter);
    IconBox->setScaledContents(true);
    for (QWidget* widget : {Panel1, NameBox, TestversionBox})
        widget->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { LeaveWhenOtherWindowActive(); });
}

TStartPageSplashScreen* TStartPageSplashScreen::ShowSplash(const QString& productName, const QString& version,
                                                           bool showTestVersion, const QString& iconResourceName)
{
    auto* splash = new TStartPageSplashScreen();
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->SetTexts(productName, version);
    splash->LoadIcon(iconResourceName);
    splash->TestversionBox->setVisible(showTestVersion);
    // On a 1920 x 1080 screen at the origin the centres are (959, 539) and (299, 224), which puts
    // the window at (660, 315).
    if (QScreen* screen = splash->screen())
        splash->move(screen->geometry().center() - splash->rect().center());
    splash->show();
    // Paints straight away instead of queuing a paint event, so the first picture does not wait
    // for the event loop to run.
    splash->repaint();
    return splash;
}

void TStartPageSplashScreen::SetTexts(const QString& productName, const QString& version)
{
    m_productName = productName;
    m_version = version;
    NameBox->update();
}

bool TStartPageSplashScreen::LoadIcon(const QString& iconResourceName)
{
    const QPixmap icon = LoadResourceIcon(iconResourceName, kSplashIconSize);
    IconBox->setPixmap(icon);
    return !icon.isNull();
}

TSplashNameLayout TStartPageSplashScreen::NameLayout() const
{
    return SplashNameLayout(NameBox->font(), m_productName, m_version, NameBox->size());
}

// The filter sees the paint event before the widget does. The event still goes on to the widget
// afterwards; a plain QWidget draws nothing in its paintEvent, so the drawing stays.
bool TStartPageSplashScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        if (watched == Panel1)
            PaintFrame();
        else if (watched == NameBox)
            PaintNameBox();
        else if (watched == TestversionBox)
            PaintTestversionBox();
    }
    return QWidget::eventFilter(watched, event);
}

void TStartPageSplashScreen::PaintFrame()
{
    QPainter painter(Panel1);
    painter.setPen(QPen(kSplashTextColour, 2));
    // A 2-pixel pen is centred on its line, so the line runs 1 pixel inside the edge and the whole
    // stroke stays within the panel.
    painter.drawRect(QRectF(Panel1->rect()).adjusted(1, 1, -1, -1));
}

void TStartPageSplashScreen::PaintNameBox()
{
    const TSplashNameLayout layout = NameLayout();
    QPainter painter(NameBox);
    painter.setPen(kSplashTextColour);
    painter.setFont(SplashSizedFont(NameBox->font(), kSplashNameSize));
    SplashDrawText(painter, m_productName, 0, layout.NameRect);
    painter.setFont(SplashSizedFont(NameBox->font(), kSplashVersionSize));
    SplashDrawText(painter, m_version, 0, layout.VersionRect);
}

void TStartPageSplashScreen::PaintTestversionBox()
{
    QPainter painter(TestversionBox);
    painter.setPen(kSplashTestColour);
    painter.setFont(TestversionBox->font());
    painter.drawText(TestversionBox->rect(), int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine),
                     QStringLiteral("Testversjon"));
}

void TStartPageSplashScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Changes before the window is shown do not count. deleteLater waits for the event loop, so
    // the splash is not destroyed inside its own handler, and asking twice still deletes it once.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        deleteLater();
}

// A window manager may never hand the splash the focus, so the splash also goes when any other
// window of the program takes it.
void TStartPageSplashScreen::LeaveWhenOtherWindowActive()
{
    const QWindow* focus = QGuiApplication::focusWindow();
    // A null focus window means that no window of this program has the focus; that does not end
    // the splash here.
    if (isVisible() && focus && focus != windowHandle())
        deleteLater();
}

#include "moc_StartPageSplashScreen.cpp"
