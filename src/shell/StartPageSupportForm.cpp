/*
 * Shows a support panel at the right edge of its owner that slides out and back, though what the
 * user sees is a picture of it. The real controls live in m_content, which stays off screen:
 * RenderPanelImage draws them into m_image, and painting shows that image shifted by m_offset.
 * Mouse events are translated back by the same offset and sent to the control underneath, and a
 * button that changes its look reports through OnRepaint to be drawn into the image again.
 * TAnimationThread moves m_offset by timer, and m_animating holds back clicks until it ends.
 */
#include "shell/StartPageSupportForm.h"

#include "System/Base/MakerAddresses.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/ZolMessages.h"
#include "platform/FolderRoles.h"
#include "shell/StartPageSplashScreen.h"
#include "shell/VnToolHandlers.h"
#include "shell/mail/MailClient.h"
#include "shell/mail/MailClients.h"

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kSupportMargin = 6;
constexpr int kSupportTopPanelHeight = 100;
constexpr int kSupportBottomPanelHeight = 108;
constexpr int kSupportToolImageSize = 20;
constexpr QRgb kSupportKeyColour = 0xFF00FF;

// Rows count away from a horizontal edge. Columns 0 to 4 serve the outer corners, column 4 lying
// against the vertical edge, and columns 5 to 9 the inner corners, with column 9 against it.
// Straight edges reuse column 4 or row 0, so they continue the outer corners.
const int kSupportShadowAlpha[5][10] = {
    {18, 36, 66, 84, 102, 102, 102, 102, 104, 112},
    {16, 33, 54, 70, 87, 87, 87, 97, 102, 104},
    {7, 22, 39, 54, 67, 67, 71, 87, 97, 102},
    {4, 9, 22, 33, 37, 48, 67, 71, 87, 102},
    {1, 4, 7, 16, 18, 37, 48, 67, 87, 102},
};

QWidget* SupportPanel(QWidget* parent, const QRect& geometry)
{
    auto* panel = new QWidget(parent);
    panel->setGeometry(geometry);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, startpage::kBackground);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    return panel;
}

void SupportPutShadow(QImage& image, int x, int y, int alpha)
{
    if (!image.rect().contains(x, y))
        return;
    // The image holds premultiplied colour, so the grey of 119 is scaled by the alpha first: alpha
    // 102 gives 102 * 119 / 255 = 47.
    const int grey = alpha * 119 / 255;
    image.setPixel(x, y, qRgba(grey, grey, grey, alpha));
}

// Rows 0-4 away from a horizontal edge, from the row next to it in the direction given.
void SupportHorizontalEdge(QImage& image, int left, int count, int firstRow, int direction)
{
    for (int x = left; x < left + count; ++x)
        for (int i = 0; i < 5; ++i)
            SupportPutShadow(image, x, firstRow + direction * i, supportpanel::ShadowAlpha(i, 4));
}

// The five pixels left of a vertical edge on each of the rows.
void SupportLeftEdge(QImage& image, int edge, int top, int rows)
{
    for (int y = top; y < top + rows; ++y)
        for (int i = 0; i < 5; ++i)
            SupportPutShadow(image, edge - 1 - i, y, supportpanel::ShadowAlpha(0, 4 - i));
}

// The outer corner left of a vertical edge where a horizontal edge's shadow begins.
void SupportOuterCorner(QImage& image, int edge, int firstRow, int direction)
{
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            SupportPutShadow(image, edge - 5 + c, firstRow + direction * r, supportpanel::ShadowAlpha(r, c));
}

// The inner corner where the box's left edge meets the title band standing out to the left.
void SupportInnerCorner(QImage& image, int edge, int firstRow, int direction)
{
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            SupportPutShadow(image, edge - 1 - i, firstRow + direction * j, supportpanel::ShadowAlpha(j, 9 - i));
}

QPixmap SupportToolImage(const QStyle& style, QStyle::StandardPixmap which)
{
    return style.standardIcon(which).pixmap(kSupportToolImageSize, kSupportToolImageSize);
}

} // namespace

namespace supportpanel {

int ShadowAlpha(int row, int column)
{
    return kSupportShadowAlpha[row][column];
}

// Follows the top, left and bottom outline of a box whose body starts 32 pixels in, with a title
// band in rows 8 to 39 that reaches the full width; the right side gets no shadow. Each piece
// stops where the next begins: the band's horizontal edge covers 27 columns and the inner corner
// the other 5 of the 32. Likewise the vertical edge below the band starts at row 45, after the
// inner corner's rows 40 to 44.
void DrawShadow(QImage& image, const QRect& box)
{
    const int l = box.left(), t = box.top(), w = box.width(), h = box.height(), b = t + h;
    SupportHorizontalEdge(image, l + 32, w - 32, t - 1, -1);
    SupportLeftEdge(image, l + 32, t, 3);
    SupportOuterCorner(image, l + 32, t - 1, -1);
    SupportInnerCorner(image, l + 32, t + 7, -1);
    SupportHorizontalEdge(image, l, 27, t + 7, -1);
    SupportOuterCorner(image, l, t + 7, -1);
    SupportOuterCorner(image, l, t + 40, 1);
    SupportLeftEdge(image, l, t + 8, 32);
    SupportHorizontalEdge(image, l, 27, t + 40, 1);
    SupportInnerCorner(image, l + 32, t + 40, 1);
    SupportLeftEdge(image, l + 32, t + 45, h - 45);
    SupportOuterCorner(image, l + 32, b, 1);
    SupportHorizontalEdge(image, l + 32, w - 32, b, 1);
}

} // namespace supportpanel

// ---- the slide ----

std::vector<TSupportSlidePhase> SupportSlidePhases(int distance)
{
    // Each entry is a delay in milliseconds and a number of steps, so the slide starts slowly,
    // speeds up and slows down again. The outer phases have 40 steps together and the middle one
    // takes the rest: a distance of 300 gives 150 - 40 = 110, so 150 steps in all, which cover the
    // 300 at 2 pixels each.
    const TSupportSlidePhase all[] = {{5, 1}, {4, 2}, {3, 5}, {2, 12}, {1, distance / 2 - 40},
                                      {2, 12}, {3, 5}, {4, 2}, {5, 1}};
    std::vector<TSupportSlidePhase> phases;
    // A distance of 81 or less leaves the middle phase with no steps or a negative number. It has
    // to go, because the timer handler counts after it has stepped and would still make one step
    // for it.
    std::copy_if(std::begin(all), std::end(all), std::back_inserter(phases),
                 [](const TSupportSlidePhase& phase) { return phase.Steps > 0; });
    return phases;
}

// Runs on a timer in the event loop, not on a thread of its own. As a child of the owner it dies
// with it, so the callbacks are not called on a form that is gone.
TAnimationThread::TAnimationThread(int distance, std::function<void()> onEnd, std::function<void()> step,
                                   QObject* owner)
    : QObject(owner), m_phases(SupportSlidePhases(distance)), m_onEnd(std::move(onEnd)), m_step(std::move(step))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_step)
            m_step();
        if (++m_stepsDone >= m_phases[m_phase].Steps) {
            ++m_phase;
            m_stepsDone = 0;
        }
        NextStep();
    });
    NextStep();
}

void TAnimationThread::NextStep()
{
    if (m_phase < m_phases.size()) {
        m_timer.start(m_phases[m_phase].Delay);
        return;
    }
    if (m_onEnd)
        m_onEnd();
    deleteLater();
}

// ---- the buttons ----

void TStartPageSupportButton::enterEvent(QEnterEvent* event)
{
    // The base class goes first, so that the button has its new state when Repainted draws it into
    // the panel's image. The other three handlers keep the same order.
    TStartPageButton::enterEvent(event);
    Repainted();
}

void TStartPageSupportButton::leaveEvent(QEvent* event)
{
    TStartPageButton::leaveEvent(event);
    Repainted();
}

void TStartPageSupportButton::mousePressEvent(QMouseEvent* event)
{
    TStartPageButton::mousePressEvent(event);
    Repainted();
}

void TStartPageSupportButton::mouseReleaseEvent(QMouseEvent* event)
{
    TStartPageButton::mouseReleaseEvent(event);
    Repainted();
}

void TStartPageSupportButton::Repainted()
{
    if (OnRepaint)
        OnRepaint(this);
}

// ---- the panel ----

TStartPageSupportForm::TStartPageSupportForm(QWidget* owner) : QWidget(owner), m_content(std::make_unique<QWidget>())
{
    setObjectName(QStringLiteral("StartPageSupportForm"));
    setMouseTracking(true);
    // BuildControls needs the image lists, and WireButtons and RenderPanelImage need the controls,
    // so this order is fixed.
    BuildImages();
    BuildControls();
    WireButtons();
    SendToSupportButton->setEnabled(false);
    UpdateButton->setEnabled(false);
    resize(m_content->size());
    RenderPanelImage();
    if (owner)
        owner->installEventFilter(this);
    Reposition();
    ShowPanel();
}

TStartPageSupportForm::~TStartPageSupportForm() = default;

void TStartPageSupportForm::BuildImages()
{
    const QStyle& look = *style();
    // The position in this list is the image number that BuildControls passes on: the arrow at 1
    // goes with SendToSupportButton, the drive at 8 with HomepageButton. An icon put in or left
    // out shifts the ones after it.
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ComputerIcon, QStyle::SP_ArrowUp, QStyle::SP_BrowserReload, QStyle::SP_FileIcon,
          QStyle::SP_FileDialogDetailedView, QStyle::SP_FileIcon, QStyle::SP_MessageBoxInformation,
          QStyle::SP_FileDialogInfoView, QStyle::SP_DriveNetIcon})
        VerktoyImageList << SupportToolImage(look, which);
    QPixmap logo(82, 75);
    logo.fill(Qt::transparent);
    {
        QPainter painter(&logo);
        painter.drawPixmap((logo.width() - 64) / 2, (logo.height() - 64) / 2, LoadResourceIcon(QStringLiteral("APPICON_MAINWINDOW")));
    }
    LogoImageList << logo;
}

TStartPageSupportButton* TStartPageSupportForm::MakeButton(QWidget* parent, const QRect& geometry, const QString& caption,
                                                           int image)
{
    auto* button = new TStartPageSupportButton(parent);
    button->setGeometry(geometry);
    button->SetCaption(caption);
    button->SetImages(&VerktoyImageList);
    button->SetImageIndex(image);
    button->OnRepaint = [this](TStartPageSupportButton* sender) { RepaintButton(sender); };
    return button;
}

void TStartPageSupportForm::BuildControls()
{
    // The surroundings in the key colour become see-through in the panel's image.
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kSupportKeyColour));
    m_content->setPalette(palette);
    m_content->setAutoFillBackground(true);
    m_content->setFont(QFont(QStringLiteral("Tahoma"), 8));

    GroupBox = new TStartPageGroupBox(m_content.get());
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    GroupBox->SetCaption(QStringLiteral("Support"));
    GroupBox->SetThemeColor(TStartPageThemeColor::tcDarkGreen);
    GroupBox->SetIcon(style()->standardIcon(QStyle::SP_DialogHelpButton).pixmap(24, 24));
    GroupBox->SetTabIndex(0);
    // The height of 100 is provisional: the box needs a size before ClientRect can give the left,
    // top and width from which the real height follows. A client top of 40, for example, gives a
    // box of 40 + 100 + 108 + 4 = 252 and a content height of 264.
    GroupBox->resize(kPanelWidth - kSupportMargin, 100);
    const QRect client = GroupBox->ClientRect();
    const int boxHeight = client.top() + kSupportTopPanelHeight + kSupportBottomPanelHeight + 4;
    GroupBox->setGeometry(kSupportMargin, kSupportMargin, kPanelWidth - kSupportMargin, boxHeight);
    m_content->resize(kPanelWidth, boxHeight + 2 * kSupportMargin);

    TopPanel = SupportPanel(GroupBox, QRect(client.left(), client.top(), client.width(), kSupportTopPanelHeight));
    BottomPanel = SupportPanel(GroupBox, QRect(client.left(), GroupBox->ClientRect().bottom() + 1 - kSupportBottomPanelHeight,
                                               client.width(), kSupportBottomPanelHeight));
    LogoButton = MakeButton(TopPanel, QRect(0, 0, 90, 83), QString(), 0);
    LogoButton->SetImages(&LogoImageList);
    PhoneButton = MakeButton(TopPanel, QRect(96, 0, 220, 25), MakerAddress(TMakerAddress::SupportPhone), 6);
    QFont phoneFont(QStringLiteral("Tahoma"));
    phoneFont.setPixelSize(13);
    phoneFont.setBold(true);
    PhoneButton->setFont(phoneFont);
    MailButton = MakeButton(TopPanel, QRect(96, 29, 220, 25), MakerAddress(TMakerAddress::SupportMail), 7);
    MailButton->SetFontColor(Qt::blue);
    HomepageButton = MakeButton(TopPanel, QRect(96, 58, 220, 25), QStringLiteral("Support på nett"), 8);
    HomepageButton->SetFontColor(Qt::blue);
    TeamViewerButton = MakeButton(BottomPanel, QRect(0, 25, 160, 25), QStringLiteral("Fjernhjelp"), 0);
    SendToSupportButton = MakeButton(BottomPanel, QRect(0, 54, 160, 25), QStringLiteral("Send til support"), 1);
    UpdateButton = MakeButton(BottomPanel, QRect(0, 83, 160, 25), QStringLiteral("Oppdater"), 2);
    LicenseButton = MakeButton(BottomPanel, QRect(164, 54, 160, 25), QStringLiteral("Generelle vilkår"), 4);
}

void TStartPageSupportForm::WireButtons()
{
    PhoneButton->OnClick = [] {
        if (!MakerAddressOrMessage(TMakerAddress::SupportPhone).isEmpty())
            ShowMsg(TZOLMessageKind::Information, 0,
                    QStringLiteral("Den generelle åpningstiden for support på telefon er hverdager fra kl. 08:30 til 16:00."));
    };
    MailButton->OnClick = [this] {
        if (MakerAddressOrMessage(TMakerAddress::SupportMail).isEmpty())
            return;
        TMailManager& manager = MailManager();
        // The local object serves only through its construction and is gone right after the
        // statement. The lookup is therefore repeated below, and when it still finds no client,
        // nothing is sent.
        if (!manager.FindClient(TMailTo_MailClient::kGuid))
            TMailComponent registerClients;
        TMail mail;
        // The recipient is the caption that BuildControls took from MakerAddress, so a change to
        // the button's text changes where the mail goes.
        mail.To = MailButton->Caption();
        mail.Cc = QStringLiteral(" ");
        mail.Bcc = QStringLiteral(" ");
        mail.Subject = QStringLiteral("Vantrel");
        if (TMailClient* client = manager.FindClient(TMailTo_MailClient::kGuid))
            client->Send(mail);
    };
    HomepageButton->OnClick = [] {
        OpenMakerPage(TMakerAddress::SoftwareSite, QStringLiteral("/support/url/support_vantrel.html"));
    };
    LogoButton->OnClick = [] { OpenMakerPage(TMakerAddress::HomePage, QString()); };
    TeamViewerButton->OnClick = [] { AskAndStartRemoteHelp(); };
    LicenseButton->OnClick = [] {
        OpenPdfFile(QDir(vn::ProgramDir()).filePath(QStringLiteral("Generelle-vilkaar.pdf")));
    };
    SendToSupportButton->OnClick = [this] {
        if (m_sendToSupportClick)
            m_sendToSupportClick();
    };
    UpdateButton->OnClick = [this] {
        if (m_updateClick)
            m_updateClick();
    };
}

// An empty handler disables the button again. Enabling does not go through OnRepaint, so the whole
// image is rendered anew to show the new look; SetUpdateClick works the same way.
void TStartPageSupportForm::SetSendToSupportClick(std::function<void()> handler)
{
    m_sendToSupportClick = std::move(handler);
    SendToSupportButton->setEnabled(bool(m_sendToSupportClick));
    RenderPanelImage();
    ShowPanel();
}

void TStartPageSupportForm::SetUpdateClick(std::function<void()> handler)
{
    m_updateClick = std::move(handler);
    UpdateButton->setEnabled(bool(m_updateClick));
    RenderPanelImage();
    ShowPanel();
}

void TStartPageSupportForm::RenderPanelImage()
{
    // The capture has no alpha channel: what the controls leave uncovered keeps the key colour,
    // and that is how the loop below tells the surroundings from the panel. A control that painted
    // this exact colour would get holes. The shadow comes last because it lies in the surroundings
    // that the loop clears.
    QImage captured(m_content->size(), QImage::Format_RGB32);
    captured.fill(QColor::fromRgb(kSupportKeyColour));
    m_content->render(&captured);
    m_image = QImage(captured.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < captured.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(captured.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < captured.width(); ++x)
            out[x] = (in[x] & 0xFFFFFF) == kSupportKeyColour ? 0 : (in[x] | 0xFF000000);
    }
    supportpanel::DrawShadow(m_image, GroupBox->geometry());
}

void TStartPageSupportForm::RepaintButton(TStartPageSupportButton* button)
{
    if (m_image.isNull())
        return;
    const QPoint at = button->mapTo(m_content.get(), QPoint());
    {
        QPainter painter(&m_image);
        button->render(&painter, at, QRegion(), QWidget::DrawChildren);
    }
    // Takes in one pixel more to the right and below, cut to the image. Full alpha keeps the main
    // window from showing through what the button has drawn.
    const QRect opaque = QRect(at, button->size() + QSize(1, 1)).intersected(m_image.rect());
    for (int y = opaque.top(); y <= opaque.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = opaque.left(); x <= opaque.right(); ++x)
            line[x] |= 0xFF000000;
    }
    ShowPanel();
}

void TStartPageSupportForm::PaintShifted(QPainter& painter) const
{
    painter.drawImage(QPoint(m_offset, 0), m_image);
}

QImage TStartPageSupportForm::DisplayedImage() const
{
    QImage shown(size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    QPainter painter(&shown);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    PaintShifted(painter);
    return shown;
}

// Has to follow each change of m_offset or size, since the mask depends on both. The strip stays
// at least 1 pixel wide because an empty region would remove the mask altogether, and the form
// would take clicks over its whole area.
void TStartPageSupportForm::ShowPanel()
{
    // The see-through strip left of the image takes no clicks: they reach the main window.
    setMask(QRegion(m_offset, 0, std::max(width() - m_offset, 1), height()));
    update();
}

void TStartPageSupportForm::Reposition()
{
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    // The client area lies below the main window's menu bar.
    int clientTop = 0;
    if (auto* mainWindow = qobject_cast<QMainWindow*>(owner); mainWindow && mainWindow->menuWidget()
                                                             && mainWindow->menuWidget()->isVisible())
        clientTop = mainWindow->menuWidget()->geometry().bottom() + 1;
    const int boxHeight = GroupBox->height();
    // The panel sits two fifths of the way down the free height: an owner 800 high and a box of
    // 252 give (800 - 264) / 2.5, rounded to 214. With an owner 200 high and a 24-pixel menu the
    // quotient is negative, so the top is 24 and the height is cut to 176. The 12 is twice
    // kSupportMargin and has to match the content height set in BuildControls.
    const int top = std::max(clientTop, int(std::nearbyint((owner->height() - boxHeight - 12) / 2.5)));
    setGeometry(owner->width() - kPanelWidth, top, kPanelWidth,
                std::max(1, std::min(boxHeight + 12, owner->height() - clientTop)));
    raise();
}

bool TStartPageSupportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            Reposition();
            ShowPanel();
        } else if (event->type() == QEvent::ChildAdded) {
            // Docks and bars the main window gets later would otherwise cover the panel.
            raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TStartPageSupportForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RenderPanelImage();
    Reposition();
    ShowPanel();
}

void TStartPageSupportForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintShifted(painter);
}

// ---- the slide and the mouse ----

void TStartPageSupportForm::GroupBoxMouseUp(const QPoint& point)
{
    // A collapsed panel opens on any click that began on the box itself; an open one closes only
    // on a release within the band tested here. The point is relative to GroupBox.
    if (!m_expanded)
        Expand();
    else if (StartPageRect(0, 8, width() - 32, 40).contains(point))
        Collapse();
}

void TStartPageSupportForm::Expand()
{
    if (m_animating || m_expanded)
        return;
    m_expanded = true;
    StartSlide(-2);
}

void TStartPageSupportForm::Collapse()
{
    if (m_animating)
        return;
    m_expanded = false;
    StartSlide(2);
}

void TStartPageSupportForm::StartSlide(int step)
{
    m_animating = true;
    // Both directions get the same distance and so the same number of steps, which brings m_offset
    // back to where it was after an Expand and a Collapse. The object frees itself when the slide
    // ends.
    new TAnimationThread(
        width() - kTabWidth, [this] { m_animating = false; },
        [this, step] {
            m_offset += step;
            ShowPanel();
        },
        this);
}

QWidget* TStartPageSupportForm::ControlAt(const QPoint& point, QPoint& local) const
{
    // Undoes the shift of PaintShifted: with an offset of 200, x 250 on the form is x 50 in the
    // content. The local position is filled in only when a control is found.
    const QPoint inImage = point - QPoint(m_offset, 0);
    QWidget* control = m_content->childAt(inImage);
    if (control)
        local = control->mapFrom(m_content.get(), inImage);
    return control;
}

void TStartPageSupportForm::Forward(QWidget* target, QMouseEvent* event, const QPoint& local, QEvent::Type type)
{
    QMouseEvent forwarded(type, QPointF(local), event->globalPosition(), event->button(), event->buttons(),
                          event->modifiers());
    QCoreApplication::sendEvent(target, &forwarded);
}

// Stands in for the enter and leave events that Qt sends to widgets on screen and that the hidden
// controls would not get. The old target gets its leave before the new one gets its enter, and an
// unchanged target gets nothing.
void TStartPageSupportForm::SetHoverTarget(QWidget* target, const QPoint& local)
{
    if (target == m_hoverTarget)
        return;
    if (m_hoverTarget) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_hoverTarget, &leave);
    }
    m_hoverTarget = target;
    if (target) {
        const QPointF at(local);
        QEnterEvent enter(at, at, QPointF(target->mapToGlobal(local)));
        QCoreApplication::sendEvent(target, &enter);
    }
}

void TStartPageSupportForm::mousePressEvent(QMouseEvent* event)
{
    // A slide moves everything under the pointer: clicks wait until it ends.
    if (m_animating)
        return;
    QPoint local;
    m_pressTarget = ControlAt(event->position().toPoint(), local);
    if (m_pressTarget)
        Forward(m_pressTarget, event, local, QEvent::MouseButtonPress);
}

void TStartPageSupportForm::mouseMoveEvent(QMouseEvent* event)
{
    QPoint local;
    QWidget* under = m_animating ? nullptr : ControlAt(event->position().toPoint(), local);
    SetHoverTarget(under, local);
    // A pressed control keeps getting the moves even when the pointer is outside it, as with Qt's
    // own mouse grab; the position mapped to it can then be negative.
    QWidget* target = m_pressTarget ? m_pressTarget.data() : under;
    if (target)
        Forward(target, event, target->mapFrom(m_content.get(), event->position().toPoint() - QPoint(m_offset, 0)),
                QEvent::MouseMove);
}

void TStartPageSupportForm::mouseReleaseEvent(QMouseEvent* event)
{
    QPointer<QWidget> target = m_pressTarget;
    // Cleared before the event goes out, and also when a slide makes the release be dropped, so
    // that no later move goes to an old target. The copy is a QPointer and turns null if the
    // control is destroyed meanwhile.
    m_pressTarget = nullptr;
    if (!target || m_animating)
        return;
    const QPoint local = target->mapFrom(m_content.get(), event->position().toPoint() - QPoint(m_offset, 0));
    Forward(target, event, local, QEvent::MouseButtonRelease);
    // The target is where the press began, so the release counts for the box even if the pointer
    // has left it by then. A press on a button or on one of the two inner panels toggles nothing.
    if (target == GroupBox)
        GroupBoxMouseUp(local);
}

void TStartPageSupportForm::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Without this the last button would keep its hover state, since no move arrives once the
    // pointer is off the form.
    SetHoverTarget(nullptr, QPoint());
}

#include "moc_StartPageSupportForm.cpp"
