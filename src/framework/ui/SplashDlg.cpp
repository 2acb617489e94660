/*
 * Shows the start-up picture in a frameless window that has no owner and frees itself. ShowSplash
 * drops the window at once if no picture loads.
 */
#include "framework/ui/SplashDlg.h"

#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

TSplashDlg::TSplashDlg(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splashImage = new QLabel(this);
    m_splashImage->setObjectName(QStringLiteral("SplashImage"));
    m_splashImage->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_splashImage);
}

bool TSplashDlg::LoadSplashImage()
{
    QPixmap picture(QStringLiteral(":/BMPSPLASH"), "BMP");
    if (picture.isNull())
        picture = QPixmap(QStringLiteral(":/BMPSPLASH.jpg"), "JPEG");
    if (picture.isNull())
        return false;
    m_splashImage->setPixmap(picture);
    setFixedSize(picture.size());
    return true;
}

void TSplashDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange also arrives when the window gains focus or is still hidden, hence the two
    // extra tests. deleteLater is needed because the window is still handling its own event.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        deleteLater();
}

void ShowSplash()
{
    auto* splash = new TSplashDlg();
    if (!splash->LoadSplashImage()) {
        delete splash;
        return;
    }
    // setFixedSize has already applied the picture's size, so rect() gives the true centre.
    if (QScreen* screen = splash->screen())
        splash->move(screen->geometry().center() - splash->rect().center());
    splash->show();
}

#include "moc_SplashDlg.cpp"
